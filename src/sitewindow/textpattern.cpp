/*
 * Fills a pattern in two passes: it first splits the pattern into literal text and the values of
 * the placeholders it names, then joins the non-empty values, keeping only the literals that
 * belong to them. For example, "{title} | {site}" with the title "Home" and an empty site gives
 * "Home".
 */
#include "textpattern.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>

namespace larkspire::sitewindow {

QString fillPattern(const QString &pattern, const PatternValues &values)
{
    // The pattern as literal text around each placeholder: literals[i] lies
    // before found[i], the last literal after the last placeholder.
    QStringList literals{QString()};
    QStringList found;
    for (qsizetype i = 0; i < pattern.size();) {
        // When more than one placeholder could match at this position, the first one in the order
        // of values wins; an empty name never matches.
        const auto named = std::find_if(values.begin(), values.end(), [&](const auto &placeholder) {
            return !placeholder.first.isEmpty() && QStringView(pattern).sliced(i).startsWith(placeholder.first);
        });
        if (named == values.end()) {
            literals.last() += pattern[i++];
            continue;
        }
        found << named->second;
        literals << QString();
        i += named->first.size();
    }
    if (found.isEmpty())
        return literals.first(); // fixed text

    QString result;
    qsizetype lastKept = -1;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i].trimmed().isEmpty())
            continue;
        // A kept value is joined to the one kept before it by the separator that followed that
        // earlier value. The leading literal is added only when the first placeholder is the one
        // kept.
        if (lastKept >= 0)
            result += literals[lastKept + 1];
        else if (i == 0)
            result += literals[0];
        result += found[i];
        lastKept = i;
    }
    if (lastKept == found.size() - 1)
        result += literals.last();
    return result;
}

} // namespace larkspire::sitewindow
