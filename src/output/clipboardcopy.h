#pragma once

#include <QString>

namespace larkspire {

class Platform;

// Puts the tag text on the clipboard as plain text and tells the user how it
// went: the success notice only when the clipboard really took the text.
void copyTags(Platform &platform, const QString &tags);

} // namespace larkspire
