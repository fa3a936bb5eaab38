/*
 * Main window of the site editor: a filtered table of pages beside a search-result preview, the
 * current page's findings and the site defaults, over a status bar. Opening a folder starts a
 * background read through SiteReader, whose batches are appended to SiteModel as they arrive,
 * while the progress and the summary follow the reader's signals. When the read ends, the model
 * takes back any pages not reached and the link check's findings. Edits are written through
 * ApplyController, and every apply or undo reads the folder again. Closing during a write is put
 * off: m_closeAfterWrite, m_askingToStop and closeWhenSettled wait until both the write and the
 * read after it have ended.
 */
#include "sitewindow.h"

#include "applycontroller.h"
#include "findingsfilter.h"
#include "pageaddress.h"
#include "pagefindings.h"
#include "pagerules.h"
#include "pagestable.h"
#include "platform.h"
#include "resultpreview.h"
#include "siteactions.h"
#include "sitefilter.h"
#include "sitemodel.h"
#include "sitereader.h"
#include "sitestatus.h"
#include "tableedits.h"
#include "textwidth.h"
#include "windowplace.h"
#include "windowtext.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace larkspire::sitewindow {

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
    // createLayout must come first: m_defaults, m_table, the filters and m_status are made there,
    // and the controllers and connections below use them.
    createLayout();
    m_applyController = new ApplyController(*m_model, *m_defaults, m_platform, this);
    m_edits = new TableEdits(*m_model, *m_defaults, m_platform, this);
    connect(m_edits, &TableEdits::statusMessage, statusBar(), &QStatusBar::showMessage);
    // An edit's status message also refreshes the actions, since it follows a change to the edits.
    connect(m_edits, &TableEdits::statusMessage, this, &SiteWindow::updateActions);
    m_actions = new SiteActions(*this, m_platform);
    connect(m_actions, &SiteActions::filterAsked, this, [this] {
        m_textFilter->setFocus();
        m_textFilter->selectAll();
    });
    connect(m_actions, &SiteActions::browserAsked, this, &SiteWindow::openInBrowser);

    connect(m_reader, &SiteReader::progress, this, [this](int done, int total) {
        m_status->showProgress(done, total);
        statusBar()->showMessage(QStringLiteral("Reading %1 of %2 pages…").arg(done).arg(total));
    });
    // found resets the counts to none done out of the pages found; each batch in pagesRead then
    // adds its size, which the summary shows when a read stops partway.
    connect(m_reader, &SiteReader::found, this, [this](int total) { m_read = {0, total}; });
    connect(m_reader, &SiteReader::siteFilesRead, m_status, &SiteStatus::showSiteFiles);
    connect(m_reader, &SiteReader::pagesRead, this, [this](QList<SitePage> pages) {
        m_read.done += int(pages.size());
        addPages(std::move(pages));
    });
    // The summary counts the rows shown, so it is redone whenever the filter's rows change.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &SiteWindow::updateSummary);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &SiteWindow::updateSummary);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &SiteWindow::updateSummary);
    connect(m_reader, &SiteReader::finished, this, &SiteWindow::readEnded);
    connect(m_applyController, &ApplyController::writingProgress, this, [this](int done, int total) {
        m_status->showProgress(done, total);
        statusBar()->showMessage(QStringLiteral("Writing %1 of %2 pages…").arg(done).arg(total));
    });
    // Once the write ends, a close asked for during it is tried again.
    connect(m_applyController, &ApplyController::writeEnded, this, [this] {
        m_status->hideProgress();
        updateActions();
        if (m_closeAfterWrite)
            closeWhenSettled();
    });
    // Read again, as the pages now are.
    connect(m_applyController, &ApplyController::applied, this, [this] { openFolder(m_folder); });
    // Undoing an apply also changes the files, so the folder is read again.
    connect(m_applyController, &ApplyController::undone, this, [this] { openFolder(m_folder); });
    connect(m_applyController, &ApplyController::statusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text); });
    connect(m_status, &SiteStatus::cancelClicked, this, &SiteWindow::cancelWork);
    // Edits change the findings, so the findings filter's choices are rebuilt.
    connect(m_model, &SiteModel::editsChanged, this, [this] {
        m_codeFilter->updateChoices(*m_model);
        updateCurrent();
        updateActions();
    });
    connect(m_textFilter, &QLineEdit::textChanged, m_filter, &SiteFilter::setText);
    connect(m_codeFilter, &FindingsFilter::codeChosen, m_filter, &SiteFilter::setCode);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &SiteWindow::updateCurrent);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SiteWindow::updateActions);
    // Defaults are saved for the open folder only; the preview is redone because the page's
    // address follows from them.
    connect(m_defaults, &DefaultsForm::changed, this, [this] {
        if (!m_folder.isEmpty())
            saveDefaults(m_folder, m_defaults->defaults());
        updateCurrent();
        updateActions();
    });
    // Restored only after createLayout, since the splitter and the header must already exist.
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
    // The prompt shares the left column with the table; updateActions shows exactly one of them,
    // depending on whether a folder is open.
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

    m_status = new SiteStatus(*statusBar(), m_platform);
}

void SiteWindow::saveSettings() const
{
    savePlace(*this, *m_splitter, *m_table->horizontalHeader());
    // The saved folder is where chooseFolder's dialog starts the next time no folder is open.
    if (!m_folder.isEmpty())
        QSettings().setValue(QStringLiteral("siteWindow/lastFolder"), m_folder);
}

void SiteWindow::closeEvent(QCloseEvent *event)
{
    // Once a close is pending, later attempts are ignored without asking again.
    if (m_applyController->isWriting() || m_closeAfterWrite) {
        // Asked once; the window closes when the write has ended and the
        // pages are read again, so that the edits' question counts only
        // the edits still not written.
        event->ignore();
        if (m_closeAfterWrite)
            return;
        m_closeAfterWrite = true;
        m_applyController->setClosing(true);
        // While the question is up, closeWhenSettled does nothing, even if the write ends
        // meanwhile; this code retries after the answer.
        m_askingToStop = true;
        const bool stop =
            m_platform.messageBox(QStringLiteral("The pages are being written. Stop writing them?\n\nYes stops "
                                                 "after the pages begun; No lets the write finish. The window "
                                                 "closes then; Undo Apply can put back what was written."),
                                  MessageStyle::YesNo, siteWindowTitle()) == Answer::Yes;
        m_askingToStop = false;
        if (stop)
            m_applyController->cancel();
        // If the write has already ended, try to close now; otherwise writeEnded retries.
        if (!m_applyController->isWriting())
            closeWhenSettled();
        return;
    }
    // Edits not yet written are asked about; a refusal keeps the window open.
    if (!m_edits->mayDropEdits(m_folder)) {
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
        // close() runs closeEvent again; with the flag now clear, it reaches the question about
        // unwritten edits.
        if (!close())
            statusBar()->showMessage(QStringLiteral("Not closed: the edits not written are kept"));
    });
}

void SiteWindow::chooseFolder()
{
    QSettings settings;
    // The dialog starts at the open folder, or else at the last one saved.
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
    // Reading the same folder again keeps its edits by handing the model's pages to the reader; a
    // different folder first asks whether its edits may be dropped.
    const bool sameSite = folder == m_folder;
    if (!sameSite && !m_edits->mayDropEdits(m_folder))
        return;
    m_read = {};
    m_partial = false;
    // An empty list hides the site-files button until this read reports.
    m_status->showSiteFiles({}); // until this read says
    // Undo history is cleared on every open, even of the same folder.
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
    selectFirstRow();
}

void SiteWindow::selectFirstRow()
{
    // A later batch never moves the user's place: a row is made current only when none is.
    if (m_filter->rowCount() > 0 && !m_table->currentIndex().isValid()) {
        m_table->setCurrentIndex(m_filter->index(0, SiteModel::TitleColumn));
        // The keyboard starts in the table, where the work is.
        m_table->setFocus();
    }
}

void SiteWindow::readEnded(bool complete, QList<SitePage> notReadAgain, QList<LinksFound> links)
{
    m_status->hideProgress();
    // m_partial feeds the summary's partial-read part.
    m_partial = !complete;
    // Stopped while reading again: the pages not reached stay as they were.
    m_model->endRead(std::move(notReadAgain), links);
    selectFirstRow();
    statusBar()->showMessage(
        complete ? counted(m_model->rowCount(), QStringLiteral("page read"), QStringLiteral("pages read"))
                 : QStringLiteral("Reading stopped; Audit Again reads every page"),
        5000);
    // Checked once each read has ended.
    m_status->noteUnreadableFont();
    updateActions();
    // The read that follows an apply ends here, so a pending close is retried.
    if (m_closeAfterWrite)
        closeWhenSettled();
    emit siteRead();
}

void SiteWindow::updateCurrent()
{
    // The table holds filter indexes; the model's rows are reached through mapToSource.
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (!current.isValid()) {
        m_preview->showResult({}, {}, {});
        m_pageFindings->showPage(nullptr);
        return;
    }
    const SitePage &page = m_model->page(current.row());
    m_pageFindings->showPage(&page);
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(m_defaults->defaults(), m_folder);
    // Without an addressing from the defaults, the preview shows the page's path instead of an
    // address.
    const std::optional<QUrl> address = addressing ? addressing->addressOf(page.file) : std::nullopt;
    m_preview->showResult(page.text(EditField::Title), address ? address->toString(QUrl::FullyEncoded) : page.path,
                          page.text(EditField::Description));
    // The status bar shows the findings for the current cell's field.
    statusBar()->showMessage(cellFindingsText(page, SiteModel::fieldOf(current.column())));
}

void SiteWindow::selectLinkedPage(const QString &href)
{
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (!current.isValid())
        return;
    // The link is resolved from the current page, with the folder as the site root.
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
    // With a resolved path, the message says the filter hides the page; without one, the link
    // leads to no page.
    if (!shown.isValid()) {
        statusBar()->showMessage(path ? QStringLiteral("%1 is not shown: the filter hides it").arg(*path)
                                      : QStringLiteral("%1 leads to no page of the site").arg(href));
        return;
    }
    m_table->setCurrentIndex(shown);
    m_table->scrollTo(shown);
}

void SiteWindow::cancelWork()
{
    // Both are stopped, since either may be running.
    m_reader->cancel();
    m_applyController->cancel();
}

void SiteWindow::updateActions()
{
    // Busy while either a read or a write runs; the actions follow from this.
    const bool busy = m_reader->isRunning() || m_applyController->isRunning();
    m_openPrompt->setVisible(m_folder.isEmpty());
    m_table->setVisible(!m_folder.isEmpty());
    m_actions->update({busy, !m_folder.isEmpty(), m_model->rowCount() > 0, !selectedRows().isEmpty(),
                       m_table->currentIndex().isValid(), applyBlocker(), m_applyController->nextUndoStep().has_value(),
                       m_applyController->undoText()});
    updateSummary();
}

void SiteWindow::updateSummary()
{
    // The fields follow Figures' order: rows, shown, edited, partial, read done, read total.
    m_status->showSummary(
        {m_model->rowCount(), m_filter->rowCount(), m_model->editedRows(), m_partial, m_read.done, m_read.total});
}

QAction &SiteWindow::applyAction()
{
    return m_actions->apply();
}

QAction &SiteWindow::undoApplyAction()
{
    return m_actions->undoApply();
}

QList<int> SiteWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << m_filter->mapToSource(index).row();
    // Rows in model order, however they were selected.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SiteWindow::openInBrowser()
{
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    // The page's local file opens with the desktop's default handler.
    if (current.isValid())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_model->page(current.row()).file));
}

QString SiteWindow::applyBlocker() const
{
    // A running read blocks the apply before the controller's own reason is asked for.
    if (m_reader->isRunning())
        return QStringLiteral("The pages are being read");
    return m_applyController->blocker();
}

} // namespace larkspire::sitewindow
