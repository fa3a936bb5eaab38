#pragma once

// The folders of Undo Apply's store, handled so that nothing in them is
// trusted to name a file: every folder is opened without following a
// symbolic link and must belong to the user, every file is read without
// following one and must be a regular file, and old steps are removed
// through the store's own handle, never by a path that a link could send
// elsewhere. Files are written with the one atomic replace.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace larkspire::sitewindow {

// The store of a site's undo steps: under the user's cache folder, keyed by
// the site root's real path.
QString undoStoreFolder(const QString &siteRoot);

// Makes (when asked) and checks the store and each of our folders above it:
// a folder, not a link, the user's own, and then made the user's alone.
// False, with why, when one is not.
bool checkStore(const QString &store, bool create, QString *why);

// A new step folder under the store with a unique name that starts with the
// time, for the user alone; empty, with why, when it cannot be made.
QString makeStepFolder(const QString &store, QString *why);

// The step folders in the store (names only); none when the store is missing or not safe.
QStringList stepFolders(const QString &store);

// A regular file's bytes, the file opened without following a link; false,
// with why, for a link, a folder, another kind of file or a read failure.
bool readStoreFile(const QString &path, QByteArray *bytes, QString *why);

// Writes a file of the store whole (the one atomic replace), then syncs its
// folder so that the new name survives a crash as well as the bytes.
bool writeStoreFile(const QString &path, const QByteArray &bytes, QString *why);

// The names of the files in a step folder (not following links).
QStringList stepFiles(const QString &stepFolder);

// Removes a step folder of the store and the files in it, through the
// store's handle; anything but a plain file inside is left, and so is the folder.
void removeStepFolder(const QString &store, const QString &step);

} // namespace larkspire::sitewindow
