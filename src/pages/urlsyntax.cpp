/*
 * Predicts whether a browser's URL parser refuses an href, by following the URL standard's host
 * and authority rules. refusedAsUrl reads an optional scheme, decides whether an authority
 * follows, and cuts it off at the first slash, ? or #. validAuthority drops any userinfo and
 * checks the port. validHost checks bracketed IPv6 addresses, opaque hosts for other schemes, and
 * domains for special ones. A domain is percent-decoded, converted to ASCII when needed, checked
 * for forbidden characters, and must parse as IPv4 when its last label is a number.
 */
#include "urlsyntax.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace larkspire::pages {

namespace {

bool isAsciiAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A number of an IPv4 address as the standard reads it (decimal, 0x hex
// or 0 octal); nothing when it is none.
std::optional<quint64> ipv4Number(QStringView part)
{
    // For example, "0x1F" is read in hex as 31, "010" in octal as 8, and a lone "0" stays decimal.
    int radix = 10;
    if (part.size() >= 2 && part[0] == u'0' && (part[1] == u'x' || part[1] == u'X')) {
        part = part.sliced(2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == u'0') {
        part = part.sliced(1);
        radix = 8;
    }
    // A bare "0x" or "0" prefix with no digits after it counts as zero.
    if (part.isEmpty())
        return 0;
    if (part.size() > 20)
        return std::nullopt;
    bool ok = false;
    const quint64 value = part.toULongLong(&ok, radix);
    // toULongLong accepts a leading sign, which is no part of an IPv4 number.
    return ok && part[0] != u'+' && part[0] != u'-' ? std::optional(value) : std::nullopt;
}

bool endsInNumber(QStringView host)
{
    QList<QStringView> parts = host.split(u'.');
    // One trailing dot is dropped, so "1.2.3.4." ends in "4".
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    const QStringView last = parts.last();
    if (!last.isEmpty() && std::all_of(last.begin(), last.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return true;
    // For example, "example.0x10" ends in a number, so the whole host must then parse as IPv4, and
    // it fails.
    return ipv4Number(last).has_value() && (last.startsWith(u"0x") || last.startsWith(u"0X"));
}

bool validIpv4(QStringView host)
{
    QList<QStringView> parts = host.split(u'.');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() > 4)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<quint64> n = parts[i].isEmpty() ? std::nullopt : ipv4Number(parts[i]);
        if (!n)
            return false;
        // Every part but the last is one byte; the last fills the bytes left over: 2^32−1 alone,
        // 2^24−1 after one part, and 255 after three.
        const quint64 limit = i + 1 < parts.size() ? 255 : (quint64(1) << (8 * (5 - parts.size()))) - 1;
        if (*n > limit)
            return false;
    }
    return true;
}

bool validIpv6(QStringView inside)
{
    // The standard's parser in short: hex pieces, one "::", an IPv4 tail.
    if (inside.isEmpty())
        return false;
    for (QChar c : inside) {
        if (!isHexDigit(c) && c != u':' && c != u'.')
            return false;
    }
    const qsizetype compressed = inside.count(QLatin1String("::"));
    // At most one "::" may appear.
    if (compressed > 1 || inside.contains(QLatin1String(":::")))
        return false;
    QList<QStringView> pieces = inside.split(u':');
    int count = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces[i];
        if (piece.contains(u'.')) {
            // An IPv4 tail may only come last, written with exactly four parts, and it stands for
            // two pieces.
            if (i + 1 != pieces.size() || !validIpv4(piece) || piece.count(u'.') != 3)
                return false;
            count += 2;
        } else if (piece.size() > 4) {
            return false;
        } else if (!piece.isEmpty()) {
            ++count;
        }
    }
    if ((inside.startsWith(u':') && !inside.startsWith(QLatin1String("::"))) ||
        (inside.endsWith(u':') && !inside.endsWith(QLatin1String("::"))))
        return false;
    // With "::" the pieces must number fewer than eight, as in "1::2" with two; without it,
    // exactly eight.
    return compressed ? count < 8 : count == 8;
}

bool forbiddenInDomain(char32_t c)
{
    constexpr QStringView kForbidden = u"\t\n\r #/:<>?@[\\]^|%";
    // Every control character and the space fall under 0x20.
    return c <= 0x20 || c == 0x7f || kForbidden.contains(QChar(c));
}

bool validHost(QStringView host, bool special)
{
    if (host.startsWith(u'['))
        return host.endsWith(u']') && validIpv6(host.sliced(1, host.size() - 2));
    if (!special) {
        // An opaque host keeps '%', which is allowed here, unlike in a domain.
        constexpr QStringView kForbidden = u"\t\n\r #/:<>?@[\\]^|";
        return std::none_of(host.begin(), host.end(), [&](QChar c) { return c == u'\0' || kForbidden.contains(c); });
    }
    const QString domain = QString::fromUtf8(QByteArray::fromPercentEncoding(host.toUtf8()));
    // A U+FFFD, whether it comes from bad UTF-8 in the decoded bytes or stands in the text,
    // refuses the host.
    if (domain.isEmpty() || domain.contains(QChar::ReplacementCharacter))
        return false;
    QString ascii = domain.toLower();
    const bool plain = std::all_of(domain.begin(), domain.end(), [](QChar c) { return c.unicode() < 0x80; });
    // Non-ASCII domains and Punycode labels go through IDNA, and an empty result means the
    // conversion failed.
    if (!plain || ascii.startsWith(QLatin1String("xn--")) || ascii.contains(QLatin1String(".xn--")))
        ascii = QString::fromLatin1(QUrl::toAce(domain));
    if (ascii.isEmpty())
        return false;
    for (QChar c : ascii) {
        if (forbiddenInDomain(c.unicode()))
            return false;
    }
    return !endsInNumber(ascii) || validIpv4(ascii);
}

// "userinfo@host:port" up to the path.
bool validAuthority(QStringView authority, bool special)
{
    // The last '@' is used, since userinfo may itself hold one; nothing after it refuses the
    // authority.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        authority = authority.sliced(at + 1);
        if (authority.isEmpty())
            return false;
    }
    const qsizetype bracket = authority.lastIndexOf(u']');
    // The colon is searched only after any ']', so the colons of an IPv6 address are not taken as
    // a port.
    const qsizetype colon = authority.indexOf(u':', bracket < 0 ? 0 : bracket);
    const QStringView host = colon < 0 ? authority : authority.first(colon);
    if (colon >= 0) {
        const QStringView port = authority.sliced(colon + 1);
        if (!std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        bool ok = true;
        // An empty port is allowed, while "99999" is refused for going over 65535.
        if (!port.isEmpty() && (port.size() > 5 || port.toInt(&ok) > 65535 || !ok))
            return false;
    }
    if (host.isEmpty())
        return !special;
    return validHost(host, special);
}

} // namespace

bool isSpecialScheme(QStringView scheme)
{
    for (const char *special : {"http", "https", "ws", "wss", "ftp", "file"}) {
        if (scheme == QLatin1String(special))
            return true;
    }
    return false;
}

bool refusedAsUrl(QStringView href, QStringView pageScheme)
{
    qsizetype i = 0;
    QString scheme;
    if (!href.isEmpty() && isAsciiAlpha(href[0])) {
        // The ASCII check matters because isDigit also accepts digits from other scripts.
        while (i < href.size() &&
               (isAsciiAlpha(href[i]) || href[i].isDigit() || href[i] == u'+' || href[i] == u'-' || href[i] == u'.') &&
               href[i].unicode() < 0x80)
            ++i;
        if (i < href.size() && href[i] == u':')
            scheme = href.first(i).toString().toLower();
        else
            i = 0;
    }
    const bool special = scheme.isEmpty() || isSpecialScheme(scheme);
    QStringView rest = scheme.isEmpty() ? href : href.sliced(i + 1);
    const auto isSlash = [special](QChar c) { return c == u'/' || (special && c == u'\\'); };
    bool authority = false;
    // A scheme equal to the page's is read as relative, so on an http page "http:foo" is a path.
    if (scheme.isEmpty() || scheme == pageScheme) {
        // Relative: an authority only after two slashes.
        authority = rest.size() >= 2 && isSlash(rest[0]) && isSlash(rest[1]);
    } else if (scheme == QLatin1String("file")) {
        authority = rest.size() >= 2 && isSlash(rest[0]) && isSlash(rest[1]);
        if (authority) {
            rest = rest.sliced(2);
            const qsizetype end =
                std::find_if(rest.begin(), rest.end(), [&](QChar c) { return isSlash(c) || c == u'?' || c == u'#'; }) -
                rest.begin();
            const QStringView host = rest.first(end);
            return !host.isEmpty() && !validHost(host, true);
        }
        return false;
    } else if (special) {
        // Another special scheme: any slashes, then the authority.
        authority = true;
        // These leading slashes are skipped in any number, backslashes included.
        while (!rest.isEmpty() && isSlash(rest[0]))
            rest = rest.sliced(1);
    } else {
        authority = rest.startsWith(QLatin1String("//"));
    }
    if (!authority)
        return false;
    // Skips the two slashes that open a relative or non-special authority.
    while (!rest.isEmpty() && isSlash(rest[0]))
        rest = rest.sliced(1);
    const qsizetype end =
        std::find_if(rest.begin(), rest.end(), [&](QChar c) { return isSlash(c) || c == u'?' || c == u'#'; }) -
        rest.begin();
    return !validAuthority(rest.first(end), special);
}

} // namespace larkspire::pages
