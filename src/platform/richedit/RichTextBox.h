#pragma once

#include "PlainText.h"

#include <QStringList>
#include <QTextEdit>
#include <memory>
#include <optional>

struct FORMATRANGE;
class ProgressiveLoad;
class QTextBlockFormat;
class QTextCharFormat;
class TallDocumentGuard;

// The rich-text editor control. It offers the selection's character and paragraph
// formats in the program's units (points, twips, &H00BBGGRR& colours, alignment codes),
// searching, and loading and saving files. A selection property read on a selection
// that mixes values gives no value; written on an empty selection it formats what is
// typed next. Character positions count a paragraph break as one character.
class RichTextBox : public QTextEdit {
    Q_OBJECT

public:
    enum class FileType { RichText = 0, PlainText = 1 };
    enum FindOptions { FindWholeWord = 2, FindMatchCase = 4 };

    // Alignment codes of SelAlignment.
    static constexpr int AlignLeftCode = 0;
    static constexpr int AlignRightCode = 1;
    static constexpr int AlignCenterCode = 2;
    static constexpr int AlignJustifyCode = 3; // read from files; never offered by a command

    static constexpr double MaxFontSize = 1638.0;
    static constexpr double MaxIndentTwips = 31680.0; // 22 inches

    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    std::optional<QString> SelFontName() const;
    void setSelFontName(const QString &family);
    std::optional<double> SelFontSize() const;
    bool setSelFontSize(double points);
    bool setSelFontSize(const QString &text); // converted under the user's locale
    std::optional<bool> SelBold() const;
    void setSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    std::optional<quint32> SelColor() const; // &H00BBGGRR&
    void setSelColor(quint32 bgr);

    std::optional<int> SelAlignment() const;
    bool setSelAlignment(int code);
    std::optional<int> SelIndent() const; // twips
    bool setSelIndent(double twips);
    std::optional<int> SelRightIndent() const; // twips
    bool setSelRightIndent(double twips);

    int RightMargin() const { return m_rightMarginTwips; }
    void setRightMargin(int twips);

    QString SelText() const;
    void setSelText(const QString &text);

    // Returns the 0-based index of the match and selects it, or -1. Without start and
    // end it searches the selection, or the whole text when nothing is selected.
    int Find(const QString &text, std::optional<int> start = std::nullopt,
             std::optional<int> end = std::nullopt, int options = 0);

    QString Text() const;

    QString FileName() const { return m_fileName; }
    // Loads the file: rich text when its content is Rich Text Format, plain text otherwise.
    // A large rich text file shows its start at once and is read on in slices while the
    // user works (isLoading()); whatever needs all of it reads the rest first.
    bool setFileName(const QString &path, QString *error = nullptr);
    bool isLoading() const { return m_loader != nullptr; }
    // Reads what remains of the file being loaded, now.
    void finishLoading() const;
    // Reads no more of it, for an editor that is closing.
    void stopLoading();
    // What the last loaded file held that could be read only in part or not at all.
    QStringList loadWarnings() const { return m_loadWarnings; }
    bool SaveFile(const QString &path, FileType type, QString *error = nullptr) const;
    // What the last file loaded could not show as it is, told to the user; empty when all
    // of it could.
    QString LoadNotice() const { return m_loadNotice; }

    // Lays out and draws one printed page; a null range frees the layout (FormatRange.h).
    int FormatRange(bool draw, const FORMATRANGE *range);

    void setWidthTwips(double twips);
    void setHeightTwips(double twips);

    static QColor colorFromBgr(quint32 bgr);
    static quint32 bgrFromColor(const QColor &color);

signals:
    // Raised before the editor handles the key or the click.
    void KeyDown();
    void MouseDown();
    // The file being loaded has been read to its end; its warnings and notice are set.
    void loadFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    template <typename Value, typename Read> std::optional<Value> uniformCharValue(Read read) const;
    template <typename Value, typename Read>
    std::optional<Value> uniformBlockValue(Read read) const;
    // The selection as far as paragraph formats go: the paragraphs it touches.
    QTextCursor paragraphCursor() const;
    void mergeSelectionFormat(const QTextCharFormat &format);
    bool setBlockIndent(double twips, void (QTextBlockFormat::*setMargin)(qreal));
    bool insertPicture(const QImage &image);
    int findInDocument(const QString &text, std::optional<int> start, std::optional<int> end,
                       int options);
    static QString placeholderNotice(int placeholders);
    void loadingDone(const QStringList &warnings);
    void loaderFinished();
    void finishLoadingForSelection() const;
    void chooseLayout(QTextDocument &document);
    void takeToolkitLayout();

    std::unique_ptr<ProgressiveLoad> m_loader; // while a file is read in slices
    bool m_editedWhileLoading = false;
    bool m_switchingLayout = false;

    TallDocumentGuard *m_tallDocumentGuard = nullptr;
    int m_rightMarginTwips = 0;
    QString m_fileName;
    QStringList m_loadWarnings;
    QString m_loadNotice;
    plaintext::LineEnds m_lineEnds = plaintext::LineEnds::Lf; // of the file loaded, kept
};
