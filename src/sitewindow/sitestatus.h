#pragma once

// The site window's status bar parts: the site summary, with the findings
// about the site's own files (robots.txt, sitemap.xml) beside it, the
// progress of a read or write with its Cancel button, and the note that the
// width font is missing.

#include "sitefile.h"

#include <QObject>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace larkspire {
class Platform;
}

namespace larkspire::sitewindow {

class SiteStatus : public QObject
{
    Q_OBJECT

public:
    // What the summary counts.
    struct Figures
    {
        int rows = 0;  // pages in the table
        int shown = 0; // of them, those the filters show
        int edited = 0;
        bool partial = false; // the last read was stopped
        int readDone = 0;     // of that read: pages read
        int readTotal = 0;    // and pages found
    };

    // Adds its widgets to bar, as permanent widgets; the site files' list
    // opens through platform.
    SiteStatus(QStatusBar &bar, Platform &platform);

    void showSummary(const Figures &figures);
    // Each file counted ("robots.txt: 1 finding") on a button that a
    // screen reader reads and the keyboard reaches, which lists the findings
    // in words; hidden when there is no file.
    void showSiteFiles(const QList<site::SiteFileAudit> &files);
    void showProgress(int done, int total);
    void hideProgress();
    // Kept, once: without its font no width is measured, and every width
    // finding is missing.
    void noteUnreadableFont();

signals:
    void cancelClicked();

private:
    QStatusBar &m_bar;
    Platform &m_platform;
    QLabel *m_summary;
    QPushButton *m_siteFiles;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QLabel *m_fontNote = nullptr;
};

} // namespace larkspire::sitewindow
