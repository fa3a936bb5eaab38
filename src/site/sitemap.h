#pragma once

// The sitemap of a site: each page search engines may list, once, at its own
// address, with when it last changed where that is known; and the files
// written beside the site root through the one atomic replace. Results are
// data; the front ends put them into words. The command line's --sitemap
// and the site window's Apply both call this.

#include "siteaddress.h"
#include "siteaudit.h"
#include "sitemapwriter.h"
#include "sitework.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>

namespace larkspire::site {

struct ValuesTable;

inline constexpr char kRobotsTxtName[] = "robots.txt";

// Why a page is left out of the sitemap.
enum class LeftOut {
    Noindex,        // its robots say noindex or none
    Canonicalised,  // its canonical link names another page
    Redirect,       // a meta refresh sends readers elsewhere
    Blocked,        // robots.txt keeps the crawler from it
    AddressTooLong, // over kSitemapMaxAddressLength
};
inline constexpr int kLeftOutCount = 5;

struct SitemapOptions
{
    SiteAddressing addressing; // with a base URL
    // Each page's lastmod cell, first of all; null: none.
    const ValuesTable *values = nullptr;
    // Else the page's own article:modified_time, else, with this, the file's
    // modification time.
    bool lastmodFromMtime = false;
    SitemapLimits limits = {};
    // The robots.txt read (siteRobots): the pages it keeps the crawler from
    // are left out. Nothing: none is read.
    std::optional<SiteRobots> robots = {};
};

struct SitemapPage
{
    QString page;
    QUrl address;
    std::optional<LeftOut> leftOut; // nothing: listed
    QString lastmod;                // listed: empty when not known
};

struct SitemapBuild
{
    QList<SitemapPage> pages;   // every page read, in path order
    QList<AuditRow> unreadable; // pages that could not be read (problem or notRead), in page order
    int notBegun = 0;           // the run was cancelled first
    int listed = 0;
    std::array<int, kLeftOutCount> leftOut{};
    QList<SitemapFile> files; // sitemap.xml first, then its parts, if any
};

// Reads and audits every page (the audit's own indexability) and makes the
// sitemap's files. The pages all lie below the site root.
SitemapBuild buildSitemap(const QStringList &pages, const SitemapOptions &options, const RunControl &control = {});

// The address sitemap.xml is served at.
QUrl sitemapAddress(const QUrl &base);

// Whether robots.txt in the site root is the host's: the base URL has no
// path. Below a path, the host's robots.txt is elsewhere, and the folder's
// is neither read nor written.
bool robotsTxtIsHosts(const QUrl &base);

// A robots.txt file as read beneath a folder, whole, to be written again.
struct RobotsTxtFile
{
    bool exists = false;
    QByteArray bytes;
    int error = 0; // could not be read (not ENOENT): errno
};
RobotsTxtFile readRobotsTxt(const QString &folder);

// robots.txt naming the sitemap: its own lines byte for byte and the
// Sitemap line after them, or a new one that allows everything; nothing
// when it names the sitemap already.
std::optional<SitemapFile> robotsTxtNamingSitemap(const RobotsTxtFile &robots, const QUrl &sitemap);

// What became of one file beside the site root.
struct SiteFileWrite
{
    QString name;         // "sitemap.xml", "robots.txt", ...
    bool existed = false; // a file of that name was there
    bool changed = false; // its bytes differ from those there (or none are there)
    bool written = false; // changed and replaced (never in a dry run)
    int error = 0;        // could not be read or written: errno (0 with written false: not tried)
    QString refused;      // the hook before the replace refused it: why
};

// Called just before a file beside the site root is replaced, with its path,
// its bytes now (nothing: there is no such file) and those it will hold; a
// reason given back leaves it, and the files after it, as they are.
using BeforeFileReplace =
    std::function<QString(const QString &file, const std::optional<QByteArray> &before, const QByteArray &after)>;

// Each file, in order, compared with the one in the folder (a real path)
// and, unless dryRun, replaced when it differs through the one atomic
// replace. The first that cannot be written stops the rest, so sitemap.xml
// (last in files when it names parts) never names a part not written.
QList<SiteFileWrite> writeSiteFiles(const QString &folder, const QList<SitemapFile> &files, bool dryRun,
                                    const BeforeFileReplace &beforeReplace = {});

// How a run writes the files beside the site root.
struct SitemapWriting
{
    // The folder's robots.txt gains its Sitemap line, where it is the host's.
    bool robotsTxt = true;
    bool dryRun = false;
    BeforeFileReplace beforeReplace = {};
};

// One whole run of the sitemap, the same for --sitemap and the site
// window's Apply: built from the pages as they are, then written.
struct SitemapRun
{
    // options.robots could not be read, or (robotsTxtError, errno) the
    // folder's robots.txt to be given its line: nothing built or written.
    bool robotsUnread = false;
    int robotsTxtError = 0;
    bool hostsRobots = false; // robots.txt in the site root is the host's
    QUrl sitemap;             // the address sitemap.xml is served at
    SitemapBuild build;
    // In writing order; none when a page could not be read or the run was
    // cancelled (build.unreadable, build.notBegun).
    QList<SiteFileWrite> writes;
    QStringList leftover; // numbered parts left from an earlier, larger run (leftoverParts)
};

// Builds the sitemap of pages (all below options.addressing's root, which
// has a base URL) and writes sitemap.xml, its parts and robots.txt's line
// in the site root.
SitemapRun writeSitemap(const QStringList &pages, const SitemapOptions &options, const SitemapWriting &writing,
                        const RunControl &control = {});

// The files to write in order: the parts before the index that names them.
QList<SitemapFile> inWritingOrder(QList<SitemapFile> files);

// Numbered parts in the folder beyond the parts written now (parts: how many
// there are; 0 when sitemap.xml holds the pages itself), left from an earlier,
// larger run: named, never deleted.
QStringList leftoverParts(const QString &folder, int parts);

} // namespace larkspire::site
