#include "sitefilter.h"

#include "sitemodel.h"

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
    const auto *model = qobject_cast<const SiteModel *>(sourceModel());
    if (!model || sourceParent.isValid())
        return true;
    const SitePage &page = model->page(sourceRow);
    if (m_code == kEditedRows) {
        if (!page.edited())
            return false;
    } else if (m_code == kProblemRows) {
        if (std::all_of(page.problems.cbegin(), page.problems.cend(), [](const QString &p) { return p.isEmpty(); }))
            return false;
    } else if (!m_code.isEmpty()) {
        if (std::none_of(page.findings.cbegin(), page.findings.cend(),
                         [&](const AuditFinding &f) { return pages::auditCodeName(f.code) == m_code; }))
            return false;
    }
    if (m_text.isEmpty())
        return true;
    return page.path.contains(m_text, Qt::CaseInsensitive) ||
           page.text(EditField::Title).contains(m_text, Qt::CaseInsensitive) ||
           page.text(EditField::Description).contains(m_text, Qt::CaseInsensitive);
}

} // namespace larkspire::sitewindow
