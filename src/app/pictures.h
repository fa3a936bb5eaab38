#pragma once

#include <QPixmap>
#include <QString>

namespace larkspire {

// The program's pictures are SVG sources in the resources, drawn at the size
// they are shown times the screen's pixel ratio so they stay sharp at any
// scale. Each size is drawn once and then kept.
QPixmap renderPicture(const QString &resource, QSize size, qreal devicePixelRatio);

} // namespace larkspire
