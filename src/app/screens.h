#pragma once

// Each move between screens is a fixed, ordered list of single property
// changes on named controls; the window applies a list with one routine.

#include <QList>
#include <QString>
#include <QVariant>

namespace larkspire {

enum class Property { Visible, Enabled, Left, Top, Caption, Text };

struct Change
{
    const char *control;
    Property property;
    QVariant value; // bool, twips, or text
};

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
