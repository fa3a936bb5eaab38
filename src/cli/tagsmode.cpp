// The tags themselves: to standard output, or to --output FILE replaced whole.

#include "exitstatus.h"
#include "filesave.h"
#include "metatags.h"
#include "modes.h"
#include "options.h"

#include <QCommandLineParser>

namespace larkspire::cli {

namespace {

int writeFile(const QString &path, const QString &tags, QIODevice &err)
{
    // Only a file can be replaced whole; the save refuses anything else
    // before it is opened (opening a pipe would wait for a reader), and the
    // command line calls every such path one thing.
    const SaveOutcome outcome = writeTagsFile(path, tags);
    if (outcome.saved)
        return kExitDone;
    const QString reason = isNotRegularFile(outcome.refused) ? QStringLiteral("not a regular file") : outcome.reason;
    say(err, QStringLiteral("larkspire: could not write \"%1\": %2\n").arg(path, reason));
    return kExitWriteFailed;
}

} // namespace

int runTags(const QCommandLineParser &parser, const FieldValues &values, QDate today, QIODevice &out, QIODevice &err)
{
    const QString tags = buildMetaTags({values.company, values.description, values.keywords, today.year()});
    if (parser.isSet(kOutput))
        return writeFile(parser.value(kOutput), tags, err);
    return writeStandardOutput(out, savedFileBytes(tags), err, kExitDone);
}

} // namespace larkspire::cli
