// --audit: the site layer's rows put into text lines, JSON Lines or CSV on
// standard output, a few pages at a time; unreadable pages and the summary
// line on standard error.

#include "exitstatus.h"
#include "modes.h"
#include "options.h"
#include "siteaddress.h"
#include "siteaudit.h"
#include "sitepages.h"
#include "textwidth.h"

#include <QCommandLineParser>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace larkspire::cli {

namespace {

// Picked in runAudit from the format option; any name but "json" or "csv" gives Text.
enum class AuditFormat {
    Text, // "page:line: field: finding [code]"
    Json, // one object per page per line
    Csv,  // one row per page, as --values reads it back
};

// 64 KiB, 65536 bytes: the buffer is written out once it holds at least this much.
constexpr qsizetype kFlushAt = 64 * 1024;

QJsonValue jsonValue(const std::optional<QString> &value)
{
    // An absent value stays JSON null, so absent and empty remain distinct.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString linkHref(const pages::AuditFinding &finding)
{
    return finding.href.value_or(QString());
}

// robots.txt's lines as Lighthouse's robots.txt audit words its reasons.
QString robotsLineText(pages::RobotsLineProblem problem)
{
    // Two problems share one wording. DollarNotAtEnd, like any value not listed, leaves the switch
    // and reaches the final return.
    switch (problem) {
    case pages::RobotsLineProblem::NoColon:
        return QStringLiteral("Syntax not understood");
    case pages::RobotsLineProblem::UnknownDirective:
        return QStringLiteral("Unknown directive");
    case pages::RobotsLineProblem::SitemapNotUrl:
        return QStringLiteral("Invalid sitemap URL");
    case pages::RobotsLineProblem::SitemapProtocol:
        return QStringLiteral("Invalid sitemap URL protocol");
    case pages::RobotsLineProblem::NoUserAgentValue:
    case pages::RobotsLineProblem::RuleBeforeUserAgent:
        return QStringLiteral("No user-agent specified");
    case pages::RobotsLineProblem::PatternStart:
        return QStringLiteral("Pattern should either be empty, start with \"/\" or \"*\"");
    case pages::RobotsLineProblem::DollarNotAtEnd:
        break;
    }
    return QStringLiteral("\"$\" should only be used at the end of the pattern");
}

// What is wrong with a sitemap file, with the reader's detail.
QString sitemapFaultText(site::SitemapFault fault, const QString &detail)
{
    // IndexInIndex, and any value not listed, falls through to the text after the switch.
    switch (fault) {
    case site::SitemapFault::NotWellFormed:
        return QStringLiteral("not well-formed XML: %1").arg(detail);
    case site::SitemapFault::Declarations:
        return QStringLiteral("declares a DTD or entities, which a sitemap never needs: not read");
    case site::SitemapFault::WrongRoot:
        return QStringLiteral("the root element is <%1>, not <urlset> or <sitemapindex>").arg(detail);
    case site::SitemapFault::WrongNamespace:
        return QStringLiteral("the root element's namespace is \"%1\", not \"%2\"")
            .arg(detail, QLatin1String(site::kSitemapNamespace));
    case site::SitemapFault::LocNotAbsolute:
        return QStringLiteral("loc \"%1\" is not an absolute http or https address").arg(detail);
    case site::SitemapFault::LocNotUnderBase:
        return QStringLiteral("loc \"%1\" is not under the base URL").arg(detail);
    case site::SitemapFault::BadLastmod:
        return QStringLiteral("lastmod \"%1\" is not a W3C date or date and time").arg(detail);
    case site::SitemapFault::TooManyUrls:
        return QStringLiteral("lists more addresses than a sitemap may");
    case site::SitemapFault::TooLarge:
        return QStringLiteral("larger than a sitemap may be: not read");
    case site::SitemapFault::PartUnreadable:
        return QStringLiteral("a part the index names cannot be read: %1").arg(detail);
    case site::SitemapFault::IndexInIndex:
        break;
    }
    return QStringLiteral("a part the index names is an index itself: not followed");
}

QString fileFindingText(const site::FileFinding &finding)
{
    // Empty when the finding has no address; only the two sitemap address cases use it.
    const QString url = finding.url ? finding.url->toString(QUrl::FullyEncoded) : QString();
    // Each case dereferences the optional field that belongs to its code. Codes not listed here
    // give an empty text.
    switch (finding.code) {
    case pages::AuditCode::RobotsTxtInvalid:
        return QStringLiteral("robots.txt: %1").arg(robotsLineText(*finding.robotsProblem));
    case pages::AuditCode::RobotsTxtNoSitemap:
        return QStringLiteral("robots.txt: names no sitemap");
    case pages::AuditCode::SitemapInvalid:
        return QStringLiteral("sitemap: %1").arg(sitemapFaultText(*finding.sitemapFault, finding.detail));
    case pages::AuditCode::SitemapNotFound:
        return QStringLiteral("sitemap: \"%1\" is the address of no page audited").arg(url);
    case pages::AuditCode::SitemapUnindexable:
        return QStringLiteral("sitemap: \"%1\" names a page that cannot be indexed (%2)")
            .arg(url, pages::notIndexableName(*finding.notIndexable));
    default:
        return {};
    }
}

// The site layer words each page's own findings; those found across the
// site are worded here, from the row.
QString findingText(const site::AuditRow &row, const pages::AuditFinding &finding, const QString &crawler)
{
    switch (finding.code) {
    case pages::AuditCode::RobotsTxtBlocked:
        return QStringLiteral("robots.txt: line %1 keeps %2 from the page, so it is never read")
            .arg(row.robotsLine)
            .arg(crawler);
    case pages::AuditCode::NoindexBlocked:
        return QStringLiteral("robots: noindex is never read: robots.txt line %1 keeps %2 from the page, which "
                              "may still be listed by its address")
            .arg(row.robotsLine)
            .arg(crawler);
    case pages::AuditCode::CanonicalNotFound:
        return QStringLiteral("canonical: \"%1\" is the address of no page audited")
            .arg(row.audit.canonical.value_or(QString()));
    case pages::AuditCode::OgImageNotFound:
        // The two-argument arg fills %1 and %2 in a single pass.
        return QStringLiteral("og:image: \"%1\" names %2, which does not exist")
            .arg(row.audit.ogImage.value_or(QString()), row.ogImageFile);
    case pages::AuditCode::LinkBroken:
        return QStringLiteral("link: \"%1\" names no file of the site").arg(shownName(linkHref(finding)));
    case pages::AuditCode::LinkFragmentMissing:
        return QStringLiteral("link: \"%1\": no element there has that id or a name").arg(shownName(linkHref(finding)));
    case pages::AuditCode::LinkToRedirect:
        return QStringLiteral("link: \"%1\" leads to a page that sends the reader on")
            .arg(shownName(linkHref(finding)));
    case pages::AuditCode::OrphanPage:
        return QStringLiteral("page: no other page of the site links to it");
    case pages::AuditCode::NotInSitemap:
        return QStringLiteral("sitemap: the page can be indexed, and sitemap.xml does not list it");
    default:
        // Findings of the page itself keep the wording the site layer gave them.
        return finding.text;
    }
}

QByteArray formatted(const site::AuditRow &row, AuditFormat format, const QString &crawler)
{
    const pages::PageAudit &audit = row.audit;
    switch (format) {
    case AuditFormat::Text: {
        QByteArray text;
        for (const pages::AuditFinding &f : audit.findings) {
            // Listed by target before the pages (brokenTargetsText).
            if (f.code == pages::AuditCode::LinkBroken)
                continue;
            // As in "index.html:12: text [code]": %1 and %2 are filled first, then the finding
            // text and the code name.
            text += QStringLiteral("%1:%2: %3 [%4]\n")
                        .arg(shownName(row.page))
                        .arg(f.line)
                        .arg(findingText(row, f, crawler), pages::auditCodeName(f.code))
                        .toUtf8();
        }
        return text;
    }
    case AuditFormat::Json: {
        QJsonArray findings;
        for (const pages::AuditFinding &f : audit.findings) {
            // Unlike the text form, JSON keeps LinkBroken findings in each page's object, with
            // their href.
            QJsonObject finding{{QStringLiteral("line"), f.line},
                                {QStringLiteral("code"), pages::auditCodeName(f.code)},
                                {QStringLiteral("text"), findingText(row, f, crawler)}};
            if (f.href)
                finding.insert(QStringLiteral("href"), *f.href);
            findings.append(finding);
        }
        // "indexable" is true exactly when there is no reason, and "reason" is then null.
        const QJsonObject page{{QStringLiteral("page"), row.page},
                               {QStringLiteral("title"), jsonValue(audit.title)},
                               {QStringLiteral("author"), jsonValue(audit.author)},
                               {QStringLiteral("description"), jsonValue(audit.description)},
                               {QStringLiteral("keywords"), jsonValue(audit.keywords)},
                               {QStringLiteral("robots"), jsonValue(audit.robots)},
                               {QStringLiteral("indexable"), !audit.notIndexable},
                               {QStringLiteral("reason"), audit.notIndexable
                                                              ? QJsonValue(pages::notIndexableName(*audit.notIndexable))
                                                              : QJsonValue(QJsonValue::Null)},
                               {QStringLiteral("findings"), findings}};
        // The compact form has no line breaks, so the added newline makes one object per line.
        return QJsonDocument(page).toJson(QJsonDocument::Compact) + '\n';
    }
    case AuditFormat::Csv:
        // The matching header is written once, before the rows.
        return site::auditCsvRow(row);
    }
    // Reached only by a value outside the enum.
    return {};
}

// A file of the site's that is not a page: in the text form each finding
// under the file's name, in JSON Lines one object; never a CSV row.
QByteArray formatted(const site::SiteFileAudit &file, AuditFormat format)
{
    QByteArray bytes;
    // For CSV, neither branch runs and the result is empty, so files add nothing to a CSV.
    if (format == AuditFormat::Text) {
        for (const site::FileFinding &f : file.findings)
            bytes += QStringLiteral("%1:%2: %3 [%4]\n")
                         .arg(shownName(file.file))
                         .arg(f.line)
                         .arg(fileFindingText(f), pages::auditCodeName(f.code))
                         .toUtf8();
    } else if (format == AuditFormat::Json) {
        QJsonArray findings;
        for (const site::FileFinding &f : file.findings) {
            QJsonObject finding{{QStringLiteral("line"), f.line},
                                {QStringLiteral("code"), pages::auditCodeName(f.code)},
                                {QStringLiteral("text"), fileFindingText(f)}};
            if (f.url)
                finding.insert(QStringLiteral("url"), f.url->toString(QUrl::FullyEncoded));
            findings.append(finding);
        }
        const QJsonObject object{{QStringLiteral("file"), file.file}, {QStringLiteral("findings"), findings}};
        bytes = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    return bytes;
}

QString readReason(site::ReadProblem problem, const QString &systemReason)
{
    // Every other problem is shown with the system's own reason text.
    return problem == site::ReadProblem::NotRegularFile ? QStringLiteral("cannot read: not a regular file")
                                                        : QStringLiteral("cannot read: %1").arg(systemReason);
}

// Each file the site's links name that is not there, once, with every page
// and line that links to it.
QByteArray brokenTargetsText(const QList<site::BrokenTarget> &targets)
{
    QByteArray text;
    for (const site::BrokenTarget &target : targets) {
        // For two referring places: "x: no such file, linked from 2 places [code]", followed by
        // two indented lines.
        text += QStringLiteral("%1: no such file, linked from %2 %3 [%4]\n")
                    .arg(shownName(target.target))
                    .arg(target.from.size())
                    .arg(target.from.size() == 1 ? QStringLiteral("place") : QStringLiteral("places"),
                         pages::auditCodeName(pages::AuditCode::LinkBroken))
                    .toUtf8();
        for (const site::BrokenTarget::From &from : target.from)
            text += QStringLiteral("  %1:%2: \"%3\"\n")
                        .arg(shownName(from.page))
                        .arg(from.line)
                        .arg(shownName(from.href))
                        .toUtf8();
    }
    return text;
}

// "; links: 120 checked, 2 broken, 30 to other sites not checked"; nothing
// without the link check or without a link.
QString linksSummary(const site::AuditCounts &counts)
{
    // Empty when there are no internal links and no external links.
    if (counts.linksInternal <= 0 && counts.linksExternal == 0)
        return {};
    return QStringLiteral("; links: %1 checked, %2 broken, %3 to other sites not checked")
        .arg(counts.linksInternal)
        .arg(counts.byCode[size_t(pages::AuditCode::LinkBroken)])
        .arg(counts.linksExternal);
}

QString readReason(const site::AuditRow &row)
{
    // A page that was read but not audited is reported by that reason, ahead of any read problem.
    if (row.audit.notRead)
        return notReadText(*row.audit.notRead) + QStringLiteral(": not audited");
    return readReason(row.problem, row.systemReason);
}

} // namespace

int runAudit(const QCommandLineParser &parser, QIODevice &out, QIODevice &err)
{
    const QString name = parser.value(kFormat);
    const AuditFormat format = name == QLatin1String("json")  ? AuditFormat::Json
                               : name == QLatin1String("csv") ? AuditFormat::Csv
                                                              : AuditFormat::Text;
    // Option combinations that fail are reported before any page is read, with the usage status.
    if (const QString notPage = notPageProblem(parser); !notPage.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(notPage));
        return kExitUsage;
    }
    QString problem;
    // The problem comes back through the pointer and is checked before the optional.
    std::optional<site::SiteAddressing> addressing = addressingFrom(parser, &problem);
    if (!problem.isEmpty()) {
        say(err, QStringLiteral("larkspire: %1\n").arg(problem));
        return kExitUsage;
    }
    if (!addressing) {
        // No base URL or site root: the one folder named stands for the
        // site, to tell which page a canonical link or a link names.
        addressing = site::siteAddressing({}, {}, parser.positionalArguments(), parser.isSet(kCleanUrls)).addressing;
    }
    const QStringList pages = site::pagePaths(site::findPages(parser.positionalArguments()));
    // With a base URL, every page must lie under the site root; the first one outside ends the run
    // with the usage status.
    if (addressing && addressing->base) {
        for (const QString &page : pages) {
            if (!addressing->pathBelowRoot(page)) {
                say(err, QStringLiteral("larkspire: %1\n").arg(outsideRootText(page, *addressing)));
                return kExitUsage;
            }
        }
    }

    // Without its font the audit measures no width: said once, before the pages.
    if (const pages::WidthFont font = pages::widthFont(); !font.readable)
        say(err, QStringLiteral("larkspire: cannot read the font %1 (Debian's fonts-liberation2): no title or "
                                "description is measured for its width\n")
                     .arg(font.file));

    // Written a few pages at a time, never the whole output held at once.
    bool written = true;
    QByteArray output;
    // After a short write, later flushes write nothing but still clear the buffer, so memory stays
    // bounded; the failure is reported once, at the end.
    const auto flush = [&] {
        if (written && !output.isEmpty() && out.write(output) != output.size())
            written = false;
        output.clear();
    };
    if (format == AuditFormat::Csv)
        output += site::auditCsvHeader();
    site::SiteAuditOptions options;
    // Only the text form leaves out pages that have no findings.
    options.findingsOnly = format == AuditFormat::Text;
    // The CSV's read-as column: --values leaves a page changed since alone.
    options.keepHash = format == AuditFormat::Csv;
    // The options go together (checked before), so each value is there.
    options.head.emplace();
    options.head->titleWidth = *widthLimit(parser, kTitleWidth, pages::kTitleWidthLimit);
    options.head->descriptionWidth = *widthLimit(parser, kDescriptionWidth, pages::kDescriptionWidthLimit);
    options.ignored = *ignoredCodes(parser, nullptr);
    // Must come before the move below, which empties addressing.
    if (addressing && addressing->base)
        options.robots = robotsFrom(parser, *addressing);
    // Taken before the options go to the site layer; the callback's text needs it.
    const QString crawler = options.robots ? options.robots->crawler : QString();
    options.addressing = std::move(addressing);
    options.links = true;
    options.sitemap = true;
    if (format == AuditFormat::Text)
        options.onBrokenTargets = [&](const QList<site::BrokenTarget> &targets) {
            output += brokenTargetsText(targets);
        };
    const site::AuditCounts counts = site::auditPages(pages, options, [&](site::AuditRow &&row) {
        // A page that cannot be read goes straight to standard error and never reaches the buffer.
        if (row.problem != site::ReadProblem::None || row.audit.notRead) {
            err.write(QStringLiteral("%1: %2\n").arg(shownName(row.page), readReason(row)).toUtf8());
            return;
        }
        output += formatted(row, format, crawler);
        // A flush writes at least 64 KiB, and the last row may take it past that.
        if (output.size() >= kFlushAt)
            flush();
    });
    // Site files come after every page. With CSV, formatted gives nothing, so only their read
    // errors show.
    for (const site::SiteFileAudit &file : counts.files) {
        if (file.problem != site::ReadProblem::None)
            err.write(QStringLiteral("%1: %2\n")
                          .arg(shownName(file.file), readReason(file.problem, file.systemReason))
                          .toUtf8());
        else
            output += formatted(file, format);
    }
    // Writes whatever is left, however small.
    flush();

    QStringList byCode;
    // Only codes with a nonzero count, in enum order. With 2 pages and none found, the line reads
    // "larkspire: 2 pages audited, nothing found".
    for (int code = 0; code < pages::kAuditCodeCount; ++code) {
        if (counts.byCode[size_t(code)] > 0)
            byCode << QStringLiteral("%1 %2")
                          .arg(counts.byCode[size_t(code)])
                          .arg(pages::auditCodeName(pages::AuditCode(code)));
    }
    QString line = QStringLiteral("larkspire: %1 %2 audited")
                       .arg(counts.pages)
                       .arg(counts.pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
    line +=
        byCode.isEmpty() ? QStringLiteral(", nothing found") : QStringLiteral(": ") + byCode.join(QStringLiteral(", "));
    if (counts.notIndexable > 0)
        line += QStringLiteral("; %1 cannot be indexed").arg(counts.notIndexable);
    line += linksSummary(counts);
    if (counts.unreadable > 0)
        line += QStringLiteral("; %1 could not be read").arg(counts.unreadable);
    err.write(line.toUtf8() + '\n');

    // An unreadable page outranks findings, and a failed write outranks both.
    const int status = counts.unreadable > 0 ? kExitPageUnreadable : counts.findings > 0 ? kExitFindings : kExitDone;
    if (!written) {
        say(err, QStringLiteral("larkspire: could not write to standard output: %1\n").arg(out.errorString()));
        return kExitWriteFailed;
    }
    // Every byte has already gone out through flush, so only the status and an empty buffer are
    // passed on.
    return writeStandardOutput(out, {}, err, status);
}

} // namespace larkspire::cli
