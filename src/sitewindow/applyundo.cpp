/*
 * Keeps and reverses Apply's undo steps in the site's store. UndoRecorder makes a step folder at
 * the first kept page and writes its record (step.json) in state "writing". For each page, it
 * saves the earlier bytes under their SHA-256 name, then an entry named by the hash of the page's
 * relative path. finish rewrites the record with the final state and the entry counts. undoSteps
 * lists the offerable steps, newest first. undoStep takes the site's write lock, checks each
 * entry, copy and page, puts back what still holds the Apply's bytes, then removes the step or
 * marks it undone. m_lock guards the recorder's step, problem and entry set across the Apply's
 * threads.
 */
#include "applyundo.h"

#include "applyplan.h"
#include "folderfiles.h"
#include "pagefile.h"
#include "undostore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace larkspire::sitewindow {

namespace {

const QString kStepFile = QStringLiteral("step.json");
const QLatin1String kEntrySuffix(".page");
const QLatin1String kFileEntrySuffix(".file");
// A record's state: "writing" from begin, "complete" or "cancelled" from finish, "undone" once
// undoStep leaves part of a step; undoSteps reads any other state as cut short.
const QString kWriting = QStringLiteral("writing");
const QString kComplete = QStringLiteral("complete");
const QString kCancelled = QStringLiteral("cancelled");
const QString kUndone = QStringLiteral("undone");
const QString kEdits = QStringLiteral("edits");
// A file entry's mark for a file the Apply made: it had no earlier bytes.
const QString kAbsent = QStringLiteral("absent");
// A finished step's number of page and file entries.
const QString kPageCount = QStringLiteral("pages");
const QString kFileCount = QStringLiteral("files");

// canonicalFilePath is empty for a path that does not exist; the fallback is then the absolute
// path with links unresolved.
QString realPath(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QFileInfo(path).absoluteFilePath() : real;
}

// 64 lower-case hex digits; copies and entries are named this way, so equal bytes always get the
// same name.
QString hashName(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Only the exact shape hashName produces passes, so an entry's "before" or "written" cannot hold a
// separator or ".." and name another file.
bool isHashName(const QString &name)
{
    return name.size() == 64 && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

// A page's name as an entry may hold it: relative, without "." or ".." or
// empty parts, so that joined to the site root it can only name a file below it.
bool isPlainRelativePath(const QString &path)
{
    // For example "a//b.html" (an empty part), "./a.html" and "/a.html" are all refused.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

// The name follows the page, so a page kept twice in one step rewrites the same entry; the suffix
// keeps a page entry apart from a file entry for the same path.
QString entryName(const QString &relativePage, bool pageEntry = true)
{
    return hashName(relativePage.toUtf8()) + (pageEntry ? kEntrySuffix : kFileEntrySuffix);
}

// The number of page and file entries a finished step holds.
struct EntryCounts
{
    int pages = 0;
    int files = 0;
};

// Counts are written only by finish; the record begin writes lacks them, and entryCounts then
// counts the folder.
bool writeStepFile(const QString &step, const QString &root, const QDateTime &started, const QString &state,
                   QString *why, std::optional<EntryCounts> counts = std::nullopt)
{
    QJsonObject json{{QStringLiteral("site"), root},
                     {QStringLiteral("started"), started.toString(Qt::ISODateWithMs)},
                     {QStringLiteral("state"), state}};
    if (counts) {
        json.insert(kPageCount, counts->pages);
        json.insert(kFileCount, counts->files);
    }
    return writeStoreFile(QDir(step).filePath(kStepFile), QJsonDocument(json).toJson(), why);
}

// A finished step's counts from its record; a step cut short, or kept before
// records held them, is counted from its folder.
EntryCounts entryCounts(const QString &folder, const QJsonObject &json)
{
    // JSON numbers are read as doubles, so isDouble is the test for a stored count.
    const QJsonValue pages = json.value(kPageCount);
    const QJsonValue files = json.value(kFileCount);
    if (pages.isDouble() && files.isDouble())
        return {pages.toInt(), files.toInt()};
    const QStringList names = stepFiles(folder);
    return {int(std::count_if(names.cbegin(), names.cend(),
                              [](const QString &file) { return file.endsWith(kEntrySuffix); })),
            int(std::count_if(names.cbegin(), names.cend(),
                              [](const QString &file) { return file.endsWith(kFileEntrySuffix); }))};
}

// Empty when the file cannot be read (why comes from readStoreFile) or holds no JSON object.
std::optional<QJsonObject> readJson(const QString &path, QString *why)
{
    QByteArray bytes;
    if (!readStoreFile(path, &bytes, why))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) {
        *why = QStringLiteral("not a step's record");
        return std::nullopt;
    }
    return document.object();
}

// Removes the oldest steps past the last kKeptSteps (the names sort by time).
void pruneSteps(const QString &store)
{
    const QStringList steps = stepFolders(store);
    // With 23 folders, i takes 0, 1 and 2 and the three oldest go. Pruning runs after the new step
    // exists, so that step is among the 20 kept.
    for (qsizetype i = 0; i + kKeptSteps < steps.size(); ++i)
        removeStepFolder(store, steps[i]);
}

} // namespace

UndoRecorder::UndoRecorder(const QString &siteRoot)
    : m_root(realPath(siteRoot))
    , m_store(undoStoreFolder(siteRoot))
{}

// Called from keepEntry under m_lock at the first kept page. On failure, m_problem is set, so each
// later keep returns it without trying again.
bool UndoRecorder::begin()
{
    QString why;
    m_step = makeStepFolder(m_store, &why);
    m_started = QDateTime::currentDateTime();
    // The record is on disk before any entry, so a crash afterwards leaves state "writing", which
    // undoSteps offers as cut short.
    if (m_step.isEmpty() || !writeStepFile(m_step, m_root, m_started, kWriting, &why)) {
        m_problem = why;
        return false;
    }
    pruneSteps(m_store);
    return true;
}

QString UndoRecorder::keep(const QString &file, const QByteArray &before, const QByteArray &after,
                           const PageEdits &edits)
{
    return keepEntry(file, before, after, edits, true);
}

QString UndoRecorder::keepFile(const QString &file, const std::optional<QByteArray> &before, const QByteArray &after)
{
    return keepEntry(file, before, after, {}, false);
}

QString UndoRecorder::keepEntry(const QString &file, const std::optional<QByteArray> &before, const QByteArray &after,
                                const PageEdits &edits, bool pageEntry)
{
    // The lock covers only starting the step and reading m_step; the hashing and file writes below
    // run outside it, so threads keep pages side by side.
    QString step;
    {
        QMutexLocker lock(&m_lock);
        // Once any keep has failed, every later one fails with the same reason, so the Apply
        // writes no page without its entry.
        if (!m_problem.isEmpty() || (m_step.isEmpty() && !begin()))
            return m_problem;
        step = m_step;
    }
    const QString page = realPath(file);
    // Compared by real path. With root /s, the page /s/a/b.html gives relative "a/b.html"; a path
    // whose real path lies outside /s is refused.
    if (!page.startsWith(m_root + QLatin1Char('/')))
        return QStringLiteral("outside the site: Undo Apply could not put it back");
    const QString relative = page.mid(m_root.size() + 1);
    QJsonObject entry{{QStringLiteral("page"), relative}, {QStringLiteral("written"), hashName(after)}};
    if (before)
        entry.insert(QStringLiteral("before"), hashName(*before));
    else
        entry.insert(kAbsent, true);
    QJsonObject edited;
    for (int f = 0; f < kEditFieldCount; ++f) {
        if (edits[size_t(f)])
            edited.insert(fieldName(EditField(f)), *edits[size_t(f)]);
    }
    if (!edited.isEmpty())
        entry.insert(kEdits, edited);
    QString why;
    // The copy first: an entry on disk always has its copy.
    const QString copy = before ? QDir(step).filePath(hashName(*before)) : QString();
    const QString name = entryName(relative, pageEntry);
    // Short-circuit order: the entry is written only after its copy exists, and a failed copy
    // leaves no entry.
    if ((!before || QFileInfo::exists(copy) || writeStoreFile(copy, *before, &why)) &&
        writeStoreFile(QDir(step).filePath(name), QJsonDocument(entry).toJson(), &why)) {
        QMutexLocker lock(&m_lock);
        // The set keeps a page kept twice from being counted twice.
        if (!m_entries.contains(name)) {
            m_entries.insert(name);
            m_pageEntries += pageEntry ? 1 : 0;
        }
        return {};
    }
    // The first failure's reason is kept, whichever thread met it.
    QMutexLocker lock(&m_lock);
    if (m_problem.isEmpty())
        m_problem = why;
    return m_problem;
}

// When nothing was kept, there is no step; the call writes nothing and returns true unless begin
// failed.
bool UndoRecorder::finish(bool cancelled, QString *why)
{
    QMutexLocker lock(&m_lock);
    if (m_problem.isEmpty() && !m_step.isEmpty()) {
        QString problem;
        // File entries are all entries less the page entries.
        const EntryCounts counts{m_pageEntries, int(m_entries.size()) - m_pageEntries};
        if (!writeStepFile(m_step, m_root, m_started, cancelled ? kCancelled : kComplete, &problem, counts))
            m_problem = problem;
    }
    if (m_problem.isEmpty())
        return true;
    *why = m_problem;
    return false;
}

QList<UndoStep> undoSteps(const QString &siteRoot)
{
    const QString store = undoStoreFolder(siteRoot);
    QList<UndoStep> steps;
    QStringList names = stepFolders(store);
    // Reversed so that the newest step comes first.
    std::reverse(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QString folder = QDir(store).filePath(name);
        QString why;
        const std::optional<QJsonObject> json = readJson(QDir(folder).filePath(kStepFile), &why);
        const QString state = json ? json->value(QStringLiteral("state")).toString() : QString();
        // Unreadable records and undone steps are not offered.
        if (!json || state == kUndone)
            continue;
        UndoStep step;
        step.name = name;
        step.started = QDateTime::fromString(json->value(QStringLiteral("started")).toString(), Qt::ISODateWithMs);
        const EntryCounts counts = entryCounts(folder, *json);
        step.pages = counts.pages;
        step.files = counts.files;
        step.state = state == kComplete    ? StepState::Complete
                     : state == kCancelled ? StepState::Cancelled
                                           : StepState::CutShort;
        // A step with no entries has nothing to put back, so it is left out.
        if (step.pages + step.files > 0)
            steps << step;
    }
    return steps;
}

namespace {

// The edits an entry holds, as the row had them; a value that is not text
// is left out.
void keepEdits(const QString &relative, const QJsonObject &entry, UndoOutcome &outcome)
{
    // A missing "edits" gives an empty object, so nothing is added for entries that lack it.
    const QJsonObject edited = entry.value(kEdits).toObject();
    RestoredEdits restored{relative, {}};
    bool any = false;
    for (int f = 0; f < kEditFieldCount; ++f) {
        const QJsonValue value = edited.value(fieldName(EditField(f)));
        if (value.isString()) {
            restored.edits[size_t(f)] = value.toString();
            any = true;
        }
    }
    if (any)
        outcome.edits << restored;
}

// One entry of a step put back, or named with why it is not. A file entry
// marked absent names a file the Apply made: put back, it is gone again.
void undoEntry(const QString &root, const QString &step, const QString &entryFile, UndoOutcome &outcome)
{
    QString why;
    const std::optional<QJsonObject> entry = readJson(QDir(step).filePath(entryFile), &why);
    const auto refuse = [&](const QString &what, const QString &reason) {
        outcome.refused << QStringLiteral("%1: %2").arg(what, reason);
    };
    if (!entry)
        return refuse(QDir(step).filePath(entryFile), why);
    const bool pageEntry = entryFile.endsWith(kEntrySuffix);
    const QString relative = entry->value(QStringLiteral("page")).toString();
    const bool absent = !pageEntry && entry->value(kAbsent).toBool();
    const QString before = entry->value(QStringLiteral("before")).toString();
    const QString written = entry->value(QStringLiteral("written")).toString();
    // The entry's file name must be the one its own page would get, so an entry cannot be moved to
    // stand for another page.
    if (!isPlainRelativePath(relative) || entryName(relative, pageEntry) != entryFile)
        return refuse(relative.isEmpty() ? entryFile : relative, QStringLiteral("not a page below the site's folder"));
    const QString page = root + QLatin1Char('/') + relative;
    // A link anywhere on the way could lead out of the site.
    if (const QString real = QFileInfo(page).canonicalFilePath(); !real.isEmpty() && real != page)
        return refuse(page, QStringLiteral("not a page below the site's folder (a link on the way?)"));
    // An absent-marked file entry has no earlier copy, so only "written" is checked for it.
    if ((!absent && !isHashName(before)) || !isHashName(written))
        return refuse(page, QStringLiteral("its entry in the undo is damaged"));
    QByteArray copy;
    if (!absent) {
        if (!readStoreFile(QDir(step).filePath(before), &copy, &why))
            return refuse(QDir(step).filePath(before), why);
        // The copy must hash to its own name before its bytes are written back.
        if (hashName(copy) != before)
            return refuse(QDir(step).filePath(before), QStringLiteral("the saved copy does not hash to its name"));
    }
    // Read and replaced beneath the site's folder, never through a link that appears meanwhile.
    const files::PagePlace place{root, relative};
    const files::FileRead now = files::readBeneath(place);
    // An Apply-made file that is already gone counts as put back.
    if (absent && now.error == ENOENT) {
        outcome.restored << page; // gone already
        return;
    }
    if (now.notRegular || now.error != 0)
        return refuse(page, now.notRegular ? QStringLiteral("not a regular file") : site::systemText(now.error));
    const QString nowHash = hashName(now.bytes);
    // The earlier bytes are already there, so nothing is written, but the row's edits are still
    // handed back.
    if (!absent && nowHash == before) {
        // Cut short between its entry and its replace: it holds its earlier bytes already.
        outcome.restored << page;
        keepEdits(relative, *entry, outcome);
        return;
    }
    // Bytes other than the Apply's mean the page was changed since, and the page is left as it is.
    if (nowHash != written) {
        outcome.changedSince << page;
        return;
    }
    // The stamp read with the bytes goes along, and a page changed between the read and the
    // replace comes back as Changed.
    const files::ReplaceResult result =
        absent ? files::removeBeneath(place, now.stamp) : files::replaceBeneath(place, copy, now.stamp);
    if (result.replaced()) {
        outcome.restored << page;
        keepEdits(relative, *entry, outcome);
    } else if (result.problem == files::ReplaceProblem::Changed) {
        outcome.changedSince << page;
    } else {
        outcome.failed << QStringLiteral("%1: %2").arg(
            page, result.error != 0 ? site::systemText(result.error) : QStringLiteral("cannot be replaced whole"));
    }
}

} // namespace

// The site's write lock is held for the whole undo, so no Apply writes pages meanwhile.
UndoOutcome undoStep(const QString &siteRoot, const UndoStep &step)
{
    UndoOutcome outcome;
    // One writer at a time, as for Apply.
    const site::WriteLock lock = site::lockForWriting({siteRoot});
    if (!lock.isHeld()) {
        outcome.notRun = writeLockText(lock);
        return outcome;
    }
    const QString root = realPath(siteRoot);
    const QString store = undoStoreFolder(siteRoot);
    QString why;
    if (!checkStore(store, false, &why)) {
        outcome.refused << why;
        return outcome;
    }
    // Only a name the store itself lists is joined to the store path.
    if (!stepFolders(store).contains(step.name)) {
        outcome.refused << QStringLiteral("%1: not a step of the store").arg(QDir(store).filePath(step.name));
        return outcome;
    }
    const QString folder = QDir(store).filePath(step.name);
    // Only entry files are walked; copies and step.json are reached through them.
    for (const QString &file : stepFiles(folder)) {
        if (file.endsWith(kEntrySuffix) || file.endsWith(kFileEntrySuffix))
            undoEntry(root, folder, file, outcome);
    }
    // Put back whole, the step goes. Otherwise, it is marked undone and its files are kept, and
    // undoSteps no longer offers it.
    if (outcome.changedSince.isEmpty() && outcome.refused.isEmpty() && outcome.failed.isEmpty())
        removeStepFolder(store, step.name);
    else
        writeStepFile(folder, root, step.started, kUndone, &why);
    return outcome;
}

} // namespace larkspire::sitewindow
