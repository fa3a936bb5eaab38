#pragma once

// The kinds of control the window is built from. Positions and sizes are
// given in twips (15 to a pixel at 96 dots per inch) and turned into pixels
// by twipsToPixels alone.

#include "picturesizes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QWidget>

#include <functional>

namespace larkspire {

// Nearest pixel, halves up.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (2 * twips + 15) / 30 : -((-2 * twips + 15) / 30);
}

// A label whose caption may carry access-key ampersands.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measure();

    QString m_caption;
    // Measured when the caption, size or font change rather than at every
    // paint: the shortened form of one word too wide for the label (empty
    // when it fits).
    QRect m_measuredBox;
    QString m_elided;
};

// A picture that serves as a button: exactly its picture's size, never takes
// the focus, and clicks only while enabled.
class ImageButton : public QWidget
{
    Q_OBJECT
public:
    ImageButton(const QString &picture, QWidget *parent = nullptr);
    QString picture() const { return m_picture; }
    // A picture for the mouse pointer over this button, made when the
    // pointer first comes over it.
    void setPointerPicture(const pictures::Picture &picture)
    {
        m_pointerPicture = QLatin1String(picture.resource);
        m_pointerSize = QSize(picture.width, picture.height);
    }
    // A keyboard shortcut acts as a click, and like a click only on a shown,
    // enabled button. Returns whether it acted.
    bool activate();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_picture;
    QPixmap m_pixmap; // the picture at the size and scale last painted
    QString m_pointerPicture;
    QSize m_pointerSize;
    bool m_pressed = false;
};

// A one-pixel line between two points given in the parent's pixels.
class LineControl : public QWidget
{
    Q_OBJECT
public:
    LineControl(QPoint from, QPoint to, QWidget *parent = nullptr);
    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPoint m_from;
    QPoint m_to;
};

// What the window's procedures need of a text box of either kind. Text uses
// CR LF between lines; selections count characters of that text.
class TextField
{
public:
    virtual ~TextField() = default;
    virtual QString text() const = 0;
    // The length of text(), without building it.
    virtual int textLength() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual void setSelStart(int start) = 0;
    virtual void setSelLength(int length) = 0;
    virtual void replaceSelection(const QString &text) = 0;
    virtual QWidget *widget() = 0;
};

// A single-line box. Its length limit counts as fieldlimits.h counts: typed
// text that does not fit is refused, and text that arrives any other way
// (pasted, dropped, committed by an input method) is cut to fit between two
// characters.
class TextBox : public QLineEdit, public TextField
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);
    // Hides QLineEdit's own limit, which cuts a pasted character in two. 0: no limit.
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }
    QString text() const override { return QLineEdit::text(); }
    int textLength() const override { return int(QLineEdit::text().size()); }
    void setText(const QString &text) override { QLineEdit::setText(text); }
    void setSelStart(int start) override;
    void setSelLength(int length) override;
    void replaceSelection(const QString &text) override { insert(text); }
    QWidget *widget() override { return this; }

signals:
    // The user or the program moved the focus into the box.
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_maxLength = 0;
};

// A multi-line box. maxLength counts as fieldlimits.h counts (characters of
// the CR LF text, so a line break counts two); 0 means no limit. Typed text
// that does not fit is refused; pasted, dropped or input-method text is cut
// to fit between two characters.
class MultiLineBox : public QPlainTextEdit, public TextField
{
    Q_OBJECT
public:
    explicit MultiLineBox(QWidget *parent = nullptr);

    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

    QString text() const override;
    int textLength() const override;
    void setText(const QString &text) override;
    void setSelStart(int start) override;
    void setSelLength(int length) override;
    void replaceSelection(const QString &text) override;
    QWidget *widget() override { return this; }

    // Sees each typed character first, as its code; setting the code to 0
    // drops the key.
    std::function<void(int &keyAscii)> onKeyPress;

signals:
    // The user or the program moved the focus into the box.
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    int selectionLength() const;
    int positionFor(int textIndex) const;
    QString fitting(const QString &text) const;
    void keepLayoutsWhileTheCaretBlinks();
    void giveLayoutsBack();
    void keepLayouts(QTextBlock from, const QTextBlock &to, bool keep);

    int m_maxLength = 0;
    // The text is read from the document, not kept beside it, except text
    // given to setText of a read-only box, or holding separators the
    // document would read back as line breaks: that is kept as given until
    // the document changes.
    QString m_givenText;
    bool m_keepsGivenText = false;
    // Whether the lines' layouts are kept whole, while the caret blinks.
    bool m_layoutsKept = false;
};

} // namespace larkspire
