// A page's links, base href and fragment names as the audit gathers them
// for the site's checks, and the body rules Lighthouse scores.

#include "pageaudit.h"

#include <QTest>

using namespace larkspire::pages;

namespace {

// Icon, and any value the switch does not name, leaves the switch and reaches the final return, so
// every LinkKind maps to a word and the unnamed ones map to "icon".
QString kindName(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Anchor:
        return QStringLiteral("a");
    case LinkKind::Area:
        return QStringLiteral("area");
    case LinkKind::Image:
        return QStringLiteral("img");
    case LinkKind::Script:
        return QStringLiteral("script");
    case LinkKind::Stylesheet:
        return QStringLiteral("stylesheet");
    case LinkKind::Icon:
        break;
    }
    return QStringLiteral("icon");
}

// "line kind href" for each link, in order.
QStringList linkList(const PageLinks &links)
{
    QStringList list;
    // The two-string arg() fills %2 and %3 in one pass, so a "%" inside an href is not read as a
    // placeholder; an empty href leaves the line ending in a space, as in "1 a ".
    for (const PageLink &link : links.links)
        list << QStringLiteral("%1 %2 %3").arg(link.line).arg(kindName(link.kind), link.href);
    return list;
}

PageLinks linksIn(const QByteArray &page)
{
    // Default-constructed AuditOptions gather links, while auditPage(page) with no options gathers
    // none; notGatheredWhenNotWanted checks both.
    return auditPage(page, AuditOptions{}).links;
}

} // namespace

class TestPageLinks : public QObject
{
    Q_OBJECT

private slots:
    void extraction_data();
    void extraction();
    void baseHref_data();
    void baseHref();
    void fragmentNames_data();
    void fragmentNames();
    void notGatheredWhenNotWanted();
    void bigInput();
};

void TestPageLinks::extraction_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("each kind") << QByteArray("<!DOCTYPE html>\n<html><head>\n"
                                             "<link rel=stylesheet href=site.css>\n"
                                             "<link rel=icon href=favicon.ico>\n"
                                             "<script src=app.js></script>\n"
                                             "</head><body>\n"
                                             "<a href=page.html>Page</a>\n"
                                             "<map name=m><area href=part.html alt=Part></map>\n"
                                             "<img src=pic.png alt=Picture>\n"
                                             "</body></html>\n")
                               << QStringList{"3 stylesheet site.css", "4 icon favicon.ico", "5 script app.js",
                                              "7 a page.html", "8 area part.html", "9 img pic.png"};
    // rel is split on spaces and tabs and matched in any case; a link naming both stylesheet and
    // icon is listed once, as stylesheet, while alternate, canonical, apple-touch-icon,
    // "stylesheets" and a missing rel give no entry.
    QTest::newRow("rel as a list of words, any case")
        << QByteArray("<link rel=\"SHORTCUT  Icon\" href=a.ico>\n<link rel=\"preload\tStyleSheet\" href=b.css>\n"
                      "<link rel=\"stylesheet icon\" href=both.css>\n<link rel=alternate href=alt.html>\n"
                      "<link rel=canonical href=c.html>\n<link rel=apple-touch-icon href=t.png>\n"
                      "<link rel=stylesheets href=d.css>\n<link href=norel.css>\n")
        << QStringList{"1 icon a.ico", "2 stylesheet b.css", "3 stylesheet both.css"};
    QTest::newRow("names in any case") << QByteArray("<A HREF=one.html>1</A>\n<IMG SRC=two.png>\n<Script SrC=3.js></Script>")
                                       << QStringList{"1 a one.html", "2 img two.png", "3 script 3.js"};
    // Elements without their href or src attribute give no entry at all, even where other
    // attributes are present.
    QTest::newRow("without the attribute") << QByteArray("<a name=x>x</a><a>y</a><img alt=z><script>1</script>"
                                                         "<area alt=q><link rel=stylesheet>")
                                           << QStringList{};
    // An attribute that is present but empty still gives an entry, with an empty href.
    QTest::newRow("empty values still count") << QByteArray("<a href>a</a>\n<img src=\"\">")
                                              << QStringList{"1 a ", "2 img "};
    // Leading and trailing spaces are kept, character references are decoded (&amp; to &, &eacute;
    // to é), and a javascript: URL is listed like any other.
    QTest::newRow("as held, references decoded")
        << QByteArray("<a href=\" a b.html?x=1&amp;y=2#f \">x</a>\n<a href='caf&eacute;.html'>y</a>\n"
                      "<a href=\"javascript:void(0)\">z</a>")
        << QStringList{"1 a  a b.html?x=1&y=2#f ", "2 a café.html", "3 a javascript:void(0)"};
    QTest::newRow("line of the start tag") << QByteArray("<p>\n\n<a\nclass=x\nhref=\"far.html\"\n>far</a>")
                                           << QStringList{"3 a far.html"};
    QTest::newRow("template left out, noscript kept")
        << QByteArray("<template><a href=tpl.html>t</a><img src=tpl.png></template>\n"
                      "<noscript><img src=ns.png></noscript>")
        << QStringList{"2 img ns.png"};
    // In SVG, href wins over xlink:href when both are given (new2.html), xlink:href alone still
    // counts, and an SVG image element is not listed as img.
    QTest::newRow("SVG anchors, href before xlink:href")
        << QByteArray("<svg>\n<a href=svg.html><text>s</text></a>\n<a xlink:href=old.html><text>o</text></a>\n"
                      "<a xlink:href=old2.html href=new2.html><text>n</text></a>\n<image href=pic.svg />\n</svg>")
        << QStringList{"2 a svg.html", "3 a old.html", "4 a new2.html"};
    // Links are taken wherever they stand, so an anchor in the head and a stylesheet in the body
    // are both listed, in document order.
    QTest::newRow("head links in the body, body links in the head")
        << QByteArray("<head><a href=h.html>h</a></head><body><link rel=stylesheet href=b.css></body>")
        << QStringList{"1 a h.html", "1 stylesheet b.css"};
}

void TestPageLinks::extraction()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    QCOMPARE(linkList(linksIn(page)), expected);
}

void TestPageLinks::baseHref_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("expected"); // "-" for none

    // A page with no base gives no value, which baseHref() turns into "-".
    QTest::newRow("none") << QByteArray("<title>t</title>") << QStringLiteral("-");
    QTest::newRow("as held") << QByteArray("<base href=\" /docs/ \">") << QStringLiteral(" /docs/ ");
    QTest::newRow("the first only") << QByteArray("<base href=/one/><base href=/two/>") << QStringLiteral("/one/");
    // A base without href is passed over, and the next base that has one is used.
    QTest::newRow("the first with an href") << QByteArray("<base target=_top><base href=/two/>")
                                            << QStringLiteral("/two/");
    // The first base with an href wins even when that href is empty, so the result is empty rather
    // than "/two/".
    QTest::newRow("empty href") << QByteArray("<base href><base href=/two/>") << QString();
    // A base outside the head still counts.
    QTest::newRow("in the body") << QByteArray("<body><p><base href=https://other.example/>")
                                 << QStringLiteral("https://other.example/");
}

void TestPageLinks::baseHref()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, expected);
    const PageLinks links = linksIn(page);
    // value_or("-") keeps "no base" apart from an empty base href.
    QCOMPARE(links.baseHref.value_or(QStringLiteral("-")), expected);
}

void TestPageLinks::fragmentNames_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");

    // Names come from any id and from name on anchors only, are sorted by code unit (so "Zed"
    // comes before "a-name") and appear once each; the anchor with both name=Zed and id=q adds
    // both names.
    QTest::newRow("ids and a names, sorted, once")
        << QByteArray("<h1 id=top-b>x</h1><a name=a-name></a><p id=Zed><span id=top-b></span><a name=Zed id=q>")
        << QStringList{"Zed", "a-name", "q", "top-b"};
    // name on div, input, img, form or map is not a fragment target.
    QTest::newRow("name on other elements is no target")
        << QByteArray("<div name=d></div><input name=i><img name=m><form name=f></form><map name=mm></map>")
        << QStringList{};
    // Empty id or name values are dropped; spaces around a non-empty one are kept.
    QTest::newRow("empty ones left out, spaces kept") << QByteArray("<p id><a name=\"\"></a><p id=\" x \">")
                                                      << QStringList{" x "};
    // Ids inside SVG count; ids inside template do not.
    QTest::newRow("SVG ids, not the template's") << QByteArray("<svg><g id=shape></g></svg><template><p id=t></template>")
                                                 << QStringList{"shape"};
    QTest::newRow("references decoded") << QByteArray("<p id=\"caf&eacute;\">") << QStringList{"café"};
}

void TestPageLinks::fragmentNames()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    const PageLinks links = linksIn(page);
    QCOMPARE(links.fragmentNames, expected);
    // hasFragmentName must agree with the listed names and refuse a name that is not on the page.
    for (const QString &name : expected)
        QVERIFY(links.hasFragmentName(name));
    QVERIFY(!links.hasFragmentName(QStringLiteral("absent")));
}

void TestPageLinks::notGatheredWhenNotWanted()
{
    const QByteArray page = "<base href=/b/><a id=x href=y.html>y</a>";
    AuditOptions options;
    options.links = false;
    // With links turned off, all three parts stay empty: no links, no base href, no fragment
    // names.
    const PageAudit off = auditPage(page, options);
    QVERIFY(off.links.links.isEmpty());
    QVERIFY(!off.links.baseHref);
    QVERIFY(off.links.fragmentNames.isEmpty());
    QVERIFY(auditPage(page).links.links.isEmpty()); // without options: the head alone
    // The same page with default options gives the one anchor, so the empty results above come
    // from the options alone.
    QCOMPARE(linksIn(page).links.size(), 1);
}

void TestPageLinks::bigInput()
{
    constexpr int kLinks = 100000;
    QByteArray page = "<body>\n";
    for (int i = 0; i < kLinks; ++i)
        page += "<a id=n" + QByteArray::number(i) + " href=p" + QByteArray::number(i) + ".html>x</a>\n";
    const QByteArray longHref(100000, 'h');
    page += "<img src=\"" + longHref + "\">";
    const PageLinks links = linksIn(page);
    QCOMPARE(links.links.size(), kLinks + 1);
    // Checks the first, second, a middle and the last anchor for href and line.
    for (int i : {0, 1, 4242, kLinks - 1}) {
        QCOMPARE(links.links[i].href, QStringLiteral("p%1.html").arg(i));
        QCOMPARE(links.links[i].line, i + 2);
    }
    QCOMPARE(links.links.last().href, QString::fromLatin1(longHref));
    QCOMPARE(links.links.last().line, kLinks + 2);
    // Each anchor's id n0..n99999 is distinct, so there are exactly kLinks fragment names.
    QCOMPARE(links.fragmentNames.size(), kLinks);
    QVERIFY(links.hasFragmentName(QStringLiteral("n99999")));
}

QTEST_APPLESS_MAIN(TestPageLinks)
#include "tst_pagelinks.moc"
