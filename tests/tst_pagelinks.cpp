// A page's links, base href and fragment names as the audit gathers them
// for the site's checks, and the body rules Lighthouse scores.

#include "pageaudit.h"

#include <QTest>

using namespace larkspire::pages;

namespace {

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
    for (const PageLink &link : links.links)
        list << QStringLiteral("%1 %2 %3").arg(link.line).arg(kindName(link.kind), link.href);
    return list;
}

PageLinks linksIn(const QByteArray &page)
{
    return auditPage(page, AuditOptions{}).links;
}

// "line href" of each finding of code on the page at
// http://127.0.0.1:8000/docs/page.html (its body given), "-" for no href.
QStringList findingsOf(AuditCode code, const QByteArray &body)
{
    AuditOptions options;
    options.pageAddress = QUrl(QStringLiteral("http://127.0.0.1:8000/docs/page.html"));
    options.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:8000/"));
    const QByteArray page = "<!DOCTYPE html>\n<html lang=en><head><title>A page of widgets for the tests</title>"
                            "</head><body>\n" +
                            body + "\n</body></html>\n";
    QStringList list;
    for (const AuditFinding &f : auditPage(page, options).findings) {
        if (f.code == code)
            list << QStringLiteral("%1 %2").arg(f.line).arg(f.href.value_or(QStringLiteral("-")));
    }
    return list;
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
    void linkText_data();
    void linkText();
    void crawlable_data();
    void crawlable();
    void imageAlt_data();
    void imageAlt();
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
                                              "7 a page.html",         "8 area part.html",   "9 img pic.png"};
    QTest::newRow("rel as a list of words, any case")
        << QByteArray("<link rel=\"SHORTCUT  Icon\" href=a.ico>\n<link rel=\"preload\tStyleSheet\" href=b.css>\n"
                      "<link rel=\"stylesheet icon\" href=both.css>\n<link rel=alternate href=alt.html>\n"
                      "<link rel=canonical href=c.html>\n<link rel=apple-touch-icon href=t.png>\n"
                      "<link rel=stylesheets href=d.css>\n<link href=norel.css>\n")
        << QStringList{"1 icon a.ico", "2 stylesheet b.css", "3 stylesheet both.css"};
    QTest::newRow("names in any case") << QByteArray(
                                              "<A HREF=one.html>1</A>\n<IMG SRC=two.png>\n<Script SrC=3.js></Script>")
                                       << QStringList{"1 a one.html", "2 img two.png", "3 script 3.js"};
    QTest::newRow("without the attribute") << QByteArray("<a name=x>x</a><a>y</a><img alt=z><script>1</script>"
                                                         "<area alt=q><link rel=stylesheet>")
                                           << QStringList{};
    QTest::newRow("empty values still count")
        << QByteArray("<a href>a</a>\n<img src=\"\">") << QStringList{"1 a ", "2 img "};
    QTest::newRow("as held, references decoded")
        << QByteArray("<a href=\" a b.html?x=1&amp;y=2#f \">x</a>\n<a href='caf&eacute;.html'>y</a>\n"
                      "<a href=\"javascript:void(0)\">z</a>")
        << QStringList{"1 a  a b.html?x=1&y=2#f ", "2 a café.html", "3 a javascript:void(0)"};
    QTest::newRow("line of the start tag")
        << QByteArray("<p>\n\n<a\nclass=x\nhref=\"far.html\"\n>far</a>") << QStringList{"3 a far.html"};
    QTest::newRow("template left out, noscript kept")
        << QByteArray("<template><a href=tpl.html>t</a><img src=tpl.png></template>\n"
                      "<noscript><img src=ns.png></noscript>")
        << QStringList{"2 img ns.png"};
    QTest::newRow("SVG anchors, href before xlink:href")
        << QByteArray("<svg>\n<a href=svg.html><text>s</text></a>\n<a xlink:href=old.html><text>o</text></a>\n"
                      "<a xlink:href=old2.html href=new2.html><text>n</text></a>\n<image href=pic.svg />\n</svg>")
        << QStringList{"2 a svg.html", "3 a old.html", "4 a new2.html"};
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

    QTest::newRow("none") << QByteArray("<title>t</title>") << QStringLiteral("-");
    QTest::newRow("as held") << QByteArray("<base href=\" /docs/ \">") << QStringLiteral(" /docs/ ");
    QTest::newRow("the first only") << QByteArray("<base href=/one/><base href=/two/>") << QStringLiteral("/one/");
    QTest::newRow("the first with an href")
        << QByteArray("<base target=_top><base href=/two/>") << QStringLiteral("/two/");
    QTest::newRow("empty href") << QByteArray("<base href><base href=/two/>") << QString();
    QTest::newRow("in the body") << QByteArray("<body><p><base href=https://other.example/>")
                                 << QStringLiteral("https://other.example/");
}

void TestPageLinks::baseHref()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, expected);
    const PageLinks links = linksIn(page);
    QCOMPARE(links.baseHref.value_or(QStringLiteral("-")), expected);
}

void TestPageLinks::fragmentNames_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("ids and a names, sorted, once")
        << QByteArray("<h1 id=top-b>x</h1><a name=a-name></a><p id=Zed><span id=top-b></span><a name=Zed id=q>")
        << QStringList{"Zed", "a-name", "q", "top-b"};
    QTest::newRow("name on other elements is no target")
        << QByteArray("<div name=d></div><input name=i><img name=m><form name=f></form><map name=mm></map>")
        << QStringList{};
    QTest::newRow("empty ones left out, spaces kept")
        << QByteArray("<p id><a name=\"\"></a><p id=\" x \">") << QStringList{" x "};
    QTest::newRow("SVG ids, not the template's")
        << QByteArray("<svg><g id=shape></g></svg><template><p id=t></template>") << QStringList{"shape"};
    QTest::newRow("references decoded") << QByteArray("<p id=\"caf&eacute;\">") << QStringList{"café"};
}

void TestPageLinks::fragmentNames()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    const PageLinks links = linksIn(page);
    QCOMPARE(links.fragmentNames, expected);
    for (const QString &name : expected)
        QVERIFY(links.hasFragmentName(name));
    QVERIFY(!links.hasFragmentName(QStringLiteral("absent")));
}

void TestPageLinks::notGatheredWhenNotWanted()
{
    const QByteArray page = "<base href=/b/><a id=x href=y.html>y</a>";
    AuditOptions options;
    options.links = false;
    const PageAudit off = auditPage(page, options);
    QVERIFY(off.links.links.isEmpty());
    QVERIFY(!off.links.baseHref);
    QVERIFY(off.links.fragmentNames.isEmpty());
    QVERIFY(auditPage(page).links.links.isEmpty()); // without options: the head alone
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
    for (int i : {0, 1, 4242, kLinks - 1}) {
        QCOMPARE(links.links[i].href, QStringLiteral("p%1.html").arg(i));
        QCOMPARE(links.links[i].line, i + 2);
    }
    QCOMPARE(links.links.last().href, QString::fromLatin1(longHref));
    QCOMPARE(links.links.last().line, kLinks + 2);
    QCOMPARE(links.fragmentNames.size(), kLinks);
    QVERIFY(links.hasFragmentName(QStringLiteral("n99999")));
}

// Each row: the body (from line 3) and the expected findings.
void TestPageLinks::linkText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("generic, any case, white space") << QByteArray("<a href=a.html>click here</a>\n"
                                                                  "<a href=b.html> Click\n   HERE </a>\n"
                                                                  "<a href=c.html><span>read</span> more</a>")
                                                    << QStringList{"3 a.html", "4 b.html", "6 c.html"};
    QTest::newRow("descriptive") << QByteArray("<a href=a.html>Read more about widgets</a>\n<a href=b.html>here!</a>\n"
                                               "<a href=c.html>click&nbsp;here</a>\n<a href=d.html>click<br>here</a>")
                                 << QStringList{};
    QTest::newRow("every language of the list")
        << QByteArray("<a href=1.html>más</a><a href=2.html>läs mer</a><a href=3.html>ここをクリック</a>"
                      "<a href=4.html>자세히 보기</a><a href=5.html>MAIS INFORMAÇÃO</a><a href=6.html>اینجا</a>"
                      "<a href=7.html>மேலும் அறிக</a>")
        << QStringList{"3 1.html", "3 2.html", "3 3.html", "3 4.html", "3 5.html", "3 6.html", "3 7.html"};
    QTest::newRow("not counted: nofollow, scripts, mail, this page")
        << QByteArray("<a href=a.html rel=nofollow>here</a><a href=b.html rel=\"external nofollowed\">here</a>"
                      "<a href=\" JavaScript:go()\">here</a><a href=MAILTO:x@example.org>here</a><a href=#f>here</a>"
                      "<a href=\"\">here</a><a href=page.html#top>here</a><a href=/docs/page.html>here</a>"
                      "<a>here</a><noscript><a href=n.html>here</a></noscript>")
        << QStringList{};
    QTest::newRow("counted: rel in another case, query, another page")
        << QByteArray("<a href=a.html rel=NOFOLLOW>more</a>\n<a href=page.html?x>more</a>\n<a href=/docs/>more</a>")
        << QStringList{"3 a.html", "4 page.html?x", "5 /docs/"};
    QTest::newRow("the rendered text") << QByteArray("<a href=a.html>here<span hidden> is the price list</span></a>\n"
                                                     "<a href=b.html><img src=p.png alt=here></a>\n"
                                                     "<a href=c.html>this<script>var x;</script><style>p{}</style></a>")
                                       << QStringList{"3 a.html", "5 c.html"};
    QTest::newRow("a hidden link, all its text")
        << QByteArray("<a href=a.html hidden>click <span hidden>here</span></a>") << QStringList{"3 a.html"};
    QTest::newRow("a base elsewhere: the page's fragments lead away")
        << QByteArray("<base href=https://other.example/>\n<a href=#f>here</a>") << QStringList{"4 #f"};
    QTest::newRow("SVG anchors, their whole text")
        << QByteArray("<svg>\n<a href=s.html><text>start</text></a>\n<a xlink:href=t.html><text>go</text></a>\n"
                      "<a href=u.html><text>click   here</text></a></svg>")
        << QStringList{"4 s.html", "5 t.html"};
}

void TestPageLinks::linkText()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QCOMPARE(findingsOf(AuditCode::LinkTextGeneric, body), expected);
}

void TestPageLinks::crawlable_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("addresses") << QByteArray("<a href=a.html>a</a><a href=\"\">b</a><a href=#>c</a><a href=?q>d</a>"
                                             "<a href=\"http://exa mple.org/\">e</a><a href=//example.org/x>f</a>"
                                             "<a href=\"http://ex%61mple.org/\">g</a><a href=javascript:go()>h</a>"
                                             "<a href=\"JavaScript:void(0)\">i</a><a href=http:x>j</a>"
                                             "<a href=\"https://[::1]:8080/\">k</a><a href=https://10.0.0.1/>l</a>"
                                             "<a href=\"tel:+1 555\">m</a><a href=\"http://1.2.3.4.\">n</a>")
                               << QStringList{};
    QTest::newRow("no href") << QByteArray("<a>a</a>\n<a id=x>b</a>\n<a name=n>c</a>\n<a role=button>d</a>\n"
                                           "<a name=\" \">e</a>\n<a role=\" \">f</a>")
                             << QStringList{"3 -", "7 -", "8 -"};
    QTest::newRow("scripts in place of addresses")
        << QByteArray("<a href=\"javascript:void(0)\">a</a>\n<a href=\"javascript: void 0\">b</a>\n"
                      "<a href=\"javascript:void(0)\" name=n>c</a>\n<a href=\"javascript:void(0)\" role=link>d</a>\n"
                      "<a href=\"x.html#javascript:void0\">e</a>")
        << QStringList{"3 javascript:void(0)", "4 javascript: void 0", "7 x.html#javascript:void0"};
    QTest::newRow("files and mail")
        << QByteArray("<a href=file:///home/me/page.html>a</a>\n<a href=file:x name=n>b</a>\n<a href=FILE:x>c</a>\n"
                      "<a href=\"mailto:javascript:void(0)\">d</a>\n<a href=\" mailto:x@example.org\">e</a>")
        << QStringList{"3 file:///home/me/page.html", "4 file:x"};
    QTest::newRow("addresses no parser takes")
        << QByteArray("<a href=http://>a</a>\n<a href=//>b</a>\n<a href=\"http://a:99999/\">c</a>\n"
                      "<a href=\"https://[::1/\">d</a>\n<a href=\"http://1.2.3.256/\">e</a>\n"
                      "<a href=\"http://a%20b/\">f</a>\n<a href=\"http://a<b/\">g</a>\n<a href=https:>h</a>\n"
                      "<a href=\"http://user@/\">i</a>\n<a href=\"http://a:b/\">j</a>")
        << QStringList{
               "3 http://",       "4 //",          "5 http://a:99999/", "6 https://[::1/",  "7 http://1.2.3.256/",
               "8 http://a%20b/", "9 http://a<b/", "10 https:",         "11 http://user@/", "12 http://a:b/"};
    QTest::newRow("SVG anchors")
        << QByteArray("<svg>\n<a><text>a</text></a>\n<a href=\"http://\"><text>b</text></a>\n"
                      "<a xlink:href=\"http://\"><text>c</text></a>\n<a name=n href=http://>d</a></svg>")
        << QStringList{"5 http://", "6 http://", "7 http://"};
    QTest::newRow("inside noscript") << QByteArray("<noscript><a>a</a></noscript>") << QStringList{};
}

void TestPageLinks::crawlable()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QCOMPARE(findingsOf(AuditCode::AnchorNotCrawlable, body), expected);
}

void TestPageLinks::imageAlt_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("alt") << QByteArray("<img src=a.png>\n<img src=b.png alt>\n<img src=c.png alt=\" \">\n"
                                       "<img src=d.png alt=Logo>\n<img src=e.png alt=\" x \">\n<img alt=\"\t\n\">")
                         << QStringList{"3 a.png", "5 c.png", "8 -"};
    QTest::newRow("other names") << QByteArray(
                                        "<img src=a.png aria-label=Logo>\n<img src=b.png aria-label=\"  \">\n"
                                        "<img src=c.png title=Logo>\n<img src=d.png title=\" \">\n"
                                        "<span id=l1>The logo</span><span id=l2> </span>\n"
                                        "<img src=e.png aria-labelledby=\"none l1\">\n"
                                        "<img src=f.png aria-labelledby=l2>\n<img src=g.png aria-labelledby=gone>")
                                 << QStringList{"4 b.png", "6 d.png", "9 f.png", "10 g.png"};
    QTest::newRow("roles") << QByteArray("<img src=a.png role=presentation>\n<img src=b.png role=NONE>\n"
                                         "<img src=c.png role=\"unknown none\">\n"
                                         "<img src=d.png role=presentation aria-label=\"\">\n"
                                         "<img src=e.png role=none tabindex=0>\n<img src=f.png role=img>\n"
                                         "<img src=g.png role=list>\n<img src=h.png role=presentation alt=\" \">\n"
                                         "<img src=i.png role=button>")
                           << QStringList{"6 d.png", "7 e.png", "8 f.png", "11 i.png"};
    QTest::newRow("hidden") << QByteArray("<img src=a.png hidden>\n<div hidden><img src=b.png></div>\n"
                                          "<img src=c.png aria-hidden=true>\n<p aria-hidden=TRUE><img src=d.png></p>\n"
                                          "<noscript><img src=e.png></noscript>\n<template><img src=f.png></template>\n"
                                          "<img src=g.png aria-hidden=false>")
                            << QStringList{"9 g.png"};
}

void TestPageLinks::imageAlt()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QCOMPARE(findingsOf(AuditCode::ImageAltMissing, body), expected);
}

QTEST_APPLESS_MAIN(TestPageLinks)
#include "tst_pagelinks.moc"
