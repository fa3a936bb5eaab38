/*
 * Fills a pattern's placeholders in two passes: the first cuts the pattern into literal pieces and
 * the values met, and the second joins the values that are not blank, each with the separator a
 * kept neighbour keeps. The description pattern uses it with the title, company and first
 * paragraph.
 */
#include "valuepattern.h"

#include "sitepage.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>

namespace larkspire::sitewindow {

QString filledPattern(const QString &pattern, const QList<Placeholder> &placeholders)
{
    // The pattern as literal text around each placeholder: literals[i] lies
    // before values[i], the last literal after the last value.
    QStringList literals{QString()};
    QStringList values;
    // At each position the first placeholder in the list whose name starts there wins. An empty
    // name is skipped because it would match everywhere without moving i on.
    for (qsizetype i = 0; i < pattern.size();) {
        const auto named = std::find_if(placeholders.begin(), placeholders.end(), [&](const Placeholder &p) {
            return !p.name.isEmpty() && QStringView(pattern).sliced(i).startsWith(p.name);
        });
        if (named == placeholders.end()) {
            literals.last() += pattern[i++];
            continue;
        }
        values << named->value;
        literals << QString();
        i += named->name.size();
    }
    if (values.isEmpty())
        return literals.first(); // fixed text

    QString result;
    qsizetype lastKept = -1;
    // For "{title} | {site}" without a company, literals are "", " | ", "" and values are T, "". T
    // is kept with literals[0]. The site is skipped, and lastKept 0 is not the last value, so the
    // result is just "T".
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].trimmed().isEmpty())
            continue;
        // The separator after the earlier kept value is used. The text before the first
        // placeholder is used only when the first value is kept.
        if (lastKept >= 0)
            result += literals[lastKept + 1];
        else if (i == 0)
            result += literals[0];
        result += values[i];
        lastKept = i;
    }
    if (lastKept == values.size() - 1)
        result += literals.last();
    return result;
}

QString descriptionFromPattern(const QString &pattern, const SitePage &page, const QString &company)
{
    return filledPattern(pattern, {{QLatin1String(kTitlePlaceholder), page.text(EditField::Title)},
                                   {QLatin1String(kSitePlaceholder), company},
                                   {QLatin1String(kFirstParagraphPlaceholder), page.firstParagraph}});
}

} // namespace larkspire::sitewindow
