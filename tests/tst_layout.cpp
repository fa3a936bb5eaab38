// The window as it opens: every control's kind, place, size, visibility,
// font and alignment, written here from the window's design, not from the
// program's own layout table; then the window itself, the box limits, the
// line breaks of multi-line boxes and the focus order.

#include "windowfixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>

using namespace larkspire;
using namespace larkspire::testing;

// Layout tests use the same window fixture as the Generate tests: a freshly opened window in
// m_window, on the entry screen.
class TestLayout : public WindowTest
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void lines_data();
    void lines();
    void exactlyTheNamedControls();
    void window();
    void startsOnEntryScreen();
    void webHostIsBlack_data();
    void webHostIsBlack();
    void lengthLimits_data();
    void lengthLimits();
    void multiLineTextUsesCrLf_data();
    void multiLineTextUsesCrLf();
    void tagsBoxIsReadOnlyButSelectable();
    void focusOrder();
    void picturesNeverTakeFocusNorClickWhenDisabled();
    void textBoxesStandAboveLabels();
};

// Rectangles are given in twips as left, top, width and height. A size of 0 points means the
// control has no font of its own, and the font columns apply only to labels.
void TestLayout::controls_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("points"); // 0: no font of its own
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("centred");

    // Trailing arguments default to no caption, no font, not bold, not italic and not centred, so
    // picture and box rows need only their kind, place and visibility.
    const auto row = [](Control control, const char *kind, int l, int t, int w, int h, bool visible,
                        const QString &caption = {}, double points = 0, bool bold = false, bool italic = false,
                        bool centred = false) {
        QTest::newRow(nameOf(control)) << control << QString::fromLatin1(kind) << QRect(l, t, w, h) << visible
                                       << caption << points << bold << italic << centred;
    };
    row(Control::txtTags, "MultiLineBox", 1200, 8400, 9495, 2775, false);
    row(Control::txtKeywords, "MultiLineBox", 3720, 4080, 5895, 1575, true);
    row(Control::txtDescription, "MultiLineBox", 3720, 3120, 5895, 735, true);
    row(Control::txtCompany, "TextBox", 3720, 2520, 5895, 375, true);
    row(Control::imgNew, "ImageButton", 8880, 6720, 480, 645, true);
    row(Control::imgAboutUs2, "ImageButton", 5228, 5880, 1770, 1410, false);
    // The contact label starts with an empty caption. Its rectangle overlaps the keywords box,
    // which textBoxesStandAboveLabels relies on.
    row(Control::lblCopyright, "Label", 3720, 4560, 5775, 1095, true, {}, 8.25, true, false, false);
    // This label's long caption is not compared here, because its row gives an empty caption.
    // startsOnEntryScreen checks its start instead.
    row(Control::lblCompanyAbout, "Label", 240, 8040, 5775, 2055, false, {}, 8.25, true, false, false);
    row(Control::lblCompanyName, "Label", 3840, 720, 5655, 495, false, {}, 18, false, false, true);
    row(Control::imgWebSite, "ImageButton", 6840, 7680, 3330, 2565, false);
    row(Control::imgExit, "ImageButton", 9480, 6675, 480, 690, true);
    row(Control::lblURL, "Label", 120, 7080, 2535, 255, true, "www.velmoor-voriziriru.example", 8.25, false, true,
        false);
    row(Control::lblVersion, "Label", 120, 6840, 2535, 255, true, kVersionCaption, 8.25, false, true, false);
    row(Control::imgSave, "ImageButton", 2520, 7440, 1485, 1125, false);
    row(Control::imgCopy, "ImageButton", 1680, 7440, 1035, 1185, false);
    row(Control::lblTags, "Label", 3360, 7680, 3495, 375, false, "Your META Tags:", 14.25, true, false, true);
    row(Control::lblCompany, "Label", 150, 2520, 3495, 255, true, "Your Company's Name:", 8.25, true, false, true);
    row(Control::lblCompany2, "Label", 150, 2760, 3495, 255, true, "(Full Company or Personal Name)", 8.25, false, true,
        true);
    row(Control::lblKeywords, "Label", 150, 4560, 3495, 255, true, "Keywords For Your Web Site:", 8.25, true, false,
        true);
    row(Control::lblKeywords2, "Label", 150, 4800, 3495, 495, true,
        "(Separate Each Keyword By Commas And Do Not Duplicate Words)", 8.25, false, true, true);
    row(Control::lblDescription2, "Label", 150, 3480, 3495, 255, true, "(No More Than 255 Characters)", 8.25, false,
        true, true);
    row(Control::lblDescription, "Label", 150, 3240, 3495, 255, true, "Description Of Your Web Site:", 8.25, true,
        false, true);
    row(Control::imgAboutUs, "ImageButton", 5228, 5880, 1770, 1410, true);
    row(Control::imgGenerate, "ImageButton", 3023, 6120, 1755, 1170, true);
    row(Control::lblWelcome, "Label", 3840, 360, 5655, 1215, true, kWelcome, 8.25, true, false, false);
    // The generating label's design place is not where it shows. The pause moves it, as
    // generatingScreen checks.
    row(Control::lblGenerating, "Label", 10080, 6840, 4815, 495, false, "Generating META Tags . . .", 18, false, false,
        true);
    row(Control::imgGoBack, "ImageButton", 3240, 5880, 1425, 1395, false);
    row(Control::imgGoBack2, "ImageButton", 3240, 5880, 1425, 1395, false);
}

void TestLayout::controls()
{
    QFETCH(Control, control);
    QFETCH(QString, kind);
    QFETCH(QRect, twips);
    QFETCH(bool, visible);
    QFETCH(QString, caption);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, centred);

    QWidget *w = m_window->control(control);
    QVERIFY(w);
    // The class name is compared without its namespace: "larkspire::Label" gives "Label" through
    // section("::", -1).
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()).section(QLatin1String("::"), -1), kind);
    // Each twip value is converted on its own, so the expected pixel rectangle rounds the same way
    // the window's placement does.
    QCOMPARE(w->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    // isHidden reflects only the control's own hide state, whatever the state of its parent,
    // whereas isVisible also depends on the window being shown.
    QCOMPARE(!w->isHidden(), visible);
    QVERIFY(w->isEnabled());
    if (auto *label = qobject_cast<Label *>(w)) {
        // The caption is compared for every label except the company-about label when its row
        // gives no caption.
        if (!caption.isEmpty() || control != Control::lblCompanyAbout)
            QCOMPARE(label->text(), caption);
        QCOMPARE(label->font().pointSizeF(), points);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->font().italic(), italic);
        // Verdana where the desktop has it, else DejaVu Sans.
        QCOMPARE(label->font().family(), QFontDatabase::hasFamily(QStringLiteral("Verdana"))
                                             ? QStringLiteral("Verdana")
                                             : QStringLiteral("DejaVu Sans"));
        // The resolved family must match the requested one, which shows that the chosen font is
        // really installed and not silently replaced.
        QCOMPARE(QFontInfo(label->font()).family(), label->font().family());
        QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), centred);
        QVERIFY(label->wordWrap());
        QVERIFY(!label->autoFillBackground()); // transparent over the background picture
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
}

// The four lines frame the rectangle from (3720, 240) to (9600, 1680). The welcome label, at 3840
// to 9495 across and 360 to 1575 down, sits inside that frame.
void TestLayout::lines_data()
{
    QTest::addColumn<Control>("line");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow(nameOf(Control::linRight)) << Control::linRight << QPoint(9600, 240) << QPoint(9600, 1680);
    QTest::newRow(nameOf(Control::linBottom)) << Control::linBottom << QPoint(9600, 1680) << QPoint(3720, 1680);
    QTest::newRow(nameOf(Control::linLeft)) << Control::linLeft << QPoint(3720, 240) << QPoint(3720, 1680);
    QTest::newRow(nameOf(Control::linTop)) << Control::linTop << QPoint(3720, 240) << QPoint(9600, 240);
}

void TestLayout::lines()
{
    QFETCH(Control, line);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    auto *drawn = m_window->control<LineControl>(line);
    QVERIFY(drawn);
    QCOMPARE(drawn->from(), QPoint(px(from.x()), px(from.y())));
    QCOMPARE(drawn->to(), QPoint(px(to.x()), px(to.y())));
    // One pixel wide: the widget is one pixel across the line.
    QCOMPARE(qMin(drawn->width(), drawn->height()), 1);
    QVERIFY(!drawn->isHidden());
}

void TestLayout::exactlyTheNamedControls()
{
    QStringList names;
    // Objects Qt creates for itself carry names starting with "qt_" and are skipped. Only the
    // window's own named children are compared.
    for (QObject *child : m_window->gui->children()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
            names << child->objectName();
    }
    QStringList expected;
    for (const Control name :
         {Control::CommonDialog,   Control::txtTags,         Control::Timer,           Control::txtKeywords,
          Control::txtDescription, Control::txtCompany,      Control::imgNew,          Control::imgAboutUs2,
          Control::lblCopyright,   Control::lblCompanyAbout, Control::lblCompanyName,  Control::imgWebSite,
          Control::imgExit,        Control::lblURL,          Control::lblVersion,      Control::imgSave,
          Control::imgCopy,        Control::lblTags,         Control::lblCompany,      Control::lblCompany2,
          Control::lblKeywords,    Control::lblKeywords2,    Control::lblDescription2, Control::lblDescription,
          Control::imgAboutUs,     Control::imgGenerate,     Control::lblWelcome,      Control::linRight,
          Control::linBottom,      Control::linLeft,         Control::linTop,          Control::lblGenerating,
          Control::imgGoBack,      Control::imgGoBack2})
        expected << QLatin1String(nameOf(name));
    // The list holds 34 names, counting the dialog and the timer, which are not visible controls,
    // and the four lines.
    QCOMPARE(expected.size(), 34);
    expected.sort();
    names.sort();
    QCOMPARE(names, expected);
    QVERIFY(!m_window->timer()->isActive());
    QCOMPARE(m_window->timer()->interval(), 1500);
    // The save dialog, as it first opens.
    m_window->generate();
    // One cancelled answer is scripted, so clicking Save opens the dialog once and saves nothing.
    m_window->platform.saveAnswers = {std::nullopt};
    m_window->click(Control::imgSave);
    QCOMPARE(m_window->platform.dialogsShown.size(), 1);
    QCOMPARE(m_window->platform.dialogsShown[0].title, QStringLiteral("Save META Tags"));
    QCOMPARE(m_window->platform.dialogsShown[0].fileName, QString());
    // The window's messages are taken and thrown away, since only the dialog's first state is
    // checked here.
    m_window->takeMessages();
}

void TestLayout::window()
{
    GUI *gui = m_window->gui.get();
    QCOMPARE(gui->windowTitle(), QStringLiteral("META Tag Larkspire"));
    // The minimum and maximum sizes equal the size, so the window cannot be resized. It also has
    // no maximise or minimise button, only close.
    QCOMPARE(gui->size(), QSize(668, 493));
    QCOMPARE(gui->minimumSize(), QSize(668, 493));
    QCOMPARE(gui->maximumSize(), QSize(668, 493));
    QVERIFY(!(gui->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(gui->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(gui->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!m_window->platform.busyPointer);
    QVERIFY(!gui->windowIcon().isNull());
}

void TestLayout::startsOnEntryScreen()
{
    QCOMPARE(QApplication::focusWidget(), m_window->control(Control::txtCompany));
    for (const Control box : {Control::txtCompany, Control::txtDescription, Control::txtKeywords, Control::txtTags})
        QCOMPARE(m_window->text(box), QString());
    QCOMPARE(m_window->caption(Control::lblCopyright), QString());
    // "&&" in a caption shows as one ampersand.
    QCOMPARE(m_window->control<Label>(Control::lblCompanyAbout)->caption().left(27),
             QStringLiteral("Velmoor && Voriziriru, Inc."));
    QVERIFY(m_window->control<Label>(Control::lblCompanyAbout)
                ->text()
                .startsWith(QStringLiteral("Velmoor & Voriziriru, Inc. ")));
    // The web host is wider than its label: it is shortened on screen and shown whole in the tooltip.
    QCOMPARE(m_window->control(Control::lblURL)->toolTip(), QStringLiteral("www.velmoor-voriziriru.example"));
    // The version caption fits its label, so it gets no tooltip.
    QCOMPARE(m_window->control(Control::lblVersion)->toolTip(), QString());
}

// The dark palette is set both before the window is built and after it, so the black text must
// hold both for a new window and through a later palette change.
void TestLayout::webHostIsBlack_data()
{
    QTest::addColumn<bool>("darkBeforeWindow");
    QTest::newRow("desktop dark before the window opens") << true;
    QTest::newRow("desktop turns dark after") << false;
}

void TestLayout::webHostIsBlack()
{
    // The web host stands over the window's own light artwork: on a dark
    // desktop, whose menu text is light, it must stay black to be read.
    QFETCH(bool, darkBeforeWindow);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x323232));
    dark.setColor(QPalette::WindowText, QColor(0xf0f0f0));
    dark.setColor(QPalette::Base, QColor(0x242424));
    dark.setColor(QPalette::Text, QColor(0xf0f0f0));
    if (darkBeforeWindow)
        QApplication::setPalette(dark);
    QPalette shown;
    {
        Window w;
        if (!darkBeforeWindow)
            QApplication::setPalette(dark);
        // Palette changes reach widgets as events, so they are processed before the label's
        // palette is read.
        QApplication::processEvents();
        shown = w.control<Label>(Control::lblURL)->palette();
    }
    // The default palette is restored once the window is destroyed, so later tests start on light
    // colours.
    QApplication::setPalette(QPalette());
    QCOMPARE(shown.color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(shown.color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));
}

// The company box keeps 75 characters and the description 255, matching its "No More Than 255"
// caption. Keywords have no limit. Typing and pasting are both capped, for example 80 typed
// characters leave 75.
void TestLayout::lengthLimits_data()
{
    QTest::addColumn<Control>("box");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("kept");
    QTest::newRow("company typed") << Control::txtCompany << false << 80 << 75;
    QTest::newRow("company pasted") << Control::txtCompany << true << 200 << 75;
    QTest::newRow("description typed") << Control::txtDescription << false << 260 << 255;
    QTest::newRow("description pasted") << Control::txtDescription << true << 300 << 255;
    QTest::newRow("keywords typed") << Control::txtKeywords << false << 400 << 400;
    QTest::newRow("keywords pasted, no limit") << Control::txtKeywords << true << 100000 << 100000;
}

void TestLayout::lengthLimits()
{
    QFETCH(Control, box);
    QFETCH(bool, pasted);
    QFETCH(int, offered);
    QFETCH(int, kept);
    QWidget *w = m_window->control(box);
    const QString input = QString(offered, QLatin1Char('x'));
    if (pasted) {
        Window::paste(w, input);
    } else {
        w->setFocus();
        QTest::keyClicks(w, input);
    }
    QCOMPARE(m_window->text(box).size(), kept);
}

void TestLayout::multiLineTextUsesCrLf_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    // Every line break a multi-line box receives is stored as CR LF. A lone LF or a lone CR
    // becomes CR LF, and an existing CR LF is not doubled.
    QTest::newRow("line feed") << "one\ntwo"
                               << "one\r\ntwo";
    QTest::newRow("CR LF is one break") << "one\r\ntwo"
                                        << "one\r\ntwo";
    QTest::newRow("lone CR") << "one\rtwo"
                             << "one\r\ntwo";
    QTest::newRow("trailing break") << "one\n"
                                    << "one\r\n";
    // Only line breaks are rewritten: a non-breaking space is kept, not changed into an ordinary
    // space.
    QTest::newRow("non-breaking space kept") << QString::fromUtf8("a\u00A0b") << QString::fromUtf8("a\u00A0b");
}

void TestLayout::multiLineTextUsesCrLf()
{
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    Window::paste(m_window->control(Control::txtKeywords), pasted);
    QCOMPARE(m_window->text(Control::txtKeywords), text);
}

void TestLayout::tagsBoxIsReadOnlyButSelectable()
{
    auto *tags = m_window->control<MultiLineBox>(Control::txtTags);
    tags->setText(QStringLiteral("line one\r\nline two"));
    tags->show();
    tags->setFocus();
    QTest::keyClicks(tags, QStringLiteral("typed"));
    Window::paste(tags, QStringLiteral("pasted"));
    // Typing and pasting leave the read-only tags box unchanged, but its text can still be
    // selected and copied.
    QCOMPARE(tags->text(), QStringLiteral("line one\r\nline two"));
    QTest::keySequence(tags, QKeySequence::SelectAll);
    QTest::keySequence(tags, QKeySequence::Copy);
    // The copied text has plain LF breaks, even though the box holds CR LF.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
    QCOMPARE(tags->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// While the tags box is hidden, Tab cycles company, description, keywords and back to company.
// Hidden widgets are skipped.
void TestLayout::focusOrder()
{
    QWidget *company = m_window->control(Control::txtCompany);
    QCOMPARE(QApplication::focusWidget(), company);
    const QList<Control> order{Control::txtDescription, Control::txtKeywords, Control::txtCompany};
    for (const Control next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_window->control(next));
    }
    // A shown txtTags follows the keywords box.
    m_window->control(Control::txtTags)->show();
    m_window->control(Control::txtKeywords)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->control(Control::txtTags));
}

// Picture buttons never take the keyboard focus. While disabled they emit no clicked signal. Once
// enabled, one click runs the Generate handler.
void TestLayout::picturesNeverTakeFocusNorClickWhenDisabled()
{
    auto *image = m_window->control<ImageButton>(Control::imgGenerate);
    QCOMPARE(image->focusPolicy(), Qt::NoFocus);
    int clicks = 0;
    connect(image, &ImageButton::clicked, this, [&clicks] { ++clicks; });
    image->setEnabled(false);
    m_window->click(Control::imgGenerate);
    QCOMPARE(clicks, 0);
    image->setEnabled(true);
    m_window->click(Control::imgGenerate);
    QCOMPARE(clicks, 1);
    // The boxes start empty, so the input check names the company in one message.
    QCOMPARE(m_window->takeMessages().size(), 1); // the click ran the input check
}

void TestLayout::textBoxesStandAboveLabels()
{
    // The empty contact label lies over the keywords box; a click there must still reach the box.
    const QRect overlap =
        m_window->control(Control::lblCopyright)->geometry() & m_window->control(Control::txtKeywords)->geometry();
    QVERIFY(!overlap.isEmpty());
    QWidget *hit = m_window->gui->childAt(overlap.center());
    QVERIFY(hit);
    // A multi-line box receives clicks through a child viewport, so a hit on any child of the box
    // also counts.
    QVERIFY(hit == m_window->control(Control::txtKeywords) ||
            m_window->control(Control::txtKeywords)->isAncestorOf(hit));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
