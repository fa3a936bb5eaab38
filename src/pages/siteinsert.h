#pragma once

// Putting the tags into the pages of a site: the pages named, and every
// .html and .htm file under the folders named, each read, changed by the
// page core and replaced in one step, on every core at once.

#include "metatags.h"

#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace larkspire::pages {

struct SiteOptions
{
    bool replaceExisting = false; // remove conflicting META elements instead of stopping
    bool dryRun = false;          // write nothing; say what would change
    // The Robots value for every page; nothing: each page's own wish, else "All".
    std::optional<QString> robots = {};
    bool progress = false; // show progress on standard error (a terminal) for long runs
    int threads = 0;       // 0: one per core
};

struct SiteSummary
{
    int updated = 0;
    int current = 0;
    int untouched = 0;
};

// The pages the arguments name, in order: a file as given, a folder as the
// .html and .htm files under it (sorted, symbolic links to folders not
// followed). The same file reached twice is listed once.
QStringList pagesToVisit(const QStringList &arguments);

// The tags for one page, and the description they hold (to tell pages that
// share one).
struct PageTags
{
    TagInput tags;
    QString description;
};

// Every page, with tags[i] for pages[i], or tags[0] for every page when there
// is one: one line on err for each page left untouched (with the reason),
// on out what was removed (and, in a dry run, what would change), and one
// summary line on err at the end, followed by a note when pages are left
// with the same description.
SiteSummary insertIntoPages(const QStringList &pages, const QList<PageTags> &tags, const SiteOptions &options,
                            QIODevice &out, QIODevice &err);

} // namespace larkspire::pages
