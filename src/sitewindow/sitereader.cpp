#include "sitereader.h"

#include "pageaudit.h"
#include "pagefile.h"
#include "siteinsert.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentMap>

namespace larkspire::sitewindow {

SitePage readSitePage(const QString &file, const QString &path)
{
    SitePage page;
    page.file = file;
    page.path = path;
    const pages::PageFile read = pages::readPageFile(file);
    if (!read.error.isEmpty()) {
        page.readError = read.error;
        return page;
    }
    const pages::PageAudit audit = pages::auditPage(read.bytes);
    page.read = {audit.title, audit.description, audit.robots};
    page.lines = {audit.titleLine, audit.descriptionLine, 0};
    for (const pages::AuditFinding &f : audit.findings) {
        const QString code = pages::auditCodeName(f.code);
        if (f.code == pages::AuditCode::RobotsNoindex && page.lines[size_t(EditField::Robots)] == 0)
            page.lines[size_t(EditField::Robots)] = f.line;
        page.pageFindings.append({f.line, code, f.text});
    }
    return page;
}

SiteReader::SiteReader(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this](int done) { emit progress(done, int(m_files.size())); });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        if (m_watcher.isCanceled()) {
            emit cancelled();
            return;
        }
        const QFuture<SitePage> future = m_watcher.future();
        QList<SitePage> pages = future.results();
        emit finished(m_folder, std::move(pages));
    });
}

SiteReader::~SiteReader()
{
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void SiteReader::read(const QString &folder)
{
    cancel();
    m_watcher.waitForFinished();
    m_folder = folder;
    m_files = pages::pagesToVisit({folder});
    const QDir root(folder);
    std::function<SitePage(const QString &)> audit = [root](const QString &file) {
        return readSitePage(file, root.relativeFilePath(file));
    };
    emit progress(0, int(m_files.size()));
    m_watcher.setFuture(QtConcurrent::mapped(m_files, audit));
}

void SiteReader::cancel()
{
    if (m_watcher.isRunning())
        m_watcher.cancel();
}

bool SiteReader::isRunning() const
{
    return m_watcher.isRunning();
}

} // namespace larkspire::sitewindow
