// The audit of one page on any bytes. Beyond "no crash": the findings come
// in the order of their lines and within the page, each value says the same
// as its findings, and the audit agrees with the page edit on what stands in
// the head: once the edit has put the block into the head, the audit finds
// the block's values there, and none of its META elements outside the head.
// The links the audit gathers lie within the page: their lines, their count
// and their values bounded by it, each value found in the page's text when
// nothing in it is decoded, the fragment names sorted and each once.

#include "metatags.h"
#include "pageaudit.h"
#include "pageedit.h"
#include "promise.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <cstdint>

using namespace larkspire;
using namespace larkspire::pages;

namespace {

void require(bool holds, const char *promise)
{
    larkspire::fuzz::require("page audit", holds, promise);
}

int countOf(const PageAudit &audit, AuditCode code)
{
    return int(std::count_if(audit.findings.cbegin(), audit.findings.cend(),
                             [code](const AuditFinding &f) { return f.code == code; }));
}

bool hasAt(const PageAudit &audit, AuditCode code, int line)
{
    return std::any_of(audit.findings.cbegin(), audit.findings.cend(),
                       [&](const AuditFinding &f) { return f.code == code && f.line == line; });
}

void checkAudit(QByteArrayView page, const PageAudit &audit)
{
    if (audit.notRead) {
        require(audit.findings.isEmpty() && !audit.title && !audit.description,
                "a page not read has no values and no findings");
        return;
    }
    const int lines = int(page.count('\n') + page.count('\r')) + 1;
    for (qsizetype i = 0; i < audit.findings.size(); ++i) {
        const AuditFinding &f = audit.findings[i];
        require(f.line >= 1 && f.line <= lines, "a finding's line lies in the page");
        require(i == 0 || audit.findings[i - 1].line <= f.line, "findings come in the order of their lines");
        require(!auditCodeName(f.code).isEmpty() && f.text.contains(QStringLiteral(": ")),
                "a finding has a code and says which field");
    }
    // Exactly one verdict on the description's presence and length.
    const int verdicts = countOf(audit, AuditCode::DescriptionMissing) + countOf(audit, AuditCode::DescriptionEmpty) +
                         countOf(audit, AuditCode::DescriptionLong) + countOf(audit, AuditCode::DescriptionShort);
    require(verdicts <= 1, "at most one verdict on the description");
    require((countOf(audit, AuditCode::DescriptionMissing) == 1) == !audit.description,
            "the description is missing exactly when the page has none");
    require((countOf(audit, AuditCode::TitleMissing) == 1) == !audit.title,
            "the title is missing exactly when the page has none");
    require(countOf(audit, AuditCode::DescriptionDuplicate) == 0 && countOf(audit, AuditCode::TitleDuplicate) == 0,
            "one page alone shares nothing with other pages");
}

void checkLinks(QByteArrayView page, const PageLinks &links)
{
    const int lines = int(page.count('\n') + page.count('\r')) + 1;
    require(links.links.size() <= page.size() && links.fragmentNames.size() <= page.size(),
            "a page holds no more links and names than bytes");
    // Without references, line breaks to normalise, bytes beyond UTF-8 or
    // characters the parser reads as U+FFFD (controls other than white space,
    // and noncharacters), every value stands in the page as it is.
    const QString text = QString::fromUtf8(page);
    const QList<uint> codePoints = text.toUcs4();
    const bool replaced = std::any_of(codePoints.cbegin(), codePoints.cend(), [](uint c) {
        return (c >= 0x1 && c <= 0x8) || c == 0xb || (c >= 0xe && c <= 0x1f) || (c >= 0x7f && c <= 0x9f) ||
               (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;
    });
    const bool plain = !page.contains('&') && !page.contains('\r') && !page.contains('\0') &&
                       !text.contains(QChar::ReplacementCharacter) && !replaced;
    for (const PageLink &link : links.links) {
        require(link.line >= 1 && link.line <= lines, "a link's line lies in the page");
        require(link.href.size() <= page.size(), "a link's value is no longer than the page");
        require(!plain || text.contains(link.href), "a link's value is the page's own text");
    }
    require(!links.baseHref || links.baseHref->size() <= page.size(), "the base href is no longer than the page");
    for (qsizetype i = 0; i < links.fragmentNames.size(); ++i) {
        const QString &name = links.fragmentNames[i];
        require(!name.isEmpty() && name.size() <= page.size(), "a fragment name is some of the page's text");
        require(i == 0 || links.fragmentNames[i - 1] < name, "fragment names are sorted, each once");
        require(links.hasFragmentName(name), "every fragment name is found");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView page(data, qsizetype(size));
    const PageAudit audit = auditPage(page);
    checkAudit(page, audit);
    require(auditPage(page).findings.size() == audit.findings.size(), "the same page gives the same findings");

    // With options, the same values and today's findings, and more.
    AuditOptions options;
    options.pageAddress = QUrl(QStringLiteral("https://example.com/docs/guide/"));
    options.baseUrl = QUrl(QStringLiteral("https://example.com/docs/"));
    const PageAudit full = auditPage(page, options);
    checkAudit(page, full);
    require(full.title == audit.title && full.description == audit.description && full.robots == audit.robots &&
                full.canonical == audit.canonical,
            "options change the findings, not the values");
    for (const AuditFinding &f : audit.findings)
        require(std::any_of(full.findings.cbegin(), full.findings.cend(),
                            [&](const AuditFinding &g) { return g.code == f.code && g.line == f.line; }),
                "options add findings and drop none");
    require((full.notIndexable == NotIndexable::Noindex) == (countOf(full, AuditCode::RobotsNoindex) > 0),
            "a page is kept from the index by its robots exactly when they say noindex");
    require(!full.canonicalAddress || full.canonical, "a canonical address comes from a canonical link");
    checkLinks(page, full.links);
    for (const AuditFinding &f : full.findings)
        require(f.code != AuditCode::LinkTextGeneric || (f.href && f.href->size() <= page.size()),
                "a finding about a link's text names the link");
    options.links = false;
    const PageAudit withoutLinks = auditPage(page, options);
    require(withoutLinks.links.links.isEmpty() && withoutLinks.links.fragmentNames.isEmpty() &&
                withoutLinks.findings.size() == full.findings.size(),
            "links not wanted are not gathered, and the findings stay");

    // What the edit put into the head, the audit finds in the head.
    static const TagBlock block(
        TagInput{QStringLiteral("Acme"), QStringLiteral("Widgets & more"), QStringLiteral("a, b"), 2026});
    const PageEdit edit = editPage(page, block, {.replaceExisting = true});
    if (edit.outcome != Outcome::Updated)
        return 0;
    const PageAudit after = auditPage(edit.bytes);
    checkAudit(edit.bytes, after);
    require(after.description == QStringLiteral("Widgets & more") && after.author == QStringLiteral("Acme"),
            "the audit reads the block's values once the edit has written them");
    for (int line = edit.line; line < edit.line + 5; ++line) {
        require(!hasAt(after, AuditCode::DescriptionOutsideHead, line) &&
                    !hasAt(after, AuditCode::MetaOutsideHead, line),
                "a META element the edit put into the head is never reported outside it");
    }
    require(countOf(after, AuditCode::DescriptionMultiple) == 0 && countOf(after, AuditCode::RobotsMultiple) == 0,
            "after the conflicting elements are removed, the page holds one of each");
    return 0;
}
