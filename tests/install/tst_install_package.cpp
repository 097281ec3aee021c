// The installed layout: every file in its freedesktop place under the prefix, DESTDIR
// honoured, the desktop entry and metadata accepted by the desktop's validators; and the
// Debian package built from the same install, unpacked and run.

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks a staged install, and the Debian package built from the same build tree, by running the
// real tools as child processes. run() starts each tool, feeds it input and reports its exit code
// and output. The first test installs into a temporary DESTDIR with prefix /usr and compares the
// file list with installedFiles(). It then checks the icons, validators, man pages, version output
// and desktop entry lines. The second test packs with CPack, compares the package's listing with
// the same list, checks Depends, unpacks it and runs the unpacked converter on a small letter.
const QString appId = QStringLiteral(TINORA_APP_ID);

// exitCode stays -1 and both outputs stay empty unless the process started, ran to the end within
// five minutes and exited normally.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted())
        return result;
    // Writing the input and then closing the channel gives the child end of input, so a tool
    // reading standard input finishes instead of waiting. With no input, the child sees end of
    // input at once.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The files under root, as paths relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Hidden files are included, so any stray dot file fails the comparison with installedFiles();
    // directories themselves are not listed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QStringList installedFiles()
{
    // Paths are relative to the DESTDIR root for prefix /usr and sorted, so they compare as lists
    // with filesUnder() and the package listing. That is seven fixed files plus one PNG per icon
    // size, thirteen in all.
    QStringList files = {
        QStringLiteral("usr/bin/tinora"),
        QStringLiteral("usr/bin/tinora-convert"),
        QStringLiteral("usr/share/applications/%1.desktop").arg(appId),
        QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId),
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(appId),
        QStringLiteral("usr/share/man/man1/tinora.1.gz"),
        QStringLiteral("usr/share/man/man1/tinora-convert.1.gz"),
    };
    for (int size : {16, 32, 48, 64, 128, 256})
        files.append(
            QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId));
    files.sort();
    return files;
}

// A minimal RTF document with one bold word; the converter is expected to turn it into the plain
// text "Dear reader." with no trailing newline.
const QByteArray letter =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}Dear {\\b reader}.\\par}";

} // namespace

class InstallPackageTest : public QObject {
    Q_OBJECT

private slots:
    void installHonoursPrefixAndDestdir();
    void debianPackage();
};

void InstallPackageTest::installHonoursPrefixAndDestdir()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // cmake --install reads DESTDIR from the environment, so /usr lands under the temporary root.
    environment.insert(QStringLiteral("DESTDIR"), root.path());
    const Run install = run(QStringLiteral(TINORA_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(TINORA_BUILD_DIR),
                             QStringLiteral("--prefix"), QStringLiteral("/usr")},
                            {}, environment);
    QVERIFY2(install.exitCode == 0, install.err.constData());
    // The list must match exactly: an extra installed file fails as surely as a missing one.
    QCOMPARE(filesUnder(root.path()), installedFiles());

    const QDir usr(root.filePath(QStringLiteral("usr")));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon(usr.filePath(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId)));
        // Each PNG must decode and be as many pixels square as its directory name says.
        QCOMPARE(icon.size(), QSize(size, size));
    }

    // The validators are the desktop's own; each fails on an error and names it.
    const QString desktopEntry =
        usr.filePath(QStringLiteral("share/applications/%1.desktop").arg(appId));
    const Run entry = run(QStringLiteral("desktop-file-validate"), {desktopEntry});
    // Besides the exit code, desktop-file-validate must print nothing, so any message it reports
    // fails the test.
    QVERIFY2(entry.exitCode == 0 && entry.out.isEmpty(), entry.out + entry.err);
    // --no-net keeps the metadata validation off the network.
    const Run metadata =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             usr.filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId))});
    QVERIFY2(metadata.exitCode == 0, metadata.out + metadata.err);
    // The tree as a whole: the metadata's launchable finds its desktop entry and icon.
    const Run tree = run(QStringLiteral("appstreamcli"),
                         {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), usr.path()});
    QVERIFY2(tree.exitCode == 0, tree.out + tree.err);

    for (const QString &page :
         {QStringLiteral("tinora.1.gz"), QStringLiteral("tinora-convert.1.gz")}) {
        const Run text =
            run(QStringLiteral("gzip"),
                {QStringLiteral("-dc"), usr.filePath(QStringLiteral("share/man/man1/") + page)});
        // Each page is decompressed to standard output and must begin with the roff .TH title
        // macro.
        QVERIFY2(text.exitCode == 0 && text.out.startsWith(".TH "), qPrintable(page));
    }
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    // With DISPLAY removed, --version must still answer, which shows it does not need an X
    // display.
    noDisplay.remove(QStringLiteral("DISPLAY"));
    const Run version = run(usr.filePath(QStringLiteral("bin/tinora")),
                            {QStringLiteral("--version")}, {}, noDisplay);
    // The exact line, newline included; the version is joined into the literal at compile time.
    QCOMPARE(version.out, QByteArray("tinora " TINORA_VERSION "\n"));

    QFile entryFile(desktopEntry);
    QVERIFY(entryFile.open(QIODevice::ReadOnly));
    const QByteArray entryText = entryFile.readAll();
    // Each line is matched whole, newline included, so a longer value such as extra categories
    // fails.
    for (const char *line : {"Exec=tinora %F\n", "Categories=Office;WordProcessor;\n",
                             "MimeType=text/rtf;application/rtf;text/plain;\n"})
        QVERIFY2(entryText.contains(line), line);
    // The leading newline keeps the match to a whole Icon line.
    QVERIFY(entryText.contains("\nIcon=" + appId.toUtf8() + "\n"));
}

void InstallPackageTest::debianPackage()
{
    // Without dpkg-shlibdeps, which comes with dpkg-dev, the test is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
        QSKIP("dpkg-dev is not installed");
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const Run pack =
        run(QStringLiteral(TINORA_CPACK),
            {QStringLiteral("--config"), QStringLiteral(TINORA_BUILD_DIR "/CPackConfig.cmake"),
             QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), work.path()});
    QVERIFY2(pack.exitCode == 0, pack.out + pack.err);
    const QStringList packages = QDir(work.path()).entryList({QStringLiteral("*.deb")});
    // The output folder is fresh, so exactly one .deb means CPack made exactly one package.
    QCOMPARE(packages.size(), 1);
    const QString package = QDir(work.path()).filePath(packages.first());

    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
    QCOMPARE(contents.exitCode, 0);
    QStringList files;
    // Only lines whose mode starts with '-' (regular files) are kept, so directories and links
    // drop out. The path is taken after " ./", which makes it relative like installedFiles().
    for (const QByteArray &line : contents.out.split('\n')) {
        // "-rwxr-xr-x root/root 123 2026-12-17 06:03 ./usr/bin/tinora"
        if (line.startsWith('-'))
            files.append(QString::fromUtf8(line.mid(line.indexOf(" ./") + 3)));
    }
    files.sort();
    QCOMPARE(files, installedFiles());

    // contains() searches the whole field as text, so each name passes with or without a version
    // constraint.
    const Run depends = run(QStringLiteral("dpkg-deb"),
                            {QStringLiteral("--field"), package, QStringLiteral("Depends")});
    // Computed from the linked libraries, plus what is only found at run time.
    for (const char *name : {"libqt6widgets6", "libqt6gui6", "libc6", "fonts-liberation",
                             "fonts-dejavu-core", "tango-icon-theme"})
        QVERIFY2(depends.out.contains(name), depends.out.constData());

    const QString root = work.filePath(QStringLiteral("root"));
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), package, root}).exitCode,
             0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    // Runs the converter unpacked from the package, not the build tree's copy, without a display.
    // The letter goes to its standard input and the result is read from its standard output.
    const Run converted = run(
        root + QStringLiteral("/usr/bin/tinora-convert"),
        {QStringLiteral("--to"), QStringLiteral("txt"), QStringLiteral("-"), QStringLiteral("-")},
        letter, environment);
    QVERIFY2(converted.exitCode == 0, converted.err.constData());
    QCOMPARE(converted.out, QByteArray("Dear reader."));
}

QTEST_GUILESS_MAIN(InstallPackageTest)
#include "tst_install_package.moc"
