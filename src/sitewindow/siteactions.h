#pragma once

// The site window's menus and toolbar: each action, its shortcut, and
// whether it can run now.

#include <QObject>
#include <QString>

class QAction;

namespace larkspire {
class Platform;
}

namespace larkspire::sitewindow {

class SiteWindow;

class SiteActions : public QObject
{
    Q_OBJECT

public:
    // What the window can do now, as the actions' states follow from it.
    struct State
    {
        bool busy = false; // reading or writing
        bool folderOpen = false;
        bool anyRows = false;
        bool anySelected = false;
        bool currentPage = false;
        QString applyBlocker; // why Apply cannot run, or empty
        bool undoApplyReady = false;
        QString undoApplyText;
    };

    // Adds the menus and the toolbar to window; the actions are the window's children.
    SiteActions(SiteWindow &window, Platform &platform);

    void update(const State &state);

    QAction &apply() { return *m_apply; }
    QAction &undoApply() { return *m_undoApply; }

signals:
    // Edit, Filter: the text filter takes the keyboard.
    void filterAsked();
    // Site, Open Page in Browser, for the current page.
    void browserAsked();

private:
    void createFileAndEdit(SiteWindow &window);
    void createSite(SiteWindow &window);
    void createHelp(SiteWindow &window, Platform &platform);

    QAction *m_openFolder = nullptr;
    QAction *m_auditAgain = nullptr;
    QAction *m_stop = nullptr;
    QAction *m_titlePattern = nullptr;
    QAction *m_descriptionPattern = nullptr;
    QAction *m_findReplace = nullptr;
    QAction *m_revertRows = nullptr;
    QAction *m_openInBrowser = nullptr;
    QAction *m_apply = nullptr;
    QAction *m_undoApply = nullptr;
};

} // namespace larkspire::sitewindow
