#pragma once

#include <QString>

namespace larkspire::pages {

// Something the page code has to say about a page, at a line of it.
struct Finding
{
    int line = 0; // 1-based; 0 when it concerns the whole page
    QString text;
};

// Why the page code read a page no further, as data: the front ends word it.
enum class NotRead {
    TooDeep, // elements nested deeper than kNestingLimit
};

// A browser nests elements no deeper than this; the page code reads no page
// that nests them deeper, rather than take minutes over it.
inline constexpr int kNestingLimit = 512;

} // namespace larkspire::pages
