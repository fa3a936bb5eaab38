// --check: what may be improved in the values, one line each; with
// --values, each row's, named by the file and row.

#include "checkfindings.h"
#include "exitstatus.h"
#include "modes.h"
#include "options.h"

#include <QCommandLineParser>

namespace larkspire::cli {

int runCheck(const QCommandLineParser &parser, const FieldValues &values, QIODevice &in, QIODevice &out, QIODevice &err)
{
    QByteArray text;
    if (parser.isSet(kValues)) {
        const std::optional<site::ValuesTable> table = readValuesOption(parser, values, in, err);
        if (!table)
            return kExitUsage;
        for (const site::ValuesRow &row : table->rows) {
            for (const QString &finding : checkFindings(site::merged(row.values, values)))
                text += QStringLiteral("%1:%2: %3\n").arg(table->source).arg(row.row).arg(finding).toUtf8();
        }
    } else {
        for (const QString &finding : checkFindings(values))
            text += finding.toUtf8() + '\n';
    }
    return writeStandardOutput(out, text, err, text.isEmpty() ? kExitDone : kExitFindings);
}

} // namespace larkspire::cli
