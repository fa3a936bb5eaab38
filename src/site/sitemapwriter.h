#pragma once

// The sitemap's bytes from its entries: a <urlset> in the sitemaps.org
// namespace, UTF-8, one <url> an entry in the order given; past the limits,
// a <sitemapindex> naming numbered parts beside it, each within them. Data
// in, bytes out: no files.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace larkspire::site {

inline constexpr char kSitemapNamespace[] = "http://www.sitemaps.org/schemas/sitemap/0.9";
inline constexpr char kSitemapName[] = "sitemap.xml";
// The most a sitemap (or an index) may hold, as search engines read them.
inline constexpr qsizetype kSitemapMaxUrls = 50000;
inline constexpr qint64 kSitemapMaxBytes = 50 * 1024 * 1024;
// The longest address a sitemap may list.
inline constexpr qsizetype kSitemapMaxAddressLength = 2048;

struct SitemapLimits
{
    qsizetype urls = kSitemapMaxUrls;
    qint64 bytes = kSitemapMaxBytes;
};

struct SitemapEntry
{
    QString loc;     // the address, percent-encoded (see sitemapLoc)
    QString lastmod; // a W3C date (lastmod.h); empty: none written
};

struct SitemapFile
{
    QString name; // beside sitemap.xml: "sitemap.xml", "sitemap-1.xml", ...
    QByteArray bytes;
};

// An address as a sitemap lists it: percent-encoded; nothing when it is
// longer than a sitemap may list.
std::optional<QString> sitemapLoc(const QUrl &address);

// The name of the numbered part n (from 1), and the number a name is a
// part's (0: none).
QString sitemapPartName(int n);
int sitemapPartNumber(const QString &name);

// sitemap.xml, and, past the limits, the parts it names at sitemapUrl's
// folder (the address sitemap.xml is served at). The entries hold only
// addresses within kSitemapMaxAddressLength.
QList<SitemapFile> sitemapFiles(const QList<SitemapEntry> &entries, const QUrl &sitemapUrl,
                                const SitemapLimits &limits = {});

} // namespace larkspire::site
