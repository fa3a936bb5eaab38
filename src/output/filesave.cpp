#include "filesave.h"

#include "platform.h"
#include "texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstring>

namespace larkspire {

namespace {

bool writeOnce(const QString &path, const QByteArray &bytes, QString &reason)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        if (info.isDir()) {
            reason = QString::fromLocal8Bit(std::strerror(EISDIR));
            return false;
        }
        // A device or a pipe cannot be replaced: write to it directly.
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered) ||
            device.write(bytes) != bytes.size() || !device.flush()) {
            reason = device.errorString();
            return false;
        }
        return true;
    }
    if (info.exists()) {
        // Refuse a file the user may not change (read-only, immutable) instead
        // of replacing it behind their back; opening it changes nothing.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            reason = probe.errorString();
            return false;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

QByteArray savedFileBytes(const QString &tags)
{
    return tags.toUtf8() + QByteArrayLiteral("\r\n");
}

SaveOutcome writeTagsFile(const QString &path, const QString &tags, const SaveOptions &options)
{
    const QByteArray bytes = savedFileBytes(tags);
    SaveOutcome outcome;
    const int tries = qMax(1, options.maxTries);
    for (int attempt = 1; attempt <= tries; ++attempt) {
        outcome.tries = attempt;
        if (options.failWrite && options.failWrite(attempt)) {
            outcome.reason = QString::fromLocal8Bit(std::strerror(EIO));
        } else if (writeOnce(path, bytes, outcome.reason)) {
            outcome.saved = true;
            outcome.reason.clear();
            return outcome;
        }
        if (attempt < tries)
            QThread::msleep(static_cast<unsigned long>(options.pause.count()));
    }
    return outcome;
}

void saveTags(Platform &platform, SaveDialogState &dialog, const QString &tags,
              const std::function<void(bool busy)> &busy, const SaveOptions &options)
{
    dialog.filter = QLatin1String(texts::kSaveFilter);
    dialog.flags = texts::kSaveFlags;
    // An empty name is as good as a cancel: nothing was chosen.
    if (!platform.showSave(dialog) || dialog.fileName.isEmpty()) {
        platform.messageBox(QLatin1String(texts::kNotSaved), kStyleInformation,
                            QLatin1String(texts::kUnsuccessfulTitle));
        return;
    }
    const QString path = dialog.fileName;
    if (busy)
        busy(true);
    const SaveOutcome outcome = writeTagsFile(path, tags, options);
    if (busy)
        busy(false);
    if (outcome.saved) {
        platform.messageBox(QLatin1String(texts::kSaved), kStyleInformation, QLatin1String(texts::kSuccessTitle));
    } else {
        platform.messageBox(texts::saveFailedText(path, outcome.reason), kStyleCritical,
                            QLatin1String(texts::kUnsuccessfulTitle));
    }
}

} // namespace larkspire
