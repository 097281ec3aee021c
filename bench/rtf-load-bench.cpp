// rtf-load-bench FILE.rtf [OUT.rtf]: times reading the file into a document the way the
// editor does, laying all of it out (what the first scroll through it costs), painting it
// screen by screen once it is laid out (what scrolling through it costs after that), and
// writing it back; prints the figures. Peak memory: run it under
// /usr/bin/time -v.

#include "DocumentFile.h"
#include "rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {

// Paints the laid-out document from top to bottom one 800 x 600 screen at a time, as
// paging down through it does; returns the number of screens.
int paintScreenByScreen(QTextDocument &document)
{
    constexpr int width = 800;
    constexpr int height = 600;
    QImage screen(width, height, QImage::Format_ARGB32_Premultiplied);
    const double total = document.documentLayout()->documentSize().height();
    int screens = 0;
    for (double top = 0; top < total; top += height, ++screens) {
        screen.fill(Qt::white);
        QPainter painter(&screen);
        painter.translate(0, -top);
        document.drawContents(&painter, QRectF(0, top, width, height));
    }
    return screens;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rtf-load-bench FILE.rtf [OUT.rtf]\n");
        return EXIT_FAILURE;
    }
    QByteArray data;
    QString error;
    if (!documentfile::read(QString::fromLocal8Bit(argv[1]), data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    QTextDocument document;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    document.setDefaultFont(font);

    QElapsedTimer timer;
    timer.start();
    const rtf::ReadResult result = rtf::read(data, document);
    const qint64 readMs = timer.elapsed();
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        return EXIT_FAILURE;
    }
    timer.restart();
    document.setTextWidth(800);
    const QSizeF laidOut = document.documentLayout()->documentSize();
    const qint64 layoutMs = timer.elapsed();
    timer.restart();
    const int screens = paintScreenByScreen(document);
    const qint64 paintMs = timer.elapsed();
    timer.restart();
    const QByteArray written = rtf::write(document);
    const qint64 writeMs = timer.elapsed();
    if (argc > 2 && !documentfile::write(QString::fromLocal8Bit(argv[2]), written, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    std::printf("file %lld bytes, %d paragraphs, %d characters: read %lld ms, layout %lld ms "
                "(%.0f px high), paint %lld ms (%d screens), write %lld ms (%lld bytes)\n",
                qint64(data.size()), document.blockCount(), document.characterCount(), readMs,
                layoutMs, laidOut.height(), paintMs, screens, writeMs, qint64(written.size()));
    return EXIT_SUCCESS;
}
