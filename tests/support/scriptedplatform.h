#pragma once

#include "platform.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace larkspire {

// A platform for tests: it records every call and answers from queues, so a
// test scripts the user's answers before it clicks.
class ScriptedPlatform final : public Platform
{
public:
    struct MessageCall
    {
        QString text;
        MessageStyle style;
        QString title;
        QStringList details; // a warning's, shown on request
    };

    // Answers for the next message boxes; an OK box needs none, and a Yes/No
    // (or Save/Discard/Cancel) box without a queued answer counts as an
    // unexpected question (No, or Cancel).
    QList<Answer> answers;
    // Answers for the next open dialogs: a path, or nullopt for Cancel.
    QList<std::optional<QString>> openAnswers;
    // Answers for the next save dialogs: a path, or nullopt for Cancel.
    QList<std::optional<QString>> saveAnswers;
    bool clipboardRefuses = false;
    QDate date{2024, 6, 1};
    VersionRecord version;

    QList<MessageCall> messages;
    QList<SaveRequest> dialogsShown;
    QList<OpenRequest> opensShown;
    QStringList soundsPlayed;
    QString clipboard;
    bool busyPointer = false;
    QList<bool> pointerChanges; // every setBusyPointer call, in order
    int unexpectedQuestions = 0;
    int unexpectedDialogs = 0;

    ScriptedPlatform();

    // The message boxes shown so far, as "title|style|text" with the style by
    // its name (Critical, Information, YesNo), and forget them.
    QStringList takeMessages();

    Answer messageBox(const QString &text, MessageStyle style, const QString &title) override;
    void tell(const QString &text, const QStringList &details, const QString &title) override
    {
        messages.append({text, MessageStyle::Warning, title, details});
    }
    std::optional<QString> showSave(const SaveRequest &request) override;
    std::optional<QString> showOpen(const OpenRequest &request) override;
    bool setClipboardText(const QString &text) override;
    void setBusyPointer(bool busy) override
    {
        pointerChanges.append(busy);
        busyPointer = busy;
    }
    void playSound(const QString &path) override;
    QDate currentDate() override { return date; }
    VersionRecord versionRecord() override { return version; }
};

} // namespace larkspire
