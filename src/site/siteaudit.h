#pragma once

// Auditing the META tags of a site's pages: every page read and audited on
// a pool of threads, and the values pages share found across them. Results
// are data, one row per page, in page order; nothing is written into the
// pages, and no text for people.

#include "pageaudit.h"
#include "pagefile.h"
#include "siteaddress.h"
#include "sitefile.h"
#include "siterobots.h"
#include "sitework.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace larkspire::site {

struct AuditRow
{
    qsizetype index = 0; // into the pages
    QString page;
    ReadProblem problem = ReadProblem::None; // when not None, the page was not audited
    QString systemReason;
    bool notBegun = false;       // the run was cancelled first
    std::optional<QUrl> address; // the page's web address, with a base URL
    pages::PageAudit audit;      // values found and findings (codes, lines), in line order
    // The codes found across the site carry no text: the front end words
    // them from the row (the canonical link and og:image as written, and this).
    QString ogImageFile; // with og-image-not-found: the file its og:image names
    int robotsLine = 0;  // with robots-txt-blocked or noindex-blocked: the robots.txt line that blocks it
    QByteArray hash;     // with keepHash: pageHash of the bytes audited
    int linksIn = -1;    // with the link check: how many other pages link to it
};

// The links to one file that is not there, grouped for the front end.
struct BrokenTarget
{
    QString target; // the path below the site root the links name (else the href)
    struct From
    {
        QString page;
        int line = 0;
        QString href;
    };
    QList<From> from; // in page and line order
};

struct SiteAuditOptions
{
    // Keep only what the findings need (title and description), not the
    // other values: a run that reports findings alone holds less.
    bool findingsOnly = false;
    // Find the titles and descriptions pages share. Off: each page alone,
    // for a caller that holds the other rows and calls findShared itself.
    bool acrossPages = true;
    // Hand back each page's pageHash, so that a later insert can leave a page
    // that changed since this audit untouched (PageRequest::expectedHash).
    bool keepHash = false;
    // The head as search engines and sharing read it today (the title's
    // length, widths, the canonical link, Open Graph); nothing: the META
    // tags and the title alone.
    std::optional<pages::AuditOptions> head;
    // With the head's checks: each page's address, and its path below the
    // site root (else its file name: relative links are still told right).
    // With a base URL, also the canonical addresses no page has and the
    // og:image files that do not exist.
    std::optional<SiteAddressing> addressing;
    // With a base URL: the robots.txt read (siteRobots), whose blocked pages
    // cannot be indexed, and whose own findings come with the counts.
    std::optional<SiteRobots> robots;
    // With a base URL and across pages: the site root's sitemap.xml read
    // (following an index) and checked against the pages; none there is no
    // finding.
    bool sitemap = false;
    // Codes dropped from the rows and the files, and so from the counts, as
    // if never found. With every link code dropped, no link is looked at.
    std::array<bool, pages::kAuditCodeCount> ignored{};
    // Check every link into the site (with addressing, across pages): the
    // link codes, linksIn and the link counts.
    bool links = false;
    // With the link check: the broken links by target, once, before the
    // first row.
    std::function<void(const QList<BrokenTarget> &)> onBrokenTargets;
    // The link check with each page alone (acrossPages off), for a caller
    // that shows rows as they are read: once every row is handed over, each
    // page's link findings and linksIn, a row a page in page order (none
    // when the run was cancelled: what links in is then not known).
    std::function<void(QList<AuditRow> &&)> onLinkRows;
};

struct AuditCounts
{
    int pages = 0;      // audited
    int unreadable = 0; // could not be read at all (a problem, or the audit's notRead)
    int notBegun = 0;   // cancelled
    int findings = 0;
    int notIndexable = 0;   // audited pages search engines will not list
    int linksInternal = -1; // links into the site checked; -1: no link check
    int linksExternal = 0;  // links to other sites, not followed
    std::array<int, pages::kAuditCodeCount> byCode{};
    // The site's files that are not pages (robots.txt, sitemap.xml and its
    // parts), with their findings
    // (counted above too); one that could not be read counts as unreadable.
    QList<SiteFileAudit> files;
};

using RowHandler = std::function<void(AuditRow &&)>;

// Every page, each row to onRow in page order once what pages share is
// known (with acrossPages, after every page is read).
AuditCounts auditPages(const QStringList &pages, const SiteAuditOptions &options, const RowHandler &onRow,
                       const RunControl &control = {});

// A page robots.txt keeps the crawler from (row.address) is never read: it
// cannot be indexed, and a noindex in it goes unseen. auditPages does this
// with options.robots; a caller that holds rows audited without does it here.
void findBlocked(AuditRow &row, const SiteRobots &robots);

// The findings across pages of rows the caller holds (after some were
// audited again alone): those there are replaced, in line order. Titles and
// descriptions count as shared among pages search engines may list only.
void findShared(QList<AuditRow> &rows, const SiteAuditOptions &options = {});

// The audit's CSV form, which the values table reads back: the columns in
// order (the first four are those the table writes into pages), the header
// row, and one page's row (its read-as, the page's hash in hex, empty
// without keepHash).
QStringList auditCsvColumns();
QByteArray auditCsvHeader();
QByteArray auditCsvRow(const AuditRow &row);

} // namespace larkspire::site
