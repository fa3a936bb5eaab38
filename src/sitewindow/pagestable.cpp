#include "pagestable.h"

#include "lengthbar.h"
#include "sitemodel.h"

#include <QHeaderView>

namespace larkspire::sitewindow {

PagesTable::PagesTable(QAbstractItemModel *model, QWidget *parent)
    : QTableView(parent)
{
    setAccessibleName(QStringLiteral("Pages"));
    setModel(model);
    setSortingEnabled(true);
    sortByColumn(SiteModel::PageColumn, Qt::AscendingOrder);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setItemDelegate(new LengthBarDelegate(this));
    QHeaderView *header = horizontalHeader();
    header->setStretchLastSection(true);
    // The values the user edits get the room, and every column's name fits,
    // with the findings beside them at the window's first size (1100 by
    // 650); what is cut is in the cell's tooltip. The saved layout replaces this.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    for (const auto &[column, ems] : {std::pair{SiteModel::PageColumn, 8}, std::pair{SiteModel::TitleColumn, 13},
                                      std::pair{SiteModel::DescriptionColumn, 13},
                                      std::pair{SiteModel::RobotsColumn, 5}, std::pair{SiteModel::IndexableColumn, 5}})
        header->resizeSection(column, qMax(ems * em, header->fontMetrics().horizontalAdvance(
                                                         model->headerData(column, Qt::Horizontal).toString()) +
                                                         4 * em));
    // A count: its name is all the room it needs.
    header->resizeSection(SiteModel::LinksInColumn, header->sectionSizeHint(SiteModel::LinksInColumn));
    // Room for the mark of an edited row, so that marking it does not shift the table.
    verticalHeader()->setMinimumWidth(2 * em);
    header->setSectionsMovable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has room for the length bars; one fixed height keeps large sites quick to lay out.
    verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize() + LengthBarDelegate::kBarsHeight);
}

void PagesTable::commitData(QWidget *editor)
{
    const QPersistentModelIndex edited = currentIndex();
    QTableView::commitData(editor);
    if (!edited.isValid())
        return;
    selectionModel()->setCurrentIndex(edited, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(edited);
}

} // namespace larkspire::sitewindow
