#pragma once

// The undo of the last apply to a site folder: each written page's earlier
// bytes and the SHA-256 of the bytes the apply wrote, kept in the user's
// cache folder (readable by the user alone) so that it survives a restart.
// One level per folder; the next apply replaces it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QJsonArray;

namespace larkspire::sitewindow {

struct UndoPage
{
    QString file;       // the page's canonical path
    QByteArray before;  // its bytes before the apply
    QByteArray written; // SHA-256 of the bytes the apply wrote
};

// The folder the undo of site folder is kept in (under the cache folder).
QString undoFolder(const QString &siteFolder);

// Writes the folder's undo page by page, as an apply writes the pages, so
// that their earlier bytes are never all held at once. The last undo is
// replaced when the first page is added.
class UndoWriter
{
public:
    explicit UndoWriter(const QString &siteFolder);
    ~UndoWriter();
    UndoWriter(const UndoWriter &) = delete;
    UndoWriter &operator=(const UndoWriter &) = delete;

    void add(const UndoPage &page);
    // Writes the list of pages; false, with why, when the undo could not be kept.
    bool finish(QString *why = nullptr);

private:
    QString m_site;
    QString m_folder;
    QJsonArray *m_entries;
    bool m_started = false;
    QString m_problem;
};

// The pages the folder's undo would put back; none when there is no undo.
QStringList undoablePages(const QString &siteFolder);

struct UndoOutcome
{
    QStringList restored;
    QStringList changedSince; // differ from what the apply wrote: not restored
    QStringList failed;       // could not be written: "page: reason"
    QString refused;          // another run writes the site (or its lock failed): nothing put back
};

// Puts back each page that still holds what the apply wrote, with the one
// atomic replace (which keeps the file's permissions). The undo is removed
// when every page is restored; the pages not restored stay in it.
UndoOutcome undoApply(const QString &siteFolder);

} // namespace larkspire::sitewindow
