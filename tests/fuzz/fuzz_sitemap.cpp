// An existing sitemap read from any bytes, with small limits so that the
// limits themselves are reached: no crash, no entity expanded, every address
// listed under the base URL with its line; and what the writer makes of
// those addresses, the reader reads back whole, with nothing wrong.

#include "pageaddress.h"
#include "promise.h"
#include "sitemapreader.h"
#include "sitemapwriter.h"

#include <QByteArray>
#include <QUrl>

#include <cstdint>

using namespace larkspire::site;

namespace {

void require(bool holds, const char *promise)
{
    larkspire::fuzz::require("sitemap reader", holds, promise);
}

const QUrl kBase(QStringLiteral("https://example.org/docs/"));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SitemapLimits limits{8, 16 * 1024};
    QList<QUrl> parts;
    const SitemapRead read = readSitemapBytes(bytes, QStringLiteral("sitemap.xml"), kBase, limits, &parts);
    for (const ListedAddress &listed : read.listed) {
        require(listed.line >= 1, "a listed address has its line");
        require(!larkspire::pages::isOutsideBase(listed.url, kBase), "a listed address lies under the base URL");
    }
    for (const SitemapIssue &issue : read.issues)
        require(issue.line >= 0 && issue.file == QStringLiteral("sitemap.xml"), "an issue names its file");
    if (!read.wellFormed)
        return 0;
    require(read.listed.isEmpty() || parts.isEmpty(), "a file is a sitemap or an index, not both");

    // The addresses read, written again and read back.
    QList<SitemapEntry> entries;
    for (const ListedAddress &listed : read.listed) {
        if (const std::optional<QString> loc = sitemapLoc(listed.url))
            entries.append({*loc, {}});
    }
    const QList<SitemapFile> files = sitemapFiles(entries, kBase.resolved(QUrl(QStringLiteral("sitemap.xml"))));
    require(files.size() == 1, "a few addresses make one file");
    const SitemapRead again = readSitemapBytes(files[0].bytes, QStringLiteral("sitemap.xml"), kBase);
    require(again.wellFormed && again.issues.isEmpty(), "what the writer writes, the reader reads with nothing wrong");
    require(again.listed.size() == entries.size(), "every address written is read back");
    for (qsizetype i = 0; i < entries.size(); ++i)
        require(again.listed[i].url.toString(QUrl::FullyEncoded) == entries[i].loc,
                "each address read back is the same");
    return 0;
}
