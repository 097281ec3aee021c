// bare-editor [FILE]: the floor for the interactive benchmark. A main window with a File menu
// (Open, Exit) and a plain QTextEdit, maximized like Tinora's frame. A rich-text file is read
// by our RTF reader into a fresh document that the editor then takes over, as Tinora's editor
// does, so both programs show the very same paragraphs and formats; anything else is read as
// plain text. What the two differ by is what Tinora adds on top of the toolkit's editor.

#include "DocumentFile.h"
#include "rtf/Rtf.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringDecoder>
#include <QTextEdit>

#include <utility>

namespace {

class BareEditor : public QMainWindow {
public:
    BareEditor()
    {
        setWindowTitle(QStringLiteral("bare-editor"));
        m_edit = new QTextEdit(this);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSizeF(9.75);
        m_edit->document()->setDefaultFont(font);
        setCentralWidget(m_edit);
        QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                        &BareEditor::open);
        file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    }

    bool load(const QString &path)
    {
        QByteArray data;
        QString error;
        if (!documentfile::read(path, data, &error))
            return fail(error);
        auto *loaded = new QTextDocument(m_edit);
        loaded->setDefaultFont(m_edit->document()->defaultFont());
        loaded->setUndoRedoEnabled(false);
        if (rtf::isRtf(data)) {
            const rtf::ReadResult result = rtf::read(data, *loaded);
            if (!result.ok) {
                delete loaded;
                return fail(result.error);
            }
        } else {
            loaded->setPlainText(QStringDecoder(QStringDecoder::Utf8).decode(data));
        }
        loaded->setUndoRedoEnabled(true);
        // The editor deletes the document it made itself; one loaded before goes here.
        m_edit->setDocument(loaded);
        delete std::exchange(m_loaded, loaded);
        m_edit->moveCursor(QTextCursor::Start);
        setWindowTitle(path);
        return true;
    }

private:
    void open()
    {
        // The same kind of dialog as Tinora's (the toolkit's own, not the desktop's).
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), QString(),
                                         nullptr, QFileDialog::DontUseNativeDialog);
        if (!path.isEmpty())
            load(path);
    }

    bool fail(const QString &error)
    {
        QMessageBox::warning(this, QStringLiteral("bare-editor"), error);
        return false;
    }

    QTextEdit *m_edit = nullptr;
    QTextDocument *m_loaded = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareEditor window;
    window.showMaximized();
    if (argc > 1)
        window.load(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
