/*
 * Test double for the platform. It records every message box, save dialog, clipboard text and
 * sound, and answers from queues the test fills beforehand. A question or dialog with nothing
 * queued is counted in unexpectedQuestions or unexpectedDialogs and answered No or false, so a
 * test never blocks.
 */
#include "scriptedplatform.h"

namespace larkspire {

ScriptedPlatform::ScriptedPlatform()
    : version(releaseVersionRecord(QStringLiteral("/opt/larkspire")))
{}

int ScriptedPlatform::messageBox(const QString &text, int style, const QString &title)
{
    messages.append({text, style, title});
    // Boxes other than YesNo answer Ok and leave the answer queue untouched.
    if (style != kStyleYesNo)
        return kAnswerOk;
    if (answers.isEmpty()) {
        ++unexpectedQuestions;
        return kAnswerNo;
    }
    return answers.takeFirst();
}

bool ScriptedPlatform::showSave(SaveDialogState &state)
{
    dialogsShown.append(state);
    if (saveAnswers.isEmpty()) {
        ++unexpectedDialogs;
        return false;
    }
    const std::optional<QString> answer = saveAnswers.takeFirst();
    // A queued nullopt stands for Cancel, and the state is left as it was.
    if (!answer)
        return false;
    state.fileName = *answer;
    return true;
}

bool ScriptedPlatform::setClipboardText(const QString &text)
{
    if (clipboardRefuses)
        return false;
    clipboard = text;
    return true;
}

void ScriptedPlatform::playSound(const QString &path)
{
    soundsPlayed.append(path);
}

} // namespace larkspire
