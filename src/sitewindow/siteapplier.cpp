#include "siteapplier.h"

#include "applyplan.h"
#include "applyundo.h"
#include "backgroundjob.h"
#include "sitepages.h"

#include <QFileInfo>
#include <QHash>

namespace larkspire::sitewindow {

namespace {

// The sitemap of the whole site as the Apply leaves it, through the one
// run --sitemap makes; each file's earlier bytes go into the Apply's undo
// step before it is replaced.
SitemapApply sitemapAfter(const SiteDefaults &defaults, const QString &siteFolder, bool dryRun, UndoRecorder &undo,
                          const site::RunControl &control)
{
    SitemapApply result;
    result.wanted = true;
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(defaults, siteFolder);
    if (!addressing) {
        result.noBaseUrl = true;
        return result;
    }
    site::SitemapOptions options;
    options.addressing = *addressing;
    options.robots = site::siteRobots(*addressing, {}, crawlerOf(defaults));
    site::SitemapWriting writing;
    writing.dryRun = dryRun;
    if (!dryRun)
        writing.beforeReplace = [&undo](const QString &file, const std::optional<QByteArray> &before,
                                        const QByteArray &after) {
            const QString why = undo.keepFile(file, before, after);
            return why.isEmpty() ? why : QStringLiteral("Undo Apply could not keep its earlier bytes: ") + why;
        };
    // Pages reached through a link from outside the folder have no address there.
    QStringList pages;
    for (const QString &page : site::pagePaths(site::findPages({siteFolder}))) {
        if (addressing->addressOf(page))
            pages << page;
    }
    result.run = site::writeSitemap(pages, options, writing, control);
    result.robots = std::move(options.robots);
    return result;
}

} // namespace

SiteApplier::SiteApplier(QObject *parent)
    : QObject(parent)
    , m_job(new BackgroundJob(this))
{
    connect(m_job, &BackgroundJob::progress, this, &SiteApplier::progress);
}

void SiteApplier::run(QList<SitePage> pages, const SiteDefaults &defaults, const site::InsertOptions &options,
                      const QString &siteFolder, ApplyScope scope)
{
    // The run before is stopped first, so that its lock is let go.
    m_job->stop();
    emit progress(0, int(pages.size()));
    // One writer at a time: taken here, so that a second one is refused at once.
    std::shared_ptr<site::WriteLock> lock;
    if (!options.dryRun && !siteFolder.isEmpty())
        lock = std::make_shared<site::WriteLock>(site::lockForWriting({siteFolder}));
    m_job->start([this, pages = std::move(pages), defaults, options, siteFolder, lock,
                  scope](const BackgroundJob::Control &job) mutable {
        ApplyRun run;
        ApplyPlan plan = planApply(pages, defaults, siteFolder, scope);
        run.problem = lock && !lock->isHeld() ? writeLockText(*lock) : plan.problem;
        run.rows = plan.rows;
        run.lacking = plan.lacking;
        QList<site::PageRequest> requests = run.problem.isEmpty() ? plan.requests : QList<site::PageRequest>();
        // Each row's edits go into its page's undo entry, to come back into the table after Undo Apply.
        QHash<QString, PageEdits> edits;
        for (qsizetype r = 0; r < requests.size(); ++r)
            edits.insert(QFileInfo(requests[r].page.path).canonicalFilePath(), pages[plan.rows[r]].edits);
        // Read and written beneath the site folder, never through a link out of it.
        const QString root = QFileInfo(siteFolder).canonicalFilePath();
        for (site::PageRequest &request : requests)
            request.page.root = root;
        plan = {};
        run.dryRun = options.dryRun;
        // The step is made at the first page written, so an Apply that writes nothing leaves none.
        UndoRecorder undo(siteFolder);
        site::InsertOptions writing = options;
        if (!options.dryRun)
            writing.beforeReplace = [&undo, &edits](const QString &file, const QByteArray &before,
                                                    const QByteArray &after) {
                const QString why = undo.keep(file, before, after, edits.value(QFileInfo(file).canonicalFilePath()));
                return why.isEmpty() ? why : QStringLiteral("Undo Apply could not keep its earlier bytes: ") + why;
            };
        site::RunControl control;
        control.cancel = job.cancelFlag();
        control.progress = [&job](site::Progress p) { job.progress(p.done, p.total); };
        run.counts = site::insertIntoPages(
            requests, writing, [&](const site::PageResult &result) { run.results.append(result); }, control);
        // After the pages, under the same lock, unless the run was stopped.
        if (defaults.sitemap && run.problem.isEmpty() && run.counts.notBegun == 0 && !job.cancelled()) {
            site::RunControl stop;
            stop.cancel = job.cancelFlag();
            run.sitemap = sitemapAfter(defaults, siteFolder, options.dryRun, undo, stop);
        }
        if (!options.dryRun && run.problem.isEmpty())
            run.undoKept = undo.finish(run.counts.notBegun > 0, &run.undoProblem);
        // Let go before the result is handed over, so that an Undo Apply
        // asked for at once is not refused by this run's own lock.
        lock.reset();
        return std::function<void()>(
            [this, shared = std::make_shared<ApplyRun>(std::move(run))] { emit finished(std::move(*shared)); });
    });
}

void SiteApplier::cancel()
{
    m_job->cancel();
}

bool SiteApplier::isRunning() const
{
    return m_job->isRunning();
}

} // namespace larkspire::sitewindow
