#include "sitereader.h"

#include "siteaddress.h"

#include "pagerules.h"
#include "siteaudit.h"
#include "sitepages.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace larkspire::sitewindow {

site::SiteAuditOptions readingOptions(const QString &folder)
{
    site::SiteAuditOptions options;
    options.acrossPages = false;
    options.keepHash = true;
    // A canonical link naming the page itself is told from one naming
    // another page by the page's path below the folder.
    options.head = pages::AuditOptions{};
    site::SiteAddressing addressing;
    addressing.root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    options.addressing = addressing;
    return options;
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
{}

SiteReader::~SiteReader()
{
    cancel();
    m_running.waitForFinished();
}

void SiteReader::read(const QString &folder)
{
    cancel();
    m_running.waitForFinished();
    auto cancelFlag = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelFlag;
    QPointer<SiteReader> self(this);
    m_busy = true;
    emit progress(0, 0);
    m_running = QtConcurrent::run([self, folder, cancelFlag] {
        const QList<site::FoundPage> found = site::findPages({folder});
        const QDir root(folder);
        QList<SitePage> pages;
        pages.reserve(found.size());
        const site::SiteAuditOptions options = readingOptions(folder);
        site::RunControl control;
        control.cancel = cancelFlag.get();
        control.progress = [self, cancelFlag](site::Progress p) {
            QMetaObject::invokeMethod(
                self,
                [self, cancelFlag, p] {
                    if (self && !*cancelFlag)
                        emit self->progress(int(p.done), int(p.total));
                },
                Qt::QueuedConnection);
        };
        const site::AuditCounts counts = site::auditPages(
            site::pagePaths(found), options,
            [&](site::AuditRow &&row) {
                SitePage page = sitePageOf(std::move(row), root.relativeFilePath(found[row.index].path));
                page.outsideFolder = found[row.index].outsideFolders;
                pages.append(std::move(page));
            },
            control);
        const bool stopped = counts.notBegun > 0 || *cancelFlag;
        // Here rather than on the window's thread, which a large site would hold up.
        if (!stopped)
            workOutFindings(pages);
        QMetaObject::invokeMethod(
            self,
            [self, folder, stopped, pages = std::move(pages)]() mutable {
                if (!self)
                    return;
                self->m_busy = false;
                if (stopped)
                    emit self->cancelled();
                else
                    emit self->finished(folder, std::move(pages));
            },
            Qt::QueuedConnection);
    });
}

void SiteReader::cancel()
{
    if (m_cancel)
        *m_cancel = true;
}

bool SiteReader::isRunning() const
{
    return m_busy;
}

} // namespace larkspire::sitewindow
