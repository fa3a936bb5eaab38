#pragma once

#include "filekind.h"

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

// The one atomic replace, for the tags file and the site's pages alike: a
// new file renamed over the old one, so that an existing file is never left
// empty or cut short by a failed write. The new file gets the old one's
// permissions, owner and group before it takes its place. A file without
// any write permission is refused rather than replaced, even where the
// system would let this user replace it (root): its owner made it
// read-only on purpose.
WriteResult writeFileWhole(const QString &path, const QByteArray &bytes);

// The same refusal as writeFileWhole's, without writing: whether the file
// may be replaced (a missing one may be made).
WriteResult checkReplaceable(const QString &path);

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
    QString reason;                       // the system's words for the last failure
    FileKind refused = FileKind::Regular; // a folder or another kind of file, never opened
};

// The bytes of a saved file: the tag text in UTF-8, then CR LF. No byte-order mark.
QByteArray savedFileBytes(const QString &tags);

// Writes the tags file through options.write, trying again only after a
// failure that may go away. A path that is not a regular file (a folder, a
// pipe, a device) is refused at once: refused then names its kind, and the
// front end words it.
SaveOutcome writeTagsFile(const QString &path, const QString &tags, const SaveOptions &options = {});

// The Save button: asks for a file in the save dialog, writes it, and tells
// the user the outcome. The dialog's request keeps the name chosen, to be
// offered next time. The busy pointer shows while the file is written.
void saveTags(Platform &platform, SaveRequest &dialog, const QString &tags, const SaveOptions &options = {});

} // namespace larkspire
