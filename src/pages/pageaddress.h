#pragma once

// A page's web address, from the site's base URL and the page's path below
// the site root, and the questions the edit and the audit ask of addresses.
// Pure: no files are looked at; the caller says what the folder holds.

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace larkspire::pages {

// Every address the program reads or writes (the base URL, the site's
// picture, a row's canonical and picture, the window's boxes): http or
// https with a host and no user name or password, normalised (scheme and
// host in lower case, the default port dropped, "." and ".." segments
// removed). Relative text is resolved against pageAt, when given. Nothing,
// with why in *why, when it is not one.
std::optional<QUrl> checkedAddress(const QString &text, const std::optional<QUrl> &pageAt = {}, QString *why = nullptr);

// The base URL as pages' addresses are joined to it: a checked address
// with no query and no fragment, its path ending in "/" (added when
// missing). Nothing, with why in *why, when it is not one.
std::optional<QUrl> baseUrlFrom(const QString &text, QString *why = nullptr);

struct AddressOptions
{
    bool cleanUrls = false; // page.html served at page: the suffix dropped
    // The folder also holds an index.html: an index.htm there keeps its name.
    bool indexHtmlBeside = false;
};

// The address of the page at path (below the site root, "/"-separated, no
// leading "/"), percent-encoded as a URL path requires.
QUrl pageAddress(const QUrl &base, const QString &path, const AddressOptions &options = {});

// href as a browser resolves it on the page at address (relative values
// resolved, the fragment dropped); nothing when it is not a URL.
std::optional<QUrl> resolvedAddress(const QUrl &pageAt, const QString &href);

// Whether two addresses name the same page (the fragment ignored).
bool sameAddress(const QUrl &a, const QUrl &b);
// The address as sameAddress compares it, to look addresses up by.
QUrl comparableAddress(const QUrl &url);

// Whether an address is absolute (has a scheme).
bool isAbsoluteAddress(const QString &href);

// An address no crawler can visit: another scheme than http or https, no
// host, localhost or a .localhost name, a loopback, private or link-local
// IPv4 or IPv6 address. One under the base URL given is the site's own,
// and usable: a site tried out at http://127.0.0.1:PORT/ still works.
bool isUnusableAddress(const QUrl &url, const std::optional<QUrl> &base);

// Whether an absolute address lies outside the base URL (another scheme,
// host or port, or a path not under its path).
bool isOutsideBase(const QUrl &url, const QUrl &base);

// The path of an address below the base URL ("" for the base itself);
// nothing when it lies outside.
std::optional<QString> pathBelowBase(const QUrl &url, const QUrl &base);

// An href as browsers read it before parsing it (the URL standard's rules,
// where QUrl alone differs): leading and trailing spaces and control
// characters dropped, tabs and line breaks inside dropped, and a backslash
// before the query read as a slash in an http(s) or relative address.
QString cleanedHref(QStringView href);

// Whether a cleaned href leads to nothing a site serves: mailto:, tel:,
// javascript: and data: addresses, which no link check follows.
bool isUncheckedLink(QStringView cleaned);

} // namespace larkspire::pages
