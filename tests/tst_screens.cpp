// The screens and the moves between them, start-up and leaving the program,
// all through the real handlers with a scripted platform.

#include "windowfixture.h"

#include <QCloseEvent>
#include <QScreen>

using namespace larkspire;
using namespace larkspire::testing;

namespace {
// The caption lblCopyright gets on an About screen. The caption doubles '&', while the label's
// text() shows a single '&', as aboutShowsTheMaker checks.
const QString kContact = QStringLiteral("Copyright \u00A9 Velmoor && Voriziriru, Inc.\r\n"
                                        "All Rights Reserved.\r\n"
                                        "\r\n"
                                        "E-Mail: info@velmoor-voriziriru.example\r\n"
                                        "Web Site: https://www.velmoor-voriziriru.example/");
// One message record as takeMessages returns it: title, kind and text separated by '|', the same
// layout as the start-over question.
const QString kFarewell = QStringLiteral("Thank You!|Information|Thank you for using META Tag Larkspire!\r\n\r\n"
                                         "Visit us online at https://www.velmoor-voriziriru.example/ for the latest "
                                         "version of this program.");

// Control states, one column a screen: S shown, H hidden, a trailing D
// disabled, "@left,top" the place in twips the screen puts it at.
const QList<std::pair<Control, QStringList>> kScreenTable{
    {Control::lblWelcome, {"S", "S", "S", "H", "H"}},
    {Control::lblCompany, {"S", "H", "H", "H", "H"}},
    {Control::lblCompany2, {"S", "H", "H", "H", "H"}},
    {Control::lblDescription, {"S", "H", "H", "H", "H"}},
    {Control::lblDescription2, {"S", "H", "H", "H", "H"}},
    {Control::lblKeywords, {"S", "H", "H", "H", "H"}},
    {Control::lblKeywords2, {"S", "H", "H", "H", "H"}},
    {Control::txtCompany, {"S", "H", "H", "H", "H"}},
    {Control::txtDescription, {"S", "H", "H", "H", "H"}},
    {Control::txtKeywords, {"S", "H", "H", "H", "H"}},
    {Control::imgGenerate, {"S@3023,6120", "S", "H", "H", "H"}},
    {Control::imgAboutUs, {"S@5228,5880", "SD", "H", "SD", "H"}},
    {Control::lblGenerating, {"H", "S@2603,3450", "H", "H", "H"}},
    {Control::lblTags, {"H", "H", "S@3270,2280", "H", "H"}},
    {Control::txtTags, {"H", "H", "S@263,2880", "H", "H"}},
    {Control::imgCopy, {"H", "H", "S@2445,6075", "H", "H"}},
    {Control::imgSave, {"H", "H", "S@3885,6165", "H", "H"}},
    {Control::imgAboutUs2, {"H", "HD", "S@5805,5880", "H", "SD"}},
    {Control::imgNew, {"S", "SD", "S", "H", "H"}},
    {Control::imgExit, {"S", "SD", "S", "S", "S"}},
    {Control::imgGoBack, {"H", "H", "H", "S", "H"}},
    {Control::imgGoBack2, {"H", "H", "H", "H", "S"}},
    {Control::imgWebSite, {"H", "H", "H", "S@240,3000", "S@240,3000"}},
    {Control::lblCompanyName, {"H", "H", "H", "S@3840,720", "S@3840,720"}},
    {Control::lblCompanyAbout, {"H", "H", "H", "S@3720,2160", "S@3720,2160"}},
    {Control::lblVersion, {"S", "S", "S", "S", "S"}},
    {Control::lblURL, {"S", "S", "S", "S", "S"}},
    {Control::linTop, {"S", "S", "S", "S", "S"}},
    {Control::linBottom, {"S", "S", "S", "S", "S"}},
    {Control::linLeft, {"S", "S", "S", "S", "S"}},
    {Control::linRight, {"S", "S", "S", "S", "S"}},
};

// Renders a live control in the table's notation so that whole strings can be compared. The place
// is added only when the expected state names one, with twips converted through px. Any other
// place shows as "@elsewhere".
QString stateOf(const Window &w, Control name, const QString &expected)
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
    // Comparing "name state" strings makes a failure name the control as well as the state.
    for (const auto &[name, states] : kScreenTable)
        QCOMPARE(QStringLiteral("%1 %2").arg(QLatin1String(nameOf(name)), stateOf(w, name, states[screen])),
                 QStringLiteral("%1 %2").arg(QLatin1String(nameOf(name)), states[screen]));
    // The timer runs and the busy pointer shows only on the Generating screen; every other screen
    // must have both off.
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
        QVERIFY(m_window->shown(Control::lblCopyright));
        QCOMPARE(m_window->caption(Control::lblCopyright), QString());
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
    QVERIFY(m_window->shown(Control::lblCopyright));
    QCOMPARE(m_window->caption(Control::lblCopyright), kContact);
    QCOMPARE(m_window->control<Label>(Control::lblCompanyName)->text(), QStringLiteral("Velmoor & Voriziriru, Inc."));
    QVERIFY(m_window->control<Label>(Control::lblCopyright)
                ->text()
                .startsWith(QStringLiteral("Copyright \u00A9 Velmoor & Voriziriru, Inc.\r\n")));
    QVERIFY(m_window->control<Label>(Control::lblCompanyAbout)
                ->text()
                .startsWith(QStringLiteral("Velmoor & Voriziriru, Inc.")));
    // Built afresh each time: a second visit shows the same.
    m_window->click(screen == AboutFromEntry ? Control::imgGoBack : Control::imgGoBack2);
    QVERIFY(!m_window->shown(Control::lblCopyright));
    m_window->click(screen == AboutFromEntry ? Control::imgAboutUs : Control::imgAboutUs2);
    QCOMPARE(m_window->caption(Control::lblCopyright), kContact);
    QCOMPARE(m_window->caption(Control::lblCompanyName), QStringLiteral("Velmoor && Voriziriru, Inc."));
    verifyScreen(*m_window, Screen(screen));
}

void TestScreens::aboutAndBackFromEntryKeepsTheTyping()
{
    m_window->fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    m_window->click(Control::imgAboutUs);
    m_window->click(Control::imgGoBack);
    verifyScreen(*m_window, Entry);
    QVERIFY(!m_window->shown(Control::lblCopyright));
    QCOMPARE(m_window->caption(Control::lblWelcome), kWelcome);
    QCOMPARE(m_window->text(Control::txtCompany), QStringLiteral("Acme"));
    QCOMPARE(m_window->text(Control::txtDescription), QStringLiteral("Widgets"));
    QCOMPARE(m_window->text(Control::txtKeywords), QStringLiteral("a, b"));
    // Focus must not be left in any text box after the round trip.
    QVERIFY(!qobject_cast<TextBox *>(QApplication::focusWidget()));
}

void TestScreens::aboutAndBackFromResultsKeepsTheTags()
{
    reach(*m_window, Results);
    const QString tags = m_window->text(Control::txtTags);
    const QString instructions = m_window->caption(Control::lblWelcome);
    m_window->click(Control::imgAboutUs2);
    m_window->click(Control::imgGoBack2);
    verifyScreen(*m_window, Results);
    QVERIFY(!m_window->shown(Control::lblCopyright));
    QCOMPARE(m_window->text(Control::txtTags), tags);
    QCOMPARE(m_window->caption(Control::lblWelcome), instructions);
}

void TestScreens::aboutButtonIsInertOnAbout()
{
    reach(*m_window, AboutFromEntry);
    // On the About screen the disabled About button, the web-site image and the about text are all
    // clicked. None may change the screen or raise a message.
    for (const Control inert : {Control::imgAboutUs, Control::imgWebSite})
        m_window->click(inert);
    QTest::mouseClick(m_window->control(Control::lblCompanyAbout), Qt::LeftButton);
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
    // One tick ends the pause after Generate, which leaves the window on the results screen.
    if (screen == Results) {
        m_window->click(Control::imgGenerate);
        m_window->tick();
    }
    const QString tags = m_window->text(Control::txtTags);
    const QString caption = m_window->caption(Control::lblWelcome);
    // The answer is queued before the click, because the click asks the question and takes its
    // reply from this list.
    m_window->platform.answers = {yes ? Answer::Yes : Answer::No};
    m_window->click(Control::imgNew);
    QCOMPARE(m_window->takeMessages(),
             QStringList{QStringLiteral("Confirmation|YesNo|Are you sure you want to start over?")});

    if (!yes) {
        verifyScreen(*m_window, Screen(screen));
        QCOMPARE(m_window->text(Control::txtCompany), QStringLiteral("Acme"));
        QCOMPARE(m_window->caption(Control::lblWelcome), caption);
        return;
    }
    // Yes returns to the entry screen with empty boxes, the company box focused and the welcome
    // text back.
    verifyScreen(*m_window, Entry);
    for (const Control box : {Control::txtCompany, Control::txtDescription, Control::txtKeywords})
        QCOMPARE(m_window->text(box), QString());
    QCOMPARE(QApplication::focusWidget(), m_window->control(Control::txtCompany));
    QCOMPARE(m_window->caption(Control::lblWelcome), kWelcome);
    // The tags box is left as it was, since it is hidden until the next generation replaces it.
    QCOMPARE(m_window->text(Control::txtTags), tags); // hidden, replaced at the next generation
}

void TestScreens::startUpLabels()
{
    QCOMPARE(m_window->caption(Control::lblVersion), kVersionCaption);
    QCOMPARE(m_window->caption(Control::lblURL), QStringLiteral("www.velmoor-voriziriru.example"));

    // The labels come from the version record as it stands.
    ScriptedPlatform other;
    other.version.major = 2;
    other.version.minor = 3;
    other.version.revision = 15;
    other.version.comments.clear();
    GUI gui(other);
    // Major 2, minor 3 and revision 15 give "2.315": the minor and the revision are written one
    // after the other.
    QCOMPARE(find<Label>(gui, Control::lblVersion)->caption(), QStringLiteral("Version: 2.315"));
    // With the comments cleared, the URL label is empty.
    QCOMPARE(find<Label>(gui, Control::lblURL)->caption(), QString());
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
    // Earlier messages are drained, so only what leaving produces is compared.
    m_window->takeMessages();
    if (byButton)
        m_window->click(Control::imgExit);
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
    QTest::addColumn<Control>("button");
    QTest::addColumn<int>("to");
    // Go Back stands over Generate on the entry screen and over Save on the
    // results screen: the second press of a double-click lands on those.
    QTest::newRow("go back to the entry screen") << int(AboutFromEntry) << Control::imgGoBack << int(Entry);
    QTest::newRow("go back to the results") << int(AboutFromResults) << Control::imgGoBack2 << int(Results);
    QTest::newRow("about us from the entry screen") << int(Entry) << Control::imgAboutUs << int(AboutFromEntry);
}

// The double-click goes to the window, and the first press changes the screen. The second press
// then lands on whatever control now lies at that point, and it must do nothing.
void TestScreens::doubleClickActsOnce()
{
    QFETCH(int, from);
    QFETCH(Control, button);
    QFETCH(int, to);
    reach(*m_window, Screen(from));
    m_window->takeMessages();
    // Through the window, as the desktop delivers it: the widget under the
    // pointer gets each press.
    QWidget *target = m_window->control(button);
    const QPoint at = target->geometry().center();
    QTest::mouseDClick(m_window->gui->windowHandle(), Qt::LeftButton, {}, at);
    verifyScreen(*m_window, Screen(to));
    QVERIFY(m_window->takeMessages().isEmpty());
    // No dialog may be shown by the second press either.
    QVERIFY(m_window->platform.dialogsShown.isEmpty());
}

void TestScreens::repaintsMatchAFullDrawing_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("generating") << int(Generating);
    QTest::newRow("results") << int(Results);
    QTest::newRow("about from entry") << int(AboutFromEntry);
    QTest::newRow("about from results") << int(AboutFromResults);
    // -1 and -2 are not Screen values. They choose the back-to-results and start-over paths in the
    // test below.
    QTest::newRow("back to results") << -1;
    QTest::newRow("start over from results") << -2;
}

// A screen change repaints only what changed: what the window shows after
// it, painted piece by piece, is what drawing the whole window gives.
void TestScreens::repaintsMatchAFullDrawing()
{
    QFETCH(int, screen);
    Window &w = *m_window;
    // Two rounds of processEvents so that paint events posted while the first round runs are
    // handled as well.
    const auto painted = [&w] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    w.fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    painted();
    if (screen == AboutFromEntry) {
        w.click(Control::imgAboutUs);
    } else {
        w.click(Control::imgGenerate);
        if (screen != Generating) {
            painted();
            w.tick();
        }
        if (screen == AboutFromResults || screen == -1) {
            painted();
            w.click(Control::imgAboutUs2);
        }
        if (screen == -1) {
            painted();
            w.click(Control::imgGoBack2);
        }
        if (screen == -2) {
            painted();
            w.platform.answers = {Answer::Yes};
            w.click(Control::imgNew);
        }
    }
    painted();
    // grabWindow reads what the screen holds after the partial repaints, while grab() draws the
    // whole widget afresh. Both are converted to RGB32 so that a difference in pixel format does
    // not count.
    const QImage onScreen = w.gui->screen()->grabWindow(w.gui->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = w.gui->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Sizes are compared first, so a size mismatch is reported as such rather than as different
    // images.
    QCOMPARE(onScreen.size(), drawn.size());
    QVERIFY(onScreen == drawn);
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
