/*
 * Trims JavaScript white space by moving a view's two ends inward; no text is copied, and
 * all-space text becomes an empty view.
 */
#include "scriptspace.h"

namespace larkspire::pages {

bool isScriptSpace(QChar c)
{
    const char16_t u = c.unicode();
    // Each UTF-16 unit is tested alone.
    return (u >= 0x09 && u <= 0x0d) || u == 0x20 || u == 0xa0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200a) ||
           u == 0x2028 || u == 0x2029 || u == 0x202f || u == 0x205f || u == 0x3000 || u == 0xfeff;
}

QStringView scriptTrimmed(QStringView text)
{
    while (!text.isEmpty() && isScriptSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isScriptSpace(text.back()))
        text.chop(1);
    return text;
}

} // namespace larkspire::pages
