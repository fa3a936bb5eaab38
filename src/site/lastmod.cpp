/*
 * Validates W3C dates in two steps: one pattern first, then real calendar and clock ranges. A
 * valid value comes back as its trimmed text, unchanged. File times are formatted as UTC lastmods.
 */
#include "lastmod.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace larkspire::site {

std::optional<QString> w3cDate(QStringView value)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(?:Z|[+-](\d{2}):(\d{2})))?$)"));
    const QString text = value.trimmed().toString();
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    // The pattern accepts any two digits, so a day 31 in a 30-day month is refused only here.
    if (!QDate(number(1), number(2), number(3)).isValid())
        return std::nullopt;
    // QTime rejects hour 24 and minute or second 60, so "T24:00Z" is refused.
    if (match.hasCaptured(4)) {
        // A time needs its zone: the pattern asks for it; here only the ranges.
        if (!QTime(number(4), number(5), match.hasCaptured(6) ? number(6) : 0).isValid())
            return std::nullopt;
        // A "Z" zone captures no group 7. An offset such as "+15:00" or "+05:60" is refused.
        if (match.hasCaptured(7) && (number(7) > 14 || number(8) > 59))
            return std::nullopt;
    }
    return text;
}

QString lastmodOf(const QDateTime &modified)
{
    // Seconds are always written and milliseconds are dropped.
    return modified.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

} // namespace larkspire::site
