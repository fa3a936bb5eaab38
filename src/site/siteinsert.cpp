/*
 * Writes tag blocks and head edits into pages on a worker pool. visit reads a page, checks it
 * against its expected hash, edits it with editPage, and replaces it on disk unless this is a dry
 * run or beforeReplace refuses; each failure becomes an UntouchedReason. insertIntoPages builds
 * one shared TagBlock when every request has the same company, description and keywords. It counts
 * outcomes as results come back in page order, and tallies descriptions left on more than one
 * updated or current page.
 */
#include "siteinsert.h"

#include "folderfiles.h"
#include "metatags.h"
#include "pageaudit.h"
#include "workerpool.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace larkspire::site {

namespace {

using pages::Outcome;
using pages::TagBlock;

TagBlock blockFor(const FieldValues &values, int year)
{
    return TagBlock(TagInput{values.company, values.description, values.keywords, year});
}

// None cannot reach this, since visit checks the problem first; it falls to CannotRead together
// with that case.
UntouchedReason readReason(ReadProblem problem)
{
    switch (problem) {
    case ReadProblem::NotRegularFile:
        return UntouchedReason::NotRegularFile;
    case ReadProblem::LeadsOutside:
        return UntouchedReason::LeadsOutside;
    case ReadProblem::CannotRead:
    case ReadProblem::None:
        break;
    }
    return UntouchedReason::CannotRead;
}

// SystemError becomes CannotWrite, with visit adding the system's text from the error number.
UntouchedReason writeReason(files::ReplaceProblem problem)
{
    switch (problem) {
    case files::ReplaceProblem::Changed:
        return UntouchedReason::ChangedWhileWriting;
    case files::ReplaceProblem::OwnerNotKept:
        return UntouchedReason::OwnerNotKept;
    case files::ReplaceProblem::OtherLinks:
        return UntouchedReason::OtherLinks;
    case files::ReplaceProblem::SystemError:
    case files::ReplaceProblem::None:
        break;
    }
    return UntouchedReason::CannotWrite;
}

PageResult visit(qsizetype index, const PageRequest &request, const TagBlock &block, const InsertOptions &options)
{
    PageResult result;
    result.index = index;
    result.page = request.page.path;
    // A page outside the folders is skipped before being read when outside links are not followed.
    if (request.page.outsideFolders && !options.followOutsideLinks) {
        result.outcome = PageOutcome::Skipped;
        return result;
    }
    PageFile file = readPageFile(request.page, options.followOutsideLinks);
    if (file.problem != ReadProblem::None) {
        result.reason = readReason(file.problem);
        result.systemReason = file.systemReason;
        return result;
    }
    // Changed since its values were read: never written over, though a page
    // that already holds what they give is current (a second run of one file).
    const bool changedSince = !request.expectedHash.isEmpty() && pageHash(file.bytes) != request.expectedHash;

    pages::EditOptions editOptions;
    editOptions.replaceExisting = options.replaceExisting || request.replaceExisting;
    const FieldValues &values = request.values;
    const auto given = [](const QString &value) {
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    editOptions.title = given(values.title);
    // The row's Robots value, then the run's; else the page core's: the page's own wish, else "All".
    editOptions.robots = values.robots.isEmpty() ? options.robots : values.robots;
    editOptions.pageAddress = request.address;
    editOptions.baseUrl = options.baseUrl;
    editOptions.canonical = given(values.canonical);
    editOptions.social = options.social;
    editOptions.image = given(values.image);
    editOptions.defaultImage = options.defaultImage;
    const pages::PageEdit edit = pages::editPage(file.bytes, block, editOptions);
    // The edit is computed before refusing, so a changed page that already holds the values still
    // counts as current. The reason tells whether the hash came from a values table or from an
    // earlier read.
    if (changedSince && edit.outcome != Outcome::AlreadyCurrent) {
        result.reason =
            request.hashFromValues ? UntouchedReason::ChangedSinceValues : UntouchedReason::ChangedSinceRead;
        return result;
    }
    result.findings = edit.findings;
    if (edit.outcome == Outcome::Untouched) {
        // Untouched is either an unreadable head (notRead) or a conflict with the page.
        result.reason = edit.notRead ? UntouchedReason::NotRead : UntouchedReason::Conflict;
        result.notRead = edit.notRead;
        return result;
    }
    if (edit.outcome == Outcome::AlreadyCurrent) {
        result.outcome = PageOutcome::AlreadyCurrent;
        return result;
    }

    // This checks against the read's stamp whether the page can be replaced, even on a dry run, so
    // a dry run reports the same refusals without writing.
    files::ReplaceResult written = files::checkReplaceableBeneath(file.place, file.stamp);
    QString refusedBefore;
    // beforeReplace sees the old and new bytes; a non-empty string refuses the write and is
    // reported as CannotWrite with that text.
    if (written.replaced() && !options.dryRun && options.beforeReplace)
        refusedBefore = options.beforeReplace(file.target, file.bytes, edit.bytes);
    if (!refusedBefore.isEmpty()) {
        result.reason = UntouchedReason::CannotWrite;
        result.systemReason = refusedBefore;
        // Findings are cleared because the edit was never applied.
        result.findings.clear();
        return result;
    }
    if (written.replaced() && !options.dryRun)
        written = files::replaceBeneath(file.place, edit.bytes, file.stamp);
    if (!written.replaced()) {
        result.reason = writeReason(written.problem);
        // An error number of 0 gives no system text.
        result.systemReason = written.error != 0 ? systemText(written.error) : QString();
        result.findings.clear();
        return result;
    }
    result.outcome = PageOutcome::Updated;
    result.blockLine = edit.line;
    result.replaced = edit.replaced;
    result.indexingAllowedAt = edit.indexingAllowedAt;
    // A non-negative titleStart means the title was rewritten.
    result.titleChanged = edit.titleStart >= 0;
    result.titleAdded = edit.titleAdded;
    result.droppedLines = edit.droppedLines;
    return result;
}

} // namespace

InsertCounts insertIntoPages(const QList<PageRequest> &requests, const InsertOptions &options,
                             const PageHandler &onPage, const RunControl &control)
{
    // Pages that share their values share one block, made once.
    const bool sameForAll = std::all_of(requests.cbegin(), requests.cend(), [&](const PageRequest &r) {
        const FieldValues &first = requests.front().values;
        return r.values.company == first.company && r.values.description == first.description &&
               r.values.keywords == first.keywords;
    });
    const std::optional<TagBlock> shared =
        sameForAll && !requests.isEmpty() ? std::optional<TagBlock>(blockFor(requests.front().values, options.year))
                                          : std::nullopt;

    InsertCounts counts;
    struct Holding
    {
        int pages = 0;
        qsizetype first = 0; // the order its first page came in
        QStringList firstTwo;
    };
    QHash<QString, Holding> holding; // pages left with each description
    // With a shared block every page has the same description, so its key is computed once.
    const QString sharedKey = shared ? pages::sameValueKey(requests.front().values.description) : QString();
    runInPageOrder<PageResult>(
        requests.size(), control,
        [&](qsizetype i) {
            const PageRequest &request = requests[i];
            return shared ? visit(i, request, *shared, options)
                          : visit(i, request, blockFor(request.values, options.year), options);
        },
        [&](qsizetype i, std::optional<PageResult> &&result) {
            // A missing result means the page was not begun because the run was cancelled.
            if (!result) {
                result.emplace();
                result->index = i;
                result->page = requests[i].page.path;
                result->outcome = PageOutcome::NotBegun;
            }
            switch (result->outcome) {
            case PageOutcome::Updated:
                ++counts.updated;
                break;
            case PageOutcome::AlreadyCurrent:
                ++counts.current;
                break;
            case PageOutcome::Untouched:
                ++counts.untouched;
                break;
            case PageOutcome::Skipped:
                ++counts.skipped;
                break;
            case PageOutcome::NotBegun:
                ++counts.notBegun;
                break;
            }
            // Only pages that end up holding their values count towards sharing, and empty keys
            // are left out.
            if (result->outcome == PageOutcome::Updated || result->outcome == PageOutcome::AlreadyCurrent) {
                if (const QString key = shared ? sharedKey : pages::sameValueKey(requests[i].values.description);
                    !key.isEmpty()) {
                    Holding &h = holding[key];
                    // first records how many distinct keys exist once this one is added, i.e. its
                    // order of first appearance: the first key seen gets 1, the next new key 2,
                    // and so on.
                    if (h.pages++ == 0)
                        h.first = holding.size();
                    if (h.firstTwo.size() < 2)
                        h.firstTwo << result->page;
                }
            }
            if (onPage)
                onPage(*result);
        });

    // Search engines take the same description on many pages for no description.
    qsizetype firstShared = 0;
    // QHash order is arbitrary, so among the keys held by more than one page, the earliest first
    // appearance is chosen, and its first two pages become firstSharing.
    for (const Holding &h : std::as_const(holding)) {
        if (h.pages > 1) {
            counts.sharingPages += h.pages;
            if (++counts.sharedDescriptions == 1 || h.first < firstShared) {
                firstShared = h.first;
                counts.firstSharing = h.firstTwo;
            }
        }
    }
    return counts;
}

} // namespace larkspire::site
