// Undo Apply's store: a step of its own for each Apply, even two at once on
// one site; a step cut short between pages that can still be undone; what
// the store holds checked before anything is written (a copy that does not
// hash to its name, a link planted in the store or on the way to a page, an
// entry naming a file outside the site, the store itself replaced by a
// link); and the last steps kept.

#include "applyundo.h"
#include "siteinsert.h"
#include "undostore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>

using namespace larkspire::sitewindow;
namespace site = larkspire::site;

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString hashName(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray page(const QByteArray &text)
{
    return "<!DOCTYPE html>\n<html><head>\n<title>" + text + "</title>\n</head>\n<body></body></html>\n";
}

// A site of pages beside a folder outside it that holds files of the same names.
struct Site
{
    QTemporaryDir dir;
    QString root;
    QString outside;
    const QStringList names{QStringLiteral("index.html"), QStringLiteral("news/one.html"),
                            QStringLiteral("news/two.html")};

    Site()
        : root(QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/site"))
        , outside(QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/outside"))
    {
        for (const QString &name : names) {
            write(path(name), original(name));
            write(outside + QLatin1Char('/') + name, "outside " + name.toUtf8());
        }
    }
    ~Site() { QDir(undoStoreFolder(root)).removeRecursively(); }
    QString path(const QString &name) const { return root + QLatin1Char('/') + name; }
    static QByteArray original(const QString &name) { return page(name.toUtf8()); }
    QString step() const { return QDir(undoStoreFolder(root)).filePath(undoSteps(root).value(0).name); }
};

// What an Apply does for one page: its bytes kept, then the page replaced.
bool applyPage(UndoRecorder &undo, const QString &path, const QByteArray &bytes)
{
    const QString refused = undo.keep(path, read(path), bytes);
    return refused.isEmpty() && write(path, bytes);
}

} // namespace

class TestApplyUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void twoAppliersEachUndoTheirOwnBytes();
    void stepCutShortBetweenPagesCanBeUndone();
    void whatCannotBeTrustedIsNamedAndLeft_data();
    void whatCannotBeTrustedIsNamedAndLeft();
    void storeReplacedByALinkIsLeftAlone();
    void keepsTheLastSteps();
    void editsComeBackWithTheirPages();
    void fileTheApplyMadeIsRemovedOnlyAsWritten();
};

// Two windows applying at once (the first then cancelled): each step holds
// its own earlier bytes, even of a page both wrote, and undone last first
// they bring back every byte.
void TestApplyUndo::twoAppliersEachUndoTheirOwnBytes()
{
    Site site;
    UndoRecorder first(site.root);
    UndoRecorder second(site.root);
    QVERIFY(applyPage(first, site.path(site.names[0]), page("first's index")));
    QVERIFY(applyPage(second, site.path(site.names[1]), page("second's one")));
    QVERIFY(applyPage(first, site.path(site.names[2]), page("first's two")));
    QVERIFY(applyPage(second, site.path(site.names[0]), page("second's index")));
    QString why;
    QVERIFY(first.finish(true, &why));
    QVERIFY(second.finish(false, &why));

    QList<UndoStep> steps = undoSteps(site.root);
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps[0].pages, 2);
    QCOMPARE(steps[0].state, StepState::Complete);
    QCOMPARE(steps[1].state, StepState::Cancelled);
    UndoOutcome outcome = undoStep(site.root, steps[0]);
    QCOMPARE(outcome.refused, QStringList());
    QCOMPARE(outcome.restored.size(), 2);
    QCOMPARE(read(site.path(site.names[0])), page("first's index"));
    QCOMPARE(read(site.path(site.names[1])), Site::original(site.names[1]));
    QCOMPARE(read(site.path(site.names[2])), page("first's two"));

    steps = undoSteps(site.root);
    QCOMPARE(steps.size(), 1);
    outcome = undoStep(site.root, steps[0]);
    QCOMPARE(outcome.restored.size(), 2);
    for (const QString &name : site.names)
        QCOMPARE(read(site.path(name)), Site::original(name));
    QVERIFY(undoSteps(site.root).isEmpty());
}

// The writer stops for good between pages, as when the program is killed:
// the second page's entry is on disk but the page was never replaced. The
// step is there, marked cut short, and its undo brings back every byte.
void TestApplyUndo::stepCutShortBetweenPagesCanBeUndone()
{
    Site site;
    QList<site::PageRequest> requests;
    for (const QString &name : site.names)
        requests.append({{site.path(name), false}, {QStringLiteral("Acme"), QStringLiteral("Words"), {}}, {}});
    std::atomic<bool> stop = false;
    int kept = 0;
    auto undo = std::make_unique<UndoRecorder>(site.root);
    site::InsertOptions options;
    options.beforeReplace = [&](const QString &file, const QByteArray &before, const QByteArray &after) {
        const QString refused = undo->keep(file, before, after);
        if (!refused.isEmpty() || ++kept < 2)
            return refused;
        stop = true; // nothing after this: the process is gone
        return QStringLiteral("stopped");
    };
    site::RunControl control;
    control.threads = 1;
    control.cancel = &stop;
    const site::InsertCounts counts = site::insertIntoPages(
        requests, options, [](const site::PageResult &) {}, control);
    QCOMPARE(counts.updated, 1);
    undo.reset(); // never finished
    QVERIFY(read(site.path(site.names[0])) != Site::original(site.names[0]));

    const QList<UndoStep> steps = undoSteps(site.root);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].state, StepState::CutShort);
    QCOMPARE(steps[0].pages, 2);
    const UndoOutcome outcome = undoStep(site.root, steps[0]);
    QCOMPARE(outcome.refused, QStringList());
    QCOMPARE(outcome.restored.size(), 2);
    for (const QString &name : site.names)
        QCOMPARE(read(site.path(name)), Site::original(name));
}

using Tamper = std::function<void(const Site &site, const QString &step)>;
Q_DECLARE_METATYPE(Tamper)

void TestApplyUndo::whatCannotBeTrustedIsNamedAndLeft_data()
{
    QTest::addColumn<Tamper>("tamper");
    QTest::addColumn<QString>("named"); // how refused ends: what is named and why

    const QString one = QStringLiteral("news/one.html");
    const QString copyOfOne = hashName(Site::original(one));
    const QString entryOfOne = hashName(one.toUtf8()) + QStringLiteral(".page");
    QTest::newRow("a saved copy replaced by other bytes") << Tamper([=](const Site &, const QString &step) {
        write(step + QLatin1Char('/') + copyOfOne, page("not what it was"));
    }) << copyOfOne + QStringLiteral(": the saved copy does not hash to its name");
    QTest::newRow("a link planted for a saved copy") << Tamper([=](const Site &site, const QString &step) {
        // Its target holds the very bytes the name promises.
        const QString target = site.outside + QStringLiteral("/copy");
        write(target, Site::original(one));
        QFile::remove(step + QLatin1Char('/') + copyOfOne);
        QFile::link(target, step + QLatin1Char('/') + copyOfOne);
    }) << copyOfOne + QStringLiteral(": a link, not a file of the store");
    QTest::newRow("a link planted for an entry") << Tamper([=](const Site &site, const QString &step) {
        const QString target = site.outside + QStringLiteral("/entry");
        QFile::copy(step + QLatin1Char('/') + entryOfOne, target);
        QFile::remove(step + QLatin1Char('/') + entryOfOne);
        QFile::link(target, step + QLatin1Char('/') + entryOfOne);
    }) << entryOfOne + QStringLiteral(": a link, not a file of the store");
    for (const QString &elsewhere : {QStringLiteral("../outside/news/one.html"), QStringLiteral("/etc/passwd")}) {
        QTest::addRow("an entry naming %s", qPrintable(elsewhere)) << Tamper([=](const Site &, const QString &step) {
            QJsonObject entry = QJsonDocument::fromJson(read(step + QLatin1Char('/') + entryOfOne)).object();
            entry.insert(QStringLiteral("page"), elsewhere);
            QFile::remove(step + QLatin1Char('/') + entryOfOne);
            write(step + QLatin1Char('/') + hashName(elsewhere.toUtf8()) + QStringLiteral(".page"),
                  QJsonDocument(entry).toJson());
        }) << elsewhere + QStringLiteral(": not a page below the site's folder");
    }
    QTest::newRow("a folder of the site replaced by a link") << Tamper([=](const Site &site, const QString &) {
        QDir(site.root).rename(QStringLiteral("news"), QStringLiteral("news.old"));
        QFile::link(site.outside + QStringLiteral("/news"), site.path(QStringLiteral("news")));
        // Outside, the page holds what the Apply wrote, as though it were the page.
        write(site.outside + QLatin1Char('/') + one, read(site.root + QStringLiteral("/news.old/one.html")));
    }) << one + QStringLiteral(": not a page below the site's folder (a link on the way?)");
}

// One page's part of a step tampered with: it is named, nothing is written
// through it, and the step is no longer offered.
void TestApplyUndo::whatCannotBeTrustedIsNamedAndLeft()
{
    QFETCH(Tamper, tamper);
    QFETCH(QString, named);
    Site site;
    UndoRecorder undo(site.root);
    const QString one = QStringLiteral("news/one.html");
    QVERIFY(applyPage(undo, site.path(one), page("written by the apply")));
    QString why;
    QVERIFY(undo.finish(false, &why));
    tamper(site, site.step());
    QMap<QString, QByteArray> outside;
    for (const QString &name : QDir(site.outside).entryList(QDir::Files))
        outside.insert(name, read(site.outside + QLatin1Char('/') + name));
    const QByteArray outsideOne = read(site.outside + QLatin1Char('/') + one);
    const QByteArray siteOne = read(site.path(one));

    const UndoOutcome outcome = undoStep(site.root, undoSteps(site.root).value(0));
    QCOMPARE(outcome.refused.size(), 1);
    QVERIFY2(outcome.refused[0].endsWith(named), qPrintable(outcome.refused[0]));
    QCOMPARE(outcome.restored, QStringList());
    QCOMPARE(read(site.outside + QLatin1Char('/') + one), outsideOne);
    QCOMPARE(read(site.path(one)), siteOne);
    for (auto it = outside.cbegin(); it != outside.cend(); ++it)
        QCOMPARE(read(site.outside + QLatin1Char('/') + it.key()), it.value());
    QVERIFY(undoSteps(site.root).isEmpty());
}

// The store replaced by a link to a folder of someone's: an Apply keeps
// nothing there (so writes no page), Undo Apply reads nothing from it, and
// nothing in it is removed or has its mode changed.
void TestApplyUndo::storeReplacedByALinkIsLeftAlone()
{
    Site site;
    const QString store = undoStoreFolder(site.root);
    for (int i = 0; i < kKeptSteps; ++i) {
        UndoRecorder undo(site.root);
        QVERIFY(applyPage(undo, site.path(site.names[0]), page(QByteArray::number(i))));
    }
    const QString step = site.step();
    const QString victim = site.outside + QStringLiteral("/victim");
    QVERIFY(QDir().rename(store, victim));
    QVERIFY(QFile::link(victim, store));
    QVERIFY(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    const QStringList before = QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    UndoRecorder undo(site.root);
    QVERIFY(!undo.keep(site.path(site.names[1]), Site::original(site.names[1]), page("new")).isEmpty());
    QVERIFY(undoSteps(site.root).isEmpty());
    const UndoOutcome outcome = undoStep(site.root, UndoStep{QFileInfo(step).fileName(), {}, 1, StepState::Complete});
    QCOMPARE(outcome.refused.size(), 1);
    QVERIFY2(outcome.refused[0].contains(QStringLiteral("a link?")), qPrintable(outcome.refused[0]));
    QCOMPARE(outcome.restored, QStringList());

    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QFileInfo(victim).permissions() & QFileDevice::ReadGroup, QFileDevice::ReadGroup);
    QFile::remove(store);
    QDir(victim).removeRecursively();
}

// A new Apply keeps every earlier step up to the last kKeptSteps; the oldest goes.
void TestApplyUndo::keepsTheLastSteps()
{
    Site site;
    for (int i = 0; i <= kKeptSteps; ++i) {
        UndoRecorder undo(site.root);
        QVERIFY(applyPage(undo, site.path(site.names[0]), page(QByteArray::number(i))));
        QString why;
        QVERIFY(undo.finish(false, &why));
    }
    QList<UndoStep> steps = undoSteps(site.root);
    QCOMPARE(steps.size(), kKeptSteps);
    QCOMPARE(QDir(undoStoreFolder(site.root)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), kKeptSteps);
    // The last first: each undo goes one step further back, to the bytes
    // the oldest step kept (the first Apply's are gone with its step).
    for (int i = kKeptSteps; i >= 1; --i) {
        QCOMPARE(undoStep(site.root, undoSteps(site.root).value(0)).restored.size(), 1);
        QCOMPARE(read(site.path(site.names[0])), page(QByteArray::number(i - 1)));
    }
    QVERIFY(undoSteps(site.root).isEmpty());
}

// The edits each row had come back with its page, to be table edits again;
// a page kept without them (as steps kept before entries held edits) is
// still put back, with none.
void TestApplyUndo::editsComeBackWithTheirPages()
{
    Site site;
    UndoRecorder undo(site.root);
    PageEdits edits;
    edits[size_t(EditField::Title)] = QStringLiteral("New title");
    edits[size_t(EditField::Description)] = QString::fromUtf8("Caf\u00e9, \"quoted\"\nand on");
    const QString one = site.path(site.names[1]);
    QVERIFY(undo.keep(one, read(one), page("one applied"), edits).isEmpty() && write(one, page("one applied")));
    QVERIFY(applyPage(undo, site.path(site.names[2]), page("two applied")));
    QString why;
    QVERIFY(undo.finish(false, &why));

    const UndoOutcome outcome = undoStep(site.root, undoSteps(site.root).value(0));
    QCOMPARE(outcome.restored.size(), 2);
    QCOMPARE(outcome.edits.size(), 1);
    QCOMPARE(outcome.edits[0].page, site.names[1]);
    QCOMPARE(outcome.edits[0].edits, edits);
    QCOMPARE(read(one), Site::original(site.names[1]));
}

// A file an Apply made (sitemap.xml, robots.txt) is removed again, but only
// while it holds what the Apply wrote; one changed since is named and kept.
void TestApplyUndo::fileTheApplyMadeIsRemovedOnlyAsWritten()
{
    Site site;
    UndoRecorder undo(site.root);
    const QString sitemap = site.path(QStringLiteral("sitemap.xml"));
    const QString robots = site.path(QStringLiteral("robots.txt"));
    for (const QString &file : {sitemap, robots})
        QVERIFY(undo.keepFile(file, std::nullopt, "made by the apply\n").isEmpty() &&
                write(file, "made by the apply\n"));
    QString why;
    QVERIFY(undo.finish(false, &why));
    QCOMPARE(undoSteps(site.root).value(0).files, 2);
    QCOMPARE(undoSteps(site.root).value(0).pages, 0);
    QVERIFY(write(robots, "edited since\n"));

    const UndoOutcome outcome = undoStep(site.root, undoSteps(site.root).value(0));
    QCOMPARE(outcome.restored, QStringList{sitemap});
    QCOMPARE(outcome.changedSince, QStringList{robots});
    QVERIFY(!QFile::exists(sitemap));
    QCOMPARE(read(robots), QByteArray("edited since\n"));
}

QTEST_GUILESS_MAIN(TestApplyUndo)
#include "tst_applyundo.moc"
