#include "siteaddress.h"

#include <QDir>
#include <QFileInfo>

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
    const std::optional<QString> path = pathBelowRoot(page);
    if (!path)
        return std::nullopt;
    pages::AddressOptions options;
    options.cleanUrls = cleanUrls;
    // Where both are served, index.html is the folder's address; index.htm keeps its name.
    options.indexHtmlBeside = QFileInfo(page).dir().exists(QStringLiteral("index.html"));
    return pages::pageAddress(*base, *path, options);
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
