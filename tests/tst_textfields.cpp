// The input boxes: select-all when they receive the focus, Enter in the
// two multi-line boxes leaving no line break, limits, and the text and undo
// history a box keeps on every screen.

#include "qtplatform.h"
#include "realdialogs.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>

using namespace larkspire;
using namespace larkspire::testing;

namespace {

// Tests the window's input boxes and its tags box through the m_window fixture, which reads and
// writes text, clicks controls and pastes. selectedText and caret read the selection or cursor
// from either a QLineEdit or a QPlainTextEdit, so one test body serves single- and multi-line
// boxes. Most tests are data-driven: a _data slot builds rows, and the test slot fetches them. It
// then prepares the box through TextField, sends keys or events, and compares what the window
// reads back. The window reports CR LF line breaks while the widget itself holds LF.
QString selectedText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->selectedText();
    // Any widget that is not a QLineEdit is expected to be a QPlainTextEdit here.
    return qobject_cast<QPlainTextEdit *>(w)->textCursor().selectedText();
}

int caret(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->cursorPosition();
    return qobject_cast<QPlainTextEdit *>(w)->textCursor().position();
}

} // namespace

class TestTextFields : public WindowTest
{
    Q_OBJECT

private slots:
    void tabSelectsAll_data();
    void tabSelectsAll();
    void programFocusSelectsAll();
    void enter_data();
    void enter();
    void pastedBreaksStay();
    void selectAllOnlyWhenFocusMoves_data();
    void selectAllOnlyWhenFocusMoves();
    void answeringNoKeepsTheTyping();
    void limitsNeverSplitACharacter_data();
    void limitsNeverSplitACharacter();
    void textReadsBack_data();
    void textReadsBack();
    void longLinesWhileHidden_data();
    void longLinesWhileHidden();
    void undoComesBackWithTheBox_data();
    void undoComesBackWithTheBox();
    void longTagsWhileHidden();
};

void TestTextFields::tabSelectsAll_data()
{
    QTest::addColumn<Control>("box");
    QTest::addColumn<Control>("from");
    QTest::addColumn<QString>("content");
    // Each row names the box to fill, the box Tab is pressed from, and the text that should end up
    // selected.
    QTest::newRow("description, three letters") << Control::txtDescription << Control::txtCompany << "abc";
    // The break is given as CR LF; the multi-line box reports it in its selection as a paragraph
    // separator, which tabSelectsAll maps back.
    QTest::newRow("keywords, two lines") << Control::txtKeywords << Control::txtDescription << "one,\r\ntwo";
    QTest::newRow("company, back from keywords") << Control::txtCompany << Control::txtKeywords << "Acme";
    // An empty box has nothing to select, yet typing still leaves just the typed letter.
    QTest::newRow("empty box selects nothing") << Control::txtDescription << Control::txtCompany << "";
}

void TestTextFields::tabSelectsAll()
{
    QFETCH(Control, box);
    QFETCH(Control, from);
    QFETCH(QString, content);
    m_window->setText(box, content);
    QWidget *target = m_window->control(box);
    m_window->control(from)->setFocus();
    // Tab goes to whichever widget holds the focus, so the window's tab order decides where it
    // lands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    // QTextCursor::selectedText returns U+2029 between lines; turning it into CR LF lets the
    // selection be compared with the content as given.
    QCOMPARE(selectedText(target).replace(QChar::ParagraphSeparator, QLatin1String("\r\n")), content);
    // Typing replaces the whole text.
    QTest::keyClicks(target, QStringLiteral("z"));
    QCOMPARE(m_window->text(box), QStringLiteral("z"));
}

void TestTextFields::programFocusSelectsAll()
{
    // The input check puts the focus into the first empty box...
    m_window->fill(QStringLiteral("Acme"), QString(), QStringLiteral("k"));
    m_window->control(Control::txtKeywords)->setFocus();
    // With the description empty, the input check moves the focus there, and an empty box has
    // nothing to select.
    m_window->click(Control::imgGenerate);
    QCOMPARE(QApplication::focusWidget(), m_window->control(Control::txtDescription));
    QCOMPARE(selectedText(m_window->control(Control::txtDescription)), QString());
    m_window->takeMessages();
    // ...and a box focused with text in it has it all selected.
    m_window->control(Control::txtKeywords)->setFocus();
    QCOMPARE(selectedText(m_window->control(Control::txtKeywords)), QStringLiteral("k"));
    m_window->control(Control::txtCompany)->setFocus();
    QCOMPARE(selectedText(m_window->control(Control::txtCompany)), QStringLiteral("Acme"));
}

void TestTextFields::enter_data()
{
    QTest::addColumn<Control>("box");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("selStart"); // in characters of the text
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter"); // in the document

    const QString full(255, QLatin1Char('d'));
    QTest::newRow("description, caret at end")
        << Control::txtDescription << "abc" << 3 << 0 << int(Qt::Key_Return) << 0 << "abc" << 3;
    QTest::newRow("keywords, caret at end")
        << Control::txtKeywords << "a, b" << 4 << 0 << int(Qt::Key_Return) << 0 << "a, b" << 4;
    QTest::newRow("caret in the middle") << Control::txtKeywords << "abcd" << 2 << 0 << int(Qt::Key_Return) << 0
                                         << "abcd" << 2;
    // All three letters are selected, so Enter deletes them and inserts no break, leaving empty
    // text with the caret at 0.
    QTest::newRow("whole text selected") << Control::txtDescription << "abc" << 0 << 3 << int(Qt::Key_Return) << 0 << ""
                                         << 0;
    // Enter removes "bc", the two characters from position 1, so "abcdef" becomes "adef" with the
    // caret at 1.
    QTest::newRow("part selected") << Control::txtKeywords << "abcdef" << 1 << 2 << int(Qt::Key_Return) << 0 << "adef"
                                   << 1;
    QTest::newRow("keypad Enter") << Control::txtKeywords << "abc" << 3 << 0 << int(Qt::Key_Enter)
                                  << int(Qt::KeypadModifier) << "abc" << 3;
    QTest::newRow("Shift+Enter") << Control::txtDescription << "abc" << 1 << 0 << int(Qt::Key_Return)
                                 << int(Qt::ShiftModifier) << "abc" << 1;
    // 255 letters fill the description to its limit, so Enter there must not push anything out.
    QTest::newRow("full description loses nothing")
        << Control::txtDescription << full << 255 << 0 << int(Qt::Key_Return) << 0 << full << 255;
    // Five letters from position 10 are removed and no break is added, so 255 letters become 250
    // with the caret still at 10.
    QTest::newRow("full description, selection removed")
        << Control::txtDescription << full << 10 << 5 << int(Qt::Key_Return) << 0 << QString(250, QLatin1Char('d'))
        << 10;
    // The text counts CR LF as two characters but the document holds a single LF, so selection
    // start 4 (after "b") is caret 3 in the document.
    QTest::newRow("existing break kept") << Control::txtKeywords << "a\r\nb" << 4 << 0 << int(Qt::Key_Return) << 0
                                         << "a\r\nb" << 3;
    // The single-line company box takes no breaks at all; Enter leaves both text and caret as they
    // were.
    QTest::newRow("company ignores Enter")
        << Control::txtCompany << "Acme" << 4 << 0 << int(Qt::Key_Return) << 0 << "Acme" << 4;
}

void TestTextFields::enter()
{
    QFETCH(Control, box);
    QFETCH(QString, content);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    TextField *field = m_window->box(box);
    field->setText(content);
    field->widget()->setFocus();
    field->setSelStart(selStart);
    field->setSelLength(selLength);
    QTest::keyClick(field->widget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Pending events are processed so any deferred handling of the key has run before the text is
    // read.
    QCoreApplication::processEvents();
    QCOMPARE(field->text(), after);
    QCOMPARE(caret(field->widget()), caretAfter);
}

void TestTextFields::pastedBreaksStay()
{
    for (const Control box : {Control::txtDescription, Control::txtKeywords}) {
        // A pasted LF stays as a break, unlike Enter, and reads back as CR LF.
        Window::paste(m_window->control(box), QStringLiteral("one\ntwo"));
        QCOMPARE(m_window->text(box), QStringLiteral("one\r\ntwo"));
    }
}

void TestTextFields::selectAllOnlyWhenFocusMoves_data()
{
    QTest::addColumn<Control>("box");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("selectsAll");
    for (const Control box : {Control::txtCompany, Control::txtDescription, Control::txtKeywords}) {
        const auto row = [box](const char *what) -> QTestData & {
            return QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(nameOf(box)), QLatin1String(what))));
        };
        row("Tab") << box << int(Qt::TabFocusReason) << true;
        row("Backtab") << box << int(Qt::BacktabFocusReason) << true;
        row("click") << box << int(Qt::MouseFocusReason) << true;
        row("set by the program") << box << int(Qt::OtherFocusReason) << true;
        // When focus returns because the window was reactivated or a popup closed, the caret is
        // kept so the user can go on typing.
        row("window activated again") << box << int(Qt::ActiveWindowFocusReason) << false;
        row("menu or popup closed") << box << int(Qt::PopupFocusReason) << false;
    }
}

void TestTextFields::selectAllOnlyWhenFocusMoves()
{
    QFETCH(Control, box);
    QFETCH(int, reason);
    QFETCH(bool, selectsAll);
    TextField *field = m_window->box(box);
    field->setText(QStringLiteral("typed"));
    field->widget()->setFocus();
    field->setSelStart(5); // the caret after the text, nothing selected
    // A focus-out with the same reason comes first, so the focus-in is seen as the box regaining
    // focus for that reason.
    QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
    QApplication::sendEvent(field->widget(), &out);
    QFocusEvent in(QEvent::FocusIn, Qt::FocusReason(reason));
    QApplication::sendEvent(field->widget(), &in);
    QCOMPARE(selectedText(field->widget()), selectsAll ? QStringLiteral("typed") : QString());
}

void TestTextFields::answeringNoKeepsTheTyping()
{
    // The real message box: when it closes, the focus comes back to the box
    // the user was typing in, and the next key goes on where they were.
    QtPlatform platform;
    // A real GUI on the real Qt platform, not the fixture window, so the real message box and
    // desktop focus handling are exercised.
    GUI gui(platform);
    platform.setParentWindow(&gui);
    gui.show();
    QApplication::setActiveWindow(&gui);
    QVERIFY(QTest::qWaitForWindowActive(&gui));
    auto *company = find<QLineEdit>(gui, Control::txtCompany);
    QTest::keyClicks(company, QStringLiteral("Acm"));
    // Typing leaves the caret after "Acm" with nothing selected; that state must survive the modal
    // box.
    QCOMPARE(company->selectedText(), QString());

    // The handler runs when the next modal box opens; *answered is checked after the click to
    // confirm it ran.
    auto answered = whenModalOpens([](QWidget *box) {
        QVERIFY(qobject_cast<QMessageBox *>(box));
        // Declining to start over keeps what was typed.
        press(box, QStringLiteral("No"));
    });
    QWidget *startOver = find<QWidget>(gui, Control::imgNew);
    QTest::mouseClick(startOver, Qt::LeftButton, {}, startOver->rect().center());
    QVERIFY(*answered);
    // The desktop gives the window back its activation, and the box its focus.
    gui.activateWindow();
    // QTRY_COMPARE polls, because the focus comes back only once the activation events are
    // processed.
    QTRY_COMPARE(QApplication::focusWidget(), company);
    // The focus came back through window activation, which does not select all, so the next key is
    // appended rather than replacing "Acm".
    QCOMPARE(company->selectedText(), QString());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("e"));
    QCOMPARE(company->text(), QStringLiteral("Acme"));

    // Leaving shows the farewell; it is answered too.
    answered = whenModalOpens([](QWidget *box) { press(box, QStringLiteral("OK")); });
    // Closing raises the farewell box; without the handler, the modal loop would block the test.
    gui.close();
    QVERIFY(*answered);
}

void TestTextFields::limitsNeverSplitACharacter_data()
{
    QTest::addColumn<Control>("box");
    QTest::addColumn<QString>("before"); // the caret after it
    QTest::addColumn<QString>("how");    // type, paste, menu paste, drop, input method
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");

    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units
    const QString accented = QStringLiteral("e\u0301"); // a letter and its combining mark
    const auto letters = [](int n) { return QString(n, QLatin1Char('a')); };
    for (const Control box : {Control::txtCompany, Control::txtDescription}) {
        // The company box holds at most 75 characters and the description 255.
        const int limit = box == Control::txtCompany ? 75 : 255;
        const auto row = [box](const char *what) -> QTestData & {
            return QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(nameOf(box)), QLatin1String(what))));
        };
        // One unit of room cannot take both units of the emoji, so none of it goes in rather than
        // half.
        row("paste: letters and an emoji, one unit of room for it")
            << box << QString() << "paste" << letters(limit - 1) + emoji << letters(limit - 1);
        // Two units of room take exactly one whole emoji; the second is dropped.
        row("menu paste: an emoji that fits whole")
            << box << letters(limit - 2) << "menu paste" << emoji + emoji << letters(limit - 2) + emoji;
        // There is room for the letter but not its mark, so the pair is kept together and neither
        // goes in.
        row("paste: a letter is not split from its mark")
            << box << letters(limit - 1) << "paste" << accented << letters(limit - 1);
        row("drop: long text cut at the limit") << box << QString() << "drop" << letters(limit + 20) << letters(limit);
        row("drop: an emoji that does not fit") << box << letters(limit - 1) << "drop" << emoji << letters(limit - 1);
        // Three units of room: "xyzw" is cut to "xyz".
        row("input method: long text cut at the limit")
            << box << letters(limit - 3) << "input method" << QStringLiteral("xyzw") << letters(limit - 3) + "xyz";
        row("input method: an emoji that does not fit")
            << box << letters(limit - 1) << "input method" << emoji << letters(limit - 1);
        // Two units of room fit one letter-and-mark pair; the second pair is dropped.
        row("input method: an accented letter that fits")
            << box << letters(limit - 2) << "input method" << accented + accented << letters(limit - 2) + accented;
        row("typing into a full box is refused") << box << letters(limit) << "type"
                                                 << "b" << letters(limit);
        row("typing the last letter") << box << letters(limit - 1) << "type"
                                      << "b" << letters(limit - 1) + "b";
    }
    // With one unit left, the pasted LF counts as CR LF, two characters, so neither the break nor
    // the "b" after it fits.
    QTest::newRow("txtDescription, paste: a line break counts two")
        << Control::txtDescription << letters(254) << "paste" << QStringLiteral("\nb") << letters(254);
    QTest::newRow("txtDescription, input method: past the limit")
        << Control::txtDescription << QString() << "input method" << letters(300) << letters(255);
}

void TestTextFields::limitsNeverSplitACharacter()
{
    QFETCH(Control, box);
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    TextField *field = m_window->box(box);
    QWidget *w = field->widget();
    field->setText(before);
    w->setFocus();
    // The caret goes after the existing text so the arriving text is appended.
    field->setSelStart(int(before.size()));

    if (how == QLatin1String("type")) {
        QTest::keyClicks(w, arriving);
    } else if (how == QLatin1String("paste")) {
        Window::paste(w, arriving);
    } else if (how == QLatin1String("menu paste")) {
        QApplication::clipboard()->setText(arriving);
        // The widget's paste slot is called by name, as the context menu's Paste does, and reads
        // the system clipboard just set.
        QVERIFY(QMetaObject::invokeMethod(w, "paste"));
    } else if (how == QLatin1String("drop")) {
        QMimeData data;
        data.setText(arriving);
        // Dropped behind the text, at the far end of the box (of its
        // viewport, for a multi-line box).
        QWidget *target = w;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            target = area->viewport();
        // Four pixels in from the bottom-right corner lies past the text, so the drop inserts at
        // the end.
        const QPoint end(target->width() - 4, target->height() - 4);
        // The drag-enter and drag-move events come first, since a widget takes a drop only after
        // it has accepted the drag.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
    } else {
        // A commit string with no preedit text inserts it the way an input method finishes a
        // composition.
        QInputMethodEvent commit;
        commit.setCommitString(arriving);
        QApplication::sendEvent(w, &commit);
    }
    QCOMPARE(field->text(), after);
    // Nothing that UTF-8 cannot hold, such as half an emoji, is left behind.
    QCOMPARE(QString::fromUtf8(field->text().toUtf8()), field->text());
}

void TestTextFields::textReadsBack_data()
{
    QTest::addColumn<Control>("box");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("readBack");
    // Each case gives a name, the text passed to setText and what text() returns. A lone LF or a
    // lone CR becomes CR LF, while U+2028, U+2029 and the U+FDD0/U+FDD1 marks pass through
    // unchanged.
    const std::array<std::array<QString, 3>, 8> cases{{
        {QStringLiteral("CR LF"), QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb")},
        {QStringLiteral("LF alone"), QStringLiteral("a\nb\n"), QStringLiteral("a\r\nb\r\n")},
        {QStringLiteral("CR alone"), QStringLiteral("a\rb"), QStringLiteral("a\r\nb")},
        {QStringLiteral("CR, CR LF, LF"), QStringLiteral("\r\r\n\n"), QStringLiteral("\r\n\r\n\r\n")},
        {QStringLiteral("line separator kept as given"), QStringLiteral("a\u2028b\nc"),
         QStringLiteral("a\u2028b\r\nc")},
        {QStringLiteral("paragraph separator kept as given"), QStringLiteral("a\u2029b"), QStringLiteral("a\u2029b")},
        {QStringLiteral("frame marks kept as given"), QStringLiteral("a\ufdd0b\ufdd1"),
         QStringLiteral("a\ufdd0b\ufdd1")},
        {QStringLiteral("empty"), QString(), QString()},
    }};
    for (const Control box : {Control::txtKeywords, Control::txtTags}) {
        for (const auto &[name, given, readBack] : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(nameOf(box)), name)))
                << box << given << readBack;
    }
}

void TestTextFields::textReadsBack()
{
    QFETCH(Control, box);
    QFETCH(QString, given);
    QFETCH(QString, readBack);
    m_window->setText(box, given);
    QCOMPARE(m_window->text(box), readBack);
    QCOMPARE(m_window->text(box), readBack); // read twice, the same
}

void TestTextFields::longLinesWhileHidden_data()
{
    QTest::addColumn<QString>("content");
    QString line;
    // Numbered phrases are appended until the line reaches 20000 characters; each carries '&' and
    // quotes so their escaping in the tags can be checked.
    for (int i = 0; line.size() < 20000; ++i)
        line += QStringLiteral("larkspur %1 & \"seeds\", ").arg(i);
    QTest::newRow("one long line") << line;
    QTest::newRow("short, long, short") << QStringLiteral("first,\r\n") + line + QStringLiteral("\r\nlast");
    QTest::newRow("two long lines") << line + QStringLiteral("\r\n") + line;
    QTest::newRow("a short line") << QStringLiteral("one, two");
}

// Whatever a box holds, every reader sees the same text at every moment:
// the window, the box itself and a screen reader, with the box shown or
// hidden; the selection and the place it was scrolled to are there when it
// shows again.
void TestTextFields::longLinesWhileHidden()
{
    QFETCH(QString, content);
    QString lineFeeds = content;
    // The widget and the screen reader hold LF where the window reports CR LF, so a second
    // expected text is built.
    lineFeeds.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    auto *edit = m_window->control<QPlainTextEdit>(Control::txtKeywords);
    TextField *field = m_window->box(Control::txtKeywords);
    const auto readsTheSame = [&](const char *when) {
        // The accessible interface is queried afresh at each check, so it reflects the box as it
        // is at that moment.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(edit);
        QVERIFY2(reader && reader->textInterface(), when);
        const QAccessibleTextInterface *readerText = reader->textInterface();
        QVERIFY2(field->text() == content, when);
        QVERIFY2(field->textLength() == content.size(), when);
        QVERIFY2(edit->toPlainText() == lineFeeds, when);
        QVERIFY2(readerText->text(0, readerText->characterCount()) == lineFeeds, when);
    };
    Window::paste(edit, content);
    readsTheSame("pasted");
    // QVERIFY2 inside the lambda returns only from the lambda, so the test stops here by hand if a
    // check failed.
    if (QTest::currentTestFailed())
        return;
    field->setSelStart(12);
    field->setSelLength(30);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum() / 2);
    QVERIFY(!edit->grab().isNull()); // laid out and drawn, as on the screen
    // Selection ends and scroll position are recorded after drawing, so they can be compared once
    // the box is shown again.
    const int anchor = edit->textCursor().anchor();
    const int position = edit->textCursor().position();
    const int scrolled = edit->verticalScrollBar()->value();

    m_window->click(Control::imgAboutUs); // hides the form, with the focus in this box
    QVERIFY(edit->isHidden());
    readsTheSame("hidden");
    if (QTest::currentTestFailed())
        return;

    m_window->click(Control::imgGoBack);
    QVERIFY(!edit->isHidden());
    readsTheSame("shown again");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(edit->textCursor().anchor(), anchor);
    QCOMPARE(edit->textCursor().position(), position);
    QCOMPARE(edit->verticalScrollBar()->value(), scrolled);
    const QImage shown = edit->viewport()->grab().toImage();
    QVERIFY(shown.convertToFormat(QImage::Format_Indexed8).colorCount() > 1); // the text shows

    m_window->setText(Control::txtCompany, QStringLiteral("Acme"));
    m_window->setText(Control::txtDescription, QStringLiteral("Widgets"));
    // Generating needs company and description filled, which the two lines above do.
    m_window->click(Control::imgGenerate);
    readsTheSame("generating");
    if (QTest::currentTestFailed())
        return;
    m_window->tick();
    readsTheSame("results");
    if (QTest::currentTestFailed())
        return;
    const QString tags = m_window->text(Control::txtTags);
    // '&' is replaced before '"' so the '&' of each &quot; is not escaped a second time; the
    // keywords must sit between CR LF breaks.
    QVERIFY2(tags.contains(QStringLiteral("\r\n<meta name=\"Keywords\" content=\"") +
                           QString(content)
                               .replace(QLatin1String("&"), QLatin1String("&amp;"))
                               .replace(QLatin1String("\""), QLatin1String("&quot;")) +
                           QStringLiteral("\">\r\n")),
             "the tags carry the keywords the box shows");
    m_window->click(Control::imgAboutUs2);
    readsTheSame("about, from the results");
    if (QTest::currentTestFailed())
        return;
}

void TestTextFields::undoComesBackWithTheBox_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("a few words") << QStringLiteral(", roses, herbs");
    // 3000 repeats make one very long line; the next row splits 800 repeats of each phrase over
    // two lines.
    QTest::newRow("a long list") << QStringLiteral(", larkspur").repeated(3000);
    QTest::newRow("long lines") << QStringLiteral(", larkspur").repeated(800) + QStringLiteral("\n") +
                                       QStringLiteral(", herbs").repeated(800);
}

// What was pasted before going to another screen can be taken back, and
// put again, after coming back.
void TestTextFields::undoComesBackWithTheBox()
{
    QFETCH(QString, pasted);
    QWidget *keywords = m_window->control(Control::txtKeywords);
    m_window->setText(Control::txtKeywords, QStringLiteral("seeds"));
    keywords->setFocus();
    m_window->box(Control::txtKeywords)->setSelStart(5);
    Window::paste(keywords, pasted);
    // The pasted LF reads back as CR LF, so the expected text converts it.
    const QString whole = QStringLiteral("seeds") + QString(pasted).replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QCOMPARE(m_window->text(Control::txtKeywords), whole);

    m_window->click(Control::imgAboutUs);
    m_window->click(Control::imgGoBack);
    // Mouse focus selects all, but undo and redo act on the edit history, not the selection.
    keywords->setFocus(Qt::MouseFocusReason);
    // One undo must take back the whole paste, even though the box was hidden and shown in
    // between.
    QTest::keySequence(keywords, QKeySequence::Undo);
    QCOMPARE(m_window->text(Control::txtKeywords), QStringLiteral("seeds"));
    QTest::keySequence(keywords, QKeySequence::Redo);
    QCOMPARE(m_window->text(Control::txtKeywords), whole);
}

void TestTextFields::longTagsWhileHidden()
{
    // 2000 repeats of an 18-character phrase make a 36000-character keyword list, each '&' to be
    // escaped in the tags.
    const QString keywords = QStringLiteral("larkspur & seeds, ").repeated(2000);
    m_window->generate(QStringLiteral("Acme"), QStringLiteral("Widgets"), keywords);
    const QString year = QString::number(m_window->platform.currentDate().year());
    const QString tags = QStringLiteral("<meta name=\"Author\" content=\"Acme\">\r\n"
                                        "<meta name=\"Description\" content=\"Widgets\">\r\n"
                                        "<meta name=\"Keywords\" content=\"") +
                         QStringLiteral("larkspur &amp; seeds, ").repeated(2000) +
                         QStringLiteral("\">\r\n"
                                        "<meta name=\"Robots\" content=\"All\">\r\n"
                                        "<meta name=\"Copyright\" content=\"Copyright ") +
                         year +
                         QStringLiteral(" - Acme\">\r\n"
                                        "<!-- META Tags Generated by META Tag Larkspire -->\r\n"
                                        "<!-- Velmoor & Voriziriru, Inc. -->\r\n"
                                        "<!-- https://www.velmoor-voriziriru.example/ -->");
    QCOMPARE(m_window->text(Control::txtTags), tags);
    auto *edit = m_window->control<QPlainTextEdit>(Control::txtTags);
    // Grabbing forces the long text to be laid out and painted before the about screen hides it.
    QVERIFY(!edit->grab().isNull());
    m_window->click(Control::imgAboutUs2);
    QCOMPARE(m_window->text(Control::txtTags), tags);
    // While the about screen hides the results, the widget still holds the same text, with LF
    // breaks.
    QCOMPARE(edit->toPlainText(), QString(tags).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_window->click(Control::imgGoBack2);
    QCOMPARE(m_window->text(Control::txtTags), tags);
    m_window->click(Control::imgCopy);
    // Copy puts the CR LF form of the tags on the fixture platform's clipboard.
    QCOMPARE(m_window->platform.clipboard, tags);
    m_window->takeMessages();
}

QTEST_MAIN(TestTextFields)
#include "tst_textfields.moc"
