/*
 * Compares a read sitemap with audited rows. Every path a row's page may be named by maps to its
 * row, and each listed address is looked up there; unknown and unindexable ones are reported. Rows
 * never listed are reported only when the sitemap was found and well formed. sitemapFileAudits
 * then gathers the read's issues and these findings under each sitemap file, ordered by line.
 */
#include "sitemapcheck.h"

#include "pageaddress.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace larkspire::site {

namespace {

// The paths below the base URL a listed address may name the row's page by.
QStringList pathsOf(const AuditRow &row, const SiteAddressing &addressing)
{
    QStringList paths;
    // An index page also answers to its folder's path: "docs/index.html" gives "docs/index.html"
    // and "docs/".
    if (const std::optional<QString> below = addressing.pathBelowRoot(row.page)) {
        paths << *below;
        const QString name = QFileInfo(*below).fileName();
        if (name == u"index.html" || name == u"index.htm")
            paths << below->left(below->size() - name.size());
    }
    // The page's address is added too, when it lies below the base URL.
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
        // Found but not indexable is reported; rows with a read problem or cancelled are marked
        // listed but not judged.
        if (row.problem == ReadProblem::None && !row.notBegun && row.audit.notIndexable)
            check.listed.append({address, row.audit.notIndexable});
    }
    // Without a found, well-formed sitemap, missing pages are not judged, since its list may be
    // incomplete.
    if (!read.found || !read.wellFormed)
        return check;
    // Unread, cancelled and unindexable rows never count as missing.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AuditRow &row = rows[i];
        if (!listed[i] && row.problem == ReadProblem::None && !row.notBegun && !row.audit.notRead &&
            !row.audit.notIndexable)
            check.notListed.append(i);
    }
    return check;
}

QList<SiteFileAudit> sitemapFileAudits(const SitemapRead &read, const SitemapCheck &check)
{
    QList<SiteFileAudit> files;
    // Finds a file's entry or appends one, so files appear in the order first named; the reference
    // is used before the next append.
    const auto fileOf = [&](const QString &name) -> SiteFileAudit & {
        for (SiteFileAudit &file : files) {
            if (file.file == name)
                return file;
        }
        files.append(SiteFileAudit{name, ReadProblem::None, {}, {}});
        return files.last();
    };
    for (const SitemapIssue &issue : read.issues) {
        FileFinding finding;
        finding.line = issue.line;
        finding.code = pages::AuditCode::SitemapInvalid;
        finding.sitemapFault = issue.fault;
        finding.detail = issue.detail;
        fileOf(issue.file).findings.append(finding);
    }
    for (const ListedFinding &listed : check.listed) {
        FileFinding finding;
        finding.line = listed.listed.line;
        // A listed address that matches a row is unindexable; one that matches none is not found.
        finding.code = listed.notIndexable ? pages::AuditCode::SitemapUnindexable : pages::AuditCode::SitemapNotFound;
        finding.url = listed.listed.url;
        finding.notIndexable = listed.notIndexable;
        fileOf(listed.listed.file).findings.append(finding);
    }
    // Stable, so at the same line the read's issues stay ahead of the listed findings.
    for (SiteFileAudit &file : files)
        std::stable_sort(file.findings.begin(), file.findings.end(),
                         [](const FileFinding &a, const FileFinding &b) { return a.line < b.line; });
    return files;
}

} // namespace larkspire::site
