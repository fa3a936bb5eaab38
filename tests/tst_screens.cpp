// The screens and the moves between them, start-up and leaving the program,
// all through the real handlers with a scripted platform.

#include "windowfixture.h"

#include <QCloseEvent>
#include <QScreen>

using namespace larkspire;
using namespace larkspire::testing;

namespace {
const QString kContact = QStringLiteral("Copyright \u00A9 Velmoor && Voriziriru, Inc.\r\n"
                                        "All Rights Reserved.\r\n"
                                        "\r\n"
                                        "E-Mail: info@velmoor-voriziriru.example\r\n"
                                        "Web Site: https://www.velmoor-voriziriru.example/");
const QString kFarewell = QStringLiteral("Thank You!|Information|Thank you for using META Tag Larkspire!\r\n\r\n"
                                         "Visit us online at https://www.velmoor-voriziriru.example/ for the latest "
                                         "version of this program.");

// Control states, one column a screen: S shown, H hidden, a trailing D
// disabled, "@left,top" the place in twips the screen puts it at.
const QList<std::pair<const char *, QStringList>> kScreenTable{
    {"lblWelcome", {"S", "S", "S", "H", "H"}},
    {"lblCompany", {"S", "H", "H", "H", "H"}},
    {"lblCompany2", {"S", "H", "H", "H", "H"}},
    {"lblDescription", {"S", "H", "H", "H", "H"}},
    {"lblDescription2", {"S", "H", "H", "H", "H"}},
    {"lblKeywords", {"S", "H", "H", "H", "H"}},
    {"lblKeywords2", {"S", "H", "H", "H", "H"}},
    {"txtCompany", {"S", "H", "H", "H", "H"}},
    {"txtDescription", {"S", "H", "H", "H", "H"}},
    {"txtKeywords", {"S", "H", "H", "H", "H"}},
    {"imgGenerate", {"S@3023,6120", "S", "H", "H", "H"}},
    {"imgAboutUs", {"S@5228,5880", "SD", "H", "SD", "H"}},
    {"lblGenerating", {"H", "S@2603,3450", "H", "H", "H"}},
    {"lblTags", {"H", "H", "S@3270,2280", "H", "H"}},
    {"txtTags", {"H", "H", "S@263,2880", "H", "H"}},
    {"imgCopy", {"H", "H", "S@2445,6075", "H", "H"}},
    {"imgSave", {"H", "H", "S@3885,6165", "H", "H"}},
    {"imgAboutUs2", {"H", "HD", "S@5805,5880", "H", "SD"}},
    {"imgNew", {"S", "SD", "S", "H", "H"}},
    {"imgExit", {"S", "SD", "S", "S", "S"}},
    {"imgGoBack", {"H", "H", "H", "S", "H"}},
    {"imgGoBack2", {"H", "H", "H", "H", "S"}},
    {"imgWebSite", {"H", "H", "H", "S@240,3000", "S@240,3000"}},
    {"lblCompanyName", {"H", "H", "H", "S@3840,720", "S@3840,720"}},
    {"lblCompanyAbout", {"H", "H", "H", "S@3720,2160", "S@3720,2160"}},
    {"lblVersion", {"S", "S", "S", "S", "S"}},
    {"lblURL", {"S", "S", "S", "S", "S"}},
    {"linTop", {"S", "S", "S", "S", "S"}},
    {"linBottom", {"S", "S", "S", "S", "S"}},
    {"linLeft", {"S", "S", "S", "S", "S"}},
    {"linRight", {"S", "S", "S", "S", "S"}},
};

QString stateOf(const Window &w, const char *name, const QString &expected)
{
    QWidget *c = w.control(name);
    QString state = c->isHidden() ? QStringLiteral("H") : QStringLiteral("S");
    if (!c->isEnabled())
        state += QLatin1Char('D');
    // Only the places a screen sets are compared.
    const qsizetype at = expected.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QStringList twips = expected.mid(at + 1).split(QLatin1Char(','));
        const QPoint wanted(px(twips[0].toInt()), px(twips[1].toInt()));
        state += c->pos() == wanted ? expected.mid(at) : QStringLiteral("@elsewhere");
    }
    return state;
}

void verifyScreen(const Window &w, Screen screen)
{
    for (const auto &[name, states] : kScreenTable)
        QCOMPARE(QStringLiteral("%1 %2").arg(QLatin1String(name), stateOf(w, name, states[screen])),
                 QStringLiteral("%1 %2").arg(QLatin1String(name), states[screen]));
    QCOMPARE(w.timer()->isActive(), screen == Generating);
    QCOMPARE(w.platform.busyPointer, screen == Generating);
}

} // namespace

class TestScreens : public WindowTest
{
    Q_OBJECT

private slots:
    void screens_data();
    void screens();
    void aboutShowsTheMaker_data();
    void aboutShowsTheMaker();
    void aboutAndBackFromEntryKeepsTheTyping();
    void aboutAndBackFromResultsKeepsTheTags();
    void aboutButtonIsInertOnAbout();
    void startOver_data();
    void startOver();
    void startUpLabels();
    void leaving_data();
    void leaving();
    void doubleClickActsOnce_data();
    void doubleClickActsOnce();
    void repaintsMatchAFullDrawing_data();
    void repaintsMatchAFullDrawing();
};

void TestScreens::screens_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("entry") << int(Entry);
    QTest::newRow("generating") << int(Generating);
    QTest::newRow("results") << int(Results);
    QTest::newRow("about from entry") << int(AboutFromEntry);
    QTest::newRow("about from results") << int(AboutFromResults);
}

void TestScreens::screens()
{
    QFETCH(int, screen);
    reach(*m_window, Screen(screen));
    verifyScreen(*m_window, Screen(screen));
    // Until the first About screen, the contact label is shown but empty.
    if (screen <= Results) {
        QVERIFY(m_window->shown("lblCopyright"));
        QCOMPARE(m_window->caption("lblCopyright"), QString());
    }
}

void TestScreens::aboutShowsTheMaker_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("from entry") << int(AboutFromEntry);
    QTest::newRow("from results") << int(AboutFromResults);
}

void TestScreens::aboutShowsTheMaker()
{
    QFETCH(int, screen);
    reach(*m_window, Screen(screen));
    QVERIFY(m_window->shown("lblCopyright"));
    QCOMPARE(m_window->caption("lblCopyright"), kContact);
    QCOMPARE(m_window->control<Label>("lblCompanyName")->text(), QStringLiteral("Velmoor & Voriziriru, Inc."));
    QVERIFY(m_window->control<Label>("lblCopyright")
                ->text()
                .startsWith(QStringLiteral("Copyright \u00A9 Velmoor & Voriziriru, Inc.\r\n")));
    QVERIFY(
        m_window->control<Label>("lblCompanyAbout")->text().startsWith(QStringLiteral("Velmoor & Voriziriru, Inc.")));
    // Built afresh each time: a second visit shows the same.
    m_window->click(screen == AboutFromEntry ? "imgGoBack" : "imgGoBack2");
    QVERIFY(!m_window->shown("lblCopyright"));
    m_window->click(screen == AboutFromEntry ? "imgAboutUs" : "imgAboutUs2");
    QCOMPARE(m_window->caption("lblCopyright"), kContact);
    QCOMPARE(m_window->caption("lblCompanyName"), QStringLiteral("Velmoor && Voriziriru, Inc."));
    verifyScreen(*m_window, Screen(screen));
}

void TestScreens::aboutAndBackFromEntryKeepsTheTyping()
{
    m_window->fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    m_window->click("imgAboutUs");
    m_window->click("imgGoBack");
    verifyScreen(*m_window, Entry);
    QVERIFY(!m_window->shown("lblCopyright"));
    QCOMPARE(m_window->caption("lblWelcome"), kWelcome);
    QCOMPARE(m_window->text("txtCompany"), QStringLiteral("Acme"));
    QCOMPARE(m_window->text("txtDescription"), QStringLiteral("Widgets"));
    QCOMPARE(m_window->text("txtKeywords"), QStringLiteral("a, b"));
    QVERIFY(!qobject_cast<TextBox *>(QApplication::focusWidget()));
}

void TestScreens::aboutAndBackFromResultsKeepsTheTags()
{
    reach(*m_window, Results);
    const QString tags = m_window->text("txtTags");
    const QString instructions = m_window->caption("lblWelcome");
    m_window->click("imgAboutUs2");
    m_window->click("imgGoBack2");
    verifyScreen(*m_window, Results);
    QVERIFY(!m_window->shown("lblCopyright"));
    QCOMPARE(m_window->text("txtTags"), tags);
    QCOMPARE(m_window->caption("lblWelcome"), instructions);
}

void TestScreens::aboutButtonIsInertOnAbout()
{
    reach(*m_window, AboutFromEntry);
    for (const char *inert : {"imgAboutUs", "imgWebSite"})
        m_window->click(inert);
    QTest::mouseClick(m_window->control("lblCompanyAbout"), Qt::LeftButton);
    verifyScreen(*m_window, AboutFromEntry);
    QVERIFY(m_window->takeMessages().isEmpty());
}

void TestScreens::startOver_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("yes"); // the answer to the question
    QTest::newRow("entry, yes") << int(Entry) << true;
    QTest::newRow("entry, no") << int(Entry) << false;
    QTest::newRow("results, yes") << int(Results) << true;
    QTest::newRow("results, no") << int(Results) << false;
}

void TestScreens::startOver()
{
    QFETCH(int, screen);
    QFETCH(bool, yes);
    m_window->fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    if (screen == Results) {
        m_window->click("imgGenerate");
        m_window->tick();
    }
    const QString tags = m_window->text("txtTags");
    const QString caption = m_window->caption("lblWelcome");
    m_window->platform.answers = {yes ? Answer::Yes : Answer::No};
    m_window->click("imgNew");
    QCOMPARE(m_window->takeMessages(),
             QStringList{QStringLiteral("Confirmation|YesNo|Are you sure you want to start over?")});

    if (!yes) {
        verifyScreen(*m_window, Screen(screen));
        QCOMPARE(m_window->text("txtCompany"), QStringLiteral("Acme"));
        QCOMPARE(m_window->caption("lblWelcome"), caption);
        return;
    }
    verifyScreen(*m_window, Entry);
    for (const char *box : {"txtCompany", "txtDescription", "txtKeywords"})
        QCOMPARE(m_window->text(box), QString());
    QCOMPARE(QApplication::focusWidget(), m_window->control("txtCompany"));
    QCOMPARE(m_window->caption("lblWelcome"), kWelcome);
    QCOMPARE(m_window->text("txtTags"), tags); // hidden, replaced at the next generation
}

void TestScreens::startUpLabels()
{
    QCOMPARE(m_window->caption("lblVersion"), kVersionCaption);
    QCOMPARE(m_window->caption("lblURL"), QStringLiteral("www.velmoor-voriziriru.example"));

    // The labels come from the version record as it stands.
    ScriptedPlatform other;
    other.version.major = 2;
    other.version.minor = 3;
    other.version.revision = 15;
    other.version.comments.clear();
    GUI gui(other);
    QCOMPARE(gui.findChild<Label *>(QStringLiteral("lblVersion"))->caption(), QStringLiteral("Version: 2.315"));
    QCOMPARE(gui.findChild<Label *>(QStringLiteral("lblURL"))->caption(), QString());
}

void TestScreens::leaving_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("exit button on entry") << int(Entry) << true;
    QTest::newRow("close box on entry") << int(Entry) << false;
    QTest::newRow("exit button on results") << int(Results) << true;
    QTest::newRow("exit button on about") << int(AboutFromResults) << true;
    QTest::newRow("close box during the pause") << int(Generating) << false;
}

void TestScreens::leaving()
{
    QFETCH(int, screen);
    QFETCH(bool, byButton);
    reach(*m_window, Screen(screen));
    m_window->takeMessages();
    if (byButton)
        m_window->click("imgExit");
    else
        QVERIFY(m_window->gui->close());
    QVERIFY(!m_window->gui->isVisible());
    // A second close request shows nothing more.
    m_window->gui->close();
    QCOMPARE(m_window->takeMessages(), QStringList{kFarewell});
}

void TestScreens::doubleClickActsOnce_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    // Go Back stands over Generate on the entry screen and over Save on the
    // results screen: the second press of a double-click lands on those.
    QTest::newRow("go back to the entry screen") << int(AboutFromEntry) << "imgGoBack" << int(Entry);
    QTest::newRow("go back to the results") << int(AboutFromResults) << "imgGoBack2" << int(Results);
    QTest::newRow("about us from the entry screen") << int(Entry) << "imgAboutUs" << int(AboutFromEntry);
}

void TestScreens::doubleClickActsOnce()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);
    reach(*m_window, Screen(from));
    m_window->takeMessages();
    // Through the window, as the desktop delivers it: the widget under the
    // pointer gets each press.
    QWidget *target = m_window->control(qPrintable(button));
    const QPoint at = target->geometry().center();
    QTest::mouseDClick(m_window->gui->windowHandle(), Qt::LeftButton, {}, at);
    verifyScreen(*m_window, Screen(to));
    QVERIFY(m_window->takeMessages().isEmpty());
    QVERIFY(m_window->platform.dialogsShown.isEmpty());
}

void TestScreens::repaintsMatchAFullDrawing_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("generating") << int(Generating);
    QTest::newRow("results") << int(Results);
    QTest::newRow("about from entry") << int(AboutFromEntry);
    QTest::newRow("about from results") << int(AboutFromResults);
    QTest::newRow("back to results") << -1;
    QTest::newRow("start over from results") << -2;
}

// A screen change repaints only what changed: what the window shows after
// it, painted piece by piece, is what drawing the whole window gives.
void TestScreens::repaintsMatchAFullDrawing()
{
    QFETCH(int, screen);
    Window &w = *m_window;
    const auto painted = [&w] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    w.fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    painted();
    if (screen == AboutFromEntry) {
        w.click("imgAboutUs");
    } else {
        w.click("imgGenerate");
        if (screen != Generating) {
            painted();
            w.tick();
        }
        if (screen == AboutFromResults || screen == -1) {
            painted();
            w.click("imgAboutUs2");
        }
        if (screen == -1) {
            painted();
            w.click("imgGoBack2");
        }
        if (screen == -2) {
            painted();
            w.platform.answers = {Answer::Yes};
            w.click("imgNew");
        }
    }
    painted();
    const QImage onScreen = w.gui->screen()->grabWindow(w.gui->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = w.gui->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen.size(), drawn.size());
    QVERIFY(onScreen == drawn);
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
