#include "commandline.h"

#include "checkfindings.h"
#include "exitstatus.h"
#include "fieldvalues.h"
#include "filekind.h"
#include "filesave.h"
#include "larkspire_version.h"
#include "metatags.h"
#include "siteinsert.h"
#include "standardstream.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

namespace larkspire {

namespace {

const QString kProgram = QStringLiteral("larkspire");

const QString kDescription =
    QStringLiteral("Writes the HTML META tags a web page needs to be listed well by search engines.\n"
                   "Without any of its options it opens its window; with the three values it writes\n"
                   "the tags to standard output, or to FILE, exactly as the window saves them, or\n"
                   "puts them into the head of web pages (--insert).");

const QString kDetails =
    QStringLiteral("\n"
                   "Each value may be given as it is (--company NAME) or read from a file\n"
                   "(--company-file FILE, or - for standard input, for one of the three). A file\n"
                   "holds UTF-8 text; one line end at its end is dropped, any other line break\n"
                   "stays, as in the window.\n"
                   "\n"
                   "Characters are counted as the window's boxes count them: in UTF-16 code units,\n"
                   "so a line break (CR LF) counts two and an emoji outside the Basic Multilingual\n"
                   "Plane counts two, and a combining mark counts as one of its own.\n"
                   "\n"
                   "--check reports, one line each (\"field: finding\"): a description longer than\n"
                   "%1 characters, keywords given twice (case and surrounding spaces ignored),\n"
                   "empty keywords, a line break inside a value, and spaces at the start or end\n"
                   "of a value.\n"
                   "\n"
                   "--insert puts the eight lines into the head of each PAGE, an HTML file, or a\n"
                   "folder: every .html and .htm file under it. It finds the head as browsers do\n"
                   "and changes nothing else in the page. A block it wrote before is replaced\n"
                   "where it stands; a page that holds it already is not written. A page with its\n"
                   "own META element named Author, Description, Keywords, Robots or Copyright is\n"
                   "left untouched (each one named), unless --replace-existing is given. Pages in\n"
                   "another encoding than UTF-8 are left untouched. One line on standard error\n"
                   "sums up: updated, already current, left untouched.\n"
                   "\n");

// The program's own options, apart from the three values.
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Shows this help."));
const QCommandLineOption kVersion(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Shows the version."));
const QCommandLineOption kOutput(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("Writes the tags to FILE, replacing it whole, instead of standard "
                                                "output. FILE must be a regular file or not yet exist."),
                                 QStringLiteral("FILE"));
const QCommandLineOption kCheck(QStringLiteral("check"),
                                QStringLiteral("Writes no tags: prints what may be improved in the values."));
const QCommandLineOption kInsert(QStringLiteral("insert"),
                                 QStringLiteral("Puts the tags into the head of each PAGE (a file, or a folder of "
                                                ".html and .htm files), nothing else in it changed."));
const QCommandLineOption kReplaceExisting(QStringLiteral("replace-existing"),
                                          QStringLiteral("With --insert: removes the page's own Author, "
                                                         "Description, Keywords, Robots and Copyright META "
                                                         "elements instead of leaving the page untouched."));
const QCommandLineOption kDryRun(QStringLiteral("dry-run"),
                                 QStringLiteral("With --insert: writes nothing; prints what would change."));

QList<QCommandLineOption> otherOptions()
{
    return {kHelp, kVersion, kOutput, kCheck, kInsert, kReplaceExisting, kDryRun};
}

// The words for options that do not go together, or nothing.
QString mismatch(const QCommandLineParser &parser)
{
    if (parser.isSet(kCheck) && parser.isSet(kOutput))
        return QStringLiteral("--check writes no tags; leave out --output.");
    if (parser.isSet(kInsert)) {
        if (parser.isSet(kOutput) || parser.isSet(kCheck))
            return QStringLiteral("--insert writes into the pages; leave out --output and --check.");
        if (parser.positionalArguments().isEmpty())
            return QStringLiteral("--insert needs at least one page or folder.");
        return {};
    }
    if (parser.isSet(kReplaceExisting) || parser.isSet(kDryRun))
        return QStringLiteral("--replace-existing and --dry-run go with --insert.");
    return {};
}

void say(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// The bytes reach standard output whole, or err says why not. A failure may
// show only when the descriptor is closed, so that is checked too.
int writeStandardOutput(QIODevice &out, const QByteArray &bytes, QIODevice &err, int status = kExitDone)
{
    bool written = bytes.isEmpty() || out.write(bytes) == bytes.size();
    if (written) {
        if (auto *stream = dynamic_cast<StandardStream *>(&out))
            written = stream->closeDescriptor();
    }
    if (!written) {
        say(err, QStringLiteral("larkspire: could not write to standard output: %1\n").arg(out.errorString()));
        return kExitWriteFailed;
    }
    return status;
}

QString helpText(const QCommandLineParser &parser)
{
    // The parser names the program by the path it was started from.
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        const qsizetype end = text.indexOf(QLatin1Char(' '), usage.size());
        text.replace(usage.size(), end - usage.size(), kProgram);
    }
    return text + kDetails.arg(kDescriptionShownLength) + exitStatusHelp();
}

int writeFile(const QString &path, const QString &tags, QIODevice &err)
{
    // Only a file can be replaced whole. Anything else is refused before it
    // is opened: opening a pipe would wait for a reader.
    QString reason;
    if (isNotRegularFile(fileKind(path))) {
        reason = QStringLiteral("not a regular file");
    } else {
        const SaveOutcome outcome = writeTagsFile(path, tags);
        if (outcome.saved)
            return kExitDone;
        reason = outcome.reason;
    }
    say(err, QStringLiteral("larkspire: could not write \"%1\": %2\n").arg(path, reason));
    return kExitWriteFailed;
}

} // namespace

bool wantsCommandLine(const QStringList &arguments)
{
    QStringList longNames = fieldOptionNames();
    QStringList shortNames;
    for (const QCommandLineOption &option : otherOptions()) {
        for (const QString &name : option.names())
            (name.size() == 1 ? shortNames : longNames) << name;
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (argument.startsWith(QLatin1String("--"))) {
            if (longNames.contains(argument.mid(2).section(QLatin1Char('='), 0, 0)))
                return true;
        } else if (argument.size() == 2 && argument.front() == QLatin1Char('-')) {
            if (shortNames.contains(argument.mid(1)))
                return true;
        }
    }
    return false;
}

bool wantsCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return wantsCommandLine(arguments);
}

int runCommandLine(const QStringList &arguments, QDate today, QIODevice &in, QIODevice &out, QIODevice &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    // -platform is one word, as the toolkit reads it, so that a message names it whole.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addFieldOptions(parser);
    parser.addOptions(otherOptions());
    parser.addPositionalArgument(QStringLiteral("PAGE"), QStringLiteral("With --insert: a page or a folder of pages."),
                                 QStringLiteral("[--insert PAGE...]"));

    if (!parser.parse(arguments) || (!parser.isSet(kInsert) && !parser.positionalArguments().isEmpty())) {
        const QString problem =
            parser.errorText().isEmpty()
                ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().value(0))
                : parser.errorText();
        say(err, QStringLiteral("larkspire: %1\n\n").arg(problem) + helpText(parser));
        return kExitUsage;
    }
    if (parser.isSet(kHelp))
        return writeStandardOutput(out, helpText(parser).toUtf8(), err);
    if (parser.isSet(kVersion))
        return writeStandardOutput(
            out, QStringLiteral("larkspire %1\n").arg(QLatin1String(LARKSPIRE_VERSION_STRING)).toUtf8(), err);
    if (const QString problem = mismatch(parser); !problem.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(problem));
        return kExitUsage;
    }

    const ValuesRead read = readFieldValues(parser, in);
    if (!read.values) {
        say(err, read.message);
        return read.status;
    }
    const FieldValues &values = *read.values;

    if (parser.isSet(kCheck)) {
        const QStringList findings = checkFindings(values);
        QByteArray text;
        for (const QString &finding : findings)
            text += finding.toUtf8() + '\n';
        return writeStandardOutput(out, text, err, findings.isEmpty() ? kExitDone : kExitFindings);
    }

    const QString tags = buildMetaTags({values.company, values.description, values.keywords, today.year()});
    if (parser.isSet(kInsert)) {
        pages::SiteOptions options;
        options.replaceExisting = parser.isSet(kReplaceExisting);
        options.dryRun = parser.isSet(kDryRun);
        // Progress only for a person watching: standard error on a terminal.
        options.progress = dynamic_cast<StandardStream *>(&err) && ::isatty(STDERR_FILENO);
        const pages::SiteSummary summary =
            pages::insertIntoPages(pages::pagesToVisit(parser.positionalArguments()), tags, options, out, err);
        return summary.untouched > 0 ? kExitPagesUntouched : kExitDone;
    }
    if (parser.isSet(kOutput))
        return writeFile(parser.value(kOutput), tags, err);
    return writeStandardOutput(out, savedFileBytes(tags), err);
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
    return runCommandLine(QCoreApplication::arguments(), QDate::currentDate(), in, out, err);
}

} // namespace larkspire
