#include "frmEditor.h"

#include "BarraDeFerramentas.h"
#include "BarraDeStatus.h"
#include "DocumentRecovery.h"
#include "FileDrops.h"
#include "Icones.h"
#include "LocaleText.h"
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
    return QStringLiteral(" Tinora") + QString(11, QLatin1Char(' ')) + QStringLiteral("|") +
           makerName + QStringLiteral(" | ") + makerAddress + QStringLiteral("|") +
           QString(8, QLatin1Char(' '));
}

frmEditor::frmEditor(const Platform &platform, QWidget *parent)
    : QMainWindow(parent), m_platform(platform), m_cmmArquivo(*platform.fileDialog),
      m_icones(std::make_unique<Icones>())
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(caption());

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setAccessibleName(QStringLiteral("Documents"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    new FileDrops(*m_mdiArea, m_documentCommands);

    createMenus();

    m_toolBar = new BarraDeFerramentas(*m_icones, this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    connect(m_toolBar, &BarraDeFerramentas::ButtonClick, this,
            &frmEditor::BarraDeFerramentas_ButtonClick);
    connect(cboTamanhoDaFonte(), QOverload<int>::of(&QComboBox::activated), this,
            &frmEditor::cboTamanhoDaFonte_Click);

    m_statusBar = new BarraDeStatus(*platform.keyLocks, this);
    setStatusBar(m_statusBar);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("timBarraDeStatus"));
    m_clockTimer->setInterval(clockIntervalMilliseconds);
    connect(m_clockTimer, &QTimer::timeout, this, &frmEditor::timBarraDeStatus_Timer);

    // The restored size gives the client area its design size.
    resize(units::twipsToPixelsXRounded(restoredWidthTwips),
           units::twipsToPixelsYRounded(restoredHeightTwips) + menuBar()->sizeHint().height() +
               m_toolBar->sizeHint().height() + m_statusBar->sizeHint().height());
}

frmEditor::~frmEditor()
{
    // The about box outlives the main window only while the program runs.
    delete m_about;
}

void frmEditor::Form_Load()
{
    QComboBox *sizeBox = cboTamanhoDaFonte();
    for (int size = fontSizeFirst; size <= fontSizeLast; ++size)
        sizeBox->addItem(QString::number(size));
    sizeBox->setCurrentIndex(-1);
    showMaximized();
    m_clockTimer->start();
    mnuNovo_Click();
    if (frmModelo *document = activeDocument()) {
        if (const auto size = document->rtbDocumento()->SelFontSize())
            setFontSizeText(localetext::numberToText(*size));
    }
    if (m_recovery)
        m_recovery->offerLeftovers(*this);
}

// ---- menus ----

QAction *frmEditor::addItem(QMenu *menu, const char *name, const QString &caption,
                            void (frmEditor::*handler)(), const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromUtf8(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void frmEditor::addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromUtf8(name));
}

void frmEditor::createMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuArquivo"));
    file->setSeparatorsCollapsible(false); // the double line between Close and Print
    addItem(file, "mnuNovo", QStringLiteral("&New"), &frmEditor::mnuNovo_Click, QKeySequence::New);
    addItem(file, "mnuAbrir", QStringLiteral("&Open"), &frmEditor::mnuAbrir_Click,
            QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(file, "mnuSalvar", QStringLiteral("&Save"), &frmEditor::mnuSalvar_Click,
            QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(file, "mnuFechar", QStringLiteral("&Close"), &frmEditor::mnuFechar_Click);
    addSeparator(file, "mnuEncr");
    addSeparator(file, "mnuSep1");
    addItem(file, "mnuImprimir", QStringLiteral("&Print"), &frmEditor::mnuImprimir_Click,
            QKeySequence(Qt::CTRL | Qt::Key_P));
    addSeparator(file, "mnuSep2");
    addItem(file, "mnuSair", QStringLiteral("Exit"), &frmEditor::mnuSair_Click);

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuExibir"));
    QAction *toolBarItem = addItem(view, "mnuBarraDeFerramentas", QStringLiteral("&Tool Bar"),
                                   &frmEditor::mnuBarraDeFerramentas_Click);
    addItem(view, "mnuAbout", QStringLiteral("About Marvesk"), &frmEditor::mnuAbout_Click);
    QAction *statusBarItem = addItem(view, "mnuBarraDeStatus", QStringLiteral("Status Bar"),
                                     &frmEditor::mnuBarraDeStatus_Click);
    for (QAction *item : {toolBarItem, statusBarItem}) {
        // The tick is set by the command itself, not by the toolkit on the click.
        item->setCheckable(true);
        item->setChecked(true);
        disconnect(item, &QAction::triggered, this, nullptr);
    }
    connect(toolBarItem, &QAction::triggered, this, [this, toolBarItem] {
        toolBarItem->setChecked(!toolBarItem->isChecked());
        mnuBarraDeFerramentas_Click();
    });
    connect(statusBarItem, &QAction::triggered, this, [this, statusBarItem] {
        statusBarItem->setChecked(!statusBarItem->isChecked());
        mnuBarraDeStatus_Click();
    });

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEditar"));
    addItem(edit, "mnuRecortar", QStringLiteral("&Cut    Ctrl + X"), &frmEditor::mnuRecortar_Click);
    addItem(edit, "mnuCopiar", QStringLiteral("&Copy        Ctrl + C"),
            &frmEditor::mnuCopiar_Click);
    addItem(edit, "mnuColar", QStringLiteral("Paste          Ctrl + V"),
            &frmEditor::mnuColar_Click);
    addSeparator(edit, "mnuSep3");
    addItem(edit, "mnuLocalizar", QStringLiteral("&Find"), &frmEditor::mnuLocalizar_Click,
            QKeySequence(Qt::CTRL | Qt::Key_F));

    QMenu *insert = bar->addMenu(QStringLiteral("&Insert"));
    insert->setObjectName(QStringLiteral("mnuInserir"));
    addItem(insert, "mnuFigura", QStringLiteral("Picture"), &frmEditor::mnuFigura_Click);

    QMenu *format = bar->addMenu(QStringLiteral("&Format"));
    format->setObjectName(QStringLiteral("mnuFormatar"));
    addItem(format, "mnuFonte", QStringLiteral("&Font..."), &frmEditor::mnuFonte_Click);
    addItem(format, "mnuParágrafo", QStringLiteral("&Paragraph..."),
            &frmEditor::mnuParagrafo_Click);
    addSeparator(format, "mnuSep4");
    addItem(format, "mnuMudarData", QStringLiteral("Change Date System..."),
            &frmEditor::mnuMudarData_Click);

    m_windowMenu = bar->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("mnuJanela"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmEditor::fillWindowList);
    fillWindowList();

    // "&Quit" is an item of the menu bar itself and acts at once.
    QAction *quit = bar->addAction(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("mnuVoltar"));
    connect(quit, &QAction::triggered, this, &frmEditor::mnuVoltar_Click);
}

void frmEditor::fillWindowList()
{
    m_windowMenu->clear();
    addItem(m_windowMenu, "mnuCascata", QStringLiteral("&Cascade"), &frmEditor::mnuCascata_Click);
    addItem(m_windowMenu, "mnuLadoALadoHorizontalmente", QStringLiteral("Tile Horizontally"),
            &frmEditor::mnuLadoALadoHorizontalmente_Click);
    addItem(m_windowMenu, "mnuLadoALadoVerticalmente", QStringLiteral("Tile Vertically"),
            &frmEditor::mnuLadoALadoVerticalmente_Click);
    addItem(m_windowMenu, "mnuOrganizarÍcones", QStringLiteral("Arrange Icons"),
            &frmEditor::mnuOrganizarIcones_Click);

    const QList<frmModelo *> open = documents();
    if (!open.isEmpty())
        m_windowMenu->addSeparator();
    frmModelo *active = activeDocument();
    int number = 0;
    for (frmModelo *document : open) {
        ++number;
        const QString text = number < 10
                                 ? QStringLiteral("&%1 %2").arg(number).arg(document->Caption())
                                 : QStringLiteral("%1 %2").arg(number).arg(document->Caption());
        QAction *entry = m_windowMenu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(document == active);
        connect(entry, &QAction::triggered, this, [document = QPointer<frmModelo>(document)] {
            if (document)
                document->SetFocus();
        });
    }
}

// ---- documents ----

QList<frmModelo *> frmEditor::documents() const
{
    QList<frmModelo *> result;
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
    return document;
}

void frmEditor::setStatusMessage(const QString &text)
{
    m_statusBar->setPanelText(1, text);
}

QString frmEditor::statusMessage() const
{
    return m_statusBar->panelText(1);
}

void frmEditor::setFrameEnabled(bool enabled)
{
    setEnabled(enabled);
    if (enabled) {
        if (frmModelo *document = activeDocument()) {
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

QComboBox *frmEditor::cboTamanhoDaFonte() const
{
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

void frmEditor::toggleBar(const char *item, QWidget *bar)
{
    auto *menuItem = findChild<QAction *>(QString::fromLatin1(item));
    const bool visible = !menuItem->isChecked();
    menuItem->setChecked(visible);
    bar->setVisible(visible);
}

void frmEditor::mnuBarraDeFerramentas_Click()
{
    toggleBar("mnuBarraDeFerramentas", m_toolBar);
}

void frmEditor::mnuBarraDeStatus_Click()
{
    toggleBar("mnuBarraDeStatus", m_statusBar);
}

void frmEditor::mnuAbout_Click()
{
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
    close();
}

void frmEditor::closeEvent(QCloseEvent *event)
{
    // Each document window runs its close prompt; a Cancel there stops the quitting.
    for (frmModelo *document : documents()) {
        if (!document->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// ---- toolbar and size box ----

namespace {

// Toolbar buttons that run exactly their menu twin's command.
struct MenuTwin {
    int index;
    const char *item;
};
constexpr MenuTwin menuTwins[] = {{1, "mnuNovo"},     {2, "mnuAbrir"},     {3, "mnuSalvar"},
                                  {5, "mnuImprimir"}, {6, "mnuLocalizar"}, {8, "mnuRecortar"},
                                  {9, "mnuCopiar"},   {10, "mnuColar"}};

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
    for (const MenuTwin &twin : menuTwins) {
        if (twin.index == index) {
            if (auto *item = findChild<QAction *>(QString::fromLatin1(twin.item)))
                item->trigger();
            return;
        }
    }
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
    if (frmModelo *document = activeDocument())
        document->rtbDocumento()->setSelAlignment(code);
}

void frmEditor::cboTamanhoDaFonte_Click()
{
    frmModelo *document = activeDocument();
    if (!document)
        return;
    document->rtbDocumento()->setSelFontSize(cboTamanhoDaFonte()->currentText());
    document->SetFocus();
}

void frmEditor::followSelectionFontSize()
{
    frmModelo *document = activeDocument();
    if (!document)
        return;
    const auto size = document->rtbDocumento()->SelFontSize();
    if (!size)
        return;
    const QString text = localetext::numberToText(*size);
    if (text != cboTamanhoDaFonte()->currentText())
        setFontSizeText(text);
}

// ---- clock ----

void frmEditor::timBarraDeStatus_Timer()
{
    m_statusBar->setPanelText(4, localetext::timeToText(m_platform.clock->currentTime()));
    const QString today = localetext::dateToText(m_platform.clock->currentDate());
    if (today != m_statusBar->panelText(5))
        m_statusBar->setPanelText(5, today);
}
