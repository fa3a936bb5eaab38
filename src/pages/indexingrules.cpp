// Whether a page stands for itself in search results, as its meta refresh
// and canonical link say: where they lead read apart from the rules that
// judge the values, since the audit needs them before any rule runs.

#include "auditrules.h"

#include "pageaddress.h"

#include <QUrl>

namespace larkspire::pages {

// Whether a meta refresh's content sends the reader to an address (not
// only reloads the page): the time, then a separator and a URL.
bool refreshesToAddress(QStringView content)
{
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < content.size() && content[i].isSpace())
            ++i;
    };
    skipSpace();
    const qsizetype timeFrom = i;
    while (i < content.size() && (content[i].isDigit() || content[i] == QLatin1Char('.')))
        ++i;
    if (i == timeFrom)
        return false;
    skipSpace();
    if (i < content.size() && (content[i] == QLatin1Char(';') || content[i] == QLatin1Char(',')))
        ++i;
    skipSpace();
    QStringView rest = content.sliced(i);
    if (rest.startsWith(QLatin1String("url"), Qt::CaseInsensitive)) {
        QStringView after = rest.sliced(3).trimmed();
        if (after.startsWith(QLatin1Char('=')))
            rest = after.sliced(1).trimmed();
    }
    if (rest.startsWith(QLatin1Char('\'')) || rest.startsWith(QLatin1Char('"')))
        rest = rest.sliced(1);
    return !rest.trimmed().isEmpty();
}

bool canonicalUnusable(const PageAudit &audit, const AuditOptions *options)
{
    return audit.canonicalAddress &&
           isUnusableAddress(*audit.canonicalAddress, options ? options->baseUrl : std::nullopt);
}

namespace {

// A path below the site root as the server answers it: an index page as its folder.
QString servedPath(QString path)
{
    for (QLatin1String index : {QLatin1String("index.html"), QLatin1String("index.htm")}) {
        if (path.endsWith(index, Qt::CaseInsensitive) &&
            (path.size() == index.size() || path[path.size() - index.size() - 1] == QLatin1Char('/')))
            path.chop(index.size());
    }
    return path;
}

// Without a base URL: the canonical's path as served and the page's own,
// both on an imagined host; nothing when the href is no URL.
struct PathsCompared
{
    QUrl resolved;
    QString theirs;
    QString ours;
};

std::optional<PathsCompared> pathsCompared(const QString &href, const AuditOptions &options)
{
    const QUrl site(QStringLiteral("http://site.invalid/"));
    const QUrl here = pageAddress(site, options.pathBelowRoot);
    const std::optional<QUrl> resolved = resolvedAddress(here, href);
    if (!resolved)
        return std::nullopt;
    return PathsCompared{*resolved, servedPath(resolved->path(QUrl::FullyDecoded)), here.path(QUrl::FullyDecoded)};
}

} // namespace

bool namesAnotherPage(const QString &href, const AuditOptions &options)
{
    if (options.pageAddress) {
        const std::optional<QUrl> resolved = resolvedAddress(*options.pageAddress, href);
        return resolved && !sameAddress(*resolved, *options.pageAddress);
    }
    // Without a base URL, by path below the site root: a root-relative or
    // relative href on an imagined host, an absolute one by its path alone.
    const std::optional<PathsCompared> paths = pathsCompared(href, options);
    if (!paths)
        return false;
    if (paths->theirs == paths->ours)
        return false;
    // An absolute address may hold the path prefix the site is served
    // under, which only a base URL would tell: below the root it names the
    // page when it ends in the page's own path.
    return !(isAbsoluteAddress(href) && paths->ours != QLatin1String("/") && paths->theirs.endsWith(paths->ours));
}

std::optional<QUrl> shownSiteAddress(const QString &href, const AuditOptions &options)
{
    if (options.pageAddress || !isAbsoluteAddress(href))
        return std::nullopt;
    const std::optional<PathsCompared> paths = pathsCompared(href, options);
    if (!paths || !paths->theirs.endsWith(paths->ours))
        return std::nullopt;
    // The page's own path taken off, its leading "/" kept: the folder.
    QUrl site = paths->resolved.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    site.setPath(paths->theirs.chopped(paths->ours.size() - 1), QUrl::DecodedMode);
    return site;
}

} // namespace larkspire::pages
