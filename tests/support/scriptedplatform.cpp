/*
 * Records each call the code under test makes to the platform and answers it from queues a test
 * fills beforehand. Message boxes are appended to messages; a question style takes the next queued
 * Answer, and an empty queue counts an unexpected question and declines. Save and open dialogs
 * record their request the same way and pop their own queue, giving nullopt (Cancel) once it runs
 * dry. takeMessages turns the record into comparable strings and empties it, so each call sees
 * only the boxes shown since the one before.
 */
#include "scriptedplatform.h"

#include "larkspire_version.h"

namespace larkspire {

ScriptedPlatform::ScriptedPlatform()
    : version(makeVersionRecord(QVersionNumber::fromString(QStringLiteral(LARKSPIRE_VERSION_STRING)),
                                QStringLiteral("/opt/larkspire")))
{}

Answer ScriptedPlatform::messageBox(const QString &text, MessageStyle style, const QString &title)
{
    messages.append({text, style, title, {}});
    // Only these two styles ask something; Critical, Information and Warning boxes are answered Ok
    // without touching the queue.
    const bool question = style == MessageStyle::YesNo || style == MessageStyle::SaveDiscardCancel;
    if (!question)
        return Answer::Ok;
    if (answers.isEmpty()) {
        ++unexpectedQuestions;
        // Declining keeps the code under test on its cautious path, while the counter lets the
        // test fail on the stray question.
        return style == MessageStyle::YesNo ? Answer::No : Answer::Cancel;
    }
    return answers.takeFirst();
}

std::optional<QString> ScriptedPlatform::showSave(const SaveRequest &request)
{
    dialogsShown.append(request);
    if (saveAnswers.isEmpty()) {
        ++unexpectedDialogs;
        return std::nullopt;
    }
    return saveAnswers.takeFirst();
}

std::optional<QString> ScriptedPlatform::showOpen(const OpenRequest &request)
{
    opensShown.append(request);
    if (openAnswers.isEmpty()) {
        ++unexpectedDialogs;
        return std::nullopt;
    }
    return openAnswers.takeFirst();
}

bool ScriptedPlatform::setClipboardText(const QString &text)
{
    // A refusal leaves the earlier clipboard text as it was, so a test can check nothing was
    // copied.
    if (clipboardRefuses)
        return false;
    clipboard = text;
    return true;
}

void ScriptedPlatform::playSound(const QString &path)
{
    soundsPlayed.append(path);
}

namespace {

QString styleName(MessageStyle style)
{
    switch (style) {
    case MessageStyle::YesNo:
        return QStringLiteral("YesNo");
    case MessageStyle::Critical:
        return QStringLiteral("Critical");
    case MessageStyle::Information:
        return QStringLiteral("Information");
    case MessageStyle::Warning:
        return QStringLiteral("Warning");
    case MessageStyle::SaveDiscardCancel:
        return QStringLiteral("SaveDiscardCancel");
    }
    // Reached only for a value outside the named enumerators, shown by its number so the message
    // string is still unique.
    return QString::number(int(style));
}

} // namespace

QStringList ScriptedPlatform::takeMessages()
{
    QStringList out;
    for (const MessageCall &m : std::as_const(messages))
        out << QStringLiteral("%1|%2|%3").arg(m.title, styleName(m.style), m.text);
    messages.clear();
    return out;
}

} // namespace larkspire
