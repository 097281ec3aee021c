// recovery-bench [FILE.rtf]: how long a recovery copy of a large document holds up the
// user-interface thread, and how long the writer thread then works on it. Without a file
// it makes a document of 40,000 formatted paragraphs (about 10 MB of rich text).

#include "DocumentSnapshot.h"
#include "RecoveryStore.h"
#include "RichTextBox.h"
#include "rtf/Rtf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void generate(QTextDocument &document, int paragraphs)
{
    const QStringList words = {
        QStringLiteral("lorem"), QStringLiteral("ipsum"),    QStringLiteral("dolor"),
        QStringLiteral("sit"),   QStringLiteral("amet"),     QStringLiteral("café"),
        QStringLiteral("naïve"), QStringLiteral("Ελληνικά"), QStringLiteral("Русский"),
        QStringLiteral("中文"),  QStringLiteral("tempor"),   QStringLiteral("elit")};
    const QStringList fonts = {QStringLiteral("Liberation Serif"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Mono"),
                               QStringLiteral("DejaVu Sans")};
    const QColor colors[] = {Qt::red, Qt::darkGreen, Qt::blue, QColor(0x80, 0x40, 0)};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                    Qt::AlignJustify};
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (int i = 0; i < paragraphs; ++i) {
        QString text;
        for (int k = 0; k < 12; ++k)
            text += words.at((i + k) % words.size()) + QLatin1Char(' ');
        QTextBlockFormat block;
        block.setAlignment(aligns[i % 4]);
        block.setLeftMargin((i % 3) * 24);
        if (i > 0)
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        QTextCharFormat plain;
        plain.setFontFamilies({fonts.at(i % 4)});
        plain.setFontPointSize(10 + i % 5);
        cursor.insertText(text, plain);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("bold %1 ").arg(i), bold);
        QTextCharFormat italic = plain;
        italic.setFontItalic(true);
        cursor.insertText(QStringLiteral("italic "), italic);
        QTextCharFormat under = plain;
        under.setFontUnderline(true);
        cursor.insertText(QStringLiteral("under "), under);
        QTextCharFormat colored = plain;
        colored.setForeground(colors[i % 4]);
        cursor.insertText(text, colored);
    }
    cursor.endEditBlock();
}

struct Figures {
    std::vector<double> ms;
    void add(qint64 ns) { ms.push_back(double(ns) / 1e6); }
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("%-52s min %7.1f  median %7.1f  max %7.1f ms\n", what, ms.front(),
                    ms[ms.size() / 2], ms.back());
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int paragraphs = qEnvironmentVariableIntValue("PARAGRAPHS") > 0
                               ? qEnvironmentVariableIntValue("PARAGRAPHS")
                               : 17000;
    RichTextBox editor;
    QTextDocument &document = *editor.document();
    if (argc > 1) {
        QString error;
        if (!editor.setFileName(QString::fromLocal8Bit(argv[1]), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } else {
        generate(document, paragraphs);
    }
    const QByteArray rtf = rtf::write(*editor.document());
    std::printf("document: %d paragraphs, %d characters, %.1f MB as rich text\n",
                editor.document()->blockCount(), editor.document()->characterCount(),
                double(rtf.size()) / 1e6);

    QTemporaryDir folder;
    RecoveryStore store(folder.filePath(QStringLiteral("recovery")));
    const int slot = store.newSlot();
    RecoveryRecord record;
    record.caption = QStringLiteral("Document 1");
    record.time = QDateTime::currentDateTimeUtc();

    QElapsedTimer timer;
    Figures text, walk;
    for (int run = 0; run < 7; ++run) {
        timer.start();
        const QString raw = editor.document()->toRawText();
        text.add(timer.nsecsElapsed());
        timer.start();
        qsizetype runs = 0;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                runs += it.fragment().length();
        walk.add(timer.nsecsElapsed());
        Q_UNUSED(raw);
    }
    text.print("  of which: the text (toRawText)");
    walk.print("  of which: walking paragraphs and runs");
    Figures direct, uiThread, worker;
    for (int run = 0; run < 7; ++run) {
        // What the user-interface thread does for one copy: the snapshot, the record, the queue.
        QTextCursor(editor.document()).insertText(QStringLiteral("x")); // a change, as typed
        timer.start();
        store.save(slot, DocumentSnapshot(*editor.document()), record);
        uiThread.add(timer.nsecsElapsed());
        // What the writer thread then does: the document again, rich text, the safe write.
        timer.start();
        store.flush();
        worker.add(timer.nsecsElapsed());
        // For comparison: rich text made on the user-interface thread itself.
        timer.start();
        const QByteArray made = rtf::write(*editor.document());
        direct.add(timer.nsecsElapsed());
        Q_UNUSED(made);
    }
    uiThread.print("user-interface thread per copy (snapshot + queue)");
    worker.print("writer thread per copy (rebuild + RTF + safe write)");
    direct.print("rtf::write on the calling thread, for comparison");
    return 0;
}
