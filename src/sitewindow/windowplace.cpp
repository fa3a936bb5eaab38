/*
 * Saves and restores the site window's geometry, its splitter state and its header state under the
 * siteWindow group of QSettings, using the same three keys both ways. When the window is restored,
 * it is also moved into its screen's available area.
 */
#include "windowplace.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include <algorithm>

namespace larkspire::sitewindow {

QRect fitOnScreen(const QRect &window, const QRect &available)
{
    // The size is capped first so that the lower bound of each clamp never passes its upper bound.
    // For example, 1200x800 at (900,100) on an available area of (0,0,1000,700) becomes 1000x700,
    // and both clamps become [0,0], giving (0,0).
    const QSize size = window.size().boundedTo(available.size());
    const int x = std::clamp(window.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(window.y(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(x, y), size};
}

void restorePlace(QMainWindow &window, QSplitter &panels, QHeaderView &columns)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("siteWindow"));
    // With no saved geometry, or one that cannot be read, the window is 1100 by 650.
    if (!window.restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray()))
        window.resize(1100, 650);
    // Saved on a larger screen, or at a smaller scale, it would not fit this one.
    if (const QScreen *screen = window.screen())
        window.setGeometry(fitOnScreen(window.geometry(), screen->availableGeometry()));
    // Empty or unreadable state makes restoreState return false, and the splitter and header keep
    // their current layout.
    panels.restoreState(settings.value(QStringLiteral("splitter")).toByteArray());
    columns.restoreState(settings.value(QStringLiteral("columns")).toByteArray());
}

void savePlace(const QMainWindow &window, const QSplitter &panels, const QHeaderView &columns)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("siteWindow"));
    settings.setValue(QStringLiteral("geometry"), window.saveGeometry());
    settings.setValue(QStringLiteral("splitter"), panels.saveState());
    settings.setValue(QStringLiteral("columns"), columns.saveState());
}

} // namespace larkspire::sitewindow
