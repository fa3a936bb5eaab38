#pragma once

// What the site window asks of the rules under it: the findings a value
// brings, whether a value can be written, how long and wide it is against
// its limits, and what pages share. Each answer comes from the page core or
// the site layer, so that a cell is judged as the audit and a values file
// judge the page.

#include "sitepage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace larkspire::sitewindow {

// The findings the audit makes about value in field, each at line.
QList<AuditFinding> valueFindings(EditField field, const QString &value, int line);

// The codes of a page's findings, each once, in the order first found: the
// findings cell and the values file's findings column.
QStringList findingCodes(const SitePage &page);

// Whether the audit's code follows from the field's value alone (and so is
// worked out again when the value is edited), rather than from the page
// around it or from other pages.
bool isValueCode(EditField field, pages::AuditCode code);

// Why the page core read a page no further, in the window's words.
QString notReadText(pages::NotRead reason);

// Why value cannot be written into field as a values file cell, or empty.
QString cellProblem(EditField field, const QString &value);

struct Measure
{
    qsizetype length = 0; // characters, as the audit counts them
    int lengthLimit = 0;
    double width = 0; // pixels, at the size a search result shows it
    double widthLimit = 0;
    double fontPixels = 0;
};

// The title's and description's measures; robots has none (all zero).
Measure measure(EditField field, const QString &value);

// The value as a search result shows it: cut where its width passes the
// field's limit, with an ellipsis.
QString shownInResult(EditField field, const QString &value);
// The same against another width (a narrower screen's).
QString shownInResult(const pages::WidthLimit &limit, const QString &value);

// "line N: text", or the text alone where it concerns no line (a value
// the page does not hold yet).
QString onLine(int line, const QString &text);

// Sets every page's findings, indexability and widths from its values,
// including what it shares with other indexable pages.
void workOutFindings(QList<SitePage> &pages);

// The same for the pages whose values changed, and for every page that
// shared, or now shares, a value with one of them. Returns the rows changed.
QList<int> workOutFindingsAfterEdit(QList<SitePage> &pages, const QList<int> &edited);

// What the status bar says of a cell: the findings of its field (or all
// of the row's, for the other columns), and why its edit cannot be applied.
QString cellFindingsText(const SitePage &page, std::optional<EditField> field);

} // namespace larkspire::sitewindow
