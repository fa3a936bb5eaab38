// The window keeps the colours its light artwork was made for when the
// desktop's theme is dark, while message boxes follow the desktop.

#include "windowfixture.h"

#include <QFileDialog>
#include <QMessageBox>

using namespace larkspire;
using namespace larkspire::testing;

namespace {

// A dark desktop theme, as GTK's Adwaita dark gives it: light text on dark
// boxes, its own selection colours, dark disabled text.
QPalette darkPalette()
{
    QPalette dark;
    const auto set = [&](QPalette::ColorRole role, QRgb rgb) { dark.setColor(role, QColor(rgb)); };
    set(QPalette::Window, 0x323232);
    set(QPalette::WindowText, 0xf0f0f0);
    set(QPalette::Base, 0x242424);
    set(QPalette::AlternateBase, 0x2a2a2a);
    set(QPalette::Text, 0xf0f0f0);
    set(QPalette::Button, 0x323232);
    set(QPalette::ButtonText, 0xf0f0f0);
    set(QPalette::BrightText, 0xffffff);
    set(QPalette::Light, 0x4b4b4b);
    set(QPalette::Midlight, 0x2a2a2a);
    set(QPalette::Mid, 0x262626);
    set(QPalette::Dark, 0x212121);
    set(QPalette::Shadow, 0x191919);
    set(QPalette::Highlight, 0x15539e);
    set(QPalette::HighlightedText, 0xffffff);
    set(QPalette::PlaceholderText, 0x919191);
    set(QPalette::ToolTipBase, 0x101010);
    set(QPalette::ToolTipText, 0xf0f0f0);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x828282));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x828282));
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x323232));
    return dark;
}

enum class Theme { Default, DarkBeforeWindow, DarkAfterWindow };

// The window on a screen as the desktop shows it, with the company name
// selected in its box on the entry screen so the selection colours show.
QImage render(Theme theme, Screen screen)
{
    if (theme == Theme::DarkBeforeWindow)
        QApplication::setPalette(darkPalette());
    Window w;
    if (theme == Theme::DarkAfterWindow)
        QApplication::setPalette(darkPalette()); // every widget gets ApplicationPaletteChange
    reach(w, screen);
    if (screen == Entry) {
        TextField *company = w.box(Control::txtCompany);
        company->widget()->setFocus();
        company->setSelStart(0);
        company->setSelLength(2);
    }
    QApplication::processEvents();
    const QImage image = w.gui->grab().toImage();
    QApplication::setPalette(QPalette());
    return image;
}

} // namespace

class tst_Palette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A steady text cursor, so that two renders never differ by its blink.
        QApplication::setCursorFlashTime(0);
    }

    void cleanup()
    {
        QApplication::setPalette(QPalette());
        verifyNothingLeftOpen(nullptr);
    }

    void darkThemeDrawsTheSame_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<Screen>("screen");
        const std::pair<const char *, Screen> screens[] = {{"entry", Entry},
                                                           {"results", Results},
                                                           {"about from entry", AboutFromEntry},
                                                           {"about from results", AboutFromResults}};
        for (const auto &[name, screen] : screens) {
            QTest::addRow("%s, dark before the window", name) << Theme::DarkBeforeWindow << screen;
            QTest::addRow("%s, dark after the window", name) << Theme::DarkAfterWindow << screen;
        }
    }

    void darkThemeDrawsTheSame()
    {
        QFETCH(Theme, theme);
        QFETCH(Screen, screen);
        const QImage light = render(Theme::Default, screen);
        const QImage dark = render(theme, screen);
        QCOMPARE(dark.size(), light.size());
        if (dark != light) {
            int differing = 0;
            for (int y = 0; y < light.height(); ++y)
                for (int x = 0; x < light.width(); ++x)
                    differing += light.pixel(x, y) != dark.pixel(x, y);
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
        }
    }

    // The window's fixed colours are its own: a message box or the save
    // dialog over it is the desktop's and follows the desktop's theme.
    void dialogsFollowTheDesktop_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<bool>("saveDialog");
        QTest::newRow("message box, dark before the window") << Theme::DarkBeforeWindow << false;
        QTest::newRow("message box, dark after the window") << Theme::DarkAfterWindow << false;
        QTest::newRow("save dialog, dark before the window") << Theme::DarkBeforeWindow << true;
        QTest::newRow("save dialog, dark after the window") << Theme::DarkAfterWindow << true;
    }

    void dialogsFollowTheDesktop()
    {
        QFETCH(Theme, theme);
        QFETCH(bool, saveDialog);
        if (theme == Theme::DarkBeforeWindow)
            QApplication::setPalette(darkPalette());
        Window w;
        std::unique_ptr<QDialog> dialog;
        if (saveDialog)
            dialog = std::make_unique<QFileDialog>(w.gui.get());
        else
            dialog = std::make_unique<QMessageBox>(w.gui.get());
        if (theme == Theme::DarkAfterWindow)
            QApplication::setPalette(darkPalette());
        QApplication::processEvents();
        for (const auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                QPalette::Highlight, QPalette::HighlightedText})
            QCOMPARE(dialog->palette().color(role), darkPalette().color(role));
    }
};

QTEST_MAIN(tst_Palette)
#include "tst_palette.moc"
