/*
 * Defines the program's options and sets up the command line parser with them. It also builds the
 * help text from the parser's own listing, the long explanation below and the exit statuses. It
 * holds small helpers the modes share: shownName escapes user-given text for messages, say writes
 * UTF-8 to a device, and writeStandardOutput turns a failed write into an exit status. Other
 * helpers turn the results of site addressing, robots.txt reading, page reading and the write lock
 * into one-line messages. setUpParser must run on a parser before it parses, so the options it
 * reports are these.
 */
#include "options.h"

#include "exitstatus.h"
#include "fieldvalues.h"
#include "pagefile.h"
#include "siteaddress.h"
#include "sitelock.h"
#include "sitepages.h"
#include "siterobots.h"
#include "standardstream.h"
#include "valuerules.h"

#include <QCommandLineParser>
#include <QDir>
#include <QIODevice>

#include <algorithm>

namespace larkspire::cli {

// Put in place of the path the parser takes from how the program was started, in the help's usage
// line.
const QString kProgram = QStringLiteral("larkspire");

namespace {

const QString kDescription =
    QStringLiteral("Writes the HTML META tags a web page needs to be listed well by search engines.\n"
                   "Without any of its options it opens its window; with the three values it writes\n"
                   "the tags to standard output, or to FILE, exactly as the window saves them, or\n"
                   "puts them into the head of web pages (--insert).");

// The placeholders %1 to %8 are filled in helpText in this order. %1 appears twice, and
// QString::arg replaces each occurrence of the lowest marker, so both get the description's shown
// length.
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
                   "--insert puts the eight lines into the head of each PAGE, an HTML file (an\n"
                   ".html or .htm name; any other file is refused), or a folder: every .html and\n"
                   ".htm file under it. It finds the head as browsers do\n"
                   "and changes nothing else in the page. A block it wrote before is replaced\n"
                   "where it stands; a page that holds it already is not written. A page with its\n"
                   "own META element named Author, Description, Keywords, Robots or Copyright is\n"
                   "left untouched (each one named), unless --replace-existing is given. Pages in\n"
                   "another encoding than UTF-8 are left untouched. One line on standard error\n"
                   "sums up: updated, already current, left untouched; a note follows when\n"
                   "pages are left holding the same description. A page found in a folder\n"
                   "through a symbolic link to a place outside every folder named is skipped\n"
                   "(each one named) unless --follow-outside-links is given; a page named\n"
                   "itself is written wherever it lies.\n"
                   "\n"
                   "--insert --values FILE gives each page its own values from a CSV file (UTF-8,\n"
                   "as spreadsheets save it): the first row names the columns page, company,\n"
                   "description, keywords, title, robots, canonical and image, in any order; page\n"
                   "is a path as --audit writes it. An empty cell, or a page not in the file, takes\n"
                   "the value given on the command line. The whole file is checked before any page\n"
                   "is written. A page whose bytes differ from its row's read-as (the SHA-256\n"
                   "--audit --format csv writes) is left untouched. --check --values FILE checks\n"
                   "each row's values instead of the pages.\n"
                   "\n"
                   "A page's Robots line takes its row's robots value, else --robots, else the\n"
                   "page's own wish, else All. With --base-url, a page's address is the base URL\n"
                   "joined with its path below the site root (--site-root, else the one folder\n"
                   "named); its canonical link names its row's canonical value, else the page its\n"
                   "own canonical link names (kept as it is), else its address. --social's picture\n"
                   "is its row's image, else the page's own og:image (kept), else --image. A page's\n"
                   "own canonical or og:image no crawler can visit (a file: address, localhost, a\n"
                   "private network) counts as none. Every address given is checked: http or\n"
                   "https, no user name or password, normalised; a relative canonical cell is\n"
                   "taken against the page's address.\n"
                   "\n"
                   "--audit reads each PAGE and reports, one line each (\"page:line: field:\n"
                   "finding [code]\"), a description or title missing, empty, given twice or the\n"
                   "same as on other pages (among those search engines may list), a description\n"
                   "outside the head, longer than %1 or shorter than %2 characters, a title longer\n"
                   "than %3 or shorter than %4 characters, a title or description wider than search\n"
                   "results show, a Robots value that keeps the page out of search results,\n"
                   "keywords given twice, META elements outside the head, pages in another\n"
                   "encoding than UTF-8, and canonical links and Open Graph lines given twice,\n"
                   "relative, incomplete, outside the site, or naming a page or file it does not\n"
                   "have. Widths are measured in Liberation Sans, metric-compatible with Arial.\n"
                   "Search engines publish no exact width limit; the defaults (%5 px for a title\n"
                   "at %6 px, %7 px for a description at %8 px) are those audit tools assume.\n"
                   "A page cannot be indexed when its robots say noindex or none, its canonical\n"
                   "link names another page, or it redirects with a meta refresh; the summary\n"
                   "says how many. --format csv writes one row per page that --values reads back;\n"
                   "--format json one JSON object per page per line.\n"
                   "\n");

} // namespace

// The program's own options, apart from the three values.
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Shows this help."));
const QCommandLineOption kVersion(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Shows the version."));
// Takes a value, FILE, as do kValues, kFormat, the width options, kIgnore and the address and
// robots options below; the rest are switches.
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
const QCommandLineOption kFollowOutsideLinks(
    QStringLiteral("follow-outside-links"),
    QStringLiteral("With --insert: also writes the pages found in a folder through symbolic links whose real path "
                   "lies outside every folder named; without it they are skipped, each one named."));
// "-" as FILE reads standard input, the same stream a field's "-FILE" option may read; the help
// says only one of the three values may do so.
const QCommandLineOption kValues(QStringLiteral("values"),
                                 QStringLiteral("With --insert or --check: each page's own values from FILE, CSV "
                                                "with the columns page, company, description, keywords, title, "
                                                "robots, canonical, image and read-as (as --audit --format csv "
                                                "writes it), "
                                                "or from standard input for -. "
                                                "The values given on the command line fill the rest."),
                                 QStringLiteral("FILE"));
const QCommandLineOption kAudit(QStringLiteral("audit"),
                                QStringLiteral("Writes nothing: reports what may be wrong with the META tags and "
                                               "titles of each PAGE (a file, or a folder of .html and .htm files)."));
const QCommandLineOption kFormat(QStringLiteral("format"),
                                 QStringLiteral("With --audit: text (the default), json (one object per page per "
                                                "line) or csv (one row per page, as --values reads it)."),
                                 QStringLiteral("FORMAT"));
// The description is built when the constant is made, from the default width limit, so the help
// always shows the default the audit uses.
const QCommandLineOption kTitleWidth(QStringLiteral("title-width"),
                                     QStringLiteral("With --audit: the width in pixels, at %1 px, beyond which a "
                                                    "title is title-wide (default %2).")
                                         .arg(pages::kTitleWidthLimit.fontPixels)
                                         .arg(pages::kTitleWidthLimit.pixels),
                                     QStringLiteral("PX"));
const QCommandLineOption kDescriptionWidth(QStringLiteral("description-width"),
                                           QStringLiteral("With --audit: the width in pixels, at %1 px, beyond "
                                                          "which a description is description-wide (default %2).")
                                               .arg(pages::kDescriptionWidthLimit.fontPixels)
                                               .arg(pages::kDescriptionWidthLimit.pixels),
                                           QStringLiteral("PX"));
// Several --ignore options may be given; ignoredCodes joins all their values.
const QCommandLineOption kIgnore(QStringLiteral("ignore"),
                                 QStringLiteral("With --audit: leaves out the findings of these codes (comma-"
                                                "separated), from the output, the summary and the exit status."),
                                 QStringLiteral("CODE,..."));

const QCommandLineOption
    kBaseUrl(QStringLiteral("base-url"),
             QStringLiteral("With --insert: the site's address (absolute http or https, no "
                            "user name or password, a path prefix allowed); each page gets a canonical link to its "
                            "own address below it. With --audit: links are checked against "
                            "it."),
             QStringLiteral("URL"));
const QCommandLineOption kSiteRoot(QStringLiteral("site-root"),
                                   QStringLiteral("With --base-url: the folder the base URL stands for (by "
                                                  "default the one folder named)."),
                                   QStringLiteral("FOLDER"));
const QCommandLineOption kCleanUrls(QStringLiteral("clean-urls"),
                                    QStringLiteral("With --base-url or --audit: pages are served without their "
                                                   ".html or .htm suffix (page.html at page)."));

const QCommandLineOption kRobots(QStringLiteral("robots"),
                                 QStringLiteral("With --insert: the block's Robots value for every page whose row "
                                                "gives none (by default each page's own wish, else All), checked "
                                                "against the directives search engines document."),
                                 QStringLiteral("VALUE"));
const QCommandLineOption kSocial(QStringLiteral("social"),
                                 QStringLiteral("With --insert and --base-url: Open Graph and Twitter lines too (the "
                                                "page's title, the description, its address, the company as the "
                                                "site's name, a picture)."));
const QCommandLineOption kImage(QStringLiteral("image"),
                                QStringLiteral("With --social: the picture of every page that has none of its own, "
                                               "an absolute URL or a file inside the site root."),
                                QStringLiteral("URL|FILE"));

const QCommandLineOption kSitemap(QStringLiteral("sitemap"),
                                  QStringLiteral("With --base-url: writes sitemap.xml in the site root, listing each "
                                                 "page search engines may index at its own address (alone, or "
                                                 "after --insert has written the pages), and names it in robots.txt."));
const QCommandLineOption kLastmodFrom(QStringLiteral("lastmod-from"),
                                      QStringLiteral("With --sitemap: mtime takes a page's lastmod from its file's "
                                                     "modification time when neither its lastmod cell nor its "
                                                     "article:modified_time gives one."),
                                      QStringLiteral("SOURCE"));
const QCommandLineOption kRobotsTxt(QStringLiteral("robots-txt"),
                                    QStringLiteral("With --base-url: the site's robots.txt is FILE, read instead of "
                                                   "the one in the site root (which is read only when the base URL "
                                                   "is the host's root), and never written."),
                                    QStringLiteral("FILE"));
const QCommandLineOption kCrawler(QStringLiteral("crawler"),
                                  QStringLiteral("With --base-url: the crawler robots.txt is read for, by its "
                                                 "product token (default %1).")
                                      .arg(pages::kDefaultCrawler),
                                  QStringLiteral("NAME"));

// siteMismatch refuses every other option with this one, so an option added to otherOptions is
// refused with --site too.
const QCommandLineOption kSite(QStringLiteral("site"),
                               QStringLiteral("Opens the site window on the folder PAGE, or asks for a folder: "
                                              "the site's pages in a table, to audit, edit and apply. No other "
                                              "option goes with it."));

// The one list both setUpParser adds to the parser and siteMismatch walks. An option left out of
// it is neither parsed nor refused alongside --site.
QList<QCommandLineOption> otherOptions()
{
    return {kHelp,       kVersion,         kOutput,     kCheck,
            kInsert,     kReplaceExisting, kDryRun,     kFollowOutsideLinks,
            kValues,     kAudit,           kFormat,     kBaseUrl,
            kSiteRoot,   kCleanUrls,       kRobots,     kSocial,
            kImage,      kIgnore,          kTitleWidth, kDescriptionWidth,
            kSite,       kRobotsTxt,       kCrawler,    kSitemap,
            kLastmodFrom};
}

// The field options are added before these, so the help lists the three values first.
void setUpParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(kDescription);
    // -platform is one word, as the toolkit reads it, so that a message names it whole.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addFieldOptions(parser);
    parser.addOptions(otherOptions());
    // The third argument replaces the default "PAGE" in the usage line, showing that pages follow
    // --insert or --audit.
    parser.addPositionalArgument(QStringLiteral("PAGE"),
                                 QStringLiteral("With --insert or --audit: a page or a folder of pages. With "
                                                "--site: the site's folder."),
                                 QStringLiteral("[--insert|--audit PAGE...]"));
}

// Returns the name as it is when it holds no control character. Otherwise it rewrites the name so
// that each control character shows as an escape, and a message cannot break lines or send
// terminal codes. For example "a<TAB>b" becomes a\tb, and U+0007 becomes \x07. A backslash is
// doubled only in a name that needed escaping.
QString shownName(const QString &name)
{
    // C0 controls (below 0x20), DEL (0x7f) and the C1 range (0x80 to 0x9f).
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0); };
    if (std::none_of(name.cbegin(), name.cend(), isControl))
        return name;
    QString shown;
    shown.reserve(name.size() + 8);
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'\n':
            shown += QLatin1String("\\n");
            break;
        case u'\t':
            shown += QLatin1String("\\t");
            break;
        case u'\r':
            shown += QLatin1String("\\r");
            break;
        case 0x1b:
            shown += QLatin1String("\\e");
            break;
        // Doubled, so that a backslash already in the name cannot be read as the start of one of
        // the escapes above.
        case u'\\':
            shown += QLatin1String("\\\\");
            break;
        default:
            // The code is padded to two hex digits, since every control character in range is
            // below 0xa0: 0x85 gives \x85.
            if (isControl(c))
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    return shown;
}

// The text goes out as UTF-8; whether the write succeeded is not checked here.
void say(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// Writes bytes to out and returns status when everything is written. A short write, or a failure
// of a StandardStream to close its descriptor, instead prints one line on err and returns
// kExitWriteFailed. An empty byte array skips the write but still closes, so an error that shows
// only on close is still caught.
int writeStandardOutput(QIODevice &out, const QByteArray &bytes, QIODevice &err, int status)
{
    bool written = bytes.isEmpty() || out.write(bytes) == bytes.size();
    if (written) {
        // Only a StandardStream is closed here; any other device is left open for its owner.
        if (auto *stream = dynamic_cast<StandardStream *>(&out))
            written = stream->closeDescriptor();
    }
    if (!written) {
        say(err, QStringLiteral("larkspire: could not write to standard output: %1\n").arg(out.errorString()));
        return kExitWriteFailed;
    }
    return status;
}

// Empty when every positional argument is acceptable; otherwise it names the first file
// firstNotPage finds, escaped for the message.
QString notPageProblem(const QCommandLineParser &parser)
{
    const std::optional<QString> file = site::firstNotPage(parser.positionalArguments());
    if (!file)
        return {};
    return QStringLiteral("%1: not a page: only .html and .htm files are read and written, never another file.")
        .arg(shownName(*file));
}

// Nothing, with problem untouched, when neither --base-url nor --site-root is given; problem must
// then point somewhere. Otherwise it returns the addressing site::siteAddressing read, even when
// one of its problems has been put into *problem. A caller must look at problem before using the
// result, and should pass it in empty, since None leaves it as it was.
std::optional<site::SiteAddressing> addressingFrom(const QCommandLineParser &parser, QString *problem)
{
    if (!parser.isSet(kBaseUrl) && !parser.isSet(kSiteRoot))
        return std::nullopt;
    site::AddressingRead read = site::siteAddressing(parser.value(kBaseUrl), parser.value(kSiteRoot),
                                                     parser.positionalArguments(), parser.isSet(kCleanUrls));
    switch (read.problem) {
    case site::AddressingProblem::None:
        break;
    case site::AddressingProblem::BadBaseUrl:
        *problem = QStringLiteral("--base-url takes an absolute http or https address with no query or fragment; "
                                  "\"%1\": %2.")
                       .arg(parser.value(kBaseUrl), read.why);
        break;
    case site::AddressingProblem::NoSiteRoot:
        *problem = QStringLiteral("several pages or folders named: --site-root FOLDER says which folder the base "
                                  "URL stands for.");
        break;
    case site::AddressingProblem::RootNotAFolder:
        *problem = QStringLiteral("--site-root takes a folder, not \"%1\".").arg(parser.value(kSiteRoot));
        break;
    }
    return std::move(read.addressing);
}

// An unset --robots-txt passes parser.value's empty string, and an unset --crawler passes
// pages::kDefaultCrawler, so siteRobots always gets a crawler name.
site::SiteRobots robotsFrom(const QCommandLineParser &parser, const site::SiteAddressing &addressing)
{
    return site::siteRobots(addressing, parser.value(kRobotsTxt),
                            parser.isSet(kCrawler) ? parser.value(kCrawler) : pages::kDefaultCrawler.toString());
}

// NotRead has the one reason, so each call gives the same text with pages::kNestingLimit filled
// in.
QString notReadText(pages::NotRead reason)
{
    switch (reason) {
    case pages::NotRead::TooDeep:
        break;
    }
    return QStringLiteral("elements nested more than %1 deep, deeper than browsers read them")
        .arg(pages::kNestingLimit);
}

// Both the page and the root are escaped; the root is shown with the platform's own separators.
QString outsideRootText(const QString &page, const site::SiteAddressing &addressing)
{
    return QStringLiteral("%1: outside the site root \"%2\"; --site-root FOLDER names the folder the base URL "
                          "stands for.")
        .arg(shownName(page), shownName(QDir::toNativeSeparators(addressing.root)));
}

// Returns the parser's help with the program's path in the usage line replaced by kProgram, then
// kDetails with its limits filled in, then the exit statuses. For example, "Usage:
// /usr/bin/larkspire [options]" becomes "Usage: larkspire [options]".
QString helpText(const QCommandLineParser &parser)
{
    // The parser names the program by the path it was started from.
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        // The path runs from just after "Usage: " to the next space, where the parser's listing of
        // options begins.
        const qsizetype end = text.indexOf(QLatin1Char(' '), usage.size());
        text.replace(usage.size(), end - usage.size(), kProgram);
    }
    // Each arg() call fills the lowest remaining marker, so the order of these calls must follow
    // %1 to %8 in kDetails.
    return text +
           kDetails.arg(kDescriptionShownLength)
               .arg(kDescriptionShortLength)
               .arg(pages::kTitleLongLength)
               .arg(pages::kTitleShortLength)
               .arg(pages::kTitleWidthLimit.pixels)
               .arg(pages::kTitleWidthLimit.fontPixels)
               .arg(pages::kDescriptionWidthLimit.pixels)
               .arg(pages::kDescriptionWidthLimit.fontPixels) +
           exitStatusHelp();
}

// A lock that failed with a system error gives that error's text. Otherwise another run holds the
// lock: it is named by process id when holder.pid is above 0, and by its command as well when one
// is known. For example, pid 412 with command "larkspire" adds " (process 412, larkspire)", and
// pid 0 adds nothing.
QString lockRefusedText(const site::WriteLock &lock)
{
    if (lock.error != 0)
        return QStringLiteral("cannot lock %1 for writing: %2")
            .arg(shownName(lock.folder), site::systemText(lock.error));
    const QString who =
        lock.holder.pid <= 0 ? QString()
        : lock.holder.command.isEmpty()
            ? QStringLiteral(" (process %1)").arg(lock.holder.pid)
            : QStringLiteral(" (process %1, %2)").arg(lock.holder.pid).arg(shownName(lock.holder.command));
    return QStringLiteral("another run is writing %1%2: nothing written").arg(shownName(lock.folder), who);
}

} // namespace larkspire::cli
