#include "pagefile.h"

#include "filekind.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace larkspire::site {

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
        result.problem = ReadProblem::NotRegularFile;
        return result;
    }
    QFile file(result.target);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = ReadProblem::CannotRead;
        result.systemReason = file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.problem = ReadProblem::CannotRead;
        result.systemReason = file.errorString();
        result.bytes.clear();
    }
    return result;
}

QByteArray pageHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace larkspire::site
