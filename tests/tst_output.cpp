// Copy and save: the exact clipboard text and file bytes, the messages, and
// what a failed save leaves behind.

#include "clipboardcopy.h"
#include "filesave.h"
#include "metatags.h"
#include "qtplatform.h"
#include "windowfixture.h"

#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <future>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace larkspire;
using namespace larkspire::testing;

namespace {

// Built from fixed inputs; both copy and save are checked against this text.
const QString kTags = buildMetaTags({QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"), 2024});
// A saved file holds the tags as UTF-8 followed by CR LF.
const QByteArray kBytes = kTags.toUtf8() + "\r\n";
// Messages are compared in the form the scripted platform records them: title, icon and text
// joined by "|".
const QString kSaved = QStringLiteral("Successful!|Information|Your META tags have been successfully saved!");
const QString kNotSaved = QStringLiteral("Unsuccessful!|Information|Your META tags have NOT been saved!");
const QString kCopied =
    QStringLiteral("Successful!|Information|Your META tags have been successfully copied to your clipboard!\r\n\r\n"
                   "To paste them into your web site, press CTRL-V before the </head> tag.");

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing file reads as a marker that no expected content equals, so it is never mistaken
    // for an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY here returns only from this helper; the calling test carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// chattr +i makes a file or folder unchangeable even for root, who ignores
// permission bits. Returns false where the file system does not support it.
bool makeImmutable(const QString &path, bool on)
{
    // Any exit code other than 0, including a chattr that cannot be started, gives false.
    return QProcess::execute(QStringLiteral("chattr"), {QLatin1String(on ? "+i" : "-i"), path}) == 0;
}

// Keeps one platform and one dialog request across several saves, so a path chosen in one save is
// what the next dialog offers.
struct SaveRun
{
    ScriptedPlatform platform;
    // Only the title is given here; the assertions in save show the dialog carrying name filters
    // and overwrite confirmation as well.
    SaveRequest dialog{QStringLiteral("Save META Tags"), {}, false, {}};

    void save(const SaveOptions &options) { saveTags(platform, dialog, kTags, options); }
};

SaveOptions fast()
{
    SaveOptions o;
    // A 1 ms pause keeps tests that retry from waiting.
    o.pause = std::chrono::milliseconds(1);
    return o;
}

// A write that fails as a file busy for a moment does: worth another try.
WriteResult busyFailure()
{
    // The third field marks the failure as worth retrying; its reason reads the same as the real
    // busy error.
    return {false, QString::fromLocal8Bit(std::strerror(EBUSY)), true};
}

} // namespace

class TestOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        // Unmounts the small file system from the full-disk case even when that test stopped
        // early.
        if (!m_mounted.isEmpty())
            ::umount(QFile::encodeName(m_mounted).constData());
        m_mounted.clear();
        verifyNothingLeftOpen(nullptr);
    }

    void save_data();
    void save();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void permissions();
    void previousPathOfferedAgain();
    void copy();
    void clipboardRefuses();
    void realClipboardHoldsTheText();
    void throughTheWindow();

    void notARegularFile_data();
    void notARegularFile();
    void busyFileSavedOnceFree();
    void busyPointerOnEveryPath();

private:
    QTemporaryDir m_dir;
    // Set only once the mount has succeeded, so cleanup unmounts only then.
    QString m_mounted;
};

void TestOutput::save_data()
{
    QTest::addColumn<QString>("name"); // empty: no file chosen
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QByteArray>("existing"); // empty: no file there before
    // How many of the first writes fail as busy before the real write runs.
    QTest::addColumn<int>("failFirstTries");
    QTest::addColumn<QString>("message");
    // Writes expected; 0 when nothing is chosen and so nothing is written.
    QTest::addColumn<int>("tries");

    QTest::newRow("new file") << "new.txt" << false << QByteArray() << 0 << kSaved << 1;
    QTest::newRow("name without extension kept as typed") << "plain" << false << QByteArray() << 0 << kSaved << 1;
    // Existing content is long, so any old bytes left past the new text would show in the
    // comparison.
    QTest::newRow("existing file replaced whole") << "old.txt" << false << QByteArray(5000, 'o') << 0 << kSaved << 1;
    // One busy failure, then success: two writes and still the success message.
    QTest::newRow("failure that clears on the second try") << "retry.txt" << false << QByteArray() << 1 << kSaved << 2;
    QTest::newRow("cancel") << "cancelled.txt" << true << QByteArray() << 0 << kNotSaved << 0;
    // An empty chosen path is handled like a cancel: not-saved message and no write.
    QTest::newRow("empty name is a cancel") << "" << false << QByteArray() << 0 << kNotSaved << 0;
}

void TestOutput::save()
{
    QFETCH(QString, name);
    QFETCH(bool, cancel);
    QFETCH(QByteArray, existing);
    QFETCH(int, failFirstTries);
    QFETCH(QString, message);
    QFETCH(int, tries);

    const QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
    if (!existing.isEmpty())
        writeFile(path, existing);
    SaveRun run;
    // The single dialog answer: nullopt stands for the user pressing cancel.
    run.platform.saveAnswers = {cancel ? std::nullopt : std::optional<QString>(path)};
    int attempts = 0;
    SaveOptions options = fast();
    // Counts every write; the first failFirstTries fail as busy and later ones really write the
    // file.
    options.write = [&](const QString &target, const QByteArray &bytes) {
        ++attempts;
        return attempts <= failFirstTries ? busyFailure() : writeFileWhole(target, bytes);
    };
    run.save(options);

    QCOMPARE(run.platform.takeMessages(), QStringList{message});
    QCOMPARE(run.platform.dialogsShown.size(), 1);
    QCOMPARE(run.platform.dialogsShown[0].nameFilters,
             (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}));
    QVERIFY(run.platform.dialogsShown[0].confirmOverwrite);
    QCOMPARE(run.platform.dialogsShown[0].title, QStringLiteral("Save META Tags"));
    QCOMPARE(attempts, tries);
    // With no write, the pointer is never changed and no file is created.
    if (tries == 0) {
        QCOMPARE(run.platform.pointerChanges, QList<bool>());
        if (!path.isEmpty())
            QVERIFY(!QFile::exists(path));
        return;
    }
    // The busy pointer is set once and cleared once, even when the save takes two tries.
    QCOMPARE(run.platform.pointerChanges, (QList<bool>{true, false}));
    QCOMPARE(contents(path), kBytes);
    // Only the named file matches name*, so no temporary or backup copy is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({name + QLatin1Char('*')}, QDir::Files), QStringList{name});
}

void TestOutput::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("tries"); // a failure that stays is not tried again
    QTest::newRow("unchangeable file") << "immutable file"
                                       << "Operation not permitted" << 1;
    QTest::newRow("unwritable folder") << "immutable folder"
                                       << "" << 1;
    QTest::newRow("missing folder") << "missing folder"
                                    << "No such file or directory" << 1;
    QTest::newRow("path through a file") << "through file"
                                         << "Not a directory" << 1;
    QTest::newRow("full disk") << "full disk"
                               << "No space left on device" << 1;
    QTest::newRow("busy file that stays busy") << "injected"
                                               << "Device or resource busy" << 3;
}

void TestOutput::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(int, tries);
    // The user's earlier content, which every failed save must leave as it was.
    const QByteArray old("the user's own file\r\n");
    QString path;
    // The entry to clear the immutable flag on afterwards, so the temporary folder can be removed.
    QString unlock;
    SaveOptions options = fast();
    bool injected = false;
    if (kind == QLatin1String("immutable file")) {
        path = m_dir.filePath(QStringLiteral("locked.txt"));
        writeFile(path, old);
        if (!makeImmutable(path, true))
            QSKIP("chattr +i is not supported here");
        unlock = path;
    } else if (kind == QLatin1String("immutable folder")) {
        const QString folder = m_dir.filePath(QStringLiteral("lockeddir"));
        // The file itself stays writable; only new entries in the folder are refused, which is why
        // the probe below creates a file beside it.
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/tags.txt");
        writeFile(path, old);
        if (!makeImmutable(folder, true))
            QSKIP("chattr +i is not supported here");
        unlock = folder;
    } else if (kind == QLatin1String("missing folder")) {
        // None of these folders exist, and the save does not create them.
        path = m_dir.filePath(QStringLiteral("no/such/folder/tags.txt"));
    } else if (kind == QLatin1String("through file")) {
        writeFile(m_dir.filePath(QStringLiteral("afile")), old);
        // afile is a regular file, so a path through it cannot be opened.
        path = m_dir.filePath(QStringLiteral("afile/tags.txt"));
    } else if (kind == QLatin1String("full disk")) {
        // A small file system of its own, filled up.
        const QString disk = m_dir.filePath(QStringLiteral("fulldisk"));
        QDir().mkpath(disk);
        // A 16 KiB tmpfs mounted on the folder; mounting needs privileges, and the test skips
        // without them.
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=16k") != 0)
            QSKIP("a small file system cannot be mounted here");
        m_mounted = disk;
        path = disk + QStringLiteral("/tags.txt");
        writeFile(path, old);
        QFile filler(disk + QStringLiteral("/filler"));
        // Unbuffered, so each 1 KiB write reaches the file system and the loop stops at the first
        // write that does not fit.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'f');
        while (filler.write(block) > 0) {
        }
        filler.close();
    } else {
        path = m_dir.filePath(QStringLiteral("injected.txt"));
        writeFile(path, old);
        // No real file-system problem here: every write reports busy, so the retries are
        // exercised.
        options.write = [](const QString &, const QByteArray &) { return busyFailure(); };
        injected = true;
    }
    // What the test made must really refuse a plain write before we blame the save.
    if (!injected) {
        // A folder is probed with a new file beside the target, a file by appending to it.
        const bool folder = kind == QLatin1String("immutable folder") || kind == QLatin1String("full disk");
        // For a folder case the probe is a new file beside the target; for a file it is an append
        // to the target itself.
        QFile probe(folder ? path + QStringLiteral(".probe") : path);
        const bool writable =
            probe.open(QIODevice::WriteOnly | QIODevice::Append) && probe.write("x", 1) == 1 && probe.flush();
        probe.close();
        QVERIFY2(!writable, "the fixture does not fail");
    }

    int attempts = 0;
    // Wraps whichever writer applies, the injected one or the real one, only to count attempts.
    const FileWriter write = options.write ? options.write : FileWriter(writeFileWhole);
    options.write = [&attempts, write](const QString &target, const QByteArray &bytes) {
        ++attempts;
        return write(target, bytes);
    };
    SaveRun run;
    run.platform.saveAnswers = {path};
    run.save(options);
    // Unlocked before any assertion, so a failing comparison that returns early cannot leave an
    // immutable entry behind.
    if (!unlock.isEmpty())
        makeImmutable(unlock, false);
    // Every failure except the injected busy one is tried only once.
    QCOMPARE(attempts, tries);

    const QStringList messages = run.platform.takeMessages();
    QCOMPARE(messages.size(), 1);
    // The message starts with the critical text naming the path; the reason, when checked, ends it
    // after "Reason: ".
    QVERIFY2(messages[0].startsWith(
                 QStringLiteral("Unsuccessful!|Critical|Your META tags could not be saved to \"%1\".").arg(path)),
             qPrintable(messages[0]));
    if (!reason.isEmpty())
        QVERIFY2(messages[0].endsWith(QStringLiteral("Reason: ") + reason), qPrintable(messages[0]));
    QCOMPARE(run.platform.pointerChanges, (QList<bool>{true, false}));
    // Only these cases had an old file at the path; the missing-folder and through-file paths
    // never held one.
    if (kind.startsWith(QLatin1String("immutable")) || kind == QLatin1String("injected") ||
        kind == QLatin1String("full disk"))
        QCOMPARE(contents(path), old);
    // No stray temporary files are left beside it.
    if (path.startsWith(m_dir.path()) && QFileInfo(path).dir().exists())
        QVERIFY(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty());
}

void TestOutput::permissions()
{
    // With umask 022 a new file's mode is predictable: 0666 masked by 022 gives 0644.
    const mode_t oldMask = ::umask(022);
    const QString fresh = m_dir.filePath(QStringLiteral("perm-new.txt"));
    QVERIFY(writeTagsFile(fresh, kTags).saved);
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0644));

    const QString kept = m_dir.filePath(QStringLiteral("perm-old.txt"));
    writeFile(kept, "old");
    // The replaced file keeps its own 0640 mode rather than taking the 0644 a new file gets.
    QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(writeTagsFile(kept, kTags).saved);
    QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
    ::umask(oldMask);
}

void TestOutput::previousPathOfferedAgain()
{
    SaveRun run;
    const QString first = m_dir.filePath(QStringLiteral("first.txt"));
    // The first save chooses first.txt; the second is cancelled.
    run.platform.saveAnswers = {first, std::nullopt};
    run.save(fast());
    run.save(fast());
    QCOMPARE(run.platform.dialogsShown.size(), 2);
    QCOMPARE(run.platform.dialogsShown[0].fileName, QString());
    // The second dialog is offered the path chosen in the first.
    QCOMPARE(run.platform.dialogsShown[1].fileName, first);
    QCOMPARE(run.dialog.fileName, first); // a cancel leaves it
}

void TestOutput::copy()
{
    ScriptedPlatform platform;
    // Copying twice gives two messages, but the clipboard holds the text once, replaced rather
    // than appended.
    copyTags(platform, kTags);
    copyTags(platform, kTags);
    QCOMPARE(platform.clipboard, kTags);
    QCOMPARE(platform.takeMessages(), (QStringList{kCopied, kCopied}));
}

void TestOutput::clipboardRefuses()
{
    ScriptedPlatform platform;
    platform.clipboardRefuses = true;
    copyTags(platform, kTags);
    const QStringList messages = platform.takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith(QStringLiteral("Unsuccessful!|Critical|Your META tags could not be copied")));
}

void TestOutput::realClipboardHoldsTheText()
{
    QtPlatform platform;
    // Uses the real clipboard, so it needs the full application from QTEST_MAIN.
    QVERIFY(platform.setClipboardText(kTags));
    QCOMPARE(QApplication::clipboard()->text(), kTags);
    // Only plain text is offered, with no other formats beside it.
    QCOMPARE(QApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
}

void TestOutput::throughTheWindow()
{
    Window window;
    // The tags must be generated before the copy and save buttons act on them.
    window.generate();
    window.click(Control::imgCopy);
    QCOMPARE(window.platform.clipboard, kTags);
    const QString path = m_dir.filePath(QStringLiteral("window.txt"));
    window.platform.saveAnswers = {path};
    window.click(Control::imgSave);
    QCOMPARE(contents(path), kBytes);
    QCOMPARE(window.takeMessages(), (QStringList{kCopied, kSaved}));
    // The busy pointer is back to normal once both actions are done.
    QVERIFY(!window.platform.busyPointer);
    QVERIFY(window.shown(Control::imgCopy)); // still on the results screen
    window.gui->close();
}

void TestOutput::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Opening a pipe with no reader for writing would block, so it must be refused first.
    QTest::newRow("pipe without a reader") << "fifo"
                                           << "Not a regular file";
    QTest::newRow("device") << "device"
                            << "Not a regular file";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
}

void TestOutput::notARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString path;
    if (kind == QLatin1String("fifo")) {
        path = m_dir.filePath(QStringLiteral("pipe"));
        // The pipe is created with no reader open on it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/null");
    } else {
        path = m_dir.filePath(QStringLiteral("afolder"));
        QVERIFY(QDir().mkpath(path));
    }
    // Refused at once: a write that waits for a pipe's reader would hang the window.
    auto write = std::async(std::launch::async, [path] { return writeTagsFile(path, kTags, fast()); });
    if (write.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A non-blocking reader lets a writer blocked on the pipe finish, so the future can be
        // waited on before the test fails.
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        write.wait();
        ::close(reader);
        QFAIL("the save waits on the pipe");
    }
    const SaveOutcome outcome = write.get();
    QVERIFY(!outcome.saved);
    // These refusals are not retried.
    QCOMPARE(outcome.tries, 1);
    QCOMPARE(outcome.reason, reason);

    // Through saveTags the same reason ends the message, after a blank line.
    SaveRun run;
    run.platform.saveAnswers = {path};
    run.save(fast());
    QCOMPARE(run.platform.takeMessages(),
             QStringList{QStringLiteral("Unsuccessful!|Critical|Your META tags could not be saved to \"%1\".\r\n\r\n"
                                        "Reason: %2")
                             .arg(path, reason)});
    QCOMPARE(run.platform.pointerChanges, (QList<bool>{true, false}));
}

void TestOutput::busyFileSavedOnceFree()
{
    // A running program's file cannot be written while it runs: a failure
    // that goes away when the program ends.
    const QString path = m_dir.filePath(QStringLiteral("running"));
    // A copy of a program running from the test folder; on Linux, opening a running program's file
    // for writing fails.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), path));
    QProcess running;
    running.start(path, {QStringLiteral("30")});
    if (!running.waitForStarted())
        QSKIP("a program cannot be started from the test folder");
    SaveOptions options = fast();
    int attempts = 0;
    options.write = [&](const QString &target, const QByteArray &bytes) {
        // The second attempt ends the program first, so that attempt can succeed.
        if (++attempts == 2) {
            running.kill();
            running.waitForFinished();
        }
        return writeFileWhole(target, bytes);
    };
    const SaveOutcome outcome = writeTagsFile(path, kTags, options);
    running.kill();
    running.waitForFinished();
    // Where the first write already worked there is no busy file to test.
    if (outcome.saved && outcome.tries == 1)
        QSKIP("this system lets a running program's file be written");
    QVERIFY2(outcome.saved, qPrintable(outcome.reason));
    QCOMPARE(outcome.tries, 2);
    QCOMPARE(contents(path), kBytes);
}

void TestOutput::busyPointerOnEveryPath()
{
    // The window sets the desktop's busy pointer through the platform, and
    // sets it back, during the pause and around every write.
    Window window;
    window.generate();
    // Generating itself sets the pointer to busy once and back once.
    QCOMPARE(window.platform.pointerChanges, (QList<bool>{true, false}));
    window.platform.pointerChanges.clear();

    // One answer per click, in order: a writable path, a cancel, and a path in a missing folder.
    window.platform.saveAnswers = {m_dir.filePath(QStringLiteral("pointer.txt")), std::nullopt,
                                   m_dir.filePath(QStringLiteral("no/such/folder.txt"))};
    window.click(Control::imgSave); // saved
    QCOMPARE(window.platform.pointerChanges, (QList<bool>{true, false}));
    window.click(Control::imgSave); // cancelled: nothing is written, the pointer is not touched
    QCOMPARE(window.platform.pointerChanges, (QList<bool>{true, false}));
    window.click(Control::imgSave); // failed
    // The failed save still clears the pointer it set.
    QCOMPARE(window.platform.pointerChanges, (QList<bool>{true, false, true, false}));
    QVERIFY(!window.platform.busyPointer);
    // One message per click: saved, not saved and could not be saved.
    QCOMPARE(window.takeMessages().size(), 3);
    window.gui->close();
}

// A full application is needed for the window and the clipboard.
QTEST_MAIN(TestOutput)
#include "tst_output.moc"
