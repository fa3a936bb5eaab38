#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace larkspire {

// The program's pictures are SVG sources in the resources, drawn at the size
// they are shown times the screen's pixel ratio so they stay sharp at any
// scale. Each size is drawn once and then kept.
QPixmap renderPicture(const QString &resource, QSize size, qreal devicePixelRatio);

// The picture that fills the widget, kept by the widget in kept: drawn again
// only when the widget's size or pixel ratio has changed since.
const QPixmap &keptPicture(QPixmap &kept, const QString &resource, const QWidget &widget);

} // namespace larkspire
