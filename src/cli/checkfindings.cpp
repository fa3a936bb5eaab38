/*
 * Builds the "field: finding" lines for one set of values without changing them. A shared lambda
 * checks each field for line breaks and for non-line-break whitespace at either end. The
 * description also gets a note when it is too long, which comes before its other findings.
 * checkKeywords adds repeated and empty keywords, and robotsIssues adds the robots problems. The
 * lines therefore come out in the order company, description, keywords, robots, title.
 */
#include "checkfindings.h"

#include "robotsrules.h"
#include "valuerules.h"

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
    // A value made only of spaces counts, since its first character is a space. A line break at an
    // end is left to hasLineBreak, so a value ending in "\n" gives one finding, not two.
    return !value.isEmpty() && (isSpaceNotLineBreak(value.front()) || isSpaceNotLineBreak(value.back()));
}

void checkKeywords(const QString &keywords, QStringList &findings)
{
    for (const QString &keyword : repeatedKeywords(keywords))
        findings << QStringLiteral("keywords: ") + repeatedKeywordFinding(keyword);
    if (hasEmptyKeyword(keywords))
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
        findings << QStringLiteral("description: ") + longDescriptionFinding(values.description.size());
    checkValue("description", values.description);
    checkKeywords(values.keywords, findings);
    checkValue("keywords", values.keywords);
    // A row's Robots value is written as given; what search engines would not read is said here.
    for (const RobotsIssue &issue : robotsIssues(values.robots))
        findings << QStringLiteral("robots: ") + robotsIssueText(issue);
    checkValue("title", values.title);
    return findings;
}

} // namespace larkspire
