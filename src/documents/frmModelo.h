#pragma once

#include <QMdiSubWindow>

class EditorFrame;
class RichTextBox;

// A document window: one rich-text editor, fitted to the window, and the close prompt
// that offers to save the document whenever the window closes.
class frmModelo : public QMdiSubWindow {
    Q_OBJECT

public:
    static constexpr int editorMarginTwips = 50;
    static constexpr int rightMarginTwips = 11340; // 20 cm
    static constexpr int restoredWidthTwips = 4800;
    static constexpr int restoredHeightTwips = 3360;

    explicit frmModelo(EditorFrame &frame, QWidget *parent = nullptr);

    RichTextBox *rtbDocumento() const { return m_editor; }
    QWidget *clientArea() const { return m_client; }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    // Shows the window maximized; restored, it has its design size.
    void Show();
    // Gives the focus to the editor.
    void SetFocus();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload(bool &cancel);
    bool saveFromClosePrompt();
    void rtbDocumento_KeyDown();
    void rtbDocumento_MouseDown();

    EditorFrame &m_frame;
    QWidget *m_client = nullptr;
    RichTextBox *m_editor = nullptr;
};
