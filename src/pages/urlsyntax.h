#pragma once

// An address read as browsers read it (the URL standard), where QUrl reads
// it otherwise: the clean-up before parsing, and whether parsing fails.

#include <QString>
#include <QStringView>

namespace larkspire::pages {

// Leading and trailing C0 controls and spaces dropped, tabs and line
// breaks inside dropped: what a browser parses of an attribute's value.
QString cleanedAddress(QStringView href);

// Whether a browser's URL parser refuses href (as cleanedAddress leaves it)
// resolved against a page served over scheme ("http" or "https"): a host
// that is empty where one is needed, holds a forbidden character or is a
// malformed IP address, or a port that is no number up to 65535.
bool refusedAsUrl(QStringView href, QStringView scheme);

} // namespace larkspire::pages
