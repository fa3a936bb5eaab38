#pragma once

// Which pages a run visits: the files named, and every .html and .htm file
// under the folders named.

#include <QList>
#include <QString>
#include <QStringList>

namespace larkspire::site {

struct SitePage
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
QList<SitePage> findPages(const QStringList &arguments);

// The paths alone, for callers that write into no page.
QStringList pagePaths(const QList<SitePage> &pages);

} // namespace larkspire::site
