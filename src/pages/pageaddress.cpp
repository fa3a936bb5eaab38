#include "pageaddress.h"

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

} // namespace

std::optional<QUrl> baseUrlFrom(const QString &text, QString *why)
{
    const auto fail = [&](const QString &reason) -> std::optional<QUrl> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return fail(QStringLiteral("not an absolute address"));
    if (!isWebScheme(url.scheme()))
        return fail(QStringLiteral("not an http or https address"));
    if (url.host().isEmpty())
        return fail(QStringLiteral("no host"));
    if (url.hasQuery() || url.hasFragment())
        return fail(QStringLiteral("a query or fragment, which a page's address cannot carry on"));
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

QUrl pageAddress(const QUrl &base, const QString &path, const AddressOptions &options)
{
    QString below = path;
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

bool isLocalAddress(const QUrl &url)
{
    if (url.isLocalFile() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    // Loopback: 127.0.0.0/8 and ::1 (QUrl gives hosts in their canonical form).
    if (host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString &part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        if (!number || value < 0 || value > 255)
            return false;
    }
    return true;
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
    if (!path.startsWith(prefix) && path + QLatin1Char('/') != prefix)
        return std::nullopt;
    return path.mid(prefix.size());
}

} // namespace larkspire::pages
