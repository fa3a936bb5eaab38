// Putting the tags into the files of a site: folders, links, pages that
// cannot be read or written, dry runs, and the messages in page order.

#include "metatags.h"
#include "pageedit.h"
#include "siteinsert.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace larkspire;
using namespace larkspire::pages;

namespace {

// Tests insertIntoPages end to end on real files through the run helper. run resolves its
// arguments with pagesToVisit, hands them to insertIntoPages with in-memory out and err buffers,
// and returns the summary and both streams as text. Each test builds pages in a QTemporaryDir with
// write, runs, and compares each page on disk with expected(), which is editPage applied to the
// same input with TagBlock(kTags). The err stream is compared exactly: per-page messages in page
// order, then the summary line, then the kNote line. Tests that need root or a mountable tmpfs
// skip themselves elsewhere.
const TagInput kTags{QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"), 2026};
const QByteArray kPage("<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body></body>\n</html>\n");
const QByteArray kConflict("<head>\n<meta name=\"keywords\" content=\"x\">\n</head>\n");

// Parent folders are made first so nested paths such as b/c/deep.htm can be written. A failing
// QVERIFY here returns from this helper only, not from the calling test.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    // A failed open yields a marker that no expected page equals, so a vanished page cannot pass
    // as unchanged.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

struct Run
{
    SiteSummary summary;
    QString out;
    QString err;
};

// %1 is the count of pages sharing a description and %2 the verb, "hold" after a real run or
// "would hold" in a dry run.
const QString kNote = QStringLiteral("larkspire: note: %1 pages %2 the same description; --values FILE gives each "
                                     "page its own\n");

// By default every page gets the same single PageTags entry, whose second member matches kTags'
// description.
Run run(const QStringList &arguments, SiteOptions options = {}, QList<PageTags> tags = {{kTags, "Widgets"}})
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Run r;
    r.summary = insertIntoPages(pagesToVisit(arguments), tags, options, out, err);
    r.out = QString::fromLocal8Bit(out.data());
    r.err = QString::fromLocal8Bit(err.data());
    return r;
}

QByteArray expected(const QByteArray &page)
{
    return editPage(page, TagBlock(kTags)).bytes;
}

} // namespace

class TestSiteInsert : public QObject
{
    Q_OBJECT

private slots:
    void folderOfPages();
    void symbolicLinkStaysALink();
    void readOnlyAndMissingPages();
    void keepsPermissions();
    void fullDiskKeepsThePage();
    void dryRunWritesNothing();
    void manyPagesInOrder();
    void eachPageItsOwnTags_data();
    void eachPageItsOwnTags();
    void unhiddenPageSaidAloud_data();
    void unhiddenPageSaidAloud();
};

void TestSiteInsert::folderOfPages()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    write(root + "/index.html", kPage);
    write(root + "/b/page.HTM", kPage);
    write(root + "/b/c/deep.htm", kPage);
    write(root + "/b/conflict.html", kConflict);
    write(root + "/notes.txt", "<head></head>");
    write(root + "/style.css", "body{}");

    // Only the three pages with .html, .HTM and .htm endings are counted, so the extension is
    // matched without regard to case. notes.txt and style.css show up in no count.
    const Run first = run({root});
    QCOMPARE(first.summary.updated, 3);
    QCOMPARE(first.summary.untouched, 1);
    // The note counts 3 because the three updated pages all got kTags' one description. The
    // conflict page is not among them.
    QCOMPARE(first.err, root +
                            "/b/conflict.html:2: existing <meta name=\"keywords\">\n"
                            "larkspire: 3 updated, 0 already current, 1 left untouched\n" +
                            kNote.arg(3).arg("hold"));
    for (const char *page : {"/index.html", "/b/page.HTM", "/b/c/deep.htm"})
        QCOMPARE(read(root + page), expected(kPage));
    QCOMPARE(read(root + "/notes.txt"), QByteArray("<head></head>"));
    QCOMPARE(read(root + "/b/conflict.html"), kConflict);

    // A second run writes nothing: the pages keep their modification times.
    const QDateTime stamp = QFileInfo(root + "/index.html").lastModified();
    // The wait lets the clock move on, so a rewrite on the second run would show up as a new
    // modification time.
    QTest::qWait(20);
    const Run second = run({root});
    QCOMPARE(second.summary.updated, 0);
    // The conflict page still counts as left untouched, not as current, so current is 3 rather
    // than 4.
    QCOMPARE(second.summary.current, 3);
    QCOMPARE(QFileInfo(root + "/index.html").lastModified(), stamp);

    // --replace-existing: the conflicting element goes, the block comes.
    SiteOptions replace;
    replace.replaceExisting = true;
    const Run third = run({root + "/b/conflict.html"}, replace);
    QCOMPARE(third.summary.updated, 1);
    // The removal is reported on out, not err. The line number is the removed element's line in
    // the old page.
    QCOMPARE(third.out, root + "/b/conflict.html:2: removed <meta name=\"keywords\">\n");
    QCOMPARE(read(root + "/b/conflict.html"), expected("<head>\n</head>\n"));
}

void TestSiteInsert::symbolicLinkStaysALink()
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/real/page.html";
    const QString link = dir.path() + "/site/link.html";
    write(target, kPage);
    QDir().mkpath(dir.path() + "/site");
    QVERIFY(QFile::link(target, link));

    const Run r = run({link});
    QCOMPARE(r.summary.updated, 1);
    QVERIFY(QFileInfo(link).isSymLink());
    // The link still points at the same target, so the edit went through the link into the target
    // file rather than replacing the link with a new file.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(read(target), expected(kPage));

    // A link and its target in one run: the file is visited once.
    write(target, kPage);
    const Run both = run({target, link});
    QCOMPARE(both.summary.updated, 1);
    // Naming the file twice adds nothing to current or untouched: the two paths count as one page.
    QCOMPARE(both.summary.current + both.summary.untouched, 0);
}

void TestSiteInsert::readOnlyAndMissingPages()
{
    QTemporaryDir dir;
    const QString readOnly = dir.path() + "/readonly.html";
    const QString fine = dir.path() + "/fine.html";
    const QString missing = dir.path() + "/missing.html";
    const QString pipe = dir.path() + "/pipe.html";
    // The named pipe is a path that exists but is not a regular file, and it is reported as such.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
    write(readOnly, kPage);
    write(fine, kPage);
    // With owner and group read bits only, the page can be read but not written, so its fault
    // comes at the write.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    // The run goes on past the pages it cannot change, naming each with the system's reason.
    const Run r = run({missing, pipe, readOnly, fine});
    // Faults are listed in the order the paths were given. All three count as left untouched, and
    // the run still updates fine.html after them.
    QCOMPARE(r.err, missing + ": cannot read: No such file or directory\n" + pipe +
                        ": cannot read: not a regular file\n" + readOnly +
                        ": cannot write: Permission denied\n"
                        "larkspire: 1 updated, 0 already current, 3 left untouched\n");
    QCOMPARE(read(readOnly), kPage);
    QCOMPARE(read(fine), expected(kPage));
}

void TestSiteInsert::keepsPermissions()
{
    QTemporaryDir dir;
    const QString page = dir.path() + "/page.html";
    write(page, kPage);
    // 0640 is chosen as a mode a freshly created file would not normally get, so a rewrite that
    // lost the mode would fail the next check.
    QVERIFY(::chmod(QFile::encodeName(page).constData(), 0640) == 0);
    QCOMPARE(run({page}).summary.updated, 1);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(page).constData(), &st) == 0);
    // The 07777 mask keeps the permission bits, including setuid, setgid and sticky, and drops the
    // file-type bits of st_mode.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(read(page), expected(kPage));

    // Run by root on someone else's page: the page stays theirs.
    if (::geteuid() != 0)
        QSKIP("owner and group: only root can give a file to another user");
    write(page, kPage);
    QVERIFY(::chown(QFile::encodeName(page).constData(), 65534, 65534) == 0);
    QCOMPARE(run({page}).summary.updated, 1);
    QVERIFY(::stat(QFile::encodeName(page).constData(), &st) == 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
}

// A disk that fills up while the new page is written leaves the old page
// whole, where a page cut short would lose the user's work.
void TestSiteInsert::fullDiskKeepsThePage()
{
    QTemporaryDir dir;
    const QString disk = dir.path() + "/disk";
    QVERIFY(QDir().mkpath(disk));
    // Mounting needs privilege. A 16 KiB tmpfs fills within a few writes of the filler below.
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=16k") != 0)
        QSKIP("a small file system cannot be mounted here");
    // The guard is declared after dir, so it unmounts before QTemporaryDir removes the folder, on
    // every exit including a failed QVERIFY.
    const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(disk).constData()); });
    const QString page = disk + "/page.html";
    write(page, kPage);
    QFile filler(disk + "/filler");
    // Unbuffered makes each write reach the file system at once, so the loop stops at the first
    // refused block instead of filling a buffer.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(1024, 'f');
    // The loop writes 1 KiB blocks until write returns 0 or -1, leaving no room for a new copy of
    // the page.
    while (filler.write(block) > 0) {
    }
    filler.close();

    const Run r = run({page});
    QCOMPARE(r.summary.updated, 0);
    // The reason is the system's text for ENOSPC, and the page counts as left untouched.
    QCOMPARE(r.err, page + ": cannot write: No space left on device\n"
                           "larkspire: 0 updated, 0 already current, 1 left untouched\n");
    QCOMPARE(read(page), kPage);
}

void TestSiteInsert::dryRunWritesNothing()
{
    QTemporaryDir dir;
    const QString page = dir.path() + "/page.html";
    const QString conflict = dir.path() + "/conflict.html";
    write(page, kPage);
    write(conflict, kConflict);
    SiteOptions options;
    options.dryRun = true;
    options.replaceExisting = true;
    const Run r = run({page, conflict}, options);
    QCOMPARE(r.out, page + ":5: would insert the tags\n" + conflict + ":2: would remove <meta name=\"keywords\">\n" +
                        conflict + ":2: would insert the tags\n");
    // The dry-run summary says "to update" instead of "updated" and ends with the dry-run notice,
    // and the note uses "would hold".
    QCOMPARE(r.err, QStringLiteral("larkspire: 2 to update, 0 already current, 0 left untouched (dry run: nothing "
                                   "written)\n") +
                        kNote.arg(2).arg("would hold"));
    QCOMPARE(read(page), kPage);
    QCOMPARE(read(conflict), kConflict);
}

void TestSiteInsert::manyPagesInOrder()
{
    // Pages finish in any order on several threads; their messages come in page order.
    QTemporaryDir dir;
    QStringList pages;
    QString messages;
    // i % 7 == 0 holds for 0, 7, …, 294: 43 conflict pages out of 300, leaving 257 to update.
    // Names are zero-padded to three digits so their text order matches i.
    for (int i = 0; i < 300; ++i) {
        const QString page = dir.path() + QStringLiteral("/p%1.html").arg(i, 3, 10, QLatin1Char('0'));
        const bool conflict = i % 7 == 0;
        // The padding of i * 50 spaces gives every page a different size.
        write(page, conflict ? kConflict : kPage + QByteArray(i * 50, ' '));
        if (conflict)
            messages += page + ":2: existing <meta name=\"keywords\">\n";
        pages << page;
    }
    SiteOptions options;
    // With four threads, pages finish in any order, yet err must still match messages, built in
    // page order.
    options.threads = 4;
    const Run r = run(pages, options);
    QCOMPARE(r.summary.untouched, 43);
    QCOMPARE(r.summary.updated, 257);
    QCOMPARE(r.err,
             messages + "larkspire: 257 updated, 0 already current, 43 left untouched\n" + kNote.arg(257).arg("hold"));
}

void TestSiteInsert::eachPageItsOwnTags_data()
{
    QTest::addColumn<QStringList>("descriptions"); // for pages a, b, c
    QTest::addColumn<QString>("note");

    QTest::newRow("all different") << QStringList{"One", "Two", "Three"} << QString();
    // "Same  text" and " Same text" match once runs of white space are collapsed and the ends
    // trimmed, so two of the three pages share a description.
    QTest::newRow("two the same after collapsing white space")
        << QStringList{"Same  text", "Other", " Same text"} << kNote.arg(2).arg("hold");
    // Two pairs give a count of 4, and the note's wording gains "as another page".
    QTest::newRow("two pairs") << QStringList{"x", "y", "x", "y"}
                               << QStringLiteral("larkspire: note: 4 pages hold the same description as another page; "
                                                 "--values FILE gives each page its own\n");
}

void TestSiteInsert::eachPageItsOwnTags()
{
    QFETCH(QStringList, descriptions);
    QFETCH(QString, note);
    QTemporaryDir dir;
    QStringList pages;
    QList<PageTags> tags;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        pages << dir.path() + QStringLiteral("/p%1.html").arg(i);
        write(pages.back(), kPage);
        // Keywords and year are the same on every page; only the description, repeated as the
        // PageTags' second member, differs.
        tags.append({{QStringLiteral("Acme"), descriptions[i], QStringLiteral("k"), 2026}, descriptions[i]});
    }
    const Run r = run(pages, {}, tags);
    QCOMPARE(r.summary.updated, int(descriptions.size()));
    for (qsizetype i = 0; i < pages.size(); ++i)
        QCOMPARE(read(pages[i]), editPage(kPage, TagBlock(tags[i].tags)).bytes);
    // Dropping the first line, the summary, leaves only the note. With all descriptions different,
    // nothing is left.
    QCOMPARE(r.err.section(QLatin1Char('\n'), 1), note);
}

// A page hidden from search engines stays hidden unless a Robots value is
// given; one given that lifts the wish says so.
void TestSiteInsert::unhiddenPageSaidAloud_data()
{
    QTest::addColumn<QByteArray>("robots");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QByteArray>("element"); // the Robots element the page holds after the run

    const QString will = QStringLiteral(":3: the robots element removed asked search engines not to index the page: "
                                        "it will now be indexed\n");
    // With no Robots value given, the noindex wish is carried into the inserted block, spelled
    // name="Robots", and nothing is said.
    QTest::newRow("noindex kept") << QByteArray("noindex") << QString() << false << QString()
                                  << QByteArray("<meta name=\"Robots\" content=\"noindex\">");
    QTest::newRow("noindex lifted") << QByteArray("noindex") << QStringLiteral("All") << false << will
                                    << QByteArray("<meta name=\"Robots\" content=\"All\">");
    // NONE also hides the page. It is recognised in second place and in capitals.
    QTest::newRow("none, in second place, any case")
        << QByteArray("follow, NONE") << QStringLiteral("index, follow") << false << will
        << QByteArray("<meta name=\"Robots\" content=\"index, follow\">");
    // In the dry run the page keeps its own lowercase element, and the message speaks of what
    // would happen.
    QTest::newRow("dry run") << QByteArray("noindex") << QStringLiteral("All") << true
                             << QStringLiteral(":3: the robots element that would be removed asks search engines "
                                               "not to index the page: it would now be indexed\n")
                             << QByteArray("<meta name=\"robots\" content=\"noindex\">");
    // nofollow does not keep a page out of the index, so lifting it says nothing.
    QTest::newRow("nofollow hides nothing") << QByteArray("nofollow") << QStringLiteral("All") << false << QString()
                                            << QByteArray("<meta name=\"Robots\" content=\"All\">");
}

void TestSiteInsert::unhiddenPageSaidAloud()
{
    QFETCH(QByteArray, robots);
    QFETCH(QString, given);
    QFETCH(bool, dryRun);
    QFETCH(QString, said);
    QFETCH(QByteArray, element);
    QTemporaryDir dir;
    const QString page = dir.path() + "/page.html";
    write(page, "<head>\n<title>t</title>\n<meta name=\"robots\" content=\"" + robots + "\">\n</head>\n");
    SiteOptions options;
    options.replaceExisting = true;
    options.dryRun = dryRun;
    // options.robots keeps its default unless a value is given.
    if (!given.isEmpty())
        options.robots = given;
    const Run r = run({page}, options);
    QCOMPARE(r.summary.updated, 1);
    QCOMPARE(r.err.section(QLatin1Char('\n'), 0, 0, QString::SectionIncludeTrailingSep),
             said.isEmpty() ? r.err.section(QLatin1Char('\n'), 0, 0, QString::SectionIncludeTrailingSep) : page + said);
    QVERIFY(read(page).contains(element));
    QCOMPARE(r.err.startsWith(QStringLiteral("larkspire: ")), said.isEmpty());
}

QTEST_GUILESS_MAIN(TestSiteInsert)
#include "tst_siteinsert.moc"
