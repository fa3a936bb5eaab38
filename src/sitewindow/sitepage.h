#pragma once

// One page of the site as the site window holds it: what the audit read, what
// the user changed, and what follows from both.

#include "pageaudit.h"
#include "pagevalues.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <array>
#include <bitset>
#include <optional>

namespace larkspire::sitewindow {

// The values the window edits in place.
enum class EditField { Title, Description, Robots };
inline constexpr int kEditFieldCount = 3;

// "title", "description", "robots": the audit's field names and the values
// file's column names.
QString fieldName(EditField field);
// Where the field stands in a values record.
QString site::FieldValues::*fieldMember(EditField field);

using pages::AuditFinding;

// A row's edits, one for each field; nothing: the page's own value.
using PageEdits = std::array<std::optional<QString>, kEditFieldCount>;

// Which codes a page's findings have, by code.
using CodeSet = std::bitset<pages::kAuditCodeCount>;

// One cell's edit: nothing puts the page's own value back.
struct EditChange
{
    int row = 0;
    EditField field = EditField::Title;
    std::optional<QString> value;
};

struct SitePage
{
    QString path; // below the site folder, with '/'
    QString file; // the file the site layer reads and writes, as found under the folder
    // Reached through a link to a place outside the folder: read, never written.
    bool outsideFolder = false;
    QByteArray hash; // of the bytes read, so that a page changed since is left alone
    // As read from the page; nothing when the page has none.
    std::array<std::optional<QString>, kEditFieldCount> read;
    std::array<int, kEditFieldCount> lines{}; // of each value's element; 0: none
    // Why the page cannot be indexed apart from its robots ("canonicalised",
    // "redirect"), or empty.
    QString otherNoindexReason;
    // The page's first paragraph, shortened to a description's length, for
    // the description pattern; empty when it has none.
    QString firstParagraph;
    // As the audit found them, for what a site without a base URL shows of
    // itself: the address the page's own canonical shows the site at, and
    // whether it is the root page naming a folder (canonicalised unless the
    // other pages show the site at that folder).
    std::optional<QUrl> canonicalSiteAddress;
    bool rootNamesFolder = false;
    // The audit's findings about the page itself, without those about what
    // it shares with other pages.
    QList<AuditFinding> pageFindings;
    // How many other pages link to it, once every page is read; -1: not known.
    int linksIn = -1;
    // The page's <base href>, against which its links' findings name pages.
    std::optional<QString> baseHref;
    // The values an opened values file gave that the table does not show
    // (company, keywords, canonical, image), kept to be applied and saved
    // back; its title, description and robots are edits.
    site::FieldValues fileValues;
    // The read-as of that file's row: the bytes the row was written from,
    // which the page must still hold at Apply. Empty: the bytes read (hash).
    QByteArray valuesHash;
    QString readError; // the page could not be read

    // What the user typed; nothing: the page's own value.
    PageEdits edits;
    // Why an edit cannot be applied, or empty.
    std::array<QString, kEditFieldCount> problems;
    // Worked out from the above: the page's own findings with its edits,
    // then with what it shares with other pages.
    QList<AuditFinding> ownFindings;
    QList<AuditFinding> findings;
    CodeSet ownCodes; // of ownFindings
    CodeSet codes;    // of findings
    bool indexable = true;
    std::array<double, kEditFieldCount> widths{};     // in pixels, as the audit measures
    std::array<double, kEditFieldCount> readWidths{}; // of the values as read, measured by the audit

    const std::optional<QString> &value(EditField field) const
    {
        const auto &edit = edits[size_t(field)];
        return edit ? edit : read[size_t(field)];
    }
    QString text(EditField field) const { return value(field).value_or(QString()); }
    bool edited() const { return edits[0] || edits[1] || edits[2]; }
};

// What the link check found of one page, once every page is read.
struct LinksFound
{
    QString path; // below the site folder, with '/'
    int linksIn = -1;
    // The page's own findings (pageFindings) with the link check's among
    // them, in line order; nothing when it found nothing on the page.
    std::optional<QList<AuditFinding>> findings;
};

} // namespace larkspire::sitewindow
