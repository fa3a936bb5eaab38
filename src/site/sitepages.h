#pragma once

// Which pages a run visits: the files named, and every .html and .htm file
// under the folders named.

#include <QList>
#include <QString>
#include <QStringList>

namespace larkspire::site {

// A page the arguments name, or one found under a folder they name.
struct FoundPage
{
    QString path; // as given, or as found under its folder argument
    // Found under a folder argument, but its real path (after symbolic links)
    // lies outside every folder argument's real path: audited, but written
    // only when the caller allows it.
    bool outsideFolders = false;
};

// The pages the arguments name, in order: a file as given, a folder as the
// .html and .htm files under it (sorted; links to pages followed, links to
// folders not). The same file reached twice is listed once.
QList<FoundPage> findPages(const QStringList &arguments);

// The paths alone, for callers that write into no page.
QStringList pagePaths(const QList<FoundPage> &pages);

} // namespace larkspire::site
