#pragma once

#include <QString>

namespace larkspire::pages {

// Something the page code has to say about a page, at a line of it.
struct Finding
{
    int line = 0; // 1-based; 0 when it concerns the whole page
    QString text;
};

} // namespace larkspire::pages
