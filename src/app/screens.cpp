#include "screens.h"

#include "texts.h"

namespace larkspire::screens {

namespace {

using P = Property;

void set(ChangeList &list, std::initializer_list<const char *> controls, Property property, const QVariant &value)
{
    for (const char *control : controls)
        list.append({control, property, value});
}

void place(ChangeList &list, const char *control, int left, int top)
{
    list.append({control, P::Left, left});
    list.append({control, P::Top, top});
}

const std::initializer_list<const char *> kInputForm{"lblCompany",     "lblCompany2",     "txtCompany",
                                                     "lblDescription", "lblDescription2", "txtDescription",
                                                     "lblKeywords",    "lblKeywords2",    "txtKeywords"};
const std::initializer_list<const char *> kFormLabelsAndWelcome{
    "lblCompany", "lblCompany2", "lblDescription", "lblDescription2", "lblKeywords", "lblKeywords2", "lblWelcome"};
const std::initializer_list<const char *> kInputBoxes{"txtCompany", "txtDescription", "txtKeywords"};
const std::initializer_list<const char *> kPauseButtons{"imgNew", "imgExit", "imgAboutUs", "imgAboutUs2"};
const std::initializer_list<const char *> kAboutPanel{"imgWebSite", "lblCompanyAbout", "lblCompanyName",
                                                      "lblCopyright"};

// What both About screens show once their own buttons are set.
void aboutPanel(ChangeList &list, const QString &companyName, const QString &contact)
{
    list.append({"imgWebSite", P::Visible, true});
    place(list, "imgWebSite", 240, 3000);
    list.append({"lblWelcome", P::Visible, false});
    list.append({"lblCompanyName", P::Visible, true});
    place(list, "lblCompanyName", 3840, 720);
    list.append({"lblCopyright", P::Visible, true});
    list.append({"lblCompanyAbout", P::Visible, true});
    place(list, "lblCompanyAbout", 3720, 2160);
    list.append({"lblCompanyName", P::Caption, companyName});
    list.append({"lblCopyright", P::Caption, contact});
}

// Hides the About panel after the given Go Back button.
void leaveAbout(ChangeList &list, const char *goBack)
{
    list.append({goBack, P::Visible, false});
    set(list, kAboutPanel, P::Visible, false);
}

} // namespace

ChangeList load(const QString &versionLabel, const QString &webHost)
{
    ChangeList list;
    place(list, "imgGenerate", 3023, 6120);
    place(list, "imgAboutUs", 5228, 5880);
    list.append({"lblVersion", P::Caption, versionLabel});
    list.append({"lblURL", P::Caption, webHost});
    return list;
}

ChangeList generating()
{
    ChangeList list;
    set(list, kInputForm, P::Visible, false);
    list.append({"lblWelcome", P::Caption, QString()});
    list.append({"lblGenerating", P::Visible, true});
    place(list, "lblGenerating", 2603, 3450);
    set(list, kPauseButtons, P::Enabled, false);
    list.append({"Timer", P::Enabled, true});
    return list;
}

ChangeList resultsShown()
{
    ChangeList list;
    list.append({"lblGenerating", P::Visible, false});
    list.append({"imgGenerate", P::Visible, false});
    list.append({"imgAboutUs", P::Visible, false});
    list.append({"imgAboutUs2", P::Visible, true});
    place(list, "imgCopy", 2445, 6075);
    place(list, "imgSave", 3885, 6165);
    place(list, "imgAboutUs2", 5805, 5880);
    place(list, "lblTags", 3270, 2280);
    place(list, "txtTags", 263, 2880);
    set(list, {"lblTags", "txtTags", "imgCopy", "imgSave"}, P::Visible, true);
    return list;
}

ChangeList resultsReady()
{
    ChangeList list;
    list.append({"Timer", P::Enabled, false});
    set(list, kPauseButtons, P::Enabled, true);
    return list;
}

ChangeList instructions()
{
    return {{"lblWelcome", P::Caption, texts::instructions()}};
}

ChangeList aboutFromEntry(const QString &companyName, const QString &contact)
{
    ChangeList list;
    set(list, kInputForm, P::Visible, false);
    set(list, {"txtTags", "lblTags", "imgGenerate", "imgNew"}, P::Visible, false);
    list.append({"imgAboutUs", P::Enabled, false});
    list.append({"imgGoBack", P::Visible, true});
    aboutPanel(list, companyName, contact);
    return list;
}

ChangeList aboutFromResults(const QString &companyName, const QString &contact)
{
    ChangeList list;
    set(list, {"txtTags", "lblTags", "imgCopy", "imgSave", "imgNew"}, P::Visible, false);
    list.append({"imgAboutUs2", P::Enabled, false});
    list.append({"imgGoBack2", P::Visible, true});
    aboutPanel(list, companyName, contact);
    return list;
}

ChangeList backToEntry()
{
    ChangeList list;
    leaveAbout(list, "imgGoBack");
    set(list, {"imgGenerate", "imgNew"}, P::Visible, true);
    set(list, kFormLabelsAndWelcome, P::Visible, true);
    set(list, kInputBoxes, P::Visible, true);
    list.append({"imgAboutUs", P::Enabled, true});
    return list;
}

ChangeList backToResults()
{
    ChangeList list;
    leaveAbout(list, "imgGoBack2");
    set(list, {"imgCopy", "imgNew", "imgSave", "lblTags", "lblWelcome", "txtTags"}, P::Visible, true);
    list.append({"imgAboutUs2", P::Enabled, true});
    return list;
}

ChangeList startOverFromResults()
{
    ChangeList list;
    set(list, {"txtTags", "lblTags", "imgAboutUs2", "imgCopy", "imgSave"}, P::Visible, false);
    set(list, {"imgAboutUs", "imgGenerate"}, P::Visible, true);
    set(list, kFormLabelsAndWelcome, P::Visible, true);
    set(list, kInputBoxes, P::Visible, true);
    list.append({"imgAboutUs", P::Enabled, true});
    list.append({"lblWelcome", P::Caption, QString::fromUtf8(texts::kWelcome)});
    return list;
}

ChangeList clearFields()
{
    ChangeList list;
    set(list, kInputBoxes, P::Text, QString());
    return list;
}

} // namespace larkspire::screens
