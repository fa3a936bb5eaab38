/*
 * Works out the real folders that the arguments lie in and takes each folder's write lock in
 * sorted order. It gives back either every lock held or, at the first refusal, none, along with
 * that folder and why.
 */
#include "sitelock.h"

#include <QFileInfo>

#include <algorithm>

namespace larkspire::site {

WriteLock lockForWriting(const QStringList &arguments)
{
    QStringList folders;
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        // A folder argument counts by its own real path and anything else by its parent's. A path
        // that does not resolve gives an empty string and is dropped.
        const QString real =
            info.isDir() ? info.canonicalFilePath() : QFileInfo(info.absolutePath()).canonicalFilePath();
        if (!real.isEmpty())
            folders << real;
    }
    // One order for every run, so that two runs never each hold a part.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    WriteLock lock;
    for (const QString &folder : std::as_const(folders)) {
        files::LockAttempt attempt = files::lockFolder(folder);
        if (!attempt.lock) {
            lock.held.clear();
            lock.refused = true;
            lock.folder = folder;
            lock.holder = attempt.holder;
            lock.error = attempt.error;
            return lock;
        }
        lock.held.push_back(std::move(attempt.lock));
    }
    return lock;
}

} // namespace larkspire::site
