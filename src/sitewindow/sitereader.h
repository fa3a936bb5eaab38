#pragma once

// Reading and auditing a site's pages through the site layer, off the
// window's thread, handed over in batches as they are read, with progress
// and a way to stop that keeps what was read.

#include "siteaddress.h"
#include "sitefile.h"
#include "sitepage.h"

#include <QObject>

namespace larkspire::site {
struct AuditRow;
struct SiteAuditOptions;
} // namespace larkspire::site

namespace larkspire::sitewindow {

class BackgroundJob;

class SiteReader : public QObject
{
    Q_OBJECT

public:
    // A read under way is stopped when the reader goes.
    explicit SiteReader(QObject *parent = nullptr);

    // Reads every page under folder; one read at a time (a new one stops
    // the last, and nothing more of it is handed over). before: the pages
    // of this folder read before, whose edits are kept, by page. addressed:
    // the site's addressing with a base URL, whose robots.txt keeps pages
    // from search engines as --audit's does, read for crawler (a name, never empty).
    void read(const QString &folder, QList<SitePage> before, std::optional<site::SiteAddressing> addressed,
              const QString &crawler);
    // Stops the read: what was read is kept (finished says so).
    void cancel();
    bool isRunning() const;

signals:
    // The pages found, before any is read.
    void found(int total);
    void progress(int done, int total);
    // Pages read, in the order read, their findings worked out among
    // themselves (workOutFindings): what they share with the other pages
    // is for the whole site once read.
    void pagesRead(QList<larkspire::sitewindow::SitePage> pages);
    // Before finished: with a base URL, robots.txt's own findings, and, when
    // every page was read, those of the site root's sitemap.xml and its
    // parts, each file named by its path below the folder; none without.
    void siteFilesRead(QList<larkspire::site::SiteFileAudit> files);
    // The read ended: every page read (complete), or stopped; then the
    // pages of before not read again are handed back as they were. links:
    // what the link check found, once every page is read; none before.
    void finished(bool complete, QList<larkspire::sitewindow::SitePage> notReadAgain,
                  QList<larkspire::sitewindow::LinksFound> links);

private:
    BackgroundJob *m_job;
};

// How the window has the site layer audit the pages under folder: each page
// alone (the window finds what pages share, edits and all), with its hash,
// and with the head's checks and widths, each page by its path below folder;
// with the link check, whose findings come once every page is read.
site::SiteAuditOptions readingOptions(const QString &folder);
// The addressing of that audit: the folder as the site root, standing for "/".
site::SiteAddressing readingAddressing(const QString &folder);

// One page's row from the site layer's audit of it with readingOptions; path
// is below the site folder.
SitePage sitePageOf(site::AuditRow &&row, const QString &path);

} // namespace larkspire::sitewindow
