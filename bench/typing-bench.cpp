// typing-bench [--bare] [--unset-directions] [--right-margin TWIPS] [--keys N] [--only WORD]
// [FILE...]: the cost of a keystroke in the editor, from the key event to the window repainted,
// with the caret at the start, in the middle and at the end of each file (no file: an empty
// document), in the first table cell and the first list item when the file has them; then pasting a
// paragraph and deleting a selected page. Prints the median and the 95th percentile of each.
//
// --bare loads the same file into a plain QTextEdit as the floor the toolkit sets: RTF
// through our reader into a plain QTextDocument, HTML through the toolkit's own importer.
// --unset-directions takes the paragraphs' direction away after loading, as the reader
// built them before it set it, to show what that costs.
#include "FlowLayout.h"
#include "RichTextBox.h"
#include "rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

int keysPerPlace = 40;
QString onlyPlace;            // --only WORD: just the measurements whose name holds it
bool unsetDirections = false; // --unset-directions
// Lines wrap 20 cm from the left, as in the program's document windows; --right-margin 0
// wraps them at the window's width.
int rightMarginTwips = 11340;

bool wanted(const char *what)
{
    return onlyPlace.isEmpty() || QString::fromLatin1(what).contains(onlyPlace);
}

struct Figures {
    double median = 0;
    double p95 = 0;
};

Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
    return {at(0.5), at(0.95)};
}

// Lets the editor handle what the key left for later, which includes painting the part
// of the window the change touched (one paint event a key).
void settle(QTextEdit &)
{
    QCoreApplication::processEvents();
}

double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Wall time, and the processor time of this thread, which other work on a busy machine
// disturbs less.
struct Sample {
    double wall = 0;
    double cpu = 0;
};

Sample timed(QTextEdit &editor, const std::function<void()> &action)
{
    QElapsedTimer timer;
    const double cpu = threadMs();
    timer.start();
    action();
    settle(editor);
    return {timer.nsecsElapsed() / 1e6, threadMs() - cpu};
}

void report(const char *what, const std::vector<Sample> &samples)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Sample &s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    const Figures w = figuresOf(wall);
    const Figures c = figuresOf(cpu);
    std::printf("  %-24s median %7.2f ms  p95 %7.2f ms   processor: median %7.2f ms  p95 %7.2f ms"
                "  (%zu)\n",
                what, w.median, w.p95, c.median, c.p95, samples.size());
    std::fflush(stdout);
}

void putCaret(QTextEdit &editor, int position)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
    settle(editor);
}

// Types keysPerPlace letters at the position, then takes them back out (not timed).
void typeAt(QTextEdit &editor, const char *what, int position)
{
    if (!wanted(what))
        return;
    putCaret(editor, position);
    std::vector<Sample> ms;
    for (int i = 0; i < keysPerPlace; ++i)
        ms.push_back(timed(editor, [&] { QTest::keyClick(editor.viewport(), Qt::Key_A); }));
    report(what, ms);
    for (int i = 0; i < keysPerPlace; ++i)
        editor.document()->undo();
    settle(editor);
}

int firstPosition(const QTextDocument &document, const std::function<bool(const QTextBlock &)> &is)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (is(block))
            return block.position();
    return -1;
}

void pasteParagraph(QTextEdit &editor, int position)
{
    if (!wanted("paste a paragraph"))
        return;
    QTextCursor source(editor.document()->findBlock(position));
    source.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    source.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    editor.setTextCursor(source);
    editor.copy();
    std::vector<Sample> ms;
    for (int i = 0; i < keysPerPlace / 4; ++i) {
        putCaret(editor, position);
        ms.push_back(timed(editor, [&] { editor.paste(); }));
        editor.document()->undo();
    }
    report("paste a paragraph", ms);
}

void deletePage(QTextEdit &editor, int position)
{
    if (!wanted("delete a selected page"))
        return;
    std::vector<Sample> ms;
    for (int i = 0; i < keysPerPlace / 4; ++i) {
        putCaret(editor, position);
        // From the caret to the bottom of the view: a page on screen.
        const QRect view = editor.viewport()->rect();
        QTextCursor page = editor.textCursor();
        page.setPosition(editor.cursorForPosition(view.bottomRight()).position(),
                         QTextCursor::KeepAnchor);
        editor.setTextCursor(page);
        settle(editor);
        ms.push_back(timed(editor, [&] { QTest::keyClick(editor.viewport(), Qt::Key_Delete); }));
        editor.document()->undo();
    }
    report("delete a selected page", ms);
}

std::unique_ptr<QTextEdit> bareEditor(const QString &file)
{
    auto editor = std::make_unique<QTextEdit>();
    if (file.isEmpty())
        return editor;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = in.readAll();
    if (rtf::isRtf(data)) {
        auto *document = new QTextDocument(editor.get());
        document->setDefaultFont(editor->document()->defaultFont());
        document->setUndoRedoEnabled(false);
        if (!rtf::read(data, *document).ok)
            return nullptr;
        document->setUndoRedoEnabled(true);
        editor->setDocument(document);
    } else {
        editor->setHtml(QString::fromUtf8(data));
    }
    return editor;
}

std::unique_ptr<QTextEdit> ourEditor(const QString &file)
{
    auto editor = std::make_unique<RichTextBox>();
    editor->setRightMargin(rightMarginTwips);
    QString error;
    if (!file.isEmpty() && !editor->setFileName(file, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(error));
        return nullptr;
    }
    // A big file is read in slices after it opens: the keys are timed once it is all there.
    while (editor->isLoading())
        QCoreApplication::processEvents();
    return editor;
}

bool measure(const QString &file, bool bare)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QTextEdit> editor = bare ? bareEditor(file) : ourEditor(file);
    if (!editor)
        return false;
    editor->resize(900, 700);
    editor->show();
    editor->activateWindow();
    editor->setFocus();
    settle(*editor);
    QTextDocument &document = *editor->document();
    if (unsetDirections) {
        // The paragraphs as the reader left them before it gave them their direction: the
        // toolkit then works it out from the text whenever it moves a paragraph.
        document.setUndoRedoEnabled(false);
        QTextCursor all(&document);
        all.beginEditBlock(); // one layout at the end
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            format.clearProperty(QTextFormat::LayoutDirection);
            all.setPosition(block.position());
            all.setBlockFormat(format);
        }
        all.endEditBlock();
        document.setUndoRedoEnabled(true);
    }
    // What opening leaves for later (the toolkit lays out the rest on a timer) is done
    // before the first key, as it is in the program a moment after opening.
    if (auto *flow = qobject_cast<FlowLayout *>(document.documentLayout()))
        flow->finishLayout();
    else
        document.documentLayout()->documentSize();
    settle(*editor);
    std::printf("%s (%s): %d paragraphs, %d characters, opened in %.2f s\n",
                file.isEmpty() ? "empty document" : qPrintable(file),
                bare ? "bare QTextEdit" : "RichTextBox", document.blockCount(),
                document.characterCount(), timer.elapsed() / 1000.0);

    const int end = document.characterCount() - 1;
    typeAt(*editor, "type at the start", 0);
    if (end > 0) {
        typeAt(*editor, "type in the middle", document.findBlock(end / 2).position());
        typeAt(*editor, "type at the end", end);
    }
    if (const int cell = firstPosition(
            document, [](const QTextBlock &b) { return QTextCursor(b).currentTable() != nullptr; });
        cell >= 0)
        typeAt(*editor, "type in a table cell", cell);
    if (const int item =
            firstPosition(document, [](const QTextBlock &b) { return b.textList() != nullptr; });
        item >= 0)
        typeAt(*editor, "type in a list item", item);
    if (end > 0) {
        pasteParagraph(*editor, 0);
        deletePage(*editor, 0);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    bool bare = false;
    if (const qsizetype i = files.indexOf(QStringLiteral("--bare")); i >= 0) {
        bare = true;
        files.removeAt(i);
    }
    if (const qsizetype i = files.indexOf(QStringLiteral("--keys"));
        i >= 0 && i + 1 < files.size()) {
        keysPerPlace = std::max(4, files.at(i + 1).toInt());
        files.remove(i, 2);
    }
    if (const qsizetype i = files.indexOf(QStringLiteral("--only"));
        i >= 0 && i + 1 < files.size()) {
        onlyPlace = files.at(i + 1);
        files.remove(i, 2);
    }
    if (const qsizetype i = files.indexOf(QStringLiteral("--right-margin"));
        i >= 0 && i + 1 < files.size()) {
        rightMarginTwips = files.at(i + 1).toInt();
        files.remove(i, 2);
    }
    if (const qsizetype i = files.indexOf(QStringLiteral("--unset-directions")); i >= 0) {
        unsetDirections = true;
        files.removeAt(i);
    }
    if (files.isEmpty())
        files.append(QString());
    for (const QString &file : files)
        if (!measure(file, bare))
            return 1;
    return 0;
}
