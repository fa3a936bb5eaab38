/*
 * Reads one page's bytes through files::readBeneath, after choosing the folder to open it beneath.
 * A page whose real path lies under its root is opened beneath the root by its path below it.
 * Other pages are opened beneath their own real folder. readAt turns the read into a PageFile and
 * classes a failure as NotRegularFile or CannotRead. readPageFile refuses a link that now leads
 * outside the root unless the page's outsideFolders and the caller's followOutsideLinks both allow
 * it.
 */
#include "pagefile.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace larkspire::site {

namespace {

PageFile readAt(files::PagePlace place)
{
    PageFile result;
    // target is taken from place before place is moved into the result below.
    result.target = place.path();
    const files::FileRead read = files::readBeneath(place);
    result.place = std::move(place);
    if (read.notRegular) {
        result.problem = ReadProblem::NotRegularFile;
    } else if (read.error != 0) {
        result.problem = ReadProblem::CannotRead;
        result.systemReason = systemText(read.error);
    } else {
        result.bytes = read.bytes;
        result.stamp = read.stamp;
    }
    return result;
}

// The real file's own folder and name.
files::PagePlace ownFolder(const QFileInfo &real)
{
    return {real.absolutePath(), real.fileName()};
}

} // namespace

PageFile readPageFile(const FoundPage &page, bool followOutsideLinks)
{
    // The page's own link (if it is one) resolved once, here: what it leads
    // to is then opened beneath the folder with no link on the way.
    const QFileInfo real(QFileInfo(page.path).canonicalFilePath());
    // An empty canonical path means the file is missing or its link is broken, so the read goes
    // ahead at the named path and readAt reports the failure.
    if (real.filePath().isEmpty())
        return readAt(ownFolder(QFileInfo(QFileInfo(page.path).absoluteFilePath())));
    if (page.root.isEmpty())
        return readAt(ownFolder(real));
    const QString path = real.filePath();
    // The slash keeps a root "/site" from matching "/site2/a.html"; "/site/a/b.html" is opened
    // beneath "/site" as "a/b.html".
    const QString root = page.root.endsWith(u'/') ? page.root : page.root + u'/';
    if (path.startsWith(root))
        return readAt({page.root, path.mid(root.size())});
    if (page.outsideFolders && followOutsideLinks)
        return readAt(ownFolder(real));
    PageFile result;
    result.target = path;
    result.problem = ReadProblem::LeadsOutside;
    return result;
}

PageFile readPageFile(const QString &page)
{
    const QString real = QFileInfo(page).canonicalFilePath();
    return readAt(ownFolder(QFileInfo(real.isEmpty() ? QFileInfo(page).absoluteFilePath() : real)));
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray pageHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace larkspire::site
