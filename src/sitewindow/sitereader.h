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
struct SiteAuditOptions;
} // namespace larkspire::site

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

// How the window has the site layer audit the pages under folder: each page
// alone (the window finds what pages share, edits and all), with its hash,
// and with the head's checks and widths, each page by its path below folder.
site::SiteAuditOptions readingOptions(const QString &folder);

// One page's row from the site layer's audit of it with readingOptions; path
// is below the site folder.
SitePage sitePageOf(site::AuditRow &&row, const QString &path);

} // namespace larkspire::sitewindow
