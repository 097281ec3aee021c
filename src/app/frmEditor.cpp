/*
 * Builds the main frame: an MDI document area, menus, a toolbar whose buttons partly reuse menu
 * actions, a status bar with a clock, and the commands that act on the active document. Each
 * document is a frmModelo sub-window; the frame watches activation and minimizing so that the
 * focus moves off a minimized editor. After construction, Form_Load fills the size box, shows the
 * frame maximized, starts the clock and opens the first document. m_enabled, set by
 * setFrameEnabled, makes closeEvent refuse to close while a dialog is open.
 */
#include "frmEditor.h"

#include "BarraDeFerramentas.h"
#include "BarraDeStatus.h"
#include "DocumentRecovery.h"
#include "FileDrops.h"
#include "Icones.h"
#include "LocaleText.h"
#include "MenuMnemonics.h"
#include "Platform.h"
#include "RichTextBox.h"
#include "Units.h"
#include "WindowArrangement.h"
#include "frmFormatarFontes.h"
#include "frmFormatarParagrafo.h"
#include "frmInserirFigura.h"
#include "frmLocalizar.h"
#include "frmModelo.h"
#include "frmMudarDataDoSistema.h"
#include "frmSobre.h"
#include "modImprimir.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>

namespace {
constexpr int clockIntervalMilliseconds = 1000;
const QString makerName = QStringLiteral("Tinora Developers");
const QString makerAddress = QStringLiteral("www.tinora.example");
} // namespace

QString frmEditor::caption()
{
    // The title pads the program name with 11 spaces before the bar-separated maker name and
    // address, and with 8 spaces at the end.
    return QStringLiteral(" Tinora") + QString(11, QLatin1Char(' ')) + QStringLiteral("|") +
           makerName + QStringLiteral(" | ") + makerAddress + QStringLiteral("|") +
           QString(8, QLatin1Char(' '));
}

// Delegates with a default-built Icones, that is, the pictures made as always rather than kept
// ones.
frmEditor::frmEditor(const Platform &platform, QWidget *parent)
    : frmEditor(platform, std::make_unique<Icones>(), parent)
{
}

frmEditor::frmEditor(const Platform &platform, std::unique_ptr<Icones> pictures, QWidget *parent)
    : QMainWindow(parent), m_platform(platform), m_cmmArquivo(*platform.fileDialog),
      m_icones(std::move(pictures))
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(caption());

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setAccessibleName(QStringLiteral("Documents"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing a document activates the one that was active before it.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A minimized document that becomes active hands the focus on, as minimizing does.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        // Only a document that is already minimized when it becomes active is handled; any other
        // keeps the focus the area gives it.
        auto *document = qobject_cast<frmModelo *>(window);
        if (!document || !document->isMinimized())
            return;
        // Deferred to the event loop so the area finishes activating first; the QPointer drops the
        // call if the document is deleted in the meantime.
        QTimer::singleShot(0, this, [this, document = QPointer<frmModelo>(document)] {
            if (document)
                documentMinimized(document, false);
        });
    });
    setCentralWidget(m_mdiArea);
    // The lambda lets FileDrops ask at each drop whether the frame is currently enabled.
    new FileDrops(*m_mdiArea, m_documentCommands, [this] { return Enabled(); });

    // The actions must exist before createMenus adds them and before m_menuTwins below refers to
    // them.
    createActions();
    createMenus();

    m_toolBar = new BarraDeFerramentas(*m_icones, this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // Toolbar buttons that run exactly their menu twin's command.
    m_menuTwins = {{1, m_mnuNovo},      {2, m_mnuAbrir},    {3, m_mnuSalvar}, {5, m_mnuImprimir},
                   {6, m_mnuLocalizar}, {8, m_mnuRecortar}, {9, m_mnuCopiar}, {10, m_mnuColar}};
    connect(m_toolBar, &BarraDeFerramentas::ButtonClick, this,
            &frmEditor::BarraDeFerramentas_ButtonClick);
    // activated fires only on a user choice, not when setEditText changes the text, so showing the
    // selection's size does not feed back into the document.
    connect(cboTamanhoDaFonte(), QOverload<int>::of(&QComboBox::activated), this,
            &frmEditor::cboTamanhoDaFonte_Click);

    m_statusBar = new BarraDeStatus(*platform.keyLocks, this);
    setStatusBar(m_statusBar);
    // Both bars follow their item's toggled signal, which fires whether the tick changes by a
    // click or by toggle().
    connect(m_mnuBarraDeFerramentas, &QAction::toggled, m_toolBar, &QWidget::setVisible);
    connect(m_mnuBarraDeStatus, &QAction::toggled, m_statusBar, &QWidget::setVisible);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("timBarraDeStatus"));
    m_clockTimer->setInterval(clockIntervalMilliseconds);
    connect(m_clockTimer, &QTimer::timeout, this, &frmEditor::timBarraDeStatus_Timer);

    // Restored, the client area (menu bar, toolbar, documents and status bar) has its design
    // size.
    resize(units::twipsToPixelsXRounded(restoredWidthTwips),
           units::twipsToPixelsYRounded(restoredHeightTwips));
}

frmEditor::~frmEditor()
{
    // The about box outlives the main window only while the program runs.
    delete m_about;
}

void frmEditor::Form_Load()
{
    QComboBox *sizeBox = cboTamanhoDaFonte();
    // Sizes run from fontSizeFirst to fontSizeLast inclusive; the index is then cleared so the box
    // shows no size until a document reports one.
    for (int size = fontSizeFirst; size <= fontSizeLast; ++size)
        sizeBox->addItem(QString::number(size));
    sizeBox->setCurrentIndex(-1);
    showMaximized();
    // The clock starts only here. QTimer's first tick comes one interval later, so the time and
    // date panels are not set by this code for the first second.
    m_clockTimer->start();
    // The same command as the New item, so the frame starts with one empty document.
    mnuNovo_Click();
    if (frmModelo *document = activeDocument()) {
        // When SelFontSize gives no value, the size box is left empty.
        if (const auto size = document->rtbDocumento()->SelFontSize())
            setFontSizeText(localetext::numberToText(*size));
    }
    // Left-over documents are offered only after the first document exists, and only when a
    // recovery object is set.
    if (m_recovery)
        m_recovery->offerLeftovers(*this);
}

// ---- menus ----

QAction *frmEditor::newItem(const char *name, const QString &caption, void (frmEditor::*handler)(),
                            const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromUtf8(name));
    // An empty sequence leaves the action without a shortcut. Only New, Open, Save, Print and Find
    // get one; the key names in the Edit captions are text alone.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void frmEditor::addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromUtf8(name));
}

void frmEditor::createActions()
{
    m_mnuNovo =
        newItem("mnuNovo", QStringLiteral("&New"), &frmEditor::mnuNovo_Click, QKeySequence::New);
    m_mnuAbrir = newItem("mnuAbrir", QStringLiteral("&Open"), &frmEditor::mnuAbrir_Click,
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    m_mnuSalvar = newItem("mnuSalvar", QStringLiteral("&Save"), &frmEditor::mnuSalvar_Click,
                          QKeySequence(Qt::CTRL | Qt::Key_S));
    m_mnuFechar = newItem("mnuFechar", QStringLiteral("&Close"), &frmEditor::mnuFechar_Click);
    m_mnuImprimir = newItem("mnuImprimir", QStringLiteral("&Print"), &frmEditor::mnuImprimir_Click,
                            QKeySequence(Qt::CTRL | Qt::Key_P));
    m_mnuSair = newItem("mnuSair", QStringLiteral("Exit"), &frmEditor::mnuSair_Click);

    // The item's tick is the one record of whether its bar is shown; the bar follows it.
    m_mnuBarraDeFerramentas = new QAction(QStringLiteral("&Tool Bar"), this);
    m_mnuBarraDeFerramentas->setObjectName(QStringLiteral("mnuBarraDeFerramentas"));
    m_mnuAbout = newItem("mnuAbout", QStringLiteral("About Marvesk"), &frmEditor::mnuAbout_Click);
    m_mnuBarraDeStatus = new QAction(QStringLiteral("Status Bar"), this);
    m_mnuBarraDeStatus->setObjectName(QStringLiteral("mnuBarraDeStatus"));
    // Ticked before the toggled connections exist, so no signal reaches the bars here; they start
    // shown along with the ticks.
    for (QAction *item : {m_mnuBarraDeFerramentas, m_mnuBarraDeStatus}) {
        item->setCheckable(true);
        item->setChecked(true);
    }

    m_mnuRecortar =
        newItem("mnuRecortar", QStringLiteral("&Cut    Ctrl + X"), &frmEditor::mnuRecortar_Click);
    m_mnuCopiar =
        newItem("mnuCopiar", QStringLiteral("&Copy        Ctrl + C"), &frmEditor::mnuCopiar_Click);
    m_mnuColar =
        newItem("mnuColar", QStringLiteral("Paste          Ctrl + V"), &frmEditor::mnuColar_Click);
    m_mnuLocalizar = newItem("mnuLocalizar", QStringLiteral("&Find"),
                             &frmEditor::mnuLocalizar_Click, QKeySequence(Qt::CTRL | Qt::Key_F));
    m_mnuFigura = newItem("mnuFigura", QStringLiteral("Picture"), &frmEditor::mnuFigura_Click);
    m_mnuFonte = newItem("mnuFonte", QStringLiteral("&Font..."), &frmEditor::mnuFonte_Click);
    m_mnuParagrafo =
        newItem("mnuParágrafo", QStringLiteral("&Paragraph..."), &frmEditor::mnuParagrafo_Click);
    m_mnuMudarData = newItem("mnuMudarData", QStringLiteral("Change Date System..."),
                             &frmEditor::mnuMudarData_Click);
    m_mnuCascata = newItem("mnuCascata", QStringLiteral("&Cascade"), &frmEditor::mnuCascata_Click);
    m_mnuLadoALadoHorizontalmente =
        newItem("mnuLadoALadoHorizontalmente", QStringLiteral("Tile Horizontally"),
                &frmEditor::mnuLadoALadoHorizontalmente_Click);
    m_mnuLadoALadoVerticalmente =
        newItem("mnuLadoALadoVerticalmente", QStringLiteral("Tile Vertically"),
                &frmEditor::mnuLadoALadoVerticalmente_Click);
    m_mnuOrganizarIcones = newItem("mnuOrganizarÍcones", QStringLiteral("Arrange Icons"),
                                   &frmEditor::mnuOrganizarIcones_Click);
    m_mnuVoltar = newItem("mnuVoltar", QStringLiteral("&Quit"), &frmEditor::mnuVoltar_Click);
}

void frmEditor::createMenus()
{
    QMenuBar *bar = menuBar();
    new MenuMnemonics(bar);

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuArquivo"));
    file->setSeparatorsCollapsible(false); // the double line between Close and Print
    file->addActions({m_mnuNovo, m_mnuAbrir, m_mnuSalvar, m_mnuFechar});
    // Two separators in a row make the double line; setSeparatorsCollapsible(false) above keeps
    // the menu from merging them into one.
    addSeparator(file, "mnuEncr");
    addSeparator(file, "mnuSep1");
    file->addAction(m_mnuImprimir);
    addSeparator(file, "mnuSep2");
    file->addAction(m_mnuSair);

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuExibir"));
    view->addActions({m_mnuBarraDeFerramentas, m_mnuAbout, m_mnuBarraDeStatus});

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEditar"));
    edit->addActions({m_mnuRecortar, m_mnuCopiar, m_mnuColar});
    addSeparator(edit, "mnuSep3");
    edit->addAction(m_mnuLocalizar);

    QMenu *insert = bar->addMenu(QStringLiteral("&Insert"));
    insert->setObjectName(QStringLiteral("mnuInserir"));
    insert->addAction(m_mnuFigura);

    QMenu *format = bar->addMenu(QStringLiteral("&Format"));
    format->setObjectName(QStringLiteral("mnuFormatar"));
    format->addActions({m_mnuFonte, m_mnuParagrafo});
    addSeparator(format, "mnuSep4");
    format->addAction(m_mnuMudarData);

    m_windowMenu = bar->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("mnuJanela"));
    // Rebuilt each time the menu is about to open, so the captions and the active document's tick
    // are current; the call below fills it once for the first display.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmEditor::fillWindowList);
    fillWindowList();

    // "&Quit" is an item of the menu bar itself and acts at once.
    bar->addAction(m_mnuVoltar);
}

void frmEditor::fillWindowList()
{
    // The four arrangement items belong to the frame; the entries below them are made anew.
    m_windowMenu->clear();
    // clear() removes these actions from the menu without deleting them, because the frame owns
    // them, so they can be added back first each time.
    m_windowMenu->addActions({m_mnuCascata, m_mnuLadoALadoHorizontalmente,
                              m_mnuLadoALadoVerticalmente, m_mnuOrganizarIcones});

    const QList<frmModelo *> open = documents();
    // The separator appears only when at least one document is listed under the arrangement items.
    if (!open.isEmpty())
        m_windowMenu->addSeparator();
    frmModelo *active = activeDocument();
    int number = 0;
    for (frmModelo *document : open) {
        ++number;
        // Only entries 1 to 9 get their digit as a mnemonic; from 10 on the number is plain text,
        // because one key cannot stand for two digits.
        const QString text = number < 10
                                 ? QStringLiteral("&%1 %2").arg(number).arg(document->Caption())
                                 : QStringLiteral("%1 %2").arg(number).arg(document->Caption());
        QAction *entry = m_windowMenu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(document == active);
        // The QPointer lets an entry outlive its document: an entry whose document is gone does
        // nothing.
        connect(entry, &QAction::triggered, this, [this, document = QPointer<frmModelo>(document)] {
            if (document)
                showDocument(document);
        });
    }
}

// ---- documents ----

QList<frmModelo *> frmEditor::documents() const
{
    QList<frmModelo *> result;
    // Creation order, so the Window menu numbers documents by when they were opened; sub-windows
    // that are not frmModelo are skipped.
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *document = qobject_cast<frmModelo *>(window))
            result.append(document);
    }
    return result;
}

frmModelo *frmEditor::activeDocument() const
{
    // The current child stays current while a dialog has the focus.
    return qobject_cast<frmModelo *>(m_mdiArea->currentSubWindow());
}

frmModelo *frmEditor::createDocument()
{
    auto *document = new frmModelo(*this);
    m_mdiArea->addSubWindow(document);
    if (m_recovery)
        m_recovery->watch(*document);
    connect(document, &QMdiSubWindow::windowStateChanged, this,
            [this, document](Qt::WindowStates before, Qt::WindowStates now) {
                // Acts only on the change into the minimized state, not on later state changes
                // while the document stays minimized.
                if (!(now & Qt::WindowMinimized) || (before & Qt::WindowMinimized))
                    return;
                // Once the document area has settled which window is active.
                const bool wasMaximized = before & Qt::WindowMaximized;
                // Deferred so the document area first chooses the next active window; wasMaximized
                // is captured now because the earlier state is gone by then.
                QTimer::singleShot(0, this,
                                   [this, document = QPointer<frmModelo>(document), wasMaximized] {
                                       if (document)
                                           documentMinimized(document, wasMaximized);
                                   });
            });
    return document;
}

void frmEditor::showDocument(frmModelo *document)
{
    // A minimized document comes back maximized when any other document is maximized, matching the
    // rest, and normal otherwise.
    if (document->isMinimized()) {
        bool othersMaximized = false;
        for (frmModelo *other : documents())
            othersMaximized = othersMaximized || (other != document && other->isMaximized());
        if (othersMaximized)
            document->showMaximized();
        else
            document->showNormal();
    }
    document->SetFocus();
}

void frmEditor::documentMinimized(frmModelo *document, bool wasMaximized)
{
    // Does nothing when the document is no longer current or has been restored since the deferred
    // call was queued.
    if (document != m_mdiArea->currentSubWindow() || !document->isMinimized())
        return;
    // Typing never goes to an editor the user cannot see: the last active document that
    // is still shown takes over, or else no editor has the focus.
    const QList<QMdiSubWindow *> history =
        m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history list ends with the most recently active window, so walking it backwards finds
    // the latest other document that is still shown.
    for (auto window = history.crbegin(); window != history.crend(); ++window) {
        auto *other = qobject_cast<frmModelo *>(*window);
        if (other && other != document && !other->isMinimized()) {
            // When the minimized document had been maximized, the one taking over is maximized
            // too, so the area keeps the look it had.
            if (wasMaximized)
                other->showMaximized();
            other->SetFocus();
            return;
        }
    }
    // With no shown document left, the area takes the focus unless it already has it and the
    // hidden editor does not.
    if (document->rtbDocumento()->hasFocus() || !m_mdiArea->hasFocus())
        m_mdiArea->setFocus(Qt::OtherFocusReason);
}

void frmEditor::setStatusMessage(const QString &text)
{
    m_statusBar->setPanelText(BarraDeStatus::Information, text);
}

QString frmEditor::statusMessage() const
{
    return m_statusBar->panelText(BarraDeStatus::Information);
}

void frmEditor::setFrameEnabled(bool enabled)
{
    // The open dialog blocks the frame's input itself (it is modal to the frame); the frame
    // stays drawn as usual and its status bar stays live.
    m_enabled = enabled;
    // Enabling returns the focus to the active document's editor unless that document is
    // minimized; disabling only sets the flag that closeEvent and the file drops read.
    if (enabled) {
        frmModelo *document = activeDocument();
        if (document && !document->isMinimized()) {
            activateWindow();
            document->SetFocus();
        }
    }
}

QMenu *frmEditor::createPopupMenu()
{
    // The bars are shown and hidden by the View menu alone, so its ticks stay true.
    return nullptr;
}

void frmEditor::setToolbarPictures(std::unique_ptr<Icones> pictures)
{
    // Replaces the owned pictures, then hands the new ones to the toolbar.
    m_icones = std::move(pictures);
    m_toolBar->setPictures(*m_icones);
}

QComboBox *frmEditor::cboTamanhoDaFonte() const
{
    // The size box belongs to the toolbar; the frame reaches it only through here.
    return m_toolBar->cboTamanhoDaFonte();
}

void frmEditor::setFontSizeText(const QString &text)
{
    cboTamanhoDaFonte()->setEditText(text);
}

// ---- commands of the frame ----

void frmEditor::mnuImprimir_Click()
{
    frmModelo *document = activeDocument();
    // With no document open, a null editor is passed on; a false result shows the print error box.
    if (!modImprimir::Imprimir(document ? document->rtbDocumento() : nullptr, m_platform.printers))
        m_platform.messageBoxes->show(modImprimir::printErrorBox());
}

void frmEditor::mnuLocalizar_Click()
{
    ModelessDialog::open<frmLocalizar>(*this);
}

void frmEditor::mnuFigura_Click()
{
    ModelessDialog::open<frmInserirFigura>(*this);
}

void frmEditor::mnuFonte_Click()
{
    ModelessDialog::open<frmFormatarFontes>(*this);
}

void frmEditor::mnuParagrafo_Click()
{
    ModelessDialog::open<frmFormatarParagrafo>(*this);
}

void frmEditor::mnuMudarData_Click()
{
    ModelessDialog::open<frmMudarDataDoSistema>(*this);
}

void frmEditor::mnuSair_Click()
{
    m_platform.endProgram();
}

// The new state is the opposite of the item's tick; the bar follows the tick. A click on the
// item turns the tick itself.
void frmEditor::mnuBarraDeFerramentas_Click()
{
    m_mnuBarraDeFerramentas->toggle();
}

void frmEditor::mnuBarraDeStatus_Click()
{
    m_mnuBarraDeStatus->toggle();
}

void frmEditor::mnuAbout_Click()
{
    // The about box is made on first use, without a parent, and kept until the destructor deletes
    // it; later clicks bring the same box forward.
    if (!m_about)
        m_about = new frmSobre;
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void frmEditor::mnuCascata_Click()
{
    arrangement::arrange(*m_mdiArea, arrangement::Cascade);
}

void frmEditor::mnuLadoALadoHorizontalmente_Click()
{
    arrangement::arrange(*m_mdiArea, arrangement::TileHorizontal);
}

void frmEditor::mnuLadoALadoVerticalmente_Click()
{
    arrangement::arrange(*m_mdiArea, arrangement::TileVertical);
}

void frmEditor::mnuOrganizarIcones_Click()
{
    arrangement::arrange(*m_mdiArea, arrangement::ArrangeIcons);
}

void frmEditor::mnuVoltar_Click()
{
    // Goes through closeEvent, so an open dialog or a cancelled prompt can stop it.
    close();
}

void frmEditor::closeEvent(QCloseEvent *event)
{
    // No document closes under an open dialog: the request is refused and the dialog comes
    // forward.
    if (!m_enabled) {
        event->ignore();
        bringDialogForward();
        return;
    }
    // Each document window runs its close prompt; a Cancel there stops the quitting.
    for (frmModelo *document : documents()) {
        // Documents close in creation order; the first refusal ends the loop, and those already
        // closed stay closed.
        if (!document->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void frmEditor::bringDialogForward()
{
    // Only direct children are searched, so dialogs with another parent are not brought forward.
    for (QDialog *dialog : findChildren<QDialog *>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
        }
    }
}

// ---- toolbar and size box ----

namespace {

// Ties a toolbar button index to the RichTextBox getter and setter of one character format.
struct FormatToggle {
    int index;
    std::optional<bool> (RichTextBox::*read)() const;
    void (RichTextBox::*write)(bool);
};
constexpr FormatToggle formatToggles[] = {
    {12, &RichTextBox::SelBold, &RichTextBox::setSelBold},
    {13, &RichTextBox::SelItalic, &RichTextBox::setSelItalic},
    {14, &RichTextBox::SelUnderline, &RichTextBox::setSelUnderline},
    {15, &RichTextBox::SelStrikeThru, &RichTextBox::setSelStrikeThru}};

struct AlignButton {
    int index;
    int code;
};
constexpr AlignButton alignButtons[] = {{23, RichTextBox::AlignLeftCode},
                                        {24, RichTextBox::AlignCenterCode},
                                        {25, RichTextBox::AlignRightCode}};

} // namespace

void frmEditor::BarraDeFerramentas_ButtonClick(int index)
{
    // The action is chosen by the button's Index alone; any other index does nothing.
    if (QAction *item = m_menuTwins.value(index))
        return item->trigger();
    for (const FormatToggle &toggle : formatToggles) {
        if (toggle.index == index)
            return toggleFormat(toggle.read, toggle.write);
    }
    for (const AlignButton &button : alignButtons) {
        if (button.index == index)
            return alignSelection(button.code);
    }
}

void frmEditor::toggleFormat(std::optional<bool> (RichTextBox::*read)() const,
                             void (RichTextBox::*write)(bool))
{
    // With no document open the format buttons do nothing.
    frmModelo *document = activeDocument();
    if (!document)
        return;
    RichTextBox *editor = document->rtbDocumento();
    // Only a selection that is wholly without the format gains it; a mixed one loses it.
    const std::optional<bool> current = (editor->*read)();
    (editor->*write)(current.has_value() && !*current);
}

void frmEditor::alignSelection(int code)
{
    // The code comes from alignButtons; with no document open nothing happens.
    if (frmModelo *document = activeDocument())
        document->rtbDocumento()->setSelAlignment(code);
}

void frmEditor::cboTamanhoDaFonte_Click()
{
    frmModelo *document = activeDocument();
    if (!document)
        return;
    // The box's current text is passed on as it stands; the focus then returns to the editor so
    // typing goes on in the document.
    document->rtbDocumento()->setSelFontSize(cboTamanhoDaFonte()->currentText());
    document->SetFocus();
}

void frmEditor::followSelectionFontSize()
{
    frmModelo *document = activeDocument();
    if (!document)
        return;
    const auto size = document->rtbDocumento()->SelFontSize();
    // A selection without a single size leaves the box as it is.
    if (!size)
        return;
    const QString text = localetext::numberToText(*size);
    // The text is written only when it differs, so the box is not rewritten on every call while
    // the selection keeps its size.
    if (text != cboTamanhoDaFonte()->currentText())
        setFontSizeText(text);
}

// ---- clock ----

void frmEditor::timBarraDeStatus_Timer()
{
    // The time panel is rewritten on every one-second tick.
    m_statusBar->setPanelText(BarraDeStatus::Hour,
                              localetext::timeToText(m_platform.clock->currentTime()));
    const QString today = localetext::dateToText(m_platform.clock->currentDate());
    // The date panel is set only when the day's text differs, so it changes once after midnight.
    if (today != m_statusBar->panelText(BarraDeStatus::Date))
        m_statusBar->setPanelText(BarraDeStatus::Date, today);
}
