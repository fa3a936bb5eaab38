#pragma once

// When a page last changed, as a sitemap's lastmod says it: a W3C date
// (YYYY-MM-DD) or a date and time with its zone. The one rule for a values
// file's lastmod cell, a page's article:modified_time and an existing
// sitemap's lastmod.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace larkspire::site {

// The value, trimmed, when it is such a date or date and time (a real day,
// a real time, a zone of at most 14 hours); nothing otherwise.
std::optional<QString> w3cDate(QStringView value);

// A file's modification time in UTC, to the second, as a lastmod.
QString lastmodOf(const QDateTime &modified);

} // namespace larkspire::site
