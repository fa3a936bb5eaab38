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

const QString kInstructions = QStringLiteral("Instructions For Use:\r\n\r\n"
                                             "1) Locate the </head> tag in your HTML code.\r\n"
                                             "2) Paste the META tags immediately before it.\r\n"
                                             "3) Upload the web site to your server.\r\n"
                                             "4) Promote your web site to search engines!");

} // namespace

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

void TestGenerate::inputCheck_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("message"); // empty: the check passes
    QTest::addColumn<QString>("focus");

    const QString company = QStringLiteral("Enter Company Name|Critical|Please enter your company's name.");
    const QString description =
        QStringLiteral("Enter Description|Critical|Please enter a description of your web site.");
    const QString keywords = QStringLiteral("Enter Keywords|Critical|Please enter keywords to describe your web site.");
    QTest::newRow("all empty: only the company is named") << ""
                                                          << ""
                                                          << "" << company << "txtCompany";
    QTest::newRow("company empty") << ""
                                   << "d"
                                   << "k" << company << "txtCompany";
    QTest::newRow("description and keywords empty") << "c"
                                                    << ""
                                                    << "" << description << "txtDescription";
    QTest::newRow("description empty") << "c"
                                       << ""
                                       << "k" << description << "txtDescription";
    QTest::newRow("keywords empty") << "c"
                                    << "d"
                                    << "" << keywords << "txtKeywords";
    QTest::newRow("spaces count as filled") << " "
                                            << " "
                                            << " "
                                            << ""
                                            << "txtCompany";
    QTest::newRow("all filled") << "c"
                                << "d"
                                << "k"
                                << ""
                                << "txtCompany";
}

void TestGenerate::inputCheck()
{
    QFETCH(QString, company);
    QFETCH(QString, description);
    QFETCH(QString, keywords);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    m_window->fill(company, description, keywords);
    m_window->click("imgGenerate");

    const bool passes = message.isEmpty();
    // The check's verdict shows as the generating screen following, or not.
    QCOMPARE(m_window->shown("lblGenerating"), passes);
    QCOMPARE(m_window->takeMessages(), passes ? QStringList() : QStringList{message});
    if (passes) {
        // The form is hidden: no hidden box may keep the keyboard.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(!focused || !focused->isHidden());
    } else {
        QCOMPARE(QApplication::focusWidget(), m_window->control(qPrintable(focus)));
    }
    QCOMPARE(m_window->timer()->isActive(), passes);
    QCOMPARE(m_window->platform.soundsPlayed.size(), passes ? 1 : 0);
    QCOMPARE(m_window->platform.busyPointer, passes);
    // A failed check hides nothing and keeps what was typed.
    QCOMPARE(m_window->shown("txtKeywords"), !passes);
    QCOMPARE(m_window->text("txtDescription"), description);
}

void TestGenerate::sameEmptyFieldTwice()
{
    m_window->fill(QStringLiteral("c"), QString(), QStringLiteral("k"));
    m_window->click("imgGenerate");
    m_window->click("imgGenerate");
    const QStringList messages = m_window->takeMessages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], messages[1]);
}

void TestGenerate::generatingScreen()
{
    m_window->fill(QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"));
    m_window->click("imgGenerate");

    for (const char *hidden : {"lblCompany", "lblCompany2", "txtCompany", "lblDescription", "lblDescription2",
                               "txtDescription", "lblKeywords", "lblKeywords2", "txtKeywords", "txtTags", "lblTags",
                               "imgCopy", "imgSave", "imgAboutUs2", "imgGoBack", "imgGoBack2", "imgWebSite"})
        QVERIFY2(!m_window->shown(hidden), hidden);
    for (const char *shown :
         {"lblGenerating", "imgGenerate", "imgAboutUs", "imgNew", "imgExit", "lblWelcome", "lblVersion", "lblURL"})
        QVERIFY2(m_window->shown(shown), shown);
    for (const char *disabled : {"imgNew", "imgExit", "imgAboutUs", "imgAboutUs2"})
        QVERIFY2(!m_window->control(disabled)->isEnabled(), disabled);
    QVERIFY(m_window->control("imgGenerate")->isEnabled());
    QCOMPARE(m_window->control("lblGenerating")->pos(), QPoint(px(2603), px(3450)));
    QCOMPARE(m_window->caption("lblGenerating"), QStringLiteral("Generating META Tags . . ."));
    QCOMPARE(m_window->caption("lblWelcome"), QString());
    QVERIFY(m_window->timer()->isActive());
    QVERIFY(m_window->platform.busyPointer);
    // The fields keep their text while hidden.
    QCOMPARE(m_window->text("txtCompany"), QStringLiteral("Acme"));
}

void TestGenerate::resultsScreen()
{
    m_window->generate();

    const QList<std::pair<const char *, QPoint>> placed{{"imgCopy", {2445, 6075}},
                                                        {"imgSave", {3885, 6165}},
                                                        {"imgAboutUs2", {5805, 5880}},
                                                        {"lblTags", {3270, 2280}},
                                                        {"txtTags", {263, 2880}}};
    for (const auto &[name, twips] : placed) {
        QVERIFY2(m_window->shown(name), name);
        QVERIFY2(m_window->control(name)->isEnabled(), name);
        QCOMPARE(m_window->control(name)->pos(), QPoint(px(twips.x()), px(twips.y())));
    }
    for (const char *hidden : {"lblGenerating", "imgGenerate", "imgAboutUs", "txtCompany", "lblKeywords2"})
        QVERIFY2(!m_window->shown(hidden), hidden);
    for (const char *enabled : {"imgNew", "imgExit", "imgAboutUs", "imgAboutUs2"})
        QVERIFY2(m_window->control(enabled)->isEnabled(), enabled);
    QVERIFY(m_window->shown("imgNew") && m_window->shown("imgExit") && m_window->shown("lblWelcome"));
    QCOMPARE(m_window->caption("lblWelcome"), kInstructions);
    QCOMPARE(m_window->text("txtTags"),
             buildMetaTags({QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"), 2024}));
    QVERIFY(!m_window->timer()->isActive());
    QVERIFY(!m_window->platform.busyPointer);
    QVERIFY(!m_window->platform.busyPointer);
}

void TestGenerate::pauseIgnoresButtons()
{
    m_window->fill(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("k"));
    m_window->click("imgGenerate");
    for (const char *button : {"imgNew", "imgExit", "imgAboutUs"})
        m_window->click(button);
    QVERIFY(m_window->gui->isVisible());         // Exit did nothing
    QVERIFY(!m_window->shown("imgGoBack"));      // About did nothing
    QVERIFY(m_window->takeMessages().isEmpty()); // New asked nothing
    QVERIFY(m_window->shown("lblGenerating"));
}

void TestGenerate::secondClickDuringPause()
{
    m_window->fill(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("k"));
    m_window->click("imgGenerate");
    QVERIFY(m_window->shown("imgGenerate"));
    m_window->click("imgGenerate");
    QCOMPARE(m_window->platform.soundsPlayed.size(), 2);
    // The second check passed too: no field was named, the generating screen stays.
    QVERIFY(m_window->takeMessages().isEmpty());
    QVERIFY(m_window->shown("lblGenerating"));
    QVERIFY(m_window->timer()->isActive());
    // The real timer ends the pause once.
    int ticks = 0;
    connect(m_window->timer(), &QTimer::timeout, this, [&ticks] { ++ticks; });
    QTRY_VERIFY_WITH_TIMEOUT(m_window->shown("imgCopy"), 5000);
    QTest::qWait(1700);
    QCOMPARE(ticks, 1);
    QVERIFY(!m_window->timer()->isActive());
    QCOMPARE(m_window->text("txtTags").count(QStringLiteral("<meta name=\"Author\"")), 1);
}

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
    QVERIFY(m_window->shown("txtTags"));
}

void TestGenerate::tagsAreReadAtTheTick()
{
    m_window->fill(QStringLiteral("Early"), QStringLiteral("d"), QStringLiteral("k"));
    m_window->click("imgGenerate");
    m_window->setText("txtCompany", QStringLiteral("Late"));
    m_window->platform.date = QDate(2027, 1, 1);
    m_window->tick();
    const QString tags = m_window->text("txtTags");
    QVERIFY(tags.startsWith(QStringLiteral("<meta name=\"Author\" content=\"Late\">\r\n")));
    QVERIFY(tags.contains(QStringLiteral("content=\"Copyright 2027 - Late\">")));
}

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
    static QStringList printed;
    printed.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { printed << text; });
    QtPlatform platform;
    {
        GUI gui(platform);
        gui.show();
        for (const char *box : {"txtCompany", "txtDescription", "txtKeywords"})
            dynamic_cast<TextField *>(gui.findChild<QWidget *>(QLatin1String(box)))->setText(QStringLiteral("x"));
        QWidget *generate = gui.findChild<QWidget *>(QStringLiteral("imgGenerate"));
        QTest::mouseClick(generate, Qt::LeftButton, {}, generate->rect().center());
        QVERIFY(!gui.findChild<QWidget *>(QStringLiteral("lblGenerating"))->isHidden());
        tickNow(gui);
        QVERIFY(!gui.findChild<QWidget *>(QStringLiteral("imgCopy"))->isHidden());
        gui.hide(); // not closed: closing says goodbye in a message box
        verifyNothingLeftOpen(m_window.get());
    }
    platform.playSound(QStringLiteral("/nonexistent/generate.wav"));
    platform.playSound(QDir::tempPath()); // a folder, not a sound file
    platform.playSound(QString());
    qInstallMessageHandler(previous);
    QCOMPARE(printed, QStringList());
}

void TestGenerate::versionRecordFromTheApplication()
{
    // The desktop's record: the version the application was given, and the program's folder.
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.15"));
    QtPlatform platform;
    const VersionRecord record = platform.versionRecord();
    QCoreApplication::setApplicationVersion(before);
    QCOMPARE(record.major, quint16(2));
    QCOMPARE(record.minor, quint16(3));
    QCOMPARE(record.revision, quint16(15));
    QCOMPARE(record.path, QCoreApplication::applicationDirPath());
    QCOMPARE(record.comments, QStringLiteral("www.velmoor-voriziriru.example"));
    QCOMPARE(record.companyName, QStringLiteral("Velmoor && Voriziriru, Inc."));
}

QTEST_MAIN(TestGenerate)
#include "tst_generate.moc"
