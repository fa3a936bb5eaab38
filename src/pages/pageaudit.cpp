/*
 * Audits one page's head: it skips a byte order mark, refuses input nested too deeply, and parses
 * the rest once. It then fills PageAudit through readMetas, readAddresses and measureWidths, in
 * that order, with AuditInput carrying flags between them. Next it runs each entry of kAuditRules
 * against the same input and audit. The file also maps finding codes to and from their names and
 * keeps finding lists in line order.
 */
#include "pageaudit.h"

#include "auditrules.h"
#include "nesting.h"
#include "pageaddress.h"
#include "pageencoding.h"
#include "parsedpage.h"
#include "valuerules.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace larkspire::pages {

namespace {

// Built from the same code list as AuditCode, so entry i is the name of AuditCode(i) and the two
// stay in step when a code is added.
constexpr std::array<const char *, kAuditCodeCount> kCodeNames{
#define LARKSPIRE_AUDIT_CODE_NAME(code, name) name,
    LARKSPIRE_AUDIT_CODES(LARKSPIRE_AUDIT_CODE_NAME)
#undef LARKSPIRE_AUDIT_CODE_NAME
};

MetaName metaNameOf(QByteArrayView name)
{
    // The comparison ignores case, so "Description" maps to Description; a name not listed, such
    // as "viewport", gives Other.
    constexpr std::array<std::pair<const char *, MetaName>, 5> kNames{{{"author", MetaName::Author},
                                                                       {"description", MetaName::Description},
                                                                       {"keywords", MetaName::Keywords},
                                                                       {"robots", MetaName::Robots},
                                                                       {"copyright", MetaName::Copyright}}};
    for (const auto &[text, known] : kNames) {
        if (name.compare(QByteArrayView(text), Qt::CaseInsensitive) == 0)
            return known;
    }
    return MetaName::Other;
}

// The first canonical link and the META elements' values: the social lines
// and a refresh, then the named ones.
void readMetas(AuditInput &in, PageAudit &audit)
{
    // Only the first canonical link is read, and its href is trimmed; rules can see the others
    // through in.elements.
    if (!in.elements.canonicalLinks.empty()) {
        const GumboNode *first = in.elements.canonicalLinks.front();
        audit.canonical = QString::fromUtf8(attribute(first, "href")).trimmed();
        audit.canonicalLine = in.lineOf(first);
    }
    for (const GumboNode *node : in.elements.metas) {
        const QByteArrayView social = socialNameOf(node);
        const QString value = QString::fromUtf8(attribute(node, "content"));
        // The length is capped because first(n) needs n no greater than the size; a bare "og"
        // compares "og" with "og:" and does not match.
        in.hasOg = in.hasOg || social.first(qMin<qsizetype>(3, social.size())).compare("og:", Qt::CaseInsensitive) == 0;
        // og:title and og:type are only noted as present. For og:url and og:image the first value
        // wins, because later ones fail the test that the value is still unset.
        if (social.compare("og:title", Qt::CaseInsensitive) == 0) {
            in.ogTitle = true;
        } else if (social.compare("og:type", Qt::CaseInsensitive) == 0) {
            in.ogType = true;
        } else if (social.compare("og:url", Qt::CaseInsensitive) == 0 && !audit.ogUrl) {
            audit.ogUrl = value.trimmed();
            in.ogUrlLine = in.lineOf(node);
        } else if (social.compare("og:image", Qt::CaseInsensitive) == 0 && !audit.ogImage) {
            audit.ogImage = value.trimmed();
            audit.ogImageLine = in.lineOf(node);
        }
        if (!audit.modifiedTime && sameAscii(attribute(node, "property"), "article:modified_time"))
            audit.modifiedTime = value.trimmed();
        // A refresh counts only when its content names an address. Both in.redirects and
        // audit.redirects are set, because readAddresses and the rules read the former.
        if (attribute(node, "http-equiv").compare("refresh", Qt::CaseInsensitive) == 0 && refreshesToAddress(value))
            in.redirects = audit.redirects = true;
        // Every named META is kept in in.named, repeats included, while firstOf keeps only the
        // first value of each name. Author and robots have no line field.
        const MetaName name = metaNameOf(attribute(node, "name"));
        if (name == MetaName::Other)
            continue;
        in.named.push_back({node, name});
        const auto firstOf = [&](std::optional<QString> &into, int *line) {
            if (into)
                return;
            into = value;
            if (line)
                *line = in.lineOf(node);
        };
        if (name == MetaName::Author)
            firstOf(audit.author, nullptr);
        else if (name == MetaName::Description)
            firstOf(audit.description, &audit.descriptionLine);
        else if (name == MetaName::Keywords)
            firstOf(audit.keywords, &in.keywordsLine);
        else if (name == MetaName::Robots)
            firstOf(audit.robots, nullptr);
        // Any robots META that forbids indexing marks the page, not just the first one whose value
        // was kept.
        in.forbidden = in.forbidden || (name == MetaName::Robots && forbidsIndexing(value));
    }
}

// What the canonical link and og:image name, and whether search engines may list the page.
void readAddresses(const AuditInput &in, PageAudit &audit)
{
    // Without a page address, only absolute values become addresses, so a relative canonical or
    // og:image leaves its address unset.
    const std::optional<QUrl> pageAt = in.options ? in.options->pageAddress : std::nullopt;
    if (audit.canonical && pageAt)
        audit.canonicalAddress = resolvedAddress(*pageAt, *audit.canonical);
    else if (audit.canonical && isAbsoluteAddress(*audit.canonical))
        audit.canonicalAddress = QUrl(*audit.canonical);
    if (audit.ogImage && pageAt)
        audit.ogImageAddress = resolvedAddress(*pageAt, *audit.ogImage);
    else if (audit.ogImage && isAbsoluteAddress(*audit.ogImage))
        audit.ogImageAddress = QUrl(*audit.ogImage);

    // Only one reason is kept, tested in this order: noindex, then a canonical naming another
    // page, then a redirect. For example, a page with both noindex and a refresh is Noindex, yet
    // audit.redirects stays true.
    if (in.forbidden)
        audit.notIndexable = NotIndexable::Noindex;
    else if (audit.canonical && !audit.canonical->isEmpty() && !canonicalUnusable(audit, in.options) &&
             namesAnotherPage(*audit.canonical, in.options ? *in.options : AuditOptions{}))
        audit.notIndexable = NotIndexable::Canonicalised;
    else if (in.redirects)
        audit.notIndexable = NotIndexable::Redirect;

    // A redirect or noindex page stays unlisted whatever its canonical names.
    if (!audit.canonical || !in.options || in.redirects || in.forbidden || canonicalUnusable(audit, in.options))
        return;
    audit.canonicalSiteAddress = shownSiteAddress(*audit.canonical, *in.options);
    // This is true only when a site address was found and the page already counts as
    // canonicalised.
    audit.rootNamesFolder = audit.canonicalSiteAddress && audit.notIndexable == NotIndexable::Canonicalised;
}

// The title's and the description's widths at the options' font sizes.
void measureWidths(const AuditOptions &options, PageAudit &audit)
{
    // A missing value measures 0, the same as one that is only white space.
    const auto widthOf = [](const std::optional<QString> &value, const WidthLimit &limit) {
        return value ? measuredWidth(*value, limit) : 0.0;
    };
    audit.titleWidth = widthOf(audit.title, options.titleWidth);
    audit.descriptionWidth = widthOf(audit.description, options.descriptionWidth);
}

bool byLine(const AuditFinding &a, const AuditFinding &b)
{
    // This compares lines only, so the stable sort and the merge keep the order in which findings
    // on the same line arrived.
    return a.line < b.line;
}

} // namespace

double measuredWidth(const QString &value, const WidthLimit &limit)
{
    if (value.trimmed().isEmpty())
        return 0.0;
    // Measures the collapsed text; when textWidth gives no width, the result is 0.
    return textWidth(value.simplified(), limit.fontPixels).value_or(0);
}

void sortByLine(QList<AuditFinding> &findings)
{
    // Calling begin() on a shared QList would detach it, so a list already in order returns before
    // any non-const access.
    if (std::is_sorted(findings.cbegin(), findings.cend(), byLine))
        return;
    std::stable_sort(findings.begin(), findings.end(), byLine);
}

QList<AuditFinding> mergedByLine(const QList<AuditFinding> &first, const QList<AuditFinding> &second)
{
    if (second.isEmpty())
        return first;
    if (first.isEmpty())
        return second;
    QList<AuditFinding> merged;
    merged.reserve(first.size() + second.size());
    // On equal lines std::merge takes from first before second.
    std::merge(first.cbegin(), first.cend(), second.cbegin(), second.cend(), std::back_inserter(merged), byLine);
    return merged;
}

QString auditCodeName(AuditCode code)
{
    return QLatin1String(kCodeNames[size_t(code)]);
}

std::optional<AuditCode> auditCodeNamed(QStringView name)
{
    // A linear, case-sensitive scan: "title-long" gives TitleLong, while "Title-Long" gives
    // nothing.
    for (size_t i = 0; i < kCodeNames.size(); ++i) {
        if (name == QLatin1String(kCodeNames[i]))
            return AuditCode(i);
    }
    return std::nullopt;
}

QString sameValueKey(const QString &value)
{
    // Trims the value and turns each run of white space into one space: "  A\n b " becomes "A b".
    return value.simplified();
}

QString notIndexableName(NotIndexable reason)
{
    switch (reason) {
    case NotIndexable::Noindex:
        return QStringLiteral("noindex");
    case NotIndexable::Canonicalised:
        return QStringLiteral("canonicalised");
    case NotIndexable::Redirect:
        return QStringLiteral("redirect");
    case NotIndexable::Blocked:
        // Blocked falls through to the shared return below.
        break;
    }
    return QStringLiteral("blocked");
}

PageAudit auditPage(QByteArrayView page, const std::optional<AuditOptions> &options)
{
    PageAudit audit;
    // Lines are counted in the text after the byte order mark, since parsing and line indexing
    // both start there.
    const QByteArrayView text = page.sliced(byteOrderMarkLength(page));
    // A page nested too deeply returns with notRead set and no values or findings.
    if (nestsDeeperThan(text, kNestingLimit)) {
        audit.notRead = NotRead::TooDeep;
        return audit;
    }
    const ParsedPage parsed(text);
    const PageElements elements = collectElements(parsed);
    const GumboNode *head = parsed.head();
    const LineIndex lines(parsed.text());
    AuditInput in{parsed, elements, lines, options ? &*options : nullptr, 0, {}};
    // Findings about something missing are placed on the head's line.
    in.headLine = lines.lineAt(head->v.element.start_pos.offset);

    QList<AuditFinding> first;
    if (const std::optional<Finding> encoding = encodingFinding(parsed))
        first.append({qMax(1, encoding->line), AuditCode::Encoding, QStringLiteral("encoding: ") + encoding->text});

    if (!elements.titles.empty()) {
        audit.title = textOf(elements.titles.front());
        audit.titleLine = in.lineOf(elements.titles.front());
    }
    audit.firstParagraph = shortenedParagraph(elements.firstParagraph);
    // readAddresses depends on the forbidden and redirect flags that readMetas sets, so the two
    // calls cannot be swapped.
    readMetas(in, audit);
    readAddresses(in, audit);
    if (options)
        measureWidths(*options, audit);
    if (options && options->links)
        audit.links = linksOf(elements, lines);

    RuleFindings found;
    for (const RuleEntry &rule : kAuditRules) {
        // Without options, rules that need them are skipped, which leaves only the META and title
        // findings.
        if (options || !rule.needsOptions)
            rule.check(in, audit, found);
    }
    // The encoding finding is handed in so that it is ordered together with the rules' findings.
    audit.findings = found.sorted(std::move(first));
    return audit;
}

} // namespace larkspire::pages
