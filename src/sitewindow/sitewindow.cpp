#include "sitewindow.h"

#include "applycontroller.h"
#include "findingsfilter.h"
#include "pageaddress.h"
#include "pagefindings.h"
#include "pagerules.h"
#include "pagestable.h"
#include "platform.h"
#include "resultpreview.h"
#include "sitefilter.h"
#include "sitemodel.h"
#include "sitereader.h"
#include "tableedits.h"
#include "textwidth.h"
#include "windowplace.h"
#include "windowtext.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace larkspire::sitewindow {

namespace {

QAction *menuAction(QMenu *menu, const QString &text, const QKeySequence &shortcut, QObject *parent)
{
    auto *action = new QAction(text, parent);
    action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

} // namespace

SiteWindow::SiteWindow(Platform &platform, QWidget *parent)
    : QMainWindow(parent)
    , m_platform(platform)
    , m_model(new SiteModel(this))
    , m_filter(new SiteFilter(this))
    , m_reader(new SiteReader(this))
    , m_undo(new QUndoStack(this))
{
    setWindowTitle(siteWindowTitle());
    setAccessibleName(siteWindowTitle());
    m_model->setUndoStack(m_undo);
    m_filter->setSourceModel(m_model);
    createLayout();
    m_applyController = new ApplyController(*m_model, *m_defaults, m_platform, this);
    m_edits = new TableEdits(*m_model, *m_defaults, m_platform, this);
    connect(m_edits, &TableEdits::statusMessage, statusBar(), &QStatusBar::showMessage);
    connect(m_edits, &TableEdits::statusMessage, this, &SiteWindow::updateActions);
    createActions();

    connect(m_reader, &SiteReader::progress, this, [this](int done, int total) {
        showProgress(done, total);
        statusBar()->showMessage(QStringLiteral("Reading %1 of %2 pages…").arg(done).arg(total));
    });
    connect(m_reader, &SiteReader::found, this, [this](int total) { m_read = {0, total}; });
    connect(m_reader, &SiteReader::pagesRead, this, [this](QList<SitePage> pages) {
        m_read.done += int(pages.size());
        addPages(std::move(pages));
    });
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &SiteWindow::updateSummary);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &SiteWindow::updateSummary);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &SiteWindow::updateSummary);
    connect(m_reader, &SiteReader::linksRead, m_model, &SiteModel::setLinks);
    connect(m_reader, &SiteReader::finished, this, &SiteWindow::readEnded);
    connect(m_applyController, &ApplyController::writingProgress, this, [this](int done, int total) {
        showProgress(done, total);
        statusBar()->showMessage(QStringLiteral("Writing %1 of %2 pages…").arg(done).arg(total));
    });
    connect(m_applyController, &ApplyController::writeEnded, this, [this] {
        hideProgress();
        updateActions();
        if (m_closeAfterWrite)
            closeWhenSettled();
    });
    // Read again, as the pages now are.
    connect(m_applyController, &ApplyController::applied, this, [this] { openFolder(m_folder); });
    connect(m_applyController, &ApplyController::undone, this, [this] { openFolder(m_folder); });
    connect(m_applyController, &ApplyController::statusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text); });
    connect(m_cancel, &QPushButton::clicked, this, &SiteWindow::cancelWork);
    connect(m_model, &SiteModel::editsChanged, this, [this] {
        m_codeFilter->updateChoices(*m_model);
        updateCurrent();
        updateActions();
    });
    connect(m_textFilter, &QLineEdit::textChanged, m_filter, &SiteFilter::setText);
    connect(m_codeFilter, &FindingsFilter::codeChosen, m_filter, &SiteFilter::setCode);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &SiteWindow::updateCurrent);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SiteWindow::updateActions);
    connect(m_defaults, &DefaultsForm::changed, this, [this] {
        if (!m_folder.isEmpty())
            saveDefaults(m_folder, m_defaults->defaults());
        updateCurrent();
        updateActions();
    });
    restorePlace(*this, *m_splitter, *m_table->horizontalHeader());
    updateActions();
}

SiteWindow::~SiteWindow() = default;

void SiteWindow::createLayout()
{
    m_table = new PagesTable(m_filter, this);

    m_textFilter = new QLineEdit(this);
    m_textFilter->setAccessibleName(QStringLiteral("Filter text"));
    m_textFilter->setPlaceholderText(QStringLiteral("Filter pages, titles and descriptions"));
    addClearButton(m_textFilter, QStringLiteral("filter text"));
    m_codeFilter = new FindingsFilter(this);
    m_codeFilter->updateChoices(*m_model);

    auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(m_textFilter);
    auto *codeLabel = new QLabel(QStringLiteral("F&indings:"), this);
    codeLabel->setBuddy(m_codeFilter);
    auto *filters = new QHBoxLayout;
    filters->addWidget(filterLabel);
    filters->addWidget(m_textFilter, 1);
    filters->addWidget(codeLabel);
    filters->addWidget(m_codeFilter);

    // With no folder open, the table's place asks for one.
    m_openPrompt = new QPushButton(QStringLiteral("&Open a Site Folder…"), this);
    m_openPrompt->setAccessibleName(QStringLiteral("Open a site folder"));
    connect(m_openPrompt, &QPushButton::clicked, this, &SiteWindow::chooseFolder);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(filters);
    leftLayout->addWidget(m_table, 1);
    leftLayout->addWidget(m_openPrompt, 1, Qt::AlignCenter);

    m_preview = new ResultPreview(this);
    auto *previewBox = new QGroupBox(QStringLiteral("Search result"), this);
    (new QVBoxLayout(previewBox))->addWidget(m_preview);
    m_pageFindings = new PageFindingsList(this);
    connect(m_pageFindings, &PageFindingsList::linkChosen, this, &SiteWindow::selectLinkedPage);
    auto *findingsBox = new QGroupBox(QStringLiteral("Findings of the page"), this);
    (new QVBoxLayout(findingsBox))->addWidget(m_pageFindings);
    m_defaults = new DefaultsForm(this);
    auto *defaultsBox = new QGroupBox(QStringLiteral("Site defaults"), this);
    (new QVBoxLayout(defaultsBox))->addWidget(m_defaults);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(previewBox);
    rightLayout->addWidget(findingsBox, 1);
    rightLayout->addWidget(defaultsBox);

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
    m_cancel->setObjectName(QStringLiteral("cancelWork"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setVisible(false);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("siteSummary"));
    // A gap, so that a long message never runs into the summary.
    m_summary->setContentsMargins(m_summary->fontMetrics().horizontalAdvance(QLatin1Char('M')), 0, 0, 0);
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
    connect(openValues, &QAction::triggered, this, [this] { m_edits->askOpenValues(m_folder); });
    QAction *saveValues = menuAction(file, QStringLiteral("&Save Values…"), QKeySequence::Save, this);
    connect(saveValues, &QAction::triggered, this, [this] { m_edits->askSaveValues(m_folder); });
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
    connect(m_titlePattern, &QAction::triggered, this, [this] { m_edits->askTitlePattern(selectedRows()); });
    m_descriptionPattern =
        menuAction(edit, QStringLiteral("&Description Pattern…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), this);
    connect(m_descriptionPattern, &QAction::triggered, this,
            [this] { m_edits->askDescriptionPattern(selectedRows()); });
    m_findReplace = menuAction(edit, QStringLiteral("Find and R&eplace…"), QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(m_findReplace, &QAction::triggered, this, [this] { m_edits->askFindReplace(selectedRows()); });
    m_revertRows =
        menuAction(edit, QStringLiteral("Re&vert Rows"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this);
    connect(m_revertRows, &QAction::triggered, this, [this] { m_edits->revertRows(selectedRows()); });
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
    // Reading stopped keeps the pages read; writing stopped leaves every page whole.
    m_stop = menuAction(site, QStringLiteral("S&top"), QKeySequence(Qt::Key_Escape), this);
    connect(m_stop, &QAction::triggered, this, &SiteWindow::cancelWork);
    m_openInBrowser =
        menuAction(site, QStringLiteral("Open Page in &Browser"), QKeySequence(Qt::CTRL | Qt::Key_B), this);
    connect(m_openInBrowser, &QAction::triggered, this, &SiteWindow::openInBrowser);
    site->addSeparator();
    m_apply = menuAction(site, QStringLiteral("A&pply…"), QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(m_apply, &QAction::triggered, this, [this] {
        if (applyBlocker().isEmpty())
            m_applyController->start();
    });
    // Not Ctrl+Z: that undoes edits in the table, never a write to the site.
    m_undoApply =
        menuAction(site, QStringLiteral("&Undo Apply…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), this);
    connect(m_undoApply, &QAction::triggered, m_applyController, &ApplyController::confirmUndo);

    QToolBar *tools = addToolBar(QStringLiteral("Site"));
    tools->setObjectName(QStringLiteral("siteToolBar"));
    tools->setAccessibleName(QStringLiteral("Site actions"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({m_openFolder, m_auditAgain, m_apply, m_undoApply});

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *helpPage = menuAction(help, QStringLiteral("Site Window &Help"), QKeySequence::HelpContents, this);
    connect(helpPage, &QAction::triggered, this, [this] {
        m_platform.messageBox(siteWindowHelp(), MessageStyle::Information, QStringLiteral("Site Window Help"));
    });
    QAction *about = menuAction(help, QStringLiteral("&About"), {}, this);
    connect(about, &QAction::triggered, this, [this] {
        m_platform.messageBox(QStringLiteral("%1 %2\n\nAudits a folder of web pages, edits each page's title, "
                                             "description and robots line, and writes them into the pages.")
                                  .arg(siteWindowTitle(), QApplication::applicationVersion()),
                              MessageStyle::Information, QStringLiteral("About ") + siteWindowTitle());
    });
}

void SiteWindow::saveSettings() const
{
    savePlace(*this, *m_splitter, *m_table->horizontalHeader());
    if (!m_folder.isEmpty())
        QSettings().setValue(QStringLiteral("siteWindow/lastFolder"), m_folder);
}

void SiteWindow::closeEvent(QCloseEvent *event)
{
    if (m_applyController->isWriting() || m_closeAfterWrite) {
        // Asked once; the window closes when the write has ended and the
        // pages are read again, so that the edits' question counts only
        // the edits still not written.
        event->ignore();
        if (m_closeAfterWrite)
            return;
        m_closeAfterWrite = true;
        m_applyController->setClosing(true);
        m_askingToStop = true;
        const bool stop =
            m_platform.messageBox(QStringLiteral("The pages are being written. Stop writing them?\n\nYes stops "
                                                 "after the pages begun; No lets the write finish. The window "
                                                 "closes then; Undo Apply can put back what was written."),
                                  MessageStyle::YesNo, siteWindowTitle()) == Answer::Yes;
        m_askingToStop = false;
        if (stop)
            m_applyController->cancel();
        if (!m_applyController->isWriting())
            closeWhenSettled();
        return;
    }
    if (!mayDropEdits()) {
        event->ignore();
        return;
    }
    cancelWork();
    saveSettings();
    event->accept();
}

void SiteWindow::closeWhenSettled()
{
    // The write's end reads the site again: close once that read is done.
    QTimer::singleShot(0, this, [this] {
        if (m_askingToStop || m_reader->isRunning())
            return; // the answer, or the read's end, closes the window
        m_closeAfterWrite = false;
        m_applyController->setClosing(false);
        if (!close())
            statusBar()->showMessage(QStringLiteral("Not closed: the edits not written are kept"));
    });
}

bool SiteWindow::mayDropEdits()
{
    return m_edits->mayDropEdits(m_folder);
}

void SiteWindow::chooseFolder()
{
    QSettings settings;
    const QString start =
        m_folder.isEmpty() ? settings.value(QStringLiteral("siteWindow/lastFolder")).toString() : m_folder;
    if (const std::optional<QString> chosen =
            m_platform.showOpen({QStringLiteral("Open Site Folder"), start, {}, true}))
        openFolder(*chosen);
}

void SiteWindow::openFolder(const QString &given)
{
    // Absolute and clean from here on, however it was named (relative, with
    // a trailing slash, from the dialog): every page's path below it, its
    // address and the values file's page cells follow from it.
    const QString folder = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    const bool sameSite = folder == m_folder;
    if (!sameSite && !mayDropEdits())
        return;
    m_read = {};
    m_partial = false;
    m_undo->clear();
    if (!sameSite) {
        // Set now, not when the read ends, so what is typed meanwhile stays.
        m_folder = folder;
        m_defaults->setFolder(folder);
        m_defaults->setDefaults(loadDefaults(folder));
        setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(folder).fileName(), siteWindowTitle()));
    }
    m_applyController->setFolder(folder);
    // Read again: the edits still wanted are kept, by page.
    m_reader->read(folder, sameSite ? m_model->pages() : QList<SitePage>(),
                   siteAddressingOf(m_defaults->defaults(), folder), crawlerOf(m_defaults->defaults()));
    m_model->setPages({}, true);
    updateActions();
}

void SiteWindow::addPages(QList<SitePage> pages)
{
    m_model->appendPages(std::move(pages));
    if (m_filter->rowCount() > 0 && !m_table->currentIndex().isValid()) {
        m_table->setCurrentIndex(m_filter->index(0, SiteModel::TitleColumn));
        // The keyboard starts in the table, where the work is.
        m_table->setFocus();
    }
}

void SiteWindow::readEnded(bool complete, QList<SitePage> notReadAgain)
{
    hideProgress();
    m_partial = !complete;
    // Stopped while reading again: the pages not reached stay as they were.
    addPages(std::move(notReadAgain));
    m_model->shareFindings();
    statusBar()->showMessage(
        complete ? counted(m_model->rowCount(), QStringLiteral("page read"), QStringLiteral("pages read"))
                 : QStringLiteral("Reading stopped; Audit Again reads every page"),
        5000);
    // Kept in the status bar, once: without its font no width is measured,
    // and every width finding is missing.
    if (const pages::WidthFont font = pages::widthFont(); !font.readable && !m_fontNote) {
        m_fontNote = new QLabel(
            QStringLiteral("Cannot read the font %1 (Debian's fonts-liberation2): no width is measured").arg(font.file),
            this);
        statusBar()->addPermanentWidget(m_fontNote);
    }
    updateActions();
    if (m_closeAfterWrite)
        closeWhenSettled();
    emit siteRead();
}

void SiteWindow::updateCurrent()
{
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (!current.isValid()) {
        m_preview->showResult({}, {}, {});
        m_pageFindings->showPage(nullptr);
        return;
    }
    const SitePage &page = m_model->page(current.row());
    m_pageFindings->showPage(&page);
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(m_defaults->defaults(), m_folder);
    const std::optional<QUrl> address = addressing ? addressing->addressOf(page.file) : std::nullopt;
    m_preview->showResult(page.text(EditField::Title), address ? address->toString(QUrl::FullyEncoded) : page.path,
                          page.text(EditField::Description));
    statusBar()->showMessage(cellFindingsText(page, SiteModel::fieldOf(current.column())));
}

void SiteWindow::selectLinkedPage(const QString &href)
{
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (!current.isValid())
        return;
    const std::optional<QString> path =
        linkedPage(readingAddressing(m_folder), m_model->page(current.row()), href, m_model->pages());
    const auto &pages = m_model->pages();
    const auto found =
        path ? std::find_if(pages.cbegin(), pages.cend(), [&](const SitePage &p) { return p.path == *path; })
             : pages.cend();
    const QModelIndex shown =
        found == pages.cend()
            ? QModelIndex()
            : m_filter->mapFromSource(m_model->index(int(found - pages.cbegin()), SiteModel::PageColumn));
    if (!shown.isValid()) {
        statusBar()->showMessage(path ? QStringLiteral("%1 is not shown: the filter hides it").arg(*path)
                                      : QStringLiteral("%1 leads to no page of the site").arg(href));
        return;
    }
    m_table->setCurrentIndex(shown);
    m_table->scrollTo(shown);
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
    m_applyController->cancel();
}

void SiteWindow::updateActions()
{
    const bool reading = m_reader->isRunning() || m_applyController->isRunning();
    const bool anySelected = !selectedRows().isEmpty();
    m_auditAgain->setEnabled(!reading && !m_folder.isEmpty());
    m_stop->setEnabled(reading);
    m_openPrompt->setVisible(m_folder.isEmpty());
    m_table->setVisible(!m_folder.isEmpty());
    m_titlePattern->setEnabled(!reading && anySelected);
    m_descriptionPattern->setEnabled(!reading && m_model->rowCount() > 0);
    m_findReplace->setEnabled(!reading && anySelected);
    m_revertRows->setEnabled(!reading && anySelected);
    m_openInBrowser->setEnabled(m_table->currentIndex().isValid());
    const QString blocker = applyBlocker();
    m_apply->setEnabled(blocker.isEmpty());
    m_undoApply->setEnabled(!reading && m_applyController->nextUndoStep().has_value());
    m_undoApply->setText(m_applyController->undoText());
    m_apply->setToolTip(blocker.isEmpty() ? QStringLiteral("Shows what would change, then writes the pages") : blocker);
    m_apply->setStatusTip(m_apply->toolTip());
    updateSummary();
}

void SiteWindow::updateSummary()
{
    const int rows = m_model->rowCount();
    const QString pages = counted(rows, QStringLiteral("page"), QStringLiteral("pages"));
    QStringList parts;
    if (m_partial)
        parts << QStringLiteral("Partial read: %1 of %2 pages").arg(m_read.done).arg(m_read.total);
    if (m_filter->rowCount() != rows)
        parts << QStringLiteral("Showing %1 of %2").arg(m_filter->rowCount()).arg(pages);
    else if (!m_partial && rows > 0)
        parts << pages;
    if (rows > 0)
        parts << QStringLiteral("%1 edited").arg(m_model->editedRows());
    m_summary->setText(parts.join(QStringLiteral("; ")));
}

QList<int> SiteWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << m_filter->mapToSource(index).row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SiteWindow::openInBrowser()
{
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (current.isValid())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_model->page(current.row()).file));
}

QString SiteWindow::applyBlocker() const
{
    if (m_reader->isRunning())
        return QStringLiteral("The pages are being read");
    return m_applyController->blocker();
}

} // namespace larkspire::sitewindow
