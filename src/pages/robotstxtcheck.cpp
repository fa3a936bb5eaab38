// The lines of a robots.txt a validator rejects, by the rules of Lighthouse's
// robots.txt audit, on the text as a browser decodes it (UTF-8): the same
// lines, the same line numbers, the first reason each line fails.

#include "robotstxt.h"
#include "scriptspace.h"

#include <QUrl>

#include <array>
#include <optional>

namespace larkspire::pages {

namespace {

using Problem = RobotsLineProblem;

bool isAsciiAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What a URL's host may not hold once percent-decoded (a browser's parser
// refuses the address).
bool isForbiddenInHost(char16_t c)
{
    return c <= 0x20 || c == 0x7f || QStringView(u"#%/:<>?@[\\]^|").contains(QChar(c));
}

// Whether the host and port of an http, https or ftp address (after the
// scheme's ":") are ones a browser's URL parser takes.
bool hasUsableAuthority(QStringView rest)
{
    while (!rest.isEmpty() && (rest.front() == u'/' || rest.front() == u'\\'))
        rest = rest.sliced(1);
    qsizetype end = 0;
    while (end < rest.size() && !QStringView(u"/\\?#").contains(rest[end]))
        ++end;
    QStringView authority = rest.first(end);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);
    QStringView host = authority;
    QStringView port;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return false;
        host = authority.first(close + 1);
        const QStringView after = authority.sliced(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return false;
        port = after.isEmpty() ? after : after.sliced(1);
        return !QUrl(QStringLiteral("http://%1/").arg(host)).host().isEmpty() &&
               (port.isEmpty() || port.toUInt() <= 65535);
    }
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        host = authority.first(colon);
        port = authority.sliced(colon + 1);
    }
    for (const QChar c : port) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    }
    if (!port.isEmpty() && port.toULongLong() > 65535)
        return false;
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(host.toUtf8()));
    if (decoded.isEmpty())
        return false;
    for (const QChar c : decoded) {
        if (isForbiddenInHost(c.unicode()))
            return false;
    }
    return !QUrl::toAce(decoded).isEmpty();
}

// A Sitemap value as a browser's URL parser takes it (an absolute URL, no
// base), and whether its scheme is one crawlers fetch sitemaps over.
std::optional<Problem> sitemapProblem(QStringView value)
{
    QString url;
    for (const QChar c : value) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            url += c;
    }
    QStringView text(url);
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1 || !isAsciiAlpha(text.front()))
        return Problem::SitemapNotUrl;
    for (const QChar c : text.first(colon)) {
        if (!isAsciiAlpha(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return Problem::SitemapNotUrl;
    }
    const QString scheme = text.first(colon).toString().toLower();
    const bool fetched =
        scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
    const bool needsHost = fetched || scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
    if (needsHost && !hasUsableAuthority(text.sliced(colon + 1)))
        return Problem::SitemapNotUrl;
    if (!fetched)
        return Problem::SitemapProtocol;
    return std::nullopt;
}

constexpr std::array<QStringView, 10> kKnownDirectives{
    u"user-agent",  u"disallow", u"allow",        u"sitemap",    u"crawl-delay",
    u"clean-param", u"host",     u"request-rate", u"visit-time", u"noindex",
};

struct Directive
{
    QString name; // lower case
    QStringView value;
};

std::optional<Problem> directiveProblem(const Directive &d)
{
    if (std::find(kKnownDirectives.begin(), kKnownDirectives.end(), d.name) == kKnownDirectives.end())
        return Problem::UnknownDirective;
    if (d.name == u"sitemap")
        return sitemapProblem(d.value);
    if (d.name == u"user-agent" && d.value.isEmpty())
        return Problem::NoUserAgentValue;
    if (d.name == u"allow" || d.name == u"disallow") {
        if (!d.value.isEmpty() && d.value.front() != u'/' && d.value.front() != u'*')
            return Problem::PatternStart;
        const qsizetype dollar = d.value.indexOf(u'$');
        if (dollar >= 0 && dollar != d.value.size() - 1)
            return Problem::DollarNotAtEnd;
    }
    return std::nullopt;
}

// One line: nothing when it is empty or only a comment, else its directive
// or why it is rejected.
std::optional<Directive> parsedLine(QStringView line, std::optional<Problem> *problem)
{
    if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
        line = line.first(hash);
    line = scriptTrimmed(line);
    if (line.isEmpty())
        return std::nullopt;
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        *problem = Problem::NoColon;
        return std::nullopt;
    }
    Directive d{scriptTrimmed(line.first(colon)).toString().toLower(), scriptTrimmed(line.sliced(colon + 1))};
    *problem = directiveProblem(d);
    if (*problem)
        return std::nullopt;
    return d;
}

} // namespace

QList<RobotsLineIssue> RobotsTxt::issues() const
{
    QList<RobotsLineIssue> issues;
    const QString text = QString::fromUtf8(m_bytes);
    bool inGroup = false;
    int number = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        ++number;
        std::optional<Problem> problem;
        const std::optional<Directive> d = parsedLine(QStringView(text).sliced(start, end - start), &problem);
        if (problem)
            issues.append({number, *problem});
        if (d && d->name == u"user-agent")
            inGroup = true;
        else if (d && !inGroup && (d->name == u"allow" || d->name == u"disallow"))
            issues.append({number, Problem::RuleBeforeUserAgent});
        if (end == text.size())
            break;
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return issues;
}

} // namespace larkspire::pages
