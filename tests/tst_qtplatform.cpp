// The desktop's own message boxes and save dialog, as the program opens them,
// answered with their real buttons and keys.

#include "qtplatform.h"
#include "realdialogs.h"
#include "texts.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace larkspire;
using namespace larkspire::testing;

namespace {

// What a test saw in a modal window before it answered it.
struct Seen
{
    // Class name of the modal window, so a message box can be told from a file dialog.
    QString className;
    QString title;
    QString text;
    // Stays -1 when the window is not a message box.
    int icon = -1;
    QStringList buttons;
    QString defaultButton;
};

// Titles are read from any window; text, icon, buttons and default button only from a QMessageBox,
// with mnemonic ampersands removed and buttons sorted so their order on screen does not matter.
Seen look(QWidget *window)
{
    Seen seen;
    seen.className = QString::fromLatin1(window->metaObject()->className());
    seen.title = window->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text().remove(QLatin1Char('&'));
        seen.buttons.sort();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
    }
    return seen;
}

// Answers with a button's text, or "Escape" for the key.
void answerWith(QWidget *window, const QString &answer)
{
    // "Escape" is the one answer sent as a key; any other answer is the text of a button to press.
    if (answer == QLatin1String("Escape"))
        QTest::keyClick(window, Qt::Key_Escape);
    else
        press(window, answer);
}

// Reads the names from the file dialog's list view, found by object name; it returns nothing while
// the view or its model is missing, and only rows under the view's root index, the folder shown.
QStringList listedNames(QFileDialog *dialog)
{
    QStringList names;
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    if (!view || !view->model())
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    return names;
}

} // namespace

class TestQtPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Each test must leave no visible top-level window behind.
    void cleanup() { verifyNothingLeftOpen(); }
    void messageBox_data();
    void messageBox();
    void saveDialog_data();
    void saveDialog();
    void allFilesListsNamesWithoutADot();
    void busyPointer();

private:
    static void verifyNothingLeftOpen()
    {
        // QFAIL returns at once, so each call closes and reports at most the first visible window
        // it finds.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                w->close();
                QFAIL(qPrintable(QStringLiteral("window left open: %1").arg(w->metaObject()->className())));
            }
        }
    }

    QTemporaryDir m_dir;
};

void TestQtPlatform::messageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");

    // Ordered as look() sorts them, "No" before "Yes".
    const QStringList yesNo{QStringLiteral("No"), QStringLiteral("Yes")};
    const QStringList ok{QStringLiteral("OK")};
    QTest::newRow("question, Yes") << int(MessageStyle::YesNo) << "Yes" << int(Answer::Yes) << int(QMessageBox::NoIcon)
                                   << yesNo;
    QTest::newRow("question, No") << int(MessageStyle::YesNo) << "No" << int(Answer::No) << int(QMessageBox::NoIcon)
                                  << yesNo;
    // On a Yes/No question Escape answers No; on the OK-only boxes below, Escape gives Ok.
    QTest::newRow("question, Escape is No")
        << int(MessageStyle::YesNo) << "Escape" << int(Answer::No) << int(QMessageBox::NoIcon) << yesNo;
    QTest::newRow("stop, OK") << int(MessageStyle::Critical) << "OK" << int(Answer::Ok) << int(QMessageBox::Critical)
                              << ok;
    QTest::newRow("stop, Escape") << int(MessageStyle::Critical) << "Escape" << int(Answer::Ok)
                                  << int(QMessageBox::Critical) << ok;
    QTest::newRow("notice, OK") << int(MessageStyle::Information) << "OK" << int(Answer::Ok)
                                << int(QMessageBox::Information) << ok;
    QTest::newRow("notice, Escape") << int(MessageStyle::Information) << "Escape" << int(Answer::Ok)
                                    << int(QMessageBox::Information) << ok;
}

void TestQtPlatform::messageBox()
{
    QFETCH(int, style);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);

    QtPlatform platform;
    Seen seen;
    // The handler is armed before the blocking messageBox call and runs once the box opens;
    // answered becomes true when it has run.
    auto answered = whenModalOpens([&](QWidget *box) {
        seen = look(box);
        answerWith(box, answer);
    });
    // CR LF in the text becomes LF in the box; the rest, tags included, is compared exactly as
    // given.
    const int got = int(platform.messageBox(QStringLiteral("First line\r\n\r\n</HEAD> <b>as typed</b>"),
                                            MessageStyle(style), QStringLiteral("The title")));
    QVERIFY(*answered);
    QCOMPARE(got, result);
    QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
    QCOMPARE(seen.title, QStringLiteral("The title"));
    QCOMPARE(seen.text, QStringLiteral("First line\n\n</HEAD> <b>as typed</b>"));
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, buttons);
    // Questions open with Yes as the default button.
    if (MessageStyle(style) == MessageStyle::YesNo)
        QCOMPARE(seen.defaultButton, QStringLiteral("Yes"));
}

void TestQtPlatform::saveDialog_data()
{
    QTest::addColumn<QString>("name");     // typed into the dialog
    QTest::addColumn<bool>("exists");      // a file of that name is there
    QTest::addColumn<QStringList>("keys"); // buttons pressed, in order, across the windows that open
    QTest::addColumn<bool>("chosen");

    QTest::newRow("new file, Save") << "new.txt" << false << QStringList{QStringLiteral("Save")} << true;
    // The name is returned as typed: no extension is added although the first filter is for text
    // files.
    QTest::newRow("name without extension kept") << "plain" << false << QStringList{QStringLiteral("Save")} << true;
    QTest::newRow("existing file, replace: Yes")
        << "old.txt" << true << QStringList{QStringLiteral("Save"), QStringLiteral("Yes")} << true;
    // No on the replace question returns to the dialog, where Cancel then ends it with nothing
    // chosen.
    QTest::newRow("existing file, replace: No, then Cancel")
        << "old2.txt" << true << QStringList{QStringLiteral("Save"), QStringLiteral("No"), QStringLiteral("Cancel")}
        << false;
    QTest::newRow("Cancel") << "new.txt" << false << QStringList{QStringLiteral("Cancel")} << false;
    QTest::newRow("Escape") << "new.txt" << false << QStringList{QStringLiteral("Escape")} << false;
}

void TestQtPlatform::saveDialog()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QStringList, keys);
    QFETCH(bool, chosen);

    const QString path = m_dir.filePath(name);
    // An empty file of that name makes the dialog ask whether to replace it.
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString offered = m_dir.filePath(QStringLiteral("offered.txt"));
    // The offered name is replaced by the typed one, since the typing below selects all first.
    const SaveRequest request{QLatin1String(texts::kSaveDialogTitle), texts::saveNameFilters(), true, offered};

    QtPlatform platform;
    QStringList filters;
    QString title;
    bool confirmsOverwrite = false;
    bool saves = false;
    QStringList questions; // the windows that opened over the dialog
    std::function<void()> next;
    // Each call arms the hook for one window and takes the next key; it re-arms before answering,
    // because pressing Save can open the replace question modally, and that window would be missed
    // if the hook were armed afterwards.
    next = [&] {
        if (keys.isEmpty())
            return;
        whenModalOpens([&](QWidget *window) {
            const QString key = keys.takeFirst();
            // Setting details come from the file dialog; the typed name goes in only when this
            // step presses Save.
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                title = dialog->windowTitle();
                filters = dialog->nameFilters();
                confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                saves = dialog->acceptMode() == QFileDialog::AcceptSave;
                if (key == QLatin1String("Save")) {
                    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    edit->selectAll();
                    QTest::keyClicks(edit, name);
                }
            } else {
                // Any other window is the replace question, whose text is kept.
                questions << look(window).text;
            }
            next();
            answerWith(window, key);
        });
    };
    next();
    const std::optional<QString> got = platform.showSave(request);
    // Every key used means exactly the expected windows opened, in that order.
    QVERIFY(keys.isEmpty());
    QCOMPARE(got.has_value(), chosen);
    if (chosen)
        QCOMPARE(*got, path);
    QCOMPARE(title, QStringLiteral("Save META Tags"));
    QVERIFY(saves);
    QCOMPARE(filters, (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}));
    QVERIFY(confirmsOverwrite);
    // One question only when the file existed, and it names the file.
    QCOMPARE(questions.size(), exists ? 1 : 0);
    if (exists)
        QVERIFY2(questions[0].contains(name), qPrintable(questions[0]));
}

void TestQtPlatform::allFilesListsNamesWithoutADot()
{
    QTemporaryDir dir;
    for (const char *name : {"README", "page.html", "tags.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const SaveRequest request{QLatin1String(texts::kSaveDialogTitle), texts::saveNameFilters(), true,
                              dir.filePath(QStringLiteral("tags.txt"))};
    QStringList asText;
    QStringList asAll;
    QtPlatform platform;
    whenModalOpens([&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        if (dialog) {
            (void)QTest::qWaitFor(
                [&] { return listedNames(dialog).contains(QStringLiteral("tags.txt")); }); // compared below
            asText = listedNames(dialog);
            // The second filter is "All Files (*)", which must also list README, a name with no
            // dot.
            dialog->selectNameFilter(dialog->nameFilters().value(1));
            (void)QTest::qWaitFor([&] { return listedNames(dialog).contains(QStringLiteral("README")); });
            asAll = listedNames(dialog);
        }
        // Escape answers any window, so showSave returns nothing.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QVERIFY(!platform.showSave(request).has_value());
    asText.sort();
    asAll.sort();
    QCOMPARE(asText, QStringList{QStringLiteral("tags.txt")});
    QCOMPARE(asAll, (QStringList{QStringLiteral("README"), QStringLiteral("page.html"), QStringLiteral("tags.txt")}));
}

void TestQtPlatform::busyPointer()
{
    QtPlatform platform;
    // No override cursor before the platform sets one.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    platform.setBusyPointer(true);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    platform.setBusyPointer(true); // twice busy is busy once

    // A message box waits on the user: it shows the normal pointer.
    Qt::CursorShape overBox = Qt::BlankCursor;
    // overBox keeps BlankCursor if no override is active while the box is open, so that case fails
    // the comparison below.
    whenModalOpens([&](QWidget *box) {
        if (QGuiApplication::overrideCursor())
            overBox = QGuiApplication::overrideCursor()->shape();
        press(box, QStringLiteral("OK"));
    });
    platform.messageBox(QStringLiteral("text"), MessageStyle::Information, QStringLiteral("title"));
    QCOMPARE(overBox, Qt::ArrowCursor);
    // Once the box closes, the wait cursor is back.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // One false clears the busy pointer even after two trues, so the busy state does not stack; a
    // second false changes nothing.
    platform.setBusyPointer(false);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    platform.setBusyPointer(false);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
