#include "pagerules.h"

#include "fieldlimits.h"
#include "inputcheck.h"
#include "linebreaks.h"
#include "pageaudit.h"
#include "valuerules.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace larkspire::sitewindow {

namespace {

// What a search result shows of a title and a description, and at what size.
constexpr int kTitleShownLength = 60;
constexpr double kTitleShownWidth = 580;
constexpr double kTitlePixels = 20;
constexpr double kDescriptionShownWidth = 920;
constexpr double kDescriptionPixels = 14;

// Codes about the element rather than its value: kept when the value is edited.
bool isElementCode(const QString &code, const QString &prefix)
{
    for (const char *suffix : {"-multiple", "-outside-head", "-duplicate"}) {
        if (code == prefix + QLatin1String(suffix))
            return true;
    }
    return false;
}

QList<PageFinding> toPageFindings(const QList<pages::AuditFinding> &findings)
{
    QList<PageFinding> result;
    result.reserve(findings.size());
    for (const pages::AuditFinding &f : findings)
        result.append({f.line, pages::auditCodeName(f.code), f.text});
    return result;
}

double textWidth(const QString &text, double pixels)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(int(pixels));
    return QFontMetricsF(font).horizontalAdvance(text);
}

void sortByLine(QList<PageFinding> &findings)
{
    std::stable_sort(findings.begin(), findings.end(),
                     [](const PageFinding &a, const PageFinding &b) { return a.line < b.line; });
}

QList<PageFinding> ownFindingsOf(const SitePage &page)
{
    QList<PageFinding> findings = page.pageFindings;
    for (int f = 0; f < kEditFieldCount; ++f) {
        const auto field = EditField(f);
        const std::optional<QString> &edit = page.edits[size_t(f)];
        if (!edit)
            continue;
        findings.removeIf([&](const PageFinding &finding) { return isValueCode(field, finding.code); });
        findings += valueFindings(field, *edit, page.lines[size_t(f)]);
    }
    sortByLine(findings);
    return findings;
}

void measureEdits(SitePage &page)
{
    for (const EditField field : {EditField::Title, EditField::Description})
        page.widths[size_t(field)] = measure(field, page.text(field)).width;
}

using Sharing = QHash<QString, std::vector<qsizetype>>;

void addShared(QList<SitePage> &pages, EditField field)
{
    Sharing sharing;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const SitePage &page = pages[i];
        if (!page.indexable || !page.readError.isEmpty() || !page.value(field))
            continue;
        if (QString key = pages::sameValueKey(*page.value(field)); !key.isEmpty())
            sharing[key].push_back(i);
    }
    const QString name = fieldName(field);
    for (const std::vector<qsizetype> &sharers : std::as_const(sharing)) {
        if (sharers.size() < 2)
            continue;
        for (const qsizetype i : sharers) {
            const qsizetype first = sharers[0] == i ? sharers[1] : sharers[0];
            SitePage &page = pages[i];
            page.findings.append({page.lines[size_t(field)], name + QStringLiteral("-duplicate"),
                                  QStringLiteral("%1: the same as on %2 other %3 (first: %4)")
                                      .arg(name)
                                      .arg(sharers.size() - 1)
                                      .arg(sharers.size() == 2 ? QStringLiteral("page") : QStringLiteral("pages"))
                                      .arg(pages[first].path)});
        }
    }
}

void share(QList<SitePage> &pages)
{
    for (SitePage &page : pages) {
        page.indexable = page.otherNoindexReason.isEmpty() && !forbidsIndexing(page.text(EditField::Robots));
        page.findings = page.ownFindings;
    }
    addShared(pages, EditField::Description);
    addShared(pages, EditField::Title);
    for (SitePage &page : pages)
        sortByLine(page.findings);
}

} // namespace

QString fieldName(EditField field)
{
    switch (field) {
    case EditField::Title:
        return QStringLiteral("title");
    case EditField::Description:
        return QStringLiteral("description");
    case EditField::Robots:
        return QStringLiteral("robots");
    }
    return {};
}

QList<PageFinding> valueFindings(EditField field, const QString &value, int line)
{
    // The audit itself judges the value, in a page that holds only it.
    QString page = QStringLiteral("<!DOCTYPE html><html><head>");
    if (field == EditField::Title)
        page += QStringLiteral("<title>%1</title>").arg(value.toHtmlEscaped());
    else
        page += QStringLiteral("<meta name=\"%1\" content=\"%2\">").arg(fieldName(field), value.toHtmlEscaped());
    page += QStringLiteral("</head><body></body></html>");
    QList<PageFinding> findings = toPageFindings(pages::auditPage(page.toUtf8()).findings);
    findings.removeIf([&](const PageFinding &finding) { return !isValueCode(field, finding.code); });
    for (PageFinding &finding : findings)
        finding.line = line;
    return findings;
}

bool isValueCode(EditField field, const QString &code)
{
    const QString prefix = fieldName(field);
    return code.startsWith(prefix + QLatin1Char('-')) && !isElementCode(code, prefix);
}

QString cellProblem(EditField field, const QString &value)
{
    if (!value.isValidUtf16())
        return QStringLiteral("not valid text (a broken character)");
    if (field == EditField::Description) {
        const qsizetype length = toCrLf(value).size();
        if (length > kDescriptionMaxLength)
            return QStringLiteral("%1 characters long; a description holds at most %2")
                .arg(length)
                .arg(kDescriptionMaxLength);
    }
    return {};
}

Measure measure(EditField field, const QString &value)
{
    switch (field) {
    case EditField::Title:
        return {value.size(), kTitleShownLength, textWidth(value, kTitlePixels), kTitleShownWidth, kTitlePixels};
    case EditField::Description:
        return {toCrLf(value).size(), kDescriptionShownLength, textWidth(value, kDescriptionPixels),
                kDescriptionShownWidth, kDescriptionPixels};
    case EditField::Robots:
        break;
    }
    return {};
}

QString shownInResult(EditField field, const QString &value)
{
    const QString flat = value.simplified();
    const Measure whole = measure(field, flat);
    if (whole.width <= whole.widthLimit)
        return flat;
    const QString ellipsis(QChar(0x2026));
    // The longest start that fits with the ellipsis after it.
    qsizetype fits = 0;
    qsizetype over = flat.size();
    while (over - fits > 1) {
        const qsizetype middle = (fits + over) / 2;
        const QString start = flat.left(fittingLength(flat, middle));
        if (measure(field, start + ellipsis).width <= whole.widthLimit)
            fits = middle;
        else
            over = middle;
    }
    return flat.left(fittingLength(flat, fits)).trimmed() + ellipsis;
}

QString pageAddress(const QString &baseUrl, const QString &path)
{
    if (baseUrl.isEmpty())
        return path;
    QString base = baseUrl;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString below = path;
    if (below == QLatin1String("index.html") || below.endsWith(QLatin1String("/index.html")))
        below.chop(int(qstrlen("index.html")));
    return QUrl(base).resolved(QUrl(below, QUrl::TolerantMode)).toString(QUrl::FullyEncoded);
}

void workOutFindings(QList<SitePage> &pages)
{
    for (SitePage &page : pages) {
        page.ownFindings = ownFindingsOf(page);
        measureEdits(page);
    }
    share(pages);
}

QList<int> workOutFindingsAfterEdit(QList<SitePage> &pages, const QList<int> &edited)
{
    for (const int row : edited) {
        pages[row].ownFindings = ownFindingsOf(pages[row]);
        measureEdits(pages[row]);
    }
    std::vector<QList<PageFinding>> before;
    std::vector<bool> wasIndexable;
    before.reserve(size_t(pages.size()));
    for (const SitePage &page : std::as_const(pages)) {
        before.push_back(page.findings);
        wasIndexable.push_back(page.indexable);
    }
    share(pages);
    std::vector<bool> isEdited(size_t(pages.size()), false);
    for (const int row : edited)
        isEdited[size_t(row)] = true;
    QList<int> changed;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (isEdited[size_t(i)] || before[size_t(i)] != pages[i].findings ||
            wasIndexable[size_t(i)] != pages[i].indexable)
            changed.append(int(i));
    }
    return changed;
}

} // namespace larkspire::sitewindow
