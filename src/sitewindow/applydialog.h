#pragma once

// Apply's first step: what would change, page by page, as a dry run finds
// it, with the choice to replace the pages' own META elements.

#include "siteapplier.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QTreeWidget;

namespace larkspire::sitewindow {

class ApplyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ApplyDialog(QWidget *parent = nullptr);

    bool replaceExisting() const;
    // paths: the page of each result, below the site folder.
    void showRun(const ApplyRun &run, const QStringList &paths);
    void showWorking();

signals:
    void replaceExistingChanged(bool replace);

private:
    QCheckBox *m_replace;
    QLabel *m_summary;
    QTreeWidget *m_pages;
    QDialogButtonBox *m_buttons;
};

} // namespace larkspire::sitewindow
