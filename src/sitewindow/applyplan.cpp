#include "applyplan.h"

#include "pageaddress.h"
#include "pagerules.h"
#include "pagevalues.h"
#include "valuesfile.h"

#include <QDir>

#include <QFileInfo>

namespace larkspire::sitewindow {

ApplyPlan planApply(const QList<SitePage> &pages, const SiteDefaults &defaults)
{
    ApplyPlan plan;
    const site::FieldValues shared{defaults.company, QString(), defaults.keywords};
    // The table in memory, checked by the values table's own rules.
    site::ValuesTable table;
    table.source = QStringLiteral("the table");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const SitePage &page = pages[i];
        if (!page.readError.isEmpty())
            continue;
        site::ValuesRow row;
        row.row = int(table.rows.size()) + 2; // as a saved values file would number it
        row.page = page.file;
        row.values = page.fileValues;
        row.values.description = page.text(EditField::Description);
        // Only what the user gave: the page's own title and robots wish stay otherwise.
        row.values.title = page.edits[size_t(EditField::Title)].value_or(QString());
        row.values.robots = page.edits[size_t(EditField::Robots)].value_or(QString());
        table.rows.append(row);
        plan.rows.append(int(i));
    }
    // With a base URL, each page's block holds its canonical link (and the
    // social lines, when asked), as --base-url gives them on the command line.
    const std::optional<QUrl> base =
        defaults.baseUrl.trimmed().isEmpty() ? std::nullopt : pages::baseUrlFrom(defaults.baseUrl.trimmed());
    const site::TableRead checked = site::checkValuesTable(std::move(table), shared);
    if (!checked.table) {
        const int at = checked.problem.row - 2;
        const QString page = at >= 0 && at < plan.rows.size() ? pages[plan.rows[at]].path : QString();
        plan.problem = QStringLiteral("%1: %2").arg(page, tableProblemText(checked.problem));
        plan.rows.clear();
        return plan;
    }
    for (qsizetype r = 0; r < plan.rows.size(); ++r) {
        const SitePage &page = pages[plan.rows[r]];
        const site::ValuesRow &row = checked.table->rows[r];
        site::PageRequest request;
        request.page = {page.file, page.outsideFolder};
        request.values = checked.table->valuesFor(row.realPath, shared);
        // An opened values file's row stands on the bytes it was written from.
        request.hashFromValues = !page.valuesHash.isEmpty();
        request.expectedHash = request.hashFromValues ? page.valuesHash : page.hash;
        if (base) {
            pages::AddressOptions addressOptions;
            addressOptions.indexHtmlBeside = QFileInfo(page.file).dir().exists(QStringLiteral("index.html"));
            request.address = pages::pageAddress(*base, page.path, addressOptions);
        }
        plan.requests.append(std::move(request));
    }
    return plan;
}

QString outcomeText(const site::PageResult &result)
{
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
        return QStringLiteral("left as it is: ") + notReadText(*result.notRead);
    case site::UntouchedReason::None:
        break;
    }
    return QStringLiteral("left as it is");
}

} // namespace larkspire::sitewindow
