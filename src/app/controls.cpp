#include "controls.h"

#include "fieldlimits.h"
#include "linebreaks.h"
#include "pictures.h"
#include "texts.h"

#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

namespace larkspire {

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(texts::captionDisplayText(caption));
    measure();
}

void Label::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (contentsRect() != m_measuredBox) // not at the first show, when nothing changed
        measure();
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        measure();
}

void Label::measure()
{
    const QString shown = text();
    const QRect box = contentsRect();
    m_measuredBox = box;
    m_elided.clear();
    if (!shown.isEmpty() && !shown.contains(QLatin1Char(' '))) {
        const QFontMetrics metrics = fontMetrics();
        if (metrics.horizontalAdvance(shown) > box.width())
            m_elided = metrics.elidedText(shown, Qt::ElideRight, box.width());
    }
    setToolTip(m_elided.isEmpty() ? QString() : shown);
}

void Label::paintEvent(QPaintEvent *event)
{
    // A single word wider than the label (a long web host) would be broken
    // at a hyphen and lose its second half below the label's height: it is
    // shortened with an ellipsis instead, and the tooltip shows it whole.
    if (m_elided.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()), m_elided);
}

ImageButton::ImageButton(const QString &picture, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
{
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, keptPicture(m_pixmap, m_picture, *this));
}

bool ImageButton::activate()
{
    if (isHidden() || !isEnabled() || !window()->isVisible())
        return false;
    emit clicked();
    return true;
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    if (!m_pointerPicture.isEmpty() && !testAttribute(Qt::WA_SetCursor)) {
        const QSize size = m_pointerSize;
        setCursor(
            QCursor(renderPicture(m_pointerPicture, size, devicePixelRatioF()), size.width() / 2, size.height() / 2));
    }
    QWidget::enterEvent(event);
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is no click of its own: the first
    // one may have changed the screen, and this press may land on the button
    // that now stands where the user aimed.
    m_pressed = false;
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release of the left button over the picture.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

LineControl::LineControl(QPoint from, QPoint to, QWidget *parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect box = QRect(from, to).normalized();
    setGeometry(box.left(), box.top(), box.width(), box.height());
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    painter.drawLine(m_from - pos(), m_to - pos());
}

namespace {

// Whatever was just put into the line box ends at the caret: what does not
// fit is cut from its end, between two characters.
class LengthLimit final : public QValidator
{
public:
    LengthLimit(int maxLength, QObject *parent)
        : QValidator(parent)
        , m_maxLength(maxLength)
    {}

    State validate(QString &input, int &pos) const override
    {
        if (input.size() <= m_maxLength)
            return Acceptable;
        const qsizetype after = input.size() - pos;
        const qsizetype kept = fittingLength(QStringView(input).left(pos), m_maxLength - after);
        input = input.left(kept) + input.mid(pos);
        pos = int(kept);
        if (input.size() > m_maxLength) {
            input = fitted(input, m_maxLength);
            pos = qMin(pos, int(input.size()));
        }
        return Acceptable;
    }

private:
    int m_maxLength;
};

bool typesText(const QKeyEvent *event)
{
    const QString typed = event->text();
    return !typed.isEmpty() && typed.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QLineEdit(parent)
{}

void TextBox::setMaxLength(int length)
{
    m_maxLength = length;
    delete validator();
    setValidator(length > 0 ? new LengthLimit(length, this) : nullptr);
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (m_maxLength > 0 && !isReadOnly() && typesText(event) &&
        text().size() - selectedText().size() + event->text().size() > m_maxLength) {
        event->accept(); // full: the key is refused
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::setSelStart(int start)
{
    setCursorPosition(start);
}

void TextBox::setSelLength(int length)
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    setSelection(start, length);
}

namespace {

// The focus comes back to a box when its window is activated again or a
// message box or menu closes; that is no move of the user's or the
// program's, and must not select what the user was typing into.
bool focusMoved(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

void TextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (focusMoved(event))
        emit gotFocus();
}

namespace {

bool isBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

MultiLineBox::MultiLineBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        m_keepsGivenText = false;
        m_givenText.clear();
    });
    // Lines added while the caret blinks keep their layouts too.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (m_layoutsKept)
            keepLayouts(document()->findBlock(from), document()->findBlock(from + added), true);
    });
}

QString MultiLineBox::text() const
{
    if (m_keepsGivenText)
        return m_givenText;
    QString raw = document()->toRawText();
    for (QChar &c : raw) {
        if (c == QChar::LineSeparator)
            c = QChar::ParagraphSeparator;
    }
    return raw.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

void MultiLineBox::setText(const QString &text)
{
    // The document reads CR LF, CR and LF alike as one line break, so the
    // text goes in as it is, without a line-feed copy of it.
    setPlainText(text);
    // A read-only box (the tags) keeps its text as given too, without looking
    // through it: it is read whole to be copied and saved, and the given text
    // is already CR LF, so keeping it shares it rather than copying.
    // Other text is kept as given when the document would read it back
    // otherwise: it takes separators, and the marks it uses for its own
    // frames (U+FDD0, U+FDD1), for line breaks.
    const bool keep = isReadOnly() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
                          return isBreak(c) || c == QChar(0xFDD0) || c == QChar(0xFDD1);
                      });
    if (keep) {
        m_givenText = toCrLf(text);
        m_keepsGivenText = true;
    }
}

int MultiLineBox::textLength() const
{
    // Every block break is one character in the document and two (CR LF) in the text.
    return document()->characterCount() - 1 + document()->blockCount() - 1;
}

int MultiLineBox::selectionLength() const
{
    const QString selected = textCursor().selectedText();
    int length = int(selected.size());
    for (QChar c : selected) {
        if (isBreak(c))
            ++length;
    }
    return length;
}

int MultiLineBox::positionFor(int textIndex) const
{
    int remaining = qMax(0, textIndex);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int length = block.length() - 1;
        if (remaining <= length || !block.next().isValid())
            return block.position() + qMin(remaining, length);
        remaining -= length + 2;
        if (remaining < 0)
            return block.next().position();
    }
    return 0;
}

void MultiLineBox::setSelStart(int start)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionFor(start));
    setTextCursor(cursor);
}

void MultiLineBox::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int anchor = cursor.selectionStart();
    // Text index of the anchor: its place in the document plus one per break before it.
    const QTextBlock block = document()->findBlock(anchor);
    const int startIndex = anchor + block.blockNumber();
    cursor.setPosition(anchor);
    cursor.setPosition(positionFor(startIndex + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void MultiLineBox::replaceSelection(const QString &text)
{
    textCursor().insertText(toLineFeeds(text));
}

void MultiLineBox::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    keepLayoutsWhileTheCaretBlinks();
    if (focusMoved(event))
        emit gotFocus();
}

void MultiLineBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event); // finds the caret's place one last time
    giveLayoutsBack();
}

void MultiLineBox::hideEvent(QHideEvent *event)
{
    QPlainTextEdit::hideEvent(event);
    if (m_layoutsKept)
        giveLayoutsBack();
}

void MultiLineBox::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    keepLayoutsWhileTheCaretBlinks();
}

// Each blink of the caret finds its place in the line, and each paint draws
// the line: by default Qt works out the whole line's characters and glyphs
// again for both, and throws them away only after a paint, which for a
// pasted list of megabytes on one line keeps a core busy while the window
// sits idle. While the caret blinks, the layouts are kept. A read-only box
// shows no blinking caret, and keeps nothing.
void MultiLineBox::keepLayoutsWhileTheCaretBlinks()
{
    if (m_layoutsKept || isReadOnly() || !hasFocus() || !isVisible())
        return;
    m_layoutsKept = true;
    keepLayouts(document()->begin(), document()->lastBlock(), true);
}

// Once the caret stops (the box loses the focus or hides), the layouts are
// given back, with what finding the caret's place took after the last
// paint: a long line holds some thirty bytes a character.
void MultiLineBox::giveLayoutsBack()
{
    m_layoutsKept = false;
    keepLayouts(document()->begin(), document()->lastBlock(), false);
}

void MultiLineBox::keepLayouts(QTextBlock from, const QTextBlock &to, bool keep)
{
    // A layout that keeps nothing lets go of what it holds once it has drawn;
    // drawing none of its lines (all lie below this clip) is enough.
    QImage nowhere(keep ? 0 : 1, keep ? 0 : 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter;
    if (!keep)
        painter.begin(&nowhere);
    const QRectF aboveEveryLine(0, -1e6, 1, 1);
    for (QTextBlock block = from; block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        layout->setCacheEnabled(keep);
        if (!keep)
            layout->draw(&painter, QPointF(), {}, aboveEveryLine);
        if (block == to)
            break;
    }
}

void MultiLineBox::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    if (!isReadOnly() && (enter || (!typed.isEmpty() && typed.at(0).isPrint()))) {
        int code = enter ? 13 : typed.at(0).unicode();
        if (onKeyPress) {
            onKeyPress(code);
            if (code == 0) {
                event->accept();
                return;
            }
        }
        const int added = enter ? 2 : int(typed.size());
        if (m_maxLength > 0 && textLength() - selectionLength() + added > m_maxLength) {
            event->accept(); // full: the key is refused, as a limited box does
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QString MultiLineBox::fitting(const QString &text) const
{
    if (m_maxLength <= 0)
        return toLineFeeds(text);
    const int room = m_maxLength - (textLength() - selectionLength());
    return toLineFeeds(fitted(toCrLf(text), room));
}

void MultiLineBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    textCursor().insertText(fitting(source->text()));
    ensureCursorVisible();
}

void MultiLineBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (!isReadOnly() && m_maxLength > 0 && !commit.isEmpty()) {
        const QString fit = fitting(commit);
        if (fit != commit) {
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(fit, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            event->setAccepted(cut.isAccepted());
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace larkspire
