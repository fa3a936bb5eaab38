/*
 * Paints the site table's cells. Where a cell's MeasureRole holds a Measure, the text is drawn in
 * the cell shortened by the bars' height, and two bars fill the strip below it: characters first,
 * then pixels. Other cells paint as the base delegate paints them. sizeHint adds the same strip to
 * measured cells, and initStyleOption elides page paths from the left.
 */
#include "lengthbar.h"

#include "pagerules.h"
#include "sitemodel.h"

#include <QPainter>

namespace larkspire::sitewindow {

namespace {

constexpr int kBarHeight = LengthBarDelegate::kBarHeight;
constexpr int kBarGap = LengthBarDelegate::kBarGap;
constexpr int kBarsHeight = LengthBarDelegate::kBarsHeight;

// Paints room as a track, then fills the share value/limit of its width; 45 of 60 characters fills
// three quarters. A limit of zero or less leaves the bare track, so a Measure left all zero never
// divides by zero.
void paintBar(QPainter *painter, const QRectF &room, double value, double limit, const QPalette &palette, bool selected)
{
    const QColor track = palette.color(QPalette::Mid);
    const QColor fill = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Highlight);
    painter->fillRect(room, track);
    if (limit <= 0)
        return;
    // Past the limit, the bar is filled whole and hatched over in a second colour (Base, or
    // Highlight when selected), which sets an over-long value apart from one exactly at its limit.
    if (value > limit) {
        painter->fillRect(room, fill);
        painter->fillRect(room,
                          QBrush(palette.color(selected ? QPalette::Highlight : QPalette::Base), Qt::BDiagPattern));
        return;
    }
    QRectF part = room;
    part.setWidth(room.width() * value / limit);
    painter->fillRect(part, fill);
}

} // namespace

void LengthBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant measured = index.data(SiteModel::MeasureRole);
    if (!measured.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem text = option;
    // The text keeps the cell minus kBarsHeight, 2 * (2 + 1) = 6 pixels, at the bottom; the bars
    // get that strip.
    text.rect.setBottom(option.rect.bottom() - kBarsHeight);
    QStyledItemDelegate::paint(painter, text, index);

    const auto m = measured.value<Measure>();
    const bool selected = option.state & QStyle::State_Selected;
    // The base paint highlighted only the shortened text rect, so a selected row's highlight is
    // carried on under the bars.
    if (selected)
        painter->fillRect(QRect(option.rect.left(), text.rect.bottom() + 1, option.rect.width(), kBarsHeight),
                          option.palette.brush(QPalette::Highlight));
    const qreal left = option.rect.left() + 3;
    // Three-pixel margins on both sides; qMax keeps the width from going negative in a column
    // narrower than 6 pixels.
    const qreal width = qMax(0, option.rect.width() - 6);
    const qreal top = text.rect.bottom() + 1;
    painter->save();
    paintBar(painter, QRectF(left, top, width, kBarHeight), double(m.length), m.lengthLimit, option.palette, selected);
    // The pixel bar sits one bar height plus the gap below the first, 3 pixels under it.
    paintBar(painter, QRectF(left, top + kBarHeight + kBarGap, width, kBarHeight), m.width, m.widthLimit,
             option.palette, selected);
    painter->restore();
}

void LengthBarDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Pages of one folder differ in their file names: a narrow column keeps
    // those, and the whole path is in the tooltip.
    if (index.column() == SiteModel::PageColumn)
        option->textElideMode = Qt::ElideLeft;
}

QSize LengthBarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only measured cells grow, by the same 6 pixels that paint draws under the text.
    if (index.data(SiteModel::MeasureRole).isValid())
        size.rheight() += kBarsHeight;
    return size;
}

} // namespace larkspire::sitewindow
