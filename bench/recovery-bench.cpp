// recovery-bench [FILE.rtf]: how long a recovery copy of a large document holds up the
// user-interface thread, and how long the writer thread then works on it. Without a file
// it makes a document of 40,000 formatted paragraphs (about 10 MB of rich text).

#include "DocumentSnapshot.h"
#include "RecoveryStore.h"
#include "RecoveryWatcher.h"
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
#include <ctime>
#include <vector>

namespace {

void generate(QTextDocument &document, int paragraphs)
{
    // Twelve words. With i + k taken modulo 12, each paragraph's text is the same list rotated to
    // start at word i % 12.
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
    // The cursor starts in the document's existing empty block.
    QTextCursor cursor(&document);
    // One edit block makes the whole generation a single undo step.
    cursor.beginEditBlock();
    for (int i = 0; i < paragraphs; ++i) {
        QString text;
        for (int k = 0; k < 12; ++k)
            text += words.at((i + k) % words.size()) + QLatin1Char(' ');
        QTextBlockFormat block;
        // Alignment, font and colour cycle every 4 paragraphs, the left margin every 3 (0, 24,
        // 48), and the point size every 5 (10 to 14).
        block.setAlignment(aligns[i % 4]);
        block.setLeftMargin((i % 3) * 24);
        // The first paragraph reuses the existing block; inserting there too would leave an empty
        // block at the top.
        if (i > 0)
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        QTextCharFormat plain;
        plain.setFontFamilies({fonts.at(i % 4)});
        plain.setFontPointSize(10 + i % 5);
        // Five runs per paragraph: plain, bold, italic, underlined and coloured. Each run differs
        // in format from its neighbour, so the walk and the snapshot see many fragments.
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

// Keeps samples in milliseconds and prints order statistics after sorting.
struct Figures {
    std::vector<double> ms;
    void add(qint64 ns) { ms.push_back(double(ns) / 1e6); }
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        // Picks by index after sorting. With the 7 runs used here, the median is ms[3], and the
        // 90% figure is ms[6] (7 * 9 / 10 = 6), which is the same as the maximum.
        std::printf("%-52s min %6.1f  median %6.1f  90%% %6.1f  max %6.1f ms\n", what, ms.front(),
                    ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
    }
};

// The processor time this thread used: the work itself, without the waits for a core.
qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds combined into one nanosecond count.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so anything
    // that is not a positive number falls back to 17000. The count is used only when no file is
    // given.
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
    // Written once only to report the document's size as rich text.
    const QByteArray rtf = rtf::write(*editor.document());
    std::printf("document: %d paragraphs, %d characters, %.1f MB as rich text\n",
                editor.document()->blockCount(), editor.document()->characterCount(),
                double(rtf.size()) / 1e6);

    // The temporary folder is removed when it goes out of scope, taking the recovery files with
    // it.
    QTemporaryDir folder;
    RecoveryStore store(folder.filePath(QStringLiteral("recovery")));
    const int slot = store.newSlot();
    RecoveryRecord record;
    record.caption = QStringLiteral("Document 1");
    record.time = QDateTime::currentDateTimeUtc();

    QElapsedTimer timer;
    Figures walk;
    // The bare cost of visiting every fragment, as a floor for the snapshot figures below.
    for (int run = 0; run < 7; ++run) {
        timer.start();
        qsizetype runs = 0;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                runs += it.fragment().length();
        walk.add(timer.nsecsElapsed());
    }
    walk.print("walking the paragraphs and runs alone");
    Figures direct, whole, slice, sliceWork, worker;
    std::vector<double> sliceCounts;
    for (int run = 0; run < 7; ++run) {
        // Each run inserts one character at the start, so every copy is of a changed document,
        // which grows by one character per run.
        QTextCursor(editor.document()).insertText(QStringLiteral("x")); // a change, as typed
        // The snapshot taken at once, for comparison.
        timer.start();
        const DocumentSnapshot atOnce(*editor.document());
        whole.add(timer.nsecsElapsed());

        // What the user-interface thread does for one copy: slices of the snapshot, each
        // no longer than the watcher's slice time, then handing it to the writer thread.
        SnapshotTaker taker(*editor.document());
        int slices = 0;
        // step returns true on the slice that finishes the snapshot. That slice also hands the
        // result to the store, so its time includes the save call.
        for (bool done = false; !done;) {
            timer.start();
            const qint64 work = threadNanoseconds();
            done = taker.step(RecoveryWatcher::sliceTime);
            if (done)
                store.save(slot, taker.take(), record);
            slice.add(timer.nsecsElapsed());
            // Processor time against wall time shows how much of a slice was waiting rather than
            // working.
            sliceWork.add(threadNanoseconds() - work);
            ++slices;
        }
        sliceCounts.push_back(slices);
        // What the writer thread then does: the document again, rich text, the safe write.
        timer.start();
        // The worker figure is the wall time of this flush call.
        store.flush();
        worker.add(timer.nsecsElapsed());
        // For comparison: rich text made on the user-interface thread itself.
        timer.start();
        const QByteArray made = rtf::write(*editor.document());
        direct.add(timer.nsecsElapsed());
        // Only the time matters; the bytes themselves are not used.
        Q_UNUSED(made);
    }
    // Sorted only to print the smallest and largest slice counts.
    std::sort(sliceCounts.begin(), sliceCounts.end());
    std::printf("slices per copy: %.0f to %.0f\n", sliceCounts.front(), sliceCounts.back());
    slice.print("one slice on the user-interface thread (the block)");
    sliceWork.print("  the same, processor time of the thread");
    whole.print("the whole snapshot at once, for comparison");
    worker.print("writer thread per copy (rebuild + RTF + safe write)");
    direct.print("rtf::write on the calling thread, for comparison");
    return 0;
}
