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

struct ApplyPlan
{
    QList<site::PageRequest> requests;
    QList<int> rows; // the table's row of each request
    QString problem; // why no page can be written, as a values file would be refused
};

// The requests for every readable page of the site folder (absolute).
ApplyPlan planApply(const QList<SitePage> &pages, const SiteDefaults &defaults, const QString &folder);

// One page's outcome in words: "updated", "already current", or why it is
// left as it is.
QString outcomeText(const site::PageResult &result);

// Why Apply or Undo Apply may not write: another run writes the site, or
// its lock could not be taken.
QString writeLockText(const site::WriteLock &lock);

} // namespace larkspire::sitewindow
