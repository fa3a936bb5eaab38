#include "pageaudit.h"

#include "linebreaks.h"
#include "pageaddress.h"
#include "pageencoding.h"
#include "parsedpage.h"
#include "valuerules.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace larkspire::pages {

namespace {

constexpr std::array<const char *, kAuditCodeCount> kCodeNames{
    "description-missing",
    "description-empty",
    "description-multiple",
    "description-outside-head",
    "description-long",
    "description-short",
    "description-duplicate",
    "title-missing",
    "title-empty",
    "title-multiple",
    "title-duplicate",
    "robots-noindex",
    "robots-multiple",
    "keywords-repeated",
    "meta-outside-head",
    "encoding",
    "title-long",
    "title-short",
    "title-wide",
    "description-wide",
    "canonical-multiple",
    "canonical-relative",
    "canonical-other-site",
    "canonical-unusable",
    "og-incomplete",
    "og-relative",
    "og-url-mismatch",
    "canonical-not-found",
    "og-image-not-found",
};

// The META names the audit reads; Description has findings of its own when
// it stands outside the head.
enum class Name { Author, Description, Keywords, Robots, Copyright, Other };

Name nameOf(QByteArrayView name)
{
    constexpr std::array<std::pair<const char *, Name>, 5> kNames{{{"author", Name::Author},
                                                                   {"description", Name::Description},
                                                                   {"keywords", Name::Keywords},
                                                                   {"robots", Name::Robots},
                                                                   {"copyright", Name::Copyright}}};
    for (const auto &[text, known] : kNames) {
        if (name.compare(QByteArrayView(text), Qt::CaseInsensitive) == 0)
            return known;
    }
    return Name::Other;
}

// Lengths as the window's boxes and --check count them: a line break two.
qsizetype countedLength(const QString &value)
{
    return toCrLf(value).size();
}

// Whether a meta refresh's content sends the reader to an address (not
// only reloads the page): the time, then a separator and a URL.
bool refreshesToAddress(QStringView content)
{
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < content.size() && content[i].isSpace())
            ++i;
    };
    skipSpace();
    const qsizetype timeFrom = i;
    while (i < content.size() && (content[i].isDigit() || content[i] == QLatin1Char('.')))
        ++i;
    if (i == timeFrom)
        return false;
    skipSpace();
    if (i < content.size() && (content[i] == QLatin1Char(';') || content[i] == QLatin1Char(',')))
        ++i;
    skipSpace();
    QStringView rest = content.sliced(i);
    if (rest.startsWith(QLatin1String("url"), Qt::CaseInsensitive)) {
        QStringView after = rest.sliced(3).trimmed();
        if (after.startsWith(QLatin1Char('=')))
            rest = after.sliced(1).trimmed();
    }
    if (rest.startsWith(QLatin1Char('\'')) || rest.startsWith(QLatin1Char('"')))
        rest = rest.sliced(1);
    return !rest.trimmed().isEmpty();
}

// A path below the site root as the server answers it: an index page as its folder.
QString servedPath(QString path)
{
    for (QLatin1String index : {QLatin1String("index.html"), QLatin1String("index.htm")}) {
        if (path.endsWith(index, Qt::CaseInsensitive) &&
            (path.size() == index.size() || path[path.size() - index.size() - 1] == QLatin1Char('/')))
            path.chop(index.size());
    }
    return path;
}

// Whether the canonical href names another page than the one audited.
bool namesAnotherPage(const QString &href, const AuditOptions &options)
{
    if (options.pageAddress) {
        const std::optional<QUrl> resolved = resolvedAddress(*options.pageAddress, href);
        return resolved && !sameAddress(*resolved, *options.pageAddress);
    }
    // Without a base URL, by path below the site root: a root-relative or
    // relative href on an imagined host, an absolute one by its path alone.
    const QUrl site(QStringLiteral("http://site.invalid/"));
    const QUrl here = pageAddress(site, options.pathBelowRoot);
    const std::optional<QUrl> resolved = resolvedAddress(here, href);
    if (!resolved)
        return false;
    const QString theirs = servedPath(resolved->path(QUrl::FullyDecoded));
    const QString ours = here.path(QUrl::FullyDecoded);
    if (theirs == ours)
        return false;
    // An absolute address may hold the path prefix the site is served
    // under, which only a base URL would tell: below the root it names the
    // page when it ends in the page's own path.
    return !(isAbsoluteAddress(href) && ours != QLatin1String("/") && theirs.endsWith(ours));
}

// "field: N characters long; shorter than LIMIT says little in search
// results" for a short title or description, made once for every length
// below the limit: thousands of pages share these few texts instead of each
// holding its own copy.
const QString &shortFinding(AuditCode code, qsizetype length)
{
    const auto made = [](QLatin1String field, int limit) {
        QStringList texts;
        for (int n = 0; n < limit; ++n)
            texts << QStringLiteral("%1: %2 characters long; shorter than %3 says little in search results")
                         .arg(field)
                         .arg(n)
                         .arg(limit);
        return texts;
    };
    static const QStringList titles = made(QLatin1String("title"), kTitleShortLength);
    static const QStringList descriptions = made(QLatin1String("description"), kDescriptionShortLength);
    return (code == AuditCode::TitleShort ? titles : descriptions)[length];
}

struct Seen
{
    int count = 0;
    int firstLine = 0;
};

} // namespace

QString auditCodeName(AuditCode code)
{
    return QLatin1String(kCodeNames[size_t(code)]);
}

std::optional<AuditCode> auditCodeNamed(QStringView name)
{
    for (size_t i = 0; i < kCodeNames.size(); ++i) {
        if (name == QLatin1String(kCodeNames[i]))
            return AuditCode(i);
    }
    return std::nullopt;
}

QString sameValueKey(const QString &value)
{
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
        break;
    }
    return QStringLiteral("redirect");
}

PageAudit auditPage(QByteArrayView page, const std::optional<AuditOptions> &options)
{
    PageAudit audit;
    const ParsedPage parsed(page.sliced(byteOrderMarkLength(page)));
    const QByteArrayView text = parsed.text();
    const GumboNode *head = parsed.head();
    const auto lineOf = [&](const GumboNode *node) { return lineAt(text, sourceSpan(node).start); };
    const int headLine = lineAt(text, qMin<qsizetype>(head->v.element.start_pos.offset, text.size()));
    // A finding's text is "field: finding"; the most common ones come whole,
    // made once, and are shared by every page that has them.
    const auto addText = [&](int line, AuditCode code, const QString &whole) {
        audit.findings.append({line, code, whole});
    };
    const auto add = [&](int line, AuditCode code, const QString &field, const QString &finding) {
        addText(line, code, field + QStringLiteral(": ") + finding);
    };

    if (const std::optional<Finding> encoding = encodingFinding(parsed))
        add(qMax(1, encoding->line), AuditCode::Encoding, QStringLiteral("encoding"), encoding->text);

    Seen titles;
    Seen descriptions;
    Seen robots;
    int keywordsLine = 0;
    int canonicals = 0;
    bool forbidden = false;
    bool redirects = false;
    bool hasOg = false;
    bool ogTitle = false;
    bool ogType = false;
    int ogUrlLine = 0;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        if (isCanonicalLink(node)) {
            if (++canonicals == 1) {
                audit.canonical = QString::fromUtf8(attribute(node, "href")).trimmed();
                audit.canonicalLine = lineOf(node);
            } else if (options) {
                add(lineOf(node), AuditCode::CanonicalMultiple, QStringLiteral("canonical"),
                    QStringLiteral("another canonical link (the first is on line %1); search engines may ignore both")
                        .arg(audit.canonicalLine));
            }
            return;
        }
        if (isHtmlMeta(node)) {
            const QByteArrayView social = socialNameOf(node);
            const QString value = QString::fromUtf8(attribute(node, "content")).trimmed();
            hasOg = hasOg || social.first(qMin<qsizetype>(3, social.size())).compare("og:", Qt::CaseInsensitive) == 0;
            if (social.compare("og:title", Qt::CaseInsensitive) == 0)
                ogTitle = true;
            else if (social.compare("og:type", Qt::CaseInsensitive) == 0)
                ogType = true;
            else if (social.compare("og:url", Qt::CaseInsensitive) == 0 && !audit.ogUrl) {
                audit.ogUrl = value;
                ogUrlLine = lineOf(node);
            } else if (social.compare("og:image", Qt::CaseInsensitive) == 0 && !audit.ogImage) {
                audit.ogImage = value;
                audit.ogImageLine = lineOf(node);
            }
            if (attribute(node, "http-equiv").compare("refresh", Qt::CaseInsensitive) == 0 &&
                refreshesToAddress(QString::fromUtf8(attribute(node, "content"))))
                redirects = true;
        }
        if (isHtmlTitle(node)) {
            if (++titles.count == 1) {
                titles.firstLine = lineOf(node);
                audit.title = textOf(node);
            } else {
                add(lineOf(node), AuditCode::TitleMultiple, QStringLiteral("title"),
                    QStringLiteral("another title (the first is on line %1); a page has one").arg(titles.firstLine));
            }
            return;
        }
        if (!isHtmlMeta(node))
            return;
        const Name name = nameOf(attribute(node, "name"));
        if (name == Name::Other)
            return;
        const int line = lineOf(node);
        const QString value = QString::fromUtf8(attribute(node, "content"));
        const QString field = QString::fromUtf8(attribute(node, "name")).toLower();
        if (!isInside(node, head)) {
            if (name == Name::Description)
                add(line, AuditCode::DescriptionOutsideHead, field,
                    QStringLiteral("outside the head, where search engines may not read it"));
            else
                add(line, AuditCode::MetaOutsideHead, field,
                    QStringLiteral("outside the head, where search engines may not read it"));
        }
        switch (name) {
        case Name::Author:
            if (!audit.author)
                audit.author = value;
            break;
        case Name::Description:
            if (++descriptions.count == 1) {
                descriptions.firstLine = line;
                audit.description = value;
            } else {
                add(line, AuditCode::DescriptionMultiple, field,
                    QStringLiteral("another description (the first is on line %1); a page may have one")
                        .arg(descriptions.firstLine));
            }
            break;
        case Name::Keywords:
            if (!audit.keywords) {
                audit.keywords = value;
                keywordsLine = line;
            }
            break;
        case Name::Robots:
            if (++robots.count == 1) {
                robots.firstLine = line;
                audit.robots = value;
            } else {
                add(line, AuditCode::RobotsMultiple, field,
                    QStringLiteral("another robots element (the first is on line %1)").arg(robots.firstLine));
            }
            forbidden = forbidden || forbidsIndexing(value);
            if (forbidsIndexing(value))
                add(line, AuditCode::RobotsNoindex, field,
                    QStringLiteral("asks search engines not to index the page (\"%1\")").arg(value.trimmed()));
            break;
        case Name::Copyright:
        case Name::Other:
            break;
        }
    });

    if (!audit.description) {
        addText(headLine, AuditCode::DescriptionMissing, QStringLiteral("description: missing"));
    } else if (audit.description->trimmed().isEmpty()) {
        addText(descriptions.firstLine, AuditCode::DescriptionEmpty, QStringLiteral("description: empty"));
    } else {
        const qsizetype length = countedLength(*audit.description);
        if (length > kDescriptionShownLength)
            add(descriptions.firstLine, AuditCode::DescriptionLong, QStringLiteral("description"),
                longDescriptionFinding(length));
        else if (length < kDescriptionShortLength)
            addText(descriptions.firstLine, AuditCode::DescriptionShort,
                    shortFinding(AuditCode::DescriptionShort, length));
    }
    if (!audit.title)
        addText(headLine, AuditCode::TitleMissing, QStringLiteral("title: missing"));
    else if (audit.title->trimmed().isEmpty())
        addText(titles.firstLine, AuditCode::TitleEmpty, QStringLiteral("title: empty"));
    if (audit.keywords) {
        for (const QString &keyword : repeatedKeywords(*audit.keywords))
            add(keywordsLine, AuditCode::KeywordsRepeated, QStringLiteral("keywords"), repeatedKeywordFinding(keyword));
    }
    audit.titleLine = titles.firstLine;
    audit.descriptionLine = descriptions.firstLine;

    const std::optional<QUrl> pageAt = options ? options->pageAddress : std::nullopt;
    if (audit.canonical && pageAt)
        audit.canonicalAddress = resolvedAddress(*pageAt, *audit.canonical);
    else if (audit.canonical && isAbsoluteAddress(*audit.canonical))
        audit.canonicalAddress = QUrl(*audit.canonical);
    if (audit.ogImage && pageAt)
        audit.ogImageAddress = resolvedAddress(*pageAt, *audit.ogImage);
    else if (audit.ogImage && isAbsoluteAddress(*audit.ogImage))
        audit.ogImageAddress = QUrl(*audit.ogImage);

    // A canonical no crawler can visit names no page: the page stands for itself.
    const std::optional<QUrl> baseUrl = options ? options->baseUrl : std::nullopt;
    const bool canonicalUnusable = audit.canonicalAddress && isUnusableAddress(*audit.canonicalAddress, baseUrl);
    if (forbidden)
        audit.notIndexable = NotIndexable::Noindex;
    else if (audit.canonical && !audit.canonical->isEmpty() && !canonicalUnusable &&
             namesAnotherPage(*audit.canonical, options.value_or(AuditOptions{})))
        audit.notIndexable = NotIndexable::Canonicalised;
    else if (redirects)
        audit.notIndexable = NotIndexable::Redirect;

    if (options) {
        // The value's width at the limit's font size, with a finding past the limit.
        const auto measureWidth = [&](const QString &value, const WidthLimit &limit, int line, AuditCode code,
                                      const QString &field) {
            const std::optional<double> width = textWidth(value, limit.fontPixels);
            if (width && *width > limit.pixels)
                add(line, code, field,
                    QStringLiteral("%1 px wide at %2 px; search results show about %3 px")
                        .arg(qRound(*width))
                        .arg(limit.fontPixels)
                        .arg(limit.pixels));
            return width.value_or(0);
        };
        if (audit.title && !audit.title->trimmed().isEmpty()) {
            const QString title = audit.title->simplified();
            if (title.size() > kTitleLongLength)
                add(titles.firstLine, AuditCode::TitleLong, QStringLiteral("title"),
                    QStringLiteral("%1 characters long; search results show about the first %2")
                        .arg(title.size())
                        .arg(kTitleLongLength));
            else if (title.size() < kTitleShortLength)
                addText(titles.firstLine, AuditCode::TitleShort, shortFinding(AuditCode::TitleShort, title.size()));
            audit.titleWidth = measureWidth(title, options->titleWidth, titles.firstLine, AuditCode::TitleWide,
                                            QStringLiteral("title"));
        }
        if (audit.description && !audit.description->trimmed().isEmpty())
            audit.descriptionWidth =
                measureWidth(audit.description->simplified(), options->descriptionWidth, descriptions.firstLine,
                             AuditCode::DescriptionWide, QStringLiteral("description"));
        if (audit.canonical) {
            if (!isAbsoluteAddress(*audit.canonical)) {
                add(audit.canonicalLine, AuditCode::CanonicalRelative, QStringLiteral("canonical"),
                    QStringLiteral("\"%1\" is not an absolute address, which search engines ask for")
                        .arg(*audit.canonical));
            }
            // With a base URL, any address outside the site names another site.
            if (canonicalUnusable)
                add(audit.canonicalLine, AuditCode::CanonicalUnusable, QStringLiteral("canonical"),
                    QStringLiteral("\"%1\" is an address no search engine can visit").arg(*audit.canonical));
            else if (audit.canonicalAddress && options->baseUrl &&
                     isOutsideBase(*audit.canonicalAddress, *options->baseUrl))
                add(audit.canonicalLine, AuditCode::CanonicalOtherSite, QStringLiteral("canonical"),
                    QStringLiteral("\"%1\" lies outside the site").arg(*audit.canonical));
        }
        if (hasOg) {
            QStringList missing;
            if (!ogTitle)
                missing << QStringLiteral("og:title");
            if (!ogType)
                missing << QStringLiteral("og:type");
            if (!audit.ogUrl)
                missing << QStringLiteral("og:url");
            if (!audit.ogImage)
                missing << QStringLiteral("og:image");
            if (!missing.isEmpty())
                add(headLine, AuditCode::OgIncomplete, QStringLiteral("og"),
                    QStringLiteral("missing %1, which sharing needs").arg(missing.join(QStringLiteral(", "))));
        }
        for (const auto &[value, line, name] :
             {std::tuple(audit.ogUrl, ogUrlLine, "og:url"), std::tuple(audit.ogImage, audit.ogImageLine, "og:image")}) {
            if (value && !isAbsoluteAddress(*value))
                add(line, AuditCode::OgRelative, QLatin1String(name),
                    QStringLiteral("\"%1\" is not an absolute address, which sharing needs").arg(*value));
        }
        // og:url names the canonical address: the canonical link's, else the page's own.
        const std::optional<QUrl> canonicalAt =
            audit.canonicalAddress && !canonicalUnusable ? audit.canonicalAddress : pageAt;
        if (audit.ogUrl && canonicalAt && isAbsoluteAddress(*audit.ogUrl) &&
            !sameAddress(QUrl(*audit.ogUrl), *canonicalAt))
            add(ogUrlLine, AuditCode::OgUrlMismatch, QStringLiteral("og:url"),
                QStringLiteral("\"%1\" is not the canonical address %2")
                    .arg(*audit.ogUrl, canonicalAt->toString(QUrl::FullyEncoded)));
    }
    std::stable_sort(audit.findings.begin(), audit.findings.end(),
                     [](const AuditFinding &a, const AuditFinding &b) { return a.line < b.line; });
    return audit;
}

} // namespace larkspire::pages
