/*
 * Presents the site's pages as a flat table, one row per page. setPages replaces every row, and
 * appendPages adds batches while a read runs. endRead adds what was left and takes the link
 * check's results once the read ends. A cell edit goes setData → editFor → pushEdits, then onto
 * the undo stack or straight to applyEdits. Each change of findings ends in rowsChanged, which
 * signals runs of rows, and editsChanged, which tells the counts to refresh.
 */
#include "sitemodel.h"

#include "codewords.h"
#include "editcommand.h"
#include "pagerules.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QStyle>
#include <QUndoStack>

#include <algorithm>
#include <array>

namespace larkspire::sitewindow {

namespace {

// Builds the text for the page and findings tooltips: the read error first, then one line per
// finding with its code name in brackets.
QString findingLines(const SitePage &page)
{
    QStringList lines;
    if (!page.readError.isEmpty())
        lines << page.readError;
    for (const AuditFinding &finding : page.findings)
        lines << onLine(finding.line, findingWords(finding)) +
                     QStringLiteral(" [%1]").arg(pages::auditCodeName(finding.code));
    return lines.join(QLatin1Char('\n'));
}

QString measureText(const Measure &m)
{
    // Widths are rounded. For example, length 62, limit 60, width 580.4, limit 600 gives "62 of 60
    // characters, 580 of 600 pixels".
    return QStringLiteral("%1 of %2 characters, %3 of %4 pixels")
        .arg(m.length)
        .arg(m.lengthLimit)
        .arg(qRound(m.width))
        .arg(qRound(m.widthLimit));
}

// The Indexable cell: a page robots.txt blocks says so, as no robots line
// of its own could undo that; the sort orders by the word, which groups them.
QString indexableWord(const SitePage &page)
{
    // An unreadable page leaves the cell empty.
    if (!page.readError.isEmpty())
        return QString();
    if (page.indexable)
        return QStringLiteral("yes");
    const QString blocked = pages::notIndexableName(pages::NotIndexable::Blocked);
    // Any other reason shows as "no"; the tooltip names the reason.
    return page.otherNoindexReason == blocked ? blocked : QStringLiteral("no");
}

} // namespace

SiteModel::SiteModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void SiteModel::setPages(QList<SitePage> pages, bool workedOut)
{
    beginResetModel();
    m_pages = std::move(pages);
    // When the pages are not already worked out, the findings of every page are worked out here,
    // inside the reset, so views never see them half done.
    if (!workedOut)
        workOutFindings(m_pages);
    endResetModel();
    // The counts of edits and findings change with every new site.
    emit editsChanged();
}

void SiteModel::appendPages(QList<SitePage> pages)
{
    // An empty batch emits nothing.
    if (pages.isEmpty())
        return;
    // Only rows that bring edits are worked out again. marks is false because these rows were just
    // inserted, so their headers are new anyway.
    if (const QList<int> edited = insertPages(std::move(pages)); !edited.isEmpty())
        rowsChanged(workOutFindingsAfterEdit(m_pages, edited), false);
    emit editsChanged();
}

QList<int> SiteModel::insertPages(QList<SitePage> pages)
{
    // Edits kept from a read before are measured and checked as edits.
    QList<int> edited;
    // Rows are numbered before the append. With 10 rows already and pages[2] edited, the edited
    // row is 12.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (pages[i].edited())
            edited.append(int(m_pages.size() + i));
    }
    if (!pages.isEmpty()) {
        // This is guarded by the check above, since an empty batch would give a last row before
        // the first.
        beginInsertRows({}, int(m_pages.size()), int(m_pages.size() + pages.size() - 1));
        m_pages.append(std::move(pages));
        endInsertRows();
    }
    return edited;
}

void SiteModel::endRead(QList<SitePage> notReadAgain, const QList<LinksFound> &links)
{
    QList<int> workOut = insertPages(std::move(notReadAgain));
    // changed holds every row given a count of links in; workOut gains the rows whose findings the
    // link check replaced.
    QList<int> changed = takeLinks(links, workOut);
    // One work-out for all: what pages share, with the link check's findings in.
    changed += workOutFindingsAfterEdit(m_pages, workOut);
    // rowsChanged groups ascending runs. A row both counted and worked out would otherwise appear
    // twice, split its run and be signalled twice.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    rowsChanged(changed, true);
    emit editsChanged();
}

QList<int> SiteModel::takeLinks(const QList<LinksFound> &links, QList<int> &withFindings)
{
    // Maps path to row, so each result finds its row without a search. Results for paths not in
    // the table are skipped.
    QHash<QString, int> rowOf;
    rowOf.reserve(m_pages.size());
    for (qsizetype row = 0; row < m_pages.size(); ++row)
        rowOf.insert(m_pages[row].path, int(row));
    QList<int> counted;
    for (const LinksFound &found : links) {
        const int row = rowOf.value(found.path, -1);
        if (row < 0)
            continue;
        m_pages[row].linksIn = found.linksIn;
        counted.append(row);
        // With no findings from the link check, the page keeps its pageFindings as read.
        if (found.findings) {
            m_pages[row].pageFindings = *found.findings;
            withFindings.append(row);
        }
    }
    return counted;
}

void SiteModel::rowsChanged(const QList<int> &rows, bool marks)
{
    // One signal for each run of adjacent rows: the proxy re-sorts and
    // re-filters once a run, where once a row held the window up for a
    // second when the link check or what pages share changed every row.
    for (qsizetype first = 0; first < rows.size();) {
        // For example, rows [2,3,4,9] give two signals: one for rows 2–4 and one for row 9.
        qsizetype last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        emit dataChanged(index(rows[first], 0), index(rows[last], kColumnCount - 1));
        if (marks)
            emit headerDataChanged(Qt::Vertical, rows[first], rows[last]);
        first = last + 1;
    }
}

void SiteModel::applyEdits(const QList<EditChange> &changes)
{
    QList<int> rows;
    for (const EditChange &change : changes) {
        // An empty value puts the page's own value back and clears the cell's problem.
        SitePage &page = m_pages[change.row];
        page.edits[size_t(change.field)] = change.value;
        page.problems[size_t(change.field)] = change.value ? cellProblem(change.field, *change.value) : QString();
        // Each row is worked out once, however many of its cells changed.
        if (!rows.contains(change.row))
            rows.append(change.row);
    }
    // marks is true because an edit can add or remove a row's "*".
    rowsChanged(workOutFindingsAfterEdit(m_pages, rows), true);
    emit editsChanged();
}

void SiteModel::pushEdits(const QString &text, QList<EditChange> changes)
{
    // Changes that leave a cell as it already is make no undo step.
    changes.removeIf([&](const EditChange &c) { return m_pages[c.row].edits[size_t(c.field)] == c.value; });
    if (changes.isEmpty())
        return;
    // Without a stack the change takes effect at once and cannot be undone.
    if (!m_undo) {
        applyEdits(changes);
        return;
    }
    // before records each cell's current edit, so undoing restores exactly that, including no edit
    // at all.
    QList<EditChange> before;
    before.reserve(changes.size());
    for (const EditChange &change : std::as_const(changes))
        before.append({change.row, change.field, m_pages[change.row].edits[size_t(change.field)]});
    // QUndoStack::push runs the command's redo at once; the command is given applyEdits to change
    // cells with.
    m_undo->push(new EditCommand(text, std::move(before), std::move(changes),
                                 [this](const QList<EditChange> &edits) { applyEdits(edits); }));
}

std::optional<QString> SiteModel::editFor(int row, EditField field, const QString &text) const
{
    // An empty cell means the page's own value, as in a values file.
    const std::optional<QString> &read = m_pages[row].read[size_t(field)];
    // So typing the value the page already holds, or clearing the cell, leaves no edit. For
    // example, typing "Home" over a read title "Home" gives nothing; an empty string itself can
    // never be an edit.
    if (text.isEmpty() || (read && *read == text))
        return std::nullopt;
    return text;
}

void SiteModel::setFileValues(int row, const site::FieldValues &values, const QByteArray &readAs)
{
    // Changes no cell, so no signal is emitted.
    m_pages[row].fileValues = values;
    m_pages[row].valuesHash = readAs;
}

std::optional<EditField> SiteModel::fieldOf(int column)
{
    switch (column) {
    case TitleColumn:
        return EditField::Title;
    case DescriptionColumn:
        return EditField::Description;
    case RobotsColumn:
        return EditField::Robots;
    default:
        return std::nullopt;
    }
}

int SiteModel::columnOf(EditField field)
{
    switch (field) {
    case EditField::Title:
        return TitleColumn;
    case EditField::Description:
        return DescriptionColumn;
    case EditField::Robots:
        return RobotsColumn;
    }
    // Reached only for a value outside the enum.
    return TitleColumn;
}

QMap<QString, int> SiteModel::codeCounts() const
{
    // By each page's set of codes: a large site's rows hold hundreds of
    // thousands of findings, and the counts follow every batch and edit.
    std::array<int, pages::kAuditCodeCount> pagesWith{};
    // This counts pages, not findings: a page with three findings of one code adds 1. Pages with
    // no codes are skipped.
    for (const SitePage &page : m_pages) {
        if (page.codes.none())
            continue;
        for (size_t code = 0; code < pagesWith.size(); ++code)
            pagesWith[code] += page.codes.test(code) ? 1 : 0;
    }
    QMap<QString, int> counts;
    for (size_t code = 0; code < pagesWith.size(); ++code) {
        // Codes that no page has are left out of the map.
        if (pagesWith[code] > 0)
            counts.insert(pages::auditCodeName(pages::AuditCode(code)), pagesWith[code]);
    }
    return counts;
}

int SiteModel::editedRows() const
{
    return int(std::count_if(m_pages.cbegin(), m_pages.cend(), [](const SitePage &p) { return p.edited(); }));
}

int SiteModel::problemCells() const
{
    int count = 0;
    // Cells are counted, not rows: one page can add up to three.
    for (const SitePage &page : m_pages)
        count += int(
            std::count_if(page.problems.cbegin(), page.problems.cend(), [](const QString &p) { return !p.isEmpty(); }));
    return count;
}

int SiteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

int SiteModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SiteModel::data(const QModelIndex &index, int role) const
{
    // An invalid index gives an empty variant for every role.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const SitePage &page = m_pages[index.row()];
    const std::optional<EditField> field = fieldOf(index.column());
    // Only the title, description and robots cells can hold a problem.
    const QString problem = field ? page.problems[size_t(*field)] : QString();

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (field)
            return page.text(*field);
        switch (index.column()) {
        case PageColumn:
            return page.path;
        case IndexableColumn:
            return indexableWord(page);
        case LinksInColumn:
            // -1 means not yet known and shows as an empty cell.
            return page.linksIn < 0 ? QString() : QString::number(page.linksIn);
        case FindingsColumn:
            // An unreadable page shows "unreadable" instead of codes.
            return page.readError.isEmpty() ? findingCodes(page).join(QLatin1Char(' ')) : QStringLiteral("unreadable");
        }
        break;
    case SortRole:
        // Title and description sort by pixel width, links in by number (unknown -1 sorts first,
        // ascending), findings by count. Every other column sorts by its text, so robots sorts by
        // its words.
        switch (index.column()) {
        case TitleColumn:
        case DescriptionColumn:
            return page.widths[size_t(*field)];
        case LinksInColumn:
            return page.linksIn;
        case FindingsColumn:
            return int(page.findings.size());
        default:
            return data(index, Qt::DisplayRole);
        }
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        QStringList lines;
        // In full: the cell may be too narrow for it.
        if (index.column() == PageColumn || (field && *field != EditField::Robots))
            lines << data(index, Qt::DisplayRole).toString();
        if (!problem.isEmpty())
            lines << QStringLiteral("Cannot be applied: ") + problem;
        if (field && *field != EditField::Robots)
            lines << measureText(measure(*field, page.text(*field)));
        if (field && page.edits[size_t(*field)])
            lines << QStringLiteral("Edited; the page holds: ") +
                         page.read[size_t(*field)].value_or(QStringLiteral("(none)"));
        if (index.column() == FindingsColumn || index.column() == PageColumn)
            lines << findingLines(page);
        if (index.column() == IndexableColumn && !page.indexable)
            lines << (page.otherNoindexReason.isEmpty() ? QStringLiteral("noindex") : page.otherNoindexReason);
        // Drops the empty lines, such as findingLines for a page with none, so a cell with nothing
        // to say has no tooltip.
        lines.removeAll(QString());
        return lines.isEmpty() ? QVariant() : lines.join(QLatin1Char('\n'));
    }
    case Qt::FontRole:
        // Edited cells are bold, so they stand out from values read.
        if (field && page.edits[size_t(*field)]) {
            QFont font;
            font.setBold(true);
            return font;
        }
        break;
    case Qt::DecorationRole:
        if (!problem.isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        break;
    case MeasureRole:
        if (field && *field != EditField::Robots)
            return QVariant::fromValue(measure(*field, page.text(*field)));
        break;
    case CodesRole:
        return findingCodes(page);
    case EditedRole:
        // For cells outside the three fields, such as the page column, this tells whether the row
        // holds any edit.
        return field ? bool(page.edits[size_t(*field)]) : page.edited();
    case ProblemRole:
        return problem;
    }
    return {};
}

QVariant SiteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Sections beyond the rows get nothing.
        if (section < 0 || section >= m_pages.size())
            return {};
        // An edited row is marked where the eye scans the rows.
        if (role == Qt::DisplayRole)
            return m_pages[section].edited() ? QStringLiteral("*") : QString();
        if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
            return m_pages[section].edited() ? QStringLiteral("Edited") : QVariant();
        return {};
    }
    // Only the column titles are given for the horizontal header.
    if (role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    static const std::array<QString, kColumnCount> kHeaders{QStringLiteral("Page"),        QStringLiteral("Title"),
                                                            QStringLiteral("Description"), QStringLiteral("Robots"),
                                                            QStringLiteral("Indexable"),   QStringLiteral("Links in"),
                                                            QStringLiteral("Findings")};
    return kHeaders[size_t(section)];
}

Qt::ItemFlags SiteModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the title, description and robots cells of readable pages can be edited.
    if (index.isValid() && fieldOf(index.column()) && m_pages[index.row()].readError.isEmpty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool SiteModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    const EditField field = *fieldOf(index.column());
    const std::optional<QString> edit = editFor(index.row(), field, value.toString());
    // Typing the current edit again makes no undo step, but the edit still counts as accepted.
    if (edit == m_pages[index.row()].edits[size_t(field)])
        return true;
    // The undo step is named like "Edit title of about/index.html".
    pushEdits(QStringLiteral("Edit %1 of %2").arg(fieldName(field), page(index.row()).path),
              {{index.row(), field, edit}});
    return true;
}

// Pages present only in before are dropped. The file values and read-as of any page found by path
// are carried over, even when no edit is kept.
bool keepEdits(const QList<SitePage> &before, QList<SitePage> &pages)
{
    QHash<QString, const SitePage *> byPath;
    for (const SitePage &page : before)
        byPath.insert(page.path, &page);
    bool kept = false;
    for (SitePage &page : pages) {
        const SitePage *found = byPath.value(page.path);
        if (!found)
            continue;
        page.fileValues = found->fileValues;
        page.valuesHash = found->valuesHash;
        for (int f = 0; f < kEditFieldCount; ++f) {
            const std::optional<QString> &edit = found->edits[size_t(f)];
            // An edit now equal to what the page holds is dropped, since the page already has it.
            // Its problem is worked out again against the new read.
            if (edit && edit != page.read[size_t(f)]) {
                page.edits[size_t(f)] = edit;
                page.problems[size_t(f)] = cellProblem(EditField(f), *edit);
                kept = true;
            }
        }
    }
    // This is true only for an edit that was kept, not for file values alone.
    return kept;
}

} // namespace larkspire::sitewindow
