#include "filesave.h"

#include "platform.h"
#include "texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

WriteResult failed(const QFileDevice &file)
{
    const int error = errno;
    return WriteResult{false, file.errorString(), isTransient(error)};
}

WriteResult failed(int error)
{
    return WriteResult{false, QString::fromLocal8Bit(std::strerror(error)), isTransient(error)};
}

} // namespace

WriteResult checkReplaceable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT ? WriteResult{true, QString(), false} : failed(errno);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return failed(EACCES);
    // Also refuses an immutable file, and one on a read-only file system.
    if (::access(name.constData(), W_OK) != 0)
        return failed(errno);
    return WriteResult{true, QString(), false};
}

WriteResult writeFileWhole(const QString &path, const QByteArray &bytes)
{
    if (WriteResult may = checkReplaceable(path); !may.written)
        return may;
    struct stat before;
    const bool existed = ::stat(QFile::encodeName(path).constData(), &before) == 0;
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(file);
    if (const int fd = file.handle(); existed && fd >= 0) {
        ::fchmod(fd, before.st_mode & 07777);
        if ((before.st_uid != ::geteuid() || before.st_gid != ::getegid()) &&
            ::fchown(fd, before.st_uid, before.st_gid) != 0) {
            // Only root may give a file away: it then belongs to whoever ran this.
        }
    }
    errno = 0;
    // Written out before the commit: the commit itself misses a write that
    // fails only when the buffer is flushed (a full disk), and would put an
    // empty file in the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        const WriteResult failure = failed(file);
        file.cancelWriting();
        return failure;
    }
    return WriteResult{true, QString(), false};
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
