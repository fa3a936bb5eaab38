#pragma once

// What one page's META tags and title say, and what may be wrong with them:
// bytes in, values and findings out. No files, no threads: the site layer
// reads the pages and finds what pages share.

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace larkspire::pages {

// Each kind of finding, with a stable name scripts can filter on.
enum class AuditCode {
    DescriptionMissing,
    DescriptionEmpty,
    DescriptionMultiple,
    DescriptionOutsideHead,
    DescriptionLong,
    DescriptionShort,
    DescriptionDuplicate,
    TitleMissing,
    TitleEmpty,
    TitleMultiple,
    TitleDuplicate,
    RobotsNoindex,
    RobotsMultiple,
    KeywordsRepeated,
    MetaOutsideHead,
    Encoding,
};
inline constexpr int kAuditCodeCount = int(AuditCode::Encoding) + 1;

// "description-missing", ...
QString auditCodeName(AuditCode code);

struct AuditFinding
{
    int line = 0; // 1-based: the element concerned, or the head when something is missing
    AuditCode code = AuditCode::DescriptionMissing;
    QString text; // "field: finding"
};

struct PageAudit
{
    // The first value of each found in the page, character references
    // decoded; nothing when the page has none.
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> description;
    std::optional<QString> keywords;
    std::optional<QString> robots;
    int titleLine = 0; // of the first title and description, to name them when other pages share them
    int descriptionLine = 0;
    QList<AuditFinding> findings; // in the order of their lines
};

PageAudit auditPage(QByteArrayView page);

// What two pages must share for their values to count as the same: the
// value trimmed, runs of white space as one space. Empty for a value that
// says nothing.
QString sameValueKey(const QString &value);

} // namespace larkspire::pages
