#include "sitestatus.h"

#include "textwidth.h"
#include "windowtext.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace larkspire::sitewindow {

SiteStatus::SiteStatus(QStatusBar &bar)
    : QObject(&bar)
    , m_bar(bar)
    , m_summary(new QLabel(&bar))
    , m_progress(new QProgressBar(&bar))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), &bar))
{
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setVisible(false);
    m_cancel->setObjectName(QStringLiteral("cancelWork"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setVisible(false);
    connect(m_cancel, &QPushButton::clicked, this, &SiteStatus::cancelClicked);
    m_summary->setObjectName(QStringLiteral("siteSummary"));
    // A gap, so that a long message never runs into the summary.
    m_summary->setContentsMargins(m_summary->fontMetrics().horizontalAdvance(QLatin1Char('M')), 0, 0, 0);
    m_summary->setAccessibleName(QStringLiteral("Site summary"));
    bar.addPermanentWidget(m_summary);
    bar.addPermanentWidget(m_progress);
    bar.addPermanentWidget(m_cancel);
}

void SiteStatus::showSummary(const Figures &figures)
{
    const QString pages = counted(figures.rows, QStringLiteral("page"), QStringLiteral("pages"));
    QStringList parts;
    if (figures.partial)
        parts << QStringLiteral("Partial read: %1 of %2 pages").arg(figures.readDone).arg(figures.readTotal);
    if (figures.shown != figures.rows)
        parts << QStringLiteral("Showing %1 of %2").arg(figures.shown).arg(pages);
    else if (!figures.partial && figures.rows > 0)
        parts << pages;
    if (figures.rows > 0)
        parts << QStringLiteral("%1 edited").arg(figures.edited);
    m_summary->setText(parts.join(QStringLiteral("; ")));
}

void SiteStatus::showProgress(int done, int total)
{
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
    if (font.readable || m_fontNote)
        return;
    m_fontNote = new QLabel(
        QStringLiteral("Cannot read the font %1 (Debian's fonts-liberation2): no width is measured").arg(font.file),
        &m_bar);
    m_bar.addPermanentWidget(m_fontNote);
}

} // namespace larkspire::sitewindow
