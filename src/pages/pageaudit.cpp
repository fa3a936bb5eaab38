#include "pageaudit.h"

#include "linebreaks.h"
#include "pageencoding.h"
#include "parsedpage.h"
#include "valuerules.h"

#include <algorithm>
#include <array>

namespace larkspire::pages {

namespace {

constexpr std::array<const char *, kAuditCodeCount> kCodeNames{
    "description-missing", "description-empty", "description-multiple",  "description-outside-head",
    "description-long",    "description-short", "description-duplicate", "title-missing",
    "title-empty",         "title-multiple",    "title-duplicate",       "robots-noindex",
    "robots-multiple",     "keywords-repeated", "meta-outside-head",     "encoding",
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

QString sameValueKey(const QString &value)
{
    return value.simplified();
}

PageAudit auditPage(QByteArrayView page)
{
    PageAudit audit;
    const ParsedPage parsed(page.sliced(byteOrderMarkLength(page)));
    const QByteArrayView text = parsed.text();
    const GumboNode *head = parsed.head();
    const auto lineOf = [&](const GumboNode *node) { return lineAt(text, sourceSpan(node).start); };
    const int headLine = lineAt(text, qMin<qsizetype>(head->v.element.start_pos.offset, text.size()));
    const auto add = [&](int line, AuditCode code, const QString &field, const QString &finding) {
        audit.findings.append({line, code, field + QStringLiteral(": ") + finding});
    };

    if (const std::optional<Finding> encoding = encodingFinding(parsed))
        add(qMax(1, encoding->line), AuditCode::Encoding, QStringLiteral("encoding"), encoding->text);

    Seen titles;
    Seen descriptions;
    Seen robots;
    int keywordsLine = 0;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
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
        add(headLine, AuditCode::DescriptionMissing, QStringLiteral("description"), QStringLiteral("missing"));
    } else if (audit.description->trimmed().isEmpty()) {
        add(descriptions.firstLine, AuditCode::DescriptionEmpty, QStringLiteral("description"),
            QStringLiteral("empty"));
    } else {
        const qsizetype length = countedLength(*audit.description);
        if (length > kDescriptionShownLength)
            add(descriptions.firstLine, AuditCode::DescriptionLong, QStringLiteral("description"),
                longDescriptionFinding(length));
        else if (length < kDescriptionShortLength)
            add(descriptions.firstLine, AuditCode::DescriptionShort, QStringLiteral("description"),
                QStringLiteral("%1 characters long; shorter than %2 says little in search results")
                    .arg(length)
                    .arg(kDescriptionShortLength));
    }
    if (!audit.title)
        add(headLine, AuditCode::TitleMissing, QStringLiteral("title"), QStringLiteral("missing"));
    else if (audit.title->trimmed().isEmpty())
        add(titles.firstLine, AuditCode::TitleEmpty, QStringLiteral("title"), QStringLiteral("empty"));
    if (audit.keywords) {
        for (const QString &keyword : repeatedKeywords(*audit.keywords))
            add(keywordsLine, AuditCode::KeywordsRepeated, QStringLiteral("keywords"), repeatedKeywordFinding(keyword));
    }
    audit.titleLine = titles.firstLine;
    audit.descriptionLine = descriptions.firstLine;
    std::stable_sort(audit.findings.begin(), audit.findings.end(),
                     [](const AuditFinding &a, const AuditFinding &b) { return a.line < b.line; });
    return audit;
}

} // namespace larkspire::pages
