#pragma once

// One writer at a time: a run that writes pages holds the write lock of
// every folder it writes into, from before its first page until it ends.
// Audits take none. The lock is the platform's (a file lock the kernel
// lets go of when the process ends, however it ends).

#include "folderfiles.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace larkspire::site {

struct WriteLock
{
    // Held while this lives; empty when refused.
    std::vector<std::unique_ptr<files::FolderLock>> held;
    bool refused = false;
    QString folder;           // refused: the folder (real path) another run writes, or could not be locked
    files::LockHolder holder; // refused by another run: who it is, as far as known
    int error = 0;            // refused because the lock itself failed: errno

    bool isHeld() const { return !refused; }
};

// Locks what the arguments name for writing, all or nothing, at once: each
// folder by its real path, a file by its folder's. A second writer of any of
// them is refused, never kept waiting.
WriteLock lockForWriting(const QStringList &arguments);

} // namespace larkspire::site
