/*
 * Wraps Google's robots.txt library for RobotsTxt. The constructor keeps the bytes, capped at
 * kRobotsTxtReadLimit, and each question hands them to the library again as an absl::string_view,
 * so nothing parsed is kept between calls. allowed asks the library's matcher, sitemaps collects
 * values through a parse handler that ignores every other kind of line, and namesSitemap builds on
 * sitemaps. The free functions append a Sitemap line in the file's own line-break style.
 */
#include "robotstxt.h"

#include "pageaddress.h"

#include <robots.h>

#include <string>

namespace larkspire::pages {

namespace {

// A view over the same bytes, not a copy: bytes must outlive it.
absl::string_view viewOf(QByteArrayView bytes)
{
    return absl::string_view(bytes.data(), size_t(bytes.size()));
}

// The Sitemap lines, as Google's parser finds them (its spellings included).
class SitemapLines : public googlebot::RobotsParseHandler
{
public:
    QStringList values;

    void HandleRobotsStart() override {}
    void HandleRobotsEnd() override {}
    void HandleUserAgent(int, absl::string_view) override {}
    void HandleAllow(int, absl::string_view) override {}
    void HandleDisallow(int, absl::string_view) override {}
    void HandleSitemap(int, absl::string_view value) override
    {
        values << QString::fromUtf8(value.data(), qsizetype(value.size()));
    }
    void HandleUnknownAction(int, absl::string_view, absl::string_view) override {}
};

// The line break the file uses (its first), for a line added to it.
QByteArrayView lineBreakOf(QByteArrayView robots)
{
    for (qsizetype i = 0; i < robots.size(); ++i) {
        if (robots[i] == '\n')
            return "\n";
        // "\r\n" counts as one break: "a\r\nb" gives "\r\n", while a lone "\r" gives "\r".
        if (robots[i] == '\r')
            return i + 1 < robots.size() && robots[i + 1] == '\n' ? QByteArrayView("\r\n") : QByteArrayView("\r");
    }
    // An empty file, or one with no line break at all, gets "\n".
    return "\n";
}

} // namespace

// Bytes past the limit are dropped here, and m_cutShort records that they existed: given 600 KiB,
// 500 KiB is kept and cutShort() is true.
RobotsTxt::RobotsTxt(QByteArrayView bytes)
    : m_bytes(bytes.first(std::min(bytes.size(), kRobotsTxtReadLimit)).toByteArray())
    , m_cutShort(bytes.size() > kRobotsTxtReadLimit)
{}

bool RobotsTxt::allowed(QStringView crawler, const QUrl &address, int *line) const
{
    googlebot::RobotsMatcher matcher;
    const bool allowed = matcher.OneAgentAllowedByRobots(viewOf(m_bytes), crawler.toUtf8().toStdString(),
                                                         address.toEncoded(QUrl::RemoveFragment).toStdString());
    if (line)
        *line = matcher.matching_line();
    return allowed;
}

bool RobotsTxt::isCrawlerName(QStringView crawler)
{
    // The parser reads the name up to a byte it does not take, as a
    // QByteArray's closing NUL is.
    const QByteArray name = crawler.toUtf8();
    // An empty name is refused before the library is asked.
    return !name.isEmpty() && googlebot::RobotsMatcher::IsValidUserAgentToObey(viewOf(name));
}

QStringList RobotsTxt::sitemaps() const
{
    SitemapLines lines;
    googlebot::ParseRobotsTxt(viewOf(m_bytes), &lines);
    return lines.values;
}

bool RobotsTxt::namesSitemap(const QUrl &address) const
{
    const QStringList values = sitemaps();
    // Values that are invalid or relative never match; sameAddress decides the rest.
    return std::any_of(values.begin(), values.end(), [&](const QString &value) {
        const QUrl named(value);
        return named.isValid() && !named.isRelative() && sameAddress(named, address);
    });
}

QByteArray withSitemapLine(QByteArrayView robots, const QUrl &sitemap)
{
    QByteArray bytes = robots.toByteArray();
    const QByteArray lineBreak = lineBreakOf(robots).toByteArray();
    // A break is added only when the text ends mid-line: "Allow: /" gains one, "Allow: /\r\n" does
    // not, and an empty file starts straight with the Sitemap line.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += lineBreak;
    return bytes + "Sitemap: " + sitemap.toEncoded() + lineBreak;
}

QByteArray newRobotsTxt(const QUrl &sitemap)
{
    // An empty view has no break to copy, so the added line also ends in "\n", matching the group
    // above it.
    return "User-agent: *\nAllow: /\n\n" + withSitemapLine({}, sitemap);
}

} // namespace larkspire::pages
