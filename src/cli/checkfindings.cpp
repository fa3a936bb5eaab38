#include "checkfindings.h"

#include <QSet>

namespace larkspire {

namespace {

bool hasLineBreak(const QString &value)
{
    return value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
}

bool isSpaceNotLineBreak(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

bool hasOuterSpace(const QString &value)
{
    return !value.isEmpty() && (isSpaceNotLineBreak(value.front()) || isSpaceNotLineBreak(value.back()));
}

void checkKeywords(const QString &keywords, QStringList &findings)
{
    bool empty = false;
    QSet<QString> seen;
    QSet<QString> named;
    for (QStringView keyword : QStringView(keywords).split(QLatin1Char(','))) {
        keyword = keyword.trimmed();
        if (keyword.isEmpty()) {
            empty = true;
            continue;
        }
        // Qt folds one character to one; upper-casing first adds the folds
        // that change the length (ß and SS, ﬁ and FI).
        const QString key = keyword.toString().toUpper().toCaseFolded();
        if (seen.contains(key)) {
            if (!named.contains(key)) {
                named.insert(key);
                findings << QStringLiteral("keywords: \"%1\" is repeated").arg(keyword);
            }
        } else {
            seen.insert(key);
        }
    }
    if (empty)
        findings << QStringLiteral("keywords: an empty keyword (two commas in a row, or a comma at the start or end)");
}

} // namespace

QStringList checkFindings(const FieldValues &values)
{
    QStringList findings;
    const auto checkValue = [&findings](const char *field, const QString &value) {
        if (hasLineBreak(value))
            findings << QLatin1String(field) + QLatin1String(": a line break, which splits its META line");
        if (hasOuterSpace(value))
            findings << QLatin1String(field) + QLatin1String(": spaces at the start or end");
    };
    checkValue("company", values.company);
    if (values.description.size() > kDescriptionShownLength)
        findings << QStringLiteral("description: %1 characters long; search results show about the first 155 to 160")
                        .arg(values.description.size());
    checkValue("description", values.description);
    checkKeywords(values.keywords, findings);
    checkValue("keywords", values.keywords);
    return findings;
}

} // namespace larkspire
