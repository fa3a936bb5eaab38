#include "commandline.h"

#include "filesave.h"
#include "inputcheck.h"
#include "larkspire_version.h"
#include "linebreaks.h"
#include "metatags.h"
#include "texts.h"

#include <QCommandLineParser>
#include <QIODevice>

#include <array>

namespace larkspire {

namespace {

void say(QIODevice &device, const QString &text)
{
    device.write(text.toLocal8Bit());
}

} // namespace

bool wantsCommandLine(const QStringList &arguments)
{
    return arguments.size() > 1;
}

int runCommandLine(const QStringList &arguments, QDate today, QIODevice &out, QIODevice &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the HTML META tags a web page needs to be listed well by search engines.\n"
                       "Without options it opens its window; with the three fields it writes the tags\n"
                       "to standard output, or to FILE, exactly as the window saves them."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const std::array fields{
        QCommandLineOption(QStringLiteral("company"), QStringLiteral("The company's or person's full name."),
                           QStringLiteral("NAME")),
        QCommandLineOption(QStringLiteral("description"), QStringLiteral("A description of the web site."),
                           QStringLiteral("TEXT")),
        QCommandLineOption(QStringLiteral("keywords"),
                           QStringLiteral("Keywords for the web site, separated by commas."), QStringLiteral("LIST")),
    };
    for (const QCommandLineOption &field : fields)
        parser.addOption(field);
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the tags to FILE, replacing it whole, instead of "
                                                   "standard output."),
                                    QStringLiteral("FILE"));
    parser.addOption(output);

    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString problem =
            parser.errorText().isEmpty()
                ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().value(0))
                : parser.errorText();
        say(err, QStringLiteral("larkspire: %1\n\n").arg(problem) + parser.helpText());
        return 2;
    }
    if (parser.isSet(help)) {
        say(out, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        say(out, QStringLiteral("larkspire %1\n").arg(QLatin1String(LARKSPIRE_VERSION_STRING)));
        return 0;
    }

    // The same check, in the same order and words, as the window's.
    std::array<QString, 3> values;
    for (size_t i = 0; i < fields.size(); ++i) {
        values[i] = toCrLf(parser.value(fields[i]));
        if (isMissing(values[i])) {
            say(err, QString::fromUtf8(kRequiredFields[i].prompt) + QLatin1Char('\n'));
            return 2;
        }
    }
    const QString tags = buildMetaTags({values[0], values[1], values[2], today.year()});

    if (parser.isSet(output)) {
        const QString path = parser.value(output);
        const SaveOutcome outcome = writeTagsFile(path, tags);
        if (!outcome.saved) {
            say(err, QStringLiteral("larkspire: could not write \"%1\": %2\n").arg(path, outcome.reason));
            return 1;
        }
        return 0;
    }
    const QByteArray bytes = savedFileBytes(tags);
    if (out.write(bytes) != bytes.size()) {
        say(err, QStringLiteral("larkspire: could not write the tags: %1\n").arg(out.errorString()));
        return 1;
    }
    return 0;
}

} // namespace larkspire
