// A robots.txt of any bytes: read without a fault, every rejected line
// numbered within the file and in order, every address answered, and the
// Sitemap line added changing no answer and named afterwards.

#include "promise.h"
#include "robotstxt.h"

#include <QByteArray>
#include <QUrl>

#include <cstdint>

namespace {

void require(bool holds, const char *promise)
{
    larkspire::fuzz::require("robots.txt reader", holds, promise);
}

// Lines as crawlers count them: LF, CR LF and CR each end one.
int lineCount(QByteArrayView bytes)
{
    int lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace larkspire::pages;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RobotsTxt robots(bytes);
    require(robots.bytes().size() <= kRobotsTxtReadLimit, "reads no more than the limit");

    const int lines = lineCount(robots.bytes());
    int last = 0;
    for (const RobotsLineIssue &issue : robots.issues()) {
        require(issue.line >= 1 && issue.line <= lines, "a rejected line lies within the file");
        require(issue.line >= last, "rejected lines come in line order");
        last = issue.line;
    }

    const QUrl sitemap(QStringLiteral("https://example.com/sitemap.xml"));
    const QByteArray written = withSitemapLine(bytes, sitemap);
    require(written.startsWith(bytes), "the file's own bytes stay as they are");
    const RobotsTxt after(written);
    for (const char *address : {"https://example.com/", "https://example.com/a/b.html?x=1",
                                "https://example.com/caf%C3%A9/%2A$.html", "https://example.com/sitemap.xml"}) {
        const QUrl url = QUrl::fromEncoded(address);
        for (const QStringView crawler : {kDefaultCrawler, QStringView(u"Bingbot")}) {
            int line = -1;
            const bool allowed = robots.allowed(crawler, url, &line);
            require(line >= 0 && line <= lines, "the deciding rule lies within the file");
            require(after.allowed(crawler, url) == allowed, "the Sitemap line changes no answer");
        }
    }
    if (written.size() <= kRobotsTxtReadLimit && !bytes.contains('\0'))
        require(after.namesSitemap(sitemap), "the Sitemap line added is read");
    return 0;
}
