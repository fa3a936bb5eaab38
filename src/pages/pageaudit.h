#pragma once

// What one page's META tags and title say, and what may be wrong with them:
// bytes in, values and findings out. No files, no threads: the site layer
// reads the pages and finds what pages share.

#include "finding.h"
#include "pagelinks.h"
#include "textwidth.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace larkspire::pages {

// Each kind of finding, with a stable name scripts can filter on, listed
// once: the enumeration and the names are made from this list.
#define LARKSPIRE_AUDIT_CODES(X)                                                                                       \
    X(DescriptionMissing, "description-missing")                                                                       \
    X(DescriptionEmpty, "description-empty")                                                                           \
    X(DescriptionMultiple, "description-multiple")                                                                     \
    X(DescriptionOutsideHead, "description-outside-head")                                                              \
    X(DescriptionLong, "description-long")                                                                             \
    X(DescriptionShort, "description-short")                                                                           \
    X(DescriptionDuplicate, "description-duplicate")                                                                   \
    X(TitleMissing, "title-missing")                                                                                   \
    X(TitleEmpty, "title-empty")                                                                                       \
    X(TitleMultiple, "title-multiple")                                                                                 \
    X(TitleDuplicate, "title-duplicate")                                                                               \
    X(RobotsNoindex, "robots-noindex")                                                                                 \
    X(RobotsMultiple, "robots-multiple")                                                                               \
    X(KeywordsRepeated, "keywords-repeated")                                                                           \
    X(MetaOutsideHead, "meta-outside-head")                                                                            \
    X(Encoding, "encoding")                                                                                            \
    /* The head as search engines and sharing read it today (with AuditOptions). */                                    \
    X(TitleLong, "title-long")                                                                                         \
    X(TitleShort, "title-short")                                                                                       \
    X(TitleWide, "title-wide")                                                                                         \
    X(DescriptionWide, "description-wide")                                                                             \
    X(CanonicalMultiple, "canonical-multiple")                                                                         \
    X(CanonicalRelative, "canonical-relative")                                                                         \
    X(CanonicalOtherSite, "canonical-other-site")                                                                      \
    X(CanonicalUnusable, "canonical-unusable")                                                                         \
    X(OgIncomplete, "og-incomplete")                                                                                   \
    X(OgRelative, "og-relative")                                                                                       \
    X(OgUnusable, "og-unusable")                                                                                       \
    X(OgUrlMismatch, "og-url-mismatch")                                                                                \
    /* The body as Lighthouse scores it (with AuditOptions). */                                                        \
    X(LinkTextGeneric, "link-text-generic")                                                                            \
    X(AnchorNotCrawlable, "anchor-not-crawlable")                                                                      \
    X(ImageAltMissing, "image-alt-missing")                                                                            \
    /* Found across the site, with a base URL: the site layer's, not auditPage's. */                                   \
    X(CanonicalNotFound, "canonical-not-found")                                                                        \
    X(OgImageNotFound, "og-image-not-found")                                                                           \
    /* With robots.txt read: pages it keeps crawlers from (the site layer's). */                                       \
    X(RobotsTxtBlocked, "robots-txt-blocked")                                                                          \
    X(NoindexBlocked, "noindex-blocked")                                                                               \
    /* About robots.txt itself, a file of the site's that is not a page. */                                            \
    X(RobotsTxtInvalid, "robots-txt-invalid")                                                                          \
    X(RobotsTxtNoSitemap, "robots-txt-no-sitemap")                                                                     \
    /* About an existing sitemap.xml, and the pages it leaves out (the site layer's). */                               \
    X(SitemapInvalid, "sitemap-invalid")                                                                               \
    X(SitemapNotFound, "sitemap-not-found")                                                                            \
    X(SitemapUnindexable, "sitemap-unindexable")                                                                       \
    X(NotInSitemap, "not-in-sitemap")                                                                                  \
    /* The site's links, checked across its pages: the site layer's link graph. */                                     \
    X(LinkBroken, "link-broken")                                                                                       \
    X(LinkFragmentMissing, "link-fragment-missing")                                                                    \
    X(LinkToRedirect, "link-to-redirect")                                                                              \
    X(OrphanPage, "orphan-page")

enum class AuditCode {
#define LARKSPIRE_AUDIT_CODE(code, name) code,
    LARKSPIRE_AUDIT_CODES(LARKSPIRE_AUDIT_CODE)
#undef LARKSPIRE_AUDIT_CODE
};
#define LARKSPIRE_AUDIT_CODE(code, name) +1
inline constexpr int kAuditCodeCount = 0 LARKSPIRE_AUDIT_CODES(LARKSPIRE_AUDIT_CODE);
#undef LARKSPIRE_AUDIT_CODE

// Titles longer than this are cut in search results; shorter than the
// other, they say too little.
inline constexpr int kTitleLongLength = 60;
inline constexpr int kTitleShortLength = 30;

// "description-missing", ...
QString auditCodeName(AuditCode code);
// The code of that name, or nothing.
std::optional<AuditCode> auditCodeNamed(QStringView name);

struct AuditFinding
{
    int line = 0; // 1-based: the element concerned, or the head when something is missing
    AuditCode code = AuditCode::DescriptionMissing;
    QString text; // "field: finding"
    // Of a finding about a link: the link's value as the page holds it.
    std::optional<QString> href = {};
};

// Puts findings in the order of their lines, those on one line in the order
// they came. A list already in order is left as it is, so that a copy
// sharing its items goes on sharing them (a large site's rows hold many).
void sortByLine(QList<AuditFinding> &findings);
// Two lists in line order as one, on a line those of first before those of
// second, as sorting the one after the other would leave them; with one of
// them empty, the other as it is.
QList<AuditFinding> mergedByLine(const QList<AuditFinding> &first, const QList<AuditFinding> &second);

// Why search engines will not list a page.
enum class NotIndexable {
    Noindex,       // its robots say noindex or none
    Canonicalised, // its canonical link names another page
    Redirect,      // a meta refresh sends readers elsewhere
    Blocked,       // robots.txt keeps the crawler from it, so it is never read
};

// "noindex", "canonicalised", "redirect", "blocked"
QString notIndexableName(NotIndexable reason);

struct AuditOptions
{
    // The page's address (with a base URL): canonical and og:url are
    // resolved against it.
    std::optional<QUrl> pageAddress = {};
    std::optional<QUrl> baseUrl = {};
    // Without a base URL: the page's path below the site root ("/"-separated),
    // to tell whether a canonical link names the page itself.
    QString pathBelowRoot = {};
    WidthLimit titleWidth = kTitleWidthLimit;
    WidthLimit descriptionWidth = kDescriptionWidthLimit;
    // Gather the page's links, base href and fragment names (PageAudit's
    // links): off when nothing across the site will check them.
    bool links = true;
};

struct PageAudit
{
    // The first value of each found in the page, character references
    // decoded; nothing when the page has none.
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> description;
    std::optional<QString> keywords;
    std::optional<QString> robots;
    // The first paragraph of the body with text, shortened to a
    // description's length (collectElements, shortenedParagraph): what a
    // description may be made from. Empty: the page has none.
    QString firstParagraph;
    int titleLine = 0; // of the first title and description, to name them when other pages share them
    int descriptionLine = 0;
    // The first canonical link's href and Open Graph values, as written.
    std::optional<QString> canonical;
    std::optional<QString> ogUrl;
    std::optional<QString> ogImage;
    // Resolved against the page's address (with one) when they are URLs.
    std::optional<QUrl> canonicalAddress;
    std::optional<QUrl> ogImageAddress;
    int canonicalLine = 0;
    int ogImageLine = 0;
    // The first article:modified_time (Open Graph), as written: when the
    // page last changed, by its own word (a sitemap's lastmod checks it).
    std::optional<QString> modifiedTime;
    // With options: the title's and description's widths in pixels at the
    // options' font sizes (0 when the page has none).
    double titleWidth = 0;
    double descriptionWidth = 0;
    // The page was not read (no values, no findings), and why.
    std::optional<NotRead> notRead;
    // Nothing: search engines may list the page.
    std::optional<NotIndexable> notIndexable;
    // Without a base URL, the address an absolute canonical link shows the
    // site is served at: of a page below the root that it names, or of the
    // root page whose canonical names a folder (rootNamesFolder). Such a
    // root page counts as canonicalised until the site's audit finds the
    // other pages' canonicals share that folder: then it names itself.
    std::optional<QUrl> canonicalSiteAddress;
    bool rootNamesFolder = false;
    // A meta refresh with an address sends readers on, whatever else keeps
    // the page unlisted (notIndexable gives one reason only).
    bool redirects = false;
    QList<AuditFinding> findings; // in the order of their lines
    // With options whose links are wanted: the page's links, as held.
    PageLinks links;
};

// Without options: the findings of the META tags and the title alone. With
// them, also the title's length, the widths, the canonical link and the
// Open Graph lines. The values and indexability are found either way.
PageAudit auditPage(QByteArrayView page, const std::optional<AuditOptions> &options = std::nullopt);

// A title's or description's width in pixels at limit's font size, white
// space collapsed (0 for one that is only white space).
double measuredWidth(const QString &value, const WidthLimit &limit);

// The findings the audit makes about one value, the title's and the
// description's widths at the default font sizes, each on the line given:
// the site window's for a value typed.
QList<AuditFinding> titleFindings(const QString &title, int line);
QList<AuditFinding> descriptionFindings(const QString &description, int line);
QList<AuditFinding> robotsFindings(const QString &robots, int line);

// What two pages must share for their values to count as the same: the
// value trimmed, runs of white space as one space. Empty for a value that
// says nothing.
QString sameValueKey(const QString &value);

} // namespace larkspire::pages
