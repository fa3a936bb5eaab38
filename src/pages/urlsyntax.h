#pragma once

// An address read as browsers read it (the URL standard), where QUrl reads
// it otherwise: whether parsing fails. The clean-up before parsing is
// cleanedHref, in pageaddress.h.

#include <QString>
#include <QStringView>

namespace larkspire::pages {

// The schemes the URL standard calls special (http, https, ws, wss, ftp,
// file), whose addresses have a host and read a backslash as a slash.
bool isSpecialScheme(QStringView scheme);

// Whether a browser's URL parser refuses href (as cleanedHref leaves it)
// resolved against a page served over scheme ("http" or "https"): a host
// that is empty where one is needed, holds a forbidden character or is a
// malformed IP address, or a port that is no number up to 65535.
bool refusedAsUrl(QStringView href, QStringView scheme);

} // namespace larkspire::pages
