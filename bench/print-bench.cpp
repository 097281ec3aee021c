// print-bench IN [OUT.pdf]: loads IN as the editor opens a file, then prints it through the
// Print command's page loop: on the system's default printer, or into OUT.pdf when given.
// Writes the time spent loading and printing.

#include "Printer.h"
#include "RichTextBox.h"
#include "modImprimir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: print-bench IN [OUT.pdf]\n");
        return EXIT_FAILURE;
    }
    QElapsedTimer timer;
    timer.start();
    RichTextBox editor;
    QString error;
    if (!editor.setFileName(args.at(1), &error)) {
        std::fprintf(stderr, "print-bench: %s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    const qint64 loaded = timer.restart();
    QtPrinterSource printers;
    const bool printed = args.size() == 3 ? modImprimir::printToPdf(editor, args.at(2), &error)
                                          : modImprimir::Imprimir(&editor, &printers, &error);
    if (!printed) {
        std::fprintf(stderr, "print-bench: %s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    std::printf("load %.2f s, print %.2f s, %lld characters\n", loaded / 1000.0,
                timer.elapsed() / 1000.0, static_cast<long long>(editor.Text().size()));
    return EXIT_SUCCESS;
}
