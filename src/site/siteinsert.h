#pragma once

// Putting the tags into the pages of a site: each page read, changed by the
// page core and replaced in one step that keeps its permissions, on a pool
// of threads. Results are data, one per page, in page order; the front
// ends put them into words.

#include "finding.h"
#include "pageedit.h"
#include "pagefile.h"
#include "pagevalues.h"
#include "sitepages.h"
#include "sitework.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace larkspire::site {

// One page and the values its tags are made of.
struct PageRequest
{
    FoundPage page;
    FieldValues values; // complete: merged with the defaults (ValuesTable::valuesFor)
    // The SHA-256 (pageHash) of the bytes the caller read, or that a values
    // file's row was written from (hashFromValues); when the page holds
    // other bytes now it is left untouched (ChangedSinceRead,
    // ChangedSinceValues). Empty: not checked.
    QByteArray expectedHash;
    // The page's web address (siteaddress.h): with it, the block holds a
    // canonical link.
    std::optional<QUrl> address = {};
    bool hashFromValues = false; // expectedHash is a values file's read-as
    // The page's own META elements give way to the block whatever the run's
    // replaceExisting says, as --replace-existing would have them: the values
    // were asked for this page alone.
    bool replaceExisting = false;
};

// Called just before a page is replaced (never in a dry run), on the page's
// own thread, for several pages at once: the file about to be replaced, its
// bytes now and the bytes it will hold. An undo keeps the earlier bytes
// here, so that they are safe before the page changes. A reason given back
// leaves the page untouched (CannotWrite, with that reason).
using BeforeReplace = std::function<QString(const QString &file, const QByteArray &before, const QByteArray &after)>;

struct InsertOptions
{
    int year = 0;                    // of the Copyright line
    bool replaceExisting = false;    // remove conflicting META elements instead of stopping
    bool dryRun = false;             // write nothing; say what would change
    bool followOutsideLinks = false; // write pages found through links out of the folders named
    // The Robots value for every page a row gives none; nothing: each page's
    // own wish, else "All".
    std::optional<QString> robots = {};
    // With a page's address: the Open Graph and Twitter lines too.
    bool social = false;
    // The site's picture (absolute), for pages with none of their own.
    std::optional<QString> defaultImage = {};
    // The base URL the pages' addresses lie under (pages::EditOptions::baseUrl).
    std::optional<QUrl> baseUrl = {};
    BeforeReplace beforeReplace = {};
};

enum class PageOutcome {
    Updated,        // written (or, in a dry run, would be)
    AlreadyCurrent, // holds exactly this block already: not written
    Untouched,      // left as it is: reason says why
    Skipped,        // outside the folders named, and not followed
    NotBegun,       // the run was cancelled first
};

enum class UntouchedReason {
    None,
    Conflict,           // the page core's findings say what stands in the way
    NotRegularFile,     // not read
    CannotRead,         // systemReason
    CannotWrite,        // systemReason
    ChangedSinceRead,   // its bytes differ from those the caller read
    ChangedSinceValues, // its bytes differ from those its values file's row was written from
    NotRead,            // the page core read no further: notRead says why
    // The file, or a folder on its way, was replaced or changed between this
    // run's read and its write: the write is not made.
    ChangedWhileWriting,
    LeadsOutside, // found in the folders named, it now leads out of them (a link changed)
    OwnerNotKept, // owned by another user: replacing it would change its owner
    OtherLinks,   // it has other names (hard links) that replacing it would part from it
};

struct PageResult
{
    qsizetype index = 0; // into the requests
    QString page;        // as requested
    PageOutcome outcome = PageOutcome::Untouched;
    UntouchedReason reason = UntouchedReason::None;
    QString systemReason;
    std::optional<pages::NotRead> notRead;
    // Untouched (Conflict): what stands in the way; Updated: what was (or
    // would be) removed.
    QList<pages::Finding> findings;
    int blockLine = 0;         // Updated: the line of the block's first META element
    bool replaced = false;     // Updated: an earlier block replaced where it stood
    int indexingAllowedAt = 0; // Updated: the line of a removed Robots element that hid the page
    bool titleChanged = false; // Updated: the title's text written, or a title element added
    bool titleAdded = false;   // Updated: a title element added
    QStringList droppedLines;  // Updated: an earlier block's lines this one no longer holds ("og:title", ...)
};

struct InsertCounts
{
    int updated = 0;
    int current = 0;
    int untouched = 0;
    int skipped = 0;  // outside the folders named
    int notBegun = 0; // cancelled
    // Pages updated or current that hold a description another of them
    // holds too, and how many different descriptions they share.
    int sharingPages = 0;
    int sharedDescriptions = 0;
    // The first two pages (in page order) of the first description shared.
    QStringList firstSharing;
};

using PageHandler = std::function<void(const PageResult &)>;

// Every request, each page's result to onPage in the order of the requests
// as soon as it and those before it are done.
InsertCounts insertIntoPages(const QList<PageRequest> &requests, const InsertOptions &options,
                             const PageHandler &onPage, const RunControl &control = {});

} // namespace larkspire::site
