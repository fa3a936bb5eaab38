// Each page's address at site level: the site root from the arguments or
// given, the page's path below it joined to the base URL (index pages,
// index.htm beside index.html, spaces and letters beyond ASCII, a path
// prefix, clean URLs), and the refusals.

#include "siteaddress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace larkspire::site;

// The enums are registered as metatypes so they can serve as QTest data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(larkspire::site::AddressingProblem)
Q_DECLARE_METATYPE(larkspire::site::SiteAddressing::ImageProblem)
Q_DECLARE_METATYPE(larkspire::site::LinkKind)

class TestSiteAddress : public QObject
{
    Q_OBJECT

private:
    // The temporary folder holding the test site is built once in initTestCase and shared by every
    // test function. It is removed when the test object is destroyed.
    QTemporaryDir m_dir;

    // This turns a path relative to the temporary folder into a full path inside it.
    QString at(const QString &relative) const { return m_dir.filePath(relative); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The tree covers index.htm alone and beside index.html, names with spaces, letters beyond
        // ASCII, and %, ? and #. It also has a folder outside the site and a picture plus an
        // index.html in one folder.
        const QStringList files{
            QStringLiteral("site/index.html"),
            QStringLiteral("site/about.html"),
            QStringLiteral("site/docs/index.htm"),
            QStringLiteral("site/both/index.html"),
            QStringLiteral("site/both/index.htm"),
            QStringLiteral("site/my notes/Ünïcode café.htm"),
            QStringLiteral("site/100%/a?b#c.html"),
            QStringLiteral("other/page.html"),
            QStringLiteral("site/pictures/our team.png"),
            QStringLiteral("site/pictures/index.html"),
        };
        for (const QString &file : files) {
            // Parent folders are made first, since opening a file for writing does not create
            // them.
            QVERIFY(QDir().mkpath(QFileInfo(at(file)).path()));
            QFile f(at(file));
            // Opening for writing creates each file empty; only its existence matters to the
            // tests.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // site/linked.html is a symbolic link to other/page.html, used to check that a linked page
        // is addressed where the link sits. If the link cannot be made, the whole test case fails.
        QVERIFY(QFile::link(at(QStringLiteral("other/page.html")), at(QStringLiteral("site/linked.html"))));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("cleanUrls");
        QTest::addColumn<QString>("page");
        // An empty expected address means addressOf must return nothing, as for a page outside the
        // site root.
        QTest::addColumn<QString>("address"); // empty: none (outside the site root)

        const QString base = QStringLiteral("https://example.org/");
        const QStringList site{QStringLiteral("site")};
        // With no site root given, the one folder argument "site" becomes the root.
        QTest::newRow("the root's index page stands for the root")
            << base << QString() << site << false << "site/index.html"
            << "https://example.org/";
        QTest::newRow("a page by its name") << base << QString() << site << false << "site/about.html"
                                            << "https://example.org/about.html";
        QTest::newRow("index.htm alone stands for its folder")
            << base << QString() << site << false << "site/docs/index.htm"
            << "https://example.org/docs/";
        // index.htm yields to index.html in the same folder. So site/both/index.htm keeps its name
        // while site/both/index.html stands for "both/".
        QTest::newRow("index.htm beside index.html keeps its name")
            << base << QString() << site << false << "site/both/index.htm"
            << "https://example.org/both/index.htm";
        QTest::newRow("index.html beside index.htm stands for the folder")
            << base << QString() << site << false << "site/both/index.html"
            << "https://example.org/both/";
        // Names are percent-encoded from their UTF-8 bytes. A space becomes %20 and Ü becomes
        // %C3%9C, giving "my%20notes/%C3%9Cn%C3%AFcode%20caf%C3%A9.htm".
        QTest::newRow("spaces and letters beyond ASCII, percent-encoded")
            << base << QString() << site << false << "site/my notes/Ünïcode café.htm"
            << "https://example.org/my%20notes/%C3%9Cn%C3%AFcode%20caf%C3%A9.htm";
        // Characters with URL meaning are encoded as part of the name: "100%/a?b#c.html" becomes
        // "100%25/a%3Fb%23c.html".
        QTest::newRow("%, ? and # in a name are the name's")
            << base << QString() << site << false << "site/100%/a?b#c.html"
            << "https://example.org/100%25/a%3Fb%23c.html";
        QTest::newRow("a path prefix, its slash added")
            << "https://example.org/docs/v2" << QString() << site << false << "site/about.html"
            << "https://example.org/docs/v2/about.html";
        QTest::newRow("clean URLs drop the suffix") << base << QString() << site << true << "site/about.html"
                                                    << "https://example.org/about";
        QTest::newRow("clean URLs: an index page is still its folder")
            << base << QString() << site << true << "site/docs/index.htm"
            << "https://example.org/docs/";
        // With clean URLs, a non-index page loses ".htm" or ".html". index.htm beside index.html
        // is such a page, so it becomes "both/index".
        QTest::newRow("clean URLs: index.htm beside index.html loses its suffix")
            << base << QString() << site << true << "site/both/index.htm"
            << "https://example.org/both/index";
        QTest::newRow("the root given, several folders named")
            << base << "site" << QStringList{QStringLiteral("site/docs"), QStringLiteral("site/both")} << false
            << "site/docs/index.htm"
            << "https://example.org/docs/";
        // The given root is matched by the folder it names, not by its spelling: "site/docs/.." is
        // the same folder as "site".
        QTest::newRow("the root given as another way to the folder")
            << base << "site/docs/.." << QStringList{QStringLiteral("site/docs")} << false << "site/docs/index.htm"
            << "https://example.org/docs/";
        // When the one argument is a file, its folder becomes the root.
        QTest::newRow("one page named: its folder is the root")
            << base << QString() << QStringList{QStringLiteral("site/about.html")} << false << "site/about.html"
            << "https://example.org/about.html";
        QTest::newRow("a link to a page outside: served at the link's place")
            << base << QString() << site << false << "site/linked.html"
            << "https://example.org/linked.html";
        // With "site" as the root and "other" also named, other/page.html lies outside the root
        // and gets no address.
        QTest::newRow("a page outside the root has no address")
            << base << "site" << QStringList{QStringLiteral("site"), QStringLiteral("other")} << false
            << "other/page.html" << QString();
    }

    void addresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, siteRoot);
        QFETCH(QStringList, arguments);
        QFETCH(bool, cleanUrls);
        QFETCH(QString, page);
        QFETCH(QString, address);

        // Paths as the command line gives them: relative to the current folder.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const AddressingRead read = siteAddressing(base, siteRoot, arguments, cleanUrls);
        QCOMPARE(read.problem, AddressingProblem::None);
        QVERIFY(read.addressing);
        const std::optional<QUrl> url = read.addressing->addressOf(page);
        // FullyEncoded makes the comparison see the percent-encoding. No address maps to an empty
        // string, which matches the empty expected column.
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), address);
        // pathBelowRoot must agree with addressOf, giving a path exactly when a page has an
        // address.
        QCOMPARE(read.addressing->pathBelowRoot(page).has_value(), !address.isEmpty());
    }

    // A picture: an absolute URL as it is, a file inside the site root as its
    // address (no index or suffix rule: a file is served at its name).
    void images_data()
    {
        using Problem = SiteAddressing::ImageProblem;
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("address");
        QTest::addColumn<Problem>("problem");

        // The base has a path prefix, so every file address must keep "/v2/".
        const QString base = QStringLiteral("https://example.org/v2/");
        QTest::newRow("an absolute URL as given") << base << "https://cdn.example/a b.png"
                                                  << "https://cdn.example/a%20b.png" << Problem::None;
        QTest::newRow("a file inside the root, encoded")
            << base << "site/pictures/our team.png"
            << "https://example.org/v2/pictures/our%20team.png" << Problem::None;
        QTest::newRow("a file named index.html keeps its name and suffix")
            << base << "./site/pictures/index.html"
            << "https://example.org/v2/pictures/index.html" << Problem::None;
        QTest::newRow("a file that is not there")
            << base << "site/pictures/none.png" << QString() << Problem::NoSuchFile;
        QTest::newRow("a folder is not a file") << base << "site/pictures" << QString() << Problem::NoSuchFile;
        QTest::newRow("an address normalised") << base << "HTTPS://CDN.Example:443/x/../a.png"
                                               << "https://cdn.example/a.png" << Problem::None;
        QTest::newRow("another scheme is refused")
            << base << "ftp://example.org/a.png" << QString() << Problem::BadAddress;
        QTest::newRow("a password is refused")
            << base << "https://me:pw@cdn.example/a.png" << QString() << Problem::BadAddress;
        QTest::newRow("a file outside the root") << base << "other/page.html" << QString() << Problem::OutsideRoot;
        QTest::newRow("a file, and no base URL")
            << QString() << "site/pictures/our team.png" << QString() << Problem::NoBaseUrl;
    }

    void images()
    {
        using Problem = SiteAddressing::ImageProblem;
        QFETCH(QString, base);
        QFETCH(QString, value);
        QFETCH(QString, address);
        QFETCH(Problem, problem);

        QVERIFY(QDir::setCurrent(m_dir.path()));
        // The root is the one argument "site" and clean URLs are on. The index.html row still
        // keeps its name and suffix, showing that picture addresses ignore the index and clean-URL
        // rules.
        const AddressingRead read = siteAddressing(base, {}, {QStringLiteral("site")}, true);
        QVERIFY(read.addressing);
        // found starts as None, so the rows expecting None also check that imageAddress does not
        // report a problem for a good value.
        Problem found = Problem::None;
        // No address becomes an empty string, matching the rows that expect a refusal.
        QCOMPARE(read.addressing->imageAddress(value, &found).value_or(QString()), address);
        QCOMPARE(found, problem);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<AddressingProblem>("problem");

        const QString base = QStringLiteral("https://example.org/");
        // Two folders and no root leave nothing to choose from, so the call must refuse with
        // NoSiteRoot.
        QTest::newRow("several folders and no root")
            << base << QString() << QStringList{QStringLiteral("site"), QStringLiteral("other")}
            << AddressingProblem::NoSiteRoot;
        // A root that is a file and a root that does not exist both give RootNotAFolder.
        QTest::newRow("the root is not a folder")
            << base << "site/about.html" << QStringList{QStringLiteral("site")} << AddressingProblem::RootNotAFolder;
        QTest::newRow("the root does not exist")
            << base << "nowhere" << QStringList{QStringLiteral("site")} << AddressingProblem::RootNotAFolder;
        QTest::newRow("a relative base URL")
            << "/docs/" << QString() << QStringList{QStringLiteral("site")} << AddressingProblem::BadBaseUrl;
        QTest::newRow("a base URL with a query")
            << "https://example.org/?a=1" << QString() << QStringList{QStringLiteral("site")}
            << AddressingProblem::BadBaseUrl;
    }

    void refusals()
    {
        QFETCH(QString, base);
        QFETCH(QString, siteRoot);
        QFETCH(QStringList, arguments);
        QFETCH(AddressingProblem, problem);

        QVERIFY(QDir::setCurrent(m_dir.path()));
        const AddressingRead read = siteAddressing(base, siteRoot, arguments, false);
        QCOMPARE(read.problem, problem);
        // A refusal must come with no addressing at all, not a partly usable one.
        QVERIFY(!read.addressing);
    }

    // A link as a browser reads it (cleaned, resolved under the page's base
    // href), and the file it names among those found. "-": no base href, no
    // fragment, no file.
    void links_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("cleanUrls");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("baseHref");
        QTest::addColumn<QString>("href");
        QTest::addColumn<LinkKind>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fragment");

        // "-" marks "none" in the string columns. An empty string is a real value: "bare hash"
        // expects an empty fragment, which is distinct from no fragment.
        const QString none = QStringLiteral("-");
        const QString base = QStringLiteral("https://example.com/docs/");
        // siteAt fills the base column, so rows passing {} run without a base URL. The fragment
        // defaults to "-" when a row does not name one.
        const auto row = [&](const char *name, const QString &siteAt, bool clean, const char *page,
                             const QString &baseHref, const QString &href, LinkKind kind, const QString &file,
                             const QString &fragment = QStringLiteral("-")) {
            QTest::newRow(name) << siteAt << clean << QString::fromUtf8(page) << baseHref << href << kind << file
                                << fragment;
        };
        const LinkKind in = LinkKind::Internal;
        const QString about = QStringLiteral("about.html");
        // From docs/index.htm, "../about.html" climbs one folder to the root and names about.html.
        row("relative", {}, false, "docs/index.htm", none, QStringLiteral("../about.html"), in, about);
        row("root-relative", {}, false, "docs/index.htm", none, QStringLiteral("/about.html"), in, about);
        // Leading and trailing spaces and control characters are stripped before the link is read,
        // leaving "about.html".
        row("spaces and controls around", {}, false, "index.html", none,
            QStringLiteral(" \x01"
                           "about.html\n\x1f "),
            in, about);
        // Tabs and line breaks inside the link are removed, so "ab\tout.h\r\ntml" still names
        // about.html.
        row("tab and newline inside", {}, false, "index.html", none, QStringLiteral("ab\tout.h\r\ntml"), in, about);
        row("backslash as slash", {}, false, "index.html", none, QStringLiteral("docs\\index.htm"), in,
            QStringLiteral("docs/index.htm"));
        // Backslashes become slashes only in the path. Those in the query and fragment stay, so
        // the fragment reads "c\d".
        row("backslash in the query kept", {}, false, "index.html", none, QStringLiteral("about.html?a\\b#c\\d"), in,
            about, QStringLiteral("c\\d"));
        row("backslash under another scheme", {}, false, "index.html", none, QStringLiteral("ftpx:\\about.html"),
            LinkKind::External, none);
        row("space and accents", {}, false, "index.html", none, QStringLiteral("my notes/Ünïcode café.htm"), in,
            QStringLiteral("my notes/Ünïcode café.htm"));
        row("percent-encoded", {}, false, "index.html", none,
            QStringLiteral("my%20notes/%C3%9Cn%C3%AFcode%20caf%C3%A9.htm"), in,
            QStringLiteral("my notes/Ünïcode café.htm"));
        // A name is matched after decoding, so "100%25/a%3Fb%23c.html" finds the file
        // "100%/a?b#c.html".
        row("encoded percent, query and hash", {}, false, "index.html", none, QStringLiteral("100%25/a%3Fb%23c.html"),
            in, QStringLiteral("100%/a?b#c.html"));
        // Bytes that decode to invalid UTF-8 make the link Broken rather than naming a file.
        row("invalid UTF-8 once decoded", {}, false, "index.html", none, QStringLiteral("%FF%FE.html"),
            LinkKind::Broken, none);
        // Encoded dots count as dot segments, and climbing above the root stops at it. From docs/,
        // three "%2e%2e" levels still reach about.html.
        row("encoded dot segments stay at the root", {}, false, "docs/index.htm", none,
            QStringLiteral("%2e%2e/%2E%2E/%2e%2e/about.html"), in, about);
        // "%2F" is not a slash, so "..%2F..%2Fetc/passwd" names no file below the root and is
        // Broken.
        row("encoded slash and dots", {}, false, "docs/index.htm", none, QStringLiteral("..%2F..%2Fetc/passwd"),
            LinkKind::Broken, none);
        row("above the root stays at it", {}, false, "docs/index.htm", none, QStringLiteral("../../../about.html"), in,
            about);
        row("above the base is another site", base, false, "docs/index.htm", none, QStringLiteral("../../x.html"),
            LinkKind::External, none);
        // A folder link, with or without its slash, names the folder's index file.
        row("folder with slash", {}, false, "index.html", none, QStringLiteral("docs/"), in,
            QStringLiteral("docs/index.htm"));
        row("folder without slash", {}, false, "index.html", none, QStringLiteral("docs"), in,
            QStringLiteral("docs/index.htm"));
        row("index.html before index.htm", {}, false, "index.html", none, QStringLiteral("both/"), in,
            QStringLiteral("both/index.html"));
        row("the site root", base, false, "about.html", none, QStringLiteral("./"), in, QStringLiteral("index.html"));
        // "about" finds about.html only when clean URLs are on. Otherwise it stays Internal but
        // names no file.
        row("clean URL", {}, true, "index.html", none, QStringLiteral("about"), in, about);
        row("no clean URLs", {}, false, "index.html", none, QStringLiteral("about"), in, none);
        row("query ignored, fragment decoded", {}, false, "index.html", none,
            QStringLiteral("about.html?x=1#Team%20A%C3%A9"), in, about, QStringLiteral("Team Aé"));
        row("bare hash", {}, false, "about.html", none, QStringLiteral("#"), in, about, QString(""));
        row("empty href: the page itself", {}, false, "about.html", none, QString(""), in, about);
        // The base href is trimmed and applied first: " docs/ " with "index.htm" names
        // docs/index.htm.
        row("base href", {}, false, "index.html", QStringLiteral(" docs/ "), QStringLiteral("index.htm"), in,
            QStringLiteral("docs/index.htm"));
        row("base href on another site", {}, false, "index.html", QStringLiteral("https://example.org/"),
            QStringLiteral("about.html"), LinkKind::External, none);
        // Under a javascript: base href, even a root-relative link is NotChecked. An absolute link
        // under the base URL is still Internal.
        row("base href javascript:", {}, false, "index.html", QStringLiteral("javascript:void(0)"),
            QStringLiteral("/about.html"), LinkKind::NotChecked, none);
        row("absolute under a javascript: base", base, false, "index.html", QStringLiteral("javascript:"),
            QStringLiteral("https://example.com/docs/about.html"), in, about);
        // Scheme and host are compared case-insensitively and the default port 443 is ignored. The
        // link is still under the base URL and Internal.
        row("absolute under the base URL", base, false, "index.html", none,
            QStringLiteral("HTTPS://Example.COM:443/docs/about.html"), in, about);
        row("another scheme than the base URL's", base, false, "index.html", none,
            QStringLiteral("http://example.com/docs/about.html"), LinkKind::External, none);
        row("absolute without a base URL", {}, false, "index.html", none,
            QStringLiteral("https://example.com/about.html"), LinkKind::External, none);
        row("scheme-relative", {}, false, "index.html", none, QStringLiteral("//example.com/about.html"),
            LinkKind::External, none);
        // mailto, tel, javascript (even split by a tab) and data links are NotChecked.
        row("mailto", {}, false, "index.html", none, QStringLiteral(" mailto:a@example.com"), LinkKind::NotChecked,
            none);
        row("tel", {}, false, "index.html", none, QStringLiteral("tel:+123"), LinkKind::NotChecked, none);
        row("javascript", {}, false, "index.html", none, QStringLiteral("Java\tScript:alert(1)"), LinkKind::NotChecked,
            none);
        row("data", {}, false, "index.html", none, QStringLiteral("data:text/html,<p>"), LinkKind::NotChecked, none);
        // A 100,000-character name is still Internal but matches no file.
        row("100,000 characters", {}, false, "index.html", none, QString(100000, QLatin1Char('a')), in, none);
    }

    void links()
    {
        QFETCH(QString, base);
        QFETCH(bool, cleanUrls);
        QFETCH(QString, page);
        QFETCH(QString, baseHref);
        QFETCH(QString, href);
        QFETCH(LinkKind, kind);
        QFETCH(QString, file);
        QFETCH(QString, fragment);

        const QString none = QStringLiteral("-");
        // Here the root is given as a full path with no arguments, so the current folder does not
        // matter.
        const AddressingRead read = siteAddressing(base, at(QStringLiteral("site")), {}, cleanUrls);
        QVERIFY(read.addressing);
        // linkAddressOf takes the page's full path and gives the address its links are resolved
        // against.
        const std::optional<QUrl> pageAt = read.addressing->linkAddressOf(at(QStringLiteral("site/") + page));
        QVERIFY(pageAt);
        // "-" in the base href column means the page has no base href.
        const LinkTarget target = read.addressing->linkTarget(
            *pageAt, baseHref == none ? std::nullopt : std::optional<QString>(baseHref), href);
        QCOMPARE(target.kind, kind);
        // These are the pages found below the root, relative to it and spelt as on disk. fileNamed
        // matches link paths against this set.
        const QSet<QString> files{QStringLiteral("index.html"),     QStringLiteral("about.html"),
                                  QStringLiteral("docs/index.htm"), QStringLiteral("both/index.html"),
                                  QStringLiteral("both/index.htm"), QStringLiteral("my notes/Ünïcode café.htm"),
                                  QStringLiteral("100%/a?b#c.html")};
        // A file is looked up only for Internal links; other kinds compare as "-".
        const std::optional<QString> named =
            kind == LinkKind::Internal ? read.addressing->fileNamed(target.path, files) : std::nullopt;
        QCOMPARE(named.value_or(none), file);
        QCOMPARE(target.fragment.value_or(none), fragment);
    }
};

QTEST_GUILESS_MAIN(TestSiteAddress)
#include "tst_siteaddress.moc"
