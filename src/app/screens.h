#pragma once

// Each move between screens is a fixed, ordered list of single property
// changes on the window's controls; the window applies a list with one routine.

#include "layout.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace larkspire {

enum class Property { Visible, Enabled, Left, Top, Caption, Text };

// One property change on one control. Only the functions below make one, and
// each takes only the kinds of control that have its property: a caption for
// a picture, say, does not compile.
class Change
{
public:
    Control control() const { return m_control; }
    Property property() const { return m_property; }
    bool on() const { return m_value.toBool(); }        // Visible, Enabled
    int twips() const { return m_value.toInt(); }       // Left, Top
    QString text() const { return m_value.toString(); } // Caption, Text

    friend Change show(ShowableControl control);
    friend Change hide(ShowableControl control);
    friend Change enable(SwitchableControl control);
    friend Change disable(SwitchableControl control);
    friend Change left(MovableControl control, int twips);
    friend Change top(MovableControl control, int twips);
    friend Change caption(LabelControl label, const QString &text);
    friend Change text(TextBoxControl box, const QString &text);

private:
    Change(Control control, Property property, QVariant value)
        : m_control(control)
        , m_property(property)
        , m_value(std::move(value))
    {}

    Control m_control;
    Property m_property;
    QVariant m_value;
};

Change show(ShowableControl control);
Change hide(ShowableControl control);
// A timer counts while enabled; a picture takes clicks.
Change enable(SwitchableControl control);
Change disable(SwitchableControl control);
Change left(MovableControl control, int twips);
Change top(MovableControl control, int twips);
Change caption(LabelControl label, const QString &text);
Change text(TextBoxControl box, const QString &text);

using ChangeList = QList<Change>;

namespace screens {

// At load: the two buttons to their places, then the version and web-host labels.
ChangeList load(const QString &versionLabel, const QString &webHost);
// Generate, once the inputs are checked: the form gives way to the
// "Generating" notice and the timer starts.
ChangeList generating();
// The tick, before the instructions and the tags are filled in.
ChangeList resultsShown();
// The tick, after them: the timer stops and the buttons work again.
ChangeList resultsReady();
ChangeList instructions();
ChangeList aboutFromEntry(const QString &companyName, const QString &contact);
ChangeList aboutFromResults(const QString &companyName, const QString &contact);
ChangeList backToEntry();
ChangeList backToResults();
ChangeList startOverFromResults();
ChangeList clearFields();

} // namespace screens
} // namespace larkspire
