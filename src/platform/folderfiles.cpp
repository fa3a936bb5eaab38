#include "folderfiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace larkspire::files {

namespace {

// A descriptor closed when it goes.
class Fd
{
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

std::mutex hookMutex;
std::function<void(const PagePlace &)> beforeReplace;

FileStamp stampOf(const struct stat &st)
{
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Kernels before 5.6 have no openat2; asked once, remembered.
std::atomic<bool> noOpenat2{false};

// Opens path (relative, without "." or "..") below the folder fd, following
// no symbolic link on the way and leaving the folder on no account.
int openBeneath(int folder, const QByteArray &path, int flags)
{
    flags |= O_CLOEXEC | O_NOFOLLOW;
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = quint64(flags);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, folder, path.constData(), &how, sizeof how);
        if (fd >= 0 || errno != ENOSYS)
            return int(fd);
        noOpenat2.store(true, std::memory_order_relaxed);
    }
    // One component at a time, none of them a link.
    const QList<QByteArray> parts = path.split('/');
    Fd at(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; i < parts.size() && at.valid(); ++i) {
        const bool last = i == parts.size() - 1;
        at = Fd(
            ::openat(at.get(), parts[i].constData(), last ? flags : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return at.release();
}

// Whether the path names something below a folder: no empty, "." or ".."
// component, not absolute.
bool isBelow(const QByteArray &path)
{
    if (path.isEmpty() || path.startsWith('/'))
        return false;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

// The page's folder, opened beneath the place's folder, and its name in it.
struct Parent
{
    Fd folder;
    QByteArray name;
    QByteArray path; // of the parent below the place's folder; empty: the folder itself
    int error = 0;
};

Parent openParent(const PagePlace &place)
{
    Parent parent;
    const QByteArray relative = QFile::encodeName(place.relative);
    if (!isBelow(relative)) {
        parent.error = EXDEV;
        return parent;
    }
    Fd root(::open(QFile::encodeName(place.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) {
        parent.error = errno;
        return parent;
    }
    const qsizetype slash = relative.lastIndexOf('/');
    parent.name = relative.mid(slash + 1);
    if (slash < 0) {
        parent.folder = std::move(root);
        return parent;
    }
    parent.path = relative.left(slash);
    parent.folder = Fd(openBeneath(root.get(), parent.path, O_RDONLY | O_DIRECTORY));
    if (!parent.folder.valid())
        parent.error = errno;
    return parent;
}

// The page as it is now, opened for reading without following a link.
struct Opened
{
    Fd file;
    struct stat st = {};
    int error = 0;
};

Opened openPage(const Parent &parent)
{
    Opened page;
    // Looked at before it is opened: opening a pipe or a device may wait or act.
    if (::fstatat(parent.folder.get(), parent.name.constData(), &page.st, AT_SYMLINK_NOFOLLOW) != 0) {
        page.error = errno;
        return page;
    }
    if (!S_ISREG(page.st.st_mode))
        return page;
    page.file = Fd(::openat(parent.folder.get(), parent.name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!page.file.valid() || ::fstat(page.file.get(), &page.st) != 0)
        page.error = errno;
    return page;
}

ReplaceResult failure(int error)
{
    return ReplaceResult{ReplaceProblem::SystemError, error};
}

// The refusals before anything is written.
ReplaceResult checkPage(const Parent &parent, const Opened &page, const FileStamp &expected)
{
    if (page.error == ENOENT && !expected.isValid())
        return {};
    if (page.error != 0)
        return failure(page.error);
    if (!S_ISREG(page.st.st_mode))
        return failure(S_ISDIR(page.st.st_mode) ? EISDIR : S_ISLNK(page.st.st_mode) ? ELOOP : EINVAL);
    if (expected.isValid() && stampOf(page.st) != expected)
        return ReplaceResult{ReplaceProblem::Changed, 0};
    if ((page.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return failure(EACCES);
    // Also refuses an immutable file, and one on a read-only file system.
    if (::faccessat(parent.folder.get(), parent.name.constData(), W_OK, AT_EACCESS) != 0)
        return failure(errno);
    if (page.st.st_nlink > 1)
        return ReplaceResult{ReplaceProblem::OtherLinks, 0};
    if (page.st.st_uid != ::geteuid() && ::geteuid() != 0)
        return ReplaceResult{ReplaceProblem::OwnerNotKept, 0};
    return {};
}

// Every extended attribute of from onto to (POSIX ACLs are kept as such).
// Those of the system's own namespaces that this user may not set are left
// to the system.
int copyAttributes(int from, int to)
{
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return size < 0 && errno != ENOTSUP ? errno : 0;
    std::vector<char> names(size_t(size) + 1, '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0)
        return errno;
    std::vector<char> value;
    for (const char *name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            return errno;
        value.resize(size_t(length) + 1);
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got < 0)
            return errno;
        if (::fsetxattr(to, name, value.data(), size_t(got), 0) != 0) {
            const bool own = std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.", 7) == 0;
            if (own)
                return errno;
        }
    }
    return 0;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// The new file, unnamed until it is complete where the file system allows.
Fd newFile(int folder)
{
    Fd file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    return file;
}

// The name the new file goes in under for a moment, beside the page: one
// writer at a time (the site's lock) and one thread per page make it unique,
// and a run killed at that moment leaves a name the next run takes over.
QByteArray passingName(const QByteArray &name)
{
    return '.' + name + ".larkspire-new";
}

ReplaceResult putInPlace(const Parent &parent, Fd &file, bool unnamed)
{
    const QByteArray passing = passingName(parent.name);
    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
        ::unlinkat(parent.folder.get(), passing.constData(), 0);
        if (::linkat(AT_FDCWD, self.constData(), parent.folder.get(), passing.constData(), AT_SYMLINK_FOLLOW) != 0)
            return failure(errno);
    }
    if (::renameat(parent.folder.get(), passing.constData(), parent.folder.get(), parent.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(parent.folder.get(), passing.constData(), 0);
        return failure(error);
    }
    return {};
}

// Whether the page's folder is still where it was opened, reached without a
// link, and the page still the one read.
bool stillThere(const PagePlace &place, const Parent &parent, const FileStamp &expected)
{
    const Parent again = openParent(place);
    struct stat was;
    struct stat is;
    if (!again.folder.valid() || ::fstat(parent.folder.get(), &was) != 0 || ::fstat(again.folder.get(), &is) != 0 ||
        was.st_dev != is.st_dev || was.st_ino != is.st_ino)
        return false;
    if (!expected.isValid())
        return true;
    struct stat now;
    return ::fstatat(parent.folder.get(), parent.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(now.st_mode) && stampOf(now) == expected;
}

} // namespace

FileRead readBeneath(const PagePlace &place)
{
    FileRead read;
    const Parent parent = openParent(place);
    if (!parent.folder.valid()) {
        read.error = parent.error;
        return read;
    }
    const Opened page = openPage(parent);
    if (page.error != 0) {
        read.error = page.error;
        return read;
    }
    if (!S_ISREG(page.st.st_mode)) {
        read.notRegular = true;
        return read;
    }
    QByteArray bytes;
    bytes.resize(qsizetype(page.st.st_size));
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size())
            bytes.resize(have + 65536); // grown since it was looked at
        const ssize_t got = ::read(page.file.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.error = errno;
            return read;
        }
        if (got == 0)
            break;
        have += got;
    }
    bytes.truncate(have);
    struct stat after;
    ::fstat(page.file.get(), &after);
    read.bytes = std::move(bytes);
    read.stamp = stampOf(after);
    return read;
}

ReplaceResult checkReplaceableBeneath(const PagePlace &place, const FileStamp &expected)
{
    const Parent parent = openParent(place);
    if (!parent.folder.valid())
        return failure(parent.error);
    return checkPage(parent, openPage(parent), expected);
}

ReplaceResult replaceBeneath(const PagePlace &place, const QByteArray &bytes, const FileStamp &expected)
{
    const Parent parent = openParent(place);
    if (!parent.folder.valid())
        return failure(parent.error);
    const Opened page = openPage(parent);
    if (const ReplaceResult may = checkPage(parent, page, expected); !may.replaced())
        return may;
    const bool existed = page.file.valid();

    Fd file = newFile(parent.folder.get());
    const bool unnamed = file.valid();
    if (!unnamed) {
        // A file system without unnamed files: the passing name from the start.
        const QByteArray passing = passingName(parent.name);
        ::unlinkat(parent.folder.get(), passing.constData(), 0);
        file = Fd(::openat(parent.folder.get(), passing.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file.valid())
            return failure(errno);
    }
    const auto abandon = [&](ReplaceResult result) {
        if (!unnamed)
            ::unlinkat(parent.folder.get(), passingName(parent.name).constData(), 0);
        return result;
    };
    if (existed) {
        if ((page.st.st_uid != ::geteuid() || page.st.st_gid != ::getegid()) &&
            ::fchown(file.get(), page.st.st_uid, page.st.st_gid) != 0)
            return abandon(ReplaceResult{ReplaceProblem::OwnerNotKept, errno});
        if (::fchmod(file.get(), page.st.st_mode & 07777) != 0)
            return abandon(failure(errno));
        if (const int error = copyAttributes(page.file.get(), file.get()); error != 0)
            return abandon(failure(error));
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(file.get(), 0666 & ~mask);
    }
    // Written out and on the disk before it takes the page's place: a full
    // disk shows here, never as an empty page.
    if (!writeAll(file.get(), bytes) || ::fdatasync(file.get()) != 0)
        return abandon(failure(errno));

    {
        const std::lock_guard<std::mutex> hold(hookMutex);
        if (beforeReplace)
            beforeReplace(place);
    }
    if (!stillThere(place, parent, expected))
        return abandon(ReplaceResult{ReplaceProblem::Changed, 0});
    return putInPlace(parent, file, unnamed);
}

ReplaceResult removeBeneath(const PagePlace &place, const FileStamp &expected)
{
    const Parent parent = openParent(place);
    if (!parent.folder.valid())
        return failure(parent.error);
    const Opened page = openPage(parent);
    if (!expected.isValid())
        return failure(EINVAL);
    if (const ReplaceResult may = checkPage(parent, page, expected); !may.replaced())
        return may;
    if (::unlinkat(parent.folder.get(), parent.name.constData(), 0) != 0)
        return failure(errno);
    return {};
}

void setBeforeReplaceHook(std::function<void(const PagePlace &)> hook)
{
    const std::lock_guard<std::mutex> hold(hookMutex);
    beforeReplace = std::move(hook);
}

} // namespace larkspire::files
