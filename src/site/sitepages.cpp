#include "sitepages.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace larkspire::site {

namespace {

// Whether path lies in the folder (both real paths).
bool isWithin(const QString &path, const QString &folder)
{
    return path.startsWith(folder) &&
           (path.size() == folder.size() || folder.endsWith(QLatin1Char('/')) || path[folder.size()] == u'/');
}

const QStringList kPageNames{QStringLiteral("*.html"), QStringLiteral("*.htm")};

} // namespace

bool hasPageName(const QString &path)
{
    return QDir::match(kPageNames, QFileInfo(path).fileName());
}

std::optional<QString> firstNotPage(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!QFileInfo(argument).isDir() && !hasPageName(argument))
            return argument;
    }
    return std::nullopt;
}

QList<FoundPage> findPages(const QStringList &arguments)
{
    // Where pages may be written: each folder argument's real path.
    QStringList realFolders;
    for (const QString &argument : arguments) {
        if (const QFileInfo info(argument); info.isDir())
            realFolders << info.canonicalFilePath();
    }
    // The folder argument a real path lies in, or nothing: outside them all.
    const auto within = [&](const QString &real) {
        const auto folder =
            std::find_if(realFolders.cbegin(), realFolders.cend(), [&](const QString &f) { return isWithin(real, f); });
        return folder == realFolders.cend() ? QString() : *folder;
    };

    QList<FoundPage> pages;
    QHash<QString, qsizetype> seen; // by real path, into pages
    // A file is known by its real path: a link by its target's, a file
    // found in a folder by the folder's real path and its own name. Reached
    // again from within the folders (or named directly), it may be written.
    auto add = [&](const FoundPage &page, const QString &key) {
        if (key.isEmpty()) {
            pages << page;
        } else if (const auto before = seen.constFind(key); before != seen.cend()) {
            if (!page.outsideFolders) {
                pages[*before].outsideFolders = false;
                pages[*before].root = page.root; // read where it may be written
            }
        } else {
            seen.insert(key, pages.size());
            pages << page;
        }
    };
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        if (!info.isDir()) {
            add({argument, false}, info.canonicalFilePath());
            continue;
        }
        const QString folder = QDir(argument).path();
        const QString realFolder = info.canonicalFilePath();
        struct Found
        {
            QString path;
            QString key;
            bool outside;
            QString root; // the folder argument it is read beneath
            bool operator<(const Found &other) const { return path < other.path; }
        };
        std::vector<Found> found;
        QDirIterator it(folder, kPageNames, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo page = it.fileInfo();
            if (page.isSymLink()) {
                const QString real = page.canonicalFilePath();
                const QString into = within(real);
                found.push_back({path, real, !real.isEmpty() && into.isEmpty(), into.isEmpty() ? realFolder : into});
            } else {
                found.push_back({path, realFolder + path.mid(folder.size()), false, realFolder});
            }
        }
        std::sort(found.begin(), found.end());
        for (const Found &f : found)
            add({f.path, f.outside, f.root}, f.key);
    }
    return pages;
}

QStringList pagePaths(const QList<FoundPage> &pages)
{
    QStringList paths;
    paths.reserve(pages.size());
    for (const FoundPage &page : pages)
        paths << page.path;
    return paths;
}

} // namespace larkspire::site
