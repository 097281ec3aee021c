#pragma once

#include "ClipboardCommands.h"
#include "CommonDialog.h"
#include "DocumentCommands.h"
#include "EditorFrame.h"
#include "frmSobre.h"

#include <QHash>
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
    // Starts with the toolbar pictures given instead of making them.
    frmEditor(const Platform &platform, std::unique_ptr<Icones> pictures,
              QWidget *parent = nullptr);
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
    QWidget *frameWindow() override { return this; }
    void setFrameEnabled(bool enabled) override;
    // The frame's Enabled: false while a dialog is open. The frame is not drawn disabled.
    bool Enabled() const { return m_enabled; }
    void followSelectionFontSize() override;
    void setFontSizeText(const QString &text) override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    QList<frmModelo *> documents() const;
    BarraDeFerramentas *toolBar() const { return m_toolBar; }
    const Icones &toolbarPictures() const { return *m_icones; }
    void setToolbarPictures(std::unique_ptr<Icones> pictures);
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
    void createActions();
    void createMenus();
    QAction *newItem(const char *name, const QString &caption, void (frmEditor::*handler)(),
                     const QKeySequence &shortcut = {});
    void addSeparator(QMenu *menu, const char *name);
    void fillWindowList();
    // Shows a document chosen from the Window list (restored or maximized like the others)
    // and gives it the focus.
    void showDocument(frmModelo *document);
    // A minimized document that is active hands the focus on.
    void documentMinimized(frmModelo *document, bool wasMaximized);
    void bringDialogForward();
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

    // One action per menu command, shared by the menu and the toolbar.
    QAction *m_mnuNovo = nullptr;
    QAction *m_mnuAbrir = nullptr;
    QAction *m_mnuSalvar = nullptr;
    QAction *m_mnuFechar = nullptr;
    QAction *m_mnuImprimir = nullptr;
    QAction *m_mnuSair = nullptr;
    QAction *m_mnuBarraDeFerramentas = nullptr;
    QAction *m_mnuAbout = nullptr;
    QAction *m_mnuBarraDeStatus = nullptr;
    QAction *m_mnuRecortar = nullptr;
    QAction *m_mnuCopiar = nullptr;
    QAction *m_mnuColar = nullptr;
    QAction *m_mnuLocalizar = nullptr;
    QAction *m_mnuFigura = nullptr;
    QAction *m_mnuFonte = nullptr;
    QAction *m_mnuParagrafo = nullptr;
    QAction *m_mnuMudarData = nullptr;
    QAction *m_mnuCascata = nullptr;
    QAction *m_mnuLadoALadoHorizontalmente = nullptr;
    QAction *m_mnuLadoALadoVerticalmente = nullptr;
    QAction *m_mnuOrganizarIcones = nullptr;
    QAction *m_mnuVoltar = nullptr;
    // Toolbar button Index -> the menu command it runs.
    QHash<int, QAction *> m_menuTwins;
    QPointer<frmSobre> m_about;
    DocumentRecovery *m_recovery = nullptr;
    bool m_enabled = true;
};
