#pragma once

// The site audit's link check: the site's files found once, each page's
// links resolved on its own thread, and the link graph's findings put into
// the rows. Private to the site audit.

#include "linkgraph.h"
#include "siteaudit.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace larkspire::site {

// What checking links needs on every thread: the site's files, found once.
struct LinkCheck
{
    const SiteAddressing &addressing;
    QSet<QString> files;
};

// Whether the run checks links at all: a base URL, a caller for the
// findings, and a link code not ignored.
bool checksLinks(const SiteAuditOptions &options);

std::optional<ResolvedLinks> resolvedLinks(const QString &page, pages::PageAudit &audit, const LinkCheck &check);

void addLinkFindings(QList<AuditRow> &rows, LinkGraph::Results &&results, const SiteAuditOptions &options);

} // namespace larkspire::site
