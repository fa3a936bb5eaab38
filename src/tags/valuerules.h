#pragma once

// What may be improved in a value, by the rules search engines apply to
// META tags: the one place for them, used by --check on the values given and
// by --audit on the values found in pages.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace larkspire {

// Search results show about the first 155 to 160 characters of a description.
inline constexpr int kDescriptionShownLength = 160;

// Shorter than this, a description says too little for search results to use it.
inline constexpr int kDescriptionShortLength = 70;

// The finding for a description longer than search results show (length as
// the boxes count it), without the field's name.
QString longDescriptionFinding(qsizetype length);

// Each keyword given more than once (case and surrounding spaces ignored),
// once, as first written, in order.
QStringList repeatedKeywords(QStringView keywords);

// The finding for one of them, without the field's name.
QString repeatedKeywordFinding(QStringView keyword);

// Whether the keyword list has an empty keyword (two commas in a row, or a
// comma at the start or end).
bool hasEmptyKeyword(QStringView keywords);

// Whether a Robots value asks search engines not to index the page: "noindex"
// or "none", in any case, in any of its comma-separated places.
bool forbidsIndexing(QStringView robots);

} // namespace larkspire
