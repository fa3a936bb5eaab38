#pragma once

// Reading and auditing a site's pages off the window's thread, with progress
// and a way to stop.

#include "sitepage.h"

#include <QFutureWatcher>
#include <QObject>

namespace larkspire::sitewindow {

class SiteReader : public QObject
{
    Q_OBJECT

public:
    explicit SiteReader(QObject *parent = nullptr);
    ~SiteReader() override;

    // Reads every page under folder; one read at a time (a new one stops the last).
    void read(const QString &folder);
    void cancel();
    bool isRunning() const;

signals:
    void progress(int done, int total);
    void finished(const QString &folder, QList<SitePage> pages);
    void cancelled();

private:
    QFutureWatcher<SitePage> m_watcher;
    QString m_folder;
    QStringList m_files;
};

// One page's row from its audit, read from file; path is below the site folder.
SitePage readSitePage(const QString &file, const QString &path);

} // namespace larkspire::sitewindow
