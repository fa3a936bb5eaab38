#include "sitereader.h"

#include "siteaddress.h"

#include "backgroundjob.h"
#include "pagerules.h"
#include "siteaudit.h"
#include "sitemapcheck.h"
#include "sitemodel.h"
#include "sitepages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

namespace larkspire::sitewindow {

namespace {

// A batch of pages read is handed to the window when it is this large, or
// this old.
constexpr qsizetype kMostInBatch = 500;
constexpr qint64 kBatchMs = 100;

// The job's cancel and progress, for the site layer's run.
site::RunControl runControl(const BackgroundJob::Control &job)
{
    site::RunControl control;
    control.cancel = job.cancelFlag();
    control.progress = [&job](site::Progress p) {
        if (!job.cancelled())
            job.progress(p.done, p.total);
    };
    return control;
}

// What the sitemap check needs of a page's row, kept once the row is a page.
site::AuditRow listedRow(const site::AuditRow &row)
{
    site::AuditRow kept;
    kept.page = row.page;
    kept.address = row.address;
    kept.problem = row.problem;
    kept.audit.notRead = row.audit.notRead;
    kept.audit.notIndexable = row.audit.notIndexable;
    return kept;
}

// robots.txt's own findings, and, once every page is read, the site root's
// sitemap.xml against them, as --audit finds them; each file named by its
// path below root, as the pages are.
QList<site::SiteFileAudit> siteFiles(const QDir &root, const std::optional<site::SiteRobots> &robots,
                                     const site::SiteAddressing &addressing, const QList<site::AuditRow> *rows)
{
    QList<site::SiteFileAudit> files;
    if (robots && !robots->file.isEmpty())
        files.append(site::auditRobotsFile(*robots));
    if (rows) {
        const site::SitemapRead read =
            site::readSitemaps(addressing.root, site::shownPath(addressing.root), *addressing.base);
        if (read.found)
            files += site::sitemapFileAudits(read, site::checkSitemap(read, *rows, addressing));
    }
    // The site layer names them as reached from the working folder.
    for (site::SiteFileAudit &file : files)
        file.file = root.relativeFilePath(QFileInfo(file.file).absoluteFilePath());
    return files;
}

// One copy of each text among equal ones: a large site's pages repeat the
// words and addresses of their links' findings by the thousand, and the
// window holds every row's findings while it is open.
class SharedTexts
{
public:
    void share(QList<AuditFinding> &findings)
    {
        for (AuditFinding &finding : findings) {
            keepOnce(finding.text);
            if (finding.href)
                keepOnce(*finding.href);
        }
    }

private:
    void keepOnce(QString &text)
    {
        if (text.isEmpty())
            return;
        if (const auto at = m_texts.constFind(text); at != m_texts.cend())
            text = *at;
        else
            m_texts.insert(text);
    }

    QSet<QString> m_texts;
};

// What the link check found of each page: its count of links in, and the
// page's own findings as handed over (by the row's index) with the check's
// merged in.
QList<LinksFound> linksFound(QList<site::AuditRow> &rows, const QList<QList<AuditFinding>> &handed, const QDir &root,
                             const QList<site::FoundPage> &found, SharedTexts &texts)
{
    QList<LinksFound> links;
    links.reserve(rows.size());
    for (site::AuditRow &row : rows) {
        if (row.linksIn < 0 && row.audit.findings.isEmpty())
            continue;
        LinksFound page{root.relativeFilePath(found[row.index].path), row.linksIn, std::nullopt};
        if (!row.audit.findings.isEmpty()) {
            pages::sortByLine(row.audit.findings);
            texts.share(row.audit.findings);
            page.findings = pages::mergedByLine(handed[row.index], row.audit.findings);
        }
        links.append(std::move(page));
    }
    return links;
}

} // namespace

site::SiteAuditOptions readingOptions(const QString &folder)
{
    site::SiteAuditOptions options;
    options.acrossPages = false;
    options.keepHash = true;
    // A canonical link naming the page itself is told from one naming
    // another page by the page's path below the folder.
    options.head = pages::AuditOptions{};
    options.addressing = readingAddressing(folder);
    options.links = true;
    return options;
}

site::SiteAddressing readingAddressing(const QString &folder)
{
    site::SiteAddressing addressing;
    addressing.root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return addressing;
}

SitePage sitePageOf(site::AuditRow &&row, const QString &path)
{
    SitePage page;
    page.file = row.page;
    page.path = path;
    page.hash = std::move(row.hash);
    switch (row.problem) {
    case site::ReadProblem::None:
        break;
    case site::ReadProblem::NotRegularFile:
        page.readError = QStringLiteral("cannot read: not a regular file");
        return page;
    case site::ReadProblem::CannotRead:
        page.readError = QStringLiteral("cannot read: %1").arg(row.systemReason);
        return page;
    case site::ReadProblem::LeadsOutside:
        page.readError = QStringLiteral("cannot read: it now leads outside the folder");
        return page;
    }
    pages::PageAudit &audit = row.audit;
    if (audit.notRead) {
        page.readError = QStringLiteral("cannot read: ") + notReadText(*audit.notRead);
        return page;
    }
    if (audit.notIndexable && *audit.notIndexable != pages::NotIndexable::Noindex)
        page.otherNoindexReason = pages::notIndexableName(*audit.notIndexable);
    page.canonicalSiteAddress = audit.canonicalSiteAddress;
    page.rootNamesFolder = audit.rootNamesFolder;
    page.firstParagraph = std::move(audit.firstParagraph);
    page.baseHref = std::move(audit.links.baseHref);
    page.read = {std::move(audit.title), std::move(audit.description), std::move(audit.robots)};
    page.lines = {audit.titleLine, audit.descriptionLine, 0};
    for (const AuditFinding &f : std::as_const(audit.findings)) {
        if (f.code == pages::AuditCode::RobotsNoindex && page.lines[size_t(EditField::Robots)] == 0)
            page.lines[size_t(EditField::Robots)] = f.line;
    }
    // Judged with the head's checks, the findings about the values are
    // those an edit to the same value would bring; the widths are measured.
    page.pageFindings = std::move(audit.findings);
    page.readWidths[size_t(EditField::Title)] = audit.titleWidth;
    page.readWidths[size_t(EditField::Description)] = audit.descriptionWidth;
    return page;
}

SiteReader::SiteReader(QObject *parent)
    : QObject(parent)
    , m_job(new BackgroundJob(this))
{
    connect(m_job, &BackgroundJob::progress, this, &SiteReader::progress);
}

void SiteReader::read(const QString &folder, QList<SitePage> before, std::optional<site::SiteAddressing> addressed,
                      const QString &crawler)
{
    emit progress(0, 0);
    m_job->start([this, folder, before = std::move(before), addressed = std::move(addressed),
                  crawler](const BackgroundJob::Control &job) {
        std::optional<site::SiteRobots> robots;
        if (addressed && addressed->base)
            robots = site::siteRobots(*addressed, {}, crawler);
        const QList<site::FoundPage> found = site::findPages({folder});
        job.post([this, total = int(found.size())] { emit this->found(total); });
        const QDir root(folder);
        QList<SitePage> batch;
        QSet<QString> readAgain;
        // Handed over often enough that rows appear at once and the table
        // keeps up, seldom enough that the window is not kept busy.
        QElapsedTimer sinceHanded;
        sinceHanded.start();
        const auto handOver = [&] {
            // Here rather than on the window's thread, which a large site would hold up.
            keepEdits(before, batch);
            workOutFindings(batch);
            for (const SitePage &page : std::as_const(batch))
                readAgain.insert(page.path);
            job.post([this, pages = std::move(batch)]() mutable { emit pagesRead(std::move(pages)); });
            batch = {};
            sinceHanded.restart();
        };
        SharedTexts texts;
        QList<site::AuditRow> listed; // with a base URL: for the sitemap check
        // Each page's own findings as handed over (sharing their items with
        // the row's): the link check's are merged into them here, not on the
        // window's thread, which a large site would hold up.
        QList<QList<AuditFinding>> handedFindings(found.size());
        QList<LinksFound> links;
        site::SiteAuditOptions options = readingOptions(folder);
        options.onLinkRows = [&](QList<site::AuditRow> &&rows) {
            links = linksFound(rows, handedFindings, root, found, texts);
            handedFindings = {};
        };
        const site::AuditCounts counts = site::auditPages(
            site::pagePaths(found), options,
            [&](site::AuditRow &&row) {
                if (row.notBegun)
                    return; // stopped before it: not in the table
                if (robots && row.problem == site::ReadProblem::None) {
                    row.address = addressed->addressOf(row.page);
                    site::findBlocked(row, *robots);
                }
                if (robots)
                    listed.append(listedRow(row));
                SitePage page = sitePageOf(std::move(row), root.relativeFilePath(found[row.index].path));
                page.outsideFolder = found[row.index].outsideFolders;
                texts.share(page.pageFindings);
                handedFindings[row.index] = page.pageFindings;
                batch.append(std::move(page));
                if (batch.size() >= kMostInBatch || sinceHanded.elapsed() >= kBatchMs)
                    handOver();
            },
            runControl(job));
        if (!batch.isEmpty())
            handOver();
        const bool complete = counts.notBegun == 0 && !job.cancelled();
        // A sitemap checked against part of the site would list pages as missing.
        job.post([this, files = robots ? siteFiles(root, robots, *addressed, complete ? &listed : nullptr)
                                       : QList<site::SiteFileAudit>()] { emit siteFilesRead(files); });
        QList<SitePage> notReadAgain;
        for (const SitePage &page : before) {
            if (!complete && !readAgain.contains(page.path))
                notReadAgain.append(page);
        }
        return std::function<void()>(
            [this, complete, notReadAgain, links = std::move(links)] { emit finished(complete, notReadAgain, links); });
    });
}

void SiteReader::cancel()
{
    m_job->cancel();
}

bool SiteReader::isRunning() const
{
    return m_job->isRunning();
}

} // namespace larkspire::sitewindow
