// Generate: the input check, the generating pause and the results screen,
// reached through the real handlers with a scripted platform.

#include "metatags.h"
#include "qtplatform.h"

#include "windowfixture.h"
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

using namespace larkspire;
using namespace larkspire::testing;

namespace {

// Caption the welcome label takes on the results screen. Its lines are broken with CR LF, and
// resultsScreen compares it character for character.
const QString kInstructions = QStringLiteral("Instructions For Use:\r\n\r\n"
                                             "1) Locate the </head> tag in your HTML code.\r\n"
                                             "2) Paste the META tags immediately before it.\r\n"
                                             "3) Upload the web site to your server.\r\n"
                                             "4) Promote your web site to search engines!");

} // namespace

// Each test drives the window held in m_window: it fills the boxes, clicks controls, fires the
// timer and reads back what the scripted platform recorded (messages, sounds played, the busy
// pointer, dialogs shown).
class TestGenerate : public WindowTest
{
    Q_OBJECT

private slots:
    void inputCheck_data();
    void inputCheck();
    void sameEmptyFieldTwice();
    void generatingScreen();
    void resultsScreen();
    void pauseIgnoresButtons();
    void secondClickDuringPause();
    void soundPathIsProgramFolderPlusName_data();
    void soundPathIsProgramFolderPlusName();
    void tagsAreReadAtTheTick();
    void shippedSoundDecodes();
    void missingSoundIsIgnored();
    void versionRecordFromTheApplication();
};

// The boxes are checked in order: company, then description, then keywords. Only the first empty
// box is named, in a single message, and it takes the focus. The focus column matters only when a
// message is expected. A box counts as filled when it is not empty, so a lone space passes.
void TestGenerate::inputCheck_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("message"); // empty: the check passes
    QTest::addColumn<Control>("focus");

    const QString company = QStringLiteral("Enter Company Name|Critical|Please enter your company's name.");
    const QString description =
        QStringLiteral("Enter Description|Critical|Please enter a description of your web site.");
    const QString keywords = QStringLiteral("Enter Keywords|Critical|Please enter keywords to describe your web site.");
    QTest::newRow("all empty: only the company is named") << ""
                                                          << ""
                                                          << "" << company << Control::txtCompany;
    QTest::newRow("company empty") << ""
                                   << "d"
                                   << "k" << company << Control::txtCompany;
    QTest::newRow("description and keywords empty") << "c"
                                                    << ""
                                                    << "" << description << Control::txtDescription;
    QTest::newRow("description empty") << "c"
                                       << ""
                                       << "k" << description << Control::txtDescription;
    QTest::newRow("keywords empty") << "c"
                                    << "d"
                                    << "" << keywords << Control::txtKeywords;
    QTest::newRow("spaces count as filled") << " "
                                            << " "
                                            << " "
                                            << "" << Control::txtCompany;
    QTest::newRow("all filled") << "c"
                                << "d"
                                << "k"
                                << "" << Control::txtCompany;
}

void TestGenerate::inputCheck()
{
    QFETCH(QString, company);
    QFETCH(QString, description);
    QFETCH(QString, keywords);
    QFETCH(QString, message);
    QFETCH(Control, focus);

    // An empty QString in a data row leaves the matching box empty, so the click starts the input
    // check on exactly these three values.
    m_window->fill(company, description, keywords);
    m_window->click(Control::imgGenerate);

    // A passing check starts the pause at once: the generating label shows, the timer runs, one
    // sound plays and the busy pointer is set. A failing check does none of these.
    const bool passes = message.isEmpty();
    // The check's verdict shows as the generating screen following, or not.
    QCOMPARE(m_window->shown(Control::lblGenerating), passes);
    QCOMPARE(m_window->takeMessages(), passes ? QStringList() : QStringList{message});
    if (passes) {
        // The form is hidden: no hidden box may keep the keyboard.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(!focused || !focused->isHidden());
    } else {
        // After a failed check, the keyboard focus goes to the box named in the message so the
        // user can fill it straight away.
        QCOMPARE(QApplication::focusWidget(), m_window->control(focus));
    }
    QCOMPARE(m_window->timer()->isActive(), passes);
    QCOMPARE(m_window->platform.soundsPlayed.size(), passes ? 1 : 0);
    QCOMPARE(m_window->platform.busyPointer, passes);
    // A failed check hides nothing and keeps what was typed.
    QCOMPARE(m_window->shown(Control::txtKeywords), !passes);
    QCOMPARE(m_window->text(Control::txtDescription), description);
}

// A second click on the same empty box raises the same message again. Earlier messages are not
// remembered or suppressed.
void TestGenerate::sameEmptyFieldTwice()
{
    m_window->fill(QStringLiteral("c"), QString(), QStringLiteral("k"));
    m_window->click(Control::imgGenerate);
    m_window->click(Control::imgGenerate);
    const QStringList messages = m_window->takeMessages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], messages[1]);
}

// The generating pause hides the whole entry form and blanks the welcome caption, and the typed
// text stays in the hidden boxes. New, Exit and both About pictures are disabled, but Generate
// stays shown and enabled.
void TestGenerate::generatingScreen()
{
    m_window->fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    m_window->click(Control::imgGenerate);

    for (const Control hidden :
         {Control::lblCompany, Control::lblCompany2, Control::txtCompany, Control::lblDescription,
          Control::lblDescription2, Control::txtDescription, Control::lblKeywords, Control::lblKeywords2,
          Control::txtKeywords, Control::txtTags, Control::lblTags, Control::imgCopy, Control::imgSave,
          Control::imgAboutUs2, Control::imgGoBack, Control::imgGoBack2, Control::imgWebSite})
        QVERIFY2(!m_window->shown(hidden), nameOf(hidden));
    for (const Control shown : {Control::lblGenerating, Control::imgGenerate, Control::imgAboutUs, Control::imgNew,
                                Control::imgExit, Control::lblWelcome, Control::lblVersion, Control::lblURL})
        QVERIFY2(m_window->shown(shown), nameOf(shown));
    for (const Control disabled : {Control::imgNew, Control::imgExit, Control::imgAboutUs, Control::imgAboutUs2})
        QVERIFY2(!m_window->control(disabled)->isEnabled(), nameOf(disabled));
    QVERIFY(m_window->control(Control::imgGenerate)->isEnabled());
    // The generating label is moved from its design place (10080, 6840) to (2603, 3450), given in
    // the same twip units as the layout table.
    QCOMPARE(m_window->control(Control::lblGenerating)->pos(), QPoint(px(2603), px(3450)));
    QCOMPARE(m_window->caption(Control::lblGenerating), QStringLiteral("Generating META Tags . . ."));
    QCOMPARE(m_window->caption(Control::lblWelcome), QString());
    QVERIFY(m_window->timer()->isActive());
    QVERIFY(m_window->platform.busyPointer);
    // The fields keep their text while hidden.
    QCOMPARE(m_window->text(Control::txtCompany), QStringLiteral("Acme"));
}

// generate() brings the window through the pause to the results screen. The copy, save and second
// about pictures and the tags label and box move from their design places to the points listed
// here.
void TestGenerate::resultsScreen()
{
    m_window->generate();

    const QList<std::pair<Control, QPoint>> placed{{Control::imgCopy, {2445, 6075}},
                                                   {Control::imgSave, {3885, 6165}},
                                                   {Control::imgAboutUs2, {5805, 5880}},
                                                   {Control::lblTags, {3270, 2280}},
                                                   {Control::txtTags, {263, 2880}}};
    for (const auto &[name, twips] : placed) {
        QVERIFY2(m_window->shown(name), nameOf(name));
        QVERIFY2(m_window->control(name)->isEnabled(), nameOf(name));
        QCOMPARE(m_window->control(name)->pos(), QPoint(px(twips.x()), px(twips.y())));
    }
    // The generating label, the entry boxes, Generate and the first about picture stay hidden,
    // while New and Exit are back in use.
    for (const Control hidden : {Control::lblGenerating, Control::imgGenerate, Control::imgAboutUs, Control::txtCompany,
                                 Control::lblKeywords2})
        QVERIFY2(!m_window->shown(hidden), nameOf(hidden));
    for (const Control enabled : {Control::imgNew, Control::imgExit, Control::imgAboutUs, Control::imgAboutUs2})
        QVERIFY2(m_window->control(enabled)->isEnabled(), nameOf(enabled));
    QVERIFY(m_window->shown(Control::imgNew) && m_window->shown(Control::imgExit) &&
            m_window->shown(Control::lblWelcome));
    QCOMPARE(m_window->caption(Control::lblWelcome), kInstructions);
    // The tags box must hold exactly what buildMetaTags makes from the three field values and the
    // year the platform reports.
    QCOMPARE(m_window->text(Control::txtTags),
             buildMetaTags({QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"), 2024}));
    // When the pause ends, the timer stops and the busy pointer is cleared, so the timer does not
    // fire a second time.
    QVERIFY(!m_window->timer()->isActive());
    QVERIFY(!m_window->platform.busyPointer);
    QVERIFY(!m_window->platform.busyPointer);
}

// During the pause, New, Exit and About are disabled, so clicking them does nothing: the window
// stays open, no about screen appears and no question is asked.
void TestGenerate::pauseIgnoresButtons()
{
    m_window->fill(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("k"));
    m_window->click(Control::imgGenerate);
    for (const Control button : {Control::imgNew, Control::imgExit, Control::imgAboutUs})
        m_window->click(button);
    QVERIFY(m_window->gui->isVisible());           // Exit did nothing
    QVERIFY(!m_window->shown(Control::imgGoBack)); // About did nothing
    QVERIFY(m_window->takeMessages().isEmpty());   // New asked nothing
    QVERIFY(m_window->shown(Control::lblGenerating));
}

// Generate stays clickable during the pause. A second click reruns the check and plays the sound
// again, but it does not produce a second set of tags.
void TestGenerate::secondClickDuringPause()
{
    m_window->fill(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("k"));
    m_window->click(Control::imgGenerate);
    QVERIFY(m_window->shown(Control::imgGenerate));
    m_window->click(Control::imgGenerate);
    QCOMPARE(m_window->platform.soundsPlayed.size(), 2);
    // The second check passed too: no field was named, the generating screen stays.
    QVERIFY(m_window->takeMessages().isEmpty());
    QVERIFY(m_window->shown(Control::lblGenerating));
    QVERIFY(m_window->timer()->isActive());
    // The real timer ends the pause once.
    int ticks = 0;
    connect(m_window->timer(), &QTimer::timeout, this, [&ticks] { ++ticks; });
    QTRY_VERIFY_WITH_TIMEOUT(m_window->shown(Control::imgCopy), 5000);
    QTest::qWait(1700);
    QCOMPARE(ticks, 1);
    QVERIFY(!m_window->timer()->isActive());
    // Each generation starts with one Author tag, so exactly one Author tag shows that the tags
    // were built once.
    QCOMPARE(m_window->text(Control::txtTags).count(QStringLiteral("<meta name=\"Author\"")), 1);
}

// The sound path is the program folder, a slash and the file name, joined with no tidying. That is
// why "/" gives "//generate.wav", and a folder that does not exist is used unchanged.
void TestGenerate::soundPathIsProgramFolderPlusName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("sound");
    QTest::newRow("ordinary folder") << "/opt/larkspire"
                                     << "/opt/larkspire/generate.wav";
    QTest::newRow("root folder keeps its separator") << "/"
                                                     << "//generate.wav";
    QTest::newRow("missing folder changes nothing") << "/nonexistent"
                                                    << "/nonexistent/generate.wav";
}

void TestGenerate::soundPathIsProgramFolderPlusName()
{
    QFETCH(QString, folder);
    QFETCH(QString, sound);
    m_window->platform.version.path = folder;
    m_window->generate();
    QCOMPARE(m_window->platform.soundsPlayed, QStringList{sound});
    QVERIFY(m_window->shown(Control::txtTags));
}

// The fields and the date are read when the timer fires, not when Generate is clicked. A company
// changed and a year moved during the pause both show in the tags.
void TestGenerate::tagsAreReadAtTheTick()
{
    m_window->fill(QStringLiteral("Early"), QStringLiteral("d"), QStringLiteral("k"));
    m_window->click(Control::imgGenerate);
    m_window->setText(Control::txtCompany, QStringLiteral("Late"));
    m_window->platform.date = QDate(2027, 1, 1);
    m_window->tick();
    const QString tags = m_window->text(Control::txtTags);
    QVERIFY(tags.startsWith(QStringLiteral("<meta name=\"Author\" content=\"Late\">\r\n")));
    QVERIFY(tags.contains(QStringLiteral("content=\"Copyright 2027 - Late\">")));
}

// LARKSPIRE_SOUND_FILE comes from the build and names the sound file shipped with the program.
void TestGenerate::shippedSoundDecodes()
{
    // The sound player reads 16-bit PCM; it reaches Ready even with no audio device.
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(QStringLiteral(LARKSPIRE_SOUND_FILE)));
    QTRY_COMPARE_WITH_TIMEOUT(effect.status(), QSoundEffect::Ready, 5000);
}

void TestGenerate::missingSoundIsIgnored()
{
    // Without its sound file the program generates as ever: the results show,
    // with no message box and nothing printed. This test's folder, the
    // program's folder here, has no generate.wav.
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/generate.wav")));
    // A captureless lambda converts to the function pointer that qInstallMessageHandler takes, so
    // the collected text lives in a static list. It is cleared first in case the test runs more
    // than once.
    static QStringList printed;
    printed.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { printed << text; });
    // Here the real desktop platform is used, not the scripted one, so the sound is really looked
    // for and not found.
    QtPlatform platform;
    {
        // The window lives in an inner scope so it is destroyed before the direct playSound calls
        // and before the old handler comes back.
        GUI gui(platform);
        gui.show();
        for (const Control box : {Control::txtCompany, Control::txtDescription, Control::txtKeywords})
            dynamic_cast<TextField *>(find<QWidget>(gui, box))->setText(QStringLiteral("x"));
        QWidget *generate = find<QWidget>(gui, Control::imgGenerate);
        QTest::mouseClick(generate, Qt::LeftButton, {}, generate->rect().center());
        QVERIFY(!find<QWidget>(gui, Control::lblGenerating)->isHidden());
        // tickNow fires the pause's timeout at once, instead of waiting for the timer.
        tickNow(gui);
        QVERIFY(!find<QWidget>(gui, Control::imgCopy)->isHidden());
        gui.hide(); // not closed: closing says goodbye in a message box
        verifyNothingLeftOpen(m_window.get());
    }
    // playSound is called directly with a missing file, a folder and an empty path. None of them
    // may print anything.
    platform.playSound(QStringLiteral("/nonexistent/generate.wav"));
    platform.playSound(QDir::tempPath()); // a folder, not a sound file
    platform.playSound(QString());
    // The old handler is restored before comparing, so a failed QCOMPARE reports through the usual
    // output and not into the list.
    qInstallMessageHandler(previous);
    QCOMPARE(printed, QStringList());
}

void TestGenerate::versionRecordFromTheApplication()
{
    // The desktop's record: the version the application was given, and the program's folder.
    const QString before = QCoreApplication::applicationVersion();
    // The version string is split on its dots: "2.3.15" gives major 2, minor 3 and revision 15.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.15"));
    QtPlatform platform;
    const VersionRecord record = platform.versionRecord();
    // The application version is restored before any compare. A failing compare leaves the
    // function early, and it must not leave the changed version for later tests.
    QCoreApplication::setApplicationVersion(before);
    QCOMPARE(record.major, quint16(2));
    QCOMPARE(record.minor, quint16(3));
    QCOMPARE(record.revision, quint16(15));
    QCOMPARE(record.path, QCoreApplication::applicationDirPath());
    QCOMPARE(record.comments, QStringLiteral("www.velmoor-voriziriru.example"));
    // The company name keeps its doubled ampersand, the form a caption needs in order to show one
    // ampersand.
    QCOMPARE(record.companyName, QStringLiteral("Velmoor && Voriziriru, Inc."));
}

QTEST_MAIN(TestGenerate)
#include "tst_generate.moc"
