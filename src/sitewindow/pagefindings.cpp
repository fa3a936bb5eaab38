/*
 * Lists a page's findings for the site window and follows a chosen link finding to a page of the
 * site. showPage rebuilds the list: a read error first, then each finding on its line with its
 * code as tooltip. An item whose finding has an href stores it under its own role, and activating
 * that item emits linkChosen. linkedPage resolves such an href as the audit does and matches it
 * against the pages' paths.
 */
#include "pagefindings.h"

#include "codewords.h"
#include "pagerules.h"
#include "siteaddress.h"

#include <QSet>

namespace larkspire::sitewindow {

namespace {

// Holds the href; items for findings without one leave it unset, so activating them emits nothing.
constexpr int kHrefRole = Qt::UserRole + 1;

} // namespace

PageFindingsList::PageFindingsList(QWidget *parent)
    : QListWidget(parent)
{
    setAccessibleName(QStringLiteral("Findings of the page"));
    setWordWrap(true);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QVariant href = item->data(kHrefRole);
        if (href.isValid())
            emit linkChosen(href.toString());
    });
}

void PageFindingsList::showPage(const SitePage *page)
{
    clear();
    if (!page)
        return;
    if (!page->readError.isEmpty())
        addItem(page->readError);
    for (const AuditFinding &finding : page->findings) {
        auto *item = new QListWidgetItem(onLine(finding.line, findingWords(finding)), this);
        item->setToolTip(codeInWords(pages::auditCodeName(finding.code)));
        if (finding.href)
            item->setData(kHrefRole, *finding.href);
    }
}

std::optional<QString> linkedPage(const site::SiteAddressing &addressing, const SitePage &from, const QString &href,
                                  const QList<SitePage> &pages)
{
    const std::optional<QUrl> at = addressing.linkAddressOf(from.file);
    // A page with no link address yields nothing, as does a link that is not internal.
    if (!at)
        return std::nullopt;
    const site::LinkTarget target = addressing.linkTarget(*at, from.baseHref, href);
    if (target.kind != site::LinkKind::Internal)
        return std::nullopt;
    QSet<QString> files;
    files.reserve(pages.size());
    for (const SitePage &page : pages)
        files.insert(page.path);
    return addressing.fileNamed(target.path, files);
}

} // namespace larkspire::sitewindow
