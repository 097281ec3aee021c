// tinora-convert run as a script runs it: standard input and output, --outdir, and one
// exit status per kind of failure. Every run has its standard input closed, so a
// question asked would show as a hang.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A minimal RTF letter with "reader" in bold. Converted to plain text it must read "Dear reader.".
const QByteArray letter =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 Dear {\\b reader}.\\par}";

// Creates the parent folders first, which a/same.rtf and b/same.rtf need. Succeeds only if every
// byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields a visible marker instead of empty bytes, so the failure message
    // shows that the file was missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class ConvertToolTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void conversions_data();
    void conversions();
    void loadMessages_data();
    void loadMessages();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ConvertToolTest::init()
{
    // A new temporary folder per row: no row sees the outputs of another. The two same.rtf files
    // share a name in different folders for the --outdir clash row.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("letter.rtf")), letter));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("notes.txt")), "plain notes\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a/same.rtf")), "{\\rtf1 from a}"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("b/same.rtf")), "{\\rtf1 from b}"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("kept.txt")), "kept as it was"));
}

void ConvertToolTest::conversions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");   // standard input
    QTest::addColumn<QString>("outputFile"); // standard output goes here, when given
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output"); // what standard output holds (a part of it)
    // Each entry is split at its first '=': the path on the left, the expected content on the
    // right. An empty right side means the path must not exist.
    QTest::addColumn<QStringList>("files"); // "path=a part of its content"; "path=" absent

    // Splits on spaces only, with no quoting, so no argument here may contain a space.
    const auto args = [](const char *line) {
        return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    const QByteArray none;

    // Converted.
    QTest::newRow("file to file, type by suffix")
        << args("letter.rtf out.txt") << none << QString() << 0 << none
        << QStringList{QStringLiteral("out.txt=Dear reader.")};
    QTest::newRow("rich text from stdin to plain text on stdout")
        << args("--to txt - -") << letter << QString() << 0 << QByteArray("Dear reader.")
        << QStringList();
    // The expected part includes the brace, so the piped text must be followed directly by a
    // closing brace in the RTF written.
    QTest::newRow("plain text from stdin to rich text on stdout")
        << args("--to rtf - -") << QByteArray("from a pipe") << QString() << 0
        << QByteArray("from a pipe}") << QStringList();
    // Empty input must still succeed with exit 0. The empty expected output matches anything, so
    // only the exit code is checked.
    QTest::newRow("empty stdin") << args("--to txt - -") << none << QString() << 0 << none
                                 << QStringList();
    QTest::newRow("file to stdout as HTML") << args("--to html letter.rtf -") << none << QString()
                                            << 0 << QByteArray("reader") << QStringList();
    // Without --to the type comes from the output's .rtf suffix, and "-" as the input reads
    // standard input.
    QTest::newRow("stdin to a file") << args("- piped.rtf") << letter << QString() << 0 << none
                                     << QStringList{QStringLiteral("piped.rtf={\\rtf1")};
    QTest::newRow("--to wins over the suffix")
        << args("--to rtf notes.txt out.txt") << none << QString() << 0 << none
        << QStringList{QStringLiteral("out.txt={\\rtf1")};
    QTest::newRow("--outdir, made when missing")
        << args("--to txt --outdir new/out letter.rtf notes.txt") << none << QString() << 0 << none
        << QStringList{QStringLiteral("new/out/letter.txt=Dear reader."),
                       QStringLiteral("new/out/notes.txt=plain notes")};

    // 1: an input cannot be read. Nothing is written, nothing is replaced.
    QTest::newRow("missing input") << args("gone.rtf kept.txt") << none << QString() << 1 << none
                                   << QStringList{QStringLiteral("kept.txt=kept as it was")};
    QTest::newRow("a folder as input")
        << args("--to txt a -") << none << QString() << 1 << none << QStringList();
    // A missing input does not stop the others: letter.rtf is still converted, yet the run exits
    // with 1 and writes no gone.txt.
    QTest::newRow("--outdir goes on after a missing input")
        << args("--to txt --outdir out gone.rtf letter.rtf") << none << QString() << 1 << none
        << QStringList{QStringLiteral("out/gone.txt="),
                       QStringLiteral("out/letter.txt=Dear reader.")};

    // 3: an output cannot be written.
    QTest::newRow("output in a missing folder")
        << args("letter.rtf nowhere/out.txt") << none << QString() << 3 << none
        << QStringList{QStringLiteral("nowhere/out.txt=")};
    // The output names the existing folder a, and the file inside it must keep its content.
    QTest::newRow("output onto a folder")
        << args("--to txt letter.rtf a") << none << QString() << 3 << none
        << QStringList{QStringLiteral("a/same.rtf=from a")};
    // Writes to /dev/full fail, so the tool must notice the failed write on its standard output
    // and exit with 3.
    QTest::newRow("a full stdout") << args("--to txt letter.rtf -") << none
                                   << QStringLiteral("/dev/full") << 3 << none << QStringList();
    QTest::newRow("--outdir is a file")
        << args("--to txt --outdir kept.txt letter.rtf") << none << QString() << 3 << none
        << QStringList{QStringLiteral("kept.txt=kept as it was")};
    // Two inputs of one name would give one output: the second would replace the first.
    QTest::newRow("--outdir, two files of one name")
        << args("--to txt --outdir out a/same.rtf b/same.rtf") << none << QString() << 3 << none
        << QStringList{QStringLiteral("out/same.txt=from a")};

    // 2: bad usage. Nothing is read or written.
    const QStringList nothingWritten = {QStringLiteral("out.txt="),
                                        QStringLiteral("kept.txt=kept as it was")};
    QTest::newRow("no arguments") << QStringList() << none << QString() << 2 << none
                                  << nothingWritten;
    QTest::newRow("IN without OUT")
        << args("letter.rtf") << none << QString() << 2 << none << nothingWritten;
    QTest::newRow("three files without --outdir")
        << args("letter.rtf notes.txt out.txt") << none << QString() << 2 << none << nothingWritten;
    QTest::newRow("unknown type") << args("--to doc letter.rtf out.txt") << none << QString() << 2
                                  << none << nothingWritten;
    QTest::newRow("unknown suffix")
        << args("letter.rtf kept.doc") << none << QString() << 2 << none << nothingWritten;
    QTest::newRow("stdout without --to")
        << args("letter.rtf -") << none << QString() << 2 << none << nothingWritten;
    // "out=" checks the output folder is not created when the usage is refused.
    QTest::newRow("--outdir without --to") << args("--outdir out letter.rtf") << none << QString()
                                           << 2 << none << QStringList{QStringLiteral("out=")};
    QTest::newRow("--outdir with stdin") << args("--to txt --outdir out -") << none << QString()
                                         << 2 << none << QStringList{QStringLiteral("out=")};
    QTest::newRow("--outdir without files") << args("--to txt --outdir out") << none << QString()
                                            << 2 << none << QStringList{QStringLiteral("out=")};
    QTest::newRow("unknown option")
        << args("--force letter.rtf out.txt") << none << QString() << 2 << none << nothingWritten;
    QTest::newRow("--to without a type")
        << args("--to") << none << QString() << 2 << none << nothingWritten;

    QTest::newRow("--help") << args("--help") << none << QString() << 0
                            << QByteArray("--outdir <DIR>") << nothingWritten;
    // The version line must match exactly, built from the TINORA_VERSION macro by string-literal
    // concatenation.
    QTest::newRow("--version") << args("--version") << none << QString() << 0
                               << QByteArray("tinora-convert " TINORA_VERSION "\n")
                               << nothingWritten;
}

void ConvertToolTest::conversions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, outputFile);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, files);

    QProcess tool;
    // Relative paths in the arguments resolve against the temporary folder.
    tool.setWorkingDirectory(m_dir->path());
    if (!outputFile.isEmpty())
        tool.setStandardOutputFile(outputFile);
    tool.start(QStringLiteral(TINORA_CONVERT), arguments);
    QVERIFY(tool.waitForStarted());
    tool.write(input);
    tool.closeWriteChannel();
    // Allows up to 60 seconds, so a tool waiting on input shows as a failed wait rather than
    // blocking the test run.
    QVERIFY(tool.waitForFinished(60000));
    const QByteArray out = tool.readAllStandardOutput();
    const QByteArray err = tool.readAllStandardError();

    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tool.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(tool.exitCode()).arg(err)));
    if (exitCode == 0) {
        // QByteArray::contains of an empty array is true, so rows with no expected output check
        // only the exit code and the files.
        QVERIFY2(out.contains(output), out.constData());
    } else {
        QCOMPARE(out, QByteArray()); // messages never mix with a converted document
        QVERIFY2(err.contains("tinora-convert: "), err.constData());
        // The usage text must appear on standard error exactly when the exit code is 2, and never
        // for failures 1 and 3.
        QCOMPARE(err.contains("Usage: tinora-convert"), exitCode == 2);
    }
    const QDir dir(m_dir->path());
    for (const QString &expectation : files) {
        const QString path = dir.filePath(expectation.section(QLatin1Char('='), 0, 0));
        // section(1) keeps everything after the first '=', including any later '='. For example
        // "out.txt={\rtf1" gives path "out.txt" and content "{\rtf1".
        const QByteArray content = expectation.section(QLatin1Char('='), 1).toUtf8();
        if (content.isEmpty())
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        else
            QVERIFY2(readFile(path).contains(content), readFile(path).constData());
    }
}

// What a file held that could not be read or shown is told once on standard error, and not
// at all with --quiet; the conversion goes on either way.
void ConvertToolTest::loadMessages_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");

    // RTF whose groups are never closed, as in a file cut off part way.
    QTest::newRow("cut off") << QByteArray("{\\rtf1 {\\b cut") << QByteArray("may be cut");
    QTest::newRow("picture that cannot be shown")
        << QByteArray("{\\rtf1 {\\pict\\pngblip\\picw10\\pich10 00ff00ff}}")
        << QByteArray("1 picture of the file cannot be shown");
}

void ConvertToolTest::loadMessages()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);

    const QDir dir(m_dir->path());
    // Both runs convert the same odd.rtf, and the second overwrites out.rtf.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("odd.rtf")), input));
    for (const bool quiet : {false, true}) {
        QStringList arguments = {QStringLiteral("odd.rtf"), QStringLiteral("out.rtf")};
        if (quiet)
            arguments.prepend(QStringLiteral("--quiet"));
        QProcess tool;
        tool.setWorkingDirectory(m_dir->path());
        tool.start(QStringLiteral(TINORA_CONVERT), arguments);
        QVERIFY(tool.waitForFinished(60000));
        const QByteArray err = tool.readAllStandardError();
        QVERIFY2(tool.exitCode() == 0, err.constData());
        // Exactly one message without --quiet and none with it. Either way the exit code is 0 and
        // the output below is still RTF.
        QVERIFY2(err.count(message) == (quiet ? 0 : 1), err.constData());
        QVERIFY(readFile(dir.filePath(QStringLiteral("out.rtf"))).startsWith("{\\rtf1"));
    }
}

QTEST_GUILESS_MAIN(ConvertToolTest)
#include "tst_convert_tool.moc"
