/*
 * Builds and fills the site window's status bar widgets: a summary label, a flat button for the
 * site files' findings, a progress bar and a Cancel button. All four are added as permanent
 * widgets in that order. The summary and site-files texts are rebuilt whole on each call from what
 * the caller hands in. The progress bar and Cancel are shown and hidden together. The font note is
 * created at most once and then stays on the bar.
 */
#include "sitestatus.h"

#include "codewords.h"
#include "platform.h"
#include "textwidth.h"
#include "windowtext.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace larkspire::sitewindow {

// The object and every widget are parented to the bar, so they go with it; bar and platform are
// held by reference and must outlive this object.
SiteStatus::SiteStatus(QStatusBar &bar, Platform &platform)
    : QObject(&bar)
    , m_bar(bar)
    , m_platform(platform)
    , m_summary(new QLabel(&bar))
    , m_siteFiles(new QPushButton(&bar))
    , m_progress(new QProgressBar(&bar))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), &bar))
{
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setVisible(false);
    m_cancel->setObjectName(QStringLiteral("cancelWork"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setVisible(false);
    // Cancel only passes the click on as cancelClicked; the listener decides what it stops.
    connect(m_cancel, &QPushButton::clicked, this, &SiteStatus::cancelClicked);
    m_summary->setObjectName(QStringLiteral("siteSummary"));
    // A gap, so that a long message never runs into the summary.
    m_summary->setContentsMargins(m_summary->fontMetrics().horizontalAdvance(QLatin1Char('M')), 0, 0, 0);
    m_summary->setAccessibleName(QStringLiteral("Site summary"));
    m_siteFiles->setObjectName(QStringLiteral("siteFiles"));
    m_siteFiles->setFlat(true);
    m_siteFiles->setAccessibleName(QStringLiteral("Site files"));
    m_siteFiles->setVisible(false);
    // The findings' full list is the button's accessible description, which showSiteFiles sets, so
    // a click needs no other state to show it.
    connect(m_siteFiles, &QPushButton::clicked, this, [this] {
        m_platform.messageBox(m_siteFiles->accessibleDescription(), MessageStyle::Information,
                              QStringLiteral("Site files"));
    });
    bar.addPermanentWidget(m_summary);
    bar.addPermanentWidget(m_siteFiles);
    bar.addPermanentWidget(m_progress);
    bar.addPermanentWidget(m_cancel);
}

void SiteStatus::showSummary(const Figures &figures)
{
    const QString pages = counted(figures.rows, QStringLiteral("page"), QStringLiteral("pages"));
    QStringList parts;
    // A stopped read leads with how far it got; when nothing is filtered out, the plain page count
    // is then left out, since this part already gives the totals.
    if (figures.partial)
        parts << QStringLiteral("Partial read: %1 of %2 pages").arg(figures.readDone).arg(figures.readTotal);
    // For example, 120 rows with 40 shown and 3 edited gives the "Showing 40 of" part with the
    // counted rows, then "3 edited"; an empty table after a complete read gives an empty summary.
    if (figures.shown != figures.rows)
        parts << QStringLiteral("Showing %1 of %2").arg(figures.shown).arg(pages);
    else if (!figures.partial && figures.rows > 0)
        parts << pages;
    if (figures.rows > 0)
        parts << QStringLiteral("%1 edited").arg(figures.edited);
    m_summary->setText(parts.join(QStringLiteral("; ")));
}

void SiteStatus::showSiteFiles(const QList<site::SiteFileAudit> &files)
{
    QStringList counts;
    QStringList lines;
    for (const site::SiteFileAudit &file : files) {
        // A file that cannot be read is counted as such and adds one line with its reason: the
        // system's reason, unless it is not a regular file.
        if (file.problem != site::ReadProblem::None) {
            counts << QStringLiteral("%1: cannot be read").arg(file.file);
            lines << QStringLiteral("%1: cannot be read: %2")
                         .arg(file.file, file.problem == site::ReadProblem::NotRegularFile
                                             ? QStringLiteral("not a regular file")
                                             : file.systemReason);
            continue;
        }
        counts << QStringLiteral("%1: %2").arg(
            file.file, counted(file.findings.size(), QStringLiteral("finding"), QStringLiteral("findings")));
        for (const site::FileFinding &finding : file.findings)
            lines << QStringLiteral("%1: %2").arg(file.file, fileFindingWords(finding));
    }
    // The placeholder appears only when some file was audited and none had findings; with no file
    // at all, the description stays empty and the button is hidden.
    if (lines.isEmpty() && !files.isEmpty())
        lines << QStringLiteral("No findings about the site's files");
    m_siteFiles->setText(counts.join(QStringLiteral("; ")));
    // Heard as it reads; named even while hidden, with no file to count.
    m_siteFiles->setAccessibleName(files.isEmpty() ? QStringLiteral("Site files") : m_siteFiles->text());
    m_siteFiles->setAccessibleDescription(lines.join(QLatin1Char('\n')));
    // The tooltip shows the same list that the click opens.
    m_siteFiles->setToolTip(m_siteFiles->accessibleDescription());
    m_siteFiles->setVisible(!files.isEmpty());
}

void SiteStatus::showProgress(int done, int total)
{
    // A total of zero makes the range 0 to 0, which a QProgressBar shows as busy; the reader sends
    // progress(0, 0) before it knows the count.
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    m_progress->setVisible(true);
    m_cancel->setVisible(true);
}

void SiteStatus::hideProgress()
{
    m_progress->setVisible(false);
    m_cancel->setVisible(false);
}

void SiteStatus::noteUnreadableFont()
{
    const pages::WidthFont font = pages::widthFont();
    // Nothing to do if the font can be read, or if the note is already on the bar.
    if (font.readable || m_fontNote)
        return;
    m_fontNote = new QLabel(
        QStringLiteral("Cannot read the font %1 (Debian's fonts-liberation2): no width is measured").arg(font.file),
        &m_bar);
    m_bar.addPermanentWidget(m_fontNote);
}

} // namespace larkspire::sitewindow
