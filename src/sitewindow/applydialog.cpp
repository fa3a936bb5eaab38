/*
 * Builds Apply's preview and the wording it shares with the controller. previewRows turns a dry
 * run's results, the pages lacking a value and the sitemap writes into rows, and gives each row a
 * details text with every value before and after. The free functions phrase site-file outcomes,
 * sitemap notes and why nothing would be written, and the controller reuses them for a write's
 * summary. ApplyDialog holds the scope buttons, the replace checkbox (usable only for every page),
 * a summary label, the page list and the details pane. showWorking clears these and disables the
 * write button until showRun fills them from a finished run, and the chosen scope is kept in
 * QSettings.
 */
#include "applydialog.h"

#include "applyplan.h"
#include "pagefile.h"
#include "pagevalues.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace larkspire::sitewindow {

namespace {

// This is the QSettings key under which the scope is stored as "every" or "edited".
const QString kScopeKey = QStringLiteral("siteWindow/applyScope");

QString quoted(const std::optional<QString> &value)
{
    // An absent value reads "none" and a present one is put in curly quotes. An empty string
    // therefore shows as a pair of quotes, not as none.
    return value ? QStringLiteral("\u201c%1\u201d").arg(*value) : QStringLiteral("none");
}

// Each value the block holds, before and after; the company and keywords
// come from the defaults (or a values file), so only their new value shows.
QString valuesText(const SitePage &page, const SiteDefaults &defaults)
{
    QStringList lines;
    // Title, description and robots are the edit fields shown. A field with an edit shows its read
    // value, an arrow and the edit; one without shows its read value followed by "as it is".
    for (const EditField field : {EditField::Title, EditField::Description, EditField::Robots}) {
        const std::optional<QString> &read = page.read[size_t(field)];
        const std::optional<QString> &edit = page.edits[size_t(field)];
        QString name = fieldName(field);
        // The first character of the field name is capitalised for the line.
        name[0] = name[0].toUpper();
        lines << (edit ? QStringLiteral("%1: %2 \u2192 %3").arg(name, quoted(read), quoted(edit))
                       : QStringLiteral("%1: %2, as it is").arg(name, quoted(read)));
    }
    // merged combines the page's file values with the defaults' company and keywords. An empty
    // combined value reads "none".
    const site::FieldValues values = site::merged(page.fileValues, {defaults.company, QString(), defaults.keywords});
    lines << QStringLiteral("Company: %1")
                 .arg(quoted(values.company.isEmpty() ? std::nullopt : std::optional(values.company)));
    lines << QStringLiteral("Keywords: %1")
                 .arg(quoted(values.keywords.isEmpty() ? std::nullopt : std::optional(values.keywords)));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QList<PreviewRow> previewRows(const ApplyRun &run, const QList<SitePage> &pages, const SiteDefaults &defaults)
{
    QList<PreviewRow> rows;
    // row must be a valid index into pages. The details put the outcome, a blank line, then the
    // values text.
    const auto add = [&](int row, const QString &outcome) {
        const SitePage &page = pages.at(row);
        rows.append({row, page.path, outcome, outcome + QStringLiteral("\n\n") + valuesText(page, defaults)});
    };
    // The rows come in this order: the pages the run reached, then those set aside for a missing
    // value, then the site files.
    for (const site::PageResult &result : run.results)
        add(run.rows.value(int(result.index)), outcomeText(result));
    for (const LackingPage &page : run.lacking)
        add(page.row, lackingText(page));
    if (run.sitemap.run) {
        for (const site::SiteFileWrite &write : run.sitemap.run->writes) {
            const QString outcome = siteFileOutcome(write, run.dryRun);
            // Row -1 marks a file beside the pages, which has no table row.
            rows.append({-1, write.name, outcome,
                         outcome + QStringLiteral("\n\nWritten after the pages, as --sitemap writes it. The "
                                                  "preview judges it on the pages as they are now: a robots "
                                                  "line the Apply changes may change it too.")});
        }
    }
    return rows;
}

QString siteFileOutcome(const site::SiteFileWrite &write, bool dryRun)
{
    // The checks run in this order: a system error, then a refusal, then an unchanged file, and
    // only then the wording for a changed file.
    if (write.error != 0)
        return QStringLiteral("cannot be written: %1; left as it is").arg(site::systemText(write.error));
    if (!write.refused.isEmpty())
        return write.refused + QStringLiteral("; left as it is");
    // An unchanged file that did not exist was never written, because the file written before it
    // failed.
    if (!write.changed)
        return write.existed ? QStringLiteral("already current")
                             : QStringLiteral("not written: the file before it could not be");
    // For example, a changed existing file reads "to update" in a dry run and "updated" after a
    // write, while a new one reads "new" and then "written, new".
    if (dryRun)
        return write.existed ? QStringLiteral("to update") : QStringLiteral("new");
    return write.existed ? QStringLiteral("updated") : QStringLiteral("written, new");
}

// Each case where the sitemap cannot be built at all returns exactly one note. Per-file and
// informational notes build up only once it could be built.
QStringList sitemapNotes(const SitemapApply &sitemap, bool problemsOnly)
{
    // When the defaults do not ask for a sitemap, there is nothing to say.
    if (!sitemap.wanted)
        return {};
    if (sitemap.noBaseUrl)
        return {QStringLiteral("No sitemap: it lists each page's address, which needs the base URL; only the pages "
                               "are written.")};
    if (!sitemap.run)
        return {};
    const site::SitemapRun &run = *sitemap.run;
    const QString robotsTxt = QLatin1String(site::kRobotsTxtName);
    // The reason comes from sitemap.robots' read result: a file that is not a regular file gets
    // its own words, otherwise the system's reason is given.
    if (run.robotsUnread)
        return {QStringLiteral("No sitemap: cannot read %1: %2.")
                    .arg(robotsTxt, sitemap.robots->problem == site::ReadProblem::NotRegularFile
                                        ? QStringLiteral("not a regular file")
                                        : sitemap.robots->systemReason)};
    if (run.robotsTxtError != 0)
        return {QStringLiteral("No sitemap: cannot read %1: %2.").arg(robotsTxt, site::systemText(run.robotsTxtError))};
    if (!run.build.unreadable.isEmpty())
        return {QStringLiteral("No sitemap: %1 pages cannot be read; sitemap.xml is left as it was.")
                    .arg(run.build.unreadable.size())};
    QStringList notes;
    for (const site::SiteFileWrite &write : run.writes) {
        // Only failed or refused writes count as problems. The pages are still written in that
        // case.
        if (write.error != 0 || !write.refused.isEmpty())
            notes << QStringLiteral("%1 %2; the pages are written.").arg(write.name, siteFileOutcome(write, false));
    }
    // problemsOnly stops before the informational notes, and the controller uses that to decide
    // whether a box is needed.
    if (problemsOnly)
        return notes;
    for (const QString &left : run.leftover)
        notes << QStringLiteral("%1 is left from an earlier run; sitemap.xml no longer names it.").arg(left);
    // When the base URL has a path, the folder's robots.txt is not the host's, so the note gives
    // the Sitemap line to add to the host's file instead.
    if (!run.hostsRobots)
        notes << QStringLiteral("The base URL has a path, so the folder's %1 is not the host's; add the line "
                                "\"Sitemap: %2\" to the host's robots.txt.")
                     .arg(robotsTxt, run.sitemap.toString(QUrl::FullyEncoded));
    return notes;
}

QString nothingToWrite(const ApplyRun &run, ApplyScope scope)
{
    // A run-wide problem has its own message, and any page to update means there is something to
    // write, so both give empty.
    if (!run.problem.isEmpty() || run.counts.updated > 0)
        return {};
    // When nothing was reached and nothing was set aside, Edited scope means no page had edits and
    // Every scope means no page could be read.
    if (run.results.isEmpty() && run.lacking.isEmpty())
        return scope == ApplyScope::Edited
                   ? QStringLiteral("Nothing to write: no page has edits; choose every page to write the site's "
                                    "defaults into them.")
                   : QStringLiteral("Nothing to write: no page can be read.");
    // Pages set aside for a missing value are reported next, with their count.
    if (!run.lacking.isEmpty())
        return QStringLiteral("Nothing can be written: %1 pages lack a value the block needs (a company, keywords or "
                              "a description); the preview says which each lacks.")
            .arg(run.lacking.size());
    // What remains is a run where every page in scope was already current or left alone for
    // another reason.
    return QStringLiteral("Nothing to write: every page in scope is already current or left as it is.");
}

ApplyScope rememberedScope()
{
    // Anything but "every", including no stored value, reads as Edited.
    return QSettings().value(kScopeKey).toString() == QLatin1String("every") ? ApplyScope::Every : ApplyScope::Edited;
}

void rememberScope(ApplyScope scope)
{
    QSettings().setValue(kScopeKey, scope == ApplyScope::Every ? QStringLiteral("every") : QStringLiteral("edited"));
}

ApplyDialog::ApplyDialog(QWidget *parent)
    : QDialog(parent)
    , m_edited(new QRadioButton(QStringLiteral("The pages with &edits: the edits are written"), this))
    , m_every(new QRadioButton(QStringLiteral("E&very page, for changed site defaults"), this))
    , m_replace(new QCheckBox(QStringLiteral("&Replace the pages' own META elements"), this))
    , m_summary(new QLabel(this))
    , m_pages(new QTreeWidget(this))
    , m_details(new QPlainTextEdit(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Apply"));
    setAccessibleName(QStringLiteral("Apply"));
    auto *scope = new QButtonGroup(this);
    scope->addButton(m_edited);
    scope->addButton(m_every);
    // Edited is checked at construction. setScope may then switch to Every.
    m_edited->setChecked(true);
    m_edited->setAccessibleName(QStringLiteral("Apply to the pages with edits"));
    m_every->setAccessibleName(QStringLiteral("Apply to every page"));
    m_replace->setAccessibleName(QStringLiteral("Replace existing"));
    // The replace box stays disabled until Every is chosen (see the toggled handler below).
    m_replace->setEnabled(false);
    auto *explanation =
        new QLabel(QStringLiteral("For every page: removes each page's own Author, Description, Keywords, Robots and "
                                  "Copyright META elements, which otherwise leave the page as it is, and writes the "
                                  "block's in their place. A page with edits always has its own replaced, so that "
                                  "its edits are written. A page that asked not to be indexed keeps that wish "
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
    m_details->setReadOnly(true);
    m_details->setAccessibleName(QStringLiteral("The page's values before and after"));
    m_details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The write button is added with the accept role beside the standard Cancel, and it is later
    // found again by that role.
    QPushButton *write = m_buttons->addButton(QStringLiteral("&Write the Pages"), QDialogButtonBox::AcceptRole);
    write->setAccessibleName(QStringLiteral("Write the pages"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ticking the box starts a new dry run in the controller. The box can be ticked only while
    // Every is chosen.
    connect(m_replace, &QCheckBox::toggled, this, &ApplyDialog::replaceExistingChanged);
    // The exclusive group unchecks m_every when Edited is chosen, so this one handler covers both
    // directions. A tick left in the box is then ignored by replaceExisting.
    connect(m_every, &QRadioButton::toggled, this, [this](bool every) {
        m_replace->setEnabled(every);
        emit scopeChanged(every ? ApplyScope::Every : ApplyScope::Edited);
    });
    // The details pane always follows the current item in the page list.
    connect(m_pages, &QTreeWidget::currentItemChanged, this, &ApplyDialog::showDetails);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Apply to:"), this));
    layout->addWidget(m_edited);
    layout->addWidget(m_every);
    layout->addWidget(m_summary);
    // The page list gets twice the spare height the details pane gets.
    layout->addWidget(m_pages, 2);
    layout->addWidget(m_details, 1);
    layout->addWidget(m_replace);
    layout->addWidget(explanation);
    layout->addWidget(m_buttons);
    resize(760, 560);
}

ApplyScope ApplyDialog::scope() const
{
    return m_every->isChecked() ? ApplyScope::Every : ApplyScope::Edited;
}

// Checking a button that changes m_every fires the toggled handler and so scopeChanged. start
// calls this before it connects to that signal, so no extra dry run starts.
void ApplyDialog::setScope(ApplyScope scope)
{
    (scope == ApplyScope::Every ? m_every : m_edited)->setChecked(true);
}

bool ApplyDialog::replaceExisting() const
{
    // Replacing counts only for every page. A box left ticked from Every does nothing under
    // Edited.
    return m_replace->isChecked() && scope() == ApplyScope::Every;
}

void ApplyDialog::showWorking()
{
    m_summary->setText(QStringLiteral("Working out what would change…"));
    m_pages->clear();
    m_details->clear();
    // Focus moves to Cancel, because the write button is about to be disabled.
    m_buttons->button(QDialogButtonBox::Cancel)->setFocus();
    for (QAbstractButton *button : m_buttons->buttons()) {
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->setEnabled(false);
    }
}

void ApplyDialog::showRun(const QList<PreviewRow> &rows, const ApplyRun &run)
{
    if (!run.problem.isEmpty()) {
        // A run that could not be planned leaves the dialog cleared, as while working, with the
        // write button still disabled, and shows only the problem.
        showWorking();
        m_summary->setText(QStringLiteral("No page can be written: ") + run.problem);
        m_summary->setAccessibleDescription(m_summary->text());
        return;
    }
    // "Left as they are" adds untouched, skipped, not-begun and lacking pages. For example, 2
    // untouched, 1 skipped, 0 not begun and 3 lacking gives 6.
    QString summary = QStringLiteral("%1 to update, %2 already current, %3 left as they are.")
                          .arg(run.counts.updated)
                          .arg(run.counts.current)
                          .arg(run.counts.untouched + run.counts.skipped + run.counts.notBegun + run.lacking.size());
    if (const QString why = nothingToWrite(run, scope()); !why.isEmpty())
        summary += QLatin1Char(' ') + why;
    for (const QString &note : sitemapNotes(run.sitemap))
        summary += QLatin1Char(' ') + note;
    m_summary->setText(summary);
    m_summary->setAccessibleDescription(summary);
    m_pages->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const PreviewRow &row : rows) {
        auto *item = new QTreeWidgetItem({row.path, row.outcome});
        item->setToolTip(1, row.outcome);
        // The full details are stored in the item's UserRole, which showDetails reads.
        item->setData(0, Qt::UserRole, row.details);
        items << item;
    }
    m_pages->addTopLevelItems(items);
    m_pages->resizeColumnToContents(0);
    // Making the first row current fills the details pane through currentItemChanged.
    if (!items.isEmpty())
        m_pages->setCurrentItem(items.first());
    for (QAbstractButton *button : m_buttons->buttons()) {
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            // Writing is allowed only when at least one page would be updated.
            button->setEnabled(run.counts.updated > 0);
            button->setFocus();
        }
    }
}

void ApplyDialog::showDetails()
{
    const QTreeWidgetItem *item = m_pages->currentItem();
    // When no item is current, such as after the list is cleared, the pane is emptied.
    m_details->setPlainText(item ? item->data(0, Qt::UserRole).toString() : QString());
}

} // namespace larkspire::sitewindow
