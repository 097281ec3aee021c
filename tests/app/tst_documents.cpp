/*
 * Tests the document windows inside the frame: how new documents are numbered, the editor's first
 * settings and how it fits its window, the Close prompt and the save it can lead to, and which
 * document gets activation and keyboard focus when others are minimized or closed. Each test
 * builds its own Frame, whose platform member holds scripted message-box answers and file-dialog
 * results. Answers are queued before the command runs, and the requests recorded in shown and
 * requests are checked afterwards. A document window closes after the command returns, so counts
 * taken after a close use the QTRY_ macros, which wait until the condition holds.
 */
#include "EditorTestSupport.h"
#include "MainWindowFixture.h"
#include "RichTextBox.h"
#include "Units.h"
#include "frmEditor.h"
#include "frmModelo.h"

#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

// Adds only a shorter name for the fixture's activeDocument(), which is the document window
// holding activation.
struct Frame : MainWindowFixture {
    frmModelo *active() const { return activeDocument(); }
};

// The filter string the Save dialog must receive, as description|pattern pairs; the test compares
// it after CommonDialog::filterList has split it, not as raw text.
const QString closeFilter = QStringLiteral(
    "Rich Text Format (*.rtf)|*.rtf|Text Files (*.txt)|*.txt|Batch Files (*.bat)|*.bat|INI "
    "Files (*.ini)|*.ini|");

// The editor's size in twips, as the window fits it.
QSize editorTwips(const frmModelo *window)
{
    // Pixels are converted to twips and rounded, so near() can compare whole twips on both axes.
    return QSize(qRound(units::pixelsToTwipsX(window->rtbDocumento()->width())),
                 qRound(units::pixelsToTwipsY(window->rtbDocumento()->height())));
}

// The size a window must give its editor: the client area less 50 twips on each axis.
QSize expectedTwips(const frmModelo *window)
{
    const QWidget *client = window->clientArea();
    return QSize(qRound(units::pixelsToTwipsX(client->width()) - 50),
                 qRound(units::pixelsToTwipsY(client->height()) - 50));
}

// The tolerance is one pixel's width in twips, rounded up. At 96 pixels per inch one pixel is 1440
// / 96 = 15 twips, so sizes up to 15 twips apart pass. The same horizontal tolerance is also used
// for the height.
bool near(const QSize &a, const QSize &b)
{
    // One pixel of rounding either way.
    const int tolerance = qCeil(units::pixelsToTwipsX(1));
    return qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

} // namespace

class tst_Documents : public QObject {
    Q_OBJECT

private slots:
    // The fixture opens with Document 1, and two News add Documents 2 and 3. When Document 2 is
    // closed and New runs again, the new window is Document 4, so a freed number is not handed out
    // again.
    void numbersAreNeverReused()
    {
        Frame frame;
        frame.editor.mnuNovo_Click();
        frame.editor.mnuNovo_Click();
        QCOMPARE(frame.captions(), (QStringList{"Document 1", "Document 2", "Document 3"}));
        // Focus goes to the second document so that Close acts on it. The queued No closes it
        // without saving.
        frame.editor.documents().at(1)->SetFocus();
        frame.platform.messageBoxes.queue({MessageAnswer::No});
        frame.editor.mnuFechar_Click();
        QTRY_COMPARE(frame.captions(), (QStringList{"Document 1", "Document 3"}));
        frame.editor.mnuNovo_Click();
        QCOMPARE(frame.active()->Caption(), QStringLiteral("Document 4"));
        QCOMPARE(frame.editor.statusMessage(), QStringLiteral("Document created"));
        // A new document opens maximized and reports its creation in the status bar.
        QVERIFY(frame.active()->isMaximized());
    }

    // With the counter already at the highest qint16 value, New opens no window. The fixture's
    // first document stays the only one, one message box is shown, and the counter keeps its
    // maximum value.
    void newPastTheLastNumberKeepsRunning()
    {
        Frame frame;
        frame.editor.documentCommands().setCounterForTesting(std::numeric_limits<qint16>::max());
        frame.editor.mnuNovo_Click();
        QCOMPARE(frame.editor.documents().size(), 1);
        QCOMPARE(frame.platform.messageBoxes.shown.size(), 1);
        QCOMPARE(frame.editor.documentCommands().intContadorDeDocumentos(),
                 std::numeric_limits<qint16>::max());
    }

    // A fresh editor has a right margin of 11340 twips, sits at the origin of its window, and uses
    // 9.75-point Times New Roman for its selection.
    void newEditorSettings()
    {
        Frame frame;
        RichTextBox *editor = frame.active()->rtbDocumento();
        QCOMPARE(editor->RightMargin(), 11340);
        QCOMPARE(editor->pos(), QPoint(0, 0));
        QCOMPARE(editor->SelFontSize(), std::optional<double>(9.75));
        QCOMPARE(editor->SelFontName(), std::optional<QString>(QStringLiteral("Times New Roman")));
    }

    // Layout settles through queued resize events, so each check waits with QTRY_VERIFY instead of
    // comparing at once.
    void editorFitsTheWindowAtEverySize()
    {
        Frame frame;
        frame.editor.show();
        frame.editor.resize(1000, 800);
        frmModelo *window = frame.active();
        QTRY_VERIFY(near(editorTwips(window), expectedTwips(window)));

        // Restored, the client area has its design size: 4800 x 3360 twips.
        window->showNormal();
        QTRY_VERIFY(near(QSize(qRound(units::pixelsToTwipsX(window->clientArea()->width())),
                               qRound(units::pixelsToTwipsY(window->clientArea()->height()))),
                         QSize(4800, 3360)));
        QTRY_VERIFY(near(editorTwips(window), expectedTwips(window)));
        window->resize(500, 400);
        QTRY_VERIFY(near(editorTwips(window), expectedTwips(window)));

        // While the window is minimized the editor keeps its size. processEvents delivers any
        // pending resize before the sizes are compared.
        const QSize beforeMinimize = window->rtbDocumento()->size();
        window->showMinimized();
        QCoreApplication::processEvents();
        QCOMPARE(window->rtbDocumento()->size(), beforeMinimize);

        window->showNormal();
        QTRY_VERIFY(near(editorTwips(window), expectedTwips(window)));
        window->showMaximized();
        QTRY_VERIFY(near(editorTwips(window), expectedTwips(window)));
    }

    // No closes the window without saving. Cancel keeps the window and its text.
    void closePromptAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("No closes") << int(MessageAnswer::No) << true;
        QTest::newRow("Cancel keeps") << int(MessageAnswer::Cancel) << false;
    }

    void closePromptAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        Frame frame;
        // The text makes Close ask about saving. With No or Cancel, no Save dialog is ever
        // requested.
        frame.active()->rtbDocumento()->setPlainText(QStringLiteral("text"));
        frame.platform.messageBoxes.queue({MessageAnswer(answer)});
        frame.editor.mnuFechar_Click();

        const MessageBoxRequest prompt = frame.platform.messageBoxes.shown.value(0);
        QCOMPARE(prompt.text, QStringLiteral("Want to save Document 1"));
        QCOMPARE(prompt.title, QStringLiteral("Save?"));
        QCOMPARE(prompt.buttons, MessageButtons::YesNoCancel);
        QCOMPARE(prompt.icon, MessageIcon::Question);
        QCOMPARE(prompt.defaultButton, 0);
        QTRY_COMPARE(frame.editor.documents().isEmpty(), closes);
        if (!closes)
            QCOMPARE(frame.active()->rtbDocumento()->Text(), QStringLiteral("text"));
        QVERIFY(frame.platform.fileDialog.requests.isEmpty());
    }

    // Filter index 1 writes RTF even though the chosen name has no extension. Indexes 2 and 3
    // write the plain text bytes and nothing more.
    void closePromptSavesByType_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<bool>("richText");
        QTest::newRow("rich text, name without extension") << 1 << true;
        QTest::newRow("text files") << 2 << false;
        QTest::newRow("batch files") << 3 << false;
    }

    void closePromptSavesByType()
    {
        QFETCH(int, filterIndex);
        QFETCH(bool, richText);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("letter"));
        Frame frame;
        // A preset FileName checks that the dialog offers the last name used.
        frame.editor.cmmArquivo().FileName = QStringLiteral("offered");
        frame.active()->rtbDocumento()->setPlainText(QStringLiteral("Dear reader"));
        frame.platform.messageBoxes.queue({MessageAnswer::Yes});
        frame.platform.fileDialog.queueAccept(path, filterIndex);
        frame.editor.mnuFechar_Click();

        QCOMPARE(frame.platform.fileDialog.requests.size(), 1);
        const FileDialogRequest request = frame.platform.fileDialog.requests.at(0);
        QCOMPARE(request.title, QStringLiteral("Save"));
        QCOMPARE(request.mode, FileDialogRequest::Mode::Save);
        QCOMPARE(request.filters, CommonDialog::filterList(closeFilter));
        QCOMPARE(request.fileName, QStringLiteral("offered"));
        QTRY_VERIFY(frame.editor.documents().isEmpty());
        QVERIFY(QFile::exists(path));
        // An RTF file begins with "{\rtf". A plain-text save must hold exactly the typed text.
        QCOMPARE(testsupport::fileBytes(path).startsWith("{\\rtf"), richText);
        if (!richText)
            QCOMPARE(testsupport::fileBytes(path), QByteArray("Dear reader"));
        // The saved name stays for the next use of the dialog.
        QCOMPARE(frame.editor.cmmArquivo().FileName, path);
        QCOMPARE(frame.editor.cmmArquivo().FilterIndex, filterIndex);
    }

    // Two ways for the save to fail: the Save dialog is cancelled, or the chosen path lies in a
    // folder that does not exist.
    void closePromptSaveFailureKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("cancelDialog");
        QTest::newRow("dialog cancelled") << true;
        QTest::newRow("path cannot be written") << false;
    }

    void closePromptSaveFailureKeepsTheWindow()
    {
        QFETCH(bool, cancelDialog);
        QTemporaryDir dir;
        Frame frame;
        // A second document exists so the test can check that the frame keeps both windows.
        frame.editor.mnuNovo_Click();
        frame.editor.documents().at(0)->SetFocus();
        frame.active()->rtbDocumento()->setPlainText(QStringLiteral("precious"));
        frame.platform.messageBoxes.queue({MessageAnswer::Yes});
        if (cancelDialog)
            frame.platform.fileDialog.queueCancel();
        else
            frame.platform.fileDialog.queueAccept(dir.filePath(QStringLiteral("no/such/dir/x")), 2);

        // During Quit the failure stops the quitting too.
        QVERIFY(!frame.editor.close());
        // The first box is the save prompt, and the second reports the failure with one OK button,
        // no title and no icon.
        QCOMPARE(frame.platform.messageBoxes.shown.size(), 2);
        const MessageBoxRequest failure = frame.platform.messageBoxes.shown.at(1);
        QCOMPARE(failure.text, QStringLiteral("Unable to save file.\rVerify Disk Space or if "
                                              "exists document to save."));
        QCOMPARE(failure.title, QString());
        QCOMPARE(failure.buttons, MessageButtons::Ok);
        QCOMPARE(failure.icon, MessageIcon::None);
        // processEvents lets any deferred close run. Two documents still open then shows the
        // window stayed, with its text and caption unchanged.
        QCoreApplication::processEvents();
        QCOMPARE(frame.editor.documents().size(), 2);
        QCOMPARE(frame.editor.documents().at(0)->rtbDocumento()->Text(),
                 QStringLiteral("precious"));
        QCOMPARE(frame.editor.documents().at(0)->Caption(), QStringLiteral("Document 1"));
    }

    // Typing never goes to an editor the user cannot see.
    void minimizedDocumentTakesNoTyping()
    {
        Frame frame;
        // Keystrokes reach the focus widget only once the frame is the active window, so the test
        // waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&frame.editor));
        frame.editor.mnuNovo_Click();
        frmModelo *first = frame.editor.documents().at(0);
        frmModelo *second = frame.editor.documents().at(1);
        // The most recently created document holds activation.
        QCOMPARE(frame.active(), second);

        // The document active before it takes over, maximized as it was.
        second->showMinimized();
        QTRY_COMPARE(frame.active(), first);
        QVERIFY(first->isMaximized());
        typeIntoFocus(QStringLiteral("seen"));
        QCOMPARE(first->rtbDocumento()->Text(), QStringLiteral("seen"));
        QCOMPARE(second->rtbDocumento()->Text(), QString());

        // With every document minimized no editor takes the keys.
        first->showMinimized();
        QTRY_VERIFY(!first->rtbDocumento()->hasFocus());
        // typeIntoFocus types nothing when no widget has focus. Unchanged texts in both editors
        // therefore show the keys went to neither of them.
        typeIntoFocus(QStringLiteral("lost"));
        QCOMPARE(first->rtbDocumento()->Text(), QStringLiteral("seen"));
        QCOMPARE(second->rtbDocumento()->Text(), QString());
    }

    // Choosing a minimized document from the Window list shows it like the others are
    // shown and gives it the focus.
    void windowListShowsAMinimizedDocument_data()
    {
        QTest::addColumn<bool>("othersMaximized");
        QTest::newRow("others maximized") << true;
        QTest::newRow("others restored") << false;
    }
    void windowListShowsAMinimizedDocument()
    {
        QFETCH(bool, othersMaximized);
        Frame frame;
        QVERIFY(QTest::qWaitForWindowActive(&frame.editor));
        frame.editor.mnuNovo_Click();
        frmModelo *first = frame.editor.documents().at(0);
        frmModelo *second = frame.editor.documents().at(1);
        // In the restored case, the remaining document is taken out of the maximized state before
        // the first one is minimized.
        if (!othersMaximized)
            second->showNormal();
        first->SetFocus();
        first->showMinimized();
        QTRY_COMPARE(frame.active(), second);

        // The Window menu's document entries are built when aboutToShow fires, so the signal is
        // emitted before they are searched.
        frame.editor.windowMenu()->aboutToShow();
        QAction *entry = nullptr;
        for (QAction *action : frame.editor.windowMenu()->actions()) {
            if (action->text() == QStringLiteral("&1 Document 1"))
                entry = action;
        }
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(frame.active(), first);
        QVERIFY(!first->isMinimized());
        // The shown document takes the same state as the others: maximized in one case and
        // restored in the other.
        QCOMPARE(first->isMaximized(), othersMaximized);
        typeIntoFocus(QStringLiteral("shown"));
        QCOMPARE(first->rtbDocumento()->Text(), QStringLiteral("shown"));
    }

    // Closing a document activates the one that was active before it, not the oldest.
    void closingActivatesThePreviousDocument()
    {
        // Three News leave four documents. Focusing index 1 and then index 3 makes 1 the previous
        // active one, so closing 3 must activate 1 rather than index 0.
        Frame frame;
        for (int i = 0; i < 3; ++i)
            frame.editor.mnuNovo_Click();
        const QList<frmModelo *> open = frame.editor.documents();
        open.at(1)->SetFocus();
        open.at(3)->SetFocus();
        frame.platform.messageBoxes.queue({MessageAnswer::No});
        frame.editor.mnuFechar_Click();
        QTRY_COMPARE(frame.editor.documents().size(), 3);
        QCOMPARE(frame.active(), open.at(1));
    }

private:
    // Sends the keys to whatever widget QApplication reports as focused, which is the typing a
    // user would do.
    static void typeIntoFocus(const QString &text)
    {
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClicks(focus, text);
    }
};

QTEST_MAIN(tst_Documents)
#include "tst_documents.moc"
