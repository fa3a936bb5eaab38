#pragma once

// Auditing the META tags of a site's pages: every page read and audited on
// every core at once, the values pages share found across them, and the
// findings written as text lines, JSON Lines or CSV. Nothing is written
// into the pages.

#include <QByteArray>
#include <QStringList>

class QIODevice;

namespace larkspire::pages {

enum class AuditFormat {
    Text, // "page:line: field: finding [code]"
    Json, // one object per page per line
    Csv,  // one row per page, as --values reads it back
};

// The columns of the CSV form, in order; the first four are those --values reads.
QStringList auditCsvColumns();

struct AuditSummary
{
    int pages = 0;      // audited
    int unreadable = 0; // could not be read at all
    int findings = 0;
    bool written = true; // false: a write to out failed (out's errorString() says why)
};

// pages: as pagesToVisit() lists them. The findings go to out, in the order
// of the pages, as soon as what pages share is known. A page that cannot be
// read is named on err, with the reason; the summary line goes to err at the
// end.
AuditSummary auditPages(const QStringList &pages, AuditFormat format, int threads, QIODevice &out, QIODevice &err);

} // namespace larkspire::pages
