#pragma once

// A shown, active main window on a scripted platform, with the few moves a
// user makes: click a picture, type, paste, let the timer tick.

#include "controls.h"
#include "gui.h"
#include "larkspire_version.h"
#include "layout.h"
#include "scriptedplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace larkspire {
// A control in a failed comparison shows by its name.
inline char *toString(Control control)
{
    return qstrdup(nameOf(control));
}
} // namespace larkspire

// Lets a test's data table hold controls.
Q_DECLARE_METATYPE(larkspire::Control)

namespace larkspire::testing {

// A control of a window made outside the fixture, found by its name in the layout.
template<typename T = QWidget> T *find(const QObject &gui, Control control)
{
    return gui.findChild<T *>(QLatin1String(nameOf(control)), Qt::FindDirectChildrenOnly);
}

// The window's running timer ticks, as the program gets its tick but without
// the wait: the timer fires at once, and keeps its interval for the next run.
inline void tickNow(GUI &gui)
{
    auto *timer = find<QTimer>(gui, Control::Timer);
    QVERIFY2(timer && timer->isActive(), "the timer is not running");
    const int interval = timer->interval();
    QSignalSpy ticked(timer, &QTimer::timeout);
    timer->setInterval(0); // restarts it
    QVERIFY(ticked.wait(5000));
    timer->setInterval(interval);
}

struct Window
{
    ScriptedPlatform platform;
    std::unique_ptr<GUI> gui;

    Window()
    {
        gui = std::make_unique<GUI>(platform);
        gui->show();
        QApplication::setActiveWindow(gui.get());
        // Keys and focus go only to an active window: a test without one
        // proves nothing.
        if (!QTest::qWaitForWindowActive(gui.get()))
            QFAIL("the window did not become active");
    }

    template<typename T = QWidget> T *control(Control name) const { return find<T>(*gui, name); }

    TextField *box(Control name) const { return dynamic_cast<TextField *>(control(name)); }
    QString text(Control name) const { return box(name)->text(); }
    void setText(Control name, const QString &value) const { box(name)->setText(value); }
    QString caption(Control name) const { return control<Label>(name)->caption(); }
    bool shown(Control name) const { return !control(name)->isHidden(); }
    QTimer *timer() const { return control<QTimer>(Control::Timer); }

    // A real mouse click in the middle of a picture; a hidden or disabled one takes none.
    void click(Control name) const
    {
        QWidget *w = control(name);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    void tick() const { tickNow(*gui); }

    void fill(const QString &company, const QString &description, const QString &keywords) const
    {
        setText(Control::txtCompany, company);
        setText(Control::txtDescription, description);
        setText(Control::txtKeywords, keywords);
    }

    // Entry screen to results screen, as a user gets there.
    void generate(const QString &company = QStringLiteral("Acme"),
                  const QString &description = QStringLiteral("Widgets"),
                  const QString &keywords = QStringLiteral("a, b")) const
    {
        fill(company, description, keywords);
        click(Control::imgGenerate);
        tick();
    }

    static void paste(QWidget *w, const QString &clip)
    {
        QApplication::clipboard()->setText(clip);
        w->setFocus();
        QTest::keySequence(w, QKeySequence::Paste);
    }

    QStringList takeMessages() { return platform.takeMessages(); }
};

enum Screen { Entry, Generating, Results, AboutFromEntry, AboutFromResults };

// Takes a fresh window to a screen through the real handlers, with the form
// filled in on the way.
inline void reach(Window &w, Screen screen)
{
    w.fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    if (screen == AboutFromEntry)
        w.click(Control::imgAboutUs);
    if (screen == Generating || screen == Results || screen == AboutFromResults)
        w.click(Control::imgGenerate);
    if (screen == Results || screen == AboutFromResults)
        w.tick();
    if (screen == AboutFromResults)
        w.click(Control::imgAboutUs2);
}

// In cleanup(): no window but the main one may be left open, and every
// question must have had its scripted answer.
inline void verifyNothingLeftOpen(const Window *window)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && (!window || w != window->gui.get()))
            QFAIL(qPrintable(QStringLiteral("window left open: %1").arg(w->metaObject()->className())));
    }
    if (window) {
        QCOMPARE(window->platform.unexpectedQuestions, 0);
        QCOMPARE(window->platform.unexpectedDialogs, 0);
    }
}

// The window's own pixels for a place in twips, computed here rather than
// taken from the program.
inline int px(int twips)
{
    return qRound(twips / 15.0);
}

// The version label of this release: Major "." Minor Revision, so that
// release 1.0.7 reads "Version: 1.07".
inline const QString kVersionCaption = QStringLiteral("Version: %1.%2%3")
                                           .arg(LARKSPIRE_VERSION_MAJOR)
                                           .arg(LARKSPIRE_VERSION_MINOR)
                                           .arg(LARKSPIRE_VERSION_PATCH);

inline const QString kWelcome = QStringLiteral(
    "Welcome to META Tag Larkspire.  This program generates the necessary HTML tags to increase your site's "
    "ranking in major search engines.  It is very important that you answer every question in order to achieve "
    "the best results.  If you have any questions or comments, click the \"Feedback\" button below.");

// A test class with a fresh window for every test function.
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<Window> m_window;

private slots:
    void init() { m_window = std::make_unique<Window>(); }
    void cleanup()
    {
        verifyNothingLeftOpen(m_window.get());
        m_window.reset();
    }
};

} // namespace larkspire::testing
