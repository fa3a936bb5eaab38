// A few of the vendored robots.txt parser's own upstream test cases, in Qt
// Test, to show that the copy builds and links against Debian's Abseil and
// reads as upstream says it does: the group a crawler obeys, percent-encoding
// of patterns, and line numbers under each kind of line ending.

#include <robots.h>

#include <QTest>

#include <string>

namespace {

// A new matcher is made for each call and asked whether this one agent may fetch the address.
// robots is passed as a view with its length, so bytes after a NUL still count.
bool allowed(const QByteArray &robots, const QByteArray &agent, const QByteArray &url)
{
    googlebot::RobotsMatcher matcher;
    return matcher.OneAgentAllowedByRobots(absl::string_view(robots.constData(), size_t(robots.size())),
                                           agent.toStdString(), url.toStdString());
}

// Counts the lines the parser hands on, as upstream's own reporter does.
class LineCounter : public googlebot::RobotsParseHandler
{
public:
    // Counts the User-agent, Allow, Disallow and Sitemap lines handed on; unknown lines are not
    // counted.
    int directives = 0;
    // The line of the last callback, unknown lines included, so it ends as the file's last
    // directive line.
    int lastLine = 0;
    // Stays true only while no counted line comes before the line reported just before it.
    bool ordered = true;

    void HandleRobotsStart() override {}
    void HandleRobotsEnd() override {}
    void HandleUserAgent(int line, absl::string_view) override { seen(line); }
    void HandleAllow(int line, absl::string_view) override { seen(line); }
    void HandleDisallow(int line, absl::string_view) override { seen(line); }
    void HandleSitemap(int line, absl::string_view) override { seen(line); }
    // An unknown line moves lastLine without being counted. The next counted line is still checked
    // against it.
    void HandleUnknownAction(int line, absl::string_view, absl::string_view) override { lastLine = line; }

private:
    void seen(int line)
    {
        ordered = ordered && line >= lastLine;
        lastLine = line;
        ++directives;
    }
};

} // namespace

class TestRobotsTxtUpstream : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void lineNumbers_data();
    void lineNumbers();
};

void TestRobotsTxtUpstream::matching_data()
{
    QTest::addColumn<QByteArray>("robots");
    QTest::addColumn<QByteArray>("agent");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<bool>("expected");

    // ID_GlobalGroups_Secondary
    const QByteArray global = "user-agent: *\nallow: /\nuser-agent: FooBot\ndisallow: /\n";
    // None of these groups names QuxBot and there is no "*" group, so QuxBot falls under no rule
    // and is allowed.
    const QByteArray onlySpecific =
        "user-agent: FooBot\nallow: /\nuser-agent: BarBot\ndisallow: /\nuser-agent: BazBot\ndisallow: /\n";
    QTest::newRow("empty file") << QByteArray() << QByteArray("FooBot") << QByteArray("http://foo.bar/x/y") << true;
    QTest::newRow("own group over the global one")
        << global << QByteArray("FooBot") << QByteArray("http://foo.bar/x/y") << false;
    QTest::newRow("global group for another")
        << global << QByteArray("BarBot") << QByteArray("http://foo.bar/x/y") << true;
    QTest::newRow("no group for it") << onlySpecific << QByteArray("QuxBot") << QByteArray("http://foo.bar/x/y")
                                     << true;

    // ID_Encoding
    const QByteArray threeBytes = "User-agent: FooBot\nDisallow: /\nAllow: /foo/bar/\xe3\x83\x84\n";
    // The parser percent-encodes the raw three-byte character in the pattern with upper-case hex.
    // It then matches the already encoded address, while the raw address in the next row falls to
    // "Disallow: /".
    QTest::newRow("pattern encoded, address encoded")
        << threeBytes << QByteArray("FooBot") << QByteArray("http://foo.bar/foo/bar/%E3%83%84") << true;
    QTest::newRow("pattern encoded, address raw")
        << threeBytes << QByteArray("FooBot") << QByteArray("http://foo.bar/foo/bar/\xe3\x83\x84") << false;
    // Encoded letters in a pattern are not decoded, so the plain "baz" path is blocked and only
    // the same encoded form is allowed.
    const QByteArray unreserved = "User-agent: FooBot\nDisallow: /\nAllow: /foo/bar/%62%61%7A\n";
    QTest::newRow("unreserved encoded, address plain")
        << unreserved << QByteArray("FooBot") << QByteArray("http://foo.bar/foo/bar/baz") << false;
    QTest::newRow("unreserved encoded, address the same")
        << unreserved << QByteArray("FooBot") << QByteArray("http://foo.bar/foo/bar/%62%61%7A") << true;
}

void TestRobotsTxtUpstream::matching()
{
    QFETCH(QByteArray, robots);
    QFETCH(QByteArray, agent);
    QFETCH(QByteArray, url);
    QFETCH(bool, expected);
    QCOMPARE(allowed(robots, agent, url), expected);
}

// ID_LinesNumbersAreCountedCorrectly
void TestRobotsTxtUpstream::lineNumbers_data()
{
    QTest::addColumn<QByteArray>("robots");
    QTest::newRow("unix") << QByteArray("User-Agent: foo\nAllow: /some/path\nUser-Agent: bar\n\n\nDisallow: /\n");
    QTest::newRow("dos") << QByteArray(
        "User-Agent: foo\r\nAllow: /some/path\r\nUser-Agent: bar\r\n\r\n\r\nDisallow: /\r\n");
    QTest::newRow("mac") << QByteArray("User-Agent: foo\rAllow: /some/path\rUser-Agent: bar\r\r\rDisallow: /\r");
    QTest::newRow("no final newline") << QByteArray(
        "User-Agent: foo\nAllow: /some/path\nUser-Agent: bar\n\n\nDisallow: /");
    // LF and CRLF are mixed here, and each still ends one line.
    QTest::newRow("mixed") << QByteArray("User-Agent: foo\nAllow: /some/path\r\nUser-Agent: bar\n\r\n\nDisallow: /");
}

void TestRobotsTxtUpstream::lineNumbers()
{
    QFETCH(QByteArray, robots);
    LineCounter counter;
    googlebot::ParseRobotsTxt(absl::string_view(robots.constData(), size_t(robots.size())), &counter);
    QCOMPARE(counter.directives, 4);
    QCOMPARE(counter.lastLine, 6);
    QVERIFY(counter.ordered);
}

QTEST_GUILESS_MAIN(TestRobotsTxtUpstream)
#include "tst_robotstxtupstream.moc"
