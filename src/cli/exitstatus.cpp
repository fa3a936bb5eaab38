/*
 * Turns kExitStatusMeanings into the "Exit status:" section of --help. exitStatusHelp walks the
 * table in runs of equal status. It joins each run's meanings with "; ", prefixing a mode's
 * meaning with "with --mode, ". paragraph then wraps the result under a "  N  " lead.
 */
#include "exitstatus.h"

#include <QStringList>

namespace larkspire {

namespace {

// "  0  " then the words, wrapped under the first one.
QString paragraph(int status, const QString &text, int width)
{
    const QString first = QStringLiteral("  %1  ").arg(status);
    const QString indent(first.size(), QLatin1Char(' '));
    QString out;
    QString line = first;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        // A line is broken only once it holds a word. A word longer than width therefore stays on
        // the current line instead of leaving an empty one.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
            out += line + QLatin1Char('\n');
            line = indent;
        }
        if (line.size() > indent.size())
            line += QLatin1Char(' ');
        line += word;
    }
    return out + line + QLatin1Char('\n');
}

} // namespace

QString exitStatusHelp(int width)
{
    QString out = QStringLiteral("Exit status:\n");
    for (std::size_t i = 0; i < kExitStatusMeanings.size();) {
        const int status = kExitStatusMeanings[i].status;
        QStringList parts;
        for (; i < kExitStatusMeanings.size() && kExitStatusMeanings[i].status == status; ++i) {
            const ExitStatusMeaning &m = kExitStatusMeanings[i];
            const QString meaning = QString::fromUtf8(m.meaning);
            parts << (*m.mode ? QStringLiteral("with %1, %2").arg(QString::fromUtf8(m.mode), meaning) : meaning);
        }
        out += paragraph(status, parts.join(QStringLiteral("; ")), width);
    }
    return out;
}

} // namespace larkspire
