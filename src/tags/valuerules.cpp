/*
 * Applies the search-engine rules to one value at a time: description length, repeated and empty
 * keywords, and Robots values that forbid indexing. The findings' wording is built here so that
 * --check and --audit share it. Each keyword and directive check splits the value on commas and
 * trims each piece before testing it.
 */
#include "valuerules.h"

#include <QSet>

namespace larkspire {

QString longDescriptionFinding(qsizetype length)
{
    // Formats the length it is given; the caller decides whether the description is too long.
    return QStringLiteral("%1 characters long; search results show about the first 155 to 160").arg(length);
}

QString repeatedKeywordFinding(QStringView keyword)
{
    return QStringLiteral("\"%1\" is repeated").arg(keyword);
}

QStringList repeatedKeywords(QStringView keywords)
{
    QStringList repeated;
    QSet<QString> seen;
    QSet<QString> named;
    // "seen" holds each folded key met so far, and "named" holds keys already reported. A repeat
    // is therefore listed once, in the spelling of its first repeat: "Red, blue, RED, red" gives
    // ["RED"].
    for (QStringView keyword : keywords.split(QLatin1Char(','))) {
        keyword = keyword.trimmed();
        if (keyword.isEmpty())
            continue;
        // Qt folds one character to one; upper-casing first adds the folds
        // that change the length (ß and SS, ﬁ and FI).
        const QString key = keyword.toString().toUpper().toCaseFolded();
        if (seen.contains(key)) {
            if (!named.contains(key)) {
                named.insert(key);
                repeated << keyword.toString();
            }
        } else {
            seen.insert(key);
        }
    }
    return repeated;
}

bool hasEmptyKeyword(QStringView keywords)
{
    for (QStringView keyword : keywords.split(QLatin1Char(','))) {
        // An empty or all-space value counts as one empty keyword, so "" and " , a" both give
        // true.
        if (keyword.trimmed().isEmpty())
            return true;
    }
    return false;
}

bool forbidsIndexing(QStringView robots)
{
    for (QStringView directive : robots.split(QLatin1Char(','))) {
        directive = directive.trimmed();
        // Only a whole directive matches: "index, NONE" gives true, while "noindexing" gives
        // false.
        if (directive.compare(QLatin1String("noindex"), Qt::CaseInsensitive) == 0 ||
            directive.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace larkspire
