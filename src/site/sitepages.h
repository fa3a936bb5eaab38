#pragma once

// Which pages a run visits: the files named, and every .html and .htm file
// under the folders named.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace larkspire::site {

// A page the arguments name, or one found under a folder they name.
struct FoundPage
{
    QString path; // as given, or as found under its folder argument
    // Found under a folder argument, but its real path (after symbolic links)
    // lies outside every folder argument's real path: audited, but written
    // only when the caller allows it.
    bool outsideFolders = false;
    // The real path of the folder argument it was found under, which it is
    // read and written beneath; empty: named itself (then its own folder).
    QString root = {};
};

// The pages the arguments name, in order: a file as given, a folder as the
// .html and .htm files under it (sorted; links to pages followed, links to
// folders not). The same file reached twice is listed once.
QList<FoundPage> findPages(const QStringList &arguments);

// Whether a file's name is a page's: .html or .htm, in any case. Only such
// files are read as pages, whether named or found under a folder.
bool hasPageName(const QString &path);

// The first argument that is no folder and has no page's name: nothing is
// read or written while one is named.
std::optional<QString> firstNotPage(const QStringList &arguments);

// The paths alone, for callers that write into no page.
QStringList pagePaths(const QList<FoundPage> &pages);

} // namespace larkspire::site
