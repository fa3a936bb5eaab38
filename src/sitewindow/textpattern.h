#pragma once

// A pattern of the Edit menu's fills ("{title} | {site}"): its
// placeholders replaced by a page's values.
//
// A placeholder whose value is empty (or white space) is left out with the
// separator that would dangle beside it. A separator is the literal text
// between two placeholders, or between a placeholder and the pattern's
// start or end. The text before the first placeholder goes with it, the
// text after the last with that; between two placeholders that are kept,
// with empty ones left out between them, the separator that followed the
// first of the two stays. So "{title} | {site}" without a company is the
// title alone, and a pattern whose placeholders are all empty gives nothing.

#include <QList>
#include <QString>

#include <utility>

namespace larkspire::sitewindow {

// Each placeholder ("{title}") and its value.
using PatternValues = QList<std::pair<QString, QString>>;

// pattern with each placeholder replaced by its value, in one pass, so that
// a value holding a placeholder's name is never replaced again. Braces that
// name no placeholder are literal text.
QString fillPattern(const QString &pattern, const PatternValues &values);

} // namespace larkspire::sitewindow
