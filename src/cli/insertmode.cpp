// --insert: the site layer's per-page results put into words, in page
// order: what was removed (and in a dry run what would change) on standard
// output, why a page is left untouched on standard error, then the summary
// line and the note on shared descriptions; progress on a terminal.

#include "exitstatus.h"
#include "modes.h"
#include "options.h"
#include "robotsrules.h"
#include "siteaddress.h"
#include "siteinsert.h"
#include "sitelock.h"
#include "standardstream.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>

#include <unistd.h>

namespace larkspire::cli {

namespace {

// Progress shows only when a run takes longer than this.
constexpr qint64 kProgressAfterMs = 500;
// Once progress shows, it is rewritten at most this often, so a fast run over many pages does not
// write a line for each one.
constexpr qint64 kProgressEveryMs = 100;

// Writes in the local 8-bit encoding; every line of the insert run goes out this way.
void sayLocal(QIODevice &device, const QString &text)
{
    device.write(text.toLocal8Bit());
}

// A line of 0 or less leaves the number out, giving "page: text" rather than "page:12: text".
QString located(const QString &page, int line, const QString &text)
{
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(shownName(page)).arg(line).arg(text)
                    : QStringLiteral("%1: %2").arg(shownName(page), text);
}

// The lines for one page: on standard output, then on standard error.
// valuesSource: the values file as named, for a page changed since it was written.
void describe(const site::PageResult &r, bool dryRun, const QString &valuesSource, QStringList &out, QStringList &err)
{
    // Each outcome puts its lines into out or err, and NotBegun says nothing. Every Untouched
    // reason goes to standard error. Only Conflict and None list the page's own findings, each at
    // its line.
    switch (r.outcome) {
    case site::PageOutcome::NotBegun:
        break;
    case site::PageOutcome::Skipped:
        err << located(r.page, 0,
                       QStringLiteral("outside the folders named: skipped (--follow-outside-links writes it)"));
        break;
    // Only a dry run names a current page; a real run counts it in the summary alone.
    case site::PageOutcome::AlreadyCurrent:
        if (dryRun)
            out << located(r.page, 0, QStringLiteral("already current"));
        break;
    case site::PageOutcome::Untouched:
        switch (r.reason) {
        case site::UntouchedReason::NotRegularFile:
            err << located(r.page, 0, QStringLiteral("cannot read: not a regular file"));
            break;
        case site::UntouchedReason::CannotRead:
            err << located(r.page, 0, QStringLiteral("cannot read: %1").arg(r.systemReason));
            break;
        case site::UntouchedReason::CannotWrite:
            err << located(r.page, 0, QStringLiteral("cannot write: %1").arg(r.systemReason));
            break;
        case site::UntouchedReason::ChangedSinceRead:
            err << located(r.page, 0, QStringLiteral("changed since it was read"));
            break;
        case site::UntouchedReason::ChangedSinceValues:
            err << located(r.page, 0, QStringLiteral("changed since %1 was written").arg(valuesSource));
            break;
        // notRead is dereferenced here, so a result with this reason must carry it.
        case site::UntouchedReason::NotRead:
            err << located(r.page, 0, notReadText(*r.notRead) + QStringLiteral(": left untouched"));
            break;
        case site::UntouchedReason::ChangedWhileWriting:
            err << located(r.page, 0, QStringLiteral("changed while being written: left untouched"));
            break;
        case site::UntouchedReason::LeadsOutside:
            err << located(r.page, 0, QStringLiteral("now leads outside the folders named: left untouched"));
            break;
        case site::UntouchedReason::OwnerNotKept:
            err << located(r.page, 0,
                           QStringLiteral("owned by another user, whose page it would no longer be: left untouched"));
            break;
        case site::UntouchedReason::OtherLinks:
            err << located(r.page, 0,
                           QStringLiteral("has other hard links, which would keep the old page: left untouched"));
            break;
        case site::UntouchedReason::Conflict:
        case site::UntouchedReason::None:
            for (const pages::Finding &f : r.findings)
                err << located(r.page, f.line, f.text);
            break;
        }
        break;
    // Updated: each finding goes to standard output, prefixed "removed" or, in a dry run, "would
    // remove".
    case site::PageOutcome::Updated:
        for (const pages::Finding &f : r.findings)
            out << located(r.page, f.line,
                           (dryRun ? QStringLiteral("would remove ") : QStringLiteral("removed ")) + f.text);
        // A page hidden from search engines is never made public without a word.
        if (r.indexingAllowedAt > 0)
            err << located(r.page, r.indexingAllowedAt,
                           dryRun ? QStringLiteral("the robots element that would be removed asks search "
                                                   "engines not to index the page: it would now be indexed")
                                  : QStringLiteral("the robots element removed asked search engines not "
                                                   "to index the page: it will now be indexed"));
        // A run without --social takes an earlier run's social lines away.
        if (!r.droppedLines.isEmpty())
            out << located(r.page, r.blockLine,
                           (dryRun ? QStringLiteral("would remove the earlier run's lines ")
                                   : QStringLiteral("removed the earlier run's lines ")) +
                               r.droppedLines.join(QStringLiteral(", ")));
        // Only in a dry run are the title and the tag block described as well. titleAdded chooses
        // between adding and changing; replaced chooses between replacing and inserting.
        if (dryRun && r.titleChanged)
            out << located(r.page, 0,
                           r.titleAdded ? QStringLiteral("would add a title")
                                        : QStringLiteral("would change the title"));
        if (dryRun)
            out << located(r.page, r.blockLine,
                           r.replaced ? QStringLiteral("would replace the tags")
                                      : QStringLiteral("would insert the tags"));
        break;
    }
}

// A picture given (--image, or a row's image) as its address; nothing, with
// why in words, when it is not one.
std::optional<QString> imageAddress(const QString &value, const site::SiteAddressing &addressing, QString *why)
{
    using Problem = site::SiteAddressing::ImageProblem;
    // The problem starts at None, so an accepted value leaves why unchanged. bad is read only for
    // BadAddress.
    Problem problem = Problem::None;
    QString bad;
    std::optional<QString> address = addressing.imageAddress(value, &problem, &bad);
    switch (problem) {
    case Problem::None:
        break;
    case Problem::BadAddress:
        *why = QStringLiteral("%1: %2").arg(bad, value);
        break;
    case Problem::NoBaseUrl:
        *why = QStringLiteral("a file needs --base-url: %1").arg(value);
        break;
    case Problem::NoSuchFile:
        *why = QStringLiteral("no such file: %1").arg(value);
        break;
    case Problem::OutsideRoot:
        *why = QStringLiteral("outside the site root \"%1\": %2").arg(addressing.root, value);
        break;
    }
    // The address and the problem come from the same call. Callers test the address, and why is
    // filled for every problem but None.
    return address;
}

// Runs the insert, says each page's lines and the summary; the exit status.
int insert(const QList<site::PageRequest> &requests, site::InsertOptions options, const QCommandLineParser &parser,
           QDate today, const site::ValuesTable *table, QIODevice &in, QIODevice &out, QIODevice &err)
{
    // The options taken from the command line are set here, so both callers set only robots,
    // social, base URL and image.
    options.year = today.year();
    options.replaceExisting = parser.isSet(kReplaceExisting);
    options.dryRun = parser.isSet(kDryRun);
    options.followOutsideLinks = parser.isSet(kFollowOutsideLinks);
    const QString valuesSource = table ? table->source : QString();
    // One writer at a time: held until the last page is written.
    site::WriteLock lock;
    // A dry run takes no lock, so it runs even while another run writes. A refused lock ends the
    // run with kExitSiteBusy before any page is touched.
    if (!options.dryRun) {
        lock = site::lockForWriting(parser.positionalArguments());
        if (!lock.isHeld()) {
            say(err, QStringLiteral("larkspire: %1\n").arg(lockRefusedText(lock)));
            return kExitSiteBusy;
        }
    }
    // Progress only for a person watching: standard error on a terminal.
    const bool showProgress = dynamic_cast<StandardStream *>(&err) && ::isatty(STDERR_FILENO);

    // Times the whole run for the progress rules below. Progress is set up only when standard
    // error is the process's own terminal.
    QElapsedTimer clock;
    clock.start();
    bool progressShown = false;
    qint64 lastProgress = 0;
    // Erases the progress text (carriage return, then clear to the end of the line) before any
    // other line is written. Page lines and the summary thus never follow progress on the same
    // line.
    const auto clearProgress = [&] {
        if (progressShown) {
            sayLocal(err, QStringLiteral("\r\x1b[K"));
            progressShown = false;
        }
    };
    site::RunControl control;
    if (showProgress) {
        control.progress = [&](site::Progress progress) {
            const qint64 now = clock.elapsed();
            // Nothing shows in the first 500 ms, then at most once per 100 ms. A call at 520 ms
            // shows, one at 580 ms does not, and one at 620 ms does.
            if (now >= kProgressAfterMs && now - lastProgress >= kProgressEveryMs) {
                sayLocal(err, QStringLiteral("\r%1 of %2 pages").arg(progress.done).arg(progress.total));
                progressShown = true;
                lastProgress = now;
            }
        };
    }
    // Each page's result is described in the callback, so its lines appear while the run goes on.
    // Progress is cleared only when a page has something to say.
    const site::InsertCounts counts = site::insertIntoPages(
        requests, options,
        [&](const site::PageResult &r) {
            QStringList outLines;
            QStringList errLines;
            describe(r, options.dryRun, valuesSource, outLines, errLines);
            if (!outLines.isEmpty() || !errLines.isEmpty())
                clearProgress();
            for (const QString &line : outLines)
                sayLocal(out, line + QLatin1Char('\n'));
            for (const QString &line : errLines)
                sayLocal(err, line + QLatin1Char('\n'));
        },
        control);
    // Clears any progress left from the last page before the summary is written.
    clearProgress();

    // For example: "larkspire: 3 updated, 1 already current, 0 left untouched, 2 skipped (outside
    // the folders named)". The skipped part and the dry-run note appear only when they apply.
    sayLocal(err, QStringLiteral("larkspire: %1 %2, %3 already current, %4 left untouched%5%6\n")
                      .arg(counts.updated)
                      .arg(options.dryRun ? QStringLiteral("to update") : QStringLiteral("updated"))
                      .arg(counts.current)
                      .arg(counts.untouched)
                      .arg(counts.skipped > 0
                               ? QStringLiteral(", %1 skipped (outside the folders named)").arg(counts.skipped)
                               : QString())
                      .arg(options.dryRun ? QStringLiteral(" (dry run: nothing written)") : QString()));
    // The two pages are named only with --values and when the site layer gives exactly two in
    // firstSharing. Otherwise, the note points to --values instead. The " as another page" wording
    // follows sharedDescriptions > 1.
    if (counts.sharingPages > 0 && parser.isSet(kValues) && counts.firstSharing.size() == 2) {
        // The rows are there already: name the pages to look at.
        sayLocal(err, QStringLiteral("larkspire: note: %1 pages %2 the same description%3 (first: %4 and %5)\n")
                          .arg(counts.sharingPages)
                          .arg(options.dryRun ? QStringLiteral("would hold") : QStringLiteral("hold"))
                          .arg(counts.sharedDescriptions > 1 ? QStringLiteral(" as another page") : QString())
                          .arg(shownName(counts.firstSharing[0]), shownName(counts.firstSharing[1])));
    } else if (counts.sharingPages > 0) {
        sayLocal(err,
                 QStringLiteral("larkspire: note: %1 pages %2 the same description%3; --values FILE gives each page "
                                "its own\n")
                     .arg(counts.sharingPages)
                     .arg(options.dryRun ? QStringLiteral("would hold") : QStringLiteral("hold"))
                     .arg(counts.sharedDescriptions > 1 ? QStringLiteral(" as another page") : QString()));
    }
    // Any untouched page gives status 1, even when others were updated. With --sitemap, the higher
    // of the two statuses is returned, so a failed sitemap is not hidden by a good insert.
    const int status = counts.untouched > 0 ? kExitPagesUntouched : kExitDone;
    // The sitemap after the pages, from the pages as written, under the same lock.
    if (parser.isSet(kSitemap))
        return std::max(status, runSitemap(parser, table, true, in, out, err));
    return status;
}

} // namespace

int runInsert(const QCommandLineParser &parser, const FieldValues &values, QDate today, QIODevice &in, QIODevice &out,
              QIODevice &err)
{
    // Every refusal in runInsert comes before insert() is called, so a usage error never leaves
    // some pages written.
    if (const QString notPage = notPageProblem(parser); !notPage.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(notPage));
        return kExitUsage;
    }
    QString problem;
    const std::optional<site::SiteAddressing> addressing = addressingFrom(parser, &problem);
    if (!problem.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(problem));
        return kExitUsage;
    }
    site::InsertOptions options;
    if (parser.isSet(kRobots)) {
        // Trimmed before the checks, so a value of only spaces is refused as no value. Of several
        // robots issues, only the first is reported.
        const QString robots = parser.value(kRobots).trimmed();
        if (robots.isEmpty()) {
            say(err, QStringLiteral("larkspire: --robots takes a value; without it each page keeps its own wish.\n"));
            return kExitUsage;
        }
        if (const QList<RobotsIssue> issues = robotsIssues(robots); !issues.isEmpty()) {
            say(err, QStringLiteral("larkspire: --robots: %1.\n").arg(robotsIssueText(issues.front())));
            return kExitUsage;
        }
        options.robots = robots;
    }
    options.social = parser.isSet(kSocial);
    if (addressing)
        options.baseUrl = addressing->base;
    if (parser.isSet(kImage)) {
        QString why;
        // A picture that cannot be made an address ends the run before any page is looked for.
        options.defaultImage = imageAddress(parser.value(kImage), *addressing, &why);
        if (!options.defaultImage) {
            say(err, QStringLiteral("larkspire: --image: %1\n").arg(why));
            return kExitUsage;
        }
    }
    // The pages found from the positional arguments, in the order the requests and results keep.
    const QList<site::FoundPage> pages = site::findPages(parser.positionalArguments());
    // Every page's address before any page is written.
    QList<std::optional<QUrl>> addresses(pages.size());
    // Only with a base URL does a page get an address; without one, each entry stays empty. A
    // single page outside the root stops the run.
    if (addressing && addressing->base) {
        for (qsizetype i = 0; i < pages.size(); ++i) {
            addresses[i] = addressing->addressOf(pages[i].path);
            if (!addresses[i]) {
                say(err, QStringLiteral("larkspire: %1\n").arg(outsideRootText(pages[i].path, *addressing)));
                return kExitUsage;
            }
        }
    }
    QList<site::PageRequest> requests;
    requests.reserve(pages.size());
    // Without --values, every page gets the same command-line values and no expected hash.
    if (!parser.isSet(kValues)) {
        for (qsizetype i = 0; i < pages.size(); ++i)
            requests.append({pages[i], values, {}, addresses[i]});
        return insert(requests, options, parser, today, nullptr, in, out, err);
    }

    // Each page's values from the table, the command line's for the rest.
    std::optional<site::ValuesTable> table = readValuesOption(parser, values, in, err);
    if (!table)
        return kExitUsage;
    // Each row's picture and canonical as the addresses the pages name,
    // every one checked before any page is written.
    for (site::ValuesRow &row : table->rows) {
        QString why;
        // A row's image is turned into an address only with --social; otherwise it is left as
        // written.
        if (options.social && !row.values.image.isEmpty()) {
            const std::optional<QString> image = imageAddress(row.values.image, *addressing, &why);
            if (!image) {
                say(err, QStringLiteral("larkspire: %1:%2: image: %3\n").arg(table->source).arg(row.row).arg(why));
                return kExitUsage;
            }
            row.values.image = *image;
        }
        // The canonical is resolved against the row's own page. A bad one names the file, the row
        // and the value given.
        if (addressing && !row.values.canonical.isEmpty()) {
            const std::optional<QString> canonical = addressing->canonicalFor(row.page, row.values.canonical, &why);
            if (!canonical) {
                say(err, QStringLiteral("larkspire: %1:%2: canonical: %3: %4\n")
                             .arg(table->source)
                             .arg(row.row)
                             .arg(why, row.values.canonical));
                return kExitUsage;
            }
            row.values.canonical = *canonical;
        }
    }
    // Marks the rows that some found page matched. Rows no page matched are only counted in the
    // note below, never refused.
    QList<bool> used(table->rows.size(), false);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const site::FoundPage &page = pages[i];
        // Rows are looked up by real path, so a page reached through a symbolic link or another
        // spelling of its path still finds its row.
        const QString realPath = QFileInfo(page.path).canonicalFilePath();
        bool listed = false;
        const FieldValues pageValues = table->valuesFor(realPath, values, &listed);
        site::PageRequest request{page, pageValues, {}, addresses[i]};
        // A listed page carries the hash its row was read as, with hashFromValues set, so the site
        // layer can compare it with the page.
        if (listed) {
            const qsizetype r = table->byRealPath.value(realPath);
            used[r] = true;
            request.expectedHash = table->rows[r].readAs;
            request.hashFromValues = true;
        } else if (const std::optional<site::FieldColumn> missing = site::firstMissing(values)) {
            say(err, QStringLiteral("larkspire: %1: not in %2, and no --%3 given for it\n")
                         .arg(page.path, table->source, missing->name));
            return kExitUsage;
        }
        requests.append(std::move(request));
    }
    // For example, "larkspire: note: 1 row of FILE name pages outside those given: skipped", with
    // "rows" for more than one.
    if (const qsizetype skipped = used.count(false); skipped > 0)
        say(err, QStringLiteral("larkspire: note: %1 %2 of %3 name pages outside those given: skipped\n")
                     .arg(skipped)
                     .arg(skipped == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                     .arg(table->source));
    // The table is passed on so the untouched messages can name its file and a following --sitemap
    // can use it.
    return insert(requests, options, parser, today, &*table, in, out, err);
}

} // namespace larkspire::cli
