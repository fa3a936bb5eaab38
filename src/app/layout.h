#pragma once

// The window's controls as they stand when it is created, in creation order.
// Every place and size is in twips; a line's four numbers are its end points.

#include "picturesizes.h"

#include <QtCore/qnamespace.h>

#include <span>

namespace larkspire {

enum class ControlKind { SaveDialog, TextBox, Timer, Image, Label, Line };

struct FontSpec
{
    double points = 0; // 0: the toolkit's default font
    bool bold = false;
    bool italic = false;
};

struct ControlSpec
{
    ControlKind kind;
    const char *name;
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
    const char *labelledBy = nullptr;
    const char *describedBy = nullptr;
};

std::span<const ControlSpec> windowLayout();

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
