/*
 * Holds the page audit's rules and the findings they produce. Each rule reads an AuditInput (the
 * parsed page, its named meta elements, its line table and its options) together with the
 * PageAudit's extracted values, and adds findings to a RuleFindings. kAuditRules lists every page
 * rule, each paired with a flag. RuleFindings::sorted orders the results by line, then by the
 * position of each element in the page. The title, description and robots checks are also exposed
 * on their own, so that a single value can be checked against the built-in width limits without a
 * page.
 */
#include "auditrules.h"

#include "linebreaks.h"
#include "linkrules.h"
#include "pageaddress.h"
#include "parsedpage.h"
#include "valuerules.h"

#include <algorithm>
#include <tuple>

namespace larkspire::pages {

namespace {

// Lengths as the window's boxes and --check count them: a line break two.
qsizetype countedLength(const QString &value)
{
    // Every line break counts as CR LF, so "a\nb" counts 4, matching how the boxes count.
    return toCrLf(value).size();
}

// "field: N characters long; shorter than LIMIT says little in search
// results" for a short title or description, made once for every length
// below the limit: thousands of pages share these few texts instead of each
// holding its own copy.
const QString &shortFinding(AuditCode code, qsizetype length)
{
    // Builds one text per length from 0 to limit - 1, so that index n holds the text for length n.
    const auto made = [](QLatin1String field, int limit) {
        QStringList texts;
        for (int n = 0; n < limit; ++n)
            texts << QStringLiteral("%1: %2 characters long; shorter than %3 says little in search results")
                         .arg(field)
                         .arg(n)
                         .arg(limit);
        return texts;
    };
    // Each list is built once, on the first call, and the function-local statics make that
    // initialisation thread-safe.
    static const QStringList titles = made(QLatin1String("title"), kTitleShortLength);
    static const QStringList descriptions = made(QLatin1String("description"), kDescriptionShortLength);
    // The length must be below the limit of its field. Callers only ask for lengths under
    // kTitleShortLength or kDescriptionShortLength, because a larger index would run past the
    // list.
    return (code == AuditCode::TitleShort ? titles : descriptions)[length];
}

QString fieldOf(const GumboNode *meta)
{
    // The name attribute is lowercased, so a finding's field reads the same whatever case the page
    // used.
    return QString::fromUtf8(attribute(meta, "name")).toLower();
}

// Every element of a list after its first: "another ... (the first is on line N)".
void laterOnes(const AuditInput &in, const std::vector<const GumboNode *> &nodes, RuleFindings &out, AuditCode code,
               const QString &field, const QString &finding)
{
    for (size_t i = 1; i < nodes.size(); ++i)
        out.add(in.lineOf(nodes[i]), code, field, finding.arg(in.lineOf(nodes.front())), nodes[i]);
}

// Keeps the page order of in.named, so front() is the earliest element with that name.
std::vector<const GumboNode *> namedAs(const AuditInput &in, MetaName name)
{
    std::vector<const GumboNode *> nodes;
    for (const NamedMeta &meta : in.named) {
        if (meta.name == name)
            nodes.push_back(meta.node);
    }
    return nodes;
}

void canonicalMultiple(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    laterOnes(in, in.elements.canonicalLinks, out, AuditCode::CanonicalMultiple, QStringLiteral("canonical"),
              QStringLiteral("another canonical link (the first is on line %1); search engines may ignore both"));
}

void titleMultiple(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    laterOnes(in, in.elements.titles, out, AuditCode::TitleMultiple, QStringLiteral("title"),
              QStringLiteral("another title (the first is on line %1); a page has one"));
}

void outsideHead(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    for (const NamedMeta &meta : in.named) {
        // Only named meta elements outside the parsed head are reported. A description gets a code
        // of its own, so that it can be told apart from other meta names.
        if (isInside(meta.node, in.parsed.head()))
            continue;
        out.add(in.lineOf(meta.node),
                meta.name == MetaName::Description ? AuditCode::DescriptionOutsideHead : AuditCode::MetaOutsideHead,
                fieldOf(meta.node), QStringLiteral("outside the head, where search engines may not read it"),
                meta.node);
    }
}

void descriptionMultiple(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    // Works like laterOnes, except that each finding's field is the element's own lowercased name
    // attribute.
    const std::vector<const GumboNode *> nodes = namedAs(in, MetaName::Description);
    for (size_t i = 1; i < nodes.size(); ++i)
        out.add(in.lineOf(nodes[i]), AuditCode::DescriptionMultiple, fieldOf(nodes[i]),
                QStringLiteral("another description (the first is on line %1); a page may have one")
                    .arg(in.lineOf(nodes.front())),
                nodes[i]);
}

void robotsMultiple(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    const std::vector<const GumboNode *> nodes = namedAs(in, MetaName::Robots);
    for (size_t i = 1; i < nodes.size(); ++i)
        out.add(in.lineOf(nodes[i]), AuditCode::RobotsMultiple, fieldOf(nodes[i]),
                QStringLiteral("another robots element (the first is on line %1)").arg(in.lineOf(nodes.front())),
                nodes[i]);
}

void robotsNoindex(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    // Every robots element is checked, not only the first, so a noindex in a repeated element
    // still shows.
    for (const GumboNode *node : namedAs(in, MetaName::Robots))
        robotsValue(fieldOf(node), QString::fromUtf8(attribute(node, "content")), in.lineOf(node), out, node);
}

void descriptionPresent(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    // A missing description has no element to point to, so its finding goes on the head's line.
    if (!audit.description)
        out.addText(in.headLine, AuditCode::DescriptionMissing, QStringLiteral("description: missing"));
    else
        descriptionLength(*audit.description, audit.descriptionLine, out);
}

void titlePresent(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    if (!audit.title)
        out.addText(in.headLine, AuditCode::TitleMissing, QStringLiteral("title: missing"));
    else
        titleEmpty(*audit.title, audit.titleLine, out);
}

void keywordsRepeated(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    if (!audit.keywords)
        return;
    // Gives one finding per repeated keyword, all on the keywords element's line.
    for (const QString &keyword : repeatedKeywords(*audit.keywords))
        out.add(in.keywordsLine, AuditCode::KeywordsRepeated, QStringLiteral("keywords"),
                repeatedKeywordFinding(keyword));
}

// A width measured (PageAudit's) past its limit.
void wide(double width, const WidthLimit &limit, int line, AuditCode code, const QString &field, RuleFindings &out)
{
    // Only a width strictly past the limit counts, and it is rounded for the text. A width of
    // 612.4 against a limit of 600 pixels reads "612 px wide at ... px; search results show about
    // 600 px".
    if (width > limit.pixels)
        out.add(line, code, field,
                QStringLiteral("%1 px wide at %2 px; search results show about %3 px")
                    .arg(qRound(width))
                    .arg(limit.fontPixels)
                    .arg(limit.pixels));
}

void titleLength(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    if (audit.title)
        titleLengthAndWidth(*audit.title, audit.titleWidth, in.options->titleWidth, audit.titleLine, out);
}

void descriptionWidth(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    if (audit.description)
        descriptionWide(*audit.description, audit.descriptionWidth, in.options->descriptionWidth, audit.descriptionLine,
                        out);
}

void canonicalAddress(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    if (!audit.canonical)
        return;
    // A relative canonical gets this finding and may still get one of the two below.
    if (!isAbsoluteAddress(*audit.canonical)) {
        out.add(
            audit.canonicalLine, AuditCode::CanonicalRelative, QStringLiteral("canonical"),
            QStringLiteral("\"%1\" is not an absolute address, which search engines ask for").arg(*audit.canonical));
    }
    // With a base URL, any other address outside the site names another site.
    const std::optional<QUrl> &base = in.options->baseUrl;
    // canonicalUnusable is tested first, so an unusable address is never also reported as lying
    // outside the site.
    if (canonicalUnusable(audit, in.options))
        out.add(audit.canonicalLine, AuditCode::CanonicalUnusable, QStringLiteral("canonical"),
                QStringLiteral("\"%1\" is an address no search engine can visit").arg(*audit.canonical));
    else if (audit.canonicalAddress && base && isOutsideBase(*audit.canonicalAddress, *base))
        out.add(audit.canonicalLine, AuditCode::CanonicalOtherSite, QStringLiteral("canonical"),
                QStringLiteral("\"%1\" lies outside the site").arg(*audit.canonical));
}

void ogIncomplete(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    // The og elements are only checked when the page has some; a page without any gets no finding.
    // The missing names are listed in a fixed order.
    if (!in.hasOg)
        return;
    QStringList missing;
    if (!in.ogTitle)
        missing << QStringLiteral("og:title");
    if (!in.ogType)
        missing << QStringLiteral("og:type");
    if (!audit.ogUrl)
        missing << QStringLiteral("og:url");
    if (!audit.ogImage)
        missing << QStringLiteral("og:image");
    if (!missing.isEmpty())
        out.add(in.headLine, AuditCode::OgIncomplete, QStringLiteral("og"),
                QStringLiteral("missing %1, which sharing needs").arg(missing.join(QStringLiteral(", "))));
}

void ogRelative(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    // Walks both og values together with their lines and names, so each one gets a finding of its
    // own.
    for (const auto &[value, line, name] :
         {std::tuple(audit.ogUrl, in.ogUrlLine, "og:url"), std::tuple(audit.ogImage, audit.ogImageLine, "og:image")}) {
        if (value && !isAbsoluteAddress(*value))
            out.add(line, AuditCode::OgRelative, QLatin1String(name),
                    QStringLiteral("\"%1\" is not an absolute address, which sharing needs").arg(*value));
    }
}

// An og:url or og:image as sharing sites fetch it: resolved against the
// page's address, else only when absolute.
std::optional<QUrl> ogAddress(const AuditInput &in, const QString &value)
{
    // With a page address, relative values are resolved against it. Without one, a relative value
    // has no address, so ogUnusable stays silent on it and leaves it to ogRelative.
    if (in.options->pageAddress)
        return resolvedAddress(*in.options->pageAddress, value);
    if (isAbsoluteAddress(value))
        return QUrl(value);
    return std::nullopt;
}

bool ogUnusableAt(const AuditInput &in, const QString &value)
{
    const std::optional<QUrl> address = ogAddress(in, value);
    return address && isUnusableAddress(*address, in.options->baseUrl);
}

// The rule of an unusable canonical, for the social lines: sharing sites
// cannot fetch such an address either.
void ogUnusable(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    for (const auto &[value, line, name] :
         {std::tuple(audit.ogUrl, in.ogUrlLine, "og:url"), std::tuple(audit.ogImage, audit.ogImageLine, "og:image")}) {
        if (value && ogUnusableAt(in, *value))
            out.add(line, AuditCode::OgUnusable, QLatin1String(name),
                    QStringLiteral("\"%1\" is an address no sharing site can visit").arg(*value));
    }
}

// og:url names the canonical address: the canonical link's, else the page's own.
void ogUrlMismatch(const AuditInput &in, const PageAudit &audit, RuleFindings &out)
{
    // Falls back to the page's own address when the canonical link is absent or unusable; with
    // neither, nothing is compared.
    const std::optional<QUrl> canonicalAt = audit.canonicalAddress && !canonicalUnusable(audit, in.options)
                                                ? audit.canonicalAddress
                                                : in.options->pageAddress;
    // An unusable og:url has a finding of its own.
    if (audit.ogUrl && canonicalAt && isAbsoluteAddress(*audit.ogUrl) && !ogUnusableAt(in, *audit.ogUrl) &&
        !sameAddress(QUrl(*audit.ogUrl), *canonicalAt))
        out.add(in.ogUrlLine, AuditCode::OgUrlMismatch, QStringLiteral("og:url"),
                QStringLiteral("\"%1\" is not the canonical address %2")
                    .arg(*audit.ogUrl, canonicalAt->toString(QUrl::FullyEncoded)));
}

} // namespace

void titleEmpty(const QString &title, int line, RuleFindings &out)
{
    // A title of only whitespace counts as empty.
    if (title.trimmed().isEmpty())
        out.addText(line, AuditCode::TitleEmpty, QStringLiteral("title: empty"));
}

void titleLengthAndWidth(const QString &title, double width, const WidthLimit &limit, int line, RuleFindings &out)
{
    // An empty title gets no length or width finding, because titleEmpty already reports it.
    if (title.trimmed().isEmpty())
        return;
    // simplified trims the title and joins each run of whitespace into one space, so "  A\n  B "
    // counts 3 characters.
    const QString flat = title.simplified();
    if (flat.size() > kTitleLongLength)
        out.add(line, AuditCode::TitleLong, QStringLiteral("title"),
                QStringLiteral("%1 characters long; search results show about the first %2")
                    .arg(flat.size())
                    .arg(kTitleLongLength));
    else if (flat.size() < kTitleShortLength)
        out.addText(line, AuditCode::TitleShort, shortFinding(AuditCode::TitleShort, flat.size()));
    // Width is checked apart from length, so a title may be both long and wide.
    wide(width, limit, line, AuditCode::TitleWide, QStringLiteral("title"), out);
}

void descriptionLength(const QString &description, int line, RuleFindings &out)
{
    if (description.trimmed().isEmpty()) {
        out.addText(line, AuditCode::DescriptionEmpty, QStringLiteral("description: empty"));
        return;
    }
    // Unlike a title, a description is not simplified: each line break counts two and each space
    // counts as written.
    const qsizetype length = countedLength(description);
    if (length > kDescriptionShownLength)
        out.add(line, AuditCode::DescriptionLong, QStringLiteral("description"), longDescriptionFinding(length));
    else if (length < kDescriptionShortLength)
        out.addText(line, AuditCode::DescriptionShort, shortFinding(AuditCode::DescriptionShort, length));
}

void descriptionWide(const QString &description, double width, const WidthLimit &limit, int line, RuleFindings &out)
{
    if (!description.trimmed().isEmpty())
        wide(width, limit, line, AuditCode::DescriptionWide, QStringLiteral("description"), out);
}

void robotsValue(const QString &field, const QString &robots, int line, RuleFindings &out, const GumboNode *node)
{
    if (forbidsIndexing(robots))
        out.add(line, AuditCode::RobotsNoindex, field,
                QStringLiteral("asks search engines not to index the page (\"%1\")").arg(robots.trimmed()), node);
}

QList<AuditFinding> titleFindings(const QString &title, int line)
{
    RuleFindings out;
    titleEmpty(title, line, out);
    // The stand-alone checks measure against the built-in width limits instead of an audit's
    // options.
    titleLengthAndWidth(title, measuredWidth(title, kTitleWidthLimit), kTitleWidthLimit, line, out);
    // Passing an empty list means no findings go first.
    return out.sorted({});
}

QList<AuditFinding> descriptionFindings(const QString &description, int line)
{
    RuleFindings out;
    descriptionLength(description, line, out);
    descriptionWide(description, measuredWidth(description, kDescriptionWidthLimit), kDescriptionWidthLimit, line, out);
    return out.sorted({});
}

QList<AuditFinding> robotsFindings(const QString &robots, int line)
{
    RuleFindings out;
    // With no element to name, the field is given as "robots".
    robotsValue(QStringLiteral("robots"), robots, line, out);
    return out.sorted({});
}

const std::vector<RuleEntry> kAuditRules{
    // Of single elements, in the page's order.
    {canonicalMultiple, true},
    {linkTextGeneric, true},
    {anchorNotCrawlable, true},
    {imageAltMissing, true},
    {titleMultiple, false},
    {outsideHead, false},
    {descriptionMultiple, false},
    {robotsMultiple, false},
    {robotsNoindex, false},
    // Of the page as a whole.
    {descriptionPresent, false},
    {titlePresent, false},
    {keywordsRepeated, false},
    {titleLength, true},
    {descriptionWidth, true},
    {canonicalAddress, true},
    {ogIncomplete, true},
    {ogRelative, true},
    {ogUnusable, true},
    {ogUrlMismatch, true},
};

int AuditInput::lineOf(const GumboNode *node) const
{
    // A node's line is the line of the first byte of its source.
    return lines.lineAt(sourceSpan(node).start);
}

void RuleFindings::add(int line, AuditCode code, const QString &field, const QString &finding, const GumboNode *node)
{
    // The field and the finding are joined with ": ", so "title" and "empty" give "title: empty".
    addText(line, code, field + QStringLiteral(": ") + finding, node);
}

void RuleFindings::addText(int line, AuditCode code, const QString &whole, const GumboNode *node)
{
    m_found.push_back({{line, code, whole}, node});
}

void RuleFindings::addFinding(AuditFinding finding, const GumboNode *node)
{
    m_found.push_back({std::move(finding), node});
}

QList<AuditFinding> RuleFindings::sorted(QList<AuditFinding> first) const
{
    // Sorts a copy, so sorted stays const and can be called more than once.
    std::vector<RuleFinding> found = m_found;
    // On one line, findings tied to an element come before those without one, and two elements are
    // ordered by their places in the page. The stable sort keeps the order in which elementless
    // findings were added.
    std::stable_sort(found.begin(), found.end(), [](const RuleFinding &a, const RuleFinding &b) {
        if (a.finding.line != b.finding.line)
            return a.finding.line < b.finding.line;
        if (!a.node || !b.node)
            return a.node && !b.node;
        return precedes(a.node, b.node);
    });
    // Those given first (the encoding's) stay first on their line.
    for (const RuleFinding &f : found)
        first.append(f.finding);
    // The second stable sort is by line only, so the given findings, appended first, stay ahead on
    // their line, and the order from the first sort is kept.
    std::stable_sort(first.begin(), first.end(),
                     [](const AuditFinding &a, const AuditFinding &b) { return a.line < b.line; });
    return first;
}

} // namespace larkspire::pages
