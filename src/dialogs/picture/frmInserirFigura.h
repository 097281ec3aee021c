#pragma once

#include "ModelessDialog.h"

#include <QImage>

class DirListBox;
class DriveListBox;
class FileListBox;
class QLabel;
class QPushButton;

// The insert picture dialog: the user walks drives and folders, picks a bitmap, GIF or JPEG
// file and sees it in the preview; Insert hands the picture to the active document through
// the clipboard and the editor's own Ctrl+V.
class frmInserirFigura : public ModelessDialog {
    Q_OBJECT

public:
    static constexpr int clientWidthTwips = 5670;
    static constexpr int clientHeightTwips = 5055;
    static constexpr int previewWidthTwips = 2655;
    static constexpr int previewHeightTwips = 2415;

    explicit frmInserirFigura(EditorFrame &frame);

    // The file's full name in the folder; a root folder already ends in the separator.
    static QString fullName(const QString &folder, const QString &fileName);

    // The preview picture at its own size; null while the preview is empty.
    const QImage &picture() const { return m_picture; }

    void drvDrives_Change();
    void dirPastas_Change();
    void filArquivos_Click();
    void cmdInserir_Click();

private:
    void Form_Load() override;
    void setPicture(const QImage &picture);

    DriveListBox *m_drvDrives = nullptr;
    DirListBox *m_dirPastas = nullptr;
    FileListBox *m_filArquivos = nullptr;
    QLabel *m_imgExemplo = nullptr;
    QPushButton *m_cmdInserir = nullptr;
    QImage m_picture;
};
