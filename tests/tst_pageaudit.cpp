// The audit of one page: the values it finds and every kind of finding, on
// small pages, as the parser reads them.

#include "pageaudit.h"

#include <QTest>
#include <QUrl>

using namespace larkspire::pages;

namespace {

// A head with a title and a description of a good length, the page's other
// parts around it.
QByteArray page(const QByteArray &head, const QByteArray &body = {})
{
    return "<!DOCTYPE html>\n<html>\n<head>\n" + head + "</head>\n<body>\n" + body + "</body>\n</html>\n";
}

// Seven characters; the findings rows run without options and expect no title finding for it,
// while the head rows use kGoodTitle.
const QByteArray kTitle = "<title>Widgets</title>\n";
// The two literals join into one line of 79 characters, between the 70 and 160 that the
// description rows treat as the bounds.
const QByteArray kDescription = "<meta name=\"description\" content=\"Hand-made widgets and gadgets, cut and polished "
                                "in our own workshop since 1921.\">\n";

// "line code" for each finding, in order.
QStringList found(const PageAudit &audit)
{
    // One entry per finding, kept in the audit's order, so a comparison checks order as well as
    // content.
    QStringList list;
    for (const AuditFinding &f : audit.findings)
        list << QStringLiteral("%1 %2").arg(f.line).arg(auditCodeName(f.code));
    return list;
}

// Audit options from words: "address=URL", "base=URL", "path=PATH",
// "title-width=PX".
AuditOptions optionsFrom(const QStringList &words)
{
    // Starts from default options, so a word that is not given leaves that setting at its default.
    AuditOptions options;
    for (const QString &word : words) {
        // The key is the text before the first '='; the value is everything after it, so a URL
        // that itself holds '=' stays whole.
        const QString key = word.section(QLatin1Char('='), 0, 0);
        const QString value = word.section(QLatin1Char('='), 1);
        // Any other key stops the run through qFatal, so a misspelt option word fails the test
        // instead of being ignored.
        if (key == QLatin1String("address"))
            options.pageAddress = QUrl(value);
        else if (key == QLatin1String("base"))
            options.baseUrl = QUrl(value);
        else if (key == QLatin1String("path"))
            options.pathBelowRoot = value;
        else if (key == QLatin1String("title-width"))
            options.titleWidth.pixels = value.toDouble();
        else
            qFatal("unknown option word");
    }
    return options;
}

// A title of a good length and width, and the site of the head tests.
const QByteArray kGoodTitle = "<title>Hand-made widgets from our own workshop</title>\n";
// The page address is a folder one level below the base, so a canonical of "../intro.html"
// resolves inside the base and "/blog/x" falls outside it.
const QStringList kSite{QStringLiteral("address=https://example.com/docs/guide/"),
                        QStringLiteral("base=https://example.com/docs/")};

// The href goes in unescaped, so tests can pass surrounding spaces or any URL form as written.
QByteArray link(const QByteArray &href)
{
    return "<link rel=\"canonical\" href=\"" + href + "\">\n";
}

// Builds an Open Graph element, using the property attribute rather than name.
QByteArray og(const QByteArray &property, const QByteArray &content)
{
    return "<meta property=\"" + property + "\" content=\"" + content + "\">\n";
}

} // namespace

// Each check that has a *_data slot runs once per row, with the row's columns fetched by name.
class TestPageAudit : public QObject
{
    Q_OBJECT

private slots:
    void findings_data();
    void findings();
    void values();
    void lengthsAsCheckCounts_data();
    void lengthsAsCheckCounts();
    void sameValue();
    void headFindings_data();
    void headFindings();
    void indexability_data();
    void indexability();
    void headValues();
    void nestedTooDeep();
    void findingsOnOneLine();
    void firstParagraph_data();
    void firstParagraph();
};

// These rows call auditPage with no options, so only checks that need no address are expected
// here.
void TestPageAudit::findings_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("good page") << page(kTitle + kDescription) << QStringList{};
    QTest::newRow("description missing, at the head") << page(kTitle) << QStringList{"3 description-missing"};
    QTest::newRow("description empty") << page(kTitle + "<meta name=\"description\" content=\" \">\n")
                                       << QStringList{"5 description-empty"};
    // No content attribute at all is reported the same as empty content.
    QTest::newRow("description without content")
        << page(kTitle + "<meta name=\"description\">\n") << QStringList{"5 description-empty"};
    QTest::newRow("description twice, the second named")
        << page(kTitle + kDescription + "<meta name=DESCRIPTION content=x>\n") << QStringList{"6 description-multiple"};
    QTest::newRow("description in the body")
        << page(kTitle, "<p>text</p>\n" + kDescription) << QStringList{"8 description-outside-head"};
    QTest::newRow("description after body content, parser moves it")
        << QByteArray("<title>t</title><p>x</p><meta name=description content=\"" + QByteArray(80, 'd') + "\">")
        << QStringList{"1 description-outside-head"};
    // 161 characters gives the long finding and 160 does not, so the upper bound is inclusive.
    QTest::newRow("description long") << page(kTitle + "<meta name=description content=\"" + QByteArray(161, 'd') +
                                              "\">\n")
                                      << QStringList{"5 description-long"};
    QTest::newRow("description 160 is not long")
        << page(kTitle + "<meta name=description content=\"" + QByteArray(160, 'd') + "\">\n") << QStringList{};
    // 69 characters is short and 70 is not.
    QTest::newRow("description short") << page(kTitle + "<meta name=description content=\"" + QByteArray(69, 'd') +
                                               "\">\n")
                                       << QStringList{"5 description-short"};
    QTest::newRow("description 70 is not short")
        << page(kTitle + "<meta name=description content=\"" + QByteArray(70, 'd') + "\">\n") << QStringList{};
    QTest::newRow("title missing") << page(kDescription) << QStringList{"3 title-missing"};
    // A title of only spaces is reported as empty on its own line.
    QTest::newRow("title empty") << page("<title>  </title>\n" + kDescription) << QStringList{"4 title-empty"};
    QTest::newRow("title twice") << page(kTitle + kDescription + "<title>Other</title>\n")
                                 << QStringList{"6 title-multiple"};
    // A title inside svg in the body raises neither title-multiple nor an outside-head finding.
    QTest::newRow("an SVG title is not the page's")
        << page(kTitle + kDescription, "<svg><title>Icon</title></svg>\n") << QStringList{};
    QTest::newRow("robots noindex") << page(kTitle + kDescription + "<meta name=\"robots\" content=\"noindex\">\n")
                                    << QStringList{"6 robots-noindex"};
    // The robots value is read as comma-separated tokens in any case, so "NONE" after "follow"
    // still counts as noindex.
    QTest::newRow("robots none, any case, any place")
        << page(kTitle + kDescription + "<meta name=\"Robots\" content=\"follow, NONE\">\n")
        << QStringList{"6 robots-noindex"};
    QTest::newRow("robots nofollow only")
        << page(kTitle + kDescription + "<meta name=robots content=\"nofollow\">\n") << QStringList{};
    // Whole tokens are compared, so a longer word that begins with noindex does not match.
    QTest::newRow("robots \"noindexed\" is not noindex")
        << page(kTitle + kDescription + "<meta name=robots content=\"noindexed\">\n") << QStringList{};
    QTest::newRow("robots twice") << page(kTitle + kDescription +
                                          "<meta name=robots content=all>\n"
                                          "<meta name=robots content=all>\n")
                                  << QStringList{"7 robots-multiple"};
    QTest::newRow("the program's block beside an own robots element")
        << page(kTitle +
                "<meta name=\"Author\" content=\"Acme\">\n"
                "<meta name=\"Description\" content=\"Hand-made widgets and gadgets, cut and polished in our own "
                "workshop since 1921.\">\n"
                "<meta name=\"Keywords\" content=\"a, b\">\n"
                "<meta name=\"Robots\" content=\"All\">\n"
                "<meta name=\"Copyright\" content=\"Copyright 2026 - Acme\">\n"
                "<!-- META Tags Generated by META Tag Larkspire -->\n"
                "<meta name=\"robots\" content=\"noindex\">\n")
        << QStringList{"11 robots-multiple", "11 robots-noindex"};
    // Keywords are trimmed and compared without case, so "Widgets" and "WIDGETS " are one keyword
    // repeated.
    QTest::newRow("keywords repeated") << page(kTitle + kDescription +
                                               "<meta name=keywords content=\"Widgets, gadgets, WIDGETS \">\n")
                                       << QStringList{"6 keywords-repeated"};
    // One finding per keyword that repeats, not per repetition: "a" appears three times and "b"
    // twice, giving two findings.
    QTest::newRow("each repeated keyword once")
        << page(kTitle + kDescription + "<meta name=keywords content=\"a, b, a, b, a\">\n")
        << QStringList{"6 keywords-repeated", "6 keywords-repeated"};
    QTest::newRow("author, keywords, robots, copyright outside the head")
        << page(kTitle + kDescription,
                "<meta name=author content=a>\n<meta name=keywords content=k>\n<meta name=robots content=all>\n"
                "<meta name=copyright content=c>\n<meta name=viewport content=v>\n")
        << QStringList{"8 meta-outside-head", "9 meta-outside-head", "10 meta-outside-head", "11 meta-outside-head"};
    // Elements inside a template are not counted, so a noindex or second title there raises
    // nothing.
    QTest::newRow("inside a template: ignored") << page(kTitle + kDescription +
                                                        "<template><meta name=description content=x><title>y</title>"
                                                        "<meta name=robots content=noindex></template>\n")
                                                << QStringList{};
    // A title and description held only in a template leave the page without either, reported at
    // the head line.
    QTest::newRow("only inside a template: missing")
        << page("<template><title>t</title>" + kDescription + "</template>\n")
        << QStringList{"3 description-missing", "3 title-missing"};
    QTest::newRow("not UTF-8") << page(kTitle + kDescription, "<p>caf\xe9</p>\n") << QStringList{"1 encoding"};
    // The explicit length keeps the NUL byte in the array; this finding is placed on the NUL's own
    // line, 8.
    QTest::newRow("NUL bytes") << page(kTitle + kDescription, QByteArray("<p>a\0b</p>\n", 11))
                               << QStringList{"8 encoding"};
    QTest::newRow("declares another encoding")
        << page("<meta charset=\"iso-8859-1\">\n" + kTitle + kDescription) << QStringList{"4 encoding"};
    QTest::newRow("implied head: missing at line of first content")
        << QByteArray("\n\n<p>text</p>\n") << QStringList{"3 description-missing", "3 title-missing"};
    QTest::newRow("empty page") << QByteArray() << QStringList{"1 description-missing", "1 title-missing"};
    QTest::newRow("byte-order mark is not a line")
        << "\xEF\xBB\xBF" + page(kTitle + "<meta name=description content=x>\n") << QStringList{"5 description-short"};
}

void TestPageAudit::findings()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    // Runs with default options.
    QCOMPARE(found(auditPage(page)), expected);
}

void TestPageAudit::values()
{
    // The first of each, character references decoded; absent ones nothing.
    const PageAudit audit = auditPage(page("<title>A &amp; B</title>\n"
                                           "<meta name=\"Author\" content=\"Acme &quot;Tools&quot;\">\n"
                                           "<meta name=\"description\" content=\"caf&eacute; &#x1F600;\">\n"
                                           "<meta name=\"description\" content=\"second\">\n"
                                           "<meta name=\"keywords\" content=\"a,b\">\n"));
    // "&amp;" is decoded, so the stored title is the text a reader sees.
    QCOMPARE(audit.title, std::optional<QString>(QStringLiteral("A & B")));
    QCOMPARE(audit.author, std::optional<QString>(QStringLiteral("Acme \"Tools\"")));
    // Only the first of the two descriptions is kept, with the named and the hexadecimal
    // references both decoded.
    QCOMPARE(audit.description, std::optional<QString>(QString::fromUtf8("café 😀")));
    QCOMPARE(audit.keywords, std::optional<QString>(QStringLiteral("a,b")));
    // No robots element was given, so the value is empty rather than an empty string.
    QCOMPARE(audit.robots, std::nullopt);
    QCOMPARE(audit.titleLine, 4);
    QCOMPARE(audit.descriptionLine, 6);
    // The messages say what was found, with the field first.
    QCOMPARE(audit.findings.value(0).text, QStringLiteral("description: 7 characters long; shorter than 70 says "
                                                          "little in search results"));
}

void TestPageAudit::lengthsAsCheckCounts_data()
{
    // Each row's bytes become the description content; the expected text is the message after its
    // field prefix, or empty when there is no finding.
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("expected");

    // 159 letters and one emoji: 161 as the boxes count (two UTF-16 units).
    QTest::newRow("emoji counts two") << QByteArray(159, 'd') + "\xF0\x9F\x98\x80"
                                      << QStringLiteral("161 characters long; search results show about the first "
                                                        "155 to 160");
    // 159 letters and a line break: 161, the line break counting as CR LF.
    QTest::newRow("line break counts two")
        << QByteArray(80, 'd') + "\n" + QByteArray(79, 'd')
        << QStringLiteral("161 characters long; search results show about the first 155 to 160");
    // 155 letters and five "&amp;" are 180 bytes but 160 characters, which is not long, so no
    // finding.
    QTest::newRow("a character reference counts as its character")
        << QByteArray(155, 'd') + "&amp;&amp;&amp;&amp;&amp;" << QString();
}

void TestPageAudit::lengthsAsCheckCounts()
{
    QFETCH(QByteArray, description);
    QFETCH(QString, expected);
    // Only the description varies; kTitle keeps the title checks quiet in these default-option
    // runs.
    const PageAudit audit = auditPage(page(kTitle + "<meta name=description content=\"" + description + "\">\n"));
    // section from index 1 keeps everything after the first ": ", so further colons in the message
    // stay.
    QCOMPARE(audit.findings.isEmpty() ? QString() : audit.findings.front().text.section(QStringLiteral(": "), 1),
             expected);
}

void TestPageAudit::sameValue()
{
    // Leading and trailing white space is dropped and each inner run of spaces, tabs or line
    // breaks becomes one space; case is kept.
    QCOMPARE(sameValueKey(QStringLiteral("  Widgets \t and\n\ngadgets ")), QStringLiteral("Widgets and gadgets"));
    // White space alone gives an empty key.
    QCOMPARE(sameValueKey(QStringLiteral(" \n ")), QString());
}

// The checks of the head as it is read today, with options: lines from 4 (the
// title), 5 (the description), then what each row adds.
void TestPageAudit::headFindings_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("expected");

    // The same address as the page address in kSite, so a canonical or og:url of it names the page
    // itself.
    const QByteArray self = "https://example.com/docs/guide/";
    // Has all four of title, type, url and image, the set the og rows treat as complete.
    const QByteArray ogFull = og("og:title", "t") + og("og:type", "website") + og("og:url", self) +
                              og("og:image", "https://example.com/docs/logo.png");
    const auto title = [](const QByteArray &text) { return "<title>" + text + "</title>\n"; };
    const auto description = [](const QByteArray &text) {
        return "<meta name=\"description\" content=\"" + text + "\">\n";
    };

    QTest::newRow("a full head") << kGoodTitle + kDescription + link(self) + ogFull << kSite << QStringList{};
    // 61 characters is long and 60 is not; 29 is short and 30 is not.
    QTest::newRow("title long") << title(QByteArray(61, 'i')) + kDescription << kSite << QStringList{"4 title-long"};
    QTest::newRow("title 60 is not long") << title(QByteArray(60, 'i')) + kDescription << kSite << QStringList{};
    QTest::newRow("title short") << title(QByteArray(29, 'i')) + kDescription << kSite << QStringList{"4 title-short"};
    QTest::newRow("title 30 is not short") << title(QByteArray(30, 'i')) + kDescription << kSite << QStringList{};
    QTest::newRow("title short, white space collapsed")
        << title("  " + QByteArray(14, 'i') + "   \n  " + QByteArray(14, 'i')) + kDescription << kSite
        << QStringList{"4 title-short"};
    // W is 18.88 px wide at 20 px: 31 of them 585 px, 30 of them 566 px.
    QTest::newRow("title wide") << title(QByteArray(31, 'W')) + kDescription << kSite << QStringList{"4 title-wide"};
    // Together with the row before, this places the default width limit from 566 px up to below
    // 585 px.
    QTest::newRow("title 566 px is not wide") << title(QByteArray(30, 'W')) + kDescription << kSite << QStringList{};
    // A limit of 600 px lets the 585 px title pass.
    QTest::newRow("title width limit given")
        << title(QByteArray(31, 'W')) + kDescription << kSite + QStringList{"title-width=600"} << QStringList{};
    // At 14 px: 70 W are 925 px, 70 i 311 px.
    QTest::newRow("description wide") << kGoodTitle + description(QByteArray(70, 'W')) << kSite
                                      << QStringList{"5 description-wide"};
    QTest::newRow("description narrow") << kGoodTitle + description(QByteArray(70, 'i')) << kSite << QStringList{};
    QTest::newRow("canonical twice") << kGoodTitle + kDescription + link(self) + link(self) << kSite
                                     << QStringList{"7 canonical-multiple"};
    // A root-relative href is reported even though it resolves to this very page.
    QTest::newRow("canonical relative") << kGoodTitle + kDescription + link("/docs/guide/") << kSite
                                        << QStringList{"6 canonical-relative"};
    QTest::newRow("canonical on localhost") << kGoodTitle + kDescription + link("http://localhost:4000/docs/guide/")
                                            << kSite << QStringList{"6 canonical-unusable"};
    QTest::newRow("canonical on a private network")
        << kGoodTitle + kDescription + link("http://192.168.1.20/docs/guide/") << kSite
        << QStringList{"6 canonical-unusable"};
    // Loopback with a port other than the site's counts as unusable; the row at 290 shows that the
    // same host and port as the base raises nothing.
    QTest::newRow("canonical on loopback, another port than the site's")
        << kGoodTitle + kDescription + link("http://127.0.0.1:9000/guide/")
        << QStringList{"address=http://127.0.0.1:8080/guide/", "base=http://127.0.0.1:8080/"}
        << QStringList{"6 canonical-unusable"};
    // Same host, but the path leaves /docs/, so it is outside the base URL.
    QTest::newRow("canonical outside the base URL") << kGoodTitle + kDescription + link("https://example.com/blog/x")
                                                    << kSite << QStringList{"6 canonical-other-site"};
    QTest::newRow("canonical on loopback, the site too")
        << kGoodTitle + kDescription + link("http://127.0.0.1:8080/guide/")
        << QStringList{"address=http://127.0.0.1:8080/guide/", "base=http://127.0.0.1:8080/"} << QStringList{};
    // With only a path and no base, a file URL is still reported as unusable.
    QTest::newRow("canonical a file, no base URL")
        << kGoodTitle + kDescription + link("file:///home/me/site/guide/index.html")
        << QStringList{"path=guide/index.html"} << QStringList{"6 canonical-unusable"};
    QTest::newRow("og:url checked against the page, not an unusable canonical")
        << kGoodTitle + kDescription + link("file:///usr/share/doc/guide/index.html") + og("og:title", "t") +
               og("og:type", "website") + og("og:url", "https://example.com/docs/guide/") +
               og("og:image", "https://example.com/docs/logo.png")
        << kSite << QStringList{"6 canonical-unusable"};
    // With no base URL, a canonical on another host raises nothing.
    QTest::newRow("canonical elsewhere, no base URL, not checked")
        << kGoodTitle + kDescription + link("https://example.org/guide/") << QStringList{"path=guide/index.html"}
        << QStringList{};
    QTest::newRow("og incomplete, at the head")
        << kGoodTitle + kDescription + og("og:title", "t") << kSite << QStringList{"3 og-incomplete"};
    QTest::newRow("no og at all is not incomplete") << kGoodTitle + kDescription << kSite << QStringList{};
    QTest::newRow("og relative") << kGoodTitle + kDescription + og("og:title", "t") + og("og:type", "website") +
                                        og("og:url", "/docs/guide/") + og("og:image", "logo.png")
                                 << kSite << QStringList{"8 og-relative", "9 og-relative"};
    QTest::newRow("og on localhost and a link-local address")
        << kGoodTitle + kDescription + og("og:title", "t") + og("og:type", "website") +
               og("og:url", "http://localhost:4000/docs/guide/") + og("og:image", "http://[fe80::1]/logo.png")
        << kSite << QStringList{"8 og-unusable", "9 og-unusable"};
    QTest::newRow("og on loopback, the site too")
        << kGoodTitle + kDescription + og("og:title", "t") + og("og:type", "website") +
               og("og:url", "http://127.0.0.1:8080/guide/") + og("og:image", "http://127.0.0.1:8080/logo.png")
        << QStringList{"address=http://127.0.0.1:8080/guide/", "base=http://127.0.0.1:8080/"} << QStringList{};
    QTest::newRow("og:image a file, no base URL")
        << kGoodTitle + kDescription + og("og:title", "t") + og("og:type", "website") +
               og("og:url", "https://example.com/guide/") + og("og:image", "file:///home/me/site/logo.png")
        << QStringList{"path=guide/index.html"} << QStringList{"9 og-unusable"};
    QTest::newRow("og:url not the canonical")
        << kGoodTitle + kDescription + link(self) + og("og:title", "t") + og("og:type", "website") +
               og("og:url", "https://example.com/docs/other/") + og("og:image", "https://example.com/docs/logo.png")
        << kSite << QStringList{"9 og-url-mismatch"};
    // With no canonical, og:url is compared with the page address, which it matches.
    QTest::newRow("og:url the page's address without a canonical")
        << kGoodTitle + kDescription + ogFull << kSite << QStringList{};
}

void TestPageAudit::headFindings()
{
    QFETCH(QByteArray, head);
    QFETCH(QStringList, options);
    QFETCH(QStringList, expected);
    // Unlike findings(), this passes the row's options, which the address-based checks need.
    QCOMPARE(found(auditPage(page(head), optionsFrom(options))), expected);
}

void TestPageAudit::indexability_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reason"); // empty: indexable

    // No address or base, only the page's path below the root, so canonicals are judged by their
    // path.
    const QStringList below{QStringLiteral("path=guide/index.html")};
    // An empty head leaves just kGoodTitle and kDescription.
    QTest::newRow("a plain page") << QByteArray() << kSite << QString();
    QTest::newRow("noindex") << QByteArray("<meta name=robots content=\"follow, NOINDEX\">\n") << kSite << "noindex";
    QTest::newRow("none") << QByteArray("<meta name=robots content=none>\n") << below << "noindex";
    QTest::newRow("canonical names the page") << link("https://example.com/docs/guide/#top") << kSite << QString();
    QTest::newRow("canonical names another page") << link("../intro.html") << kSite << "canonicalised";
    // The folder "/guide/" is taken as guide/index.html, the page itself.
    QTest::newRow("without a base URL, the folder is the index page") << link("/guide/") << below << QString();
    // A relative "index.html" resolves within guide/ and names the page.
    QTest::newRow("without a base URL, the index page by name") << link("index.html") << below << QString();
    QTest::newRow("without a base URL, another page") << link("/guide/other.html") << below << "canonicalised";
    // An absolute address on another host is compared by its path alone.
    QTest::newRow("without a base URL, absolute, by its path")
        << link("https://example.org/guide/") << below << QString();
    // For an absolute address, the page's path may sit under a leading prefix such as /docs/.
    QTest::newRow("without a base URL, absolute, under a path prefix")
        << link("https://example.org/docs/guide/") << below << QString();
    QTest::newRow("without a base URL, absolute, another page under a prefix")
        << link("https://example.org/docs/guide/other.html") << below << "canonicalised";
    // The prefix is not allowed for a root-relative href, so "/docs/guide/" names another page.
    QTest::newRow("without a base URL, relative, never a prefix") << link("/docs/guide/") << below << "canonicalised";
    // An address no crawler can visit names no page: the page stands for itself.
    QTest::newRow("canonical a file") << link("file:///usr/share/doc/python3.11/html/library/os.html") << kSite
                                      << QString();
    // The same holds with no base: a file canonical leaves the page indexable.
    QTest::newRow("canonical a file, no base URL")
        << link("file:///usr/share/doc/python3.11/html/library/os.html") << below << QString();
    // Localhost with no site given is passed over like a file.
    QTest::newRow("canonical on localhost, no base URL")
        << link("http://localhost:8000/other.html") << below << QString();
    // Once the site itself is on loopback, such a canonical is judged, and it names another page.
    QTest::newRow("canonical on the local site given, another page")
        << link("http://127.0.0.1:8000/intro.html")
        << QStringList{"address=http://127.0.0.1:8000/guide/", "base=http://127.0.0.1:8000/"} << "canonicalised";
    QTest::newRow("refresh to an address")
        << QByteArray("<meta http-equiv=\"refresh\" content=\"0; url=/new/\">\n") << kSite << "redirect";
    // http-equiv is matched without case; the URL may be quoted, upper-case and follow ";" without
    // a space.
    QTest::newRow("refresh, quoted URL, no space")
        << QByteArray("<meta http-equiv=Refresh content=\"5;URL='x.html'\">\n") << below << "redirect";
    // Content without a leading number is not treated as a refresh.
    QTest::newRow("refresh without a time is ignored")
        << QByteArray("<meta http-equiv=\"refresh\" content=\"url=/new/\">\n") << kSite << QString();
    // A number without a URL only reloads the page, so it leaves the page indexable.
    QTest::newRow("refresh that only reloads")
        << QByteArray("<meta http-equiv=\"refresh\" content=\"30\">\n") << kSite << QString();
}

void TestPageAudit::indexability()
{
    QFETCH(QByteArray, head);
    QFETCH(QStringList, options);
    QFETCH(QString, reason);
    const PageAudit audit = auditPage(page(kGoodTitle + kDescription + head), optionsFrom(options));
    // No reason maps to an empty string, which matches the rows marked indexable.
    QCOMPARE(audit.notIndexable ? notIndexableName(*audit.notIndexable) : QString(), reason);
}

// What the site layer needs from each page: the canonical link and the
// picture, as written and resolved.
void TestPageAudit::headValues()
{
    const PageAudit audit =
        auditPage(page(kGoodTitle + kDescription + link(" ../intro.html ") +
                       og("og:url", "https://example.com/docs/intro.html") + og("og:image", "../logo.png")),
                  optionsFrom(kSite));
    // The written value is stored trimmed.
    QCOMPARE(audit.canonical, std::optional<QString>(QStringLiteral("../intro.html")));
    // Resolved against the page address: "../intro.html" from /docs/guide/ gives /docs/intro.html.
    QCOMPARE(audit.canonicalAddress, std::optional<QUrl>(QUrl(QStringLiteral("https://example.com/docs/intro.html"))));
    QCOMPARE(audit.canonicalLine, 6);
    QCOMPARE(audit.ogUrl, std::optional<QString>(QStringLiteral("https://example.com/docs/intro.html")));
    QCOMPARE(audit.ogImage, std::optional<QString>(QStringLiteral("../logo.png")));
    // Resolved the same way, "../logo.png" becomes /docs/logo.png.
    QCOMPARE(audit.ogImageAddress, std::optional<QUrl>(QUrl(QStringLiteral("https://example.com/docs/logo.png"))));
    QCOMPARE(audit.ogImageLine, 8);
}

void TestPageAudit::nestedTooDeep()
{
    // Nothing read and nothing found, not minutes of parsing.
    const PageAudit deep =
        auditPage(page(kTitle + kDescription, QByteArray("<span>").repeated(100000)), AuditOptions{});
    QCOMPARE(deep.notRead, std::optional<NotRead>(NotRead::TooDeep));
    // A page too deep is not read at all, so even its valid title is not kept.
    QCOMPARE(deep.title, std::nullopt);
    QVERIFY(deep.findings.isEmpty());
    // Within the limit, the page is read.
    const PageAudit read = auditPage(page(kTitle + kDescription, QByteArray("<span>").repeated(kNestingLimit - 2)));
    QCOMPARE(read.notRead, std::nullopt);
    QCOMPARE(read.title, std::optional<QString>(QStringLiteral("Widgets")));
}

void TestPageAudit::findingsOnOneLine()
{
    // A page on one line: its findings in the page's order, each element's
    // in the order of the rules, the page's own (short) after them.
    const QByteArray onOneLine("<html><head><title>a</title><meta name=robots content=noindex>"
                               "<title>b</title><meta name=robots content=none></head><body>"
                               "<meta name=description content=d><meta name=description content=e></body></html>");
    // First robots: noindex; second title: multiple; second robots: multiple then noindex; each
    // body description: outside-head, the second also multiple; the short finding for the kept
    // description "d" comes last.
    QCOMPARE(found(auditPage(onOneLine)),
             QStringList({"1 robots-noindex", "1 title-multiple", "1 robots-multiple", "1 robots-noindex",
                          "1 description-outside-head", "1 description-outside-head", "1 description-multiple",
                          "1 description-short"}));
}

// main runs every private slot without a GUI application; it sees the slots defined below because
// the class declares them all.
QTEST_GUILESS_MAIN(TestPageAudit)
void TestPageAudit::firstParagraph_data()
{
    // The head text goes after kTitle and the body into page(); expected is the paragraph text, or
    // empty when none is found.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // One character, counted in the 160 the cut allows.
    const QString ellipsis = QStringLiteral("\u2026");
    // Only p elements count as paragraphs.
    QTest::newRow("none") << QByteArray() << QByteArray("<div>Not a paragraph</div>") << QString();
    // The heading is passed over; inline elements give their text and the line break becomes one
    // space.
    QTest::newRow("inline elements and a line break")
        << QByteArray() << QByteArray("<h1>Heading</h1><p>Hand-<b>made <i>widgets</i></b> and<br>gadgets</p>")
        << QStringLiteral("Hand-made widgets and gadgets");
    QTest::newRow("white space collapsed")
        << QByteArray() << QByteArray("<p>\n  One\t\ttwo  \n three </p>") << QStringLiteral("One two three");
    // Paragraphs with no text, or only an image or white space, are skipped for the next one.
    QTest::newRow("paragraphs without text passed over")
        << QByteArray() << QByteArray("<p> \n</p><p><img src=\"a.png\"></p><p><span> </span></p><p>Second</p>")
        << QStringLiteral("Second");
    // Script and style content is dropped, so the first paragraph has no text and is skipped.
    QTest::newRow("script and style are not text")
        << QByteArray()
        << QByteArray("<p><script>var a = 1;</script><style>p{}</style></p><p>Text<script>x</script></p>")
        << QStringLiteral("Text");
    QTest::newRow("template content is not the page")
        << QByteArray("<template><p>In the head's template</p></template>")
        << QByteArray("<template><p>Hidden</p></template><p>Shown</p>") << QStringLiteral("Shown");
    // Title content is read as text, so the p there is no paragraph.
    QTest::newRow("markup in the title is its text")
        << QByteArray("<title><p>Not a paragraph</p></title>") << QByteArray() << QString();
    // The parser ends the head at a p, as a browser does: the page shows it.
    QTest::newRow("p written in the head stands in the body")
        << QByteArray("<p>Early</p>") << QByteArray("<p>Later</p>") << QStringLiteral("Early");
    QTest::newRow("character references") << QByteArray() << QByteArray("<p>Caf&eacute; &amp; bar&nbsp;&#x1F600;</p>")
                                          << QString::fromUtf8("Café & bar 😀");
    // Exactly 160 characters are kept whole, without an ellipsis.
    QTest::newRow("exactly the length shown")
        << QByteArray() << QByteArray("<p>" + QByteArray(160, 'x') + "</p>") << QString(160, QLatin1Char('x'));
    // Word 23 would end at the 160th character, where the ellipsis goes.
    QTest::newRow("long text cut after a whole word")
        << QByteArray() << QByteArray("<p>" + QByteArray("abcdef ").repeated(30) + "</p>")
        << QStringLiteral("abcdef ").repeated(22).trimmed() + ellipsis;
    // 32 words of five with their spaces take 159 characters after trimming, and the ellipsis is
    // the 160th.
    QTest::newRow("long text whose word ends at the cut")
        << QByteArray() << QByteArray("<p>" + QByteArray("abcd ").repeated(40) + "</p>")
        << QStringLiteral("abcd ").repeated(32).trimmed() + ellipsis;
    // With no space before the limit, the word is cut at 159 characters so the ellipsis makes 160.
    QTest::newRow("one overlong word") << QByteArray() << QByteArray("<p>" + QByteArray(300, 'x') + " end</p>")
                                       << QString(159, QLatin1Char('x')) + ellipsis;
    // Each emoji is two units: 79 of them take 158, and an 80th would leave no room for the
    // ellipsis, so no pair is split.
    QTest::newRow("one overlong word, never half a character")
        << QByteArray() << QByteArray("<p>" + QByteArray("\xF0\x9F\x98\x80").repeated(100) + "</p>")
        << QString::fromUtf8(QByteArray("\xF0\x9F\x98\x80").repeated(79)) + ellipsis;
}

void TestPageAudit::firstParagraph()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    // Runs without options; the title is always kTitle and only the head extra and the body vary.
    QCOMPARE(auditPage(page(kTitle + head, body)).firstParagraph, expected);
}

#include "tst_pageaudit.moc"
