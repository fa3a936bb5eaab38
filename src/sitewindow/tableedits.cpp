/*
 * Carries out the site table's edits to many rows at once. Each one builds a list of EditChange
 * from SiteModel::editFor and hands the whole list to SiteModel::pushEdits under one label, so it
 * becomes one undoable step. The ask methods show a dialog over the dialog parent and then call
 * the matching apply, replace or values method. Values files are written from the model's pages
 * and read back as edits. mayDropEdits stands between unapplied edits and anything that would drop
 * them, such as opening another folder, and may save them first.
 */
#include "tableedits.h"

#include "filesave.h"
#include "platform.h"
#include "sitedefaults.h"
#include "sitemodel.h"
#include "textpattern.h"
#include "valuesfile.h"
#include "windowtext.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace larkspire::sitewindow {

namespace {

// The description pattern's placeholders.
constexpr const char *kTitlePlaceholder = "{title}";
constexpr const char *kSitePlaceholder = "{site}";
constexpr const char *kParagraphPlaceholder = "{first paragraph}";

} // namespace

// The dialog parent is also the QObject parent, so this object is deleted with that widget.
TableEdits::TableEdits(SiteModel &model, const DefaultsForm &defaults, Platform &platform, QWidget *dialogParent)
    : QObject(dialogParent)
    , m_model(model)
    , m_defaults(defaults)
    , m_platform(platform)
    , m_dialogParent(dialogParent)
{}

void TableEdits::applyTitlePattern(const QList<int> &rows, const QString &pattern)
{
    QList<EditChange> changes;
    // The company from the site's defaults fills {site}; when it is empty, fillPattern drops it
    // together with its dangling separator.
    const QString site = m_defaults.defaults().company;
    for (const int row : rows) {
        const SitePage &page = m_model.page(row);
        // A page that could not be read has no text to fill from, so it gets no change.
        if (!page.readError.isEmpty())
            continue;
        // For example, "{title} | {site}" with the title "About" and an empty company gives
        // "About".
        const QString result = fillPattern(pattern, {{QStringLiteral("{title}"), page.text(EditField::Title)},
                                                     {QStringLiteral("{path}"), page.path},
                                                     {QStringLiteral("{site}"), site}});
        // A pattern whose placeholders all come out empty yields an empty result, and this keeps
        // the page's current title instead of blanking it.
        if (result.trimmed().isEmpty())
            continue; // nothing to say: the row stays as it is
        changes.append({row, EditField::Title, m_model.editFor(row, EditField::Title, result)});
    }
    // A single step, labelled with the pattern, holds all the rows' changes, so one Undo reverts
    // them together.
    m_model.pushEdits(QStringLiteral("Title pattern %1").arg(pattern), std::move(changes));
}

void TableEdits::applyDescriptionPattern(const QList<int> &rows, const QString &pattern)
{
    QList<EditChange> changes;
    const QString site = m_defaults.defaults().company;
    for (const int row : rows) {
        const SitePage &page = m_model.page(row);
        if (!page.readError.isEmpty())
            continue;
        // The same named constants fill the dialog's explanation text, so what the dialog
        // describes and what is replaced cannot drift apart.
        const QString result = fillPattern(pattern, {{QLatin1String(kTitlePlaceholder), page.text(EditField::Title)},
                                                     {QLatin1String(kSitePlaceholder), site},
                                                     {QLatin1String(kParagraphPlaceholder), page.firstParagraph}});
        if (result.trimmed().isEmpty())
            continue;
        changes.append({row, EditField::Description, m_model.editFor(row, EditField::Description, result)});
    }
    m_model.pushEdits(QStringLiteral("Description pattern %1").arg(pattern), std::move(changes));
}

QList<int> TableEdits::rowsWithoutDescription() const
{
    QList<int> rows;
    // Counts every row of the model, including rows that the table's filters hide.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const SitePage &page = m_model.page(row);
        if (page.readError.isEmpty() && page.text(EditField::Description).trimmed().isEmpty())
            rows << row;
    }
    return rows;
}

void TableEdits::askDescriptionPattern(const QList<int> &selected)
{
    // Computed once, before the dialog opens, so the count on the radio button and the rows the
    // pattern is applied to are the same list.
    const QList<int> empty = rowsWithoutDescription();
    QDialog dialog(m_dialogParent);
    dialog.setWindowTitle(QStringLiteral("Description Pattern"));
    auto *pattern = new QLineEdit(QLatin1String(kParagraphPlaceholder), &dialog);
    pattern->setAccessibleName(QStringLiteral("Pattern"));
    auto *explanation = new QLabel(QStringLiteral("%1 is the page's title, %2 the company, %3 the text of its first "
                                                  "paragraph, shortened to a description's length. A page the "
                                                  "pattern leaves empty keeps its description.")
                                       .arg(QLatin1String(kTitlePlaceholder), QLatin1String(kSitePlaceholder),
                                            QLatin1String(kParagraphPlaceholder)),
                                   &dialog);
    explanation->setWordWrap(true);
    pattern->setAccessibleDescription(explanation->text());
    auto *emptyRows =
        new QRadioButton(QStringLiteral("Every page with an &empty description (%1)").arg(empty.size()), &dialog);
    auto *selectedRows = new QRadioButton(QStringLiteral("The &selected pages (%1)").arg(selected.size()), &dialog);
    // With nothing selected, only the empty-description choice can be taken.
    selectedRows->setEnabled(!selected.isEmpty());
    (selected.size() > 1 || empty.isEmpty() ? selectedRows : emptyRows)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("&Pattern:"), pattern);
    form->addRow(explanation);
    form->addRow(QStringLiteral("For:"), emptyRows);
    form->addRow(QString(), selectedRows);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel, or an emptied pattern field, leaves every description as it is.
    if (dialog.exec() == QDialog::Accepted && !pattern->text().isEmpty())
        applyDescriptionPattern(emptyRows->isChecked() ? empty : selected, pattern->text());
}

void TableEdits::replaceIn(const QList<int> &rows, EditField field, const QString &find, const QString &replaceWith)
{
    // An empty search string returns before any step is pushed.
    if (find.isEmpty())
        return;
    QList<EditChange> changes;
    for (const int row : rows) {
        const SitePage &page = m_model.page(row);
        if (!page.readError.isEmpty())
            continue;
        QString text = page.text(field);
        // Replaces every occurrence, matching case exactly.
        text.replace(find, replaceWith);
        // A row whose text did not change still gets a change, set to its unchanged text.
        changes.append({row, field, m_model.editFor(row, field, text)});
    }
    m_model.pushEdits(QStringLiteral("Replace \"%1\" in %2s").arg(find, fieldName(field)), std::move(changes));
}

void TableEdits::revertRows(const QList<int> &rows)
{
    QList<EditChange> changes;
    for (const int row : rows) {
        // Each row gets one change per field, each with no value, so every field of the row is
        // reverted in the same single step.
        for (int f = 0; f < kEditFieldCount; ++f)
            changes.append({row, EditField(f), std::nullopt});
    }
    m_model.pushEdits(QStringLiteral("Revert rows"), std::move(changes));
}

void TableEdits::askTitlePattern(const QList<int> &rows)
{
    bool ok = false;
    const QString pattern = QInputDialog::getText(
        m_dialogParent, QStringLiteral("Title Pattern"),
        QStringLiteral("New title for the %1 selected pages; {title} is the page's title, {path} its path, {site} "
                       "the company:")
            .arg(rows.size()),
        QLineEdit::Normal, QStringLiteral("{title} | {site}"), &ok);
    // A cancelled dialog or an empty pattern leaves the rows untouched.
    if (ok && !pattern.isEmpty())
        applyTitlePattern(rows, pattern);
}

void TableEdits::askFindReplace(const QList<int> &rows)
{
    QDialog dialog(m_dialogParent);
    dialog.setWindowTitle(QStringLiteral("Find and Replace"));
    auto *field = new QComboBox(&dialog);
    field->setAccessibleName(QStringLiteral("In"));
    // The field is stored as item data and is turned back into an EditField once the dialog is
    // accepted.
    field->addItem(QStringLiteral("Titles"), int(EditField::Title));
    field->addItem(QStringLiteral("Descriptions"), int(EditField::Description));
    auto *find = new QLineEdit(&dialog);
    find->setAccessibleName(QStringLiteral("Find"));
    auto *replaceWith = new QLineEdit(&dialog);
    replaceWith->setAccessibleName(QStringLiteral("Replace with"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("&In the selected:"), field);
    form->addRow(QStringLiteral("&Find:"), find);
    form->addRow(QStringLiteral("&Replace with:"), replaceWith);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() == QDialog::Accepted)
        replaceIn(rows, EditField(field->currentData().toInt()), find->text(), replaceWith->text());
}

bool TableEdits::mayDropEdits(const QString &folder)
{
    const int edited = m_model.editedRows();
    // With nothing unapplied there is nothing to ask, so the caller may go on.
    if (edited == 0)
        return true;
    const QString text = (edited == 1 ? QStringLiteral("1 page has edits that are not applied.")
                                      : QStringLiteral("%1 pages have edits that are not applied.").arg(edited)) +
                         QStringLiteral("\n\nSave them as a values file, discard them, or cancel.");
    // Save passes on whether the file was really written, so a cancelled save dialog or a failed
    // write keeps the edits. Any answer other than Save or Discard counts as cancel.
    switch (m_platform.messageBox(text, MessageStyle::SaveDiscardCancel, siteWindowTitle())) {
    case Answer::Save:
        return askSaveValues(folder);
    case Answer::Discard:
        return true;
    default:
        return false;
    }
}

bool TableEdits::saveValues(const QString &path)
{
    // The one atomic replace: the system's own reason when it fails (a full disk).
    const WriteResult written = writeFileWhole(path, valuesFileBytes(m_model.pages()));
    if (!written.written) {
        emit statusMessage(QStringLiteral("Could not save %1: %2").arg(path, written.reason));
        return false;
    }
    // A success message clears after 5000 ms; a failure uses the default timeout of 0, so it
    // stays.
    emit statusMessage(QStringLiteral("Saved %1").arg(path), 5000);
    return true;
}

bool TableEdits::openValues(const QString &path)
{
    const OpenedValues opened = openValuesFile(path, m_model.pages());
    // A problem returns before any row is touched, so the table is left as it was.
    if (opened.problem) {
        // Kept so that askOpenValues can show the same text in a warning box.
        m_lastProblem = QStringLiteral("%1: %2").arg(path, tableProblemText(*opened.problem));
        emit statusMessage(m_lastProblem);
        return false;
    }
    QList<EditChange> changes;
    for (const OpenedRow &row : opened.rows) {
        // The file's values are first recorded on the row, and only then are the non-empty ones
        // pushed as edits.
        m_model.setFileValues(row.row, row.values, row.readAs);
        for (int f = 0; f < kEditFieldCount; ++f) {
            const auto field = EditField(f);
            // A field that is empty in the file is not an edit, so that field of the row keeps its
            // current text.
            if (const QString &value = row.values.*fieldMember(field); !value.isEmpty())
                changes.append({row.row, field, m_model.editFor(row.row, field, value)});
        }
    }
    // The undo label names only the file, not its folder.
    m_model.pushEdits(QStringLiteral("Open values %1").arg(QFileInfo(path).fileName()), std::move(changes));
    QString said = QStringLiteral("%1 read from %2")
                       .arg(counted(opened.rows.size(), QStringLiteral("row"), QStringLiteral("rows")), path);
    if (opened.elsewhere == 1)
        said += QStringLiteral("; 1 row names a page outside this site, left out");
    else if (opened.elsewhere > 1)
        said += QStringLiteral("; %1 rows name pages outside this site, left out").arg(opened.elsewhere);
    emit statusMessage(said);
    return true;
}

bool TableEdits::askSaveValues(const QString &folder)
{
    // Beside the site folder: --insert --values run from there reaches the same pages.
    const QString start =
        QDir(QFileInfo(folder).absolutePath()).filePath(QFileInfo(folder).fileName() + QStringLiteral("-values.csv"));
    const std::optional<QString> path =
        m_platform.showSave({QStringLiteral("Save Values"), {QStringLiteral("Values (*.csv)")}, true, start});
    // A cancelled dialog gives no path, so this returns false without writing anything.
    return path && saveValues(*path);
}

void TableEdits::askOpenValues(const QString &folder)
{
    // The dialog starts in the folder that holds the site folder, where askSaveValues suggests
    // saving.
    const std::optional<QString> path = m_platform.showOpen(
        {QStringLiteral("Open Values"), QFileInfo(folder).absolutePath(), {QStringLiteral("Values (*.csv)")}, false});
    if (path && !openValues(*path))
        m_platform.messageBox(m_lastProblem, MessageStyle::Warning, siteWindowTitle());
}

} // namespace larkspire::sitewindow
