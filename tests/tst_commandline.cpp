// The program run from a shell without any display: the command-line
// generator, its messages and exit statuses, and the window's plain refusal
// to start without a desktop.

#include "metatags.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one run of the program: its status and everything it wrote to standard output and
// standard error.
struct Run
{
    // Stays -1 when the program does not finish in time; no row expects -1, so a hang fails the
    // comparison.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the built program with the given arguments and no desktop to draw on, then waits up to 30
// seconds and collects its status and both outputs.
Run run(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these leaves Qt no display to connect to, so every test here sees the program as if
    // run from a bare shell; noDisplay depends on this.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LARKSPIRE_BINARY), arguments);
    if (!process.waitForFinished(30000))
        return {};
    // A crash yields -2 rather than the exit code, which is not meaningful for an abnormal exit;
    // no row expects -2.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Expected file contents: the same tag builder the program uses, stamped with the current year,
// followed by CR LF.
QByteArray fileBytes(const QString &company, const QString &description, const QString &keywords)
{
    return larkspire::buildMetaTags({company, description, keywords, QDate::currentDate().year()}).toUtf8() + "\r\n";
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void generate_data();
    void generate();
    void outputReplacesTheFile();
    void outputThatCannotBeWritten();
    void noDisplay();
};

void TestCommandLine::generate_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // what standard error starts with

    // The "stray argument" row reuses these complete arguments, so its only fault is the extra
    // word.
    const QStringList example{"--company", "Acme", "--description", "Widgets", "--keywords", "a, b"};
    QTest::newRow("worked example") << example << 0 << fileBytes("Acme", "Widgets", "a, b") << QByteArray();
    QTest::newRow("escaping") << QStringList{"--company", "A & \"B\"", "--description", "<x>", "--keywords", "k"} << 0
                              << fileBytes("A & \"B\"", "<x>", "k") << QByteArray();
    QTest::newRow("line break becomes CR LF")
        << QStringList{"--company", "c", "--description", "one\ntwo", "--keywords", "k"} << 0
        << fileBytes("c", "one\r\ntwo", "k") << QByteArray();
    QTest::newRow("non-Latin") << QStringList{"--company",     QString::fromUtf8("東京"),
                                              "--description", "d",
                                              "--keywords",    "k"}
                               << 0 << fileBytes(QString::fromUtf8("東京"), "d", "k") << QByteArray();
    // Status 2 marks a refused command line (missing or empty field, unknown option, stray
    // argument); status 1 marks a failure after parsing.
    QTest::newRow("company missing") << QStringList{"--description", "d", "--keywords", "k"} << 2 << QByteArray()
                                     << QByteArray("Please enter your company's name.\n");
    QTest::newRow("company empty") << QStringList{"--company", "", "--description", "d", "--keywords", "k"} << 2
                                   << QByteArray() << QByteArray("Please enter your company's name.\n");
    QTest::newRow("description missing") << QStringList{"--company", "c", "--keywords", "k"} << 2 << QByteArray()
                                         << QByteArray("Please enter a description of your web site.\n");
    QTest::newRow("keywords missing") << QStringList{"--company", "c", "--description", "d"} << 2 << QByteArray()
                                      << QByteArray("Please enter keywords to describe your web site.\n");
    // A value of one space is accepted and passed into the tags unchanged.
    QTest::newRow("space counts as filled") << QStringList{"--company", " ", "--description", " ", "--keywords", " "}
                                            << 0 << fileBytes(" ", " ", " ") << QByteArray();
    // Only the text up to "Usage:" is pinned, leaving the usage text itself free to change.
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << 2 << QByteArray()
                                    << QByteArray("larkspire: Unknown option 'colour'.\n\nUsage:");
    QTest::newRow("stray argument") << (QStringList(example) << "extra") << 2 << QByteArray()
                                    << QByteArray("larkspire: Unexpected argument 'extra'.\n\nUsage:");
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("larkspire 1.0.7\n") << QByteArray();
}

void TestCommandLine::generate()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Run result = run(arguments);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, out);
    // startsWith is always true for an empty prefix, so the isEmpty check also requires rows
    // expecting no error to produce none; on failure the actual standard error is shown.
    QVERIFY2(result.err.startsWith(err) && (err.isEmpty() == result.err.isEmpty()), result.err.constData());
}

void TestCommandLine::outputReplacesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.html"));
    {
        // The old file is far longer than the new tags, so comparing the whole file afterwards
        // shows it was truncated, not overwritten only at its start.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'o'));
    }
    const Run result = run({"--company", "Acme", "--description", "Widgets", "--keywords", "a, b", "--output", path});
    QCOMPARE(result.status, 0);
    // With --output the tags go to the file alone; nothing reaches standard output.
    QCOMPARE(result.out, QByteArray());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), fileBytes("Acme", "Widgets", "a, b"));

    const Run help = run({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains("--company <NAME>") && help.out.contains("--output <FILE>"));
}

void TestCommandLine::outputThatCannotBeWritten()
{
    // The directory does not exist, so writing fails: status 1 and one line quoting the path and
    // the system's error text.
    const Run result =
        run({"--company", "c", "--description", "d", "--keywords", "k", "--output", "/nonexistent/dir/tags.txt"});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err,
             QByteArray("larkspire: could not write \"/nonexistent/dir/tags.txt\": No such file or directory\n"));
}

void TestCommandLine::noDisplay()
{
    // With no arguments the program tries to open its window; without a desktop it must refuse in
    // exactly one line and exit with 1.
    const Run result = run({});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.contains("this program needs a graphical desktop") && result.err.count('\n') == 1,
             result.err.constData());
    // The refusal points to the command-line form as the way to run without a desktop.
    QVERIFY(result.err.contains("--company NAME --description TEXT --keywords LIST"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
