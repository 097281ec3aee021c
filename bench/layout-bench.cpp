// layout-bench FILE...: for each file, the time the editor takes to load it and then to
// lay out all of it at a window's width, as opening it in the program does.
#include "RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    for (const QString &file : files) {
        RichTextBox editor;
        editor.resize(800, 600);
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!editor.setFileName(file, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(error));
            return 1;
        }
        const qint64 loaded = timer.elapsed();
        QTextDocument *document = editor.document();
        const QRectF last = document->documentLayout()->blockBoundingRect(document->lastBlock());
        const qint64 laidOut = timer.elapsed() - loaded;
        std::printf("%s: load %.2f s, layout %.2f s, height %.0f px\n", qPrintable(file),
                    loaded / 1000.0, laidOut / 1000.0, last.bottom());
        std::fflush(stdout);
    }
    return 0;
}
