// Starting the window where it cannot open: the user is told why, in one
// plain line when there is no display, in Qt's own words otherwise.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the program under test as a child process in a changed environment and checks how it fails
// when it cannot open a window. Each data row lists environment changes. cannotOpen applies them
// to a copy of the system environment, starts the binary, waits for it to finish, and checks the
// exit status, exit code and standard error. Rows with no reachable display expect one exact
// sentence. The missing-plugin row expects Qt's own plugin error and none of that sentence.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void cannotOpen_data();
    void cannotOpen();
};

void TestStartup::cannotOpen_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value, or NAME alone to remove it
    QTest::addColumn<bool>("noDisplay");
    QTest::addColumn<QString>("reason"); // in the message, when it is Qt's
    // Forcing the X plugin while removing DISPLAY leaves the child nothing to connect to.
    QTest::newRow("X, no display set") << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY"} << true << QString();
    QTest::newRow("X, a display that is not there")
        << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:9876"} << true << QString();
    QTest::newRow("Wayland, no compositor")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=larkspire-no-such-compositor"} << true << QString();
    QTest::newRow("missing platform plugin")
        << QStringList{"QT_QPA_PLATFORM=nosuchplugin"} << false
        << QStringLiteral("Could not find the Qt platform plugin \"nosuchplugin\"");
}

void TestStartup::cannotOpen()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, noDisplay);
    QFETCH(QString, reason);
    // A fresh empty directory as XDG_RUNTIME_DIR keeps the child from finding anything in the real
    // runtime directory, such as a Wayland compositor's socket.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString &setting : environment) {
        // An entry without '=' removes the variable; otherwise the name ends at the first '=', so
        // "DISPLAY=:9876" sets DISPLAY to ":9876".
        const qsizetype eq = setting.indexOf(QLatin1Char('='));
        if (eq < 0)
            env.remove(setting);
        else
            env.insert(setting.left(eq), setting.mid(eq + 1));
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LARKSPIRE_BINARY), QStringList());
    // The row fails if the child has not finished within 30 seconds.
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // NormalExit rules out a crash, and every row expects exit code 1.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    if (noDisplay) {
        QCOMPARE(err, QStringLiteral("larkspire: this program needs a graphical desktop, and no display could be "
                                     "opened. To write tags without a window, run: larkspire --company NAME "
                                     "--description TEXT --keywords LIST\n"));
    } else {
        // Qt's failure must come through in its own words, not the display sentence.
        QVERIFY2(!err.contains(QLatin1String("graphical desktop")), qPrintable(err));
        QVERIFY2(err.contains(reason), qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("no Qt platform plugin could be initialized")), qPrintable(err));
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
