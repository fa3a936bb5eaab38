#pragma once

// Findings about the site's files that are not pages (robots.txt,
// sitemap.xml and its parts), as data: the front ends word them from the code and what
// each finding carries.

#include "pageaudit.h"
#include "pagefile.h"
#include "robotstxt.h"
#include "sitemapreader.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace larkspire::site {

// A file or folder of the site named as the user reads it: from the working
// folder when it lies below it, else as given (as the pages are named).
QString shownPath(const QString &path);

struct FileFinding
{
    int line = 0; // 1-based; 0: the file as a whole
    pages::AuditCode code = pages::AuditCode::RobotsTxtInvalid;
    std::optional<QUrl> url; // the address the file lists that the finding is about
    // robots-txt-invalid: why the line is rejected.
    std::optional<pages::RobotsLineProblem> robotsProblem;
    // sitemap-invalid: what is wrong, and the reader's detail (the loc, the
    // lastmod, the element or namespace found).
    std::optional<SitemapFault> sitemapFault;
    QString detail;
    // sitemap-unindexable: why the listed page may not be indexed.
    std::optional<pages::NotIndexable> notIndexable;
};

struct SiteFileAudit
{
    QString file;                            // as reached, as a row's page is
    ReadProblem problem = ReadProblem::None; // when not None, the file was not audited
    QString systemReason;
    QList<FileFinding> findings; // in line order
};

} // namespace larkspire::site
