// robots.txt as the crawlers read it: which lines a validator rejects and
// why, whether a crawler may fetch an address (the group that names it
// replacing "*", patterns, percent-encoding, case), the Sitemap lines, the
// line added for a sitemap, and any bytes read without a fault.

#include "robotstxt.h"

#include <QRandomGenerator>
#include <QTest>

using namespace larkspire::pages;

using Issues = QList<RobotsLineIssue>;
// The metatype lets a list of RobotsLineIssue serve as a QTest data column under the Issues alias.
Q_DECLARE_METATYPE(Issues)

namespace larkspire::pages {
// QCOMPARE on Issues lists uses this equality, which compares the line and the problem only.
bool operator==(const RobotsLineIssue &a, const RobotsLineIssue &b)
{
    return a.line == b.line && a.problem == b.problem;
}
} // namespace larkspire::pages

namespace QTest {
// QTest prints a mismatching issue through this, as the line, a colon, and the problem's enum
// value as an integer. qstrdup is used because QTest takes ownership of the returned string and
// frees it with delete[].
template<> char *toString(const RobotsLineIssue &issue)
{
    return qstrdup(QByteArray::number(issue.line).append(':').append(QByteArray::number(int(issue.problem))));
}
} // namespace QTest

class TestRobotsTxt : public QObject
{
    Q_OBJECT

private slots:
    void issues_data();
    void issues();
    void allowed_data();
    void allowed();
    void crawlerNames_data();
    void crawlerNames();
    void sitemaps();
    void sitemapLine_data();
    void sitemapLine();
    void readLimit();
    void anyBytes();
};

// Expected issues are (line, problem) pairs in file order, with lines counted from 1.
void TestRobotsTxt::issues_data()
{
    QTest::addColumn<QByteArray>("robots");
    QTest::addColumn<Issues>("expected");
    using P = RobotsLineProblem;

    QTest::newRow("empty") << QByteArray() << Issues{};
    // Crawl-delay, Clean-param, Host, request-rate, visit-time and noindex are known to the
    // validator, matched in any case. A comment after # is removed before the pattern is checked,
    // and an empty Allow is accepted.
    QTest::newRow("every known directive, any case, comments, blank lines")
        << QByteArray("# site rules\n\nUser-agent: *\nDISALLOW: /private # not here\nAllow:\ncrawl-delay: 5\n"
                      "Clean-param: ref /\nHost: example.com\nrequest-rate: 1/5\nvisit-time: 0600-0845\n"
                      "noindex: /x\nSitemap: https://example.com/sitemap.xml\n")
        << Issues{};
    QTest::newRow("no colon") << QByteArray("User-agent: *\nDisallow /a\n") << Issues{{2, P::NoColon}};
    QTest::newRow("unknown directive") << QByteArray("User-agent: *\nDissallow: /a\n")
                                       << Issues{{2, P::UnknownDirective}};
    // The validator knows only the "sitemap" spelling. sitemaps() still lists a Site-map line, as
    // the sitemaps test shows.
    QTest::newRow("site-map spelling is unknown to the validator")
        << QByteArray("site-map: https://example.com/s.xml\n") << Issues{{1, P::UnknownDirective}};
    QTest::newRow("sitemap relative") << QByteArray("Sitemap: /sitemap.xml\n") << Issues{{1, P::SitemapNotUrl}};
    // A sitemap address needs a host: both an empty host and a port with no host fail, one issue
    // per line.
    QTest::newRow("sitemap without host") << QByteArray("Sitemap: https://\nSitemap: http://:80/\n")
                                          << Issues{{1, P::SitemapNotUrl}, {2, P::SitemapNotUrl}};
    QTest::newRow("sitemap host encoded space")
        << QByteArray("Sitemap: http://a%20b/\n") << Issues{{1, P::SitemapNotUrl}};
    // Sitemap addresses are judged after the repairs a browser's URL parser makes. Extra or
    // missing slashes after the scheme, a percent-encoded host byte and a bracketed IPv6 host all
    // pass.
    QTest::newRow("sitemaps a browser's URL parser repairs")
        << QByteArray("Sitemap: https:///s.xml\nSitemap: http:example.com\nSitemap: http://%41.com/\n"
                      "Sitemap: http://[::1]/s.xml\n")
        << Issues{};
    QTest::newRow("sitemap host with a space")
        << QByteArray("Sitemap: http://exa mple.com/s.xml\n") << Issues{{1, P::SitemapNotUrl}};
    // A port above 65535 makes the address invalid, not merely odd.
    QTest::newRow("sitemap bad port") << QByteArray("Sitemap: http://example.com:99999/s.xml\n")
                                      << Issues{{1, P::SitemapNotUrl}};
    // The scheme is matched in any case, and ftp passes with user, password, port and a space in
    // the path.
    QTest::newRow("sitemap over ftp, user and port, path with a space")
        << QByteArray("Sitemap: FTP://user:pw@example.com:21/a b.xml\n") << Issues{};
    // A scheme other than http, https or ftp gets SitemapProtocol, not SitemapNotUrl.
    QTest::newRow("sitemap another protocol")
        << QByteArray("Sitemap: mailto:a@example.com\n") << Issues{{1, P::SitemapProtocol}};
    QTest::newRow("sitemap file protocol") << QByteArray("Sitemap: file:///s.xml\n") << Issues{{1, P::SitemapProtocol}};
    // # starts a comment here too, which leaves an empty value, and so it is reported as not an
    // address.
    QTest::newRow("sitemap cut at a hash")
        << QByteArray("Sitemap: #https://example.com/s.xml\n") << Issues{{1, P::SitemapNotUrl}};
    // A User-agent with no name opens no group. The Disallow after it is therefore also reported
    // as a rule before any user-agent.
    QTest::newRow("user-agent with no name")
        << QByteArray("User-agent:\nDisallow: /\n") << Issues{{1, P::NoUserAgentValue}, {2, P::RuleBeforeUserAgent}};
    // A pattern must begin with / or *, so "private" fails while "*.css" passes.
    QTest::newRow("pattern start") << QByteArray("User-agent: *\nDisallow: private\nAllow: *.css\n")
                                   << Issues{{2, P::PatternStart}};
    // $ is accepted only as the last character of a pattern.
    QTest::newRow("dollar inside") << QByteArray("User-agent: *\nDisallow: /a$b\nAllow: /*.css$\n")
                                   << Issues{{2, P::DollarNotAtEnd}};
    // Only the position of the first $ is checked: in "/a$$" it is not last, so one issue is given
    // even though the line ends in $.
    QTest::newRow("only the first dollar counts")
        << QByteArray("User-agent: *\nDisallow: /a$$\n") << Issues{{2, P::DollarNotAtEnd}};
    QTest::newRow("rule before user-agent, once per line")
        << QByteArray("Disallow: /a\nAllow: b\nUser-agent: x\nDisallow: /\n")
        << Issues{{1, P::RuleBeforeUserAgent}, {2, P::PatternStart}};
    // Sitemap and Crawl-delay lines draw no issue outside a group.
    QTest::newRow("sitemap and crawl-delay need no group")
        << QByteArray("Crawl-delay: 1\nSitemap: http://a.b/\n") << Issues{};
    QTest::newRow("line numbers over CR, LF and CRLF") << QByteArray("User-agent: *\r\nbad\rbad\n\r\nbad")
                                                       << Issues{{2, P::NoColon}, {3, P::NoColon}, {5, P::NoColon}};
    QTest::newRow("byte-order mark and no-break spaces trimmed") << QByteArray("\xef\xbb\xbf"
                                                                               "User-agent: *\n\xc2\xa0"
                                                                               "Disallow:\xc2\xa0"
                                                                               "/a\n")
                                                                 << Issues{};
}

void TestRobotsTxt::issues()
{
    QFETCH(QByteArray, robots);
    QFETCH(Issues, expected);
    QCOMPARE(RobotsTxt(robots).issues(), expected);
}

void TestRobotsTxt::allowed_data()
{
    QTest::addColumn<QByteArray>("robots");
    QTest::addColumn<QString>("crawler");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("line"); // of the rule that decides; 0: none

    const QByteArray trap = "User-agent: *\nDisallow: /private/\n\nUser-agent: Googlebot\nDisallow: /drafts/\n";
    // With no rules at all, every address is allowed and no line decides.
    QTest::newRow("no robots.txt") << QByteArray() << "Googlebot"
                                   << "https://example.com/a.html" << true << 0;
    QTest::newRow("trap: the Googlebot group replaces *") << trap << "Googlebot"
                                                          << "https://example.com/private/a.html" << true << 0;
    QTest::newRow("trap: its own group applies") << trap << "Googlebot"
                                                 << "https://example.com/drafts/a.html" << false << 5;
    QTest::newRow("trap: another crawler gets *") << trap << "Bingbot"
                                                  << "https://example.com/private/a.html" << false << 2;
    // Group names match without regard to case. The row after it shows that path patterns do not.
    QTest::newRow("group name in any case") << QByteArray("User-agent: GOOGLEBOT\nDisallow: /\n") << "Googlebot"
                                            << "https://example.com/a.html" << false << 2;
    QTest::newRow("path case matters") << QByteArray("User-agent: *\nDisallow: /Private/\n") << "Googlebot"
                                       << "https://example.com/private/a.html" << true << 0;
    QTest::newRow("dollar ends the pattern") << QByteArray("User-agent: *\nDisallow: /*.html$\n") << "Googlebot"
                                             << "https://example.com/a.html" << false << 2;
    // The query is part of what is matched, so "$" after .html no longer matches once "?x=1"
    // follows.
    QTest::newRow("dollar: more after it") << QByteArray("User-agent: *\nDisallow: /*.html$\n") << "Googlebot"
                                           << "https://example.com/a.html?x=1" << true << 0;
    // * matches any run of characters, including further slashes.
    QTest::newRow("star in the middle") << QByteArray("User-agent: *\nDisallow: /a/*/b\n") << "Googlebot"
                                        << "https://example.com/a/x/y/b.html" << false << 2;
    QTest::newRow("longest match wins") << QByteArray("User-agent: *\nDisallow: /a\nAllow: /a/b\n") << "Googlebot"
                                        << "https://example.com/a/b/c.html" << true << 3;
    // Patterns and addresses are compared in percent-encoded form. Raw UTF-8 in the pattern
    // matches the path QUrl encodes, and lower-case hex matches too.
    QTest::newRow("raw UTF-8 pattern, encoded address")
        << QByteArray("User-agent: *\nDisallow: /caf\xc3\xa9/\n") << "Googlebot"
        << QString::fromUtf8("https://example.com/caf\xc3\xa9/a.html") << false << 2;
    QTest::newRow("encoded pattern, lower-case hex")
        << QByteArray("User-agent: *\nDisallow: /caf%c3%a9/\n") << "Googlebot"
        << QString::fromUtf8("https://example.com/caf\xc3\xa9/a.html") << false << 2;
    // An encoded space in the pattern matches a literal space in the address.
    QTest::newRow("encoded space") << QByteArray("User-agent: *\nDisallow: /a%20b/\n") << "Googlebot"
                                   << "https://example.com/a b/c.html" << false << 2;
    QTest::newRow("not an address: never allowed")
        << QByteArray("User-agent: *\nDisallow: /\n") << "Googlebot" << QString() << false << 2;
}

void TestRobotsTxt::allowed()
{
    QFETCH(QByteArray, robots);
    QFETCH(QString, crawler);
    QFETCH(QString, address);
    QFETCH(bool, expected);
    QFETCH(int, line);
    // Starting at -1 shows that allowed() always writes the deciding line, 0 included.
    int decides = -1;
    QCOMPARE(RobotsTxt(robots).allowed(crawler, QUrl(address), &decides), expected);
    QCOMPARE(decides, line);
}

// Letters with dash and underscore form a crawler name. An empty name, a slash with a version, and
// a space are all refused.
void TestRobotsTxt::crawlerNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Googlebot") << "Googlebot" << true;
    QTest::newRow("dash and underscore") << "Googlebot-Image_x" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("with version") << "Googlebot/2.1" << false;
    QTest::newRow("space") << "Google bot" << false;
}

void TestRobotsTxt::crawlerNames()
{
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QCOMPARE(RobotsTxt::isCrawlerName(name), expected);
}

// sitemaps() returns values in file order, without the CRLF or the trailing comment. It also
// accepts "sitemap:" with no space and the Site-map spelling the validator rejects.
void TestRobotsTxt::sitemaps()
{
    const RobotsTxt robots(QByteArray("User-agent: *\nSitemap: https://example.com/a.xml\r\n"
                                      "sitemap:https://example.com/b.xml # b\nSite-map: /c.xml\n"));
    QCOMPARE(robots.sitemaps(), (QStringList{QStringLiteral("https://example.com/a.xml"),
                                             QStringLiteral("https://example.com/b.xml"), QStringLiteral("/c.xml")}));
    // namesSitemap compares as addresses, so the host's case does not matter. The relative
    // "/c.xml" is not resolved, so it names no absolute address.
    QVERIFY(robots.namesSitemap(QUrl(QStringLiteral("https://EXAMPLE.com/b.xml"))));
    QVERIFY(!robots.namesSitemap(QUrl(QStringLiteral("https://example.com/sitemap.xml"))));
    QVERIFY(!robots.namesSitemap(QUrl(QStringLiteral("https://example.com/c.xml"))));
    // A default-constructed RobotsTxt holds no sitemaps.
    QVERIFY(RobotsTxt().sitemaps().isEmpty());
}

// withSitemapLine appends "Sitemap: <address>" using the file's own line ending. A missing final
// line break is added first, and all earlier bytes are kept as they are.
void TestRobotsTxt::sitemapLine_data()
{
    QTest::addColumn<QByteArray>("robots");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray line = "Sitemap: https://example.com/sitemap.xml";
    QTest::newRow("ends in a line break")
        << QByteArray("User-agent: *\nDisallow:\n") << "User-agent: *\nDisallow:\n" + line + '\n';
    QTest::newRow("no final line break") << QByteArray("User-agent: *\nDisallow:")
                                         << "User-agent: *\nDisallow:\n" + line + '\n';
    // CRLF is taken from the existing lines, and a comment with its trailing space is kept byte
    // for byte.
    QTest::newRow("CRLF kept") << QByteArray("User-agent: *\r\nDisallow: # x \r\n")
                               << "User-agent: *\r\nDisallow: # x \r\n" + line + "\r\n";
    QTest::newRow("CRLF, no final one") << QByteArray("User-agent: *\r\nDisallow:")
                                        << "User-agent: *\r\nDisallow:\r\n" + line + "\r\n";
    // An empty file gets only the new line, with LF.
    QTest::newRow("empty file") << QByteArray() << line + '\n';
    // The explicit length 7 keeps the NUL byte that the C-string constructor would stop at.
    QTest::newRow("other bytes as they are")
        << QByteArray("\xef\xbb\xbf\xff\x00x\n", 7) << QByteArray("\xef\xbb\xbf\xff\x00x\n", 7) + line + '\n';
}

void TestRobotsTxt::sitemapLine()
{
    QFETCH(QByteArray, robots);
    QFETCH(QByteArray, expected);
    const QUrl sitemap(QStringLiteral("https://example.com/sitemap.xml"));
    const QByteArray written = withSitemapLine(robots, sitemap);
    QCOMPARE(written, expected);
    QVERIFY(RobotsTxt(written).namesSitemap(sitemap));
    // The added line must create no new issue, whatever issues the original file had.
    QVERIFY(RobotsTxt(written).issues().size() == RobotsTxt(robots).issues().size());

    // newRobotsTxt builds a file from nothing. It must validate cleanly, name the sitemap, and
    // block no page.
    const QByteArray fresh = newRobotsTxt(sitemap);
    QVERIFY(RobotsTxt(fresh).issues().isEmpty());
    QVERIFY(RobotsTxt(fresh).namesSitemap(sitemap));
    QVERIFY(RobotsTxt(fresh).allowed(u"Googlebot", QUrl(QStringLiteral("https://example.com/any/page.html"))));
}

// Past the limit nothing is read: a rule there does not count.
void TestRobotsTxt::readLimit()
{
    QByteArray robots = "User-agent: *\n";
    // The '#' comment fills the file to exactly kRobotsTxtReadLimit bytes. "User-agent: *\n" is 14
    // bytes, so the filler is the limit minus 15 '#' plus one '\n'.
    robots += QByteArray(kRobotsTxtReadLimit - robots.size() - 1, '#') + '\n';
    QCOMPARE(robots.size(), kRobotsTxtReadLimit);
    const QUrl page(QStringLiteral("https://example.com/a.html"));
    // A file exactly at the limit is read whole.
    QVERIFY(!RobotsTxt(robots).cutShort());
    // A Disallow after the limit is not read, so the page stays allowed, and cutShort reports the
    // loss.
    QVERIFY(RobotsTxt(robots + "Disallow: /a\n").allowed(u"Googlebot", page));
    QVERIFY(RobotsTxt(robots + "Disallow: /a\n").cutShort());
    // Here the newline is chopped and a '\n' placed 20 bytes from the end, and first() keeps the
    // file up to and including it. The file is now the limit minus 20 plus 13 bytes, under the
    // limit, so this Disallow is read and blocks the page.
    robots.chop(1);
    robots[robots.size() - 20] = '\n';
    QVERIFY(!RobotsTxt(robots.first(robots.size() - 19) + "Disallow: /a\n").allowed(u"Googlebot", page));
}

// Random bytes, long lines, no line breaks, NUL bytes: every answer is
// given, line numbers stay within the file.
void TestRobotsTxt::anyBytes()
{
    // A fixed seed makes every run produce the same inputs, so a failure can be repeated.
    QRandomGenerator random(35);
    // The pieces mix directives, pattern characters, each line ending, NUL, a byte invalid in
    // UTF-8, a three-byte character, a byte-order mark and a 20000-byte run for over-long lines.
    const QList<QByteArray> pieces{"User-agent:",
                                   "Disallow:",
                                   "Allow:",
                                   "Sitemap:",
                                   "*",
                                   "$",
                                   "/",
                                   "%",
                                   "#",
                                   ":",
                                   "\r",
                                   "\n",
                                   "\r\n",
                                   " ",
                                   "\xff",
                                   QByteArray(1, '\0'),
                                   "\xe3\x83\x84",
                                   "\xef\xbb\xbf",
                                   "http://",
                                   "[",
                                   "@",
                                   QByteArray(20000, 'a')};
    for (int round = 0; round < 300; ++round) {
        QByteArray robots;
        // bounded(40) gives 0 to 39 pieces, so empty input is among the cases.
        const int count = int(random.bounded(40));
        for (int i = 0; i < count; ++i)
            robots += pieces[random.bounded(pieces.size())];
        const RobotsTxt parsed(robots);
        // Lines are counted as the parser counts them: each LF and each CR, less each CRLF counted
        // twice, plus one for the last line. For "a\r\nb" that is 1 + 1 - 1 + 1 = 2.
        const int lines = int(robots.count('\n') + robots.count('\r') - robots.count("\r\n")) + 1;
        for (const RobotsLineIssue &issue : parsed.issues())
            QVERIFY2(issue.line >= 1 && issue.line <= lines, robots.toPercentEncoding().constData());
        // The results are ignored: these calls need only finish without fault. The address carries
        // an encoded slash.
        parsed.allowed(u"Googlebot", QUrl(QStringLiteral("https://example.com/a%2Fb/c.html")));
        parsed.sitemaps();
    }
}

// QTEST_GUILESS_MAIN creates a QCoreApplication only, enough for QUrl and QRandomGenerator.
QTEST_GUILESS_MAIN(TestRobotsTxt)
#include "tst_robotstxt.moc"
