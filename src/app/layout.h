#pragma once

// The window's controls as they stand when it is created, in creation order.
// Every place and size is in twips; a line's four numbers are its end points.

#include "picturesizes.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace larkspire {

enum class ControlKind { SaveDialog, TextBox, Timer, Image, Label, Line };

// Every control of the window, in creation order, with its kind. Its name
// here is its identity in the code and its objectName when the program runs,
// so a misspelt name does not compile.
#define LARKSPIRE_WINDOW_CONTROLS(X)                                                                                   \
    X(CommonDialog, SaveDialog)                                                                                        \
    X(txtTags, TextBox)                                                                                                \
    X(Timer, Timer)                                                                                                    \
    X(txtKeywords, TextBox)                                                                                            \
    X(txtDescription, TextBox)                                                                                         \
    X(txtCompany, TextBox)                                                                                             \
    X(imgNew, Image)                                                                                                   \
    X(imgAboutUs2, Image)                                                                                              \
    X(lblCopyright, Label)                                                                                             \
    X(lblCompanyAbout, Label)                                                                                          \
    X(lblCompanyName, Label)                                                                                           \
    X(imgWebSite, Image)                                                                                               \
    X(imgExit, Image)                                                                                                  \
    X(lblURL, Label)                                                                                                   \
    X(lblVersion, Label)                                                                                               \
    X(imgSave, Image)                                                                                                  \
    X(imgCopy, Image)                                                                                                  \
    X(lblTags, Label)                                                                                                  \
    X(lblCompany, Label)                                                                                               \
    X(lblCompany2, Label)                                                                                              \
    X(lblKeywords, Label)                                                                                              \
    X(lblKeywords2, Label)                                                                                             \
    X(lblDescription2, Label)                                                                                          \
    X(lblDescription, Label)                                                                                           \
    X(imgAboutUs, Image)                                                                                               \
    X(imgGenerate, Image)                                                                                              \
    X(lblWelcome, Label)                                                                                               \
    X(linRight, Line)                                                                                                  \
    X(linBottom, Line)                                                                                                 \
    X(linLeft, Line)                                                                                                   \
    X(linTop, Line)                                                                                                    \
    X(lblGenerating, Label)                                                                                            \
    X(imgGoBack, Image)                                                                                                \
    X(imgGoBack2, Image)

enum class Control : std::uint8_t {
#define LARKSPIRE_CONTROL_ID(name, kind) name,
    LARKSPIRE_WINDOW_CONTROLS(LARKSPIRE_CONTROL_ID)
#undef LARKSPIRE_CONTROL_ID
};

namespace detail {
struct ControlFacts
{
    const char *name;
    ControlKind kind;
};
inline constexpr ControlFacts kControlFacts[]{
#define LARKSPIRE_CONTROL_FACTS(name, kind) {#name, ControlKind::kind},
    LARKSPIRE_WINDOW_CONTROLS(LARKSPIRE_CONTROL_FACTS)
#undef LARKSPIRE_CONTROL_FACTS
};

// Never defined: reached only while the compiler checks a control's kind,
// where calling it stops the build with its name in the message.
void controlOfTheWrongKindForThisChange();
void noControlOfThisName();
} // namespace detail

inline constexpr std::size_t kControlCount = std::size(detail::kControlFacts);

constexpr std::size_t indexOf(Control control)
{
    return static_cast<std::size_t>(control);
}
constexpr const char *nameOf(Control control)
{
    return detail::kControlFacts[indexOf(control)].name;
}
constexpr ControlKind kindOf(Control control)
{
    return detail::kControlFacts[indexOf(control)].kind;
}

// The control with the given name, found while compiling.
consteval Control controlNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (name == detail::kControlFacts[i].name)
            return Control(i);
    }
    detail::noControlOfThisName();
    return Control{};
}

// A control of one of the given kinds. It is made only while compiling, so a
// control of another kind is refused by the compiler, not met at run time.
template<ControlKind... Kinds> class ControlOf
{
public:
    consteval ControlOf(Control control)
        : m_control(control)
    {
        if (!((kindOf(control) == Kinds) || ...))
            detail::controlOfTheWrongKindForThisChange();
    }
    constexpr Control control() const { return m_control; }

private:
    Control m_control;
};

// The controls each kind of screen change applies to.
using ShowableControl = ControlOf<ControlKind::Label, ControlKind::TextBox, ControlKind::Image>;
using SwitchableControl = ControlOf<ControlKind::Image, ControlKind::Timer>;
using MovableControl = ControlOf<ControlKind::Label, ControlKind::TextBox, ControlKind::Image>;
using LabelControl = ControlOf<ControlKind::Label>;
using TextBoxControl = ControlOf<ControlKind::TextBox>;
using ImageControl = ControlOf<ControlKind::Image>;

struct FontSpec
{
    double points = 0; // 0: the toolkit's default font
    bool bold = false;
    bool italic = false;
};

struct ControlSpec
{
    Control control;
    int left = 0;   // X1 of a line
    int top = 0;    // Y1 of a line
    int width = 0;  // X2 of a line
    int height = 0; // Y2 of a line
    bool visible = true;
    int tabIndex = -1;
    const char *caption = nullptr; // a label's caption, an image's picture
    FontSpec font{};
    Qt::Alignment align = Qt::AlignLeft;
    bool multiLine = false;
    int maxLength = 0; // 0: no limit
    bool verticalScrollBar = false;
    bool locked = false;
    // How assistive technology and tooltips name a picture button, and its key.
    const char *accessibleName = nullptr;
    const char *shortcut = nullptr;
    // The labels that name a text box and hint at what goes in it.
    std::optional<Control> labelledBy{};
    std::optional<Control> describedBy{};
};

// One row a control, in the order of Control.
std::span<const ControlSpec, kControlCount> windowLayout();

// A picture's pixels in twips: every picture is shown at its own size.
constexpr int twips(int pixels)
{
    return pixels * 15;
}

// The background picture fills the window's inside exactly.
inline constexpr int kClientWidthTwips = twips(pictures::kBackground.width);
inline constexpr int kClientHeightTwips = twips(pictures::kBackground.height);
inline constexpr int kTimerIntervalMs = 1500;

} // namespace larkspire
