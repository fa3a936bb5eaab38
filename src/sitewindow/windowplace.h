#pragma once

// Where the site window opens: its saved size and place, kept on the screen
// it opens on.

#include <QRect>

class QHeaderView;
class QMainWindow;
class QSplitter;

namespace larkspire::sitewindow {

// window moved, and shrunk where it must be, to lie within available (a
// screen's available geometry, in the same device-independent pixels).
QRect fitOnScreen(const QRect &window, const QRect &available);

// The window's size and place, its panels and its columns, as saved last.
void restorePlace(QMainWindow &window, QSplitter &panels, QHeaderView &columns);
void savePlace(const QMainWindow &window, const QSplitter &panels, const QHeaderView &columns);

} // namespace larkspire::sitewindow
