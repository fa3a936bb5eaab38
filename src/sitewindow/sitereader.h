#pragma once

// Reading and auditing a site's pages through the site layer, off the
// window's thread, with progress and a way to stop.

#include "sitepage.h"

#include <QFuture>
#include <QObject>

#include <atomic>
#include <memory>

namespace larkspire::site {
struct AuditRow;
}

namespace larkspire::sitewindow {

class SiteReader : public QObject
{
    Q_OBJECT

public:
    explicit SiteReader(QObject *parent = nullptr);
    // Waits for a read under way to stop.
    ~SiteReader() override;

    // Reads every page under folder; one read at a time (a new one stops the last).
    void read(const QString &folder);
    void cancel();
    bool isRunning() const;

signals:
    void progress(int done, int total);
    // The pages' findings are worked out (workOutFindings).
    void finished(const QString &folder, QList<SitePage> pages);
    void cancelled();

private:
    QFuture<void> m_running;
    bool m_busy = false; // from the start until the result is handed over
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

// One page's row from the site layer's audit of it; path is below the site folder.
SitePage sitePageOf(site::AuditRow &&row, const QString &path);

} // namespace larkspire::sitewindow
