// --values FILE: the values table read through the one file-or-standard-
// input reader, checked whole by the site layer, and its refusals worded.

#include "modes.h"
#include "options.h"

#include <QCommandLineParser>

namespace larkspire::cli {

std::optional<site::ValuesTable> readValuesFile(const QCommandLineParser &parser, const FieldValues &defaults,
                                                QIODevice &in, QIODevice &err)
{
    const QString path = parser.value(kValues);
    const QString source = path == QLatin1String("-") ? QStringLiteral("standard input") : path;
    const InputRead input = readInput(path, in, true);
    if (!input.bytes) {
        say(err, QStringLiteral("larkspire: could not read the values from \"%1\": %2\n").arg(source, input.reason));
        return std::nullopt;
    }
    site::TableRead read = site::readValuesTable(*input.bytes, source, defaults);
    if (!read.table) {
        const site::TableProblem &problem = read.problem;
        say(err, QStringLiteral("larkspire: %1:%2: %3: %4\n")
                     .arg(source)
                     .arg(problem.row)
                     .arg(problem.column, problem.text));
        return std::nullopt;
    }
    if (!read.table->unusedColumns.isEmpty())
        say(err, QStringLiteral("larkspire: note: the columns %1 of %2 are not written into pages\n")
                     .arg(read.table->unusedColumns.join(QStringLiteral(", ")), source));
    return std::move(read.table);
}

} // namespace larkspire::cli
