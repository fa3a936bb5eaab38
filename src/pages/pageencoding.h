#pragma once

// Whether a page can be read, and changed, as UTF-8: the tags are UTF-8, so
// a page in any other encoding is left as it is.

#include "finding.h"

#include <QByteArrayView>

#include <optional>

namespace larkspire::pages {

class ParsedPage;

// The length of the UTF-8 byte-order mark the page starts with: 3 or 0.
// The page is parsed, and its offsets counted, after it.
qsizetype byteOrderMarkLength(QByteArrayView page);

// Why the page is not UTF-8, when it is not: bytes that are not well-formed
// UTF-8, NUL bytes (at the line of the first), or another encoding declared in a META charset, a META http-equiv
// Content-Type or an XML declaration (at the line of the declaration).
// Nothing when the page is UTF-8.
std::optional<Finding> encodingFinding(const ParsedPage &page);

} // namespace larkspire::pages
