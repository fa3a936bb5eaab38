#pragma once

// Writing the pages (or, in a dry run, finding what would change) through
// the site layer, off the window's thread, with progress and a way to stop.

#include "applyplan.h"
#include "sitedefaults.h"
#include "siteinsert.h"
#include "sitemap.h"
#include "sitepage.h"

#include <QObject>

namespace larkspire::sitewindow {

class BackgroundJob;

// sitemap.xml and robots.txt's Sitemap line, written after the pages when
// the defaults ask for them, as --sitemap writes them.
struct SitemapApply
{
    bool wanted = false;                    // the defaults ask for the sitemap
    bool noBaseUrl = false;                 // wanted, but without a base URL there is none
    std::optional<site::SitemapRun> run;    // built, and (not in a dry run) written
    std::optional<site::SiteRobots> robots; // the robots.txt it read
};

// What a run did, page by page, with what an undo needs of each written page.
struct ApplyRun
{
    QString problem;                 // why no page could be written (the values, checked as a values table)
    QList<int> rows;                 // the table's row of each request
    QList<LackingPage> lacking;      // in scope, left as they are for a value missing
    QList<site::PageResult> results; // in the order of the requests
    site::InsertCounts counts;
    bool dryRun = false;
    // Not a dry run: whether Undo Apply can put the written pages back (why not).
    bool undoKept = true;
    QString undoProblem;
    SitemapApply sitemap;
};

class SiteApplier : public QObject
{
    Q_OBJECT

public:
    // A run under way is waited for when the applier goes: pages begun are
    // finished, the rest left.
    explicit SiteApplier(QObject *parent = nullptr);

    // The pages' values are checked (planApply) and the pages written, all
    // off the window's thread. Not a dry run: each page's earlier bytes go
    // into a new undo step of siteFolder before the page is replaced, never
    // all held in memory.
    void run(QList<SitePage> pages, const SiteDefaults &defaults, const site::InsertOptions &options,
             const QString &siteFolder = {}, ApplyScope scope = ApplyScope::Edited);
    void cancel();
    bool isRunning() const;

signals:
    void progress(int done, int total);
    void finished(larkspire::sitewindow::ApplyRun run);

private:
    BackgroundJob *m_job;
};

} // namespace larkspire::sitewindow
