#pragma once

// The rows the user asked to see, in the order asked: a text the page, title
// or description holds, and a finding code (or the edited rows, or the cells
// that cannot be applied).

#include <QSortFilterProxyModel>

namespace larkspire::sitewindow {

class SiteFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // Choices of the finding filter beside the codes.
    static const QString kEditedRows;
    static const QString kProblemRows;

    explicit SiteFilter(QObject *parent = nullptr);

    void setText(const QString &text);
    // A finding code, kEditedRows, kProblemRows, or empty for every row.
    void setCode(const QString &code);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_text;
    QString m_code;
};

} // namespace larkspire::sitewindow
