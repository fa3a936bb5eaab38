#include "filesave.h"

#include "folderfiles.h"
#include "platform.h"
#include "texts.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace larkspire {

namespace {

// Failures that may go away by themselves: a file held open or busy for a
// moment, a signal, the system out of descriptors for a moment. Anything
// else (no permission, a missing folder, a full disk) stays, and a second
// try would only keep the user waiting.
bool isTransient(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK || error == EBUSY || error == ETXTBSY ||
           error == EMFILE || error == ENFILE;
}

WriteResult failed(int error)
{
    return WriteResult{false, QString::fromLocal8Bit(std::strerror(error)), isTransient(error)};
}

// The file itself (a link's target), as a folder and a name in it.
files::PagePlace placeOf(const QString &path)
{
    const QFileInfo given(path);
    const QString real = given.canonicalFilePath();
    const QFileInfo file(real.isEmpty() ? given.absoluteFilePath() : real);
    return {file.absolutePath(), file.fileName()};
}

WriteResult resultOf(const files::ReplaceResult &result)
{
    switch (result.problem) {
    case files::ReplaceProblem::None:
        return WriteResult{true, QString(), false};
    case files::ReplaceProblem::OwnerNotKept:
        return WriteResult{false, QStringLiteral("it belongs to another user"), false};
    case files::ReplaceProblem::OtherLinks:
        return WriteResult{false, QStringLiteral("it has other hard links"), false};
    case files::ReplaceProblem::Changed:
        return WriteResult{false, QStringLiteral("it changed while being written"), true};
    case files::ReplaceProblem::SystemError:
        break;
    }
    return failed(result.error);
}

} // namespace

WriteResult checkReplaceable(const QString &path)
{
    return resultOf(files::checkReplaceableBeneath(placeOf(path), {}));
}

WriteResult writeFileWhole(const QString &path, const QByteArray &bytes)
{
    return resultOf(files::replaceBeneath(placeOf(path), bytes, {}));
}

QByteArray savedFileBytes(const QString &tags)
{
    return tags.toUtf8() + QByteArrayLiteral("\r\n");
}

SaveOutcome writeTagsFile(const QString &path, const QString &tags, const SaveOptions &options)
{
    SaveOutcome outcome;
    if (const FileKind kind = fileKind(path); isNotRegularFile(kind)) {
        outcome.tries = 1;
        outcome.refused = kind;
        outcome.reason = kind == FileKind::Folder ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                                  : QLatin1String(texts::kNotRegularFile);
        return outcome;
    }
    const QByteArray bytes = savedFileBytes(tags);
    const int tries = qMax(1, options.maxTries);
    for (int attempt = 1; attempt <= tries; ++attempt) {
        outcome.tries = attempt;
        const WriteResult result = options.write ? options.write(path, bytes) : writeFileWhole(path, bytes);
        if (result.written) {
            outcome.saved = true;
            outcome.reason.clear();
            return outcome;
        }
        outcome.reason = result.reason;
        if (!result.transient)
            break;
        if (attempt < tries)
            QThread::msleep(static_cast<unsigned long>(options.pause.count()));
    }
    return outcome;
}

void saveTags(Platform &platform, SaveRequest &dialog, const QString &tags, const SaveOptions &options)
{
    dialog.nameFilters = texts::saveNameFilters();
    dialog.confirmOverwrite = true;
    const std::optional<QString> chosen = platform.showSave(dialog);
    if (chosen)
        dialog.fileName = *chosen;
    // An empty name is as good as a cancel: nothing was chosen.
    if (!chosen || dialog.fileName.isEmpty()) {
        platform.messageBox(QLatin1String(texts::kNotSaved), MessageStyle::Information,
                            QLatin1String(texts::kUnsuccessfulTitle));
        return;
    }
    const QString path = dialog.fileName;
    // The write reports every failure in its outcome, so the pointer is
    // always set back.
    platform.setBusyPointer(true);
    const SaveOutcome outcome = writeTagsFile(path, tags, options);
    platform.setBusyPointer(false);
    if (outcome.saved) {
        platform.messageBox(QLatin1String(texts::kSaved), MessageStyle::Information,
                            QLatin1String(texts::kSuccessTitle));
    } else {
        platform.messageBox(texts::saveFailedText(path, outcome.reason), MessageStyle::Critical,
                            QLatin1String(texts::kUnsuccessfulTitle));
    }
}

} // namespace larkspire
