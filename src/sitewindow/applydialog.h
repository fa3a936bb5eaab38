#pragma once

// Apply's first step: what would change, page by page, as a dry run finds
// it, each page's values before and after in a details pane, with the
// choice of the pages Apply covers and of replacing the pages' own META
// elements.

#include "siteapplier.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

namespace larkspire::sitewindow {

// One page of the preview: its path, what happens to it in a few words, and
// in full each value before and after and why a page is left as it is.
struct PreviewRow
{
    int row = 0; // in the table; -1 for a file beside the pages (sitemap.xml, robots.txt)
    QString path;
    QString outcome;
    QString details;
};

// The preview's pages: those the run reached, then those in scope left out
// for a missing value, then sitemap.xml and robots.txt when they are written.
QList<PreviewRow> previewRows(const ApplyRun &run, const QList<SitePage> &pages, const SiteDefaults &defaults);

// Why a run in scope writes nothing, in words; empty when it writes a page
// (or could not be planned: its problem says why).
QString nothingToWrite(const ApplyRun &run, ApplyScope scope);

// What became (or, in a dry run, would become) of a file beside the pages:
// "new", "to update", "already current", "updated", or why it is not written.
QString siteFileOutcome(const site::SiteFileWrite &write, bool dryRun);

// Why the sitemap the defaults ask for is not (or would not be) written in
// full; unless problemsOnly, also the notes --sitemap gives (a part left
// from an earlier run, robots.txt under a path). Empty when all is well.
QStringList sitemapNotes(const SitemapApply &sitemap, bool problemsOnly = false);

// The scope the user chose last, kept with the window's settings.
ApplyScope rememberedScope();
void rememberScope(ApplyScope scope);

class ApplyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ApplyDialog(QWidget *parent = nullptr);

    ApplyScope scope() const;
    void setScope(ApplyScope scope);
    bool replaceExisting() const;
    void showRun(const QList<PreviewRow> &rows, const ApplyRun &run);
    void showWorking();

signals:
    void scopeChanged(larkspire::sitewindow::ApplyScope scope);
    void replaceExistingChanged(bool replace);

private:
    void showDetails();

    QRadioButton *m_edited;
    QRadioButton *m_every;
    QCheckBox *m_replace;
    QLabel *m_summary;
    QTreeWidget *m_pages;
    QPlainTextEdit *m_details;
    QDialogButtonBox *m_buttons;
};

} // namespace larkspire::sitewindow
