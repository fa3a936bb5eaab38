#pragma once

// The site window's table of pages: sorted, edited in place, its columns
// sized to show all six at the window's first size.

#include <QTableView>

namespace larkspire::sitewindow {

class PagesTable : public QTableView
{
    Q_OBJECT

public:
    explicit PagesTable(QAbstractItemModel *model, QWidget *parent = nullptr);

protected:
    // The row edited stays current, selected and in view, wherever the sort moves it.
    void commitData(QWidget *editor) override;
};

} // namespace larkspire::sitewindow
