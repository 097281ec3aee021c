#pragma once

#include "CharacterFormatSnapshot.h"
#include "ColorDialog.h"
#include "ModelessDialog.h"

#include <QHash>
#include <QList>
#include <optional>

class ColourBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RichTextBox;

// The font dialog (frmFormatarFontes): font name, style, size, underline, strike-through and
// colour of the selection. It reads the selection once when it opens; every choice changes
// only the preview, whose format Apply and OK write into the selection, and Cancel puts
// every run of the selection back as it was.
class frmFormatarFontes : public ModelessDialog {
    Q_OBJECT

public:
    static constexpr int leftTwips = 3105;
    static constexpr int topTwips = 990;
    static constexpr int clientWidthTwips = 5055;
    static constexpr int clientHeightTwips = 5970;
    static constexpr int firstSize = 6;
    static constexpr int lastSize = 120;

    explicit frmFormatarFontes(EditorFrame &frame);

    // The style name for the selection's bold and italic; no value is a mixed selection.
    static QString styleName(std::optional<bool> bold, std::optional<bool> italic);
    // The whole number of points at or below a size's text, as text; any other text as it is.
    static QString wholeSizeText(const QString &size);

    void cmdOK_Click();
    void cmdCancelar_Click();
    void cmdAplicar_Click();

private:
    // The properties of the working format, to tell which ones the user changed.
    enum Property {
        FontName = 0x01,
        Bold = 0x02,
        Italic = 0x04,
        Underline = 0x08,
        StrikeThru = 0x10,
        Size = 0x20,
        Colour = 0x40,
    };

    void Form_Load() override;

    void txtFontes_Change();
    void lstFontes_Click();
    void txtEstiloDaFonte_Change();
    void AtualizarEstiloDoExemplo();
    void txtTamanhoDaFonte_Change();
    void lstTamanhoDaFonte_Click();
    void chkSublinhado_Click();
    void chkRiscado_Click();
    void colourBox_Click(ColourBox *box);
    void picOutras_Click();

    void Frame3_MouseMove();
    void lblExemplo_MouseMove();
    void chkSublinhado_MouseMove();
    void chkRiscado_MouseMove();
    void lstFontes_MouseMove();
    void lstTamanhoDaFonte_MouseMove();

    RichTextBox *activeEditor() const;
    ColourBox *addColourBox(const char *name, const QString &words, QColor colour, int column,
                            int top);
    void markColourBox(ColourBox *chosen);
    void followBox(QLineEdit *box, QListWidget *list, void (frmFormatarFontes::*click)());
    void completeBox(QLineEdit *box, const QString &entry);
    void setBoxText(QLineEdit *box, const QString &text);
    void boxChanged(QLineEdit *box);

    QFont previewFont() const;
    double previewSize() const;
    QColor previewColour() const;
    void setPreviewFont(const QFont &font, int properties);
    void setPreviewColour(const QColor &colour);
    void writeSelection();
    void showSelectionSizeInToolBar();

    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtFontes = nullptr;
    QListWidget *m_lstFontes = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_txtEstiloDaFonte = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_txtTamanhoDaFonte = nullptr;
    QListWidget *m_lstTamanhoDaFonte = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QCheckBox *m_chkSublinhado = nullptr;
    QCheckBox *m_chkRiscado = nullptr;
    QGroupBox *m_frame3 = nullptr;
    QLabel *m_label4 = nullptr;
    ColourBox *m_picOutras = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QLabel *m_lblExemplo = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancelar = nullptr;
    QPushButton *m_cmdAplicar = nullptr;
    ColorDialog m_cmmCor;
    // The 15 colour boxes in the order their marks are set.
    QList<ColourBox *> m_colourBoxes;
    // What the load step read, as the dialog showed it; never visible.
    QLabel *m_Fonte = nullptr;
    QLabel *m_Estilo = nullptr;
    QLabel *m_TamanhoDaFonte = nullptr;
    QLabel *m_Sublinhado = nullptr;
    QLabel *m_Riscado = nullptr;
    ColourBox *m_Cor = nullptr;

    // What every run of the selection had at opening, for Cancel.
    CharacterFormatSnapshot m_opening;
    // The preview's properties that the user changed since the load step; Apply writes
    // only these, and leaves the others of each run as they are.
    int m_changed = 0;
    bool m_loaded = false;
    // What the user typed in the font and size boxes, without a completion.
    QHash<const QLineEdit *, QString> m_typed;
};
