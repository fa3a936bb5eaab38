#pragma once

// The selected page's findings, each on its line. Choosing one about a link
// (Enter, or a double-click) asks for the page the link leads to.

#include "sitepage.h"

#include <QListWidget>

#include <optional>

namespace larkspire::site {
struct SiteAddressing;
} // namespace larkspire::site

namespace larkspire::sitewindow {

class PageFindingsList : public QListWidget
{
    Q_OBJECT

public:
    explicit PageFindingsList(QWidget *parent = nullptr);

    // Nothing shown without a page.
    void showPage(const SitePage *page);

signals:
    // A finding about a link was chosen: its href as the page holds it.
    void linkChosen(const QString &href);
};

// The page of pages (its path) that href on from leads to, read with
// addressing as the audit read it; nothing when it leads to none of them.
std::optional<QString> linkedPage(const site::SiteAddressing &addressing, const SitePage &from, const QString &href,
                                  const QList<SitePage> &pages);

} // namespace larkspire::sitewindow
