// The command line: what is parsed in the program, and what the program itself prints and
// returns when there is no display to show it on.

#include "CommandLine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void filesBecomeFullPathsInTheirOrder();
    void withoutDisplay_data();
    void withoutDisplay();
};

// Relative names are resolved against the current directory, so parsing happens inside a fresh
// temporary directory.
void CommandLineTest::filesBecomeFullPathsInTheirOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // Read back from the process itself, so the expected paths use the same spelling of the
    // directory that relative names resolve against.
    const QString home = QDir::currentPath();
    // The first argument is the program name, not a file; "./sub/../a.rtf" must normalize to
    // home/a.rtf even though "sub" does not exist, and a name after "--" is a file even when it
    // starts with a dash.
    const CommandLine line = CommandLine::parse(
        {QStringLiteral("tinora"), QStringLiteral("b.txt"), QStringLiteral("./sub/../a.rtf"),
         QStringLiteral("/tmp/x.rtf"), QStringLiteral("--"), QStringLiteral("-dash.txt")});
    // Restored straight after parsing, before any check can end the test early.
    QDir::setCurrent(before);

    QCOMPARE(line.outcome, CommandLine::Outcome::Run);
    QCOMPARE(line.files,
             QStringList({home + QStringLiteral("/b.txt"), home + QStringLiteral("/a.rtf"),
                          QStringLiteral("/tmp/x.rtf"), home + QStringLiteral("/-dash.txt")}));
}

void CommandLineTest::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardOutput"); // a line it must hold; empty: nothing at all
    QTest::addColumn<QString>("standardError");

    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                            << QStringLiteral("[options] [FILE...]") << QString();
    // A help option still wins when files come before it and exits 0 without opening them.
    QTest::newRow("-h with files") << QStringList{QStringLiteral("a.rtf"), QStringLiteral("-h")}
                                   << 0 << QStringLiteral("--version") << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QStringLiteral("tinora " TINORA_VERSION) << QString();
    // An unknown option exits with 2, prints the usage line on standard error and nothing on
    // standard output.
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus"), QStringLiteral("a.rtf")} << 2 << QString()
        << QStringLiteral("Usage: tinora [options] [FILE...]");
    QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << 2 << QString()
                                          << QStringLiteral("Unknown option 'x'");
    // Files with no display to open them on also exit with 2.
    QTest::newRow("files but no display")
        << QStringList{QStringLiteral("a.rtf")} << 2 << QString() << QStringLiteral("no display");
}

void CommandLineTest::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    // Removing these variables leaves the program no display to use, which is the case under test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TINORA_PROGRAM), arguments);
    // waitForFinished() returns false if the program has not ended within 60 seconds.
    QVERIFY(program.waitForFinished(60000));
    // A crash would also produce an exit code, so a normal exit is checked first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitCode(), exitCode);
    if (standardOutput.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.contains(standardOutput), qPrintable(out));
    // An empty expected error text leaves standard error unchecked.
    if (!standardError.isEmpty())
        QVERIFY2(err.contains(standardError), qPrintable(err));
}

// These tests need no GUI, so a core application is enough to run the slots.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
