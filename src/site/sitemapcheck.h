#pragma once

// An existing sitemap against the pages audited: each address it lists that
// no page has, or whose page search engines may not index, and each page
// they may index that it does not list. Data; the audit's front ends word it.

#include "siteaddress.h"
#include "siteaudit.h"
#include "sitemapreader.h"

#include <QList>

#include <optional>

namespace larkspire::site {

struct ListedFinding
{
    ListedAddress listed;
    // Nothing: no page has the address; else why its page may not be indexed.
    std::optional<pages::NotIndexable> notIndexable;
};

struct SitemapCheck
{
    QList<ListedFinding> listed; // in the sitemap's order
    QList<qsizetype> notListed;  // indexes into the rows: pages that may be indexed, not listed
};

// A listed address names a page when its path below the base URL, decoded,
// is the page's path below the site root (index.html, or index.htm, standing
// for its folder) or the path of the page's own address. Pages not listed
// are told only of a sitemap that is there and well-formed.
SitemapCheck checkSitemap(const SitemapRead &read, const QList<AuditRow> &rows, const SiteAddressing &addressing);

// The sitemap's findings as the audit's site files: each under the file
// (sitemap.xml or a part) it is about, in line order; a listed address's
// with its url.
QList<SiteFileAudit> sitemapFileAudits(const SitemapRead &read, const SitemapCheck &check);

} // namespace larkspire::site
