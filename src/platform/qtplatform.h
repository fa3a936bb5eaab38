#pragma once

#include "platform.h"

#include <QPointer>

#include <memory>

class QSoundEffect;

namespace larkspire {

// The desktop as Qt offers it.
class QtPlatform final : public Platform
{
public:
    QtPlatform();
    ~QtPlatform() override;

    // Dialogs and message boxes open over this window.
    void setParentWindow(QWidget *window) { m_parent = window; }

    int messageBox(const QString &text, int style, const QString &title) override;
    bool showSave(SaveDialogState &state) override;
    bool setClipboardText(const QString &text) override;
    void playSound(const QString &path) override;
    QDate currentDate() override;
    VersionRecord versionRecord() override;

private:
    QPointer<QWidget> m_parent;
    // Made on the first generation: the audio system costs start-up time.
    std::unique_ptr<QSoundEffect> m_sound;
};

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*" as Qt file dialog filters.
QStringList toQtNameFilters(const QString &filter);

} // namespace larkspire
