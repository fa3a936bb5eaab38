#pragma once

// What Apply hands the site layer: each page's values (its row over the
// site's defaults, checked as a values file is checked), the bytes it was
// read with, and what the layer's answer means to the user.

#include "sitedefaults.h"
#include "siteinsert.h"
#include "sitelock.h"
#include "sitepage.h"

#include <QList>
#include <QString>

namespace larkspire::sitewindow {

// The pages Apply covers.
enum class ApplyScope {
    Edited, // the pages with edits: those edits are written whatever the page held
    Every,  // every readable page, for changed site defaults
};

// A page in scope that Apply leaves as it is, because the block would lack
// a value: its row, and the values' names ("company", "description", ...).
struct LackingPage
{
    int row = 0;
    QStringList lacking;
};

struct ApplyPlan
{
    QList<site::PageRequest> requests;
    QList<int> rows;            // the table's row of each request
    QList<LackingPage> lacking; // in scope, left out of the requests
    QString problem;            // why no page can be written, as a values file would be refused
};

// The requests for the pages in scope of the site folder (absolute). An
// edited page's own META elements give way to its block (replaceExisting),
// so that its edits are written.
ApplyPlan planApply(const QList<SitePage> &pages, const SiteDefaults &defaults, const QString &folder,
                    ApplyScope scope);

// "left as it is: no description" and the like.
QString lackingText(const LackingPage &page);

// One page's outcome in words: "updated", "already current", or why it is
// left as it is.
QString outcomeText(const site::PageResult &result);

// Why Apply or Undo Apply may not write: another run writes the site, or
// its lock could not be taken.
QString writeLockText(const site::WriteLock &lock);

} // namespace larkspire::sitewindow
