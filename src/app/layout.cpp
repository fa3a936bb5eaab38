/*
 * Holds the window's starting state as one table, built while compiling: a row for each control
 * gives its place and size in twips, whether it shows, its tab index, caption or picture resource,
 * font, alignment, text-box options, accessible name, shortcut and the labels tied to a text box.
 * Picture buttons take their size from the picture, so a 10-pixel width becomes twips(10) = 150
 * twips. Two constexpr checks, run by static_assert, stop the build if the table drifts from the
 * Control list or links a text box wrongly. windowLayout() hands the table out as a fixed-size
 * span, so a caller can look up a control's row by its Control value.
 */
#include "layout.h"

#include "fieldlimits.h"
#include "texts.h"

#include <array>

namespace larkspire {

namespace {

using C = Control;
using namespace pictures;
// Fonts shared by several rows. A row that sets no font keeps FontSpec's default of 0 points,
// which means the toolkit's own font.
constexpr FontSpec kSmallBold{8.25, true, false};
constexpr FontSpec kSmallItalic{8.25, false, true};
constexpr FontSpec kLarge{18, false, false};
constexpr FontSpec kHeading{14.25, true, false};
// Only horizontal centring is named here; rows that set no align keep Qt::AlignLeft from
// ControlSpec.
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// One row a control; clang-format would break the rows apart.
// clang-format off
constexpr std::array kLayout{
    ControlSpec{.control = C::CommonDialog, .left = 1080, .top = 7440, .visible = false,
                .caption = texts::kSaveDialogTitle},
    ControlSpec{.control = C::txtTags, .left = 1200, .top = 8400, .width = 9495, .height = 2775,
                .visible = false, .tabIndex = 12, .multiLine = true, .verticalScrollBar = true, .locked = true,
                .labelledBy = C::lblTags},
    ControlSpec{.control = C::Timer, .left = 10080, .top = 5880, .visible = false},
    ControlSpec{.control = C::txtKeywords, .left = 3720, .top = 4080, .width = 5895, .height = 1575,
                .tabIndex = 3, .multiLine = true,
                .labelledBy = C::lblKeywords, .describedBy = C::lblKeywords2},
    ControlSpec{.control = C::txtDescription, .left = 3720, .top = 3120, .width = 5895,
                .height = 735, .tabIndex = 2, .multiLine = true, .maxLength = kDescriptionMaxLength,
                .labelledBy = C::lblDescription, .describedBy = C::lblDescription2},
    ControlSpec{.control = C::txtCompany, .left = 3720, .top = 2520, .width = 5895, .height = 375,
                .tabIndex = 1, .maxLength = kCompanyMaxLength,
                .labelledBy = C::lblCompany, .describedBy = C::lblCompany2},
    ControlSpec{.control = C::imgNew, .left = 8880, .top = 6720,
                .width = twips(kNew.width), .height = twips(kNew.height), .caption = kNew.resource,
                .accessibleName = "Start over", .shortcut = "Alt+N"},
    ControlSpec{.control = C::imgAboutUs2, .left = 5228, .top = 5880,
                .width = twips(kAbout.width), .height = twips(kAbout.height), .visible = false,
                .caption = kAbout.resource, .accessibleName = "About us", .shortcut = "Alt+A"},
    ControlSpec{.control = C::lblCopyright, .left = 3720, .top = 4560, .width = 5775, .height = 1095,
                .tabIndex = 17, .font = kSmallBold},
    ControlSpec{.control = C::lblCompanyAbout, .left = 240, .top = 8040, .width = 5775,
                .height = 2055, .visible = false, .tabIndex = 16, .caption = texts::kAboutParagraph,
                .font = kSmallBold},
    ControlSpec{.control = C::lblCompanyName, .left = 3840, .top = 720, .width = 5655, .height = 495,
                .visible = false, .tabIndex = 15, .font = kLarge, .align = kCentre},
    ControlSpec{.control = C::imgWebSite, .left = 6840, .top = 7680,
                .width = twips(kWebsite.width), .height = twips(kWebsite.height), .visible = false,
                .caption = kWebsite.resource, .accessibleName = "The maker's web site"},
    ControlSpec{.control = C::imgExit, .left = 9480, .top = 6675,
                .width = twips(kExit.width), .height = twips(kExit.height), .caption = kExit.resource,
                .accessibleName = "Exit", .shortcut = "Alt+X"},
    ControlSpec{.control = C::lblURL, .left = 120, .top = 7080, .width = 2535, .height = 255,
                .tabIndex = 14, .font = kSmallItalic},
    ControlSpec{.control = C::lblVersion, .left = 120, .top = 6840, .width = 2535, .height = 255,
                .tabIndex = 13, .font = kSmallItalic},
    ControlSpec{.control = C::imgSave, .left = 2520, .top = 7440,
                .width = twips(kSave.width), .height = twips(kSave.height), .visible = false, .caption = kSave.resource,
                .accessibleName = "Save as text file", .shortcut = "Alt+S"},
    ControlSpec{.control = C::imgCopy, .left = 1680, .top = 7440,
                .width = twips(kCopy.width), .height = twips(kCopy.height), .visible = false, .caption = kCopy.resource,
                .accessibleName = "Copy to clipboard", .shortcut = "Alt+C"},
    ControlSpec{.control = C::lblTags, .left = 3360, .top = 7680, .width = 3495, .height = 375,
                .visible = false, .tabIndex = 11, .caption = texts::kYourTags, .font = kHeading, .align = kCentre},
    ControlSpec{.control = C::lblCompany, .left = 150, .top = 2520, .width = 3495, .height = 255,
                .tabIndex = 10, .caption = "Your Company's Name:", .font = kSmallBold, .align = kCentre},
    ControlSpec{.control = C::lblCompany2, .left = 150, .top = 2760, .width = 3495, .height = 255,
                .tabIndex = 9, .caption = "(Full Company or Personal Name)", .font = kSmallItalic, .align = kCentre},
    ControlSpec{.control = C::lblKeywords, .left = 150, .top = 4560, .width = 3495, .height = 255,
                .tabIndex = 8, .caption = "Keywords For Your Web Site:", .font = kSmallBold, .align = kCentre},
    ControlSpec{.control = C::lblKeywords2, .left = 150, .top = 4800, .width = 3495, .height = 495,
                .tabIndex = 7, .caption = "(Separate Each Keyword By Commas And Do Not Duplicate Words)",
                .font = kSmallItalic, .align = kCentre},
    ControlSpec{.control = C::lblDescription2, .left = 150, .top = 3480, .width = 3495, .height = 255,
                .tabIndex = 6, .caption = "(No More Than 255 Characters)", .font = kSmallItalic, .align = kCentre},
    ControlSpec{.control = C::lblDescription, .left = 150, .top = 3240, .width = 3495, .height = 255,
                .tabIndex = 5, .caption = "Description Of Your Web Site:", .font = kSmallBold, .align = kCentre},
    ControlSpec{.control = C::imgAboutUs, .left = 5228, .top = 5880,
                .width = twips(kAbout.width), .height = twips(kAbout.height), .caption = kAbout.resource,
                .accessibleName = "About us", .shortcut = "Alt+A"},
    ControlSpec{.control = C::imgGenerate, .left = 3023, .top = 6120,
                .width = twips(kGenerate.width), .height = twips(kGenerate.height), .caption = kGenerate.resource,
                .accessibleName = "Generate", .shortcut = "Alt+G"},
    ControlSpec{.control = C::lblWelcome, .left = 3840, .top = 360, .width = 5655, .height = 1215,
                .tabIndex = 0, .caption = texts::kWelcome, .font = kSmallBold},
    ControlSpec{.control = C::linRight, .left = 9600, .top = 240, .width = 9600, .height = 1680},
    ControlSpec{.control = C::linBottom, .left = 9600, .top = 1680, .width = 3720, .height = 1680},
    ControlSpec{.control = C::linLeft, .left = 3720, .top = 240, .width = 3720, .height = 1680},
    ControlSpec{.control = C::linTop, .left = 3720, .top = 240, .width = 9600, .height = 240},
    ControlSpec{.control = C::lblGenerating, .left = 10080, .top = 6840, .width = 4815,
                .height = 495, .visible = false, .tabIndex = 4, .caption = texts::kGenerating, .font = kLarge,
                .align = kCentre},
    ControlSpec{.control = C::imgGoBack, .left = 3240, .top = 5880,
                .width = twips(kGoback.width), .height = twips(kGoback.height), .visible = false,
                .caption = kGoback.resource, .accessibleName = "Go back", .shortcut = "Alt+B"},
    ControlSpec{.control = C::imgGoBack2, .left = 3240, .top = 5880,
                .width = twips(kGoback.width), .height = twips(kGoback.height), .visible = false,
                .caption = kGoback.resource, .accessibleName = "Go back", .shortcut = "Alt+B"},
};
// clang-format on

// The table has one row for every control, in creation order, and a text box
// is named and described by labels.
constexpr bool rowsInControlOrder()
{
    // The count is checked first, so a control added to LARKSPIRE_WINDOW_CONTROLS without a row,
    // or an extra row, fails here before the order loop runs. kLayout's size is deduced from its
    // rows.
    if (kLayout.size() != kControlCount)
        return false;
    // Comparing positions catches rows that are out of order even when the count is right.
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        // Row i must name the control whose enum value is i. For example, kLayout[1] is txtTags,
        // and indexOf(txtTags) is 1. Swapping the txtTags and Timer rows would fail at i = 1.
        if (indexOf(kLayout[i].control) != i)
            return false;
    }
    // Reaching this point means every row sits at its control's index.
    return true;
}
// Any failure shows up as a build error, because the check runs while compiling and not at run
// time.
static_assert(rowsInControlOrder(), "the layout table needs one row per control, in the order of Control");

// Checks the links between text boxes and the labels that name and describe them.
constexpr bool boxesNamedByLabels()
{
    // Every row is checked, including lines, images and the timer, so a label link on any kind of
    // control other than a text box is refused.
    for (const ControlSpec &row : kLayout) {
        // Whether a row is a text box is decided by the kind given in the control list, not by the
        // control's name.
        const bool box = kindOf(row.control) == ControlKind::TextBox;
        // A text box must have labelledBy, and a control that is not a text box must not.
        // describedBy may be left out on a text box but is refused on anything else. For example,
        // txtTags has labelledBy set to lblTags and no describedBy, so it passes. An image row
        // with labelledBy set would fail.
        if (box != row.labelledBy.has_value() || (row.describedBy && !box))
            return false;
        // The two links are walked as a pair. An empty optional is skipped, so only links that are
        // present are checked.
        for (const std::optional<Control> &label : {row.labelledBy, row.describedBy}) {
            // A link must point at a Label. For example, setting describedBy to imgNew would fail
            // here even on a text box.
            if (label && kindOf(*label) != ControlKind::Label)
                return false;
        }
    }
    // Every row passed both the presence rule and the kind rule.
    return true;
}
// Like the order check, this stops the build rather than failing at run time.
static_assert(boxesNamedByLabels(), "every text box, and only a text box, is named by a label");

} // namespace

// The span's extent is kControlCount, matching the array's size, so callers get a compile-time
// length. Because of the order check, windowLayout()[indexOf(c)].control == c for every control c.
std::span<const ControlSpec, kControlCount> windowLayout()
{
    // The span refers to kLayout's static storage, so it stays valid for the whole run of the
    // program.
    return kLayout;
}

} // namespace larkspire
