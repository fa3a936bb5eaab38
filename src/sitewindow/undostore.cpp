/*
 * Keeps each site's undo steps in the user's cache folder, in a store named by the SHA-256 of the
 * site's resolved root. A store is opened one folder at a time, each relative to its parent's
 * descriptor: no folder below the cache folder may be a link, each must belong to the user, and
 * each is set to mode 0700. Each step is a subfolder whose name sorts by the time it was made. The
 * step's files are read and written with checks against links and special files, and each write is
 * followed by an fsync of the folder that holds it.
 */
#include "undostore.h"

#include "filesave.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace larkspire::sitewindow {

namespace {

QString cacheBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor when it goes out of scope.
struct Fd
{
    int fd = -1;
    explicit Fd(int handle)
        : fd(handle)
    {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int release()
    {
        const int handle = fd;
        fd = -1;
        return handle;
    }
};

// Opens one folder below parent without following a link, checks that it is
// the user's own and makes it the user's alone: -1, with why, when it is not.
int openOwnFolder(int parent, const QString &path, bool create, QString *why)
{
    // Only the last part of the path is used; the parent descriptor already stands for the folder
    // above it.
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // An existing folder is accepted here, and the open, owner and mode checks below then decide
    // whether it can be used.
    if (create && ::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("%1: %2").arg(path, systemWords(errno));
        return -1;
    }
    Fd fd(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd < 0) {
        *why = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("%1: not a folder of its own (a link?)").arg(path)
                                                  : QStringLiteral("%1: %2").arg(path, systemWords(errno));
        return -1;
    }
    struct stat st;
    if (::fstat(fd.fd, &st) != 0 || st.st_uid != ::geteuid()) {
        *why = QStringLiteral("%1: not the user's own").arg(path);
        return -1;
    }
    // Masking with 07777 also covers the setuid, setgid and sticky bits, so a folder at 0755 or
    // 2700 is reset to 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.fd, 0700) != 0) {
        *why = QStringLiteral("%1: %2").arg(path, systemWords(errno));
        return -1;
    }
    return fd.release();
}

// The store opened folder by folder from the cache folder: -1, with why, when
// a folder of ours on the way is missing, a link or someone else's.
int openStore(const QString &store, bool create, QString *why)
{
    const QString base = cacheBase();
    // The trailing slash stops a sibling folder that merely starts with the same text, such as
    // cache2 beside cache, from passing.
    if (!store.startsWith(base + QLatin1Char('/'))) {
        *why = QStringLiteral("%1: not in the cache folder").arg(store);
        return -1;
    }
    if (create && !QDir().mkpath(base)) {
        *why = QStringLiteral("%1: cannot be made").arg(base);
        return -1;
    }
    Fd fd(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd < 0) {
        *why = QStringLiteral("%1: %2").arg(base, systemWords(errno));
        return -1;
    }
    QString path = base;
    // For base/larkspire/undo/<hex> the names are larkspire, undo and the hex key, each opened
    // below the one before it.
    for (const QString &name : store.mid(base.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + name;
        Fd next(openOwnFolder(fd.fd, path, create, why));
        if (next.fd < 0)
            return -1;
        // After the swap, fd holds the deeper folder and the old descriptor is closed when next
        // goes out of scope.
        std::swap(fd.fd, next.fd);
    }
    return fd.release();
}

bool syncFolder(const QString &folder, QString *why)
{
    Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd >= 0 && ::fsync(fd.fd) == 0)
        return true;
    *why = QStringLiteral("%1: %2").arg(folder, systemWords(errno));
    return false;
}

} // namespace

QString undoStoreFolder(const QString &siteRoot)
{
    const QString real = QFileInfo(siteRoot).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so the absolute path is used
    // instead and such a folder still gets a key.
    const QString root = real.isEmpty() ? QFileInfo(siteRoot).absoluteFilePath() : real;
    const QByteArray key = QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha256);
    return cacheBase() + QStringLiteral("/larkspire/undo/") + QString::fromLatin1(key.toHex());
}

bool checkStore(const QString &store, bool create, QString *why)
{
    Fd fd(openStore(store, create, why));
    return fd.fd >= 0;
}

QString makeStepFolder(const QString &store, QString *why)
{
    Fd fd(openStore(store, true, why));
    if (fd.fd < 0)
        return {};
    // The time first, so that the names sort as the steps were made; a
    // random tail, so that two windows applying at once never share one.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The UTC seconds as yyyyMMdd-HHmmss, followed by the nanoseconds zero-padded to nine digits.
    const QString stamp =
        QStringLiteral("%1-%2")
            .arg(QDateTime::fromSecsSinceEpoch(now.tv_sec, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(now.tv_nsec, 9, 10, QLatin1Char('0'));
    // Only a name that already exists earns another try with a fresh random tail, up to 16 tries;
    // any other failure stops at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            QStringLiteral("%1-%2").arg(stamp).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        if (::mkdirat(fd.fd, QFile::encodeName(name).constData(), 0700) == 0) {
            // Syncing the store puts the new step's entry on disk before its path is returned.
            if (!syncFolder(store, why))
                return {};
            return store + QLatin1Char('/') + name;
        }
        if (errno != EEXIST) {
            *why = QStringLiteral("%1: %2").arg(store, systemWords(errno));
            return {};
        }
    }
    *why = QStringLiteral("%1: no free name for a step").arg(store);
    return {};
}

QStringList stepFolders(const QString &store)
{
    QString why;
    if (!checkStore(store, false, &why))
        return {};
    // Sorted by name, which by the way step names are built is also the order in which the steps
    // were made.
    return QDir(store).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
}

bool readStoreFile(const QString &path, QByteArray *bytes, QString *why)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO before fstat gets the chance to reject it.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        *why = errno == ELOOP ? QStringLiteral("a link, not a file of the store") : systemWords(errno);
        return false;
    }
    QFile file;
    struct stat st;
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(handle);
        *why = QStringLiteral("not a regular file");
        return false;
    }
    // From here on QFile owns the descriptor; only when this open fails does the code close the
    // descriptor itself.
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        *why = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    // A read shorter than the size that fstat reported counts as a failure.
    if (bytes->size() != st.st_size) {
        *why = file.errorString();
        return false;
    }
    return true;
}

bool writeStoreFile(const QString &path, const QByteArray &bytes, QString *why)
{
    // The replace would write through a link planted under this name.
    struct stat st;
    // When lstat fails because no file exists yet, the write goes ahead.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *why = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    const WriteResult written = writeFileWhole(path, bytes);
    if (!written.written) {
        *why = QStringLiteral("%1: %2").arg(path, written.reason);
        return false;
    }
    // Syncing the folder makes the replaced name durable as well as the bytes.
    return syncFolder(QFileInfo(path).path(), why);
}

QStringList stepFiles(const QString &stepFolder)
{
    return QDir(stepFolder).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void removeStepFolder(const QString &store, const QString &step)
{
    QString why;
    Fd storeFd(openStore(store, false, &why));
    if (storeFd.fd < 0)
        return;
    const QByteArray stepName = QFile::encodeName(step);
    const int stepFd = ::openat(storeFd.fd, stepName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (stepFd < 0)
        return;
    // Once this succeeds, closedir closes stepFd, which is why stepFd is still used for unlinkat
    // until then.
    DIR *entries = ::fdopendir(stepFd); // takes the descriptor
    if (!entries) {
        ::close(stepFd);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(stepFd, entry->d_name, 0); // a link goes, never what it points to; a folder stays
    }
    ::closedir(entries);
    ::unlinkat(storeFd.fd, stepName.constData(), AT_REMOVEDIR);
}

} // namespace larkspire::sitewindow
