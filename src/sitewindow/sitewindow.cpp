#include "sitewindow.h"

#include "applydialog.h"
#include "filesave.h"
#include "lengthbar.h"
#include "pageaddress.h"
#include "pagerules.h"
#include "resultpreview.h"
#include "sitefilter.h"
#include "sitemodel.h"
#include "sitereader.h"
#include "textwidth.h"
#include "valuesfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace larkspire::sitewindow {

namespace {

const QString kTitle = QStringLiteral("META Tag Larkspire Site");

// The defaults' robots line, for every page without its own cell; none:
// each page's own wish, else "All".
std::optional<QString> runRobots(const SiteDefaults &defaults)
{
    return defaults.robots.isEmpty() ? std::nullopt : std::optional<QString>(defaults.robots);
}

// When a step was applied: the time, and the day too when not today.
QString stepTime(const UndoStep &step)
{
    const QDateTime started = step.started.toLocalTime();
    return started.date() == QDate::currentDate() ? started.toString(QStringLiteral("HH:mm"))
                                                  : started.toString(QStringLiteral("d MMM HH:mm"));
}

QString undoStepText(const UndoStep &step)
{
    const QString text = QStringLiteral("&Undo Apply of %1, %2 pages").arg(stepTime(step)).arg(step.pages);
    switch (step.state) {
    case StepState::CutShort:
        return text + QStringLiteral(" (cut short)…");
    case StepState::Cancelled:
        return text + QStringLiteral(" (cancelled)…");
    case StepState::Complete:
        break;
    }
    return text + QStringLiteral("…");
}

// The options the defaults give every page of a run, as the command line's
// --robots, --social and --image do.
site::InsertOptions runOptions(const SiteDefaults &defaults, bool replaceExisting, const QString &folder)
{
    site::InsertOptions options;
    options.year = QDate::currentDate().year();
    options.replaceExisting = replaceExisting;
    options.robots = runRobots(defaults);
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(defaults, folder);
    options.social = addressing && defaults.social;
    if (addressing)
        options.baseUrl = addressing->base;
    if (options.social && !defaults.image.trimmed().isEmpty()) {
        QString why; // Apply is blocked while the defaults' picture is refused
        options.defaultImage = defaultImageAddress(defaults, folder, &why);
    }
    return options;
}

QAction *menuAction(QMenu *menu, const QString &text, const QKeySequence &shortcut, QObject *parent)
{
    auto *action = new QAction(text, parent);
    action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

} // namespace

SiteWindow::SiteWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_model(new SiteModel(this))
    , m_filter(new SiteFilter(this))
    , m_reader(new SiteReader(this))
    , m_applier(new SiteApplier(this))
    , m_undo(new QUndoStack(this))
{
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    m_model->setUndoStack(m_undo);
    m_filter->setSourceModel(m_model);
    createLayout();
    createActions();

    connect(m_reader, &SiteReader::progress, this, [this](int done, int total) {
        showProgress(done, total);
        statusBar()->showMessage(QStringLiteral("Reading %1 of %2 pages…").arg(done).arg(total));
    });
    connect(m_reader, &SiteReader::finished, this, &SiteWindow::showSite);
    connect(m_reader, &SiteReader::cancelled, this, [this] {
        hideProgress();
        statusBar()->showMessage(QStringLiteral("Reading stopped; the table is as it was"));
        updateActions();
    });
    connect(m_applier, &SiteApplier::progress, this, [this](int done, int total) {
        if (!m_writing)
            return;
        showProgress(done, total);
        statusBar()->showMessage(QStringLiteral("Writing %1 of %2 pages…").arg(done).arg(total));
    });
    connect(m_applier, &SiteApplier::finished, this, &SiteWindow::applyFinished);
    connect(m_cancel, &QPushButton::clicked, this, &SiteWindow::cancelWork);
    connect(m_model, &SiteModel::editsChanged, this, [this] {
        updateCodeFilter();
        updateCurrent();
        updateActions();
    });
    connect(m_textFilter, &QLineEdit::textChanged, m_filter, &SiteFilter::setText);
    connect(m_codeFilter, &QComboBox::currentIndexChanged, this,
            [this] { m_filter->setCode(m_codeFilter->currentData().toString()); });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &SiteWindow::updateCurrent);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SiteWindow::updateActions);
    connect(m_defaults, &DefaultsForm::changed, this, [this] {
        if (!m_folder.isEmpty())
            saveDefaults(m_folder, m_defaults->defaults());
        updateCurrent();
        updateActions();
    });
    restoreSettings();
    updateActions();
}

SiteWindow::~SiteWindow() = default;

void SiteWindow::createLayout()
{
    m_table = new QTableView(this);
    m_table->setAccessibleName(QStringLiteral("Pages"));
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(SiteModel::PageColumn, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->setWordWrap(false);
    m_table->setItemDelegate(new LengthBarDelegate(m_table));
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The values the user edits get the room; the saved layout replaces this.
    const int em = m_table->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    for (const auto &[column, ems] : {std::pair{SiteModel::PageColumn, 12}, std::pair{SiteModel::TitleColumn, 18},
                                      std::pair{SiteModel::DescriptionColumn, 24},
                                      std::pair{SiteModel::RobotsColumn, 6}, std::pair{SiteModel::IndexableColumn, 7}})
        m_table->horizontalHeader()->resizeSection(column, ems * em);
    // Room for the mark of an edited row, so that marking it does not shift the table.
    m_table->verticalHeader()->setMinimumWidth(2 * em);
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has room for the length bars; one fixed height keeps large sites quick to lay out.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->verticalHeader()->defaultSectionSize() +
                                                     LengthBarDelegate::kBarsHeight);

    m_textFilter = new QLineEdit(this);
    m_textFilter->setAccessibleName(QStringLiteral("Filter text"));
    m_textFilter->setPlaceholderText(QStringLiteral("Filter pages, titles and descriptions"));
    m_textFilter->setClearButtonEnabled(true);
    m_codeFilter = new QComboBox(this);
    m_codeFilter->setAccessibleName(QStringLiteral("Finding filter"));
    m_codeFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    updateCodeFilter();

    auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(m_textFilter);
    auto *codeLabel = new QLabel(QStringLiteral("F&indings:"), this);
    codeLabel->setBuddy(m_codeFilter);
    auto *filters = new QHBoxLayout;
    filters->addWidget(filterLabel);
    filters->addWidget(m_textFilter, 1);
    filters->addWidget(codeLabel);
    filters->addWidget(m_codeFilter);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(filters);
    leftLayout->addWidget(m_table, 1);

    m_preview = new ResultPreview(this);
    auto *previewBox = new QGroupBox(QStringLiteral("Search result"), this);
    (new QVBoxLayout(previewBox))->addWidget(m_preview);
    m_defaults = new DefaultsForm(this);
    auto *defaultsBox = new QGroupBox(QStringLiteral("Site defaults"), this);
    (new QVBoxLayout(defaultsBox))->addWidget(m_defaults);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(previewBox);
    rightLayout->addWidget(defaultsBox);
    rightLayout->addStretch();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setAccessibleName(QStringLiteral("Pages and preview"));
    m_splitter->addWidget(left);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);

    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setVisible(false);
    m_summary = new QLabel(this);
    m_summary->setAccessibleName(QStringLiteral("Site summary"));
    statusBar()->addPermanentWidget(m_summary);
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->addPermanentWidget(m_cancel);
}

void SiteWindow::createActions()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    m_openFolder = menuAction(file, QStringLiteral("&Open Folder…"), QKeySequence::Open, this);
    connect(m_openFolder, &QAction::triggered, this, &SiteWindow::chooseFolder);
    QAction *openValues =
        menuAction(file, QStringLiteral("Open &Values…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    connect(openValues, &QAction::triggered, this, &SiteWindow::askOpenValues);
    QAction *saveValues = menuAction(file, QStringLiteral("&Save Values…"), QKeySequence::Save, this);
    connect(saveValues, &QAction::triggered, this, &SiteWindow::askSaveValues);
    file->addSeparator();
    QAction *quit = menuAction(file, QStringLiteral("&Quit"), QKeySequence::Quit, this);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_undoAction = m_undo->createUndoAction(this, QStringLiteral("&Undo"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction = m_undo->createRedoAction(this, QStringLiteral("&Redo"));
    m_redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    m_titlePattern = menuAction(edit, QStringLiteral("&Title Pattern…"), QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(m_titlePattern, &QAction::triggered, this, &SiteWindow::askTitlePattern);
    m_findReplace = menuAction(edit, QStringLiteral("Find and R&eplace…"), QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(m_findReplace, &QAction::triggered, this, &SiteWindow::askFindReplace);
    m_revertRows =
        menuAction(edit, QStringLiteral("Re&vert Rows"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this);
    connect(m_revertRows, &QAction::triggered, this, &SiteWindow::revertSelectedRows);
    edit->addSeparator();
    QAction *find = menuAction(edit, QStringLiteral("&Filter"), QKeySequence::Find, this);
    connect(find, &QAction::triggered, this, [this] {
        m_textFilter->setFocus();
        m_textFilter->selectAll();
    });

    QMenu *site = menuBar()->addMenu(QStringLiteral("&Site"));
    m_auditAgain = menuAction(site, QStringLiteral("&Audit Again"), QKeySequence::Refresh, this);
    connect(m_auditAgain, &QAction::triggered, this, [this] {
        if (!m_folder.isEmpty())
            openFolder(m_folder);
    });
    m_openInBrowser =
        menuAction(site, QStringLiteral("Open Page in &Browser"), QKeySequence(Qt::CTRL | Qt::Key_B), this);
    connect(m_openInBrowser, &QAction::triggered, this, &SiteWindow::openInBrowser);
    site->addSeparator();
    m_apply = menuAction(site, QStringLiteral("A&pply…"), QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(m_apply, &QAction::triggered, this, &SiteWindow::startApply);
    // Not Ctrl+Z: that undoes edits in the table, never a write to the site.
    m_undoApply =
        menuAction(site, QStringLiteral("&Undo Apply…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), this);
    connect(m_undoApply, &QAction::triggered, this, &SiteWindow::confirmUndoApply);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *about = menuAction(help, QStringLiteral("&About"), QKeySequence::HelpContents, this);
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("About ") + kTitle,
                           QStringLiteral("%1 %2\n\nAudits a folder of web pages, edits each page's title, "
                                          "description and robots line, and writes them into the pages.")
                               .arg(kTitle, QApplication::applicationVersion()));
    });
}

void SiteWindow::restoreSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("siteWindow"));
    if (!restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray()))
        resize(1100, 650);
    m_splitter->restoreState(settings.value(QStringLiteral("splitter")).toByteArray());
    m_table->horizontalHeader()->restoreState(settings.value(QStringLiteral("columns")).toByteArray());
}

void SiteWindow::saveSettings() const
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("siteWindow"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("splitter"), m_splitter->saveState());
    settings.setValue(QStringLiteral("columns"), m_table->horizontalHeader()->saveState());
    if (!m_folder.isEmpty())
        settings.setValue(QStringLiteral("lastFolder"), m_folder);
}

void SiteWindow::closeEvent(QCloseEvent *event)
{
    if (!mayDropEdits()) {
        event->ignore();
        return;
    }
    cancelWork();
    saveSettings();
    event->accept();
}

bool SiteWindow::mayDropEdits()
{
    if (m_model->editedRows() == 0)
        return true;
    QMessageBox box(QMessageBox::Question, kTitle,
                    QStringLiteral("%1 pages have edits that are not applied.").arg(m_model->editedRows()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(QStringLiteral("Save them as a values file, discard them, or cancel."));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return askSaveValues();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void SiteWindow::chooseFolder()
{
    QSettings settings;
    const QString start =
        m_folder.isEmpty() ? settings.value(QStringLiteral("siteWindow/lastFolder")).toString() : m_folder;
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Open Site Folder"), start);
    if (!chosen.isEmpty())
        openFolder(chosen);
}

void SiteWindow::openFolder(const QString &given)
{
    // Absolute and clean from here on, however it was named (relative, with
    // a trailing slash, from the dialog): every page's path below it, its
    // address and the values file's page cells follow from it.
    const QString folder = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    if (folder != m_folder && !mayDropEdits())
        return;
    m_reader->read(folder);
    updateActions();
}

void SiteWindow::showSite(const QString &folder, QList<SitePage> pages)
{
    const bool sameSite = folder == m_folder;
    bool editsKept = false;
    m_folder = folder;
    m_progress->setVisible(false);
    m_cancel->setVisible(false);
    if (!sameSite) {
        m_undo->clear();
        m_defaults->setFolder(folder);
        m_defaults->setDefaults(loadDefaults(folder));
    } else {
        // Read again: the edits still wanted are kept, by page.
        QHash<QString, SitePage> before;
        for (const SitePage &page : m_model->pages())
            before.insert(page.path, page);
        for (SitePage &page : pages) {
            const auto found = before.constFind(page.path);
            if (found == before.cend())
                continue;
            page.fileValues = found->fileValues;
            page.valuesHash = found->valuesHash;
            for (int f = 0; f < kEditFieldCount; ++f) {
                const std::optional<QString> &edit = found->edits[size_t(f)];
                if (edit && edit != page.read[size_t(f)]) {
                    page.edits[size_t(f)] = edit;
                    page.problems[size_t(f)] = cellProblem(EditField(f), *edit);
                    editsKept = true;
                }
            }
        }
        m_undo->clear();
    }
    const QList<UndoStep> steps = undoSteps(folder);
    m_undoStep = steps.isEmpty() ? std::nullopt : std::optional<UndoStep>(steps.first());
    m_model->setPages(std::move(pages), !editsKept);
    setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(folder).fileName(), kTitle));
    statusBar()->showMessage(QStringLiteral("%1 pages read").arg(m_model->rowCount()), 5000);
    // Kept in the status bar, once: without its font no width is measured,
    // and every width finding is missing.
    if (const pages::WidthFont font = pages::widthFont(); !font.readable && !m_fontNote) {
        m_fontNote = new QLabel(
            QStringLiteral("Cannot read the font %1 (Debian's fonts-liberation2): no width is measured").arg(font.file),
            this);
        statusBar()->addPermanentWidget(m_fontNote);
    }
    if (m_filter->rowCount() > 0 && !m_table->currentIndex().isValid()) {
        m_table->setCurrentIndex(m_filter->index(0, SiteModel::TitleColumn));
        // The keyboard starts in the table, where the work is.
        m_table->setFocus();
    }
    emit siteRead();
}

void SiteWindow::updateCodeFilter()
{
    const QString chosen = m_codeFilter->currentData().toString();
    const QSignalBlocker blocked(m_codeFilter);
    m_codeFilter->clear();
    m_codeFilter->addItem(QStringLiteral("All pages (%1)").arg(m_model->rowCount()), QString());
    m_codeFilter->addItem(QStringLiteral("Edited (%1)").arg(m_model->editedRows()), SiteFilter::kEditedRows);
    m_codeFilter->addItem(QStringLiteral("Cannot be applied (%1)").arg(m_model->problemCells()),
                          SiteFilter::kProblemRows);
    const QMap<QString, int> counts = m_model->codeCounts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        m_codeFilter->addItem(QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value()), it.key());
    const int index = m_codeFilter->findData(chosen);
    m_codeFilter->setCurrentIndex(qMax(0, index));
    if (index < 0)
        m_filter->setCode(QString());
}

void SiteWindow::updateCurrent()
{
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (!current.isValid()) {
        m_preview->showResult({}, {}, {});
        return;
    }
    const SitePage &page = m_model->page(current.row());
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(m_defaults->defaults(), m_folder);
    const std::optional<QUrl> address = addressing ? addressing->addressOf(page.file) : std::nullopt;
    m_preview->showResult(page.text(EditField::Title), address ? address->toString(QUrl::FullyEncoded) : page.path,
                          page.text(EditField::Description));
    // The status bar names the findings of the cell's field, or all of the row's.
    const std::optional<EditField> field = SiteModel::fieldOf(current.column());
    QStringList lines;
    for (const AuditFinding &f : page.findings) {
        if (!field || pages::auditCodeName(f.code).startsWith(fieldName(*field) + QLatin1Char('-')))
            lines << onLine(f.line, f.text);
    }
    if (field && !page.problems[size_t(*field)].isEmpty())
        lines.prepend(QStringLiteral("Cannot be applied: ") + page.problems[size_t(*field)]);
    statusBar()->showMessage(lines.join(QStringLiteral("; ")));
}

void SiteWindow::showProgress(int done, int total)
{
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    m_progress->setVisible(true);
    m_cancel->setVisible(true);
}

void SiteWindow::hideProgress()
{
    m_progress->setVisible(false);
    m_cancel->setVisible(false);
}

void SiteWindow::cancelWork()
{
    m_reader->cancel();
    m_applier->cancel();
}

void SiteWindow::dryRun(bool replaceExisting, ApplyScope scope)
{
    site::InsertOptions options = runOptions(m_defaults->defaults(), replaceExisting, m_folder);
    options.dryRun = true;
    m_writing = false; // no progress shown for a dry run
    m_applier->run(m_model->pages(), m_defaults->defaults(), options, m_folder, scope);
}

void SiteWindow::writePages(bool replaceExisting, ApplyScope scope)
{
    site::InsertOptions options = runOptions(m_defaults->defaults(), replaceExisting, m_folder);
    m_writing = true;
    m_applier->run(m_model->pages(), m_defaults->defaults(), options, m_folder, scope);
    updateActions();
}

void SiteWindow::applyFinished(ApplyRun run)
{
    if (run.dryRun) {
        emit dryRunDone(run);
        return;
    }
    hideProgress();
    m_writing = false;
    if (!run.problem.isEmpty()) {
        statusBar()->showMessage(run.problem);
        tellLater(QStringLiteral("No page can be written: ") + run.problem, {});
        updateActions();
        return;
    }
    QStringList leftAlone;
    for (const site::PageResult &result : std::as_const(run.results)) {
        const QString path = m_model->page(run.rows.value(int(result.index))).path;
        if (result.outcome != site::PageOutcome::Updated && result.outcome != site::PageOutcome::AlreadyCurrent)
            leftAlone << QStringLiteral("%1: %2").arg(path, outcomeText(result));
    }
    const bool kept = run.undoKept;
    const QString why = run.undoProblem;
    const QString summary = QStringLiteral("%1 pages updated, %2 already current, %3 left as they are")
                                .arg(run.counts.updated)
                                .arg(run.counts.current)
                                .arg(leftAlone.size());
    emit applied(run);
    openFolder(m_folder); // audited again, as the pages now are
    statusBar()->showMessage(summary);
    if (!leftAlone.isEmpty() || !kept) {
        QStringList details = leftAlone;
        if (!kept)
            details.prepend(QStringLiteral("Undo Apply will not be possible: ") + why);
        tellLater(summary + QLatin1Char('.'), details);
    }
}

void SiteWindow::tellLater(const QString &text, const QStringList &details)
{
    // Open, not run: the window goes on (reading the site again) behind it.
    auto *box = new QMessageBox(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDetailedText(details.join(QLatin1Char('\n')));
    box->open();
}

void SiteWindow::startApply()
{
    if (!applyBlocker().isEmpty())
        return;
    ApplyDialog dialog(this);
    dialog.setScope(rememberedScope());
    dialog.showWorking();
    const auto again = [this, &dialog] {
        dialog.showWorking();
        dryRun(dialog.replaceExisting(), dialog.scope());
    };
    connect(&dialog, &ApplyDialog::replaceExistingChanged, this, again);
    connect(&dialog, &ApplyDialog::scopeChanged, this, [again](ApplyScope scope) {
        rememberScope(scope);
        again();
    });
    const QMetaObject::Connection shown =
        connect(this, &SiteWindow::dryRunDone, &dialog, [this, &dialog](const ApplyRun &run) {
            dialog.showRun(previewRows(run, m_model->pages(), m_defaults->defaults()), run);
        });
    dryRun(false, dialog.scope());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    disconnect(shown);
    m_applier->cancel();
    if (accepted) {
        // The dry run ends first, so that the pages are written once.
        while (m_applier->isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        writePages(dialog.replaceExisting(), dialog.scope());
    }
}

UndoOutcome SiteWindow::undoLastApply()
{
    // As the store is now: another window may have applied since.
    const QList<UndoStep> steps = undoSteps(m_folder);
    const UndoOutcome outcome = steps.isEmpty() ? UndoOutcome() : undoStep(m_folder, steps.first());
    openFolder(m_folder);
    return outcome;
}

void SiteWindow::confirmUndoApply()
{
    const QList<UndoStep> steps = undoSteps(m_folder);
    if (steps.isEmpty())
        return;
    const UndoStep &step = steps.first();
    QString question = QStringLiteral("Put back the %1 pages the apply of %2 changed, as they were before it?")
                           .arg(step.pages)
                           .arg(stepTime(step));
    if (step.state == StepState::CutShort)
        question += QStringLiteral(" That apply was cut short: the pages it did not reach are left as they are.");
    if (QMessageBox::question(this, kTitle, question) != QMessageBox::Yes)
        return;
    const UndoOutcome outcome = undoLastApply();
    if (!outcome.notRun.isEmpty()) {
        tellLater(outcome.notRun, {});
        return;
    }
    QString text = QStringLiteral("%1 pages put back.").arg(outcome.restored.size());
    if (!outcome.changedSince.isEmpty() || !outcome.failed.isEmpty() || !outcome.refused.isEmpty()) {
        QStringList details;
        for (const QString &page : outcome.changedSince)
            details << QStringLiteral("%1: changed since the apply; not put back").arg(page);
        for (const QString &refused : outcome.refused)
            details << QStringLiteral("%1; left as it is").arg(refused);
        details += outcome.failed;
        tellLater(text + QStringLiteral(" %1 pages were not put back.").arg(details.size()), details);
    } else {
        statusBar()->showMessage(text);
    }
}

void SiteWindow::updateActions()
{
    const bool reading = m_reader->isRunning() || m_applier->isRunning();
    const bool anySelected = !selectedRows().isEmpty();
    m_auditAgain->setEnabled(!reading && !m_folder.isEmpty());
    m_titlePattern->setEnabled(!reading && anySelected);
    m_findReplace->setEnabled(!reading && anySelected);
    m_revertRows->setEnabled(!reading && anySelected);
    m_openInBrowser->setEnabled(m_table->currentIndex().isValid());
    const QString blocker = applyBlocker();
    m_apply->setEnabled(blocker.isEmpty());
    m_undoApply->setEnabled(!reading && m_undoStep.has_value());
    m_undoApply->setText(m_undoStep ? undoStepText(*m_undoStep) : QStringLiteral("&Undo Apply…"));
    m_apply->setToolTip(blocker.isEmpty() ? QStringLiteral("Shows what would change, then writes the pages") : blocker);
    m_apply->setStatusTip(m_apply->toolTip());
    m_summary->setText(m_model->rowCount() == 0
                           ? QString()
                           : QStringLiteral("%1 pages, %2 edited").arg(m_model->rowCount()).arg(m_model->editedRows()));
}

QString SiteWindow::applyBlocker() const
{
    if (m_reader->isRunning())
        return QStringLiteral("The pages are being read");
    if (m_applier->isRunning())
        return QStringLiteral("The pages are being written");
    if (m_folder.isEmpty() || m_model->rowCount() == 0)
        return QStringLiteral("No pages to apply to");
    if (const int problems = m_model->problemCells(); problems > 0)
        return QStringLiteral("%1 cells cannot be applied; the filter \"Cannot be applied\" shows them").arg(problems);
    const SiteDefaults defaults = m_defaults->defaults();
    if (const QString problem = defaultsProblem(defaults, m_folder); !problem.isEmpty())
        return problem;
    for (const SitePage &page : m_model->pages()) {
        if (!page.readError.isEmpty())
            continue;
        // The values table's own rule, on what Apply would give the page.
        site::FieldValues own = page.fileValues;
        own.description = page.text(EditField::Description);
        const site::FieldValues values = site::merged(own, {defaults.company, QString(), defaults.keywords});
        QStringList lacking;
        for (const site::FieldColumn &column : site::fieldColumns()) {
            if (isMissing(values.*column.member))
                lacking << column.name;
        }
        if (!lacking.isEmpty())
            return QStringLiteral("%1 would be left without a %2").arg(page.path, lacking.join(QStringLiteral(", ")));
    }
    return {};
}

QList<int> SiteWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << m_filter->mapToSource(index).row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SiteWindow::applyTitlePattern(const QString &pattern)
{
    QList<EditChange> changes;
    const QString site = m_defaults->defaults().company;
    for (const int row : selectedRows()) {
        const SitePage &page = m_model->page(row);
        if (!page.readError.isEmpty())
            continue;
        QString title = pattern;
        // One pass, so that a value holding "{path}" is not replaced again.
        QString result;
        for (qsizetype i = 0; i < title.size();) {
            bool replaced = false;
            for (const auto &[name, value] :
                 {std::pair{QStringLiteral("{title}"), page.text(EditField::Title)},
                  std::pair{QStringLiteral("{path}"), page.path}, std::pair{QStringLiteral("{site}"), site}}) {
                if (QStringView(title).sliced(i).startsWith(name)) {
                    result += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                result += title[i++];
        }
        changes.append({row, EditField::Title, m_model->editFor(row, EditField::Title, result)});
    }
    m_model->pushEdits(QStringLiteral("Title pattern %1").arg(pattern), std::move(changes));
}

void SiteWindow::replaceInSelected(EditField field, const QString &find, const QString &replaceWith)
{
    if (find.isEmpty())
        return;
    QList<EditChange> changes;
    for (const int row : selectedRows()) {
        const SitePage &page = m_model->page(row);
        if (!page.readError.isEmpty())
            continue;
        QString text = page.text(field);
        text.replace(find, replaceWith);
        changes.append({row, field, m_model->editFor(row, field, text)});
    }
    m_model->pushEdits(QStringLiteral("Replace \"%1\" in %2s").arg(find, fieldName(field)), std::move(changes));
}

void SiteWindow::revertSelectedRows()
{
    QList<EditChange> changes;
    for (const int row : selectedRows()) {
        for (int f = 0; f < kEditFieldCount; ++f)
            changes.append({row, EditField(f), std::nullopt});
    }
    m_model->pushEdits(QStringLiteral("Revert rows"), std::move(changes));
}

void SiteWindow::askTitlePattern()
{
    bool ok = false;
    const QString pattern = QInputDialog::getText(
        this, QStringLiteral("Title Pattern"),
        QStringLiteral("New title for the %1 selected pages; {title} is the page's title, {path} its path, {site} "
                       "the company:")
            .arg(selectedRows().size()),
        QLineEdit::Normal, QStringLiteral("{title} | {site}"), &ok);
    if (ok && !pattern.isEmpty())
        applyTitlePattern(pattern);
}

void SiteWindow::askFindReplace()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Find and Replace"));
    auto *field = new QComboBox(&dialog);
    field->setAccessibleName(QStringLiteral("In"));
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
        replaceInSelected(EditField(field->currentData().toInt()), find->text(), replaceWith->text());
}

bool SiteWindow::saveValues(const QString &path)
{
    // The one atomic replace: the system's own reason when it fails (a full disk).
    const WriteResult written = writeFileWhole(path, valuesFileBytes(m_model->pages()));
    if (!written.written) {
        statusBar()->showMessage(QStringLiteral("Could not save %1: %2").arg(path, written.reason));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Saved %1").arg(path), 5000);
    return true;
}

bool SiteWindow::openValues(const QString &path)
{
    const OpenedValues opened = openValuesFile(path, m_model->pages());
    if (opened.problem) {
        statusBar()->showMessage(QStringLiteral("%1: %2").arg(path, tableProblemText(*opened.problem)));
        return false;
    }
    QList<EditChange> changes;
    for (const OpenedRow &row : opened.rows) {
        m_model->setFileValues(row.row, row.values, row.readAs);
        for (int f = 0; f < kEditFieldCount; ++f) {
            const auto field = EditField(f);
            if (const QString &value = row.values.*fieldMember(field); !value.isEmpty())
                changes.append({row.row, field, m_model->editFor(row.row, field, value)});
        }
    }
    m_model->pushEdits(QStringLiteral("Open values %1").arg(QFileInfo(path).fileName()), std::move(changes));
    QString said = QStringLiteral("%1 rows read from %2").arg(opened.rows.size()).arg(path);
    if (opened.elsewhere > 0)
        said += QStringLiteral("; %1 rows name pages outside this site, left out").arg(opened.elsewhere);
    statusBar()->showMessage(said);
    updateActions();
    return true;
}

bool SiteWindow::askSaveValues()
{
    // Beside the site folder: --insert --values run from there reaches the same pages.
    const QString start = QDir(QFileInfo(m_folder).absolutePath())
                              .filePath(QFileInfo(m_folder).fileName() + QStringLiteral("-values.csv"));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Values"), start, QStringLiteral("Values (*.csv)"));
    return !path.isEmpty() && saveValues(path);
}

void SiteWindow::askOpenValues()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Values"), QFileInfo(m_folder).absolutePath(), QStringLiteral("Values (*.csv)"));
    if (!path.isEmpty() && !openValues(path))
        QMessageBox::warning(this, kTitle, statusBar()->currentMessage());
}

void SiteWindow::openInBrowser()
{
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (current.isValid())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_model->page(current.row()).file));
}

} // namespace larkspire::sitewindow
