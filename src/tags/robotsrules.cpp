/*
 * Splits a robots meta value into directives and checks each one against the known names and the
 * values they take. It also finds a directive that asks the opposite of an earlier one about
 * indexing or following links. robotsDirectives does the splitting and joins an unavailable_after
 * date back together where its comma split it. robotsIssues runs check on each directive and, for
 * a known one, compares its asks with those of every earlier directive. robotsIssueText puts an
 * issue into words. Names are compared without regard to case.
 */
#include "robotsrules.h"

#include <QDateTime>

#include <array>

namespace larkspire {

namespace {

// Directives that take no value: any ':' after one of them makes it a bad value.
constexpr std::array<const char *, 11> kPlain{"all",          "none",        "index",          "noindex",
                                              "follow",       "nofollow",    "noarchive",      "nosnippet",
                                              "noimageindex", "notranslate", "indexifembedded"};

constexpr QLatin1String kUnavailableAfter("unavailable_after");

bool same(QStringView a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The name before a ":" (the whole directive when it has none), and the value after it.
QStringView nameOf(QStringView directive)
{
    const qsizetype colon = directive.indexOf(QLatin1Char(':'));
    return (colon < 0 ? directive : directive.first(colon)).trimmed();
}

QStringView valueOf(QStringView directive)
{
    const qsizetype colon = directive.indexOf(QLatin1Char(':'));
    return colon < 0 ? QStringView() : directive.sliced(colon + 1).trimmed();
}

// A day's name as an RFC 822 or RFC 850 date starts with, before its comma.
bool isDayName(QStringView word)
{
    constexpr std::array<const char *, 7> kDays{"monday", "tuesday",  "wednesday", "thursday",
                                                "friday", "saturday", "sunday"};
    for (const char *day : kDays) {
        const QLatin1String full(day);
        // A full day name or its first three letters: both "Sun" and "Sunday" pass.
        if (word.compare(full, Qt::CaseInsensitive) == 0 || word.compare(full.first(3), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isDate(QStringView text)
{
    const QString date = text.trimmed().toString();
    // An ISO 8601 date and time, or an ISO date alone, is accepted first.
    if (QDateTime::fromString(date, Qt::ISODate).isValid() || QDate::fromString(date, Qt::ISODate).isValid())
        return true;
    // RFC 822 and RFC 850 dates name their zone; Qt reads it as an offset.
    QString zoned = date;
    // For example, "Sat, 15 Nov 2025 12:00:00 GMT" becomes "... +0000", which the RFC 2822 parse
    // then reads.
    for (const char *zone : {" GMT", " UTC", " UT"}) {
        if (zoned.endsWith(QLatin1String(zone))) {
            zoned.chop(qsizetype(qstrlen(zone)));
            zoned += QLatin1String(" +0000");
            break;
        }
    }
    if (QDateTime::fromString(zoned, Qt::RFC2822Date).isValid())
        return true;
    // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT" (month names in English whatever the locale).
    const qsizetype comma = zoned.indexOf(QLatin1Char(','));
    if (comma < 0 || !isDayName(QStringView(zoned).first(comma)) || !zoned.endsWith(QLatin1String(" +0000")))
        return false;
    const QString rest = zoned.sliced(comma + 1).chopped(6).trimmed();
    return QDateTime::fromString(rest, QStringLiteral("dd-MMM-yy hh:mm:ss")).isValid();
}

// A whole number of at least -1 (-1: no limit).
bool isLimit(QStringView text)
{
    bool number = false;
    // toInt fails on empty, fractional or out-of-range text. Of the numbers, -1 and 0 pass and -2
    // does not.
    const int value = text.toInt(&number);
    return number && value >= -1;
}

enum class Known { No, Yes, BadValue };

Known check(QStringView directive)
{
    const QStringView name = nameOf(directive);
    const QStringView value = valueOf(directive);
    // hasValue looks for the colon itself, so "noindex:" with nothing after it still counts as
    // having a value.
    const bool hasValue = directive.contains(QLatin1Char(':'));
    for (const char *plain : kPlain) {
        if (same(name, plain))
            return hasValue ? Known::BadValue : Known::Yes;
    }
    // A missing limit is as bad as a wrong one.
    if (same(name, "max-snippet") || same(name, "max-video-preview"))
        return hasValue && isLimit(value) ? Known::Yes : Known::BadValue;
    if (same(name, "max-image-preview"))
        return hasValue && (same(value, "none") || same(value, "standard") || same(value, "large")) ? Known::Yes
                                                                                                    : Known::BadValue;
    if (name.compare(kUnavailableAfter, Qt::CaseInsensitive) == 0)
        return hasValue && isDate(value) ? Known::Yes : Known::BadValue;
    // A name not listed is reported as unknown, whatever its value.
    return Known::No;
}

// What a directive asks of indexing and of following links: +1 yes, -1 no, 0 nothing.
struct Asks
{
    int index = 0;
    int follow = 0;
};

Asks asksOf(QStringView directive)
{
    if (same(directive, "all"))
        return {1, 1};
    if (same(directive, "none"))
        return {-1, -1};
    if (same(directive, "index"))
        return {1, 0};
    if (same(directive, "noindex"))
        return {-1, 0};
    if (same(directive, "follow"))
        return {0, 1};
    if (same(directive, "nofollow"))
        return {0, -1};
    // Only the six index and follow directives ask anything. The rest, including max-snippet and
    // unavailable_after, give 0 and so can never contradict.
    return {};
}

} // namespace

QStringList robotsDirectives(QStringView robots)
{
    QStringList directives;
    const QList<QStringView> pieces = robots.split(QLatin1Char(','));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString directive = pieces[i].trimmed().toString();
        // "unavailable_after: Sat, 15 Nov 2025 ..." : the day's name and the
        // rest of the date are one directive.
        if (nameOf(directive).compare(kUnavailableAfter, Qt::CaseInsensitive) == 0 && i + 1 < pieces.size() &&
            isDayName(valueOf(directive))) {
            directive += QLatin1Char(',') + pieces[++i].toString();
            directive = directive.trimmed();
        }
        // Empty pieces, from doubled or trailing commas, are dropped.
        if (!directive.isEmpty())
            directives << directive;
    }
    return directives;
}

QList<RobotsIssue> robotsIssues(QStringView robots)
{
    QList<RobotsIssue> issues;
    const QStringList directives = robotsDirectives(robots);
    for (qsizetype i = 0; i < directives.size(); ++i) {
        const Known known = check(directives[i]);
        // Unknown and badly valued directives are reported and skip the contradiction check.
        if (known != Known::Yes) {
            issues.append(
                {known == Known::No ? RobotsIssue::Kind::Unknown : RobotsIssue::Kind::BadValue, directives[i], {}});
            continue;
        }
        const Asks asks = asksOf(directives[i]);
        for (qsizetype j = 0; j < i; ++j) {
            const Asks earlier = asksOf(directives[j]);
            // A product below zero means one directive says yes and the other says no. In "all,
            // nofollow", follow is -1 against 1, so nofollow contradicts all. Only the first
            // earlier clash found is reported, and a repeat such as "index, index" gives a
            // positive product.
            if (asks.index * earlier.index < 0 || asks.follow * earlier.follow < 0) {
                issues.append({RobotsIssue::Kind::Contradiction, directives[i], directives[j]});
                break;
            }
        }
    }
    return issues;
}

QString robotsIssueText(const RobotsIssue &issue)
{
    switch (issue.kind) {
    case RobotsIssue::Kind::Unknown:
        return QStringLiteral("unknown robots directive \"%1\"").arg(issue.directive);
    case RobotsIssue::Kind::BadValue:
        return QStringLiteral("robots directive \"%1\" has a value it does not take").arg(issue.directive);
    case RobotsIssue::Kind::Contradiction:
        // A contradiction falls through to the text after the switch, which also names the earlier
        // directive.
        break;
    }
    return QStringLiteral("robots directive \"%1\" contradicts \"%2\"").arg(issue.directive, issue.other);
}

} // namespace larkspire
