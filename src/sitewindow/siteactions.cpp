/*
 * Builds the site window's File, Edit, Site and Help menus and its toolbar, making each QAction
 * with its shortcut and connecting its triggered signal to the window, the window's table edits,
 * its apply controller or this object's own signals. The constructor runs the create steps in
 * order, and the toolbar reuses actions the first two made, so it must come after them. update
 * later turns the kept actions on or off from one State snapshot. The toolbar holds the same
 * QAction objects as the menus, so that one call sets both.
 */
#include "siteactions.h"

#include "applycontroller.h"
#include "platform.h"
#include "sitewindow.h"
#include "tableedits.h"
#include "windowtext.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>

namespace larkspire::sitewindow {

namespace {

// The action is parented to parent, normally the window, and only added to menu; the caller
// connects its triggered signal.
QAction *menuAction(QMenu *menu, const QString &text, const QKeySequence &shortcut, QObject *parent)
{
    auto *action = new QAction(text, parent);
    action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

} // namespace

SiteActions::SiteActions(SiteWindow &window, Platform &platform)
    : QObject(&window)
{
    // These must run before the toolbar below reads m_openFolder, m_auditAgain, m_apply and
    // m_undoApply, which are null until then; the menu bar also shows menus in call order, Help
    // last.
    createFileAndEdit(window);
    createSite(window);

    QToolBar *tools = window.addToolBar(QStringLiteral("Site"));
    tools->setObjectName(QStringLiteral("siteToolBar"));
    tools->setAccessibleName(QStringLiteral("Site actions"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({m_openFolder, m_auditAgain, m_apply, m_undoApply});

    createHelp(window, platform);
}

void SiteActions::createFileAndEdit(SiteWindow &window)
{
    // Each lambda captures this pointer and is connected with the window as context, so the
    // connection ends with the window.
    SiteWindow *w = &window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    m_openFolder = menuAction(file, QStringLiteral("&Open Folder…"), QKeySequence::Open, w);
    connect(m_openFolder, &QAction::triggered, w, &SiteWindow::chooseFolder);
    QAction *openValues =
        menuAction(file, QStringLiteral("Open &Values…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), w);
    // The folder is read when the action fires, so it is always the one open at that moment.
    connect(openValues, &QAction::triggered, w, [w] { w->tableEdits().askOpenValues(w->folder()); });
    QAction *saveValues = menuAction(file, QStringLiteral("&Save Values…"), QKeySequence::Save, w);
    connect(saveValues, &QAction::triggered, w, [w] { w->tableEdits().askSaveValues(w->folder()); });
    file->addSeparator();
    QAction *quit = menuAction(file, QStringLiteral("&Quit"), QKeySequence::Quit, w);
    connect(quit, &QAction::triggered, w, &QWidget::close);

    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    // The undo stack's own actions follow its canUndo and canRedo and take its command text, so
    // update never touches them.
    QAction *undo = window.undoStack().createUndoAction(w, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = window.undoStack().createRedoAction(w, QStringLiteral("&Redo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    m_titlePattern = menuAction(edit, QStringLiteral("&Title Pattern…"), QKeySequence(Qt::CTRL | Qt::Key_T), w);
    // The selected rows are read at trigger time, not when the menu is built.
    connect(m_titlePattern, &QAction::triggered, w, [w] { w->tableEdits().askTitlePattern(w->selectedRows()); });
    m_descriptionPattern =
        menuAction(edit, QStringLiteral("&Description Pattern…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), w);
    connect(m_descriptionPattern, &QAction::triggered, w,
            [w] { w->tableEdits().askDescriptionPattern(w->selectedRows()); });
    m_findReplace = menuAction(edit, QStringLiteral("Find and R&eplace…"), QKeySequence(Qt::CTRL | Qt::Key_H), w);
    connect(m_findReplace, &QAction::triggered, w, [w] { w->tableEdits().askFindReplace(w->selectedRows()); });
    m_revertRows = menuAction(edit, QStringLiteral("Re&vert Rows"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), w);
    connect(m_revertRows, &QAction::triggered, w, [w] { w->tableEdits().revertRows(w->selectedRows()); });
    edit->addSeparator();
    QAction *find = menuAction(edit, QStringLiteral("&Filter"), QKeySequence::Find, w);
    // Filter, like Open Page in Browser below, is passed on as a signal of this object instead of
    // calling the window.
    connect(find, &QAction::triggered, this, &SiteActions::filterAsked);
}

void SiteActions::createSite(SiteWindow &window)
{
    SiteWindow *w = &window;
    QMenu *site = window.menuBar()->addMenu(QStringLiteral("&Site"));
    m_auditAgain = menuAction(site, QStringLiteral("&Audit Again"), QKeySequence::Refresh, w);
    connect(m_auditAgain, &QAction::triggered, w, [w] {
        // With no folder open this does nothing, even if the shortcut reaches it while the action
        // is still enabled.
        if (!w->folder().isEmpty())
            w->openFolder(w->folder());
    });
    // Reading stopped keeps the pages read; writing stopped leaves every page whole.
    m_stop = menuAction(site, QStringLiteral("S&top"), QKeySequence(Qt::Key_Escape), w);
    connect(m_stop, &QAction::triggered, w, &SiteWindow::cancelWork);
    m_openInBrowser = menuAction(site, QStringLiteral("Open Page in &Browser"), QKeySequence(Qt::CTRL | Qt::Key_B), w);
    connect(m_openInBrowser, &QAction::triggered, this, &SiteActions::browserAsked);
    site->addSeparator();
    m_apply = menuAction(site, QStringLiteral("A&pply…"), QKeySequence(Qt::CTRL | Qt::Key_Return), w);
    connect(m_apply, &QAction::triggered, w, [w] {
        // The blocker is checked again when the action fires, because it may have changed since
        // update last ran.
        if (w->applyBlocker().isEmpty())
            w->applyController().start();
    });
    // Not Ctrl+Z: that undoes edits in the table, never a write to the site.
    m_undoApply = menuAction(site, QStringLiteral("&Undo Apply…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), w);
    // Connected straight to the controller, with the controller as context.
    connect(m_undoApply, &QAction::triggered, &window.applyController(), &ApplyController::confirmUndo);
}

void SiteActions::createHelp(SiteWindow &window, Platform &platform)
{
    SiteWindow *w = &window;
    Platform *p = &platform;
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *helpPage = menuAction(help, QStringLiteral("Site Window &Help"), QKeySequence::HelpContents, w);
    connect(helpPage, &QAction::triggered, w,
            [p] { p->messageBox(siteWindowHelp(), MessageStyle::Information, QStringLiteral("Site Window Help")); });
    QAction *about = menuAction(help, QStringLiteral("&About"), {}, w);
    connect(about, &QAction::triggered, w, [p] {
        // %1 is the window title and %2 the application version; that version is empty when the
        // application never set one.
        p->messageBox(QStringLiteral("%1 %2\n\nAudits a folder of web pages, edits each page's title, "
                                     "description and robots line, and writes them into the pages.")
                          .arg(siteWindowTitle(), QApplication::applicationVersion()),
                      MessageStyle::Information, QStringLiteral("About ") + siteWindowTitle());
    });
}

void SiteActions::update(const State &state)
{
    // Busy means reading or writing: Audit Again and the editing actions are off while it lasts,
    // and Stop is on only then. For example, busy with a folder open turns Audit Again off and
    // Stop on.
    m_auditAgain->setEnabled(!state.busy && state.folderOpen);
    m_stop->setEnabled(state.busy);
    m_titlePattern->setEnabled(!state.busy && state.anySelected);
    // Description Pattern needs only some rows, while Title Pattern, Find and Replace and Revert
    // Rows need a selection.
    m_descriptionPattern->setEnabled(!state.busy && state.anyRows);
    m_findReplace->setEnabled(!state.busy && state.anySelected);
    m_revertRows->setEnabled(!state.busy && state.anySelected);
    // Open Page in Browser and Apply ignore busy: the first follows the current page, and Apply
    // depends only on whether applyBlocker is empty.
    m_openInBrowser->setEnabled(state.currentPage);
    m_apply->setEnabled(state.applyBlocker.isEmpty());
    m_undoApply->setEnabled(!state.busy && state.undoApplyReady);
    // Undo Apply's menu text is replaced on every update with whatever the state carries.
    m_undoApply->setText(state.undoApplyText);
    // When blocked, the tooltip gives the reason; otherwise it says what Apply does. The status
    // tip copies it, so the status bar shows the same text.
    m_apply->setToolTip(state.applyBlocker.isEmpty() ? QStringLiteral("Shows what would change, then writes the pages")
                                                     : state.applyBlocker);
    m_apply->setStatusTip(m_apply->toolTip());
}

} // namespace larkspire::sitewindow
