/*
 * Connects the site window's edited pages to the page core and the site layer. A page's own
 * findings are those read from it, with each edited field's value findings worked out again.
 * codesOf turns findings into a code set, measureEdits refreshes widths, and share sends every
 * page's current values to site::findShared and merges what pages share back in. workOutFindings
 * does this for all pages. workOutFindingsAfterEdit redoes own findings only for edited rows,
 * shares across all, and reports which rows changed.
 */
#include "pagerules.h"

#include "codewords.h"

#include "fieldlimits.h"
#include "inputcheck.h"
#include "linebreaks.h"
#include "pageaudit.h"
#include "siteaudit.h"
#include "valuerules.h"

#include "pageaddress.h"
#include "robotsrules.h"
#include "textwidth.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace larkspire::sitewindow {

namespace {

// Codes about the element rather than its value: kept when the value is edited.
bool isElementCode(const QString &code, const QString &prefix)
{
    // For prefix "title", "title-multiple", "title-outside-head" and "title-duplicate" are element
    // codes, while "title-long" is not.
    for (const char *suffix : {"-multiple", "-outside-head", "-duplicate"}) {
        if (code == prefix + QLatin1String(suffix))
            return true;
    }
    return false;
}

// Two findings match when line, code and text match; href is not compared.
bool sameFindings(const QList<AuditFinding> &a, const QList<AuditFinding> &b)
{
    // Lists that share their items, as most rows' do from one work-out to the next.
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    // The four-iterator std::equal returns false when the sizes differ.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const AuditFinding &x, const AuditFinding &y) {
        return x.line == y.line && x.code == y.code && x.text == y.text;
    });
}

QList<AuditFinding> ownFindingsOf(const SitePage &page)
{
    // Starts from the findings as read; a field with no edit keeps its findings untouched.
    QList<AuditFinding> findings = page.pageFindings;
    for (int f = 0; f < kEditFieldCount; ++f) {
        const auto field = EditField(f);
        const std::optional<QString> &edit = page.edits[size_t(f)];
        if (!edit)
            continue;
        // Drops only the codes that follow from the value alone, then adds those the edited value
        // brings at the field's line, so element codes such as title-multiple survive the edit.
        findings.removeIf([&](const AuditFinding &finding) { return isValueCode(field, finding.code); });
        findings += valueFindings(field, *edit, page.lines[size_t(f)]);
    }
    // Keeps the list in line order after the appended findings.
    pages::sortByLine(findings);
    return findings;
}

CodeSet codesOf(const QList<AuditFinding> &findings)
{
    CodeSet codes;
    // Each code sets the bit at its enum value, so a code found twice is held once.
    for (const AuditFinding &finding : findings)
        codes.set(size_t(finding.code));
    return codes;
}

// A value as read keeps the width the audit measured; an edit is measured.
void measureEdits(SitePage &page)
{
    for (const EditField field : {EditField::Title, EditField::Description}) {
        const std::optional<QString> &edit = page.edits[size_t(field)];
        // Robots has no width and is left alone.
        page.widths[size_t(field)] = edit ? measure(field, *edit).width : page.readWidths[size_t(field)];
    }
}

// What pages share, found by the site layer among the indexable pages, with
// their values as edited.
void share(QList<SitePage> &pages)
{
    QList<site::AuditRow> rows;
    rows.reserve(pages.size());
    for (SitePage &page : pages) {
        const bool robotsAllow = !forbidsIndexing(page.text(EditField::Robots));
        // A page is indexable only when no other reason keeps it out and its robots value, as
        // edited, does not forbid indexing.
        page.indexable = page.otherNoindexReason.isEmpty() && robotsAllow;
        site::AuditRow row;
        row.page = page.path;
        // The root page naming a folder is judged with the others, as the audit judges it.
        const bool rootNamesFolder = page.rootNamesFolder && robotsAllow;
        // An unreadable page takes part only as CannotRead. A page that is neither indexable nor a
        // root naming a folder sends no title or description, so it has nothing to share.
        if (!page.readError.isEmpty()) {
            row.problem = site::ReadProblem::CannotRead;
        } else if (page.indexable || rootNamesFolder) {
            row.audit.title = page.value(EditField::Title);
            row.audit.description = page.value(EditField::Description);
        }
        // Whatever kept the page out, its own robots value or another reason, the row carries
        // Noindex.
        if (!page.indexable && !rootNamesFolder)
            row.audit.notIndexable = pages::NotIndexable::Noindex;
        row.audit.canonicalSiteAddress = page.canonicalSiteAddress;
        row.audit.rootNamesFolder = rootNamesFolder;
        row.audit.titleLine = page.lines[size_t(EditField::Title)];
        row.audit.descriptionLine = page.lines[size_t(EditField::Description)];
        rows.append(std::move(row));
    }
    // The rows go without the pages' own findings, which what is shared
    // does not follow from: only what is shared comes back, to be merged
    // in, and a page that shares nothing keeps its own list as it is.
    site::findShared(rows);
    // rows[i] still belongs to pages[i], since one row was appended per page in order.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SitePage &page = pages[i];
        // ownFindings and ownCodes must already be current: both callers set them before calling
        // share.
        page.findings = pages::mergedByLine(page.ownFindings, rows[i].audit.findings);
        page.codes = page.ownCodes | codesOf(rows[i].audit.findings);
        if (rows[i].audit.rootNamesFolder) {
            // For a root naming a folder, the site layer's verdict replaces indexability, and when
            // the row comes back not indexable, the reason is Canonicalised.
            page.indexable = !rows[i].audit.notIndexable;
            page.otherNoindexReason =
                page.indexable ? QString() : pages::notIndexableName(pages::NotIndexable::Canonicalised);
        }
    }
}

} // namespace

// These names are the code-name prefixes that isValueCode and cellFindingsText match against.
QString fieldName(EditField field)
{
    switch (field) {
    case EditField::Title:
        return QStringLiteral("title");
    case EditField::Description:
        return QStringLiteral("description");
    case EditField::Robots:
        return QStringLiteral("robots");
    }
    return {};
}

// Returns a pointer to the matching FieldValues member, so one field can be read or written
// without a switch at each use; a value outside the enum gets title.
QString site::FieldValues::*fieldMember(EditField field)
{
    switch (field) {
    case EditField::Title:
        return &site::FieldValues::title;
    case EditField::Description:
        return &site::FieldValues::description;
    case EditField::Robots:
        return &site::FieldValues::robots;
    }
    return &site::FieldValues::title;
}

QList<AuditFinding> valueFindings(EditField field, const QString &value, int line)
{
    switch (field) {
    case EditField::Title:
        return pages::titleFindings(value, line);
    case EditField::Description:
        return pages::descriptionFindings(value, line);
    case EditField::Robots:
        return pages::robotsFindings(value, line);
    }
    return {};
}

// title-long is a value code of Title, but title-multiple (an element code) and description-long
// (another field) are not. The dash after the prefix keeps a field from matching a longer name
// that merely begins with it.
bool isValueCode(EditField field, pages::AuditCode code)
{
    const QString prefix = fieldName(field);
    const QString name = pages::auditCodeName(code);
    return name.startsWith(prefix + QLatin1Char('-')) && !isElementCode(name, prefix);
}

// Checks run in order, and the first problem is returned: broken UTF-16, then the first robots
// issue, then a description longer than the values table allows.
QString cellProblem(EditField field, const QString &value)
{
    if (!value.isValidUtf16())
        return QStringLiteral("not valid text (a broken character)");
    if (field == EditField::Robots) {
        if (const QList<RobotsIssue> issues = robotsIssues(value); !issues.isEmpty())
            return robotsIssueText(issues.front());
    }
    if (field == EditField::Description) {
        // The values table's rule, on the value in its CR LF form as the table holds it.
        const qsizetype length = toCrLf(value).size();
        if (const RequiredField &required = requiredField(Field::Description); isTooLong(required, length))
            return QStringLiteral("%1 characters long; at most %2").arg(length).arg(required.maxLength);
    }
    return {};
}

Measure measure(EditField field, const QString &value)
{
    // Title length is counted after simplified(), so whitespace runs count as one character and
    // the ends are trimmed; description length counts the CR LF form instead. Robots returns all
    // zeros.
    switch (field) {
    case EditField::Title:
        return {value.simplified().size(), pages::kTitleLongLength,
                pages::measuredWidth(value, pages::kTitleWidthLimit), pages::kTitleWidthLimit.pixels,
                pages::kTitleWidthLimit.fontPixels};
    case EditField::Description:
        return {toCrLf(value).size(), kDescriptionShownLength,
                pages::measuredWidth(value, pages::kDescriptionWidthLimit), pages::kDescriptionWidthLimit.pixels,
                pages::kDescriptionWidthLimit.fontPixels};
    case EditField::Robots:
        break;
    }
    return {};
}

QString shownInResult(EditField field, const QString &value)
{
    return shownInResult(field == EditField::Title ? pages::kTitleWidthLimit : pages::kDescriptionWidthLimit, value);
}

// A binary search over character counts: fits always fits with the ellipsis and over never does,
// until the two are adjacent. A 200-character value takes about 8 measurements rather than one per
// character.
QString shownInResult(const pages::WidthLimit &limit, const QString &value)
{
    // Whitespace runs collapse to single spaces, both for measuring and in the value returned.
    const QString flat = value.simplified();
    if (pages::measuredWidth(flat, limit) <= limit.pixels)
        return flat;
    // U+2026, the one-character ellipsis.
    const QString ellipsis(QChar(0x2026));
    // The longest start that fits with the ellipsis after it.
    qsizetype fits = 0;
    qsizetype over = flat.size();
    while (over - fits > 1) {
        const qsizetype middle = (fits + over) / 2;
        const QString start = flat.left(fittingLength(flat, middle));
        if (pages::measuredWidth(start + ellipsis, limit) <= limit.pixels)
            fits = middle;
        else
            over = middle;
    }
    // trimmed drops a space left just before the ellipsis.
    return flat.left(fittingLength(flat, fits)).trimmed() + ellipsis;
}

QString onLine(int line, const QString &text)
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(text) : text;
}

QStringList findingCodes(const SitePage &page)
{
    QStringList codes;
    for (const AuditFinding &finding : page.findings) {
        const QString code = pages::auditCodeName(finding.code);
        // A code found on several lines is listed once, at its first finding.
        if (!codes.contains(code))
            codes << code;
    }
    return codes;
}

void workOutFindings(QList<SitePage> &pages)
{
    for (SitePage &page : pages) {
        page.ownFindings = ownFindingsOf(page);
        page.ownCodes = codesOf(page.ownFindings);
        measureEdits(page);
    }
    share(pages);
}

// Own findings of unedited rows are reused. Sharing is redone for every row, since an edit can
// create or end a shared value on any other page.
QList<int> workOutFindingsAfterEdit(QList<SitePage> &pages, const QList<int> &edited)
{
    for (const int row : edited) {
        pages[row].ownFindings = ownFindingsOf(pages[row]);
        pages[row].ownCodes = codesOf(pages[row].ownFindings);
        measureEdits(pages[row]);
    }
    // The snapshot is taken after the edited rows' own findings but before share, which overwrites
    // findings and indexable.
    std::vector<QList<AuditFinding>> before;
    std::vector<bool> wasIndexable;
    before.reserve(size_t(pages.size()));
    for (const SitePage &page : std::as_const(pages)) {
        before.push_back(page.findings);
        wasIndexable.push_back(page.indexable);
    }
    share(pages);
    std::vector<bool> isEdited(size_t(pages.size()), false);
    for (const int row : edited)
        isEdited[size_t(row)] = true;
    QList<int> changed;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // An edited row is always returned, even when its findings come out the same, along with
        // any row whose findings or indexability changed.
        if (isEdited[size_t(i)] || !sameFindings(before[size_t(i)], pages[i].findings) ||
            wasIndexable[size_t(i)] != pages[i].indexable)
            changed.append(int(i));
    }
    return changed;
}

QString notReadText(pages::NotRead reason)
{
    switch (reason) {
    case pages::NotRead::TooDeep:
        break;
    }
    // kNestingLimit supplies the number, so the text follows the page core's limit.
    return QStringLiteral("its elements nest more than %1 deep, deeper than browsers read them")
        .arg(pages::kNestingLimit);
}

QString cellFindingsText(const SitePage &page, std::optional<EditField> field)
{
    QStringList lines;
    for (const AuditFinding &f : page.findings) {
        // A finding belongs to a field when its code name starts with the field name and a dash,
        // element codes included; with no field, every finding is listed.
        if (!field || pages::auditCodeName(f.code).startsWith(fieldName(*field) + QLatin1Char('-')))
            lines << onLine(f.line, findingWords(f));
    }
    if (field && !page.problems[size_t(*field)].isEmpty())
        lines.prepend(QStringLiteral("Cannot be applied: ") + page.problems[size_t(*field)]);
    return lines.join(QStringLiteral("; "));
}

} // namespace larkspire::sitewindow
