// The keyboard: each picture button's shortcut acts exactly where a click
// would, and nowhere else; buttons and boxes are named for assistive
// technology.

#include "windowfixture.h"

#include <QTemporaryDir>

using namespace larkspire;
using namespace larkspire::testing;

namespace {

// What the window shows, in a word.
QString where(const Window &w)
{
    // The checks run in a fixed order and the first match wins. A hidden window is "closed"
    // whatever its controls report. If imgGoBack2 and imgCopy were both shown, the answer would be
    // "about from results". "entry" is the fallback when none of the four controls is shown.
    if (!w.gui->isVisible())
        return QStringLiteral("closed");
    if (w.shown(Control::imgGoBack))
        return QStringLiteral("about from entry");
    if (w.shown(Control::imgGoBack2))
        return QStringLiteral("about from results");
    if (w.shown(Control::lblGenerating))
        return QStringLiteral("generating");
    if (w.shown(Control::imgCopy))
        return QStringLiteral("results");
    return QStringLiteral("entry");
}

} // namespace

class TestShortcuts : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls cleanup after each test function, and after each data row of a data-driven one.
    // The check therefore runs after every row of keys and names, not just once per function.
    void cleanup() { verifyNothingLeftOpen(nullptr); }
    void keys_data();
    void keys();
    void names_data();
    void names();
    void boxesNamedByTheirLabels();
    void keyboardOnlyToASavedFile();
};

// The message column holds the one message title a row expects, or is empty when none. The Alt+S
// row expects "Unsuccessful!" because keys() answers the save dialog with std::nullopt. The Alt+N
// rows stay on their screen because keys() answers the start-over question No.
void TestShortcuts::keys_data()
{
    // Screen and key are stored as int and cast back to Screen and Qt::Key in keys().
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");   // where the window is afterwards
    QTest::addColumn<QString>("message"); // the title of the message it showed, if any

    QTest::newRow("Alt+G on entry generates") << int(Entry) << int(Qt::Key_G) << "generating"
                                              << "";
    QTest::newRow("Alt+G during the pause generates again") << int(Generating) << int(Qt::Key_G) << "generating"
                                                            << "";
    QTest::newRow("Alt+G on results does nothing") << int(Results) << int(Qt::Key_G) << "results"
                                                   << "";
    QTest::newRow("Alt+A on entry") << int(Entry) << int(Qt::Key_A) << "about from entry"
                                    << "";
    QTest::newRow("Alt+A on results") << int(Results) << int(Qt::Key_A) << "about from results"
                                      << "";
    QTest::newRow("Alt+A during the pause does nothing") << int(Generating) << int(Qt::Key_A) << "generating"
                                                         << "";
    QTest::newRow("Alt+A on about does nothing") << int(AboutFromEntry) << int(Qt::Key_A) << "about from entry"
                                                 << "";
    QTest::newRow("Alt+B back to entry") << int(AboutFromEntry) << int(Qt::Key_B) << "entry"
                                         << "";
    QTest::newRow("Alt+B back to results") << int(AboutFromResults) << int(Qt::Key_B) << "results"
                                           << "";
    QTest::newRow("Alt+B on entry does nothing") << int(Entry) << int(Qt::Key_B) << "entry"
                                                 << "";
    QTest::newRow("Alt+C on results copies") << int(Results) << int(Qt::Key_C) << "results"
                                             << "Successful!";
    QTest::newRow("Alt+C on entry does nothing") << int(Entry) << int(Qt::Key_C) << "entry"
                                                 << "";
    QTest::newRow("Alt+C on about does nothing") << int(AboutFromResults) << int(Qt::Key_C) << "about from results"
                                                 << "";
    QTest::newRow("Alt+S on results saves") << int(Results) << int(Qt::Key_S) << "results"
                                            << "Unsuccessful!";
    QTest::newRow("Alt+S on entry does nothing") << int(Entry) << int(Qt::Key_S) << "entry"
                                                 << "";
    QTest::newRow("Alt+N on entry asks") << int(Entry) << int(Qt::Key_N) << "entry"
                                         << "Confirmation";
    QTest::newRow("Alt+N on results asks") << int(Results) << int(Qt::Key_N) << "results"
                                           << "Confirmation";
    QTest::newRow("Alt+N during the pause does nothing") << int(Generating) << int(Qt::Key_N) << "generating"
                                                         << "";
    QTest::newRow("Alt+N on about does nothing") << int(AboutFromEntry) << int(Qt::Key_N) << "about from entry"
                                                 << "";
    QTest::newRow("Alt+X on entry leaves") << int(Entry) << int(Qt::Key_X) << "closed"
                                           << "Thank You!";
    QTest::newRow("Alt+X on about leaves") << int(AboutFromResults) << int(Qt::Key_X) << "closed"
                                           << "Thank You!";
    QTest::newRow("Alt+X during the pause does nothing") << int(Generating) << int(Qt::Key_X) << "generating"
                                                         << "";
}

void TestShortcuts::keys()
{
    QFETCH(int, screen);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(QString, message);

    Window w;
    // Each row starts from a fresh Window driven to the row's screen, so no row depends on the
    // state another row left behind.
    reach(w, Screen(screen));
    w.takeMessages();
    // Sounds from reaching the screen are dropped, so the Alt+G rows count only what the one key
    // press plays.
    w.platform.soundsPlayed.clear();
    // Answers are queued before the key press, one each. The fake platform can then reply to
    // whichever question or dialog the shortcut opens.
    w.platform.answers = {Answer::No};       // for the start-over question
    w.platform.saveAnswers = {std::nullopt}; // for the save dialog
    // Only the Alt+S row that expects a message should open the save dialog. "Alt+S on entry does
    // nothing" has an empty message, so it expects zero dialogs shown.
    const bool asksToSave = key == Qt::Key_S && !message.isEmpty();
    // The key goes to the top-level widget with Alt held, as a user pressing the shortcut anywhere
    // in the window would send it.
    QTest::keyClick(w.gui.get(), Qt::Key(key), Qt::AltModifier);

    QCOMPARE(where(w), after);
    QStringList titles;
    for (const auto &m : w.platform.messages)
        titles << m.title;
    // The comparison is against the exact list, one title or none. For example, Alt+X on entry
    // must produce ["Thank You!"] and nothing else.
    QCOMPARE(titles, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(w.platform.dialogsShown.size(), asksToSave ? 1 : 0);
    // Sound is checked only for G rows. One sound when the press led to "generating" (entry and
    // the pause), none when it did nothing (results).
    if (key == Qt::Key_G)
        QCOMPARE(w.platform.soundsPlayed.size(), after == QLatin1String("generating") ? 1 : 0);
    // Any queued answer the key press did not consume is dropped before the window is closed.
    w.platform.answers.clear();
    w.platform.saveAnswers.clear();
    // Closing only when still visible, since the Alt+X rows have already closed the window.
    if (w.gui->isVisible())
        w.gui->close();
}

void TestShortcuts::names_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip");
    // The lambda names each row by nameOf(control) and fills the first column. Each call then only
    // appends the name and tooltip.
    const auto row = [](Control control) -> QTestData & { return QTest::newRow(nameOf(control)) << control; };
    // Each tooltip is the accessible name followed by its Alt shortcut in parentheses. Paired
    // buttons such as imgAboutUs and imgAboutUs2 share both texts.
    row(Control::imgGenerate) << "Generate"
                              << "Generate (Alt+G)";
    row(Control::imgAboutUs) << "About us"
                             << "About us (Alt+A)";
    row(Control::imgAboutUs2) << "About us"
                              << "About us (Alt+A)";
    row(Control::imgGoBack) << "Go back"
                            << "Go back (Alt+B)";
    row(Control::imgGoBack2) << "Go back"
                             << "Go back (Alt+B)";
    row(Control::imgCopy) << "Copy to clipboard"
                          << "Copy to clipboard (Alt+C)";
    row(Control::imgSave) << "Save as text file"
                          << "Save as text file (Alt+S)";
    row(Control::imgNew) << "Start over"
                         << "Start over (Alt+N)";
    row(Control::imgExit) << "Exit"
                          << "Exit (Alt+X)";
}

void TestShortcuts::names()
{
    QFETCH(Control, control);
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    Window w;
    QWidget *button = w.control(control);
    QCOMPARE(button->accessibleName(), name);
    QCOMPARE(button->toolTip(), tooltip);
    // The window is closed and its messages taken before cleanup runs its check.
    w.gui->close();
    w.takeMessages();
}

void TestShortcuts::boxesNamedByTheirLabels()
{
    Window w;
    // Each box's accessible name is its label text and its description is the hint text. The tags
    // box has no hint, so its description must be empty.
    const QList<std::tuple<Control, QString, QString>> rows{
        {Control::txtCompany, "Your Company's Name", "Full Company or Personal Name"},
        {Control::txtDescription, "Description Of Your Web Site", "No More Than 255 Characters"},
        {Control::txtKeywords, "Keywords For Your Web Site",
         "Separate Each Keyword By Commas And Do Not Duplicate Words"},
        {Control::txtTags, "Your META Tags", ""},
    };
    for (const auto &[box, name, description] : rows) {
        QCOMPARE(w.control(box)->accessibleName(), name);
        QCOMPARE(w.control(box)->accessibleDescription(), description);
    }
    w.gui->close();
    w.takeMessages();
}

// Only the keyboard is used, so the test rests on focus starting in the company box. Tab must then
// move it to the description and then to the keywords box.
void TestShortcuts::keyboardOnlyToASavedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.txt"));
    Window w;
    // Text goes to whatever widget has focus at the moment, which is why the focus widget is
    // fetched again after each Tab.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Acme"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Widgets"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a, b"));
    // Alt+G is sent to the window itself, not the focused box, since shortcuts act window-wide.
    QTest::keyClick(w.gui.get(), Qt::Key_G, Qt::AltModifier);
    // Generating passes through a pause first. The test polls for up to 5000 ms until the save
    // button appears before pressing Alt+S.
    QTRY_VERIFY_WITH_TIMEOUT(w.shown(Control::imgSave), 5000);
    // The save dialog is answered with a path inside the temporary folder, so the file is removed
    // with the folder.
    w.platform.saveAnswers = {path};
    QTest::keyClick(w.gui.get(), Qt::Key_S, Qt::AltModifier);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file must hold exactly the tags box text in UTF-8 with one CRLF appended.
    QCOMPARE(saved.readAll(), w.text(Control::txtTags).toUtf8() + "\r\n");
    // The generated tags must begin with an Author meta tag carrying the company name typed above,
    // "Acme".
    QVERIFY(w.text(Control::txtTags).startsWith(QStringLiteral("<meta name=\"Author\" content=\"Acme\">")));
    w.gui->close();
    w.takeMessages();
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
