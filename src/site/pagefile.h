#pragma once

// Reading one page from its file, for every site-wide mode alike, through
// the platform's beneath-the-folder opening (folderfiles.h): what was read,
// and where and as what, so that the write replaces only that.

#include "folderfiles.h"
#include "sitepages.h"

#include <QByteArray>
#include <QString>

namespace larkspire::site {

enum class ReadProblem {
    None,
    NotRegularFile, // a folder, a pipe, a device: never opened
    CannotRead,     // systemReason says why
    LeadsOutside,   // found inside the folder, it now leads out of it (a link changed): not read
};

struct PageFile
{
    QString target;         // the file read: the page, or the target of a symbolic link
    files::PagePlace place; // the same, as the folder it is opened beneath and its path below it
    files::FileStamp stamp; // the file read, for the write to check it still is
    QByteArray bytes;       // the whole page
    ReadProblem problem = ReadProblem::None;
    QString systemReason; // the system's words, for CannotRead
};

// A page found under a folder: read beneath that folder. A symbolic link to
// a page is followed only to a file beneath it, or, when allowed, to one
// outside that was found so when the pages were listed.
PageFile readPageFile(const FoundPage &page, bool followOutsideLinks);
// A page named by itself: read beneath its own (real) folder.
PageFile readPageFile(const QString &page);

// The system's words for an errno.
QString systemText(int error);

// The SHA-256 of a page's bytes: how a caller says which bytes it read.
QByteArray pageHash(const QByteArray &bytes);

} // namespace larkspire::site
