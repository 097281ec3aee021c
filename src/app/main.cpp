#include "Icones.h"
#include "Platform.h"
#include "frmEditor.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        (platformName.isEmpty() || platformName.startsWith("xcb") ||
         platformName.startsWith("wayland"))) {
        std::fprintf(stderr, "tinora: no display to show the program on (DISPLAY is not set).\n");
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tinora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tinora/tinora.png")));
    Icones::chooseFallbackTheme();

    QtPlatform platform;
    frmEditor editor(platform.services());
    editor.Form_Load();
    return app.exec();
}
