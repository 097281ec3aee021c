#pragma once

#include "ClipboardCommands.h"
#include "CommonDialog.h"
#include "DocumentCommands.h"
#include "EditorFrame.h"
#include "frmSobre.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class BarraDeFerramentas;
class BarraDeStatus;
class DocumentRecovery;
class Icones;
class QAction;
class QComboBox;
class QMdiArea;
class QMenu;
class QTimer;
class RichTextBox;

// The main window: the document area, the menus, the toolbar with the size box, the
// status bar with its clock, and the shared file dialog.
class frmEditor : public QMainWindow, public EditorFrame {
    Q_OBJECT

public:
    static constexpr int restoredWidthTwips = 7515;
    static constexpr int restoredHeightTwips = 5640;
    static constexpr int fontSizeFirst = 6;
    static constexpr int fontSizeLast = 120;

    explicit frmEditor(const Platform &platform, QWidget *parent = nullptr);
    ~frmEditor() override;

    static QString caption();

    // Runs the start-up: fills the size box, shows the window, creates the first document.
    void Form_Load();
    // Recovery copies for the documents, and the start-up offer of those of ended runs.
    void setRecovery(DocumentRecovery *recovery) { m_recovery = recovery; }

    // EditorFrame
    frmModelo *activeDocument() const override;
    frmModelo *createDocument() override;
    void setStatusMessage(const QString &text) override;
    QString statusMessage() const override;
    CommonDialog &cmmArquivo() override { return m_cmmArquivo; }
    const Platform &platform() const override { return m_platform; }
    void setFrameEnabled(bool enabled) override;
    void followSelectionFontSize() override;
    void setFontSizeText(const QString &text) override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    QList<frmModelo *> documents() const;
    BarraDeFerramentas *toolBar() const { return m_toolBar; }
    BarraDeStatus *statusBarPanels() const { return m_statusBar; }
    QComboBox *cboTamanhoDaFonte() const;
    QTimer *timBarraDeStatus() const { return m_clockTimer; }
    frmSobre *aboutBox() const { return m_about; }
    DocumentCommands &documentCommands() { return m_documentCommands; }
    QMenu *windowMenu() const { return m_windowMenu; }

    // Menu commands, named by the item that runs them.
    void mnuNovo_Click() { m_documentCommands.New(); }
    void mnuAbrir_Click() { m_documentCommands.Open(); }
    void mnuSalvar_Click() { m_documentCommands.Save(); }
    void mnuFechar_Click() { m_documentCommands.Close(); }
    void mnuImprimir_Click();
    void mnuSair_Click();
    void mnuBarraDeFerramentas_Click();
    void mnuAbout_Click();
    void mnuBarraDeStatus_Click();
    void mnuRecortar_Click() { m_clipboardCommands.Cut(); }
    void mnuCopiar_Click() { m_clipboardCommands.Copy(); }
    void mnuColar_Click() { m_clipboardCommands.Paste(); }
    void mnuLocalizar_Click();
    void mnuFigura_Click();
    void mnuFonte_Click();
    void mnuParagrafo_Click();
    void mnuMudarData_Click();
    void mnuCascata_Click();
    void mnuLadoALadoHorizontalmente_Click();
    void mnuLadoALadoVerticalmente_Click();
    void mnuOrganizarIcones_Click();
    void mnuVoltar_Click();

    void BarraDeFerramentas_ButtonClick(int index);
    void cboTamanhoDaFonte_Click();
    void timBarraDeStatus_Timer();

    QMenu *createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                     void (frmEditor::*handler)(), const QKeySequence &shortcut = {});
    void addSeparator(QMenu *menu, const char *name);
    void fillWindowList();
    void toggleBar(const char *item, QWidget *bar);
    void toggleFormat(std::optional<bool> (RichTextBox::*read)() const,
                      void (RichTextBox::*write)(bool));
    void alignSelection(int code);

    const Platform &m_platform;
    CommonDialog m_cmmArquivo;
    DocumentCommands m_documentCommands{*this};
    ClipboardCommands m_clipboardCommands{*this};
    std::unique_ptr<Icones> m_icones;
    QMdiArea *m_mdiArea = nullptr;
    BarraDeFerramentas *m_toolBar = nullptr;
    BarraDeStatus *m_statusBar = nullptr;
    QTimer *m_clockTimer = nullptr;
    QMenu *m_windowMenu = nullptr;
    QPointer<frmSobre> m_about;
    DocumentRecovery *m_recovery = nullptr;
};
