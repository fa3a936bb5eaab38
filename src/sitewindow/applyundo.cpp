#include "applyundo.h"

#include "applyplan.h"
#include "filesave.h"
#include "pagefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace larkspire::sitewindow {

namespace {

const QString kManifest = QStringLiteral("pages.json");
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString canonical(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QFileInfo(path).absoluteFilePath() : real;
}

// Makes the folder and each folder of ours above it, for the user alone.
bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    for (QString folder = path; folder.startsWith(cache + QLatin1Char('/')); folder = QFileInfo(folder).path()) {
        if (!QFile::setPermissions(folder, kOwnerOnly))
            return false;
    }
    return true;
}

bool writePrivate(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

QJsonArray readManifest(const QString &folder)
{
    QFile file(QDir(folder).filePath(kManifest));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("pages")).toArray();
}

bool writeManifest(const QString &folder, const QString &siteFolder, const QJsonArray &pages)
{
    const QJsonObject manifest{{QStringLiteral("site"), canonical(siteFolder)}, {QStringLiteral("pages"), pages}};
    return writePrivate(QDir(folder).filePath(kManifest), QJsonDocument(manifest).toJson());
}

} // namespace

QString undoFolder(const QString &siteFolder)
{
    const QByteArray key = QCryptographicHash::hash(canonical(siteFolder).toUtf8(), QCryptographicHash::Sha256);
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/larkspire/undo/") +
           QString::fromLatin1(key.toHex());
}

UndoWriter::UndoWriter(const QString &siteFolder)
    : m_site(siteFolder)
    , m_folder(undoFolder(siteFolder))
    , m_entries(new QJsonArray)
{}

UndoWriter::~UndoWriter()
{
    delete m_entries;
}

void UndoWriter::add(const UndoPage &page)
{
    if (!m_problem.isEmpty())
        return;
    if (!m_started) {
        m_started = true;
        QDir(m_folder).removeRecursively();
        if (!makePrivateFolder(m_folder)) {
            m_problem = QStringLiteral("cannot make %1").arg(m_folder);
            return;
        }
    }
    const QString name = QStringLiteral("%1.before").arg(m_entries->size());
    if (!writePrivate(QDir(m_folder).filePath(name), page.before)) {
        m_problem = QStringLiteral("cannot write into %1").arg(m_folder);
        return;
    }
    m_entries->append(QJsonObject{{QStringLiteral("page"), canonical(page.file)},
                                  {QStringLiteral("before"), name},
                                  {QStringLiteral("written"), QString::fromLatin1(page.written.toHex())}});
}

bool UndoWriter::finish(QString *why)
{
    if (!m_started) {
        // No page written: this apply has nothing to undo, and replaces the last one's undo.
        QDir(m_folder).removeRecursively();
        return true;
    }
    if (m_problem.isEmpty() && !writeManifest(m_folder, m_site, *m_entries))
        m_problem = QStringLiteral("cannot write into %1").arg(m_folder);
    if (m_problem.isEmpty())
        return true;
    QDir(m_folder).removeRecursively();
    if (why)
        *why = m_problem;
    return false;
}

QStringList undoablePages(const QString &siteFolder)
{
    QStringList pages;
    for (const QJsonValue &entry : readManifest(undoFolder(siteFolder)))
        pages << entry.toObject().value(QStringLiteral("page")).toString();
    return pages;
}

UndoOutcome undoApply(const QString &siteFolder)
{
    UndoOutcome outcome;
    // One writer at a time, as for Apply.
    const site::WriteLock lock = site::lockForWriting({siteFolder});
    if (!lock.isHeld()) {
        outcome.refused = writeLockText(lock);
        return outcome;
    }
    const QString folder = undoFolder(siteFolder);
    QJsonArray left;
    for (const QJsonValue &value : readManifest(folder)) {
        const QJsonObject entry = value.toObject();
        const QString page = entry.value(QStringLiteral("page")).toString();
        const QByteArray written = QByteArray::fromHex(entry.value(QStringLiteral("written")).toString().toLatin1());
        const site::PageFile now = site::readPageFile(page);
        if (now.problem != site::ReadProblem::None || site::pageHash(now.bytes) != written) {
            outcome.changedSince << page;
            left.append(entry);
            continue;
        }
        QFile before(QDir(folder).filePath(entry.value(QStringLiteral("before")).toString()));
        if (!before.open(QIODevice::ReadOnly)) {
            outcome.failed << QStringLiteral("%1: the earlier bytes are gone from %2").arg(page, folder);
            left.append(entry);
            continue;
        }
        const WriteResult result = writeFileWhole(page, before.readAll());
        if (!result.written) {
            outcome.failed << QStringLiteral("%1: %2").arg(page, result.reason);
            left.append(entry);
            continue;
        }
        outcome.restored << page;
    }
    if (left.isEmpty())
        QDir(folder).removeRecursively();
    else
        writeManifest(folder, siteFolder, left);
    return outcome;
}

} // namespace larkspire::sitewindow
