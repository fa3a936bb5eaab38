#pragma once

// Reading one page from its file, for every site-wide mode alike.

#include <QByteArray>
#include <QString>

namespace larkspire::site {

enum class ReadProblem {
    None,
    NotRegularFile, // a folder, a pipe, a device: never opened
    CannotRead,     // systemReason says why
};

struct PageFile
{
    QString target;   // the file read: the page, or the target of a symbolic link
    QByteArray bytes; // the whole page
    ReadProblem problem = ReadProblem::None;
    QString systemReason; // the system's words, for CannotRead
};

PageFile readPageFile(const QString &page);

// The SHA-256 of a page's bytes: how a caller says which bytes it read.
QByteArray pageHash(const QByteArray &bytes);

} // namespace larkspire::site
