#pragma once

// The robots.txt a run reads, and what it tells a crawler about the site's
// pages. Shared by the audit (blocked pages, robots.txt's own findings) and
// the sitemap (which pages it leaves out).

#include "robotstxt.h"
#include "sitefile.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace larkspire::site {

struct SiteAddressing;

struct SiteRobots
{
    QString file;                           // the robots.txt read, as reached; empty: none
    std::optional<pages::RobotsTxt> robots; // nothing: none read (no file, or it could not be read)
    ReadProblem problem = ReadProblem::None;
    QString systemReason;
    QString crawler = pages::kDefaultCrawler.toString();

    // Whether robots.txt keeps the crawler from the address (with the
    // robots.txt line that does, 0 for none). Without a robots.txt, nothing is.
    bool blocks(const QUrl &address, int *line = nullptr) const;
    // The same for a page of the site, at its address.
    bool blocksPage(const SiteAddressing &addressing, const QString &page, int *line = nullptr) const;
};

// Which robots.txt a run reads, read: the file given (robotsFile, read
// however the base URL's path runs), or else the site root's robots.txt
// when the base URL is the host's root (only there do crawlers ask for it);
// none without a base URL. A site root without one has nothing to read,
// and that is no problem; a file given that cannot be read is.
SiteRobots siteRobots(const SiteAddressing &addressing, const QString &robotsFile, const QString &crawler);

// robots.txt's own findings: each line a validator rejects, and whether it
// names no sitemap.
SiteFileAudit auditRobotsFile(const SiteRobots &robots);

} // namespace larkspire::site
