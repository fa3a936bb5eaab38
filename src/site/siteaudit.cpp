/*
 * Audits a list of pages on a worker pool: auditOne reads and audits one page, and runInPageOrder
 * hands the results back in page order. Without acrossPages, each row is sorted and delivered as
 * it arrives, and the link check's findings follow in one batch through onLinkRows. With
 * acrossPages, every row is held until the link graph is finished, shared titles, descriptions and
 * missing canonicals are found and the sitemap is checked, and only then delivered. The deliver
 * lambda tallies pages and findings, while addFile tallies robots.txt and sitemap files.
 * findShared must run on the complete set of rows, because it clears and recomputes the cross-page
 * findings.
 */
#include "siteaudit.h"

#include "auditlinks.h"
#include "csvtable.h"
#include "linkgraph.h"
#include "pageaddress.h"
#include "pagevalues.h"
#include "sitemapcheck.h"
#include "workerpool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace larkspire::site {

namespace {

using pages::AuditCode;
using pages::AuditFinding;
using pages::PageAudit;

// Pages that share a value, in row order, by the value they share.
using Sharing = QHash<QString, std::vector<qsizetype>>;

// For each group of two or more rows sharing a key, every member gets a finding at its own line of
// the field, telling how many other pages share it and naming one of them. Example: sharers {2, 5,
// 9} gives row 2 "the same as on 2 other pages (first: …)" naming page 5, and rows 5 and 9 name
// page 2.
void addShared(QList<AuditRow> &rows, const Sharing &sharing, int PageAudit::*line, AuditCode code,
               const QString &field)
{
    for (const std::vector<qsizetype> &sharers : sharing) {
        if (sharers.size() < 2)
            continue;
        for (const qsizetype row : sharers) {
            // The earliest sharer is named, except on that row itself, where the second is named,
            // so a page never names itself; size two or more guarantees sharers[1] exists.
            const qsizetype first = sharers[0] == row ? sharers[1] : sharers[0];
            PageAudit &audit = rows[row].audit;
            // The member pointer picks which line the finding sits on (descriptionLine or
            // titleLine).
            audit.findings.append({audit.*line, code,
                                   QStringLiteral("%1: the same as on %2 other %3 (first: %4)")
                                       .arg(field)
                                       .arg(sharers.size() - 1)
                                       .arg(sharers.size() == 2 ? QStringLiteral("page") : QStringLiteral("pages"))
                                       .arg(rows[first].page)});
        }
    }
}

// Canonical addresses under the base URL that no page named has. A page
// that could not be read still has its address.
void findCanonicalsNotFound(QList<AuditRow> &rows, const QUrl &base)
{
    // Both the pages' addresses and the canonicals go through comparableAddress, so they are
    // matched in the same form.
    QSet<QUrl> addresses;
    for (const AuditRow &row : std::as_const(rows)) {
        // auditOne sets address before reading the file, which is why unreadable pages are still
        // counted here.
        if (row.address)
            addresses.insert(pages::comparableAddress(*row.address));
    }
    for (AuditRow &row : rows) {
        PageAudit &audit = row.audit;
        // Skipped are pages with no canonical, an invalid one, one that pathBelowBase puts outside
        // the base URL, or one that some page's address matches.
        if (!audit.canonicalAddress || !audit.canonicalAddress->isValid() ||
            !pages::pathBelowBase(*audit.canonicalAddress, base) ||
            addresses.contains(pages::comparableAddress(*audit.canonicalAddress)))
            continue;
        audit.findings.append({audit.canonicalLine, AuditCode::CanonicalNotFound, {}});
    }
}

// The codes that findShared computes from several rows; they are removed before recomputing, so a
// second call replaces them instead of adding duplicates.
bool isAcrossPages(const AuditFinding &finding)
{
    return finding.code == AuditCode::DescriptionDuplicate || finding.code == AuditCode::TitleDuplicate ||
           finding.code == AuditCode::CanonicalNotFound;
}

void dropIgnored(PageAudit &audit, const SiteAuditOptions &options)
{
    // ignored is indexed by the code's numeric value.
    audit.findings.removeIf([&](const AuditFinding &f) { return options.ignored[size_t(f.code)]; });
}

void sortByLine(PageAudit &audit)
{
    pages::sortByLine(audit.findings);
}

// An og:image under the base URL names a file below the site root.
void findMissingImage(AuditRow &row, const SiteAddressing &addressing)
{
    PageAudit &audit = row.audit;
    if (!audit.ogImageAddress || !audit.ogImageAddress->isValid())
        return;
    // The caller runs this only when head->baseUrl is set, which auditOne copies from
    // addressing->base, so dereferencing base is sound.
    const std::optional<QString> below = pages::pathBelowBase(*audit.ogImageAddress, *addressing.base);
    if (!below)
        return;
    // Example: root "/srv/site" and below "img/a.png" give "/srv/site/img/a.png". The path is kept
    // on the row so the front end can word the finding.
    const QString file = QDir::cleanPath(addressing.root + QLatin1Char('/') + *below);
    if (QFileInfo(file).isFile())
        return;
    row.ogImageFile = file;
    audit.findings.append({audit.ogImageLine, AuditCode::OgImageNotFound, {}});
}

// One of the site's own files beside the pages, with its findings counted.
void addFile(AuditCounts &counts, SiteFileAudit &&file, const SiteAuditOptions &options)
{
    // A file that could not be read counts once as unreadable; it is still appended so it can be
    // shown, but its findings are not filtered or counted.
    if (file.problem != ReadProblem::None) {
        ++counts.unreadable;
    } else {
        file.findings.removeIf([&](const FileFinding &f) { return options.ignored[size_t(f.code)]; });
        for (const FileFinding &f : std::as_const(file.findings))
            ++counts.byCode[size_t(f.code)];
        counts.findings += int(file.findings.size());
    }
    counts.files.append(std::move(file));
}

// The site's own files read before the pages.
void auditFiles(AuditCounts &counts, const SiteAuditOptions &options)
{
    // A robots value with an empty file name adds no file.
    if (options.robots && !options.robots->file.isEmpty())
        addFile(counts, auditRobotsFile(*options.robots), options);
}

// The site root's sitemap.xml, when there is one, against the rows: its own
// findings as files, and each indexable page it leaves out.
void auditSitemap(QList<AuditRow> &rows, AuditCounts &counts, const SiteAuditOptions &options)
{
    // auditPages calls this only with addressing and a base URL present.
    const SiteAddressing &addressing = *options.addressing;
    const QString root = shownPath(addressing.root);
    const SitemapRead read = readSitemaps(addressing.root, root, *addressing.base);
    if (read.problem != ReadProblem::None) {
        // A failed sitemap read is reported as one file under the shown site root, with no
        // findings, and no page is checked against it.
        addFile(counts, {QDir(root).filePath(QLatin1String(kSitemapName)), read.problem, read.systemReason, {}},
                options);
        return;
    }
    if (!read.found)
        return;
    const SitemapCheck check = checkSitemap(read, rows, addressing);
    for (SiteFileAudit &file : sitemapFileAudits(read, check))
        addFile(counts, std::move(file), options);
    // This runs after findShared has already dropped ignored codes and sorted, so the ignore check
    // and the sort are done here for the added findings.
    if (options.ignored[size_t(AuditCode::NotInSitemap)])
        return;
    for (const qsizetype i : check.notListed) {
        PageAudit &audit = rows[i].audit;
        audit.findings.append({0, AuditCode::NotInSitemap, {}, {}});
        sortByLine(audit);
    }
}

// A row as the pool hands it back, with its links for the graph.
struct Audited
{
    AuditRow row;
    std::optional<ResolvedLinks> links;
};

// head is a copy, so the per-page fields set below never touch the options shared by every worker.
Audited auditOne(qsizetype index, const QString &page, const SiteAuditOptions &options, const LinkCheck *links)
{
    Audited audited;
    AuditRow &row = audited.row;
    row.index = index;
    row.page = page;
    std::optional<pages::AuditOptions> head = options.head;
    if (head) {
        head->links = links != nullptr;
        const SiteAddressing *addressing = options.addressing ? &*options.addressing : nullptr;
        const std::optional<QString> below = addressing ? addressing->pathBelowRoot(page) : std::nullopt;
        // Outside the site root, or with no addressing, only the file name is used, e.g.
        // "/tmp/x/b.html" gives "b.html".
        head->pathBelowRoot = below ? *below : QFileInfo(page).fileName();
        if (addressing && addressing->base) {
            head->baseUrl = addressing->base;
            head->pageAddress = addressing->addressOf(page);
            // The address is set before the file is read, so an unreadable page still counts for
            // the canonical and robots checks.
            row.address = head->pageAddress;
        }
    }
    const PageFile file = readPageFile(page);
    row.problem = file.problem;
    row.systemReason = file.systemReason;
    // An unreadable page keeps a default audit, with no links and no hash.
    if (file.problem != ReadProblem::None)
        return audited;
    row.audit = pages::auditPage(file.bytes, head);
    if (head && head->baseUrl)
        findMissingImage(row, *options.addressing);
    if (options.robots)
        findBlocked(row, *options.robots);
    if (links)
        audited.links = resolvedLinks(page, row.audit, *links);
    // Ignored codes are dropped after the image, robots and link steps, so those findings are
    // filtered too; the links are taken from the audit before this.
    dropIgnored(row.audit, options);
    if (options.keepHash)
        row.hash = pageHash(file.bytes);
    // Title and description stay, since findShared groups pages by them.
    if (options.findingsOnly) {
        // Keep no more than what finding shared values needs.
        row.audit.author.reset();
        row.audit.keywords.reset();
        row.audit.robots.reset();
        row.audit.firstParagraph.clear();
    }
    return audited;
}

QString valueOrEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// Without a base URL, the root page whose canonical names the folder every
// other page's canonical shows the site served at names itself: it is
// indexable after all (and is canonicalised again when they stop sharing it).
void findRootNamingItself(QList<AuditRow> &rows)
{
    // The first pass takes the canonicalSiteAddress of every readable, begun page that is not a
    // root naming its folder, and checks that all of them agree. The second pass makes a
    // folder-naming root indexable only when that shared address exists, all agree, and the root's
    // own address matches it; otherwise the root is marked Canonicalised.
    std::optional<QUrl> shared;
    bool agree = true;
    for (const AuditRow &row : std::as_const(rows)) {
        const PageAudit &audit = row.audit;
        if (row.problem != ReadProblem::None || row.notBegun || audit.rootNamesFolder || !audit.canonicalSiteAddress)
            continue;
        if (!shared)
            shared = audit.canonicalSiteAddress;
        agree = agree && pages::sameAddress(*shared, *audit.canonicalSiteAddress);
    }
    for (AuditRow &row : rows) {
        PageAudit &audit = row.audit;
        if (!audit.rootNamesFolder)
            continue;
        if (shared && agree && pages::sameAddress(*shared, *audit.canonicalSiteAddress))
            audit.notIndexable.reset();
        else
            audit.notIndexable = pages::NotIndexable::Canonicalised;
    }
}

} // namespace

// robots.blocks records the blocking line in row.robotsLine. A page already not indexable for
// another reason gets no Blocked mark, but one held back by noindex is told that the crawler never
// sees that noindex.
void findBlocked(AuditRow &row, const SiteRobots &robots)
{
    PageAudit &audit = row.audit;
    if (!row.address || !robots.blocks(*row.address, &row.robotsLine))
        return;
    if (!audit.notIndexable) {
        audit.notIndexable = pages::NotIndexable::Blocked;
        audit.findings.append({0, AuditCode::RobotsTxtBlocked, {}});
    } else if (*audit.notIndexable == pages::NotIndexable::Noindex) {
        audit.findings.append({0, AuditCode::NoindexBlocked, {}});
    }
}

// findRootNamingItself runs first because notIndexable decides which pages join the groups. Empty
// keys are skipped, so values that sameValueKey reduces to nothing are never grouped.
void findShared(QList<AuditRow> &rows, const SiteAuditOptions &options)
{
    Sharing descriptions;
    Sharing titles;
    findRootNamingItself(rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        AuditRow &row = rows[i];
        row.audit.findings.removeIf(isAcrossPages);
        // A page search engines will not list shares nothing with those they do.
        if (row.problem != ReadProblem::None || row.notBegun || row.audit.notRead || row.audit.notIndexable)
            continue;
        if (row.audit.description) {
            if (QString key = pages::sameValueKey(*row.audit.description); !key.isEmpty())
                descriptions[key].push_back(i);
        }
        if (row.audit.title) {
            if (QString key = pages::sameValueKey(*row.audit.title); !key.isEmpty())
                titles[key].push_back(i);
        }
    }
    addShared(rows, descriptions, &PageAudit::descriptionLine, AuditCode::DescriptionDuplicate,
              QStringLiteral("description"));
    addShared(rows, titles, &PageAudit::titleLine, AuditCode::TitleDuplicate, QStringLiteral("title"));
    // Missing canonicals are looked for only under a base URL.
    if (options.addressing && options.addressing->base)
        findCanonicalsNotFound(rows, *options.addressing->base);
    for (AuditRow &row : rows) {
        // This pass drops ignored codes and sorts every row, covering both the recomputed findings
        // and any link findings added before.
        dropIgnored(row.audit, options);
        sortByLine(row.audit);
    }
}

AuditCounts auditPages(const QStringList &pages, const SiteAuditOptions &options, const RowHandler &onRow,
                       const RunControl &control)
{
    AuditCounts counts;
    auditFiles(counts, options);
    // Each row counts once, as not begun, unreadable or audited; findings and notIndexable are
    // counted only for audited pages.
    const auto deliver = [&](AuditRow &&row) {
        if (row.notBegun) {
            ++counts.notBegun;
        } else if (row.problem != ReadProblem::None || row.audit.notRead) {
            ++counts.unreadable;
        } else {
            ++counts.pages;
            if (row.audit.notIndexable)
                ++counts.notIndexable;
            for (const AuditFinding &f : std::as_const(row.audit.findings))
                ++counts.byCode[size_t(f.code)];
            counts.findings += int(row.audit.findings.size());
        }
        if (onRow)
            onRow(std::move(row));
    };
    // A missing result from the pool means the page was never begun (the run was cancelled), so a
    // stub row holding only its index and page stands in.
    const auto ready = [&](qsizetype i, std::optional<Audited> &&audited) -> AuditRow {
        if (audited)
            return std::move(audited->row);
        AuditRow notBegun;
        notBegun.index = i;
        notBegun.page = pages[i];
        notBegun.notBegun = true;
        return notBegun;
    };
    std::optional<LinkCheck> links;
    if (checksLinks(options))
        links.emplace(LinkCheck{*options.addressing, siteFiles(options.addressing->root)});
    const auto work = [&](qsizetype i) { return auditOne(i, pages[i], options, links ? &*links : nullptr); };

    LinkGraph graph;
    const auto finishLinks = [&](QList<AuditRow> &rows) {
        // The graph is finished with the file that fileNamed finds for the site root's own empty
        // path. The file list is then released, before the link findings are added to the rows.
        LinkGraph::Results results = graph.finish(options.addressing->fileNamed({}, links->files));
        counts.linksInternal = results.internal;
        counts.linksExternal = results.external;
        links.reset(); // the site's files: no longer needed
        addLinkFindings(rows, std::move(results), options);
    };
    if (!options.acrossPages) {
        runInPageOrder<Audited>(pages.size(), control, work, [&](qsizetype i, std::optional<Audited> &&row) {
            if (row && row->links)
                graph.add(i, std::move(*row->links));
            AuditRow r = ready(i, std::move(row));
            sortByLine(r.audit);
            deliver(std::move(r));
        });
        // Link results need every page, so they are skipped when any page was cancelled. The fresh
        // rows carry only index and page, so they receive just the link findings, which are
        // counted here because deliver has already run.
        if (links && counts.notBegun == 0) {
            QList<AuditRow> rows(pages.size());
            for (qsizetype i = 0; i < pages.size(); ++i) {
                rows[i].index = i;
                rows[i].page = pages[i];
            }
            finishLinks(rows);
            for (const AuditRow &row : std::as_const(rows)) {
                for (const AuditFinding &f : row.audit.findings)
                    ++counts.byCode[size_t(f.code)];
                counts.findings += int(row.audit.findings.size());
            }
            options.onLinkRows(std::move(rows));
        }
        return counts;
    }
    // What pages share can be told only once every page is read.
    QList<AuditRow> rows;
    rows.reserve(pages.size());
    // Results arrive in page order, so rows[i] is page i, as graph indices, addShared and the
    // sitemap check rely on.
    runInPageOrder<Audited>(pages.size(), control, work, [&](qsizetype i, std::optional<Audited> &&audited) {
        if (audited && audited->links)
            graph.add(i, std::move(*audited->links));
        rows.append(ready(i, std::move(audited)));
    });
    // Link findings go in before findShared, so its ignore pass and sort cover them.
    if (links)
        finishLinks(rows);
    findShared(rows, options);
    if (options.sitemap && options.addressing && options.addressing->base)
        auditSitemap(rows, counts, options);
    for (AuditRow &row : rows) {
        deliver(std::move(row));
        // Each row is cleared once handed over, releasing its memory while the rest are delivered.
        row = {}; // handed over: no longer needed
    }
    return counts;
}

// The column order must match the fields written by auditCsvRow.
QStringList auditCsvColumns()
{
    return {QStringLiteral("page"),      QStringLiteral("company"),       QStringLiteral("description"),
            QStringLiteral("keywords"),  QStringLiteral("title"),         QStringLiteral("robots"),
            QStringLiteral("canonical"), QStringLiteral("image"),         QStringLiteral("indexable"),
            QStringLiteral("findings"),  QLatin1String(kReadAsColumnName)};
}

QByteArray auditCsvHeader()
{
    return pages::csvRow(auditCsvColumns());
}

QByteArray auditCsvRow(const AuditRow &row)
{
    QStringList codes;
    bool canonicalUnusable = false;
    for (const AuditFinding &f : row.audit.findings) {
        // Codes are joined with spaces into the findings column.
        codes << pages::auditCodeName(f.code);
        canonicalUnusable = canonicalUnusable || f.code == AuditCode::CanonicalUnusable;
    }
    const PageAudit &audit = row.audit;
    // A canonical no crawler can visit is no value to feed back: --values
    // would refuse it, and the page's own address takes its place.
    return pages::csvRow({row.page, valueOrEmpty(audit.author), valueOrEmpty(audit.description),
                          valueOrEmpty(audit.keywords), valueOrEmpty(audit.title), valueOrEmpty(audit.robots),
                          canonicalUnusable ? QString() : valueOrEmpty(audit.canonical), valueOrEmpty(audit.ogImage),
                          audit.notIndexable ? QStringLiteral("false") : QStringLiteral("true"),
                          codes.join(QLatin1Char(' ')), QString::fromLatin1(row.hash.toHex())});
}

} // namespace larkspire::site
