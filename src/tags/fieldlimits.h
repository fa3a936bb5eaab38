#pragma once

// How much the company and description boxes hold, and where text that does
// not fit is cut. Lengths are counted as the boxes count them: in UTF-16 code
// units of the text in its CR LF form, so a line break counts two and a
// character outside the Basic Multilingual Plane (most emoji) counts two.

#include <QString>
#include <QStringView>

namespace larkspire {

inline constexpr int kCompanyMaxLength = 75;
inline constexpr int kDescriptionMaxLength = 255;

// The length of the longest start of text that is at most room long and ends
// between two characters as a reader sees them: never inside a surrogate
// pair, never between CR and LF, never between a letter and its combining
// marks. 0 when not even the first character fits.
qsizetype fittingLength(QStringView text, qsizetype room);

// The longest start of text that fits in room, as above.
QString fitted(const QString &text, qsizetype room);

} // namespace larkspire
