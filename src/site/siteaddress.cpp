#include "siteaddress.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace larkspire::site {

namespace {

std::optional<QString> below(const QString &path, const QString &root)
{
    if (path == root)
        return QString();
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size());
}

// Without a base URL, the site root stands for "/" at an address no link
// to another site can name.
const QUrl &standInSite()
{
    static const QUrl site(QStringLiteral("x-larkspire-site://site/"));
    return site;
}

bool canResolveAgainst(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == standInSite().scheme();
}

// The percent-encoded path below the site's path, decoded as UTF-8;
// nothing when it is not UTF-8 or holds a segment that would climb.
std::optional<QString> decodedBelow(const QUrl &url, const QUrl &site, const QString &fallback)
{
    const QString encoded = url.path(QUrl::FullyEncoded);
    const QString prefix = site.path(QUrl::FullyEncoded);
    if (!encoded.startsWith(prefix))
        return fallback;
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.mid(prefix.size()).toLatin1());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8(bytes);
    if (utf8.hasError() || path.contains(QChar(0)))
        return std::nullopt;
    for (const QStringView segment : QStringView(path).split(QLatin1Char('/'))) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return std::nullopt;
    }
    return path;
}

} // namespace

std::optional<QString> SiteAddressing::pathBelowRoot(const QString &page) const
{
    // As named first; then through symbolic links, for a root or a page
    // named by another way to the same place.
    if (std::optional<QString> path = below(QDir::cleanPath(QFileInfo(page).absoluteFilePath()), root))
        return path;
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realPage = QFileInfo(page).canonicalFilePath();
    if (realRoot.isEmpty() || realPage.isEmpty())
        return std::nullopt;
    return below(realPage, realRoot);
}

std::optional<QUrl> SiteAddressing::addressOf(const QString &page) const
{
    if (!base)
        return std::nullopt;
    return addressUnder(*base, page);
}

std::optional<QUrl> SiteAddressing::linkAddressOf(const QString &page) const
{
    return addressUnder(linkBase(), page);
}

QUrl SiteAddressing::linkBase() const
{
    return base ? *base : standInSite();
}

LinkTarget SiteAddressing::linkTarget(const QUrl &pageAt, const std::optional<QString> &baseHref,
                                      QStringView href) const
{
    const QString cleaned = pages::cleanedHref(href);
    if (pages::isUncheckedLink(cleaned))
        return {};
    QUrl documentAt = pageAt;
    if (baseHref) {
        // A base that is no address leaves the page's own in force.
        const QUrl given(pages::cleanedHref(*baseHref));
        if (given.isValid())
            documentAt = pageAt.resolved(given);
    }
    // An empty href names the document itself (QUrl calls it no address).
    const QUrl link = cleaned.isEmpty() ? QUrl(QStringLiteral("?")) : QUrl(cleaned);
    if (!link.isValid())
        return {};
    // A javascript: or data: base: no relative address means anything.
    if (link.isRelative() && !canResolveAgainst(documentAt))
        return {};
    const QUrl url = documentAt.resolved(link);
    const QUrl site = linkBase();
    const std::optional<QString> below = pages::pathBelowBase(url, site);
    if (!below)
        return {LinkKind::External, {}, {}, {}};
    const std::optional<QString> path = decodedBelow(url, site, *below);
    if (!path)
        return {LinkKind::Broken, {}, {}, {}};
    LinkTarget target{LinkKind::Internal, *path, {}, {}};
    if (url.hasFragment()) {
        target.encodedFragment = url.fragment(QUrl::FullyEncoded);
        target.fragment = QString::fromUtf8(QByteArray::fromPercentEncoding(target.encodedFragment.toLatin1()));
    }
    return target;
}

std::optional<QString> SiteAddressing::fileNamed(const QString &path, const QSet<QString> &files) const
{
    const auto indexIn = [&](const QString &folder) -> std::optional<QString> {
        for (const QLatin1String name : {QLatin1String("index.html"), QLatin1String("index.htm")}) {
            if (QString file = folder + name; files.contains(file))
                return file;
        }
        return std::nullopt;
    };
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return indexIn(path);
    if (files.contains(path))
        return path;
    // A folder named without its slash: servers send the reader on.
    if (std::optional<QString> index = indexIn(path + QLatin1Char('/')))
        return index;
    if (cleanUrls) {
        for (const QLatin1String suffix : {QLatin1String(".html"), QLatin1String(".htm")}) {
            if (QString file = path + suffix; files.contains(file))
                return file;
        }
    }
    return std::nullopt;
}

std::optional<QUrl> SiteAddressing::addressUnder(const QUrl &siteAt, const QString &page) const
{
    const std::optional<QString> path = pathBelowRoot(page);
    if (!path)
        return std::nullopt;
    pages::AddressOptions options;
    options.cleanUrls = cleanUrls;
    // Where both are served, index.html is the folder's address; index.htm keeps its name.
    options.indexHtmlBeside = QFileInfo(page).dir().exists(QStringLiteral("index.html"));
    return pages::pageAddress(siteAt, *path, options);
}

std::optional<QString> SiteAddressing::imageAddress(const QString &value, ImageProblem *problem, QString *why) const
{
    const auto fail = [&](ImageProblem reason) -> std::optional<QString> {
        *problem = reason;
        return std::nullopt;
    };
    *problem = ImageProblem::None;
    // An address (it has a scheme) unless a file of that name is there.
    if (pages::isAbsoluteAddress(value) && !QFileInfo(value).isFile()) {
        const std::optional<QUrl> url = pages::checkedAddress(value, {}, why);
        if (!url)
            return fail(ImageProblem::BadAddress);
        return url->toString(QUrl::FullyEncoded);
    }
    if (!base)
        return fail(ImageProblem::NoBaseUrl);
    if (!QFileInfo(value).isFile())
        return fail(ImageProblem::NoSuchFile);
    const std::optional<QString> path = pathBelowRoot(value);
    if (!path)
        return fail(ImageProblem::OutsideRoot);
    // A file is served at its own name: no index or suffix rule applies.
    QUrl address = *base;
    address.setPath(base->path(QUrl::FullyDecoded) + *path, QUrl::DecodedMode);
    return address.toString(QUrl::FullyEncoded);
}

std::optional<QString> SiteAddressing::canonicalFor(const QString &page, const QString &value, QString *why) const
{
    if (!base)
        return value;
    const std::optional<QUrl> url = pages::checkedAddress(value, addressOf(page), why);
    if (!url)
        return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}

AddressingRead siteAddressing(const QString &baseUrl, const QString &siteRoot, const QStringList &arguments,
                              bool cleanUrls)
{
    SiteAddressing addressing;
    addressing.cleanUrls = cleanUrls;
    if (!baseUrl.isEmpty()) {
        QString why;
        addressing.base = pages::baseUrlFrom(baseUrl, &why);
        if (!addressing.base)
            return {std::nullopt, AddressingProblem::BadBaseUrl, why};
    }
    QString root = siteRoot;
    if (root.isEmpty()) {
        if (arguments.size() != 1)
            return {std::nullopt, AddressingProblem::NoSiteRoot, {}};
        const QFileInfo info(arguments.front());
        root = info.isDir() ? arguments.front() : info.path();
    } else if (!QFileInfo(root).isDir()) {
        return {std::nullopt, AddressingProblem::RootNotAFolder, {}};
    }
    addressing.root = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    return {std::move(addressing), AddressingProblem::None, {}};
}

} // namespace larkspire::site
