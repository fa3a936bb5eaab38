#pragma once

// The one way the program opens, reads and replaces a site's pages, and
// locks a site against a second writer.
//
// A page is always named as a folder (a real path, opened once) and a path
// below it. Every component of that path is opened relative to the folder
// and no symbolic link is followed on the way (openat2 with RESOLVE_BENEATH
// where the kernel has it, else openat with O_NOFOLLOW on each component):
// a folder swapped for a link to somewhere else while a run is under way
// makes the open fail; it is never written through. Callers resolve a
// page's own link once (when pages are listed or read) and hand over the
// real folder and name it leads to.
//
// replaceBeneath writes the new file in the same folder handle and puts it
// in with renameat, but only while the page is still the file that was
// read (its stamp); otherwise it changes nothing. The new file keeps the
// page's permissions, group and extended attributes (so its ACLs too). A
// page whose owner the new file could not keep, or one with other hard
// links, is refused: only an in-place write would keep those, and a write
// in place cut short by a crash leaves the page cut short too.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace larkspire::files {

// Which file was read, and as what: a write goes ahead only while the file
// there is still the same one, of the same size and modification time.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // -1: nothing read
    qint64 modifiedNs = 0;

    bool isValid() const { return size >= 0; }
    bool operator==(const FileStamp &) const = default;
};

// A page's place: the real path of the folder it is opened beneath, and its
// path below that folder ("a/b.html", never "..", never absolute).
struct PagePlace
{
    QString folder;
    QString relative;

    QString path() const { return folder.endsWith(u'/') ? folder + relative : folder + u'/' + relative; }
};

struct FileRead
{
    QByteArray bytes; // the whole file
    FileStamp stamp;
    int error = 0;           // errno when the file could not be opened or read
    bool notRegular = false; // a folder, a pipe, a device: never read
};

// Reads a page beneath its folder.
FileRead readBeneath(const PagePlace &place);

enum class ReplaceProblem {
    None,
    Changed,      // the file there is no longer the one read: nothing written
    SystemError,  // error says why (a full disk, no permission, a link on the way: ELOOP)
    OwnerNotKept, // owned by another user: the new file would change hands
    OtherLinks,   // the page has other names (hard links) the new file would leave behind
};

struct ReplaceResult
{
    ReplaceProblem problem = ReplaceProblem::None;
    int error = 0;
    bool replaced() const { return problem == ReplaceProblem::None; }
};

// Replaces the page beneath its folder with bytes, whole or not at all,
// while it is still the file stamped (an invalid stamp checks nothing and
// may make a new file). A file without any write permission is refused
// (EACCES) even where the system would let this user replace it: its owner
// made it read-only on purpose.
ReplaceResult replaceBeneath(const PagePlace &place, const QByteArray &bytes, const FileStamp &expected);

// The same refusals as replaceBeneath's, without writing (for a dry run).
ReplaceResult checkReplaceableBeneath(const PagePlace &place, const FileStamp &expected);

// Removes a file beneath its folder, with the same refusals as
// replaceBeneath's, while it is still the file stamped (Undo Apply's way to
// take back a file an Apply made).
ReplaceResult removeBeneath(const PagePlace &place, const FileStamp &expected);

// For tests: called in replaceBeneath after the new file is written and
// before the page is checked and replaced, so that a test can change the
// page or its folders at exactly that moment. Empty: none. Not for the
// program itself.
void setBeforeReplaceHook(std::function<void(const PagePlace &)> hook);

// Who holds a site's write lock, as far as can be told.
struct LockHolder
{
    qint64 pid = 0;  // 0: not known
    QString command; // its command name, when known
};

// A site's write lock, held until this object goes (or the process ends:
// the kernel releases it then).
class FolderLock
{
public:
    explicit FolderLock(std::vector<int> files); // the locked lock files, owned from now on
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    std::vector<int> m_files;
};

struct LockAttempt
{
    std::unique_ptr<FolderLock> lock; // null: refused, see holder or error
    LockHolder holder;                // another process writes the folder
    int error = 0;                    // the lock file could not be made or locked
};

// Takes the one write lock of a folder (by its real path) at once, or says
// who holds it. A folder inside or around one being written is refused too.
// The lock files are in the user's runtime folder, never in the site.
LockAttempt lockFolder(const QString &realFolder);

} // namespace larkspire::files
