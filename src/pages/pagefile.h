#pragma once

// Reading a page from its file, for every site-wide mode alike.

#include <QByteArray>
#include <QString>

namespace larkspire::pages {

struct PageFile
{
    QString target;   // the file read: the page, or the target of a symbolic link
    QByteArray bytes; // the whole page
    QString error;    // when it could not be read: "cannot read: " and the system's reason
};

PageFile readPageFile(const QString &page);

} // namespace larkspire::pages
