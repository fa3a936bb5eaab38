/*
 * Turns the page core's finding codes into the phrases the site window shows. codeWords maps each
 * AuditCode to one fixed phrase. codeInWords finds a code by its name and puts the phrase before
 * that name. findingWords and fileFindingWords build a finding's full line from its own text or
 * from the phrase, then add the link, address or detail it concerns.
 */
#include "codewords.h"

#include "pagerules.h"

namespace larkspire::sitewindow {

using pages::AuditCode;

// Each enumerator has its own case returning a literal, and the switch has no default, so a value
// that no case names falls through to the empty return after it.
QString codeWords(AuditCode code)
{
    switch (code) {
    case AuditCode::DescriptionMissing:
        return QStringLiteral("No description element");
    case AuditCode::DescriptionEmpty:
        return QStringLiteral("Empty description");
    case AuditCode::DescriptionMultiple:
        return QStringLiteral("More than one description");
    case AuditCode::DescriptionOutsideHead:
        return QStringLiteral("Description outside the head");
    case AuditCode::DescriptionLong:
        return QStringLiteral("Description too long");
    case AuditCode::DescriptionShort:
        return QStringLiteral("Description too short");
    case AuditCode::DescriptionDuplicate:
        return QStringLiteral("Description shared with other pages");
    case AuditCode::TitleMissing:
        return QStringLiteral("No title element");
    case AuditCode::TitleEmpty:
        return QStringLiteral("Empty title");
    case AuditCode::TitleMultiple:
        return QStringLiteral("More than one title");
    case AuditCode::TitleDuplicate:
        return QStringLiteral("Title shared with other pages");
    // Worded by its effect, being left out of results, rather than by the robots value that causes
    // it.
    case AuditCode::RobotsNoindex:
        return QStringLiteral("Kept out of search results");
    case AuditCode::RobotsMultiple:
        return QStringLiteral("More than one robots line");
    case AuditCode::KeywordsRepeated:
        return QStringLiteral("Keywords repeated");
    case AuditCode::MetaOutsideHead:
        return QStringLiteral("META element outside the head");
    case AuditCode::Encoding:
        return QStringLiteral("Encoding not declared or not UTF-8");
    case AuditCode::TitleLong:
        return QStringLiteral("Title too long");
    case AuditCode::TitleShort:
        return QStringLiteral("Title too short");
    case AuditCode::TitleWide:
        return QStringLiteral("Title wider than a result shows");
    case AuditCode::DescriptionWide:
        return QStringLiteral("Description wider than a result shows");
    case AuditCode::CanonicalMultiple:
        return QStringLiteral("More than one canonical link");
    case AuditCode::CanonicalRelative:
        return QStringLiteral("Canonical link not absolute");
    case AuditCode::CanonicalOtherSite:
        return QStringLiteral("Canonical link to another site");
    case AuditCode::CanonicalUnusable:
        return QStringLiteral("Canonical link no crawler can visit");
    case AuditCode::OgIncomplete:
        return QStringLiteral("Sharing lines incomplete");
    case AuditCode::OgRelative:
        return QStringLiteral("Sharing address not absolute");
    case AuditCode::OgUnusable:
        return QStringLiteral("Sharing address no site can visit");
    case AuditCode::OgUrlMismatch:
        return QStringLiteral("Sharing address differs from the canonical");
    case AuditCode::CanonicalNotFound:
        return QStringLiteral("Canonical page not in the site");
    case AuditCode::OgImageNotFound:
        return QStringLiteral("Sharing picture not in the site");
    case AuditCode::LinkTextGeneric:
        return QStringLiteral("Link text that says nothing");
    case AuditCode::AnchorNotCrawlable:
        return QStringLiteral("Link crawlers cannot follow");
    case AuditCode::ImageAltMissing:
        return QStringLiteral("Picture without a text alternative");
    case AuditCode::RobotsTxtBlocked:
        return QStringLiteral("Blocked by robots.txt");
    // Covers a noindex the page holds that a crawler never gets to read, because robots.txt keeps
    // it from fetching the page.
    case AuditCode::NoindexBlocked:
        return QStringLiteral("Noindex never read: blocked by robots.txt");
    case AuditCode::RobotsTxtInvalid:
        return QStringLiteral("robots.txt line not understood");
    case AuditCode::RobotsTxtNoSitemap:
        return QStringLiteral("robots.txt names no sitemap");
    case AuditCode::SitemapInvalid:
        return QStringLiteral("sitemap.xml not read as a sitemap");
    case AuditCode::SitemapNotFound:
        return QStringLiteral("sitemap.xml lists an address no page has");
    case AuditCode::SitemapUnindexable:
        return QStringLiteral("sitemap.xml lists a page that cannot be indexed");
    case AuditCode::NotInSitemap:
        return QStringLiteral("Not listed in sitemap.xml");
    case AuditCode::LinkBroken:
        return QStringLiteral("Link to a file not in the site");
    case AuditCode::LinkFragmentMissing:
        return QStringLiteral("Link to a place not on the page");
    case AuditCode::LinkToRedirect:
        return QStringLiteral("Link to a redirect page");
    case AuditCode::OrphanPage:
        return QStringLiteral("No page links here");
    }
    // Reached only by a value outside the listed enumerators, for example an integer cast into
    // AuditCode; the caller then gets an empty phrase.
    return {};
}

// Takes a code's name as auditCodeName spells it. When auditCodeNamed knows the name, the result
// reads "No description element (description-missing)". A name it does not know comes back
// unchanged, so the filter still shows it as text.
QString codeInWords(const QString &name)
{
    const std::optional<AuditCode> code = pages::auditCodeNamed(name);
    // The two-argument arg fills %1 with the phrase and %2 with the name in one pass, so a percent
    // sign inside either is not read as another placeholder.
    return code ? QStringLiteral("%1 (%2)").arg(codeWords(*code), name) : name;
}

// A finding that already has its own text keeps it. Only findings whose text is empty, such as
// those the site layer finds across pages, are worded from their code.
QString findingWords(const pages::AuditFinding &finding)
{
    if (!finding.text.isEmpty())
        return finding.text;
    const QString words = codeWords(finding.code);
    // With an href, the link is named after a colon, e.g. "Link to a file not in the site:
    // about.html"; without one, the phrase stands alone.
    return finding.href ? QStringLiteral("%1: %2").arg(words, *finding.href) : words;
}

// Unlike findingWords, every file finding is worded from its code. An address, fully encoded,
// takes precedence over the reader's detail, and at most one of the two is added.
QString fileFindingWords(const site::FileFinding &finding)
{
    QString words = codeWords(finding.code);
    if (finding.url)
        words += QStringLiteral(": ") + finding.url->toString(QUrl::FullyEncoded);
    else if (!finding.detail.isEmpty())
        words += QStringLiteral(": ") + finding.detail;
    return onLine(finding.line, words);
}

} // namespace larkspire::sitewindow
