/*
 * Hides the site table's rows that fail the finding filter or the text filter, and sorts them by
 * the model's SortRole. The finding code is checked first, then the text. Each setter re-runs the
 * filter only when its value really changes. Only top-level rows are filtered.
 */
#include "sitefilter.h"

#include "sitemodel.h"

#include <array>

namespace larkspire::sitewindow {

const QString SiteFilter::kEditedRows = QStringLiteral(":edited");
const QString SiteFilter::kProblemRows = QStringLiteral(":problems");

SiteFilter::SiteFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(SiteModel::SortRole);
    // Paths compared as they are spelt: a locale's collation would hold up
    // sorting a large site for no gain in a list of file names.
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void SiteFilter::setText(const QString &text)
{
    // The same text again would re-filter every row for nothing.
    if (text == m_text)
        return;
    m_text = text;
    invalidateRowsFilter();
}

void SiteFilter::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    invalidateRowsFilter();
}

bool SiteFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *model = sourceModel();
    // Rows under another row are always kept, since the model is a flat table.
    if (!model || sourceParent.isValid())
        return true;
    const auto cell = [&](int column, int role) { return model->index(sourceRow, column).data(role); };
    if (m_code == kEditedRows) {
        if (!cell(SiteModel::PageColumn, SiteModel::EditedRole).toBool())
            return false;
    } else if (m_code == kProblemRows) {
        // A row passes only if at least one editable cell has an edit that cannot be applied.
        const std::array fields{SiteModel::TitleColumn, SiteModel::DescriptionColumn, SiteModel::RobotsColumn};
        if (std::all_of(fields.cbegin(), fields.cend(),
                        [&](int column) { return cell(column, SiteModel::ProblemRole).toString().isEmpty(); }))
            return false;
    } else if (!m_code.isEmpty()) {
        // Any other code must be one of the row's codes exactly.
        if (!cell(SiteModel::PageColumn, SiteModel::CodesRole).toStringList().contains(m_code))
            return false;
    }
    if (m_text.isEmpty())
        return true;
    const std::array searched{SiteModel::PageColumn, SiteModel::TitleColumn, SiteModel::DescriptionColumn};
    return std::any_of(searched.cbegin(), searched.cend(), [&](int column) {
        // This is a case-insensitive substring match, so "about" finds "/About/index.html".
        return cell(column, Qt::DisplayRole).toString().contains(m_text, Qt::CaseInsensitive);
    });
}

} // namespace larkspire::sitewindow
