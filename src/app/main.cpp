#include "CommandLine.h"
#include "DocumentRecovery.h"
#include "FirstPaint.h"
#include "Icones.h"
#include "LazyIconStyle.h"
#include "Platform.h"
#include "ProgramIcon.h"
#include "ToolbarPictureCache.h"
#include "frmEditor.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int afterFirstPaintMilliseconds = 300;

bool hasDisplay()
{
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !(platformName.isEmpty() || platformName.startsWith("xcb") ||
             platformName.startsWith("wayland"));
}

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tinora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TINORA_VERSION));
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        // --help and --version need no display; everything else does.
        QCoreApplication app(argc, argv);
        nameTheProgram();
        const CommandLine line = CommandLine::parse(app.arguments());
        if (line.outcome != CommandLine::Outcome::Run)
            return line.report();
        std::fprintf(stderr, "tinora: no display to show the program on (DISPLAY is not set).\n");
        return 2;
    }

    QApplication app(argc, argv);
    nameTheProgram();
    const CommandLine line = CommandLine::parse(app.arguments());
    if (line.outcome != CommandLine::Outcome::Run)
        return line.report();
    QGuiApplication::setDesktopFileName(QStringLiteral(TINORA_APP_ID));
    QApplication::setStyle(new LazyIconStyle);
    QApplication::setWindowIcon(programicon::firstPicture());
    Icones::chooseFallbackTheme();

    QtPlatform platform;
    DocumentRecovery recovery;
    const ToolbarPictureCache pictureCache;
    std::unique_ptr<Icones> keptPictures = pictureCache.read();
    const bool startedWithKeptPictures = keptPictures != nullptr;
    frmEditor editor(platform.services(), startedWithKeptPictures ? std::move(keptPictures)
                                                                  : std::make_unique<Icones>());
    editor.setRecovery(&recovery);
    editor.Form_Load();
    // The desktop gets the icon's larger sizes, and the toolbar the pictures it makes, a
    // moment after the window is on the screen: first the window manager and the desktop
    // handle the new window, and the program answers them at once.
    FirstPaint::then(editor, [&editor, &pictureCache, startedWithKeptPictures] {
        QTimer::singleShot(afterFirstPaintMilliseconds, &editor,
                           [&editor, &pictureCache, startedWithKeptPictures] {
                               QApplication::setWindowIcon(programicon::allSizes());
                               pictureCache.takeOver(editor, startedWithKeptPictures);
                           });
    });
    // The files open once the frame is up, after "Document 1"; the last one is active.
    QTimer::singleShot(
        0, &editor, [&editor, files = line.files] { editor.documentCommands().OpenFiles(files); });
    return app.exec();
}
