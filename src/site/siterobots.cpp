/*
 * Locates and reads the robots.txt a run uses, then answers whether it blocks an address and turns
 * its parse issues into site-file findings. siteRobots chooses the file and calls readRobots,
 * which leaves either a parsed RobotsTxt or a read problem in the same SiteRobots that blocks and
 * auditRobotsFile consult.
 */
#include "siterobots.h"

#include "filekind.h"
#include "siteaddress.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace larkspire::site {

namespace {

// The robots.txt beneath the site root, named as the pages are: from the
// working folder when it lies below it.
QString rootRobotsFile(const QString &root)
{
    return shownPath(QDir(root).filePath(QStringLiteral("robots.txt")));
}

// Reads no more than crawlers do (and one byte over, to know it was more).
void readRobots(SiteRobots &robots, bool mayBeMissing)
{
    const FileKind kind = fileKind(robots.file);
    // Only the site root's own robots.txt may be absent; then file is cleared so no file is
    // reported.
    if (kind == FileKind::Missing && mayBeMissing) {
        robots.file.clear();
        return;
    }
    if (isNotRegularFile(kind)) {
        robots.problem = ReadProblem::NotRegularFile;
        return;
    }
    QFile file(robots.file);
    if (kind == FileKind::Missing || !file.open(QIODevice::ReadOnly)) {
        robots.problem = ReadProblem::CannotRead;
        // A given file that is missing has no open error to quote, so the system's words for
        // ENOENT are reported.
        robots.systemReason = kind == FileKind::Missing ? systemText(ENOENT) : file.errorString();
        return;
    }
    const QByteArray bytes = file.read(pages::kRobotsTxtReadLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        robots.problem = ReadProblem::CannotRead;
        robots.systemReason = file.errorString();
        return;
    }
    robots.robots = pages::RobotsTxt(bytes);
}

} // namespace

bool SiteRobots::blocks(const QUrl &address, int *line) const
{
    // Cleared first, so a caller's line reads 0 whenever nothing blocks, including with no
    // robots.txt.
    if (line)
        *line = 0;
    return robots && !robots->allowed(crawler, address, line);
}

bool SiteRobots::blocksPage(const SiteAddressing &addressing, const QString &page, int *line) const
{
    const std::optional<QUrl> address = addressing.addressOf(page);
    if (!address) {
        if (line)
            *line = 0;
        return false;
    }
    return blocks(*address, line);
}

SiteRobots siteRobots(const SiteAddressing &addressing, const QString &robotsFile, const QString &crawler)
{
    SiteRobots robots;
    robots.crawler = crawler;
    if (!addressing.base)
        return robots;
    if (!robotsFile.isEmpty()) {
        robots.file = robotsFile;
        readRobots(robots, false);
    } else if (addressing.base->path(QUrl::FullyEncoded).remove(QLatin1Char('/')).isEmpty()) {
        robots.file = rootRobotsFile(addressing.root);
        readRobots(robots, true);
    }
    return robots;
}

SiteFileAudit auditRobotsFile(const SiteRobots &robots)
{
    SiteFileAudit audit;
    audit.file = robots.file;
    audit.problem = robots.problem;
    audit.systemReason = robots.systemReason;
    if (!robots.robots)
        return audit;
    for (const pages::RobotsLineIssue &issue : robots.robots->issues()) {
        FileFinding finding;
        finding.line = issue.line;
        finding.code = pages::AuditCode::RobotsTxtInvalid;
        finding.robotsProblem = issue.problem;
        audit.findings.append(finding);
    }
    if (robots.robots->sitemaps().isEmpty()) {
        FileFinding noSitemap;
        noSitemap.code = pages::AuditCode::RobotsTxtNoSitemap;
        // Prepended so the missing sitemap comes before the line findings; no line is set for it.
        audit.findings.prepend(noSitemap);
    }
    return audit;
}

} // namespace larkspire::site
