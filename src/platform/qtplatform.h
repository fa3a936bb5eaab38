#pragma once

#include "platform.h"

#include <QPointer>

namespace larkspire {

// The desktop as Qt offers it.
class QtPlatform final : public Platform
{
public:
    QtPlatform();
    ~QtPlatform() override;

    // Dialogs and message boxes open over this window.
    void setParentWindow(QWidget *window) { m_parent = window; }

    Answer messageBox(const QString &text, MessageStyle style, const QString &title) override;
    void tell(const QString &text, const QStringList &details, const QString &title) override;
    std::optional<QString> showSave(const SaveRequest &request) override;
    std::optional<QString> showOpen(const OpenRequest &request) override;
    bool setClipboardText(const QString &text) override;
    void setBusyPointer(bool busy) override;
    void playSound(const QString &path) override;
    QDate currentDate() override;
    // The version set on the application, and the program's folder.
    VersionRecord versionRecord() override;

private:
    QPointer<QWidget> m_parent;
    bool m_busy = false;
    // The sound module beside the program, loaded on the first generation.
    using PlaySound = void (*)(const QString *path);
    PlaySound m_playSound = nullptr;
    bool m_soundModuleTried = false;
};

// A request from outside to end the program (SIGTERM from a logout or kill,
// SIGINT from Ctrl+C in its terminal, SIGHUP when its terminal goes) ends it
// promptly with status 0: any open box or dialog goes without an answer, and
// no farewell is said. Called once the application exists.
void endOnRequestsFromOutside();

} // namespace larkspire
