#include "gui.h"

#include "clipboardcopy.h"
#include "controls.h"
#include "filesave.h"
#include "inputcheck.h"
#include "layout.h"
#include "metatags.h"
#include "pictures.h"
#include "platform.h"
#include "savedialog.h"
#include "texts.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace larkspire {

namespace {

QFont fontFor(const FontSpec &style)
{
    QFont font;
    if (style.points <= 0)
        return font;
    // Verdana where the desktop has it, else the close and always present DejaVu Sans.
    static const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana") : QStringLiteral("DejaVu Sans");
    font.setFamily(family);
    font.setPointSizeF(style.points);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(style.italic);
    return font;
}

QRect pixelRect(const ControlSpec &row)
{
    return {twipsToPixels(row.left), twipsToPixels(row.top), twipsToPixels(row.width), twipsToPixels(row.height)};
}

// The colours the window's light artwork was made for: black text on the
// pale map, white boxes with black text, blue selections. A dark desktop theme
// would put light text on the light map, so every role of every group is set
// here and none is taken from the desktop. Rows: role, then its active,
// disabled and inactive colour.
struct RoleColours
{
    QPalette::ColorRole role;
    QRgb active, disabled, inactive;
};
// clang-format off
constexpr RoleColours kWindowColours[] = {
    {QPalette::WindowText,      0xff000000, 0xffbebebe, 0xff000000},
    {QPalette::Button,          0xffefefef, 0xffefefef, 0xffefefef},
    {QPalette::Light,           0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::Midlight,        0xffcacaca, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark,            0xff9f9f9f, 0xffbebebe, 0xff9f9f9f},
    {QPalette::Mid,             0xffb8b8b8, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text,            0xff000000, 0xffbebebe, 0xff000000},
    {QPalette::BrightText,      0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText,      0xff000000, 0xffbebebe, 0xff000000},
    {QPalette::Base,            0xffffffff, 0xffefefef, 0xffffffff},
    {QPalette::Window,          0xffefefef, 0xffefefef, 0xffefefef},
    {QPalette::Shadow,          0xff767676, 0xffb1b1b1, 0xff767676},
    {QPalette::Highlight,       0xff308cc6, 0xff919191, 0xff308cc6},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::Link,            0xff0000ff, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited,     0xffff00ff, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase,   0xfff7f7f7, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::ToolTipBase,     0xffffffdc, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText,     0xff000000, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000, 0x80000000},
};
// clang-format on

// The web host label's colour: the menu text colour of the light desktop.
constexpr QRgb kWebHostColour = 0xff000000;

constexpr int kBusyPointer = 11;
constexpr int kDefaultPointer = 0;

// The box each input is typed into.
constexpr Control boxFor(Field field)
{
    switch (field) {
    case Field::Company:
        return Control::txtCompany;
    case Field::Description:
        return Control::txtDescription;
    case Field::Keywords:
        return Control::txtKeywords;
    }
    return Control::txtCompany;
}

// The boxes of the required fields, in the order they are checked.
consteval std::array<Control, kRequiredFields.size()> requiredBoxes()
{
    std::array<Control, kRequiredFields.size()> boxes{};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = boxFor(kRequiredFields[i].field);
    return boxes;
}
constexpr auto kRequiredBoxes = requiredBoxes();
static_assert(std::ranges::all_of(kRequiredBoxes, [](Control box) { return kindOf(box) == ControlKind::TextBox; }),
              "a required field is typed into a text box");

// The control of the given kind, or a stop in every build: a screen change
// can only be written for a control of the right kind, so this never fails.
template<typename T> T *as(QObject *control)
{
    auto *typed = qobject_cast<T *>(control);
    if (!typed)
        qFatal("%s is not a %s", control ? qPrintable(control->objectName()) : "(none)",
               T::staticMetaObject.className());
    return typed;
}

} // namespace

GUI::GUI(Platform &platform, QWidget *parent)
    : QWidget(parent)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("GUI"));
    setWindowTitle(QLatin1String(texts::kProductName));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    // The background picture covers the whole window, opaque: nothing need be
    // filled under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The warning sign, from its pixels drawn at build time; the desktop scales it.
    setWindowIcon(QIcon(renderPicture(QLatin1String(pictures::kIcon.resource),
                                      QSize(pictures::kIcon.width, pictures::kIcon.height), 1)));
    createControls();
    setColours();
    connectHandlers();
    Form_Load();
}

GUI::~GUI() = default;

SaveDialog *GUI::commonDialog() const
{
    return as<SaveDialog>(m_controls[indexOf(Control::CommonDialog)]);
}

void GUI::centre()
{
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void GUI::createControls()
{
    QList<const ControlSpec *> tabOrder;
    QHash<QKeySequence, QList<ImageButton *>> shortcuts;
    for (const ControlSpec &row : windowLayout()) {
        QObject *control = nullptr;
        switch (kindOf(row.control)) {
        case ControlKind::SaveDialog: {
            auto *dialog = new SaveDialog(this);
            dialog->request.title = QString::fromUtf8(row.caption);
            control = dialog;
            break;
        }
        case ControlKind::Timer: {
            m_timer = new QTimer(this);
            m_timer->setInterval(kTimerIntervalMs);
            control = m_timer;
            break;
        }
        case ControlKind::TextBox: {
            TextField *field = nullptr;
            if (row.multiLine) {
                auto *box = new MultiLineBox(this);
                box->setMaxLength(row.maxLength);
                box->setVerticalScrollBarPolicy(row.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                if (row.locked) {
                    // Read-only, but still scrolled, selected and copied with the keyboard.
                    box->setReadOnly(true);
                    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                }
                field = box;
            } else {
                auto *box = new TextBox(this);
                if (row.maxLength > 0)
                    box->setMaxLength(row.maxLength);
                field = box;
            }
            QWidget *w = field->widget();
            w->setFocusPolicy(Qt::StrongFocus);
            w->setGeometry(pixelRect(row));
            m_boxes[indexOf(row.control)] = field;
            tabOrder.append(&row);
            control = w;
            break;
        }
        case ControlKind::Image: {
            auto *image = new ImageButton(QString::fromUtf8(row.caption), this);
            image->setGeometry(pixelRect(row));
            image->setAccessibleName(QString::fromUtf8(row.accessibleName));
            if (row.shortcut) {
                const QKeySequence key(QString::fromLatin1(row.shortcut));
                image->setToolTip(
                    QStringLiteral("%1 (%2)").arg(image->accessibleName(), key.toString(QKeySequence::NativeText)));
                shortcuts[key].append(image);
            }
            control = image;
            break;
        }
        case ControlKind::Label: {
            auto *label = new Label(this);
            label->setGeometry(pixelRect(row));
            label->setFont(fontFor(row.font));
            label->setAlignment(row.align | Qt::AlignTop);
            if (row.caption)
                label->setCaption(QString::fromUtf8(row.caption));
            control = label;
            break;
        }
        case ControlKind::Line:
            control = new LineControl(QPoint(twipsToPixels(row.left), twipsToPixels(row.top)),
                                      QPoint(twipsToPixels(row.width), twipsToPixels(row.height)), this);
            break;
        }
        control->setObjectName(QLatin1String(nameOf(row.control)));
        if (auto *w = qobject_cast<QWidget *>(control))
            w->setVisible(row.visible);
        m_controls[indexOf(row.control)] = control;
    }

    // Buttons that share a key never show together: the key goes to the one
    // that is shown and enabled, if any.
    for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it) {
        auto *shortcut = new QShortcut(it.key(), this);
        connect(shortcut, &QShortcut::activated, this, [buttons = it.value()] {
            for (ImageButton *button : buttons) {
                if (button->activate())
                    return;
            }
        });
    }

    // Text boxes are named, for assistive technology, by the labels beside them.
    for (const ControlSpec *row : tabOrder) {
        const auto captionOf = [this](Control label) {
            QString text = as<Label>(m_controls[indexOf(label)])->text();
            if (text.startsWith(QLatin1Char('(')))
                text.remove(0, 1);
            if (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(')')))
                text.chop(1);
            return text;
        };
        widget(row->control)->setAccessibleName(captionOf(*row->labelledBy));
        if (row->describedBy)
            widget(row->control)->setAccessibleDescription(captionOf(*row->describedBy));
    }

    // Text boxes are windows of their own and stand above every picture,
    // label and line, as the empty contact label over the keywords box shows.
    for (const ControlSpec *row : tabOrder)
        widget(row->control)->raise();

    image(Control::imgGenerate)->setPointerPicture(pictures::kTrafficlight);

    std::ranges::sort(tabOrder, {}, &ControlSpec::tabIndex);
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(widget(tabOrder[i]->control), widget(tabOrder[i + 1]->control));
    widget(tabOrder.first()->control)->setFocus();
}

void GUI::setColours()
{
    // Set on the window, the colours reach every control, also when the
    // desktop's palette changes later; dialogs and message boxes are windows
    // of their own and keep the desktop's.
    QPalette palette;
    for (const RoleColours &row : kWindowColours) {
        palette.setColor(QPalette::Active, row.role, QColor::fromRgba(row.active));
        palette.setColor(QPalette::Disabled, row.role, QColor::fromRgba(row.disabled));
        palette.setColor(QPalette::Inactive, row.role, QColor::fromRgba(row.inactive));
    }
    setPalette(palette);
    palette.setColor(QPalette::WindowText, QColor::fromRgba(kWebHostColour));
    label(Control::lblURL)->setPalette(palette);
}

void GUI::connectHandlers()
{
    const auto onClick = [this](ImageControl control, void (GUI::*handler)()) {
        connect(image(control), &ImageButton::clicked, this, handler);
    };
    onClick(Control::imgGenerate, &GUI::imgGenerate_Click);
    onClick(Control::imgAboutUs, &GUI::imgAboutUs_Click);
    onClick(Control::imgAboutUs2, &GUI::imgAboutUs2_Click);
    onClick(Control::imgGoBack, &GUI::imgGoBack_Click);
    onClick(Control::imgGoBack2, &GUI::imgGoBack2_Click);
    onClick(Control::imgNew, &GUI::imgNew_Click);
    onClick(Control::imgExit, &GUI::imgExit_Click);
    onClick(Control::imgCopy, &GUI::imgCopy_Click);
    onClick(Control::imgSave, &GUI::imgSave_Click);
    connect(m_timer, &QTimer::timeout, this, &GUI::Timer_Timer);

    connect(as<TextBox>(widget(Control::txtCompany)), &TextBox::gotFocus, this, &GUI::txtCompany_GotFocus);
    auto *description = as<MultiLineBox>(widget(Control::txtDescription));
    auto *keywords = as<MultiLineBox>(widget(Control::txtKeywords));
    connect(description, &MultiLineBox::gotFocus, this, &GUI::txtDescription_GotFocus);
    connect(keywords, &MultiLineBox::gotFocus, this, &GUI::txtKeywords_GotFocus);
    description->onKeyPress = [this](int &keyAscii) { enterLeavesNoBreak(Control::txtDescription, keyAscii); };
    keywords->onKeyPress = [this](int &keyAscii) { enterLeavesNoBreak(Control::txtKeywords, keyAscii); };
}

void GUI::apply(const ChangeList &changes)
{
    for (const Change &change : changes) {
        QObject *control = m_controls[indexOf(change.control())];
        switch (change.property()) {
        case Property::Visible:
            as<QWidget>(control)->setVisible(change.on());
            // Keys typed while the form is hidden must not land in a hidden box.
            if (QWidget *focus = focusWidget(); focus && focus->isHidden())
                focus->clearFocus();
            break;
        case Property::Enabled:
            if (control == m_timer) {
                // Switching on a running timer leaves its interval running.
                if (!change.on())
                    m_timer->stop();
                else if (!m_timer->isActive())
                    m_timer->start();
            } else {
                as<QWidget>(control)->setEnabled(change.on());
            }
            break;
        case Property::Left: {
            auto *w = as<QWidget>(control);
            w->move(twipsToPixels(change.twips()), w->y());
            break;
        }
        case Property::Top: {
            auto *w = as<QWidget>(control);
            w->move(w->x(), twipsToPixels(change.twips()));
            break;
        }
        case Property::Caption:
            as<Label>(control)->setCaption(change.text());
            break;
        case Property::Text:
            m_boxes[indexOf(change.control())]->setText(change.text());
            break;
        }
    }
}

QWidget *GUI::widget(Control control) const
{
    return as<QWidget>(m_controls[indexOf(control)]);
}

TextField *GUI::box(TextBoxControl box) const
{
    return m_boxes[indexOf(box.control())];
}

Label *GUI::label(LabelControl label) const
{
    return as<Label>(m_controls[indexOf(label.control())]);
}

ImageButton *GUI::image(ImageControl image) const
{
    return as<ImageButton>(m_controls[indexOf(image.control())]);
}

void GUI::setMousePointer(int pointer)
{
    // The busy pointer shows over the whole program, text boxes and picture
    // buttons included, as the desktop shows it.
    m_platform.setBusyPointer(pointer == kBusyPointer);
}

void GUI::paintEvent(QPaintEvent *event)
{
    const QPixmap &background = keptPicture(m_background, QLatin1String(pictures::kBackground.resource), *this);
    QPainter painter(this);
    // One rectangle at a time: under a clip of several rectangles the picture
    // is blended line by line, spread over threads, rather than copied.
    for (const QRect &r : event->region()) {
        painter.setClipRect(r);
        painter.drawPixmap(0, 0, background);
    }
}

// Start-up and exit

void GUI::Form_Load()
{
    const VersionRecord version = m_platform.versionRecord();
    apply(screens::load(texts::versionLabel(version.major, version.minor, version.revision), version.comments));
}

void GUI::closeEvent(QCloseEvent *event)
{
    // Form_Unload: the window always closes, after one farewell.
    if (!m_unloading) {
        m_unloading = true;
        m_platform.messageBox(texts::farewellText(), MessageStyle::Information, QLatin1String(texts::kFarewellTitle));
    }
    event->accept();
}

void GUI::imgExit_Click()
{
    close();
}

// Generate

void GUI::imgGenerate_Click()
{
    StartGenerating();
}

void GUI::StartGenerating()
{
    setMousePointer(kBusyPointer);
    CheckFields();
    if (!m_proceed) {
        setMousePointer(kDefaultPointer);
        return;
    }
    m_platform.playSound(m_platform.versionRecord().path + QStringLiteral("/generate.wav"));
    apply(screens::generating());
}

void GUI::CheckFields()
{
    for (std::size_t i = 0; i < kRequiredFields.size(); ++i) {
        const RequiredField &field = kRequiredFields[i];
        TextField *input = m_boxes[indexOf(kRequiredBoxes[i])];
        if (isMissing(input->textLength())) { // not the text: a pasted list can be megabytes
            m_platform.messageBox(QString::fromUtf8(field.prompt), MessageStyle::Critical,
                                  QString::fromUtf8(field.title));
            input->widget()->setFocus(Qt::OtherFocusReason);
            m_proceed = false;
            return;
        }
    }
    m_proceed = true;
}

void GUI::Timer_Timer()
{
    apply(screens::resultsShown());
    ShowInstructions();
    GenerateTags();
    apply(screens::resultsReady());
    setMousePointer(kDefaultPointer);
}

void GUI::ShowInstructions()
{
    apply(screens::instructions());
}

void GUI::GenerateTags()
{
    QString tags;
    {
        TagInput input;
        input.company = box(Control::txtCompany)->text();
        input.description = box(Control::txtDescription)->text();
        input.keywords = box(Control::txtKeywords)->text();
        input.year = m_platform.currentDate().year();
        tags = buildMetaTags(input);
    } // the fields' copies are gone before the tag box lays out its text
    box(Control::txtTags)->setText(tags);
}

// Screens and navigation

QString GUI::contactText()
{
    return texts::contactText(m_platform.versionRecord().companyName);
}

void GUI::imgAboutUs_Click()
{
    ShowAboutFromEntry();
}

void GUI::imgAboutUs2_Click()
{
    ShowAboutFromResults();
}

void GUI::imgGoBack_Click()
{
    BackToEntry();
}

void GUI::imgGoBack2_Click()
{
    BackToResults();
}

void GUI::ShowAboutFromEntry()
{
    const QString companyName = m_platform.versionRecord().companyName;
    apply(screens::aboutFromEntry(companyName, contactText()));
}

void GUI::ShowAboutFromResults()
{
    const QString companyName = m_platform.versionRecord().companyName;
    apply(screens::aboutFromResults(companyName, contactText()));
}

void GUI::BackToEntry()
{
    apply(screens::backToEntry());
}

void GUI::BackToResults()
{
    apply(screens::backToResults());
}

void GUI::imgNew_Click()
{
    if (m_platform.messageBox(texts::messageText(texts::kStartOverQuestion), MessageStyle::YesNo,
                              QString::fromUtf8(texts::kStartOverQuestion.title)) != Answer::Yes)
        return;
    // The results screen is the one that shows the Copy button.
    const qint16 mode = image(Control::imgCopy)->isHidden() ? 1 : 2;
    StartOver(mode);
}

void GUI::StartOver(qint16 mode)
{
    if (mode == 1) {
        ClearFields();
    } else if (mode == 2) {
        apply(screens::startOverFromResults());
        ClearFields();
    }
}

void GUI::ClearFields()
{
    apply(screens::clearFields());
    box(Control::txtCompany)->widget()->setFocus(Qt::OtherFocusReason);
}

// Output

void GUI::imgCopy_Click()
{
    copyTags(m_platform, box(Control::txtTags)->text());
}

void GUI::imgSave_Click()
{
    saveTags(m_platform, commonDialog()->request, box(Control::txtTags)->text());
}

// Text fields

void GUI::selectAllOnFocus(TextBoxControl name)
{
    TextField *input = box(name);
    input->setSelStart(0);
    input->setSelLength(int(input->text().size()));
}

void GUI::txtCompany_GotFocus()
{
    selectAllOnFocus(Control::txtCompany);
}

void GUI::txtDescription_GotFocus()
{
    selectAllOnFocus(Control::txtDescription);
}

void GUI::txtKeywords_GotFocus()
{
    selectAllOnFocus(Control::txtKeywords);
}

void GUI::enterLeavesNoBreak(TextBoxControl name, int &keyAscii)
{
    // Enter would put a line break into the tags: it only removes the
    // selection, as a typed line break taken straight back out would.
    if (keyAscii == 13) {
        box(name)->replaceSelection(QString());
        keyAscii = 0;
    }
}

} // namespace larkspire
