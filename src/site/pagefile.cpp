#include "pagefile.h"

#include "filekind.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace larkspire::pages {

PageFile readPageFile(const QString &page)
{
    PageFile result;
    // A symbolic link stays a link: its target is read (and replaced).
    struct stat link;
    const bool isLink = ::lstat(QFile::encodeName(page).constData(), &link) == 0 && S_ISLNK(link.st_mode);
    const QString real = isLink ? QFileInfo(page).canonicalFilePath() : QString();
    result.target = real.isEmpty() ? page : real;

    // Only a regular file is a page: opening a pipe would wait for a writer.
    if (isNotRegularFile(fileKind(result.target))) {
        result.error = QStringLiteral("cannot read: not a regular file");
        return result;
    }
    QFile file(result.target);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read: %1").arg(file.errorString());
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("cannot read: %1").arg(file.errorString());
        result.bytes.clear();
    }
    return result;
}

} // namespace larkspire::pages
