// Renders every screen of the window, and the site window on a small
// bakery's site (tests/screenshots/site/), to PNG files, for the README and
// for a designer's eye:  screenshots OUTPUT_FOLDER SUFFIX
// Run it with QT_SCALE_FACTOR=2 for the double-scale pictures.

#include "controls.h"
#include "gui.h"
#include "layout.h"
#include "scriptedplatform.h"
#include "sitedefaults.h"
#include "sitefilter.h"
#include "sitemodel.h"
#include "sitewindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPalette>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace larkspire;

namespace {

void clickOn(GUI &gui, Control button)
{
    gui.findChild<ImageButton *>(QLatin1String(nameOf(button)))->activate();
}

// Lets the running timer tick now rather than after its interval.
void tick(GUI &gui)
{
    auto *timer = gui.findChild<QTimer *>(QLatin1String(nameOf(Control::Timer)));
    const int interval = timer->interval();
    QEventLoop loop;
    QObject::connect(timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer->setInterval(0);
    loop.exec();
    timer->setInterval(interval);
}

// A dark desktop's colours, as a dark theme hands them to Qt.
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), base(0x24, 0x24, 0x24), text(0xee, 0xee, 0xee);
    for (const auto &[role, colour] :
         {std::pair{QPalette::Window, window}, std::pair{QPalette::WindowText, text}, std::pair{QPalette::Base, base},
          std::pair{QPalette::AlternateBase, window}, std::pair{QPalette::Text, text},
          std::pair{QPalette::Button, window}, std::pair{QPalette::ButtonText, text},
          std::pair{QPalette::ToolTipBase, base}, std::pair{QPalette::ToolTipText, text},
          std::pair{QPalette::Highlight, QColor(0x35, 0x84, 0xe4)},
          std::pair{QPalette::HighlightedText, QColor(Qt::white)}, std::pair{QPalette::Link, QColor(0x78, 0xae, 0xed)},
          std::pair{QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90)}})
        dark.setColor(role, colour);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

// The site window on the bakery's site, read with its base URL (so that
// robots.txt is honoured), a page chosen; its settings in a folder of their
// own, so that neither the user's nor an earlier run's show.
void shootSiteWindow(Platform &platform, const QString &path)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    sitewindow::SiteWindow window(platform);
    window.resize(1280, 800);
    window.show();
    const auto read = [&] {
        QEventLoop loop;
        QObject::connect(&window, &sitewindow::SiteWindow::siteRead, &loop, &QEventLoop::quit);
        window.openFolder(QStringLiteral(LARKSPIRE_SCREENSHOT_SITE));
        loop.exec();
    };
    read();
    sitewindow::SiteDefaults defaults;
    defaults.company = QStringLiteral("Larkspur Bakery");
    defaults.keywords = QStringLiteral("bakery, sourdough, cakes, Millbrook");
    defaults.baseUrl = QStringLiteral("https://www.larkspur-bakery.example/");
    defaults.sitemap = true;
    window.defaultsForm().setDefaults(defaults);
    read();
    // The paths whole, as a user widens the column on a site this small.
    window.table().resizeColumnToContents(sitewindow::SiteModel::PageColumn);
    const sitewindow::SiteModel &model = window.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.page(row).path == QLatin1String("breads/index.html"))
            window.table().setCurrentIndex(
                window.filter().mapFromSource(model.index(row, sitewindow::SiteModel::TitleColumn)));
    }
    // A layout request climbs one level of widgets at a time.
    for (int level = 0; level < 10; ++level)
        QApplication::processEvents();
    if (!window.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_FOLDER SUFFIX\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString suffix = QString::fromLocal8Bit(argv[2]);
    ScriptedPlatform platform;
    platform.date = QDate::currentDate();
    GUI gui(platform);
    gui.show();

    const auto shoot = [&](const char *name) {
        QApplication::processEvents();
        const QString path = out.filePath(QLatin1String(name) + suffix + QStringLiteral(".png"));
        if (!gui.grab().save(path))
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    };
    shoot("entry");
    const auto fill = [&](Control box, const char *text) {
        dynamic_cast<TextField *>(gui.findChild<QWidget *>(QLatin1String(nameOf(box))))
            ->setText(QString::fromUtf8(text));
    };
    fill(Control::txtCompany, "Velmoor & Voriziriru, Inc.");
    fill(Control::txtDescription, "Professional web sites for businesses around the world.");
    fill(Control::txtKeywords, "web design, web development, hosting, graphic design");
    shoot("entry-filled");
    clickOn(gui, Control::imgAboutUs);
    shoot("about-entry");
    clickOn(gui, Control::imgGoBack);
    clickOn(gui, Control::imgGenerate);
    shoot("generating");
    tick(gui);
    shoot("results");
    clickOn(gui, Control::imgAboutUs2);
    shoot("about-results");
    gui.hide();
    shootSiteWindow(platform, out.filePath(QStringLiteral("site") + suffix + QStringLiteral(".png")));
    // The site window takes the desktop's colours: the same site on a dark one.
    QApplication::setPalette(darkPalette());
    shootSiteWindow(platform, out.filePath(QStringLiteral("site-dark") + suffix + QStringLiteral(".png")));
    return 0;
}
