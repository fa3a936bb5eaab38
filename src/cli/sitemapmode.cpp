// --sitemap: the site layer's sitemap put into words: each page that could
// not be read and each file that could not be written on standard error,
// what a dry run would write on standard output, then the summary: the
// pages listed and those left out, by reason.

#include "exitstatus.h"
#include "modes.h"
#include "options.h"
#include "siteaddress.h"
#include "sitefile.h"
#include "sitelock.h"
#include "sitemap.h"
#include "sitepages.h"
#include "siterobots.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace larkspire::cli {

namespace {

// AddressTooLong, like any value no case names, leaves the switch for the final return, which puts
// the limit kSitemapMaxAddressLength into the words.
QString leftOutName(site::LeftOut reason)
{
    switch (reason) {
    case site::LeftOut::Noindex:
        return QStringLiteral("noindex");
    case site::LeftOut::Canonicalised:
        return QStringLiteral("canonicalised");
    case site::LeftOut::Redirect:
        return QStringLiteral("redirect");
    case site::LeftOut::Blocked:
        return QStringLiteral("blocked by robots.txt");
    case site::LeftOut::AddressTooLong:
        break;
    }
    return QStringLiteral("address over %1 characters").arg(site::kSitemapMaxAddressLength);
}

QString unreadText(const site::AuditRow &row)
{
    // The page core's reason comes first; only without one is the file-level problem used:
    // NotRegularFile has fixed words, any other problem the system's reason.
    if (row.audit.notRead)
        return notReadText(*row.audit.notRead);
    return row.problem == site::ReadProblem::NotRegularFile ? QStringLiteral("cannot read: not a regular file")
                                                            : QStringLiteral("cannot read: %1").arg(row.systemReason);
}

// "12 pages listed, 3 left out (2 noindex, 1 canonicalised)"
QString countsText(const site::SitemapBuild &build)
{
    QStringList reasons;
    int leftOut = 0;
    // Reasons with a zero count are skipped, so only those present are named; with listed 1 and
    // nothing left out the text is just "1 page listed".
    for (int r = 0; r < site::kLeftOutCount; ++r) {
        if (build.leftOut[r] == 0)
            continue;
        reasons << QStringLiteral("%1 %2").arg(build.leftOut[r]).arg(leftOutName(site::LeftOut(r)));
        leftOut += build.leftOut[r];
    }
    QString text = QStringLiteral("%1 %2 listed")
                       .arg(build.listed)
                       .arg(build.listed == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
    if (leftOut > 0)
        text += QStringLiteral(", %1 left out (%2)").arg(leftOut).arg(reasons.join(QStringLiteral(", ")));
    return text;
}

} // namespace

// The usage checks (non-page files, addressing, pages inside the root) all come before the lock
// and any write. The table may be null, and locked means the caller already holds the write lock.
// The run ends with kExitUsage, kExitSiteBusy, kExitPageUnreadable, kExitWriteFailed or kExitDone.
int runSitemap(const QCommandLineParser &parser, const site::ValuesTable *table, bool locked, QIODevice &in,
               QIODevice &out, QIODevice &err)
{
    if (const QString notPage = notPageProblem(parser); !notPage.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(notPage));
        return kExitUsage;
    }
    QString problem;
    const std::optional<site::SiteAddressing> addressing = addressingFrom(parser, &problem);
    // The sitemap needs addressing with a base: a site root without --base-url is refused as a
    // usage error, like a refused addressing.
    if (!problem.isEmpty() || !addressing || !addressing->base) {
        say(err, QStringLiteral("larkspire: %1\n").arg(problem));
        return kExitUsage;
    }
    // The first page with no address under the root stops the run, before the lock is taken.
    const QStringList pages = site::pagePaths(site::findPages(parser.positionalArguments()));
    for (const QString &page : pages) {
        if (!addressing->addressOf(page)) {
            say(err, QStringLiteral("larkspire: %1\n").arg(outsideRootText(page, *addressing)));
            return kExitUsage;
        }
    }
    // Alone, --values gives the lastmod cells; its others are checked, never written.
    std::optional<site::ValuesTable> ownTable;
    // Read here only when the caller gave no table; an unreadable table ends the run as a usage
    // error.
    if (!table && parser.isSet(kValues)) {
        ownTable = readValuesOption(parser, std::nullopt, in, err);
        if (!ownTable)
            return kExitUsage;
        // ownTable lives to the end of the function, so the pointer stays good through
        // writeSitemap.
        table = &*ownTable;
    }
    const bool dryRun = parser.isSet(kDryRun);
    site::WriteLock lock;
    // A dry run writes nothing and takes no lock; otherwise the lock covers the site root, and a
    // refusal returns kExitSiteBusy before anything is written.
    if (!locked && !dryRun) {
        lock = site::lockForWriting({addressing->root});
        if (!lock.isHeld()) {
            say(err, QStringLiteral("larkspire: %1\n").arg(lockRefusedText(lock)));
            return kExitSiteBusy;
        }
    }

    // Named as --audit names the site's files: from the working folder.
    const auto shown = [&](const QString &name) {
        return shownName(QDir::toNativeSeparators(site::shownPath(QDir(addressing->root).filePath(name))));
    };
    // Which pages robots.txt blocks: the file --robots-txt names, or the
    // site root's where it is the host's. The folder's robots.txt gains the
    // Sitemap line only where no other file stands for it.
    site::SitemapOptions options;
    options.robots = robotsFrom(parser, *addressing);
    options.addressing = *addressing;
    options.values = table;
    // Only the exact value "mtime" turns this on; any other value leaves it off.
    options.lastmodFromMtime = parser.value(kLastmodFrom) == QLatin1String("mtime");
    site::SitemapWriting writing;
    // The folder's robots.txt is written only when --robots-txt names no other file.
    writing.robotsTxt = !parser.isSet(kRobotsTxt);
    writing.dryRun = dryRun;
    const site::SitemapRun run = site::writeSitemap(pages, options, writing);
    // An unreadable robots file ends the run as kExitPageUnreadable, with no summary.
    if (run.robotsUnread) {
        say(err, QStringLiteral("larkspire: cannot read %1: %2\n")
                     .arg(shownName(options.robots->file), options.robots->problem == site::ReadProblem::NotRegularFile
                                                               ? QStringLiteral("not a regular file")
                                                               : options.robots->systemReason));
        return kExitPageUnreadable;
    }
    if (run.robotsTxtError != 0) {
        say(err, QStringLiteral("larkspire: cannot read %1: %2\n")
                     .arg(shown(QLatin1String(site::kRobotsTxtName)), site::systemText(run.robotsTxtError)));
        return kExitPageUnreadable;
    }
    const site::SitemapBuild &build = run.build;
    // One unreadable page is enough to stop the run: each is named, then the count, e.g. "1 page
    // could not be read".
    if (!build.unreadable.isEmpty()) {
        for (const site::AuditRow &row : build.unreadable)
            say(err, QStringLiteral("%1: %2\n").arg(shownName(row.page), unreadText(row)));
        say(err, QStringLiteral("larkspire: the sitemap is left as it was: %1 %2 could not be read\n")
                     .arg(build.unreadable.size())
                     .arg(build.unreadable.size() == 1 ? QStringLiteral("page") : QStringLiteral("pages")));
        return kExitPageUnreadable;
    }

    const QUrl &sitemapUrl = run.sitemap;
    const QList<site::SiteFileWrite> &writes = run.writes;
    int status = kExitDone;
    bool changed = false;
    for (const site::SiteFileWrite &write : writes) {
        // robots.txt does not count towards changed, so its own change never makes the sitemap
        // "written"; it is reported on its own after the summary.
        if (write.name != QLatin1String(site::kRobotsTxtName))
            changed = changed || write.changed;
        // A failed write sets kExitWriteFailed but the loop goes on, so every file that failed is
        // named.
        if (write.error != 0) {
            say(err, QStringLiteral("larkspire: cannot write %1: %2; the pages are as they were\n")
                         .arg(shown(write.name), site::systemText(write.error)));
            status = kExitWriteFailed;
        } else if (dryRun && write.changed) {
            say(out, QStringLiteral("%1: would write\n").arg(shown(write.name)));
        }
    }
    // The notes are written even after a failed write, before the status is returned.
    for (const QString &left : run.leftover)
        say(err, QStringLiteral("larkspire: note: %1 is left from an earlier run; %2 no longer names it\n")
                     .arg(shown(left), shown(QLatin1String(site::kSitemapName))));
    if (!run.hostsRobots)
        say(err, QStringLiteral("larkspire: note: the base URL has a path, so %1 is not the host's; add the line "
                                "\"Sitemap: %2\" to the host's robots.txt\n")
                     .arg(shown(QLatin1String(site::kRobotsTxtName)), sitemapUrl.toString(QUrl::FullyEncoded)));
    // After a failed write there is no summary line.
    if (status != kExitDone)
        return status;
    // Unchanged files give "current" whether or not it is a dry run; only a change is told apart
    // as "to write (dry run: nothing written)" or "written".
    const QString state =
        dryRun    ? (changed ? QStringLiteral("to write (dry run: nothing written)") : QStringLiteral("current"))
        : changed ? QStringLiteral("written")
                  : QStringLiteral("current");
    say(err, QStringLiteral("larkspire: %1: %2, %3\n")
                 .arg(shown(QLatin1String(site::kSitemapName)), countsText(build), state));
    for (const site::SiteFileWrite &write : writes) {
        // Only a robots.txt that changed gets the line, worded as "would name" on a dry run.
        if (write.name == QLatin1String(site::kRobotsTxtName) && write.changed)
            say(err, QStringLiteral("larkspire: %1: %2 the line \"Sitemap: %3\"\n")
                         .arg(shown(write.name),
                              dryRun ? QStringLiteral("would name the sitemap with")
                                     : QStringLiteral("names the sitemap with"),
                              sitemapUrl.toString(QUrl::FullyEncoded)));
    }
    return kExitDone;
}

} // namespace larkspire::cli
