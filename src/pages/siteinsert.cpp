#include "siteinsert.h"

#include "pageaudit.h"
#include "pageedit.h"
#include "pagefile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace larkspire::pages {

namespace {

// Progress shows only when a run takes longer than this.
constexpr qint64 kProgressAfterMs = 500;
constexpr qint64 kProgressEveryMs = 100;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

struct PageResult
{
    Outcome outcome = Outcome::Untouched;
    QStringList out; // what changed or would change
    QStringList err; // why the page is left untouched
};

QString located(const QString &page, int line, const QString &text)
{
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(page).arg(line).arg(text)
                    : QStringLiteral("%1: %2").arg(page, text);
}

// Whether the page may be replaced; st receives its status. A page without
// any write permission is refused even where the system would let this user
// replace it (root), because its owner made it read-only on purpose.
bool mayWrite(const QByteArray &path, struct stat &st, QString &reason)
{
    if (::stat(path.constData(), &st) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        reason = systemReason(EACCES);
        return false;
    }
    if (::access(path.constData(), W_OK) != 0) {
        reason = systemReason(errno);
        return false;
    }
    return true;
}

// Replaces the page in one step (a new file renamed over it), with the
// permissions, owner and group it had, given to the new file before it
// takes the page's place.
bool replacePage(const QString &path, const struct stat &before, const QByteArray &bytes, QString &reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    const int fd = file.handle();
    if (fd >= 0) {
        ::fchmod(fd, before.st_mode & 07777);
        if ((before.st_uid != ::geteuid() || before.st_gid != ::getegid()) &&
            ::fchown(fd, before.st_uid, before.st_gid) != 0) {
            // Only root may give a file away: the page then belongs to whoever ran this.
        }
    }
    // Written out before the commit, which misses a write that fails only
    // when the buffer is flushed (a full disk) and would put a page cut
    // short in the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

PageResult visit(const QString &page, const TagBlock &block, const SiteOptions &options)
{
    PageResult result;
    const PageFile file = readPageFile(page);
    if (!file.error.isEmpty()) {
        result.err << located(page, 0, file.error);
        return result;
    }
    const QString &target = file.target;

    EditOptions editOptions;
    editOptions.replaceExisting = options.replaceExisting;
    editOptions.robots = options.robots;
    const PageEdit edit = editPage(file.bytes, block, editOptions);
    if (edit.outcome == Outcome::Untouched) {
        for (const Finding &f : edit.findings)
            result.err << located(page, f.line, f.text);
        return result;
    }
    if (edit.outcome == Outcome::AlreadyCurrent) {
        result.outcome = Outcome::AlreadyCurrent;
        if (options.dryRun)
            result.out << located(page, 0, QStringLiteral("already current"));
        return result;
    }

    QString reason;
    struct stat st;
    if (!mayWrite(QFile::encodeName(target), st, reason) ||
        (!options.dryRun && !replacePage(target, st, edit.bytes, reason))) {
        result.err << located(page, 0, QStringLiteral("cannot write: %1").arg(reason));
        return result;
    }
    result.outcome = Outcome::Updated;
    for (const Finding &f : edit.findings)
        result.out << located(page, f.line,
                              (options.dryRun ? QStringLiteral("would remove ") : QStringLiteral("removed ")) + f.text);
    // A page hidden from search engines is never made public without a word.
    if (edit.indexingAllowedAt > 0)
        result.err << located(page, edit.indexingAllowedAt,
                              options.dryRun ? QStringLiteral("the robots element that would be removed asks search "
                                                              "engines not to index the page: it would now be indexed")
                                             : QStringLiteral("the robots element removed asked search engines not "
                                                              "to index the page: it will now be indexed"));
    if (options.dryRun) {
        result.out << located(page, edit.line,
                              edit.replaced ? QStringLiteral("would replace the tags")
                                            : QStringLiteral("would insert the tags"));
    }
    return result;
}

void say(QIODevice &device, const QString &text)
{
    device.write(text.toLocal8Bit());
}

} // namespace

QStringList pagesToVisit(const QStringList &arguments)
{
    QStringList pages;
    QSet<QString> seen;
    // A file is known by its real path: a link by its target's, a file
    // found in a folder by the folder's real path and its own name.
    auto add = [&](const QString &path, const QString &key) {
        if (key.isEmpty() || !seen.contains(key)) {
            if (!key.isEmpty())
                seen.insert(key);
            pages << path;
        }
    };
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        if (!info.isDir()) {
            add(argument, info.canonicalFilePath());
            continue;
        }
        const QString folder = QDir(argument).path();
        const QString realFolder = info.canonicalFilePath();
        std::vector<std::pair<QString, QString>> found; // path, key
        QDirIterator it(folder, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo page = it.fileInfo();
            found.emplace_back(path,
                               page.isSymLink() ? page.canonicalFilePath() : realFolder + path.mid(folder.size()));
        }
        std::sort(found.begin(), found.end());
        for (const auto &[path, key] : found)
            add(path, key);
    }
    return pages;
}

SiteSummary insertIntoPages(const QStringList &pages, const QList<PageTags> &tags, const SiteOptions &options,
                            QIODevice &out, QIODevice &err)
{
    Q_ASSERT(tags.size() == 1 || tags.size() == pages.size());
    const bool sameForAll = tags.size() == 1;
    const std::optional<TagBlock> shared = sameForAll ? std::optional<TagBlock>(tags[0].tags) : std::nullopt;
    const qsizetype count = pages.size();
    std::vector<PageResult> results(static_cast<size_t>(count));
    std::vector<char> done(size_t(count), 0);
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<qsizetype> next{0};
    qsizetype finished = 0; // guarded by mutex

    const int cores = options.threads > 0 ? options.threads : qMax(1, QThread::idealThreadCount());
    const int workers = int(qMin<qsizetype>(cores, count));
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (qsizetype i = next++; i < count; i = next++) {
                PageResult r =
                    shared ? visit(pages[i], *shared, options) : visit(pages[i], TagBlock(tags[i].tags), options);
                std::lock_guard lock(mutex);
                results[size_t(i)] = std::move(r);
                done[size_t(i)] = 1;
                ++finished;
                changed.notify_one();
            }
        });
    }

    // Messages in the order of the pages, as each page's turn comes.
    SiteSummary summary;
    QHash<QString, int> holding; // pages left with each description
    const QString sharedKey = sameForAll ? sameValueKey(tags[0].description) : QString();
    QElapsedTimer clock;
    clock.start();
    bool progressShown = false;
    qint64 lastProgress = 0;
    qsizetype finishedNow = 0;
    auto clearProgress = [&] {
        if (progressShown) {
            say(err, QStringLiteral("\r\x1b[K"));
            progressShown = false;
        }
    };
    for (qsizetype shown = 0; shown < count;) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(kProgressEveryMs), [&] { return done[size_t(shown)] != 0; });
        std::vector<PageResult> ready;
        while (shown < count && done[size_t(shown)]) {
            ready.push_back(std::move(results[size_t(shown)]));
            ++shown;
        }
        finishedNow = finished;
        lock.unlock();

        qsizetype index = 0;
        for (const PageResult &r : ready) {
            if (!r.err.isEmpty() || !r.out.isEmpty())
                clearProgress();
            for (const QString &line : r.out)
                say(out, line + QLatin1Char('\n'));
            for (const QString &line : r.err)
                say(err, line + QLatin1Char('\n'));
            if (r.outcome != Outcome::Untouched) {
                const qsizetype page = shown - qsizetype(ready.size()) + index;
                const QString key = sameForAll ? sharedKey : sameValueKey(tags[page].description);
                if (!key.isEmpty())
                    ++holding[key];
            }
            ++index;
            switch (r.outcome) {
            case Outcome::Updated:
                ++summary.updated;
                break;
            case Outcome::AlreadyCurrent:
                ++summary.current;
                break;
            case Outcome::Untouched:
                ++summary.untouched;
                break;
            }
        }
        const qint64 now = clock.elapsed();
        if (options.progress && shown < count && now >= kProgressAfterMs && now - lastProgress >= kProgressEveryMs) {
            say(err, QStringLiteral("\r%1 of %2 pages").arg(finishedNow).arg(count));
            progressShown = true;
            lastProgress = now;
        }
    }
    for (std::thread &t : threads)
        t.join();
    clearProgress();

    say(err, QStringLiteral("larkspire: %1 %2, %3 already current, %4 left untouched%5\n")
                 .arg(summary.updated)
                 .arg(options.dryRun ? QStringLiteral("to update") : QStringLiteral("updated"))
                 .arg(summary.current)
                 .arg(summary.untouched)
                 .arg(options.dryRun ? QStringLiteral(" (dry run: nothing written)") : QString()));
    // Search engines take the same description on many pages for no description.
    int sharing = 0;
    int descriptions = 0;
    for (const int pagesHolding : std::as_const(holding)) {
        if (pagesHolding > 1) {
            sharing += pagesHolding;
            ++descriptions;
        }
    }
    if (sharing > 0) {
        say(err, QStringLiteral("larkspire: note: %1 pages %2 the same description%3; --values FILE gives each page "
                                "its own\n")
                     .arg(sharing)
                     .arg(options.dryRun ? QStringLiteral("would hold") : QStringLiteral("hold"))
                     .arg(descriptions > 1 ? QStringLiteral(" as another page") : QString()));
    }
    return summary;
}

} // namespace larkspire::pages
