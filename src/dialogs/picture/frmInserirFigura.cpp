#include "frmInserirFigura.h"

#include "DialogControls.h"
#include "DirListBox.h"
#include "DriveListBox.h"
#include "EditorFrame.h"
#include "FileListBox.h"
#include "PictureLog.h"
#include "Platform.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

Q_LOGGING_CATEGORY(lcPictures, "tinora.pictures")

using dialogcontrols::add;
using dialogcontrols::place;

frmInserirFigura::frmInserirFigura(EditorFrame &frame)
    : ModelessDialog(frame, "frmInserirFigura", QStringLiteral(" Insert Picture"),
                     {0, 0, clientWidthTwips, clientHeightTwips, true})
{
    m_drvDrives = new DriveListBox(this);
    place(m_drvDrives, "drvDrives", {120, 120, 2655, 315});
    m_drvDrives->setAccessibleName(QStringLiteral("Drives"));
    m_dirPastas = new DirListBox(this);
    place(m_dirPastas, "dirPastas", {120, 540, 2655, 1815});
    m_dirPastas->setAccessibleName(QStringLiteral("Folders"));
    m_filArquivos = new FileListBox(this);
    place(m_filArquivos, "filArquivos", {2895, 120, 2655, 2235});
    m_filArquivos->setAccessibleName(QStringLiteral("Files"));
    m_filArquivos->setPattern(QStringLiteral("*.bmp;*.gif;*.jpg"));
    m_imgExemplo = new QLabel(this);
    place(m_imgExemplo, "imgExemplo", {120, 2520, previewWidthTwips, previewHeightTwips});
    m_imgExemplo->setAccessibleName(QStringLiteral("Preview"));
    // A single border around a picture stretched over the whole inside of the box.
    m_imgExemplo->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_imgExemplo->setLineWidth(1);
    m_imgExemplo->setScaledContents(true);
    m_cmdInserir =
        add<QPushButton>(this, "cmdInserir", QStringLiteral("Insert"), {4335, 2520, 1215, 375});
    m_cmdInserir->setAutoDefault(false);

    setTabOrder(m_drvDrives, m_dirPastas);
    setTabOrder(m_dirPastas, m_filArquivos);
    setTabOrder(m_filArquivos, m_cmdInserir);
    m_drvDrives->setFocus();

    connect(m_drvDrives, &DriveListBox::Change, this, &frmInserirFigura::drvDrives_Change);
    connect(m_dirPastas, &DirListBox::Change, this, &frmInserirFigura::dirPastas_Change);
    connect(m_filArquivos, &FileListBox::Click, this, &frmInserirFigura::filArquivos_Click);
    connect(m_cmdInserir, &QPushButton::clicked, this, &frmInserirFigura::cmdInserir_Click);
}

QString frmInserirFigura::fullName(const QString &folder, const QString &fileName)
{
    // Only a root ends in the separator ("/"); a short name such as "/a" is a folder.
    if (folder.endsWith(u'/'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

void frmInserirFigura::Form_Load()
{
    if (!m_dirPastas->setPath(m_drvDrives->Drive()))
        qCWarning(lcPictures) << "the current drive cannot be listed; the working folder is shown";
    m_filArquivos->setPath(m_dirPastas->Path());
}

// A drive that is not ready is not taken: the list goes back to the drive of the folder
// shown, and the folder and file lists stay as they were.
void frmInserirFigura::drvDrives_Change()
{
    if (m_dirPastas->setPath(m_drvDrives->Drive()))
        return;
    QApplication::beep();
    const QSignalBlocker restoring(m_drvDrives);
    const qsizetype shown = drives::driveHolding(m_drvDrives->drives(), m_dirPastas->Path());
    if (shown >= 0)
        m_drvDrives->setCurrentIndex(int(shown));
}

void frmInserirFigura::dirPastas_Change()
{
    m_filArquivos->setPath(m_dirPastas->Path());
}

// A file that cannot be read as a picture empties the preview.
void frmInserirFigura::filArquivos_Click()
{
    const QString name = fullName(m_filArquivos->Path(), m_filArquivos->FileName());
    QImageReader reader(name);
    const QImage picture = reader.read();
    if (picture.isNull())
        qCWarning(lcPictures) << "not a picture:" << name << reader.errorString();
    setPicture(picture);
}

void frmInserirFigura::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_imgExemplo->setPixmap(QPixmap::fromImage(m_picture));
}

// With nothing in the preview, Insert touches neither the clipboard nor the document and the
// dialog stays open. With no document open, the picture is still put on the clipboard, no
// keystroke is sent and the dialog closes.
void frmInserirFigura::cmdInserir_Click()
{
    if (m_picture.isNull()) {
        qCWarning(lcPictures) << "nothing to insert: no picture is shown";
        QApplication::beep();
        return;
    }
    const Platform &platform = frame().platform();
    if (PictureClipboard *clipboard = platform.pictureClipboard) {
        clipboard->clear();
        clipboard->setPicture(m_picture);
    }
    frame().setFrameEnabled(true);
    if (frmModelo *document = frame().activeDocument()) {
        document->rtbDocumento()->setFocus();
        if (platform.keyStrokes)
            platform.keyStrokes->queue(Qt::CTRL | Qt::Key_V);
    } else {
        qCWarning(lcPictures) << "no document to insert the picture into; it is on the clipboard";
    }
    Unload();
}
