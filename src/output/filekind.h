#pragma once

#include <QString>

namespace larkspire {

// Only a regular file is read or written whole: a folder cannot be, and a
// pipe or a device would give or take its bytes somewhere else, or wait for
// the other end forever. The save, the command line's --output and the
// pages all ask this before they open a path.
enum class FileKind {
    Missing, // nothing there yet (or a link to nothing): a new file may be made
    Regular,
    Folder,
    Other, // a pipe, a device, a socket
};

// What the path names; a symbolic link counts as what it leads to.
FileKind fileKind(const QString &path);

// Neither missing nor a regular file.
inline bool isNotRegularFile(FileKind kind)
{
    return kind == FileKind::Folder || kind == FileKind::Other;
}

} // namespace larkspire
