/*
 * Builds a site's sitemap from audited pages and writes it, and optionally robots.txt's Sitemap
 * line, beside the site root. buildSitemap sorts the audit rows into listed or left-out pages,
 * orders them by decoded path and hands the listed ones to sitemapFiles. writeSitemap checks the
 * robots reads first, then builds. It writes only when every page was read and nothing was
 * cancelled, with the parts before the index, and stops at the first file that fails.
 */
#include "sitemap.h"

#include "folderfiles.h"
#include "lastmod.h"
#include "pagevalues.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace larkspire::site {

namespace {

// Each NotIndexable maps to its own LeftOut, and Blocked, like any value the switch does not
// return for, ends as LeftOut::Blocked.
LeftOut leftOutFor(pages::NotIndexable reason)
{
    switch (reason) {
    case pages::NotIndexable::Noindex:
        return LeftOut::Noindex;
    case pages::NotIndexable::Canonicalised:
        return LeftOut::Canonicalised;
    case pages::NotIndexable::Redirect:
        return LeftOut::Redirect;
    case pages::NotIndexable::Blocked:
        break;
    }
    return LeftOut::Blocked;
}

// The first of: the row's lastmod cell, the page's article:modified_time,
// the file's modification time when asked for; else none. Never the time
// of the run.
QString lastmodFor(const AuditRow &row, const SitemapOptions &options)
{
    // The values row is looked up by the page's canonical path, so a page named by a relative path
    // or through a link still finds its row.
    if (options.values) {
        if (const ValuesRow *values = options.values->rowFor(QFileInfo(row.page).canonicalFilePath());
            values && !values->values.lastmod.isEmpty())
            return values->values.lastmod.trimmed();
    }
    // A modified time that w3cDate rejects is passed over, falling through to the file's mtime
    // when asked for.
    if (row.audit.modifiedTime) {
        if (std::optional<QString> date = w3cDate(*row.audit.modifiedTime))
            return *date;
    }
    if (options.lastmodFromMtime) {
        const QFileInfo info(row.page);
        if (info.exists())
            return lastmodOf(info.lastModified());
    }
    return {};
}

} // namespace

SitemapBuild buildSitemap(const QStringList &pages, const SitemapOptions &options, const RunControl &control)
{
    SiteAuditOptions audit;
    audit.findingsOnly = true;
    // With a base URL no page's indexability depends on the others': each
    // row is handed over as it comes, and none is held.
    audit.acrossPages = false;
    audit.head = pages::AuditOptions{};
    audit.addressing = options.addressing;
    audit.robots = options.robots;
    SitemapBuild build;
    auditPages(
        pages, audit,
        [&](AuditRow &&row) {
            // Cancelled rows are only counted; writeSitemap writes nothing when any exist.
            if (row.notBegun) {
                ++build.notBegun;
                return;
            }
            // Unreadable rows are kept whole, so a front end can report their problem; any one of
            // them stops writeSitemap before writing.
            if (row.problem != ReadProblem::None || row.audit.notRead) {
                build.unreadable.append(std::move(row));
                return;
            }
            SitemapPage page;
            page.page = row.page;
            // A row without an address gets an empty QUrl.
            page.address = row.address.value_or(QUrl());
            // Indexability is checked before length, so a noindex page with an overlong address
            // counts as Noindex.
            if (row.audit.notIndexable)
                page.leftOut = leftOutFor(*row.audit.notIndexable);
            else if (!sitemapLoc(page.address))
                page.leftOut = LeftOut::AddressTooLong;
            else
                page.lastmod = lastmodFor(row, options);
            build.pages.append(std::move(page));
        },
        control);

    // Path order: the same pages make the same bytes, however they were named.
    std::stable_sort(build.pages.begin(), build.pages.end(), [](const SitemapPage &a, const SitemapPage &b) {
        // Only the decoded path is compared; the stable sort keeps audit order among equal paths.
        return a.address.path(QUrl::FullyDecoded) < b.address.path(QUrl::FullyDecoded);
    });
    QList<SitemapEntry> entries;
    for (const SitemapPage &page : std::as_const(build.pages)) {
        if (page.leftOut) {
            // The array is indexed by the enum's value, so LeftOut and kLeftOutCount must keep the
            // same five entries in step.
            ++build.leftOut[size_t(*page.leftOut)];
            continue;
        }
        // sitemapLoc was already found non-empty for every page not left out, so dereferencing it
        // here is sound.
        entries.append({*sitemapLoc(page.address), page.lastmod});
    }
    build.listed = int(entries.size());
    // Precondition: addressing holds a base URL; it is dereferenced without a check.
    build.files = sitemapFiles(entries, sitemapAddress(*options.addressing.base), options.limits);
    return build;
}

QUrl sitemapAddress(const QUrl &base)
{
    // Standard URL resolution: a base path "/docs/" gives "/docs/" plus the name, while "/docs"
    // drops "docs" and gives "/" plus the name.
    return base.resolved(QUrl(QLatin1String(kSitemapName)));
}

bool robotsTxtIsHosts(const QUrl &base)
{
    return base.path().isEmpty() || base.path() == u"/";
}

RobotsTxtFile readRobotsTxt(const QString &folder)
{
    const files::FileRead read = files::readBeneath({folder, QLatin1String(kRobotsTxtName)});
    RobotsTxtFile robots;
    // Anything but ENOENT counts as existing. A missing file gives error 0, and a non-regular one
    // is reported as EISDIR.
    robots.exists = read.error != ENOENT;
    robots.bytes = read.bytes;
    robots.error = read.notRegular ? EISDIR : read.error == ENOENT ? 0 : read.error;
    return robots;
}

std::optional<SitemapFile> robotsTxtNamingSitemap(const RobotsTxtFile &robots, const QUrl &sitemap)
{
    const QString name = QLatin1String(kRobotsTxtName);
    if (!robots.exists)
        return SitemapFile{name, pages::newRobotsTxt(sitemap)};
    if (pages::RobotsTxt(robots.bytes).namesSitemap(sitemap))
        return std::nullopt;
    return SitemapFile{name, pages::withSitemapLine(robots.bytes, sitemap)};
}

QList<SitemapFile> inWritingOrder(QList<SitemapFile> files)
{
    // Moves the index from the front to the end: [sitemap.xml, part1, part2] becomes [part1,
    // part2, sitemap.xml].
    if (files.size() > 1)
        std::rotate(files.begin(), files.begin() + 1, files.end());
    return files;
}

QList<SiteFileWrite> writeSiteFiles(const QString &folder, const QList<SitemapFile> &files, bool dryRun,
                                    const BeforeFileReplace &beforeReplace)
{
    QList<SiteFileWrite> results;
    // Once false, every later file gets a result holding only its name: error 0 and written false,
    // meaning not tried.
    bool going = true;
    for (const SitemapFile &file : files) {
        SiteFileWrite result;
        result.name = file.name;
        if (!going) {
            results.append(result);
            continue;
        }
        const files::PagePlace place{folder, file.name};
        const files::FileRead read = files::readBeneath(place);
        if (read.notRegular || (read.error != 0 && read.error != ENOENT)) {
            result.changed = true;
            result.error = read.notRegular ? EISDIR : read.error;
            going = false;
            results.append(result);
            continue;
        }
        result.existed = read.error != ENOENT;
        result.changed = !result.existed || read.bytes != file.bytes;
        if (result.changed) {
            // A missing file is checked against an empty stamp; the stamp lets the replace refuse
            // a file changed since this read.
            const files::FileStamp stamp = result.existed ? read.stamp : files::FileStamp{};
            // Checked first, so the hook is never asked about a file that could not be replaced
            // anyway.
            files::ReplaceResult replace = files::checkReplaceableBeneath(place, stamp);
            if (replace.replaced() && !dryRun && beforeReplace)
                result.refused =
                    beforeReplace(place.path(), result.existed ? std::optional(read.bytes) : std::nullopt, file.bytes);
            if (!result.refused.isEmpty()) {
                going = false;
                results.append(result);
                continue;
            }
            // In a dry run replace keeps the check's result, so a replaceable file ends changed
            // but not written.
            if (replace.replaced() && !dryRun)
                replace = files::replaceBeneath(place, file.bytes, stamp);
            if (replace.replaced()) {
                result.written = !dryRun;
            } else {
                // Another run changed it since it was read, or it may not be replaced.
                result.error = replace.error != 0 ? replace.error : EBUSY;
                going = false;
            }
        }
        results.append(result);
    }
    return results;
}

SitemapRun writeSitemap(const QStringList &pages, const SitemapOptions &options, const SitemapWriting &writing,
                        const RunControl &control)
{
    SitemapRun run;
    const QUrl &base = *options.addressing.base;
    run.sitemap = sitemapAddress(base);
    run.hostsRobots = robotsTxtIsHosts(base);
    // A robots read with a problem stops the run before the folder or any page is read.
    if (options.robots && options.robots->problem != ReadProblem::None) {
        run.robotsUnread = true;
        return run;
    }
    const QString folder = QFileInfo(options.addressing.root).canonicalFilePath();
    // Read whole, to be kept whole.
    const bool robotsTxt = writing.robotsTxt && run.hostsRobots;
    RobotsTxtFile robotsFile;
    if (robotsTxt) {
        robotsFile = readRobotsTxt(folder);
        if (robotsFile.error != 0) {
            run.robotsTxtError = robotsFile.error;
            return run;
        }
    }
    run.build = buildSitemap(pages, options, control);
    // Writes stays empty: no sitemap is written from an incomplete set of pages.
    if (!run.build.unreadable.isEmpty() || run.build.notBegun > 0)
        return run;
    QList<SitemapFile> files = inWritingOrder(run.build.files);
    if (robotsTxt) {
        if (std::optional<SitemapFile> robots = robotsTxtNamingSitemap(robotsFile, run.sitemap))
            files.append(std::move(*robots));
    }
    run.writes = writeSiteFiles(folder, files, writing.dryRun, writing.beforeReplace);
    // The files are the index plus its parts when there is more than one: 4 files mean 3 parts,
    // and 1 file means 0.
    const int parts = run.build.files.size() > 1 ? int(run.build.files.size()) - 1 : 0;
    // Leftovers are listed even when a write stopped early.
    run.leftover = leftoverParts(folder, parts);
    return run;
}

QStringList leftoverParts(const QString &folder, int parts)
{
    QStringList left;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("sitemap-*.xml")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        // With parts 2, sitemap-3.xml and sitemap-12.xml are reported and sitemap-2.xml is not.
        if (sitemapPartNumber(name) > parts)
            left << name;
    }
    // Sorted by number, so sitemap-9.xml comes before sitemap-10.xml, which name order would
    // reverse.
    std::sort(left.begin(), left.end(),
              [](const QString &a, const QString &b) { return sitemapPartNumber(a) < sitemapPartNumber(b); });
    return left;
}

} // namespace larkspire::site
