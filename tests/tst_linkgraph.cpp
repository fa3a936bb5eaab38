// The link graph: fragments matched on the same page and on others, links
// to files that are not there, links to redirects, pages nothing links to,
// and the links counted; the files below a site root.

#include "linkgraph.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace larkspire::site;

namespace {

// A path prefix the tests never touch on disk; run only joins page names onto it to get each
// page's link address.
const QString kRoot = QStringLiteral("/nowhere/site");

// Only the root is set; every other addressing field keeps its default.
SiteAddressing addressing()
{
    SiteAddressing a;
    a.root = kRoot;
    return a;
}

// One page of the fake site: file is its path below kRoot, links what it holds, fragments the
// names defined on it. Pages default to an indexable non-redirect, and run copies those two flags
// onto the resolved links.
struct Page
{
    QString file;
    QList<larkspire::pages::PageLink> links;
    QStringList fragments;
    bool redirect = false;
    bool indexable = true;
};

// An Anchor link, the kind that counts as a way into the page it targets.
larkspire::pages::PageLink nav(int line, const QString &href)
{
    return {href, line, larkspire::pages::LinkKind::Anchor};
}

// An Image link; acrossPages shows a page reached only by one of these is still an orphan.
larkspire::pages::PageLink resource(int line, const QString &href)
{
    return {href, line, larkspire::pages::LinkKind::Image};
}

// The site's pages through linksOf and the graph, as the audit runs them.
LinkGraph::Results run(const QList<Page> &pages, const QSet<QString> &others = {})
{
    const SiteAddressing site = addressing();
    // The known files are the extra names plus every page's own file, so a link to any listed page
    // never counts as broken.
    QSet<QString> files = others;
    for (const Page &page : pages)
        files.insert(page.file);
    LinkGraph graph;
    // The row is the page's position in the list, and findings, linksIn and orphans in the results
    // are all keyed by it.
    for (qsizetype row = 0; row < pages.size(); ++row) {
        const Page &page = pages[row];
        larkspire::pages::PageLinks held;
        held.links = page.links;
        held.fragmentNames = page.fragments;
        // Sorted in place, so the names reach resolveLinks in order however a test lists them.
        held.fragmentNames.sort();
        // The optional address is dereferenced unchecked, which relies on every page file joined
        // below kRoot giving one.
        ResolvedLinks links =
            resolveLinks(site, files, page.file, *site.linkAddressOf(kRoot + QLatin1Char('/') + page.file), held);
        // Set after resolving, so these flags come from the Page and not from resolveLinks.
        links.redirect = page.redirect;
        links.indexable = page.indexable;
        graph.add(row, std::move(links));
    }
    // The file the empty path names among the known files is what finish uses to tell the root's
    // index apart.
    return graph.finish(site.fileNamed({}, files));
}

QStringList described(const std::vector<LinkFinding> &findings)
{
    QStringList out;
    for (const LinkFinding &f : findings) {
        // Any problem other than Broken and FragmentMissing is printed as "redirect".
        const char *name = f.problem == LinkProblem::Broken            ? "broken"
                           : f.problem == LinkProblem::FragmentMissing ? "fragment"
                                                                       : "redirect";
        out << QStringLiteral("%1 %2 %3").arg(f.line).arg(QLatin1String(name), f.href);
    }
    return out;
}

} // namespace

class TestLinkGraph : public QObject
{
    Q_OBJECT

private slots:
    // A fragment on the page holding the link and on another page: matched
    // after percent-decoding and case-sensitively; "#" and "#top" always.
    void fragments_data()
    {
        QTest::addColumn<QString>("href");
        // True when the link should give exactly one fragment finding.
        QTest::addColumn<bool>("missing");

        QTest::newRow("own id") << QStringLiteral("#intro") << false;
        QTest::newRow("own a name") << QStringLiteral("#old-name") << false;
        // Matching is case-sensitive, so "Intro" does not match the id "intro".
        QTest::newRow("own, other case") << QStringLiteral("#Intro") << true;
        QTest::newRow("own, none") << QStringLiteral("#nothing") << true;
        // A page linked by its own file name still has its fragment checked against its own names.
        QTest::newRow("own, by its file name") << QStringLiteral("index.html#nothing") << true;
        QTest::newRow("bare hash") << QStringLiteral("#") << false;
        QTest::newRow("top") << QStringLiteral("#top") << false;
        // "top" is accepted in any case, even on another page that defines no such name.
        QTest::newRow("TOP on another page") << QStringLiteral("other.html#TOP") << false;
        QTest::newRow("another page") << QStringLiteral("other.html#part") << false;
        QTest::newRow("another page, none") << QStringLiteral("other.html#intro") << true;
        QTest::newRow("percent-decoded") << QStringLiteral("other.html#two%20words") << false;
        QTest::newRow("decoded beyond ASCII") << QStringLiteral("other.html#caf%C3%A9") << false;
        QTest::newRow("as written beyond ASCII") << QStringLiteral("other.html#café") << false;
        // The id itself holds "%3C"; the href matches it as written, with no decoding on either
        // side.
        QTest::newRow("an id holding percent signs") << QStringLiteral("other.html#impl-From%3CT%3E") << false;
        QTest::newRow("the same on the page itself") << QStringLiteral("#a%3Cb%3E") << false;
        // The raw "<T>" is matched against the id "impl-From%3CT%3E".
        QTest::newRow("written plain, encoded as browsers do") << QStringLiteral("other.html#impl-From<T>") << false;
        // The target is a file but not a page, so its fragment is not checked.
        QTest::newRow("not a page") << QStringLiteral("picture.png#part") << false;
        // "./" names the folder's index, which is index.html itself and defines "intro".
        QTest::newRow("the folder's index") << QStringLiteral("./#intro") << false;
    }

    void fragments()
    {
        QFETCH(QString, href);
        QFETCH(bool, missing);

        const LinkGraph::Results results =
            run({{QStringLiteral("index.html"),
                  {nav(7, href)},
                  {QStringLiteral("intro"), QStringLiteral("old-name"), QStringLiteral("a%3Cb%3E")}},
                 {QStringLiteral("other.html"),
                  {},
                  {QStringLiteral("part"), QStringLiteral("two words"), QStringLiteral("café"),
                   QStringLiteral("impl-From%3CT%3E")}}},
                {QStringLiteral("picture.png")});
        // A missing fragment is reported with the href exactly as written, for example "7 fragment
        // #Intro".
        const QStringList expected = missing ? QStringList{QStringLiteral("7 fragment ") + href} : QStringList{};
        QCOMPARE(described(results.findings.value(0)), expected);
        // other.html holds no links, so it can never have findings.
        QVERIFY(!results.findings.contains(1));
    }

    // Links to files not there (pages and resources), links to a redirect,
    // pages nothing else links to, and what is counted.
    void acrossPages()
    {
        // Rows here: 0 index, 1 a, 2 moved, 3 moved-again, 4 orphan, 5 hidden, 6 only-pictured;
        // style.css is a known file but not a page.
        const LinkGraph::Results results =
            run({{QStringLiteral("index.html"),
                  {nav(3, QStringLiteral("a.html")), nav(4, QStringLiteral("moved.html")),
                   nav(5, QStringLiteral("https://example.com/")), nav(6, QStringLiteral("mailto:x@example.com")),
                   resource(7, QStringLiteral("only-pictured.html"))},
                  {}},
                 {QStringLiteral("a.html"),
                  {nav(2, QStringLiteral("gone.html")), resource(3, QStringLiteral("style.css")),
                   resource(4, QStringLiteral("pictures/gone.png")), nav(5, QStringLiteral("a.html")),
                   nav(6, QStringLiteral("index.html")), nav(8, QStringLiteral("gone.html"))},
                  {}},
                 {QStringLiteral("moved.html"), {nav(9, QStringLiteral("moved-again.html"))}, {}, true, false},
                 {QStringLiteral("moved-again.html"), {}, {}, true, false},
                 {QStringLiteral("orphan.html"), {nav(2, QStringLiteral("orphan.html"))}, {}},
                 {QStringLiteral("hidden.html"), {}, {}, false, false},
                 {QStringLiteral("only-pictured.html"), {}, {}}},
                {QStringLiteral("style.css")});

        // From index.html only the link to the redirect is reported; the https and mailto links
        // and the picture link to an existing page give no finding.
        QCOMPARE(described(results.findings.value(0)), QStringList{QStringLiteral("4 redirect moved.html")});
        // Each link to a missing file is reported on its own line, so gone.html appears twice.
        // style.css exists, and a.html's links to itself and to index.html are fine.
        QCOMPARE(described(results.findings.value(1)),
                 (QStringList{QStringLiteral("2 broken gone.html"), QStringLiteral("4 broken pictures/gone.png"),
                              QStringLiteral("8 broken gone.html")}));
        QCOMPARE(results.findings.value(1).front().target, QStringLiteral("gone.html"));
        // One redirect to the next: the reader takes two steps.
        QCOMPARE(described(results.findings.value(2)), QStringList{QStringLiteral("9 redirect moved-again.html")});
        // Only rows 0, 1 and 2 have findings: moved-again holds no links, and orphan.html's link
        // to itself resolves.
        QCOMPARE(results.findings.size(), qsizetype(3));
        // The root's index is exempt; a link to itself or a picture's src is no way in;
        // a page search engines do not list is no orphan.
        QCOMPARE(results.orphans, (QList<qsizetype>{4, 6}));
        QCOMPARE(results.linksIn.value(0), 1);
        QCOMPARE(results.linksIn.value(1), 1);
        // orphan.html's link to itself is not counted.
        QCOMPARE(results.linksIn.value(4), 0);
        // 3 from index.html (a, moved, only-pictured), 6 from a.html, 1 from moved and 1 from
        // orphan: broken, self and picture links all count, and the total is 11.
        QCOMPARE(results.internal, 11);
        // Only the https link counts as external; the mailto link is in neither count.
        QCOMPARE(results.external, 1);
    }

    // Part of a site (its root's index not among the pages): the pages
    // linking to one may be among those left out.
    void orphansOnlyOfTheWholeSite()
    {
        // a links to b; c has no way in.
        const QList<Page> part{{QStringLiteral("a.html"), {nav(2, QStringLiteral("b.html"))}, {}},
                               {QStringLiteral("b.html"), {}, {}},
                               {QStringLiteral("c.html"), {}, {}}};
        // index.html is a known file but not among the pages, so no orphans are reported at all.
        QVERIFY(run(part, {QStringLiteral("index.html")}).orphans.isEmpty());
        QList<Page> whole = part;
        whole.append({QStringLiteral("index.html"), {}, {}});
        // Rows 0 a, 1 b, 2 c, 3 index: a and c have no links in, b is linked from a, and index is
        // exempt.
        QCOMPARE(run(whole).orphans, (QList<qsizetype>{0, 2}));
    }

    void filesBelowTheRoot()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A space in both folder and file name, and a hidden folder, which must still be listed.
        for (const QString &file : {QStringLiteral("index.html"), QStringLiteral("my pictures/a b.png"),
                                    QStringLiteral(".well-known/x.txt")}) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(file)).path()));
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // An empty folder holds no files and so adds nothing to the set.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("empty"))));
        // Paths come back relative to the root, with "/" between parts and spaces as they are.
        QCOMPARE(siteFiles(dir.path()),
                 (QSet<QString>{QStringLiteral("index.html"), QStringLiteral("my pictures/a b.png"),
                                QStringLiteral(".well-known/x.txt")}));
    }
};

// No GUI is needed, so a core application suffices.
QTEST_GUILESS_MAIN(TestLinkGraph)
#include "tst_linkgraph.moc"
