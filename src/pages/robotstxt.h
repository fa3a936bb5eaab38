#pragma once

// A site's robots.txt read as search engines read it: bytes in (any bytes,
// any encoding), answers out. Whether a crawler may fetch an address is
// Google's own parser's answer (third_party/robotstxt); which lines a
// validator rejects follows Lighthouse's robots.txt audit. No files, no
// text for people.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace larkspire::pages {

// Crawlers read at least this much of a robots.txt (RFC 9309); the rest is
// never read.
inline constexpr qsizetype kRobotsTxtReadLimit = 500 * 1024;

// The crawler asked about when none is named.
inline constexpr QStringView kDefaultCrawler = u"Googlebot";

// Why a validator rejects a line, in Lighthouse's order of checks.
enum class RobotsLineProblem {
    NoColon,             // not "name: value"
    UnknownDirective,    // a name no crawler knows
    SitemapNotUrl,       // a Sitemap value that is not an absolute URL
    SitemapProtocol,     // ... whose scheme is not http, https or ftp
    NoUserAgentValue,    // "User-agent:" with no name
    PatternStart,        // an Allow or Disallow pattern not empty and not starting with "/" or "*"
    DollarNotAtEnd,      // "$" inside a pattern
    RuleBeforeUserAgent, // an Allow or Disallow before any User-agent line
};

struct RobotsLineIssue
{
    int line = 0; // 1-based, with "\n", "\r\n" and "\r" each ending a line
    RobotsLineProblem problem = RobotsLineProblem::NoColon;
};

class RobotsTxt
{
public:
    RobotsTxt() = default; // allows everything, names nothing
    // The first kRobotsTxtReadLimit bytes of a robots.txt.
    explicit RobotsTxt(QByteArrayView bytes);

    // Whether a crawler of that product token ("Googlebot") may fetch the
    // absolute address; *line: the line of the rule that decides (0: none).
    bool allowed(QStringView crawler, const QUrl &address, int *line = nullptr) const;
    // Whether a name is one robots.txt groups can name: letters, "-" and "_".
    static bool isCrawlerName(QStringView crawler);

    // The lines a validator rejects, in line order.
    QList<RobotsLineIssue> issues() const;

    // The Sitemap lines' values, in order, as written.
    QStringList sitemaps() const;
    // Whether a Sitemap line names that address.
    bool namesSitemap(const QUrl &address) const;

    // More bytes were given than are read.
    bool cutShort() const { return m_cutShort; }
    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_cutShort = false;
};

// The robots.txt with "Sitemap: address" added as its last line: its own
// bytes as they are, a line break first when it does not end in one (in
// the file's own style). Whether it names the sitemap already is namesSitemap's.
QByteArray withSitemapLine(QByteArrayView robots, const QUrl &sitemap);
// A robots.txt that allows every crawler everything and names the sitemap.
QByteArray newRobotsTxt(const QUrl &sitemap);

} // namespace larkspire::pages
