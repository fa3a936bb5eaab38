// A page's web address: the base URL checked, a path below the site root
// joined to it (index pages, spaces and letters beyond ASCII, a path prefix,
// clean URLs), every address checked, hrefs resolved, and addresses no crawler
// can visit.

#include "pageaddress.h"

#include <QTest>

using namespace larkspire::pages;

class TestPageAddress : public QObject
{
    Q_OBJECT

private slots:
    void baseUrl_data();
    void baseUrl();
    void joined_data();
    void joined();
    void resolved_data();
    void resolved();
    void checked_data();
    void checked();
    void unusable_data();
    void unusable();
    void outsideBase_data();
    void outsideBase();
};

void TestPageAddress::baseUrl_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected"); // empty: refused
    // The reason given for a refusal; empty when the address is accepted.
    QTest::addColumn<QString>("why");

    // A slash is added so the base works as a folder when page paths are joined to it.
    QTest::newRow("slash added") << "https://example.com"
                                 << "https://example.com/" << QString();
    QTest::newRow("path prefix, slash added") << "https://example.com/docs"
                                              << "https://example.com/docs/" << QString();
    QTest::newRow("port and slash kept") << "http://127.0.0.1:8080/"
                                         << "http://127.0.0.1:8080/" << QString();
    QTest::newRow("not the web") << "ftp://example.com/" << QString() << "not an http or https address";
    QTest::newRow("no scheme") << "example.com/docs" << QString() << "not an absolute address";
    QTest::newRow("query") << "https://example.com/?lang=en" << QString()
                           << "a query or fragment, which a page's address cannot carry on";
    QTest::newRow("fragment") << "https://example.com/#top" << QString()
                              << "a query or fragment, which a page's address cannot carry on";
    QTest::newRow("no host") << "https:///docs/" << QString() << "no host";
    QTest::newRow("a password") << "https://user:pw@host.example/" << QString()
                                << "a user name or password, which every page would show";
    // Scheme and host are lowered, the default port 443 dropped, the dot segments resolved and a
    // slash added.
    QTest::newRow("normalised") << "HTTPS://EX.example:443/x/../y"
                                << "https://ex.example/y/" << QString();
}

void TestPageAddress::baseUrl()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QFETCH(QString, why);
    QString reason;
    const std::optional<QUrl> base = baseUrlFrom(given, &reason);
    // Compared fully encoded, so a percent escape in the result shows as written.
    QCOMPARE(base ? base->toString(QUrl::FullyEncoded) : QString(), expected);
    QCOMPARE(reason, why);
}

void TestPageAddress::joined_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    // When set, a page's .html or .htm ending is dropped from its address.
    QTest::addColumn<bool>("cleanUrls");
    // Whether an index.html lies in the same folder as the page.
    QTest::addColumn<bool>("indexHtmlBeside");
    QTest::addColumn<QString>("expected");

    const QString site = QStringLiteral("https://example.com/");
    const QString docs = QStringLiteral("https://example.com/docs/");
    // An index page's address is its folder's address.
    QTest::newRow("the root's index") << site << "index.html" << false << false << "https://example.com/";
    QTest::newRow("a folder's index") << docs << "guide/index.html" << false << false
                                      << "https://example.com/docs/guide/";
    QTest::newRow("index.htm alone") << docs << "guide/index.htm" << false << false
                                     << "https://example.com/docs/guide/";
    // With index.html beside it, index.htm is not the folder's index and keeps its name.
    QTest::newRow("index.htm beside index.html")
        << docs << "guide/index.htm" << false << true << "https://example.com/docs/guide/index.htm";
    QTest::newRow("a page under a prefix")
        << docs << "guide/intro.html" << false << false << "https://example.com/docs/guide/intro.html";
    QTest::newRow("spaces") << site << "my notes/a page.html" << false << false
                            << "https://example.com/my%20notes/a%20page.html";
    QTest::newRow("letters beyond ASCII") << site << QString::fromUtf8("caf\u00e9/\u00fcber.html") << false << false
                                          << "https://example.com/caf%C3%A9/%C3%BCber.html";
    // "%", "?" and "#" become %25, %3F and %23 so they stay part of the path.
    QTest::newRow("characters a path cannot hold")
        << site << "100%/what?#.html" << false << false << "https://example.com/100%25/what%3F%23.html";
    QTest::newRow("clean .html") << docs << "guide/intro.html" << true << false
                                 << "https://example.com/docs/guide/intro";
    // The ending is recognised in any case, while the name keeps its own case.
    QTest::newRow("clean .htm, any case") << site << "old/PAGE.HTM" << true << false << "https://example.com/old/PAGE";
    QTest::newRow("clean index") << site << "guide/index.html" << true << false << "https://example.com/guide/";
    // A prefix already holding %20 is not encoded a second time.
    QTest::newRow("a prefix holding a space")
        << "https://example.com/my%20docs"
        << "a b.html" << false << false << "https://example.com/my%20docs/a%20b.html";
    // Only a whole last segment named like an index counts; a longer name holding it stays as it
    // is.
    QTest::newRow("an index's name in a longer name")
        << site << "myindex.html" << false << false << "https://example.com/myindex.html";
}

void TestPageAddress::joined()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(bool, cleanUrls);
    QFETCH(bool, indexHtmlBeside);
    QFETCH(QString, expected);
    // The optional base is dereferenced unchecked; every base in these rows is accepted.
    const QUrl address = pageAddress(*baseUrlFrom(base), path, {cleanUrls, indexHtmlBeside});
    QCOMPARE(address.toString(QUrl::FullyEncoded), expected);
}

void TestPageAddress::resolved_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("samePage");

    // On the page https://example.com/docs/guide/
    QTest::newRow("up a folder") << "../about.html"
                                 << "https://example.com/docs/about.html" << false;
    QTest::newRow("from the root") << "/x"
                                   << "https://example.com/x" << false;
    // A host-relative href takes the page's scheme, https here.
    QTest::newRow("another host, same scheme") << "//cdn.example.org/a.png"
                                               << "https://cdn.example.org/a.png" << false;
    // The fragment is dropped from the result, leaving the page's own address.
    QTest::newRow("the page itself, by fragment") << "#top"
                                                  << "https://example.com/docs/guide/" << true;
    // Spaces around the href are trimmed before it is resolved.
    QTest::newRow("the page itself, spelt out") << " https://example.com/docs/guide/ "
                                                << "https://example.com/docs/guide/" << true;
    // Dot segments that lead back to the same folder resolve to the page itself.
    QTest::newRow("the page itself, by dots") << "../guide/./"
                                              << "https://example.com/docs/guide/" << true;
}

void TestPageAddress::resolved()
{
    QFETCH(QString, href);
    QFETCH(QString, expected);
    QFETCH(bool, samePage);
    const QUrl page(QStringLiteral("https://example.com/docs/guide/"));
    const std::optional<QUrl> address = resolvedAddress(page, href);
    // Every row here resolves, so an empty result fails the test.
    QVERIFY(address);
    QCOMPARE(address->toString(QUrl::FullyEncoded), expected);
    QCOMPARE(sameAddress(*address, page), samePage);
}

// Every address read or written: a few web addresses normalised, the rest refused.
void TestPageAddress::checked_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("pageAt"); // empty: none, as for an option
    // Empty when the address is refused.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("why");

    // The page that relative addresses are resolved against in the rows that give one.
    const QString page = QStringLiteral("https://ex.example/3.11/library/os.html");
    QTest::newRow("scheme and host in lower case, default port dropped")
        << "HTTPS://EX.Example:443/Docs/" << QString() << "https://ex.example/Docs/" << QString();
    QTest::newRow("http's default port dropped, another kept")
        << "http://ex.example:80/a" << QString() << "http://ex.example/a" << QString();
    QTest::newRow("another port kept") << "http://ex.example:8080/a" << QString() << "http://ex.example:8080/a"
                                       << QString();
    QTest::newRow("dot segments removed")
        << "HTTPS://EX.example/x/../y/./z/" << QString() << "https://ex.example/y/z/" << QString();
    // Dot segments that would climb above the root are dropped.
    QTest::newRow("dot segments above the root")
        << "https://ex.example/../../a" << QString() << "https://ex.example/a" << QString();
    QTest::newRow("no path is the root") << "https://ex.example" << QString() << "https://ex.example/" << QString();
    QTest::newRow("relative, against the page")
        << "../tutorial/" << page << "https://ex.example/3.11/tutorial/" << QString();
    QTest::newRow("root-relative, against the page")
        << "/3.11/index.html" << page << "https://ex.example/3.11/index.html" << QString();
    // With no page to resolve against, a relative address is refused.
    QTest::newRow("relative, no page") << "tutorial/" << QString() << QString() << "not an absolute address";
    QTest::newRow("user and password") << "https://user:pw@ex.example/" << QString() << QString()
                                       << "a user name or password, which every page would show";
    // A user name alone is refused just as one with a password is, even when a page is given.
    QTest::newRow("user name alone") << "https://user@ex.example/" << page << QString()
                                     << "a user name or password, which every page would show";
    // A page is given, yet any scheme other than http or https is still refused.
    QTest::newRow("javascript") << "javascript:alert(1)" << page << QString() << "not an http or https address";
    QTest::newRow("a file") << "file:///etc/passwd" << page << QString() << "not an http or https address";
    QTest::newRow("data") << "data:text/html,x" << page << QString() << "not an http or https address";
    QTest::newRow("no host") << "https:///docs/" << QString() << QString() << "no host";
    // A blank string is refused as no address at all.
    QTest::newRow("empty") << " " << page << QString() << "not an address";
}

void TestPageAddress::checked()
{
    QFETCH(QString, given);
    QFETCH(QString, pageAt);
    QFETCH(QString, expected);
    QFETCH(QString, why);
    QString reason;
    const std::optional<QUrl> url =
        checkedAddress(given, pageAt.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(pageAt)), &reason);
    QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), expected);
    QCOMPARE(reason, why);
}

void TestPageAddress::unusable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("base"); // empty: no base URL given
    QTest::addColumn<bool>("unusable");

    QTest::newRow("a real site") << "https://example.com/" << QString() << false;
    QTest::newRow("a public IPv4 address") << "http://93.184.216.34/" << QString() << false;
    QTest::newRow("a public IPv6 address") << "http://[2001:db8::1]/" << QString() << false;
    // A host name that merely starts with 127 is not an IP address, so it is not loopback.
    QTest::newRow("a host named like loopback") << "http://127.example.com/" << QString() << false;
    // 172.16/12 runs from 172.16 to 172.31, so 172.32 lies just outside it.
    QTest::newRow("172.32 is public") << "http://172.32.0.1/" << QString() << false;
    QTest::newRow("a file") << "file:///usr/share/doc/python3.11/html/index.html" << QString() << true;
    QTest::newRow("another scheme") << "ftp://example.com/x" << QString() << true;
    QTest::newRow("localhost with a port") << "http://localhost:4000/blog/" << QString() << true;
    QTest::newRow("localhost in capitals") << "http://LOCALHOST/" << QString() << true;
    QTest::newRow("a name under localhost") << "http://app.localhost/" << QString() << true;
    QTest::newRow("IPv4 loopback") << "http://127.1.2.3:8080/x" << QString() << true;
    QTest::newRow("this host") << "http://0.0.0.0:8000/" << QString() << true;
    QTest::newRow("10/8") << "http://10.1.2.3/" << QString() << true;
    QTest::newRow("172.16/12") << "http://172.31.255.1/" << QString() << true;
    QTest::newRow("192.168/16") << "http://192.168.1.2/" << QString() << true;
    QTest::newRow("IPv4 link-local") << "http://169.254.0.5/" << QString() << true;
    QTest::newRow("IPv6 loopback") << "http://[::1]/" << QString() << true;
    QTest::newRow("IPv6 unique local") << "http://[fd12:3456::1]/" << QString() << true;
    QTest::newRow("IPv6 link-local") << "http://[fe80::1]/" << QString() << true;
    // An IPv4 address carried inside IPv6 is judged as the IPv4 address.
    QTest::newRow("IPv4 private, mapped into IPv6") << "http://[::ffff:192.168.0.1]/" << QString() << true;
    // A loopback address is usable when it lies below the base URL given.
    QTest::newRow("loopback under the base URL given") << "http://127.0.0.1:8000/docs/a.html"
                                                       << "http://127.0.0.1:8000/docs/" << false;
    // Only the port differs from the base URL's, which puts the address outside the base and so
    // makes it unusable.
    QTest::newRow("loopback, another port than the base URL's") << "http://127.0.0.1:9000/docs/a.html"
                                                                << "http://127.0.0.1:8000/docs/" << true;
}

void TestPageAddress::unusable()
{
    QFETCH(QString, address);
    QFETCH(QString, base);
    QFETCH(bool, unusable);
    // An empty base column means no base URL at all.
    QCOMPARE(isUnusableAddress(QUrl(address), base.isEmpty() ? std::nullopt : baseUrlFrom(base)), unusable);
}

void TestPageAddress::outsideBase_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("below"); // "-": outside

    // Below https://example.com/docs/
    QTest::newRow("a page below") << "https://example.com/docs/a/b.html"
                                  << "a/b.html";
    // The base itself yields an empty path, which differs from "-" for an address outside.
    QTest::newRow("the base itself") << "https://example.com/docs/"
                                     << "";
    // The base without its trailing slash still counts as inside.
    QTest::newRow("the base without its slash") << "https://example.com/docs"
                                                << "";
    // The path is returned decoded.
    QTest::newRow("encoded path") << "https://example.com/docs/a%20b.html"
                                  << "a b.html";
    QTest::newRow("beside the prefix") << "https://example.com/blog/"
                                       << "-";
    // "docsx" shares the prefix's letters but is another folder.
    QTest::newRow("a longer folder name") << "https://example.com/docsx/"
                                          << "-";
    QTest::newRow("another scheme") << "http://example.com/docs/"
                                    << "-";
    QTest::newRow("another port") << "https://example.com:8443/docs/"
                                  << "-";
    // The default port written out is treated the same as no port.
    QTest::newRow("the default port spelt out") << "https://example.com:443/docs/x"
                                                << "x";
    QTest::newRow("another host") << "https://www.example.com/docs/"
                                  << "-";
}

void TestPageAddress::outsideBase()
{
    QFETCH(QString, address);
    QFETCH(QString, below);
    const QUrl base(QStringLiteral("https://example.com/docs/"));
    const std::optional<QString> path = pathBelowBase(QUrl(address), base);
    QCOMPARE(path.value_or(QStringLiteral("-")), below);
    // The two calls must agree: an address is outside exactly when no path below the base is
    // found.
    QCOMPARE(isOutsideBase(QUrl(address), base), below == QLatin1String("-"));
}

// No application object is needed, only QUrl and the address functions.
QTEST_APPLESS_MAIN(TestPageAddress)
#include "tst_pageaddress.moc"
