#include "commandline.h"

#include "checkfindings.h"
#include "exitstatus.h"
#include "fieldvalues.h"
#include "filekind.h"
#include "filesave.h"
#include "larkspire_version.h"
#include "metatags.h"
#include "pagevalues.h"
#include "siteaudit.h"
#include "siteinsert.h"
#include "standardstream.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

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
                   "sums up: updated, already current, left untouched; a note follows when\n"
                   "pages are left holding the same description.\n"
                   "\n"
                   "--insert --values FILE gives each page its own values from a CSV file (UTF-8,\n"
                   "as spreadsheets save it): the first row names the columns page, company,\n"
                   "description and keywords; page is a path as --audit writes it. An empty cell,\n"
                   "or a page not in the file, takes the value given on the command line. The\n"
                   "whole file is checked before any page is written. --check --values FILE\n"
                   "checks each row's values instead of the pages.\n"
                   "\n"
                   "--audit reads each PAGE and reports, one line each (\"page:line: field:\n"
                   "finding [code]\"), a description or title missing, empty, given twice or the\n"
                   "same as on other pages, a description outside the head, longer than %1 or\n"
                   "shorter than %2 characters, a Robots value that keeps the page out of search\n"
                   "results, keywords given twice, META elements outside the head, and pages in\n"
                   "another encoding than UTF-8. --format csv writes one row per page that\n"
                   "--values reads back; --format json one JSON object per page per line.\n"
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
const QCommandLineOption kValues(QStringLiteral("values"),
                                 QStringLiteral("With --insert or --check: each page's own values from FILE, CSV "
                                                "with the columns page, company, description and keywords (as "
                                                "--audit --format csv writes it), or from standard input for -. "
                                                "The values given on the command line fill the rest."),
                                 QStringLiteral("FILE"));
const QCommandLineOption kAudit(QStringLiteral("audit"),
                                QStringLiteral("Writes nothing: reports what may be wrong with the META tags and "
                                               "titles of each PAGE (a file, or a folder of .html and .htm files)."));
const QCommandLineOption kFormat(QStringLiteral("format"),
                                 QStringLiteral("With --audit: text (the default), json (one object per page per "
                                                "line) or csv (one row per page, as --values reads it)."),
                                 QStringLiteral("FORMAT"));

const QCommandLineOption kSite(QStringLiteral("site"),
                               QStringLiteral("Opens the site window on the folder PAGE, or asks for a folder: "
                                              "the site's pages in a table, to audit, edit and apply. No other "
                                              "option goes with it."));

QList<QCommandLineOption> otherOptions()
{
    return {kHelp, kVersion, kOutput, kCheck, kInsert, kReplaceExisting, kDryRun, kValues, kAudit, kFormat, kSite};
}

// The words for what is given with --site, or nothing.
QString siteMismatch(const QCommandLineParser &parser)
{
    QStringList others = fieldOptionNames();
    for (const QCommandLineOption &option : otherOptions()) {
        if (option.names() != kSite.names())
            others << option.names().constLast();
    }
    for (const QString &name : std::as_const(others)) {
        if (parser.isSet(name))
            return QStringLiteral("--site opens the site window; leave out --%1.").arg(name);
    }
    if (parser.positionalArguments().size() > 1)
        return QStringLiteral("--site opens one folder.");
    return {};
}

void setUpParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(kDescription);
    // -platform is one word, as the toolkit reads it, so that a message names it whole.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addFieldOptions(parser);
    parser.addOptions(otherOptions());
    parser.addPositionalArgument(QStringLiteral("PAGE"),
                                 QStringLiteral("With --insert or --audit: a page or a folder of pages. With "
                                                "--site: the site's folder."),
                                 QStringLiteral("[--insert|--audit PAGE...]"));
}

const QStringList kFormats{QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("csv")};

// The words for options that do not go together, or nothing.
QString mismatch(const QCommandLineParser &parser)
{
    if (parser.isSet(kAudit)) {
        if (parser.isSet(kOutput) || parser.isSet(kCheck) || parser.isSet(kInsert) || parser.isSet(kValues) ||
            parser.isSet(kReplaceExisting) || parser.isSet(kDryRun))
            return QStringLiteral("--audit only reads the pages; leave out --output, --check, --insert, --values, "
                                  "--replace-existing and --dry-run.");
        for (const QString &name : fieldOptionNames()) {
            if (parser.isSet(name))
                return QStringLiteral("--audit only reads the pages; leave out --%1.").arg(name);
        }
        if (parser.positionalArguments().isEmpty())
            return QStringLiteral("--audit needs at least one page or folder.");
        if (parser.isSet(kFormat) && !kFormats.contains(parser.value(kFormat)))
            return QStringLiteral("--format takes text, json or csv, not \"%1\".").arg(parser.value(kFormat));
        return {};
    }
    if (parser.isSet(kFormat))
        return QStringLiteral("--format goes with --audit.");
    if (parser.isSet(kValues) && !parser.isSet(kInsert) && !parser.isSet(kCheck))
        return QStringLiteral("--values goes with --insert or --check.");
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
    return text + kDetails.arg(kDescriptionShownLength).arg(kDescriptionShortLength) + exitStatusHelp();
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

pages::SiteOptions siteOptions(const QCommandLineParser &parser, QIODevice &err)
{
    pages::SiteOptions options;
    options.replaceExisting = parser.isSet(kReplaceExisting);
    options.dryRun = parser.isSet(kDryRun);
    // Progress only for a person watching: standard error on a terminal.
    options.progress = dynamic_cast<StandardStream *>(&err) && ::isatty(STDERR_FILENO);
    return options;
}

int audit(const QCommandLineParser &parser, QIODevice &out, QIODevice &err)
{
    const QString format = parser.value(kFormat);
    const pages::AuditFormat chosen = format == QLatin1String("json")  ? pages::AuditFormat::Json
                                      : format == QLatin1String("csv") ? pages::AuditFormat::Csv
                                                                       : pages::AuditFormat::Text;
    const pages::AuditSummary summary =
        pages::auditPages(pages::pagesToVisit(parser.positionalArguments()), chosen, 0, out, err);
    const int status = summary.unreadable > 0 ? kExitPageUnreadable : summary.findings > 0 ? kExitFindings : kExitDone;
    if (!summary.written) {
        say(err, QStringLiteral("larkspire: could not write to standard output: %1\n").arg(out.errorString()));
        return kExitWriteFailed;
    }
    return writeStandardOutput(out, {}, err, status);
}

// --insert or --check with --values: each page's values from the table, the
// command line's for the rest.
int insertOrCheckPerPage(const QCommandLineParser &parser, const FieldValues &defaults, QDate today, QIODevice &in,
                         QIODevice &out, QIODevice &err)
{
    const TableRead read = readValuesTable(parser.value(kValues), in, defaults);
    if (!read.table) {
        say(err, read.message);
        return kExitUsage;
    }
    const ValuesTable &table = *read.table;
    if (!table.unusedColumns.isEmpty())
        say(err, QStringLiteral("larkspire: note: the columns %1 of %2 are not written into pages\n")
                     .arg(table.unusedColumns.join(QStringLiteral(", ")), table.source));

    if (parser.isSet(kCheck)) {
        QByteArray text;
        for (const PageRow &row : table.rows) {
            for (const QString &finding : checkFindings(row.values))
                text += QStringLiteral("%1:%2: %3\n").arg(table.source).arg(row.row).arg(finding).toUtf8();
        }
        return writeStandardOutput(out, text, err, text.isEmpty() ? kExitDone : kExitFindings);
    }

    const QStringList pagesGiven = pages::pagesToVisit(parser.positionalArguments());
    QList<pages::PageTags> tags;
    tags.reserve(pagesGiven.size());
    QList<bool> used(table.rows.size(), false);
    const QString shared = buildMetaTags({defaults.company, defaults.description, defaults.keywords, today.year()});
    for (const QString &page : pagesGiven) {
        const QString canonical = QFileInfo(page).canonicalFilePath();
        const auto found = canonical.isEmpty() ? table.byCanonical.cend() : table.byCanonical.constFind(canonical);
        if (found == table.byCanonical.cend()) {
            if (const QString missing = missingDefault(page, defaults, table.source); !missing.isEmpty()) {
                say(err, missing);
                return kExitUsage;
            }
            tags.append({shared, defaults.description});
            continue;
        }
        used[*found] = true;
        const FieldValues &values = table.rows[*found].values;
        tags.append(
            {buildMetaTags({values.company, values.description, values.keywords, today.year()}), values.description});
    }
    if (const qsizetype skipped = used.count(false); skipped > 0)
        say(err, QStringLiteral("larkspire: note: %1 %2 of %3 name pages outside those given: skipped\n")
                     .arg(skipped)
                     .arg(skipped == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                     .arg(table.source));
    const pages::SiteSummary summary = pages::insertIntoPages(pagesGiven, tags, siteOptions(parser, err), out, err);
    return summary.untouched > 0 ? kExitPagesUntouched : kExitDone;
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

SiteWindowRequest siteWindowRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    setUpParser(parser);
    if (!parser.parse(arguments) || !parser.isSet(kSite) || !siteMismatch(parser).isEmpty())
        return {};
    return {true, parser.positionalArguments().value(0)};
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
    setUpParser(parser);

    if (!parser.parse(arguments) || (!parser.isSet(kInsert) && !parser.isSet(kAudit) && !parser.isSet(kSite) &&
                                     !parser.positionalArguments().isEmpty())) {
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
    if (parser.isSet(kHelp))
        return writeStandardOutput(out, helpText(parser).toUtf8(), err);
    if (parser.isSet(kVersion))
        return writeStandardOutput(
            out, QStringLiteral("larkspire %1\n").arg(QLatin1String(LARKSPIRE_VERSION_STRING)).toUtf8(), err);
    if (const QString problem = mismatch(parser); !problem.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(problem));
        return kExitUsage;
    }

    if (parser.isSet(kAudit))
        return audit(parser, out, err);

    const bool perPage = parser.isSet(kValues);
    const ValuesRead read =
        readFieldValues(parser, in, perPage, perPage && parser.value(kValues) == QLatin1String("-"));
    if (!read.values) {
        say(err, read.message);
        return read.status;
    }
    const FieldValues &values = *read.values;
    if (perPage)
        return insertOrCheckPerPage(parser, values, today, in, out, err);

    if (parser.isSet(kCheck)) {
        const QStringList findings = checkFindings(values);
        QByteArray text;
        for (const QString &finding : findings)
            text += finding.toUtf8() + '\n';
        return writeStandardOutput(out, text, err, findings.isEmpty() ? kExitDone : kExitFindings);
    }

    const QString tags = buildMetaTags({values.company, values.description, values.keywords, today.year()});
    if (parser.isSet(kInsert)) {
        const pages::SiteOptions options = siteOptions(parser, err);
        const pages::SiteSummary summary = pages::insertIntoPages(pages::pagesToVisit(parser.positionalArguments()),
                                                                  {{tags, values.description}}, options, out, err);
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
