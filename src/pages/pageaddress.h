#pragma once

// A page's web address, from the site's base URL and the page's path below
// the site root, and the questions the edit and the audit ask of addresses.
// Pure: no files are looked at; the caller says what the folder holds.

#include <QString>
#include <QUrl>

#include <optional>

namespace larkspire::pages {

// The base URL as pages' addresses are joined to it: an absolute http or
// https address with a host, no query and no fragment, its path ending in
// "/" (added when missing). Nothing, with why in *why, when it is not one.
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

// localhost, a loopback address or a file: address: one that only the
// machine that wrote it can open.
bool isLocalAddress(const QUrl &url);

// Whether an absolute address lies outside the base URL (another scheme,
// host or port, or a path not under its path).
bool isOutsideBase(const QUrl &url, const QUrl &base);

// The path of an address below the base URL ("" for the base itself);
// nothing when it lies outside.
std::optional<QString> pathBelowBase(const QUrl &url, const QUrl &base);

} // namespace larkspire::pages
