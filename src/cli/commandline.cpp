// The dispatcher: the options parsed and checked, then the one mode they
// ask for (modes.h), each in a unit of its own.

#include "commandline.h"

#include "exitstatus.h"
#include "fieldvalues.h"
#include "larkspire_version.h"
#include "modes.h"
#include "options.h"
#include "standardstream.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringDecoder>

#include <csignal>
#include <unistd.h>

namespace larkspire {

using namespace cli;

bool wantsCommandLine(const QStringList &arguments)
{
    // The long names start with the field options. Each other option's names are then split by
    // length: a one-letter name is a short option, anything longer a long one.
    QStringList longNames = fieldOptionNames();
    QStringList shortNames;
    for (const QCommandLineOption &option : otherOptions()) {
        for (const QString &name : option.names())
            (name.size() == 1 ? shortNames : longNames) << name;
    }
    // Starts at 1 to skip the program. A bare "--" ends the options, so nothing after it counts.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (argument.startsWith(QLatin1String("--"))) {
            // Only the part before any "=" is compared, so "--company=X" counts as --company.
            if (longNames.contains(argument.mid(2).section(QLatin1Char('='), 0, 0)))
                return true;
        } else if (argument.size() == 2 && argument.front() == QLatin1Char('-')) {
            if (shortNames.contains(argument.mid(1)))
                return true;
        }
    }
    return false;
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    // Decoded as the toolkit would read them. Strict UTF-8 checking is argumentProblem's job.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

SiteWindowRequest siteWindowRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    setUpParser(parser);
    // A parse error, no --site, or any other option beside it gives an empty request (wanted
    // false). runCommandLine is then left to report the problem.
    if (!parser.parse(arguments) || !parser.isSet(kSite) || !siteMismatch(parser).isEmpty())
        return {};
    // value(0) is empty when no folder was given; the window then asks for one.
    return {true, parser.positionalArguments().value(0)};
}

int runCommandLine(const QStringList &arguments, QDate today, QIODevice &in, QIODevice &out, QIODevice &err)
{
    QCommandLineParser parser;
    setUpParser(parser);

    // Positional arguments are taken only by --insert, --audit, --site and --sitemap. In any other
    // mode, the first positional argument is reported as unexpected, together with the help text.
    if (!parser.parse(arguments) || (!parser.isSet(kInsert) && !parser.isSet(kAudit) && !parser.isSet(kSite) &&
                                     !parser.isSet(kSitemap) && !parser.positionalArguments().isEmpty())) {
        const QString problem =
            parser.errorText().isEmpty()
                ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().value(0))
                : parser.errorText();
        say(err, QStringLiteral("larkspire: %1\n\n").arg(problem) + helpText(parser));
        return kExitUsage;
    }
    if (parser.isSet(kSite)) {
        // Only what is given with --site reaches here; alone, it opens the window.
        const QString problem = siteMismatch(parser);
        say(err, QStringLiteral("larkspire: %1\n")
                     .arg(problem.isEmpty() ? QStringLiteral("--site needs the window.") : problem));
        return kExitUsage;
    }
    // --help and --version are answered before mismatch() is consulted.
    if (parser.isSet(kHelp))
        return writeStandardOutput(out, helpText(parser).toUtf8(), err, kExitDone);
    if (parser.isSet(kVersion))
        return writeStandardOutput(
            out, QStringLiteral("larkspire %1\n").arg(QLatin1String(LARKSPIRE_VERSION_STRING)).toUtf8(), err,
            kExitDone);
    if (const QString problem = mismatch(parser); !problem.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(problem));
        return kExitUsage;
    }

    // --audit and a lone --sitemap read no field values. --sitemap together with --insert runs
    // after the pages, from inside the insert.
    if (parser.isSet(kAudit))
        return runAudit(parser, out, err);
    if (parser.isSet(kSitemap) && !parser.isSet(kInsert))
        return runSitemap(parser, nullptr, false, in, out, err);

    const bool perPage = parser.isSet(kValues);
    // With --values, the command-line values are only defaults and may be missing. Standard input
    // counts as taken when --values itself reads "-".
    const ValuesRead read =
        readFieldValues(parser, in, perPage, perPage && parser.value(kValues) == QLatin1String("-"));
    if (!read.values) {
        say(err, read.message);
        return read.status;
    }
    // --check is tested before --insert, so --check with --insert checks and writes nothing.
    if (parser.isSet(kCheck))
        return runCheck(parser, *read.values, in, out, err);
    if (parser.isSet(kInsert))
        return runInsert(parser, *read.values, today, in, out, err);
    return runTags(parser, *read.values, today, out, err);
}

QString argumentProblem(int argc, const char *const argv[])
{
    for (int i = 1; i < argc; ++i) {
        // A fresh stateless decoder for each argument. A character cut short at the end of one
        // argument is therefore an error, not carried into the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(QByteArrayView(argv[i]));
        if (utf8.hasError())
            return QStringLiteral("argument %1 is not UTF-8 text: %2").arg(i).arg(shownName(text));
    }
    return {};
}

int commandLineMain(int argc, char *argv[])
{
    holdClosedStandardDescriptors();
    // A reader that has gone is a failed write (EPIPE), reported like any other.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(QStringLiteral(LARKSPIRE_VERSION_STRING));
    StandardStream in(STDIN_FILENO);
    StandardStream out(STDOUT_FILENO);
    StandardStream err(STDERR_FILENO);
    // Refused as the same bytes in a file are, never read as replacement characters.
    if (const QString problem = argumentProblem(argc, argv); !problem.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(problem));
        return kExitUsage;
    }
    // The date is read once and passed down, so every mode in a run uses the same year.
    return runCommandLine(QCoreApplication::arguments(), QDate::currentDate(), in, out, err);
}

} // namespace larkspire
