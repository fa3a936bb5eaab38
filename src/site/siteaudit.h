#pragma once

// Auditing the META tags of a site's pages: every page read and audited on
// a pool of threads, and the values pages share found across them. Results
// are data, one row per page, in page order; nothing is written into the
// pages, and no text for people.

#include "pageaudit.h"
#include "pagefile.h"
#include "sitework.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace larkspire::site {

struct AuditRow
{
    qsizetype index = 0; // into the pages
    QString page;
    ReadProblem problem = ReadProblem::None; // when not None, the page was not audited
    QString systemReason;
    bool notBegun = false;  // the run was cancelled first
    pages::PageAudit audit; // values found and findings (codes, lines), in line order
    QByteArray hash;        // with keepHash: pageHash of the bytes audited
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
};

struct AuditCounts
{
    int pages = 0;      // audited
    int unreadable = 0; // could not be read at all
    int notBegun = 0;   // cancelled
    int findings = 0;
    std::array<int, pages::kAuditCodeCount> byCode{};
};

using RowHandler = std::function<void(AuditRow &&)>;

// Every page, each row to onRow in page order once what pages share is
// known (with acrossPages, after every page is read).
AuditCounts auditPages(const QStringList &pages, const SiteAuditOptions &options, const RowHandler &onRow,
                       const RunControl &control = {});

// The shared-title and shared-description findings of rows the caller holds
// (after some were audited again alone): those there are replaced, in line order.
void findShared(QList<AuditRow> &rows);

// The audit's CSV form, which the values table reads back: the columns in
// order (the first four are those the table writes into pages), the header
// row, and one page's row.
QStringList auditCsvColumns();
QByteArray auditCsvHeader();
QByteArray auditCsvRow(const AuditRow &row);

} // namespace larkspire::site
