/*
 * Turns a page's path below the site root into its web address, checks and normalises the
 * addresses a user enters, and says whether an address lies under the base URL or can be reached
 * by a crawler. checkedAddress resolves relative text, removes dot segments, checks scheme, host
 * and user info, and drops the default port. baseUrlFrom adds a ban on query and fragment to that,
 * plus a closing slash. isUnusableAddress asks pathBelowBase first, so an address under the base
 * counts as usable even on a private host. No function keeps state.
 */
#include "pageaddress.h"

#include "urlsyntax.h"

#include <QStringList>

namespace larkspire::pages {

namespace {

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool endsWithCaseless(const QString &text, QLatin1String suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

// Whether an IPv4 address in dotted form lies where only a machine or its
// own network reaches: this host, loopback, private or link-local.
bool isPrivateIpv4(const QString &host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    int octets[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool number = false;
        octets[i] = parts[i].toInt(&number);
        if (!number || octets[i] < 0 || octets[i] > 255)
            return false;
    }
    const int a = octets[0];
    const int b = octets[1];
    return a == 0 || a == 10 || a == 127 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) ||
           (a == 169 && b == 254);
}

// The same for IPv6 (QUrl gives it in its compressed, lower-case form):
// unspecified, loopback, unique local (fc00::/7), link-local (fe80::/10),
// site-local (fec0::/10), and IPv4 addresses mapped into IPv6.
bool isPrivateIpv6(const QString &host)
{
    if (host == QLatin1String("::") || host == QLatin1String("::1"))
        return true;
    if (host.startsWith(QLatin1String("::ffff:")))
        return isPrivateIpv4(host.mid(7));
    bool number = false;
    // The first group read as hex: "fd12::1" gives 0xfd12, and 0xfd12 & 0xfe00 is 0xfc00. A host
    // such as "::5" has an empty first group, fails the parse, and counts as not private.
    const uint first = host.section(QLatin1Char(':'), 0, 0).toUInt(&number, 16);
    return number && ((first & 0xfe00) == 0xfc00 || (first & 0xffc0) == 0xfe80 || (first & 0xffc0) == 0xfec0);
}

// The path with its "." and ".." segments taken out, as RFC 3986 (5.2.4)
// does: ".." never climbs above the root, and one at the end leaves a "/".
QString withoutDotSegments(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return path;
    // "/a/b/../c" splits to [a, b, .., c]; the ".." removes b, giving "/a/c". "/a/.." ends on
    // "..", so an empty segment is added and the result is "/". A path without a leading slash is
    // returned unchanged.
    const QStringList in = path.mid(1).split(QLatin1Char('/'));
    QStringList out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QString &segment = in[i];
        if (segment != QLatin1String(".") && segment != QLatin1String("..")) {
            out << segment;
            continue;
        }
        if (segment == QLatin1String("..") && !out.isEmpty())
            out.removeLast();
        if (i == in.size() - 1)
            out << QString();
    }
    return QLatin1Char('/') + out.join(QLatin1Char('/'));
}

bool isAsciiAlpha(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The scheme an href starts with, in lower case; empty for a relative one.
QString schemeOf(QStringView href)
{
    // "mailto:x" gives "mailto". "./a:b" gives empty, as its first character is no letter, and so
    // does "a/b:c", as '/' ends the scan before the colon.
    if (href.isEmpty() || !isAsciiAlpha(href.front()))
        return {};
    for (qsizetype i = 1; i < href.size(); ++i) {
        const QChar c = href[i];
        if (c == QLatin1Char(':'))
            return href.first(i).toString().toLower();
        if (!isAsciiAlpha(c) && !c.isDigit() && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return {};
    }
    return {};
}

} // namespace

QString cleanedHref(QStringView href)
{
    // Every code unit up to 0x20 is trimmed from both ends. Inside, only tab, LF and CR are
    // dropped, so an inner space stays.
    const auto isC0OrSpace = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype from = 0;
    qsizetype to = href.size();
    while (from < to && isC0OrSpace(href[from]))
        ++from;
    while (to > from && isC0OrSpace(href[to - 1]))
        --to;
    QString cleaned;
    cleaned.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = href[i];
        if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            cleaned += c;
    }
    const QString scheme = schemeOf(cleaned);
    // A scheme that isSpecialScheme refuses keeps its backslashes.
    if (!scheme.isEmpty() && !isSpecialScheme(scheme))
        return cleaned;
    // Only up to the query or fragment: a backslash there stays what it is.
    for (QChar &c : cleaned) {
        if (c == QLatin1Char('?') || c == QLatin1Char('#'))
            break;
        if (c == QLatin1Char('\\'))
            c = QLatin1Char('/');
    }
    return cleaned;
}

bool isUncheckedLink(QStringView cleaned)
{
    const QString scheme = schemeOf(cleaned);
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") ||
           scheme == QLatin1String("javascript") || scheme == QLatin1String("data");
}

std::optional<QUrl> checkedAddress(const QString &text, const std::optional<QUrl> &pageAt, QString *why)
{
    const auto fail = [&](const QString &reason) -> std::optional<QUrl> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // A trimmed empty text fails too, because an empty QUrl is valid.
    const QUrl given(text.trimmed());
    if (!given.isValid() || text.trimmed().isEmpty())
        return fail(QStringLiteral("not an address"));
    if (given.isRelative() && !pageAt)
        return fail(QStringLiteral("not an absolute address"));
    QUrl url = given.isRelative() ? pageAt->resolved(given) : given;
    // Dot segments are removed from the encoded path, which is then set back in tolerant mode so
    // existing escapes stay as they are.
    url.setPath(withoutDotSegments(url.path(QUrl::FullyEncoded)), QUrl::TolerantMode);
    if (!isWebScheme(url.scheme()))
        return fail(QStringLiteral("not an http or https address"));
    if (url.host().isEmpty())
        return fail(QStringLiteral("no host"));
    if (!url.userInfo().isEmpty())
        return fail(QStringLiteral("a user name or password, which every page would show"));
    if (url.port() == (url.scheme() == QLatin1String("https") ? 443 : 80))
        url.setPort(-1);
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

std::optional<QUrl> baseUrlFrom(const QString &text, QString *why)
{
    std::optional<QUrl> url = checkedAddress(text, {}, why);
    if (!url)
        return url;
    if (url->hasQuery() || url->hasFragment()) {
        if (why)
            *why = QStringLiteral("a query or fragment, which a page's address cannot carry on");
        return std::nullopt;
    }
    if (!url->path().endsWith(QLatin1Char('/')))
        url->setPath(url->path() + QLatin1Char('/'));
    return url;
}

QUrl pageAddress(const QUrl &base, const QString &path, const AddressOptions &options)
{
    QString below = path;
    // With no slash, slash is -1: the name is the whole path, and an index page truncates to the
    // empty string, i.e. the base itself. "docs/index.html" gives "docs/"; with cleanUrls,
    // "docs/a.html" gives "docs/a".
    const qsizetype slash = below.lastIndexOf(QLatin1Char('/'));
    const QString name = below.mid(slash + 1);
    // A folder's index page is served at the folder's own address.
    if (name.compare(QLatin1String("index.html"), Qt::CaseInsensitive) == 0 ||
        (name.compare(QLatin1String("index.htm"), Qt::CaseInsensitive) == 0 && !options.indexHtmlBeside)) {
        below.truncate(slash + 1);
    } else if (options.cleanUrls) {
        if (endsWithCaseless(name, QLatin1String(".html")))
            below.chop(5);
        else if (endsWithCaseless(name, QLatin1String(".htm")))
            below.chop(4);
    }
    QUrl address = base;
    // Decoded mode: the path is taken as characters, and QUrl encodes what a
    // path may not hold (spaces, "%", "?", "#", letters beyond ASCII).
    address.setPath(base.path(QUrl::FullyDecoded) + below, QUrl::DecodedMode);
    return address;
}

std::optional<QUrl> resolvedAddress(const QUrl &pageAt, const QString &href)
{
    const QUrl relative(href.trimmed());
    if (!relative.isValid())
        return std::nullopt;
    QUrl resolved = pageAt.resolved(relative);
    // Clearing the fragment makes "#top" on a page resolve to the page's own address.
    resolved.setFragment(QString());
    return resolved;
}

QUrl comparableAddress(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
}

bool sameAddress(const QUrl &a, const QUrl &b)
{
    return comparableAddress(a) == comparableAddress(b);
}

bool isAbsoluteAddress(const QString &href)
{
    const QUrl url(href.trimmed());
    return url.isValid() && !url.isRelative();
}

bool isUnusableAddress(const QUrl &url, const std::optional<QUrl> &base)
{
    if (base && pathBelowBase(url, *base))
        return false;
    if (!isWebScheme(url.scheme().toLower()))
        return true;
    const QString host = url.host().toLower();
    if (host.isEmpty() || host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    // A colon in the host marks IPv6. A plain name such as "example.org" fails the four-part IPv4
    // split and is usable.
    return host.contains(QLatin1Char(':')) ? isPrivateIpv6(host) : isPrivateIpv4(host);
}

bool isOutsideBase(const QUrl &url, const QUrl &base)
{
    return !pathBelowBase(url, base).has_value();
}

std::optional<QString> pathBelowBase(const QUrl &url, const QUrl &base)
{
    if (url.scheme() != base.scheme() || url.host() != base.host() ||
        url.port(url.scheme() == QLatin1String("https") ? 443 : 80) !=
            base.port(base.scheme() == QLatin1String("https") ? 443 : 80))
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    const QString prefix = base.path(QUrl::FullyDecoded);
    // Also accepts the base path without its closing slash: base "/site/" and url "/site" give an
    // empty path below. The prefix test is by characters, so "/site/a" gives "a".
    if (!path.startsWith(prefix) && path + QLatin1Char('/') != prefix)
        return std::nullopt;
    return path.mid(prefix.size());
}

} // namespace larkspire::pages
