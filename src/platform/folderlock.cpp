// The write locks of folders (folderfiles.h): flock on a file per folder in
// the user's runtime folder, which the kernel lets go of when the process
// ends, however it ends.

#include "folderfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace larkspire::files {

FolderLock::FolderLock(std::vector<int> files)
    : m_files(std::move(files))
{}

FolderLock::~FolderLock()
{
    for (const int fd : m_files)
        ::close(fd);
}

namespace {

// The folder for the locks: in $XDG_RUNTIME_DIR (the user's alone, gone at
// log-out, like the runs the locks stand for), else one of the user's own
// in the temporary folder, checked to be a real folder only the user can use.
QByteArray lockFolderPath(int *error)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray path = !runtime.isEmpty() && runtime.startsWith('/')
                                ? runtime + "/larkspire"
                                : QFile::encodeName(QDir::tempPath()) + "/larkspire-" + QByteArray::number(::geteuid());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = errno;
        return {};
    }
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        *error = errno;
        return {};
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        *error = EPERM;
        return {};
    }
    return path;
}

} // namespace

// Who holds a lock file's lock, as its holders wrote it.
LockHolder holderOf(int file)
{
    LockHolder holder;
    char text[32] = {};
    const ssize_t got = ::pread(file, text, sizeof text - 1, 0);
    holder.pid = got > 0 ? QByteArray(text, got).split('\n').constFirst().toLongLong() : 0;
    if (holder.pid > 0) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(holder.pid));
        if (comm.open(QIODevice::ReadOnly))
            holder.command = QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    return holder;
}

LockAttempt lockFolder(const QString &realFolder)
{
    LockAttempt attempt;
    const QByteArray locks = lockFolderPath(&attempt.error);
    if (locks.isEmpty())
        return attempt;
    // The folder exclusively, and every folder above it shared: a writer of
    // a folder inside it, or of one around it, is refused as well, while
    // writers of folders side by side go on together.
    QList<QByteArray> folders;
    for (QString folder = QDir::cleanPath(realFolder);;) {
        folders.prepend(QFile::encodeName(folder));
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            break;
        folder = above;
    }
    std::vector<int> held; // closed again if any lock is refused
    const auto refuse = [&] {
        for (const int fd : held)
            ::close(fd);
    };
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    for (const QByteArray &folder : std::as_const(folders)) {
        const QByteArray key = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(32);
        const int file =
            ::open((locks + "/site-" + key + ".lock").constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            attempt.error = errno;
            refuse();
            return attempt;
        }
        held.push_back(file);
        const bool own = &folder == &folders.constLast();
        if (::flock(file, (own ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                attempt.holder = holderOf(file);
            else
                attempt.error = errno;
            refuse();
            return attempt;
        }
        // Who holds it, for the one refused; not knowing only makes the
        // refusal's words vaguer.
        if (::ftruncate(file, 0) == 0 && ::pwrite(file, pid.constData(), size_t(pid.size()), 0) < 0) {
        }
    }
    attempt.lock = std::make_unique<FolderLock>(std::move(held));
    return attempt;
}

} // namespace larkspire::files
