/*
 * Tests ToolbarPictureCache, which writes an Icones set to a file and reads it back as a new set,
 * or as null when the file is absent, damaged or was written under another application version.
 * Pictures are compared as 16x16 images at scales 1 and 2, all converted to one pixel format, so
 * equality rests on pixels alone. redSquares builds a set that differs from the made one, which
 * lets a test tell kept pictures from made ones on the toolbar and lets samePictures be checked
 * both ways. The last test checks that LazyIconStyle's on-demand standard icons match the plain
 * style's in size, mode and pixels.
 */
#include "BarraDeFerramentas.h"
#include "Icones.h"
#include "LazyIconStyle.h"
#include "ScriptedPlatform.h"
#include "ToolbarPictureCache.h"
#include "frmEditor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both device pixel ratios the pictures are checked at: normal and double density.
constexpr qreal scales[] = {1.0, 2.0};

QImage imageOf(const QIcon &icon, qreal scale)
{
    // The format conversion makes images from the file, the toolbar and the style comparable pixel
    // for pixel.
    return icon.pixmap(QSize(16, 16), scale)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Pictures that no start would make: what a file of an older program could hold.
Icones redSquares()
{
    QList<QIcon> pictures;
    // Picture numbers run from 1 to Icones::count inclusive.
    for (int number = 1; number <= Icones::count; ++number) {
        QIcon icon;
        // Each icon gets a 16x16 and a 32x32 pixmap with its device pixel ratio set, so a request
        // at either scale finds an exact red match.
        for (qreal scale : scales) {
            QPixmap pixmap(QSize(16, 16) * scale);
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::red);
            icon.addPixmap(pixmap);
        }
        pictures.append(icon);
    }
    return Icones(pictures);
}

void compareToolbar(const frmEditor &window, const Icones &pictures)
{
    for (const BarraDeFerramentas::Position &position : BarraDeFerramentas::layout) {
        // Positions with picture number 0 carry no picture and are not compared.
        if (position.picture == 0)
            continue;
        // position.index selects the toolbar button, while position.picture is the number in the
        // picture set.
        const QIcon shown = window.toolBar()->button(position.index)->icon();
        for (qreal scale : scales)
            QCOMPARE(imageOf(shown, scale), imageOf(pictures.picture(position.picture), scale));
    }
}

} // namespace

class tst_StartPictures : public QObject {
    Q_OBJECT

private slots:
    // The fallback theme is chosen before any Icones is made, so every set built in these tests
    // draws from the same theme.
    void initTestCase() { Icones::chooseFallbackTheme(); }

    // What is read back is what the toolbar draws, pixel for pixel, at both densities.
    void keptPicturesAreTheToolbarsOwn()
    {
        QTemporaryDir folder;
        // The cache path lies in folders that do not exist yet, so the successful keep shows that
        // those folders get created.
        const ToolbarPictureCache cache(folder.filePath(QStringLiteral("cache/pictures")));
        // With nothing kept, read yields a null pointer.
        QVERIFY(!cache.read());
        const Icones made;
        QVERIFY(cache.keep(made));
        const std::unique_ptr<Icones> kept = cache.read();
        QVERIFY(kept);
        for (int number = 1; number <= Icones::count; ++number) {
            for (qreal scale : scales)
                QCOMPARE(imageOf(kept->picture(number), scale),
                         imageOf(made.picture(number), scale));
        }
        // samePictures must accept the set it was read from and reject red squares, because the
        // take-over test relies on it to tell the two kinds of set apart.
        QVERIFY(ToolbarPictureCache::samePictures(*kept, made));
        QVERIFY(!ToolbarPictureCache::samePictures(*kept, redSquares()));
    }

    void unusableFileIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<bool>("reported");
        // The reported column says whether read must log a warning ending in "ignored". A file
        // from another version is dropped without a warning.
        QTest::newRow("empty") << QByteArray("empty") << true;
        QTest::newRow("not pictures") << QByteArray("garbage") << true;
        QTest::newRow("cut short") << QByteArray("truncate") << true;
        QTest::newRow("longer") << QByteArray("append") << true;
        QTest::newRow("another program version") << QByteArray("version") << false;
    }

    void unusableFileIsIgnored()
    {
        QFETCH(QByteArray, damage);
        QFETCH(bool, reported);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pictures"));
        const ToolbarPictureCache cache(path);
        const QString version = QCoreApplication::applicationVersion();
        // The file is written while the version reads 0.9, and then the real version is restored,
        // so it now looks like a file from another version.
        QCoreApplication::setApplicationVersion(QStringLiteral("0.9"));
        QVERIFY(cache.keep(Icones()));
        QCoreApplication::setApplicationVersion(version);
        QFile file(path);
        if (damage == "version") {
            QVERIFY(!cache.read());
            return;
        }
        // Back under version 0.9, the undamaged file first reads successfully, so the later
        // failure comes from the damage alone.
        QCoreApplication::setApplicationVersion(QStringLiteral("0.9"));
        QVERIFY(cache.read());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray whole = file.readAll();
        // "empty" truncates the file to zero bytes, "garbage" overwrites the first 64 bytes,
        // "truncate" keeps half of the file, and "append" adds one byte past the end.
        if (damage == "empty")
            QVERIFY(file.resize(0));
        else if (damage == "garbage")
            QVERIFY(file.seek(0) && file.write(QByteArray(64, 'x')) == 64);
        else if (damage == "truncate")
            QVERIFY(file.resize(whole.size() / 2));
        else
            QVERIFY(file.seek(whole.size()) && file.write("x") == 1);
        file.close();
        if (reported)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignored$")));
        QVERIFY(!cache.read());
        // The next start keeps whole pictures again.
        QVERIFY(cache.keep(Icones()));
        QVERIFY(cache.read());
        QCoreApplication::setApplicationVersion(version);
    }

    // A window started with kept pictures shows them until its first paint; then the toolbar
    // gets the pictures it makes itself, and the file keeps those for the next start.
    void madePicturesTakeOverAndAreKept()
    {
        QTemporaryDir folder;
        const ToolbarPictureCache cache(folder.filePath(QStringLiteral("pictures")));
        QVERIFY(cache.keep(redSquares()));
        std::unique_ptr<Icones> kept = cache.read();
        QVERIFY(kept);
        ScriptedPlatform platform;
        // A window built with a kept set shows those pictures at first, which the red squares make
        // visible.
        frmEditor window(platform.services, std::move(kept));
        compareToolbar(window, redSquares());

        // After takeOver, the toolbar must show a freshly made set, and the file must hold the
        // same pictures.
        cache.takeOver(window, true);
        const Icones made;
        compareToolbar(window, made);
        kept = cache.read();
        QVERIFY(kept);
        QVERIFY(ToolbarPictureCache::samePictures(*kept, made));
    }

    // The style's pictures that are read when first drawn look as the style's own.
    void stylePicturesReadOnDemandLookTheSame_data()
    {
        QTest::addColumn<int>("picture");
        QTest::newRow("document menu") << int(QStyle::SP_TitleBarMenuButton);
        QTest::newRow("maximize") << int(QStyle::SP_TitleBarMaxButton);
        QTest::newRow("more toolbar items") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("more items below") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    }

    void stylePicturesReadOnDemandLookTheSame()
    {
        QFETCH(int, picture);
        const auto which = QStyle::StandardPixmap(picture);
        // Only pictures that LazyIconStyle reads on demand are listed, so each row exercises the
        // lazy path.
        QVERIFY(LazyIconStyle::readOnDemand(which));
        const QString name = QApplication::style()->name();
        // Both styles are fresh instances of the application's current style, so any difference
        // comes from the lazy wrapper alone.
        LazyIconStyle lazy(QStyleFactory::create(name));
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
        const QIcon onDemand = lazy.standardIcon(which);
        const QIcon direct = plain->standardIcon(which);
        QCOMPARE(onDemand.isNull(), direct.isNull());
        QCOMPARE(onDemand.availableSizes(), direct.availableSizes());
        // This guards against the loops below passing without comparing anything.
        QVERIFY(!direct.availableSizes().isEmpty());
        for (const QSize &size : direct.availableSizes()) {
            // The Normal and Disabled modes give two different pixmaps per size, and both must
            // match the plain style.
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                QCOMPARE(onDemand.actualSize(size, mode), direct.actualSize(size, mode));
                QCOMPARE(onDemand.pixmap(size, mode).toImage(),
                         direct.pixmap(size, mode).toImage());
            }
        }
    }
};

QTEST_MAIN(tst_StartPictures)
#include "tst_start_pictures.moc"
