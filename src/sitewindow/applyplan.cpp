/*
 * Turns the table's pages into the requests a run writes. Pages in scope are first gathered into a
 * values table in memory, and pages the block would lack a value for are set aside as lacking. The
 * table is then checked by the rules a values file meets, and each kept row becomes a page request
 * with its expected hash, replace flag and, with a base URL, its address, canonical and picture
 * resolved. plan.rows and plan.requests follow the checked table's rows in order, and any problem
 * clears them so nothing is written. The remaining functions put outcomes, missing values and the
 * holders of a write lock into words.
 */
#include "applyplan.h"

#include "inputcheck.h"
#include "pageaddress.h"
#include "pagerules.h"
#include "pagevalues.h"
#include "valuesfile.h"

#include <QDir>

#include <QFileInfo>

namespace larkspire::sitewindow {

ApplyPlan planApply(const QList<SitePage> &pages, const SiteDefaults &defaults, const QString &folder, ApplyScope scope)
{
    ApplyPlan plan;
    // The shared values are the defaults' company and keywords, with an empty middle field.
    const site::FieldValues shared{defaults.company, QString(), defaults.keywords};
    // The table in memory, checked by the values table's own rules.
    site::ValuesTable table;
    table.source = QStringLiteral("the table");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const SitePage &page = pages[i];
        // Pages that could not be read are left out entirely, not even listed as lacking. Under
        // Edited scope, pages without edits are left out too.
        if (!page.readError.isEmpty() || (scope == ApplyScope::Edited && !page.edited()))
            continue;
        site::ValuesRow row;
        row.row = int(table.rows.size()) + 2; // as a saved values file would number it
        row.page = page.file;
        row.values = page.fileValues;
        // The description is taken from page.text, not only from an edit.
        row.values.description = page.text(EditField::Description);
        // Only what the user gave: the page's own title and robots wish stay otherwise.
        row.values.title = page.edits[size_t(EditField::Title)].value_or(QString());
        row.values.robots = page.edits[size_t(EditField::Robots)].value_or(QString());
        // A page the block would lack a value for is left as it is, and said
        // so, rather than refusing the whole table as a values file is.
        const site::FieldValues values = site::merged(row.values, shared);
        // Every missing column of page i is named, not just the first.
        LackingPage lacking{int(i), {}};
        for (const site::FieldColumn &column : site::fieldColumns()) {
            // Each column reaches its field of the merged values through a member pointer.
            if (isMissing(values.*column.member))
                lacking.lacking << column.name;
        }
        if (!lacking.lacking.isEmpty()) {
            plan.lacking.append(lacking);
            continue;
        }
        table.rows.append(row);
        // plan.rows records the table index of each appended row, in the same order as table.rows.
        plan.rows.append(int(i));
    }
    // With a base URL, each page's block holds its canonical link (and the
    // social lines, when asked), as --base-url gives them on the command line.
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(defaults, folder);
    const site::TableRead checked = site::checkValuesTable(std::move(table), shared);
    if (!checked.table) {
        // The checker's row number minus 2 gives the index into plan.rows. For example, row 4
        // points to plan.rows[2], and a row out of range names no page.
        const int at = checked.problem.row - 2;
        const QString page = at >= 0 && at < plan.rows.size() ? pages[plan.rows[at]].path : QString();
        plan.problem = QStringLiteral("%1: %2").arg(page, tableProblemText(checked.problem));
        plan.rows.clear();
        return plan;
    }
    for (qsizetype r = 0; r < plan.rows.size(); ++r) {
        const SitePage &page = pages[plan.rows[r]];
        // Indexed by r, this takes the checked table's rows to be in the order the loop above
        // appended them.
        const site::ValuesRow &row = checked.table->rows[r];
        site::PageRequest request;
        request.page = {page.file, page.outsideFolder};
        request.values = checked.table->valuesFor(row.realPath, shared);
        // An opened values file's row stands on the bytes it was written from.
        request.hashFromValues = !page.valuesHash.isEmpty();
        request.expectedHash = request.hashFromValues ? page.valuesHash : page.hash;
        // An edited page always replaces its own elements, so that its edits are written.
        request.replaceExisting = page.edited();
        if (addressing) {
            request.address = addressing->addressOf(page.file);
            // The row's own canonical and picture, checked as --values checks them.
            QString why;
            // One refused canonical or picture clears both rows and requests and ends the plan, so
            // no page of the run is written. why is filled by the check that refused.
            const auto refuse = [&](const QString &column, const QString &value) {
                plan.problem = QStringLiteral("%1: %2: %3: %4").arg(page.path, column, why, value);
                plan.rows.clear();
                plan.requests.clear();
                return plan;
            };
            if (!request.values.canonical.isEmpty()) {
                const std::optional<QString> canonical =
                    addressing->canonicalFor(page.file, request.values.canonical, &why);
                if (!canonical)
                    return refuse(QStringLiteral("canonical"), request.values.canonical);
                request.values.canonical = *canonical;
            }
            if (defaults.social && !request.values.image.isEmpty()) {
                // A copy of the defaults with the row's picture sends that picture through the
                // same check and address building as the defaults' own image.
                SiteDefaults rowImage = defaults;
                rowImage.image = request.values.image;
                const std::optional<QString> image = defaultImageAddress(rowImage, folder, &why);
                if (!image)
                    return refuse(QStringLiteral("image"), request.values.image);
                request.values.image = *image;
            }
        }
        plan.requests.append(std::move(request));
    }
    return plan;
}

QString lackingText(const LackingPage &page)
{
    // The missing names are joined with ", no ". For example, two names read "left as it is: no "
    // followed by the first, then ", no " and the second.
    return QStringLiteral("left as it is: no ") + page.lacking.join(QStringLiteral(", no "));
}

QString outcomeText(const site::PageResult &result)
{
    // Outcomes other than Untouched are worded here. Untouched goes on to its reason below.
    switch (result.outcome) {
    case site::PageOutcome::Updated:
        return result.replaced ? QStringLiteral("to update (its earlier block replaced)") : QStringLiteral("to update");
    case site::PageOutcome::AlreadyCurrent:
        return QStringLiteral("already current");
    case site::PageOutcome::Skipped:
        return QStringLiteral("left as it is: it lies outside the folder, through a link");
    case site::PageOutcome::NotBegun:
        return QStringLiteral("left as it is: stopped before it was begun");
    case site::PageOutcome::Untouched:
        break;
    }
    switch (result.reason) {
    case site::UntouchedReason::Conflict: {
        QStringList lines;
        // Each conflict finding is given with its line, and the findings are joined by semicolons.
        for (const pages::Finding &f : result.findings)
            lines << onLine(f.line, f.text);
        return QStringLiteral("left as it is: ") + lines.join(QStringLiteral("; "));
    }
    case site::UntouchedReason::NotRegularFile:
        return QStringLiteral("left as it is: not a regular file");
    case site::UntouchedReason::CannotRead:
        return QStringLiteral("left as it is: cannot read: ") + result.systemReason;
    case site::UntouchedReason::CannotWrite:
        return QStringLiteral("left as it is: cannot write: ") + result.systemReason;
    case site::UntouchedReason::ChangedSinceRead:
        return QStringLiteral("left as it is: changed on disk since it was read; audit again first");
    case site::UntouchedReason::ChangedSinceValues:
        return QStringLiteral("left as it is: changed on disk since the values file opened was written");
    case site::UntouchedReason::NotRead:
        // notRead is dereferenced here, so a NotRead reason must carry it.
        return QStringLiteral("left as it is: ") + notReadText(*result.notRead);
    case site::UntouchedReason::ChangedWhileWriting:
        return QStringLiteral("left as it is: changed while being written");
    case site::UntouchedReason::LeadsOutside:
        return QStringLiteral("left as it is: it now leads outside the folder, through a link");
    case site::UntouchedReason::OwnerNotKept:
        return QStringLiteral("left as it is: owned by another user, whose page it would no longer be");
    case site::UntouchedReason::OtherLinks:
        return QStringLiteral("left as it is: it has other hard links, which would keep the old page");
    case site::UntouchedReason::None:
        break;
    }
    // Untouched with no reason, or with a reason not listed, gets the plain wording.
    return QStringLiteral("left as it is");
}

QString writeLockText(const site::WriteLock &lock)
{
    // A lock that failed with an error is reported before any holder.
    if (lock.error != 0)
        return QStringLiteral("%1 cannot be locked for writing: %2").arg(lock.folder, site::systemText(lock.error));
    // A pid of zero or less names no process. For example, pid 412 with no command reads "process
    // 412 is writing" followed by the folder and "now: nothing written".
    const QString who = lock.holder.pid <= 0 ? QStringLiteral("another run")
                        : lock.holder.command.isEmpty()
                            ? QStringLiteral("process %1").arg(lock.holder.pid)
                            : QStringLiteral("process %1 (%2)").arg(lock.holder.pid).arg(lock.holder.command);
    return QStringLiteral("%1 is writing %2 now: nothing written").arg(who, lock.folder);
}

} // namespace larkspire::sitewindow
