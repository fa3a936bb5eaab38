#include "applydialog.h"

#include "applyplan.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace larkspire::sitewindow {

ApplyDialog::ApplyDialog(QWidget *parent)
    : QDialog(parent)
    , m_replace(new QCheckBox(QStringLiteral("&Replace the pages' own META elements"), this))
    , m_summary(new QLabel(this))
    , m_pages(new QTreeWidget(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Apply"));
    setAccessibleName(QStringLiteral("Apply"));
    m_replace->setAccessibleName(QStringLiteral("Replace existing"));
    auto *explanation =
        new QLabel(QStringLiteral("Removes each page's own Author, Description, Keywords, Robots and Copyright "
                                  "META elements, which otherwise leave the page as it is, and writes the "
                                  "block's in their place. A page that asked not to be indexed keeps that wish "
                                  "unless its row says otherwise."),
                   this);
    explanation->setWordWrap(true);
    m_replace->setAccessibleDescription(explanation->text());
    m_summary->setAccessibleName(QStringLiteral("What would change"));
    m_summary->setWordWrap(true);
    m_pages->setAccessibleName(QStringLiteral("Pages"));
    m_pages->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("What happens")});
    m_pages->setRootIsDecorated(false);
    m_pages->setUniformRowHeights(true);
    m_pages->header()->setStretchLastSection(true);
    QPushButton *write = m_buttons->addButton(QStringLiteral("&Write the Pages"), QDialogButtonBox::AcceptRole);
    write->setAccessibleName(QStringLiteral("Write the pages"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_replace, &QCheckBox::toggled, this, &ApplyDialog::replaceExistingChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_replace);
    layout->addWidget(explanation);
    layout->addWidget(m_buttons);
    resize(720, 480);
}

bool ApplyDialog::replaceExisting() const
{
    return m_replace->isChecked();
}

void ApplyDialog::showWorking()
{
    m_summary->setText(QStringLiteral("Working out what would change…"));
    m_pages->clear();
    m_buttons->button(QDialogButtonBox::Cancel)->setFocus();
    for (QAbstractButton *button : m_buttons->buttons()) {
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->setEnabled(false);
    }
}

void ApplyDialog::showRun(const ApplyRun &run, const QStringList &paths)
{
    if (!run.problem.isEmpty()) {
        showWorking();
        m_summary->setText(QStringLiteral("No page can be written: ") + run.problem);
        return;
    }
    m_summary->setText(QStringLiteral("%1 to update, %2 already current, %3 left as they are.")
                           .arg(run.counts.updated)
                           .arg(run.counts.current)
                           .arg(run.counts.untouched + run.counts.skipped + run.counts.notBegun));
    m_pages->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(run.results.size());
    for (const site::PageResult &result : run.results)
        items << new QTreeWidgetItem({paths.value(result.index, result.page), outcomeText(result)});
    m_pages->addTopLevelItems(items);
    m_pages->resizeColumnToContents(0);
    for (QAbstractButton *button : m_buttons->buttons()) {
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            button->setEnabled(run.counts.updated > 0);
            button->setFocus();
        }
    }
}

} // namespace larkspire::sitewindow
