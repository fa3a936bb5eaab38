// Which of the command line's options go together, and whether the values
// the audit's options take can be read: the checks every run makes before
// any mode starts, kept apart from the options themselves and their help.

#include "options.h"

#include "fieldvalues.h"
#include "robotstxt.h"

#include <QCommandLineParser>

#include <cmath>

namespace larkspire::cli {

// Returns the first reason --site cannot run with the rest of the command line, or an empty string
// when it can. It gathers the field options' names and the long name of each other option except
// --site itself, and reports the first of them that is set, in list order. It then allows at most
// one positional argument, the site's folder.
QString siteMismatch(const QCommandLineParser &parser)
{
    QStringList others = fieldOptionNames();
    for (const QCommandLineOption &option : otherOptions()) {
        // The whole name lists are compared, so only --site is left out; constLast() takes the
        // long name, such as "output" from {"o", "output"}.
        if (option.names() != kSite.names())
            others << option.names().constLast();
    }
    for (const QString &name : std::as_const(others)) {
        if (parser.isSet(name))
            return QStringLiteral("--site opens the site window; leave out --%1.").arg(name);
    }
    // Zero or one folder passes here: none leaves the window to ask for one.
    if (parser.positionalArguments().size() > 1)
        return QStringLiteral("--site opens one folder.");
    return {};
}

// An unset option gives byDefault unchanged. A set one replaces only pixels and keeps the
// default's other fields. Nothing means the text is no number, is zero or below, or is not finite:
// "400" gives 400, while "0", "-3" and "abc" give nothing.
std::optional<pages::WidthLimit> widthLimit(const QCommandLineParser &parser, const QCommandLineOption &option,
                                            pages::WidthLimit byDefault)
{
    pages::WidthLimit limit = byDefault;
    if (!parser.isSet(option))
        return limit;
    bool ok = false;
    limit.pixels = parser.value(option).toDouble(&ok);
    // !(x > 0) is written this way so that NaN fails it too; isfinite also refuses a value that
    // parses as infinite.
    if (!ok || !(limit.pixels > 0) || !std::isfinite(limit.pixels))
        return std::nullopt;
    return limit;
}

// Joins every --ignore given, each split on commas with empty pieces dropped and each name
// trimmed, into one flag per audit code. A code named twice is simply flagged again. At the first
// name auditCodeNamed does not know, the trimmed name goes to *unknown (when given) and the result
// is nothing.
std::optional<std::array<bool, pages::kAuditCodeCount>> ignoredCodes(const QCommandLineParser &parser, QString *unknown)
{
    std::array<bool, pages::kAuditCodeCount> ignored{};
    for (const QString &value : parser.values(kIgnore)) {
        for (const QString &name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const std::optional<pages::AuditCode> code = pages::auditCodeNamed(name.trimmed());
            if (!code) {
                if (unknown)
                    *unknown = name.trimmed();
                return std::nullopt;
            }
            ignored[size_t(*code)] = true;
        }
    }
    return ignored;
}

namespace {
// The values --format accepts, compared exactly (case included) in mismatch.
const QStringList kFormats{QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("csv")};
} // namespace

namespace {

// --sitemap's own rules; alone, it takes no option that writes tags.
QString sitemapMismatch(const QCommandLineParser &parser)
{
    // Without --sitemap, --lastmod-from is the one option this function rules on; every other case
    // is left to mismatch.
    if (!parser.isSet(kSitemap))
        return parser.isSet(kLastmodFrom) ? QStringLiteral("--lastmod-from goes with --sitemap.") : QString();
    if (parser.isSet(kAudit))
        return QStringLiteral("--audit only reads the pages; leave out --sitemap.");
    if (!parser.isSet(kBaseUrl))
        return QStringLiteral("--sitemap needs --base-url URL: the sitemap lists each page's address.");
    if (parser.isSet(kLastmodFrom) && parser.value(kLastmodFrom) != QLatin1String("mtime"))
        return QStringLiteral("--lastmod-from takes mtime, not \"%1\".").arg(parser.value(kLastmodFrom));
    // With --insert, the options that write tags are allowed; mismatch goes on to check them under
    // --insert's rules.
    if (parser.isSet(kInsert))
        return {};
    if (parser.isSet(kOutput) || parser.isSet(kCheck))
        return QStringLiteral("--sitemap writes the sitemap; leave out --output and --check.");
    for (const QCommandLineOption &option : {kRobots, kSocial, kImage, kReplaceExisting, kFollowOutsideLinks}) {
        if (parser.isSet(option))
            return QStringLiteral("--%1 goes with --insert.").arg(option.names().front());
    }
    for (const QString &name : fieldOptionNames()) {
        if (parser.isSet(name))
            return QStringLiteral("--sitemap alone writes no tags; leave out --%1.").arg(name);
    }
    if (parser.positionalArguments().isEmpty())
        return QStringLiteral("--sitemap needs the site's folder.");
    return {};
}

// --robots-txt and --crawler: robots.txt is read for the site at a base URL.
QString robotsMismatch(const QCommandLineParser &parser)
{
    // Neither option given: nothing here to refuse.
    if (!parser.isSet(kRobotsTxt) && !parser.isSet(kCrawler))
        return {};
    if (!parser.isSet(kInsert) && !parser.isSet(kAudit) && !parser.isSet(kSitemap))
        return QStringLiteral("--robots-txt and --crawler go with --insert, --audit or --sitemap.");
    if (!parser.isSet(kBaseUrl))
        return QStringLiteral("--robots-txt and --crawler go with --base-url: robots.txt is read for the site at "
                              "its address.");
    if (parser.isSet(kRobotsTxt) && parser.value(kRobotsTxt).isEmpty())
        return QStringLiteral("--robots-txt takes a file.");
    // The value is shown through shownName, so control characters in it reach the message escaped.
    if (parser.isSet(kCrawler) && !pages::RobotsTxt::isCrawlerName(parser.value(kCrawler)))
        return QStringLiteral("--crawler takes a crawler's product token, letters, \"-\" and \"_\" (such as %1), "
                              "not \"%2\".")
            .arg(pages::kDefaultCrawler, shownName(parser.value(kCrawler)));
    return {};
}

} // namespace

// Returns the first refusal as the message to show, or an empty string when the options go
// together. The order matters: the robots.txt options are checked first, then --sitemap, then
// --audit, then the audit-only options, and last what --insert and --check allow.
QString mismatch(const QCommandLineParser &parser)
{
    if (QString robots = robotsMismatch(parser); !robots.isEmpty())
        return robots;
    // --sitemap alone is checked whole there; with --insert, as --insert too.
    const QString sitemapProblem = sitemapMismatch(parser);
    // --sitemap alone returns here even when empty, so the --insert rules below never see it.
    // --sitemap --insert with no problem goes on through them.
    if (!sitemapProblem.isEmpty() || (parser.isSet(kSitemap) && !parser.isSet(kInsert)))
        return sitemapProblem;
    if (parser.isSet(kAudit)) {
        if (parser.isSet(kOutput) || parser.isSet(kCheck) || parser.isSet(kInsert) || parser.isSet(kValues) ||
            parser.isSet(kReplaceExisting) || parser.isSet(kDryRun))
            return QStringLiteral("--audit only reads the pages; leave out --output, --check, --insert, --values, "
                                  "--replace-existing and --dry-run.");
        for (const QString &name : fieldOptionNames()) {
            if (parser.isSet(name))
                return QStringLiteral("--audit only reads the pages; leave out --%1.").arg(name);
        }
        for (const QCommandLineOption &option : {kRobots, kSocial, kImage}) {
            if (parser.isSet(option))
                return QStringLiteral("--%1 goes with --insert.").arg(option.names().front());
        }
        if (parser.positionalArguments().isEmpty())
            return QStringLiteral("--audit needs at least one page or folder.");
        if (parser.isSet(kFollowOutsideLinks))
            return QStringLiteral("--follow-outside-links goes with --insert.");
        if (parser.isSet(kFormat) && !kFormats.contains(parser.value(kFormat)))
            return QStringLiteral("--format takes text, json or csv, not \"%1\".").arg(parser.value(kFormat));
        // Both widths are read as modes read them; the default only fills an unset option, which
        // always passes.
        for (const auto &[width, byDefault] : {std::pair(&kTitleWidth, pages::kTitleWidthLimit),
                                               std::pair(&kDescriptionWidth, pages::kDescriptionWidthLimit)}) {
            if (!widthLimit(parser, *width, byDefault))
                return QStringLiteral("--%1 takes a width in pixels above 0, not \"%2\".")
                    .arg(width->names().constFirst(), parser.value(*width));
        }
        // unknown is filled only when the check fails, so the message never shows an empty name.
        if (QString unknown; !ignoredCodes(parser, &unknown))
            return QStringLiteral("--ignore takes the codes of findings; \"%1\" is not one.").arg(unknown);
        return {};
    }
    if (parser.isSet(kFormat))
        return QStringLiteral("--format goes with --audit.");
    if (parser.isSet(kIgnore) || parser.isSet(kTitleWidth) || parser.isSet(kDescriptionWidth))
        return QStringLiteral("--ignore, --title-width and --description-width go with --audit.");
    // No --audit reaches this point, so the base URL options can only go with --insert here.
    if (!parser.isSet(kInsert)) {
        for (const QCommandLineOption &option : {kRobots, kSocial, kImage}) {
            if (parser.isSet(option))
                return QStringLiteral("--%1 goes with --insert.").arg(option.names().front());
        }
        for (const QCommandLineOption &option : {kBaseUrl, kSiteRoot, kCleanUrls}) {
            if (parser.isSet(option))
                return QStringLiteral("--%1 goes with --insert or --audit.").arg(option.names().front());
        }
    } else if (!parser.isSet(kBaseUrl) && (parser.isSet(kSiteRoot) || parser.isSet(kCleanUrls))) {
        return QStringLiteral("--site-root and --clean-urls go with --base-url.");
    } else if (parser.isSet(kSocial) && !parser.isSet(kBaseUrl)) {
        return QStringLiteral("--social needs --base-url URL: the lines it writes hold absolute addresses.");
    } else if (parser.isSet(kImage) && !parser.isSet(kSocial)) {
        return QStringLiteral("--image goes with --social.");
    }
    // --audit never reaches this point, so --values is refused only when neither --insert nor
    // --check is set.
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
    if (parser.isSet(kFollowOutsideLinks))
        return QStringLiteral("--follow-outside-links goes with --insert.");
    return {};
}

} // namespace larkspire::cli
