#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace larkspire {

class Platform;
struct SaveRequest;

// One try at writing a file's bytes.
struct WriteResult
{
    bool written = false;
    QString reason; // the system's words for a failure
    // A failure that may go away by itself (a file busy for a moment), worth
    // another try; anything else stays.
    bool transient = false;
};

// Writes the bytes so that the file is replaced whole or not at all.
using FileWriter = std::function<WriteResult(const QString &path, const QByteArray &bytes)>;

// The file system: an existing file is never left empty or cut short by a
// failed write, and a read-only one is refused rather than replaced.
WriteResult writeFileWhole(const QString &path, const QByteArray &bytes);

struct SaveOptions
{
    // A failure that goes away (a file busy for a moment) gets a few more
    // tries; one that stays (no permission, a missing folder, a full disk)
    // ends in a message at once, never a hang.
    int maxTries = 3;
    std::chrono::milliseconds pause{250};
    FileWriter write = writeFileWhole;
};

struct SaveOutcome
{
    bool saved = false;
    int tries = 0;
    QString reason; // the system's words for the last failure
};

// The bytes of a saved file: the tag text in UTF-8, then CR LF. No byte-order mark.
QByteArray savedFileBytes(const QString &tags);

// Writes the tags file through options.write, trying again only after a
// failure that may go away. A path that is not a regular file (a folder, a
// pipe, a device) is refused at once.
SaveOutcome writeTagsFile(const QString &path, const QString &tags, const SaveOptions &options = {});

// The Save button: asks for a file in the save dialog, writes it, and tells
// the user the outcome. The dialog's request keeps the name chosen, to be
// offered next time. The busy pointer shows while the file is written.
void saveTags(Platform &platform, SaveRequest &dialog, const QString &tags, const SaveOptions &options = {});

} // namespace larkspire
