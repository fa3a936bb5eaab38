#pragma once

// The site table's cells. Title and description: the text, and under it two
// thin bars of its length against what a search result shows, in characters
// and in pixels; a bar past its limit is drawn full and hatched, so that it
// reads without colour. A page's path too long for its cell is cut in the
// middle, where paths under one folder differ least.

#include <QStyledItemDelegate>

namespace larkspire::sitewindow {

class LengthBarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The room the bars take under the text.
    static constexpr int kBarHeight = 2;
    static constexpr int kBarGap = 1;
    static constexpr int kBarsHeight = 2 * (kBarHeight + kBarGap);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace larkspire::sitewindow
