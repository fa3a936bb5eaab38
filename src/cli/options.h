#pragma once

// The command line's own options (apart from the three values), the checks
// of which go together, its help, and how every mode writes to standard
// output. Shared by the modes; private to the command line.

#include "pageaudit.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class QCommandLineParser;
class QIODevice;

namespace larkspire::site {
struct SiteAddressing;
struct WriteLock;
struct SiteRobots;
} // namespace larkspire::site

namespace larkspire::cli {

extern const QString kProgram;

extern const QCommandLineOption kHelp;
extern const QCommandLineOption kVersion;
extern const QCommandLineOption kOutput;
extern const QCommandLineOption kCheck;
extern const QCommandLineOption kInsert;
extern const QCommandLineOption kReplaceExisting;
extern const QCommandLineOption kDryRun;
extern const QCommandLineOption kFollowOutsideLinks;
extern const QCommandLineOption kValues;
extern const QCommandLineOption kAudit;
extern const QCommandLineOption kFormat;
extern const QCommandLineOption kSite;
extern const QCommandLineOption kTitleWidth;
extern const QCommandLineOption kDescriptionWidth;
extern const QCommandLineOption kIgnore;
extern const QCommandLineOption kBaseUrl;
extern const QCommandLineOption kSiteRoot;
extern const QCommandLineOption kCleanUrls;
extern const QCommandLineOption kRobots;
extern const QCommandLineOption kSocial;
extern const QCommandLineOption kImage;
extern const QCommandLineOption kSitemap;
extern const QCommandLineOption kLastmodFrom;
extern const QCommandLineOption kRobotsTxt;
extern const QCommandLineOption kCrawler;

QList<QCommandLineOption> otherOptions();

// --title-width or --description-width: the limit given (at the default's
// font size), the default when not given, or nothing when not a positive number.
std::optional<pages::WidthLimit> widthLimit(const QCommandLineParser &parser, const QCommandLineOption &option,
                                            pages::WidthLimit byDefault);

// --ignore's codes, marked; nothing when a name is not a code (the first
// such name in *unknown).
std::optional<std::array<bool, pages::kAuditCodeCount>> ignoredCodes(const QCommandLineParser &parser,
                                                                     QString *unknown);

// Sets up the parser with every option, the description and the positional pages.
void setUpParser(QCommandLineParser &parser);

// The words for what is given with --site, or nothing: the site window
// takes one folder and no other option.
QString siteMismatch(const QCommandLineParser &parser);

// The words for options that do not go together, or nothing.
QString mismatch(const QCommandLineParser &parser);

// The words for a file named that is not a page (a usage error), or nothing:
// --insert and --audit read and write only .html and .htm files.
QString notPageProblem(const QCommandLineParser &parser);

// --base-url, --site-root and --clean-urls, read once for --insert and
// --audit. Nothing when neither --base-url nor --site-root is given, or,
// with *problem worded (a usage error), when they are refused.
std::optional<site::SiteAddressing> addressingFrom(const QCommandLineParser &parser, QString *problem);

// The robots.txt --robots-txt, or the site root, gives, read for --crawler's
// crawler (siteRobots): what asks whether a page is blocked. The options go
// together (checked before).
site::SiteRobots robotsFrom(const QCommandLineParser &parser, const site::SiteAddressing &addressing);

// Why the page core read a page no further, without what followed.
QString notReadText(pages::NotRead reason);
// The words for a page that lies outside the site root (a usage error).
QString outsideRootText(const QString &page, const site::SiteAddressing &addressing);

QString helpText(const QCommandLineParser &parser);

// Why a run may not write (a refused write lock): another one writes the
// site, or the lock itself failed.
QString lockRefusedText(const site::WriteLock &lock);

void say(QIODevice &device, const QString &text);

// A file name (or any name from outside) as it is shown on a terminal: its
// control characters escaped (\n, \t, \r, \e, \xHH, and then a backslash
// doubled), so that a name can never move the cursor, colour the screen or
// split one line in two.
QString shownName(const QString &name);

// The bytes reach standard output whole, or err says why not. A failure may
// show only when the descriptor is closed, so that is checked too.
int writeStandardOutput(QIODevice &out, const QByteArray &bytes, QIODevice &err, int status);

} // namespace larkspire::cli
