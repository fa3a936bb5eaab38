#pragma once

// How wide a text is in a search result: shaped with HarfBuzz over Liberation
// Sans (metric-compatible with Arial, the font search results are measured
// in), with the font's default features. No display needed, and safe on any
// thread: the font is loaded once, by the first measure, and only read after.

#include <QString>
#include <QStringView>

#include <optional>

namespace larkspire::pages {

// The font measured with (Debian's fonts-liberation2).
inline constexpr char kWidthFontFile[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A width a search result shows, at a font size.
struct WidthLimit
{
    double pixels = 0;
    double fontPixels = 0;
};

// Search results publish no exact limit; these are what audit tools assume.
inline constexpr WidthLimit kTitleWidthLimit{580, 20};
inline constexpr WidthLimit kDescriptionWidthLimit{920, 14};

// The text's advance in pixels at fontPixels; a character the font lacks
// counts one em. Nothing when the font cannot be read: widthFont() says so,
// for the front ends to tell the user once.
std::optional<double> textWidth(QStringView text, double fontPixels);

// The font measured with, and whether it could be read.
struct WidthFont
{
    QString file;
    bool readable = false;
};
WidthFont widthFont();

// Measures with another font file from then on (kWidthFontFile again for an
// empty one), so that a missing font can be tried. Not while measuring.
void setWidthFontFile(const QString &file);

} // namespace larkspire::pages
