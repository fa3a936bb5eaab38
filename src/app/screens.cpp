/*
 * Builds the lists of property changes that the window applies when it moves from one screen to
 * another. The eight free functions at the top are the only builders of a Change, and each takes
 * only the control kind whose property it sets. Each screens function appends these in a fixed
 * order, with helpers for runs of controls and fixed sets of controls shared between screens.
 * Positions are in twips. The welcome label's caption is blanked by generating, filled by
 * instructions and reset by startOverFromResults.
 */
#include "screens.h"

#include "texts.h"

namespace larkspire {

Change show(ShowableControl control)
{
    // Change's constructor is private; these friends reach it through brace initialisation.
    return {control.control(), Property::Visible, true};
}

Change hide(ShowableControl control)
{
    return {control.control(), Property::Visible, false};
}

Change enable(SwitchableControl control)
{
    return {control.control(), Property::Enabled, true};
}

Change disable(SwitchableControl control)
{
    return {control.control(), Property::Enabled, false};
}

Change left(MovableControl control, int twips)
{
    return {control.control(), Property::Left, twips};
}

Change top(MovableControl control, int twips)
{
    return {control.control(), Property::Top, twips};
}

Change caption(LabelControl label, const QString &text)
{
    return {label.control(), Property::Caption, text};
}

Change text(TextBoxControl box, const QString &text)
{
    return {box.control(), Property::Text, text};
}

namespace screens {

namespace {

using C = Control;
using Shown = std::initializer_list<ShowableControl>;
using Switched = std::initializer_list<SwitchableControl>;

void showAll(ChangeList &list, Shown controls)
{
    for (ShowableControl control : controls)
        list << show(control);
}

void hideAll(ChangeList &list, Shown controls)
{
    for (ShowableControl control : controls)
        list << hide(control);
}

void enableAll(ChangeList &list, Switched controls)
{
    for (SwitchableControl control : controls)
        list << enable(control);
}

void disableAll(ChangeList &list, Switched controls)
{
    for (SwitchableControl control : controls)
        list << disable(control);
}

// Two changes, left first, then top.
void place(ChangeList &list, MovableControl control, int leftTwips, int topTwips)
{
    list << left(control, leftTwips) << top(control, topTwips);
}

// The three fields' labels and boxes, without lblWelcome; generating and aboutFromEntry hide them
// all at once.
const Shown kInputForm{C::lblCompany,     C::lblCompany2, C::txtCompany,   C::lblDescription, C::lblDescription2,
                       C::txtDescription, C::lblKeywords, C::lblKeywords2, C::txtKeywords};
// With kInputBoxes, these show again what kInputForm hides, plus lblWelcome, which aboutPanel
// hides.
const Shown kFormLabelsAndWelcome{C::lblCompany,  C::lblCompany2,  C::lblDescription, C::lblDescription2,
                                  C::lblKeywords, C::lblKeywords2, C::lblWelcome};
const Shown kInputBoxes{C::txtCompany, C::txtDescription, C::txtKeywords};
// Disabled while generating and enabled again by resultsReady, so no click lands mid-run.
const Switched kPauseButtons{C::imgNew, C::imgExit, C::imgAboutUs, C::imgAboutUs2};
const Shown kAboutPanel{C::imgWebSite, C::lblCompanyAbout, C::lblCompanyName, C::lblCopyright};

// What both About screens show once their own buttons are set.
void aboutPanel(ChangeList &list, const QString &companyName, const QString &contact)
{
    list << show(C::imgWebSite);
    place(list, C::imgWebSite, 240, 3000);
    list << hide(C::lblWelcome);
    list << show(C::lblCompanyName);
    place(list, C::lblCompanyName, 3840, 720);
    list << show(C::lblCopyright);
    list << show(C::lblCompanyAbout);
    place(list, C::lblCompanyAbout, 3720, 2160);
    list << caption(C::lblCompanyName, companyName);
    list << caption(C::lblCopyright, contact);
}

// Hides the About panel after the given Go Back button.
void leaveAbout(ChangeList &list, ShowableControl goBack)
{
    list << hide(goBack);
    // The four panel controls, the same set in both directions.
    hideAll(list, kAboutPanel);
}

} // namespace

ChangeList load(const QString &versionLabel, const QString &webHost)
{
    ChangeList list;
    place(list, C::imgGenerate, 3023, 6120);
    place(list, C::imgAboutUs, 5228, 5880);
    list << caption(C::lblVersion, versionLabel);
    list << caption(C::lblURL, webHost);
    return list;
}

ChangeList generating()
{
    ChangeList list;
    hideAll(list, kInputForm);
    // The caption is blanked rather than hidden, so instructions() can later fill the same label.
    list << caption(C::lblWelcome, QString());
    list << show(C::lblGenerating);
    place(list, C::lblGenerating, 2603, 3450);
    disableAll(list, kPauseButtons);
    // The enabled timer's ticks lead to resultsShown and then resultsReady.
    list << enable(C::Timer);
    return list;
}

ChangeList resultsShown()
{
    ChangeList list;
    list << hide(C::lblGenerating);
    // imgAboutUs gives way to imgAboutUs2, which sits further right, at 5805 rather than 5228.
    list << hide(C::imgGenerate);
    list << hide(C::imgAboutUs);
    list << show(C::imgAboutUs2);
    place(list, C::imgCopy, 2445, 6075);
    place(list, C::imgSave, 3885, 6165);
    place(list, C::imgAboutUs2, 5805, 5880);
    place(list, C::lblTags, 3270, 2280);
    place(list, C::txtTags, 263, 2880);
    showAll(list, {C::lblTags, C::txtTags, C::imgCopy, C::imgSave});
    return list;
}

ChangeList resultsReady()
{
    ChangeList list;
    list << disable(C::Timer);
    enableAll(list, kPauseButtons);
    return list;
}

ChangeList instructions()
{
    return {caption(C::lblWelcome, texts::instructions())};
}

ChangeList aboutFromEntry(const QString &companyName, const QString &contact)
{
    ChangeList list;
    hideAll(list, kInputForm);
    // imgAboutUs stays in view but disabled, while imgGoBack offers the way out.
    hideAll(list, {C::txtTags, C::lblTags, C::imgGenerate, C::imgNew});
    list << disable(C::imgAboutUs);
    list << show(C::imgGoBack);
    aboutPanel(list, companyName, contact);
    return list;
}

ChangeList aboutFromResults(const QString &companyName, const QString &contact)
{
    ChangeList list;
    hideAll(list, {C::txtTags, C::lblTags, C::imgCopy, C::imgSave, C::imgNew});
    // As on entry, the About button is disabled, not hidden; backToResults enables it again.
    list << disable(C::imgAboutUs2);
    list << show(C::imgGoBack2);
    aboutPanel(list, companyName, contact);
    return list;
}

ChangeList backToEntry()
{
    ChangeList list;
    leaveAbout(list, C::imgGoBack);
    showAll(list, {C::imgGenerate, C::imgNew});
    showAll(list, kFormLabelsAndWelcome);
    showAll(list, kInputBoxes);
    list << enable(C::imgAboutUs);
    return list;
}

ChangeList backToResults()
{
    ChangeList list;
    leaveAbout(list, C::imgGoBack2);
    // Unlike backToEntry, the input form stays hidden: only the results controls and lblWelcome
    // return.
    showAll(list, {C::imgCopy, C::imgNew, C::imgSave, C::lblTags, C::lblWelcome, C::txtTags});
    list << enable(C::imgAboutUs2);
    return list;
}

ChangeList startOverFromResults()
{
    ChangeList list;
    // imgNew stays shown from the results screen, so it is not listed again.
    hideAll(list, {C::txtTags, C::lblTags, C::imgAboutUs2, C::imgCopy, C::imgSave});
    showAll(list, {C::imgAboutUs, C::imgGenerate});
    showAll(list, kFormLabelsAndWelcome);
    showAll(list, kInputBoxes);
    list << enable(C::imgAboutUs);
    // The caption goes back from the instructions to the welcome text, which is held as UTF-8
    // bytes.
    list << caption(C::lblWelcome, QString::fromUtf8(texts::kWelcome));
    return list;
}

ChangeList clearFields()
{
    // Only the three boxes' contents; nothing is shown or hidden.
    return {text(C::txtCompany, QString()), text(C::txtDescription, QString()), text(C::txtKeywords, QString())};
}

} // namespace screens
} // namespace larkspire
