#pragma once

// White space as JavaScript reads it (String.prototype.trim() and \s): the
// rules taken from Lighthouse's audits read link text, attributes and
// robots.txt lines by it, not by Unicode's or HTML's white space.

#include <QChar>
#include <QStringView>

namespace larkspire::pages {

bool isScriptSpace(QChar c);
// text without that white space at either end: a view into text.
QStringView scriptTrimmed(QStringView text);

} // namespace larkspire::pages
