/*
 * Prints a rich text editor's document through a Printer, to the default printer or to a PDF file.
 * Each entry point gets a printer, wraps the editor in RichTextBoxPages and calls printDocument,
 * which uses one-inch margins on every side. ImprimirDocumento has the editor lay out and draw
 * text from a character position into twip rectangles, and starts each new page at the position
 * the previous call returned. A PrintError from any step becomes a logged reason, an optional
 * error string and a false result.
 */
#include "modImprimir.h"

#include "FormatRange.h"
#include "MessageBoxes.h"
#include "Printer.h"
#include "RichTextBox.h"

#include <QPageSize>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPrint, "tinora.print")

namespace modImprimir {

namespace {

const QString blank = QStringLiteral(" ");
const QString jobName = QStringLiteral("Tinora document");

// A printer's length as whole twips, halves to the even neighbour.
qint32 wholeTwips(double value)
{
    const double whole = std::nearbyint(value); // the default rounding: halves to even
    // NaN, infinities and values outside qint32 raise PrintError instead of being converted.
    if (!std::isfinite(whole) || whole < std::numeric_limits<qint32>::min() ||
        whole > std::numeric_limits<qint32>::max())
        throw PrintError(QStringLiteral("the printer reports a length of %1 twips").arg(value));
    return qint32(whole);
}

} // namespace

QString RichTextBoxPages::Text() const
{
    return m_editor.Text();
}

int RichTextBoxPages::FormatRange(bool draw, const FORMATRANGE *range)
{
    return m_editor.FormatRange(draw, range);
}

void ImprimirDocumento(Printer &printer, EditorPages &editor, int margemEsquerda,
                       int margemSuperior, int margemDireita, int margemInferior)
{
    // Each page gets this blank print before its device handle is read, here and again after
    // NewPage.
    printer.Print(blank);
    printer.setScaleMode(Printer::vbTwips);
    // The physical offsets come in device pixels and are converted to twips, so the render
    // rectangle is measured from the printable corner. For example, a 1440 twip margin with a 100
    // twip offset gives a left edge of 1340.
    const qint32 offX = wholeTwips(printer.ScaleX(GetDeviceCaps(printer.hDC(), PHYSICALOFFSETX),
                                                  Printer::vbPixels, Printer::vbTwips));
    const qint32 offY = wholeTwips(printer.ScaleY(GetDeviceCaps(printer.hDC(), PHYSICALOFFSETY),
                                                  Printer::vbPixels, Printer::vbTwips));

    // Neither rectangle is clamped: a border wider than a margin gives a negative edge.
    const RECT render{margemEsquerda - offX, margemSuperior - offY,
                      (wholeTwips(printer.Width()) - margemDireita) - offX,
                      (wholeTwips(printer.Height()) - margemInferior) - offY};
    const RECT page{0, 0, wholeTwips(printer.ScaleWidth()), wholeTwips(printer.ScaleHeight())};

    FORMATRANGE range;
    range.hdc = printer.hDC();
    range.hdcTarget = printer.hDC();
    range.rc = render;
    range.rcPage = page;
    range.chrg.cpMin = 0;
    // A cpMax of -1 asks for the text through to its end.
    range.chrg.cpMax = -1;

    // The loop ends once the returned position reaches this length, so an empty text prints a
    // single page.
    const qint32 length = qint32(editor.Text().size());
    for (;;) {
        // The returned position is where the next page begins.
        const qint32 next = editor.FormatRange(true, &range);
        if (next >= length)
            break;
        // Another page from the same place would print the same nothing for ever.
        if (next <= range.chrg.cpMin)
            throw PrintError(QStringLiteral("no text fits on a page from character %1 on")
                                 .arg(range.chrg.cpMin));
        range.chrg.cpMin = next;
        printer.NewPage();
        printer.Print(blank);
        // The handles are read again after NewPage rather than reused.
        range.hdc = printer.hDC();
        range.hdcTarget = printer.hDC();
    }
    printer.EndDoc();
    // Releases the editor's layout state after the last page; the failure path in printDocument
    // does the same.
    editor.FormatRange(false, nullptr);
}

bool printDocument(Printer &printer, EditorPages &editor, QString *error)
{
    try {
        ImprimirDocumento(printer, editor, margemDeUmaPolegada, margemDeUmaPolegada,
                          margemDeUmaPolegada, margemDeUmaPolegada);
        return true;
    } catch (const PrintError &failure) {
        // The unfinished job is abandoned instead of ended.
        printer.KillDoc();
        editor.FormatRange(false, nullptr);
        qCWarning(lcPrint).noquote() << "printing failed:" << failure.reason();
        if (error)
            *error = failure.reason();
        return false;
    }
}

bool Imprimir(RichTextBox *editor, PrinterSource *printers, QString *error)
{
    const auto fail = [&](const QString &reason) {
        qCWarning(lcPrint).noquote() << "printing failed:" << reason;
        if (error)
            *error = reason;
        return false;
    };
    if (!editor)
        return fail(QStringLiteral("no document is open"));
    if (!printers)
        return fail(QStringLiteral("no printer is installed"));
    std::unique_ptr<Printer> printer;
    try {
        // A PrintError from choosing the printer gets the same logging and false result as the
        // checks above.
        printer = printers->defaultPrinter(jobName);
    } catch (const PrintError &failure) {
        return fail(failure.reason());
    }
    RichTextBoxPages pages(*editor);
    return printDocument(*printer, pages, error);
}

bool printToPdf(RichTextBox &editor, const QString &path, QString *error)
{
    std::unique_ptr<Printer> printer;
    try {
        printer = QtPrinter::pdfFile(path, defaultPaper());
    } catch (const PrintError &failure) {
        if (error)
            *error = failure.reason();
        return false;
    }
    RichTextBoxPages pages(editor);
    return printDocument(*printer, pages, error);
}

// Builds the box shown after a failure; it lists likely causes instead of the reason text.
MessageBoxRequest printErrorBox()
{
    MessageBoxRequest box;
    box.text = QStringLiteral(
        "Check if Printer is off; Or without paper; Printer not installed; No opened document");
    box.title = QStringLiteral("Print error ");
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::None;
    return box;
}

} // namespace modImprimir
