/*
 * Normalises line breaks in either direction, and returns the input unchanged when it is already
 * in the wanted form.
 */
#include "linebreaks.h"

namespace larkspire {

QString toLineFeeds(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    // CR LF pairs are replaced first; otherwise each pair would become two line feeds.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString toCrLf(const QString &text)
{
    // Every CR and every LF belongs to a pair only when both counts equal the number of pairs.
    const qsizetype pairs = text.count(QLatin1String("\r\n"));
    if (text.count(QLatin1Char('\n')) == pairs && text.count(QLatin1Char('\r')) == pairs)
        return text;
    QString out = toLineFeeds(text);
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

} // namespace larkspire
