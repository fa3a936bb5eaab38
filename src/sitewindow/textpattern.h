#pragma once

// A pattern of the Edit menu's fills ("{title} | {site}"): its
// placeholders replaced by a page's values.

#include <QList>
#include <QString>

#include <utility>

namespace larkspire::sitewindow {

// Each placeholder ("{title}") and its value.
using PatternValues = QList<std::pair<QString, QString>>;

// pattern with each placeholder replaced by its value, in one pass, so that
// a value holding a placeholder's name is never replaced again.
QString fillPattern(const QString &pattern, const PatternValues &values);

} // namespace larkspire::sitewindow
