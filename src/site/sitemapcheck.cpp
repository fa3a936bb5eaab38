#include "sitemapcheck.h"

#include "pageaddress.h"

#include <QFileInfo>
#include <QHash>

namespace larkspire::site {

namespace {

// The paths below the base URL a listed address may name the row's page by.
QStringList pathsOf(const AuditRow &row, const SiteAddressing &addressing)
{
    QStringList paths;
    if (const std::optional<QString> below = addressing.pathBelowRoot(row.page)) {
        paths << *below;
        const QString name = QFileInfo(*below).fileName();
        if (name == u"index.html" || name == u"index.htm")
            paths << below->left(below->size() - name.size());
    }
    if (row.address && addressing.base) {
        if (const std::optional<QString> below = pages::pathBelowBase(*row.address, *addressing.base))
            paths << *below;
    }
    return paths;
}

} // namespace

SitemapCheck checkSitemap(const SitemapRead &read, const QList<AuditRow> &rows, const SiteAddressing &addressing)
{
    SitemapCheck check;
    QHash<QString, qsizetype> byPath;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (const QString &path : pathsOf(rows[i], addressing))
            byPath.insert(path, i);
    }
    QList<bool> listed(rows.size(), false);
    for (const ListedAddress &address : read.listed) {
        const auto found = byPath.constFind(address.path);
        if (found == byPath.cend()) {
            check.listed.append({address, std::nullopt});
            continue;
        }
        listed[*found] = true;
        const AuditRow &row = rows[*found];
        if (row.problem == ReadProblem::None && !row.notBegun && row.audit.notIndexable)
            check.listed.append({address, row.audit.notIndexable});
    }
    if (!read.found || !read.wellFormed)
        return check;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AuditRow &row = rows[i];
        if (!listed[i] && row.problem == ReadProblem::None && !row.notBegun && !row.audit.notRead &&
            !row.audit.notIndexable)
            check.notListed.append(i);
    }
    return check;
}

} // namespace larkspire::site
