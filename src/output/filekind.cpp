/*
 * Sorts a path, following symbolic links, into missing, regular file, folder or other kinds; any
 * stat failure counts as missing.
 */
#include "filekind.h"

#include <QFile>

#include <sys/stat.h>

namespace larkspire {

FileKind fileKind(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileKind::Missing;
    if (S_ISREG(status.st_mode))
        return FileKind::Regular;
    return S_ISDIR(status.st_mode) ? FileKind::Folder : FileKind::Other;
}

} // namespace larkspire
