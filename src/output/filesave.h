#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace larkspire {

class Platform;
struct SaveDialogState;

struct SaveOptions
{
    // A failure that goes away (a file busy for a moment) gets a few more
    // tries; one that stays (no permission, a missing folder, a full disk)
    // ends in a message at once, never a hang.
    int maxTries = 3;
    std::chrono::milliseconds pause{250};
    // Lets a test make the write fail, as a file busy for a moment does, on
    // the given try (counted from 1).
    std::function<bool(int attempt)> failWrite;
};

struct SaveOutcome
{
    bool saved = false;
    int tries = 0;
    QString reason; // the system's words for the last failure
};

// The bytes of a saved file: the tag text in UTF-8, then CR LF. No byte-order mark.
QByteArray savedFileBytes(const QString &tags);

// Writes the file so that it is replaced whole or not at all: an existing
// file is never left empty or cut short by a failed save, and a read-only
// one is refused rather than replaced. A path that is not a regular file (a
// folder, a pipe, a device) is refused at once.
SaveOutcome writeTagsFile(const QString &path, const QString &tags, const SaveOptions &options = {});

// The Save button: asks for a file in the save dialog, writes it, and tells
// the user the outcome. busy(true) and busy(false) frame the write.
void saveTags(Platform &platform, SaveDialogState &dialog, const QString &tags,
              const std::function<void(bool busy)> &busy, const SaveOptions &options = {});

} // namespace larkspire
