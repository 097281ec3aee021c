#pragma once

#include <QLoggingCategory>
#include <QString>

class Printer;
class PrinterSource;
class RichTextBox;
struct FORMATRANGE;
struct MessageBoxRequest;

Q_DECLARE_LOGGING_CATEGORY(lcPrint)

// Printing a document page by page through the editor's format-range, on the default
// printer or into a PDF file.
namespace modImprimir {

// The Print command's margins, twips from each edge of the paper.
constexpr int margemDeUmaPolegada = 1440;

// What the page loop asks of the editor.
class EditorPages {
public:
    virtual ~EditorPages() = default;
    virtual QString Text() const = 0;
    virtual int FormatRange(bool draw, const FORMATRANGE *range) = 0;
};

class RichTextBoxPages : public EditorPages {
public:
    explicit RichTextBoxPages(RichTextBox &editor) : m_editor(editor) {}
    QString Text() const override;
    int FormatRange(bool draw, const FORMATRANGE *range) override;

private:
    RichTextBox &m_editor;
};

// Prints the editor's whole text as one job, page after page, inside the margins (twips
// from the paper's edges). It has no error handling of its own: a failure throws
// PrintError. A page on which the editor places nothing is a failure too.
void ImprimirDocumento(Printer &printer, EditorPages &editor, int margemEsquerda,
                       int margemSuperior, int margemDireita, int margemInferior);

// Prints inside one-inch margins. On a failure the job is abandoned, the editor's layout
// freed, the reason logged, and false returned with it.
bool printDocument(Printer &printer, EditorPages &editor, QString *error = nullptr);

// The Print command: the document of editor (null: no document is open) on the system's
// default printer (printers null: no printer is installed).
bool Imprimir(RichTextBox *editor, PrinterSource *printers, QString *error = nullptr);

// The same pages in a PDF file on the default paper (see defaultPaper()).
bool printToPdf(RichTextBox &editor, const QString &path, QString *error = nullptr);

// The message box a failed Print command shows.
MessageBoxRequest printErrorBox();

} // namespace modImprimir
