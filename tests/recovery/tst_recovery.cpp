/*
 * Tests the recovery copies. It checks that a snapshot of a document, taken at once or in slices
 * while the document changes, is restored on another thread as the same RTF. It checks that the
 * main window writes private copies of changed documents soon after typing, and removes them when
 * a document or the program ends normally. It also checks that copies left by a run that ended
 * otherwise are offered once at the next start, and that broken ones are reported. Every test that
 * touches files points the state folder at a fresh temporary one, so recovery folders never mix
 * between tests. Copies are found through their JSON records by caption and compared by reading
 * the RTF back and writing it again, and the waits use copyTimeout because copies are written only
 * after a quiet time.
 */
#include "EditorTestSupport.h"
#include "ProgressiveLoad.h"
#include "RecoveryTestSupport.h"
#include "RecoveryWatcher.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTextBlock>
#include <optional>
#include <thread>

using namespace recoverytest;

namespace {

constexpr int copyTimeout = 10000; // the quiet time plus room for a loaded machine

// Gives an empty array when the file cannot be opened, so a missing record parses as an empty
// object and matches no caption.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The copy and the record of the leftover whose record names this caption.
std::pair<QString, QString> filesOf(const QString &folder, const QString &caption)
{
    // Each record is a .json file whose copy has the same name ending in .rtf: for "x-1.json" the
    // last four characters are replaced, giving "x-1.rtf". The first record naming the caption
    // wins; with none, both strings are empty, which the QTRY checks use to keep waiting.
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const QJsonObject record = QJsonDocument::fromJson(readAll(dir.filePath(name))).object();
        if (record.value(QStringLiteral("caption")).toString() == caption) {
            QString copy = dir.filePath(name);
            copy.replace(copy.size() - 4, 4, QStringLiteral("rtf"));
            return {copy, dir.filePath(name)};
        }
    }
    return {};
}

// Types through key events at the end of the text, as a user does, so the document's change
// signals fire and the recovery watcher sees an edit.
void type(frmModelo *document, const QString &text)
{
    RichTextBox *editor = document->rtbDocumento();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

// Sets bold on the selected range through the editor's own command, so the change is made as the
// menu would make it.
void makeBold(frmModelo *document, int from, int to)
{
    testsupport::select(*document->rtbDocumento(), from, to);
    document->rtbDocumento()->setSelBold(true);
}

// The editor's default font is set before reading, so the rewritten RTF is comparable with rtfOf
// of the editor's document; a copy that fails to read gives an empty array, which never equals a
// document's RTF.
QByteArray rtfOfFile(const QString &path)
{
    QTextDocument document;
    document.setDefaultFont(editorFont());
    if (!rtf::read(readAll(path), document).ok)
        return {};
    return rtf::write(document);
}

} // namespace

class tst_Recovery : public QObject {
    Q_OBJECT

private slots:
    void snapshotRestoresTheSameDocument()
    {
        // A fractional point size, accented and Greek text, a centred indented paragraph, an empty
        // paragraph and an image cover what a snapshot must carry over.
        QTextDocument original;
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSizeF(9.75);
        original.setDefaultFont(font);
        fillSample(original, QStringLiteral("Plain text, café, Ελληνικά"));
        QTextCursor cursor(&original);
        cursor.movePosition(QTextCursor::End);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLeftMargin(30);
        cursor.insertBlock(centred);
        cursor.insertBlock(); // an empty paragraph
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        original.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic1")), picture);
        QTextImageFormat image;
        image.setName(QStringLiteral("pic1"));
        cursor.insertImage(image);
        // The expected RTF is written before the snapshot is taken; the text typed after it must
        // not show in the restored copy.
        const QByteArray expected = rtf::write(original);

        const DocumentSnapshot snapshot(original);
        cursor.insertText(QStringLiteral("typed after the snapshot"));

        // Made again and written on another thread, as the recovery copies are.
        QByteArray restored;
        // The restore and the write run on a plain thread that is joined before the comparison, so
        // restored is never read while it is being written.
        std::thread([&] {
            QTextDocument copy;
            snapshot.restore(copy);
            restored = rtf::write(copy);
        }).join();
        QCOMPARE(restored, expected);
    }

    void snapshotInSlicesFollowsChanges()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        // 1000 paragraphs; the first run of every third one (i = 0, 3, 6, ...) is bold, so the
        // slices cross format boundaries.
        for (int i = 0; i < 1000; ++i) {
            QTextCharFormat format;
            format.setFontWeight(i % 3 ? QFont::Normal : QFont::Bold);
            cursor.insertText(QStringLiteral("paragraph %1 ").arg(i), format);
            cursor.insertText(QStringLiteral("more"), QTextCharFormat());
            cursor.insertBlock();
        }
        // Typing, deleting, joining paragraphs and formatting, before and after the part
        // already taken, between every two slices.
        QRandomGenerator random(16);
        document.documentLayout(); // changes are announced to a document that is laid out
        SnapshotTaker taker(document);
        // Every change is passed to the taker, which must adjust both the part already taken and
        // the part still to take.
        QObject::connect(&document, &QTextDocument::contentsChange, &document,
                         [&](int position, int removed, int added) {
                             taker.documentChanged(position, removed, added);
                         });
        int slices = 1;
        // step returns true once the snapshot is complete; with a zero time budget each call does
        // as little as it can, so the edits land between many slices.
        while (!taker.step(std::chrono::milliseconds(0))) {
            ++slices;
            QTextCursor edit(&document);
            // characterCount includes the final paragraph separator, so positions from 0 to
            // characterCount - 2 keep the cursor inside the text.
            edit.setPosition(random.bounded(document.characterCount() - 1));
            switch (random.bounded(4)) {
            case 0:
                edit.insertText(QStringLiteral("typed"));
                break;
            case 1:
                edit.deleteChar(); // joins two paragraphs at a paragraph's end
                break;
            case 2: {
                QTextBlockFormat centred;
                centred.setAlignment(Qt::AlignHCenter);
                edit.mergeBlockFormat(centred);
                break;
            }
            default:
                edit.insertBlock();
                break;
            }
        }
        // More than ten slices shows that the taking was spread out and that edits really fell
        // between slices.
        QVERIFY(slices > 10);
        QByteArray restored;
        const DocumentSnapshot snapshot = taker.take();
        std::thread([&] {
            QTextDocument copy;
            snapshot.restore(copy);
            restored = rtf::write(copy);
        }).join();
        // The snapshot must equal the document as it ended, with every edit made while it was
        // being taken.
        QCOMPARE(restored, rtf::write(document));
    }

    void completeRtf_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("complete");
        QTest::newRow("whole") << QByteArray("{\\rtf1 {\\b x}\\par }\n") << true;
        QTest::newRow("escaped braces") << QByteArray("{\\rtf1 \\{ \\} \\\\}") << true;
        // After \bin3 and its space, the three bytes "}}{" are raw data and do not count as
        // braces; the next brace closes the inner group and the last one closes the outer, so the
        // text is complete.
        QTest::newRow("bin data") << QByteArray("{\\rtf1 {\\bin3 }}{}\\par}") << true;
        QTest::newRow("cut short") << QByteArray("{\\rtf1 {\\b x}\\par ") << false;
        QTest::newRow("cut in a group") << QByteArray("{\\rtf1 {\\b x") << false;
        // A complete group followed by anything more is not a whole file.
        QTest::newRow("more after the end") << QByteArray("{\\rtf1 x}{\\b y}") << false;
        QTest::newRow("not rich text") << QByteArray("plain") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void completeRtf()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, complete);
        QCOMPARE(recoveryfiles::isCompleteRtf(data), complete);
    }

    void changedDocumentsAreCopiedSoonAfterTyping()
    {
        PrivateStateHome home;
        Frame frame;
        // The store's folder must lie inside the private state folder, not the user's.
        QCOMPARE(frame.recovery.store().folder(), home.recoveryFolder());
        frmModelo *first = frame.active();
        // The new window becomes the active one, which is why first was kept from before; it is
        // never typed into and so gets no copy.
        frame.editor.mnuNovo_Click(); // stays unchanged: never copied
        type(first, QStringLiteral("Hello world"));
        // Characters 6 to 11 of "Hello world" are "world".
        makeBold(first, 6, 11);

        const QString folder = home.recoveryFolder();
        // First waits for a record to appear, then for the copy to match the document, since a
        // copy may be written while typing is still arriving.
        QTRY_VERIFY_WITH_TIMEOUT(!filesOf(folder, QStringLiteral("Document 1")).first.isEmpty(),
                                 copyTimeout);
        const auto [copy, recordPath] = filesOf(folder, QStringLiteral("Document 1"));
        QTRY_COMPARE_WITH_TIMEOUT(rtfOfFile(copy), rtfOf(*first->rtbDocumento()->document()),
                                  copyTimeout);
        // Two files: the copy of Document 1 and its record.
        QCOMPARE(copies(folder).size(), 2); // Document 2 has none

        const QJsonObject record = QJsonDocument::fromJson(readAll(recordPath)).object();
        QCOMPARE(record.value(QStringLiteral("pid")).toInteger(),
                 QCoreApplication::applicationPid());
        // Document 1 was never saved, so its record carries no path.
        QCOMPARE(record.value(QStringLiteral("path")).toString(), QString());
        QVERIFY(QDateTime::fromString(record.value(QStringLiteral("time")).toString(),
                                      Qt::ISODateWithMs)
                    .isValid());

        // The user alone may read them.
        const auto privateFile =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        // Copies and records are readable and writable by their owner alone, and the folder adds
        // only the owner's search right.
        QCOMPARE(QFileInfo(copy).permissions(), privateFile);
        QCOMPARE(QFileInfo(recordPath).permissions(), privateFile);
        QCOMPARE(QFileInfo(folder).permissions(), privateFile | QFile::ExeOwner | QFile::ExeUser);

        // Typing on: the copy follows.
        type(first, QStringLiteral(" again"));
        QTRY_COMPARE_WITH_TIMEOUT(rtfOfFile(copy), rtfOf(*first->rtbDocumento()->document()),
                                  copyTimeout);
        // The rewritten copy holds the words typed after the first copy was made.
        QVERIFY(rtfOfFile(copy).contains("again"));
    }

    // A file being read is never copied half read: a copy asked for meanwhile waits for the
    // rest. Reading a file is no change to copy.
    void fileBeingReadIsCopiedWhole()
    {
        PrivateStateHome home;
        Frame frame;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.rtf"));
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 1000; ++i)
            rtf += "\\pard Paragraph " + QByteArray::number(i) + "\\par\n";
        QVERIFY(testsupport::writeFile(path, rtf + '}'));
        // ProgressiveLoad::sizes is a shared static; it is lowered so the 1000-paragraph file
        // loads in slices of 100, and put back once both files have started loading so that other
        // tests get the normal sizes.
        const ProgressiveLoad::Sizes saved = ProgressiveLoad::sizes;
        ProgressiveLoad::sizes.minFileSize = 0;
        ProgressiveLoad::sizes.firstSlice = 100;
        ProgressiveLoad::sizes.slice = 100;
        QVERIFY(frame.editor.documentCommands().OpenFile(path));
        QVERIFY(frame.editor.documentCommands().OpenFile(path));
        ProgressiveLoad::sizes = saved;
        // The first window is the one Form_Load opened; the two after it hold the same file.
        const QList<frmModelo *> opened = frame.editor.documents().mid(1);
        QCOMPARE(opened.size(), 2);
        RichTextBox *typedInto = opened.at(0)->rtbDocumento();
        QVERIFY(typedInto->isLoading());
        // Types while the file is still loading, which marks the window as changed.
        QTest::keyClicks(typedInto, QStringLiteral("Typed "));
        // copyAfresh asks for a copy at once; while loading goes on, nothing is written and the
        // load keeps running.
        RecoveryWatcher::of(*opened.at(0))->copyAfresh();
        const QString folder = home.recoveryFolder();
        QVERIFY(copies(folder).isEmpty());
        QVERIFY(typedInto->isLoading());

        // The copy is written only when loading ends, so once two files appear the load must be
        // over.
        QTRY_COMPARE(copies(folder).size(), 2); // the copy and its record
        QVERIFY(!typedInto->isLoading());
        const QString copy = filesOf(folder, opened.at(0)->Caption()).first;
        QCOMPARE(rtfOfFile(copy), rtfOf(*typedInto->document()));
        // The typed words come before the file's first paragraph and its last paragraph is
        // present, so the copy holds the whole file together with the typing.
        QVERIFY(typedInto->Text().startsWith(QStringLiteral("Typed Paragraph 0\n")));
        QVERIFY(typedInto->Text().endsWith(QStringLiteral("Paragraph 999")));

        // The other window, read and left alone, gets no copy.
        QTest::qWait(RecoveryWatcher::quietMilliseconds + 500);
        QVERIFY(!opened.at(1)->rtbDocumento()->isLoading());
        QCOMPARE(copies(folder).size(), 2);
    }

    void endingNormallyRemovesTheCopy_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("kept");
        QTest::newRow("close prompt, No") << "close No" << false;
        QTest::newRow("close prompt, Yes and saved") << "close Yes" << false;
        QTest::newRow("close prompt, Cancel") << "close Cancel" << true;
        QTest::newRow("Save") << "save" << false;
        QTest::newRow("Quit") << "quit" << false;
        QTest::newRow("Exit") << "exit" << false;
    }

    void endingNormallyRemovesTheCopy()
    {
        QFETCH(QString, ending);
        QFETCH(bool, kept);
        PrivateStateHome home;
        QTemporaryDir files;
        const QString folder = home.recoveryFolder();
        // std::optional lets the test destroy the window at a chosen point, standing for the
        // program's end.
        std::optional<Frame> frame(std::in_place);
        frame->editor.mnuNovo_Click();
        for (frmModelo *document : frame->editor.documents())
            type(document, QStringLiteral("unsaved text"));
        // copyNow and flush write both copies at once instead of waiting for the quiet time; two
        // documents give four files.
        for (frmModelo *document : frame->editor.documents())
            RecoveryWatcher::of(*document)->copyNow();
        frame->recovery.store().flush();
        QCOMPARE(copies(folder).size(), 4);

        ScriptedPlatform &platform = frame->platform;
        const QString saved = files.filePath(QStringLiteral("saved.rtf"));
        // The close and save endings act on the active window, Document 2.
        if (ending == QLatin1String("close No")) {
            platform.messageBoxes.queue({MessageAnswer::No});
            frame->editor.mnuFechar_Click();
        } else if (ending == QLatin1String("close Yes")) {
            platform.messageBoxes.queue({MessageAnswer::Yes});
            // Yes to the save question opens the file dialog, whose queued answer saves the
            // document as saved.
            platform.fileDialog.queueAccept(saved, 1);
            frame->editor.mnuFechar_Click();
        } else if (ending == QLatin1String("close Cancel")) {
            platform.messageBoxes.queue({MessageAnswer::Cancel});
            frame->editor.mnuFechar_Click();
        } else if (ending == QLatin1String("save")) {
            // Saving a document that has no file asks for a name through the file dialog; the
            // caption then becomes the saved path.
            platform.fileDialog.queueAccept(saved, 2);
            frame->editor.mnuSalvar_Click();
            QCOMPARE(frame->active()->Caption(), saved);
        } else if (ending == QLatin1String("quit")) {
            // One No for each of the two unsaved documents.
            platform.messageBoxes.queue({MessageAnswer::No, MessageAnswer::No});
            frame->editor.mnuVoltar_Click();
            QVERIFY(frame->editor.documents().isEmpty() || !frame->editor.isVisible());
        } else {
            frame->editor.mnuSair_Click();
            QCOMPARE(platform.endProgramCalls, 1);
        }
        // Closed windows are deleted later through DeferredDelete; delivering those events now
        // lets their copies be removed before the count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame->recovery.store().flush();

        if (ending == QLatin1String("quit") || ending == QLatin1String("exit")) {
            frame.reset(); // the program ends
            // No file of any kind may stay, lock and hidden files included, so the unfiltered
            // listing is used instead of copies.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        // Document 2, the active one, lost its copy or kept it; Document 1 keeps its own.
        QCOMPARE(copies(folder).size(), kept ? 4 : 2);
        QVERIFY(!filesOf(folder, QStringLiteral("Document 1")).first.isEmpty());
        QCOMPARE(filesOf(folder, QStringLiteral("Document 2")).first.isEmpty(), !kept);
    }

    void leftoversAreOfferedOnce_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("Yes") << MessageAnswer::Yes;
        QTest::newRow("No") << MessageAnswer::No;
        QTest::newRow("Cancel") << MessageAnswer::Cancel;
    }

    void leftoversAreOfferedOnce()
    {
        QFETCH(MessageAnswer, answer);
        PrivateStateHome home;
        const QString folder = home.recoveryFolder();
        QTextDocument letter;
        fillSample(letter, QStringLiteral("Dear reader,"));
        QTextDocument notes;
        fillSample(notes, QStringLiteral("Notes"));
        const QString letterPath = QStringLiteral("/home/user/letter.rtf");
        // A caption starting with "/" is taken as a path by leaveCopies, so the letter's record
        // also gets a path; two leftovers make four files.
        leaveCopies(folder, {{letterPath, &letter}, {QStringLiteral("Document 3"), &notes}});
        QCOMPARE(copies(folder).size(), 4);

        // Only one answer is scripted, so a second message box would find none.
        std::optional<Frame> frame(std::in_place, std::initializer_list<MessageAnswer>{answer});
        const auto &shown = frame->platform.messageBoxes.shown;
        QCOMPARE(shown.size(), 1);
        const MessageBoxRequest &offer = shown.first();
        QCOMPARE(offer.buttons, MessageButtons::YesNoCancel);
        QVERIFY(offer.text.contains(letterPath + QStringLiteral(", copied ")));
        QVERIFY(offer.text.contains(QStringLiteral("Document 3, copied ")));
        // The run still opens its own new document first, whatever the answer.
        QCOMPARE(frame->editor.documents().first()->Caption(), QStringLiteral("Document 1"));

        if (answer == MessageAnswer::Yes) {
            // Yes adds one window for each leftover beside Document 1.
            QCOMPARE(frame->editor.documents().size(), 3);
            frmModelo *recoveredLetter =
                frame->document(letterPath + QStringLiteral(" (recovered)"));
            frmModelo *recoveredNotes = frame->document(QStringLiteral("Document 3 (recovered)"));
            QVERIFY(recoveredLetter && recoveredNotes);
            QCOMPARE(rtfOf(*recoveredLetter->rtbDocumento()->document()), rtfOf(letter));
            QCOMPARE(rtfOf(*recoveredNotes->rtbDocumento()->document()), rtfOf(notes));
            // The sample's two paragraphs are joined by a newline in Text, so the expected text is
            // written with \r and each \r turned into \n.
            QCOMPARE(recoveredLetter->rtbDocumento()->Text(),
                     QStringLiteral("Dear reader,\rbold italic").replace(u'\r', u'\n'));
            // The copies now belong to this run, under their new captions.
            frame->recovery.store().flush();
            const QString session = frame->recovery.store().session();
            // All four files now carry this run's session prefix and no others are left, so the
            // old copies were moved rather than duplicated.
            QCOMPARE(copies(folder, session + QStringLiteral("-*")).size(), 4);
            QCOMPARE(copies(folder).size(), 4);
            const auto [copy, record] =
                filesOf(folder, letterPath + QStringLiteral(" (recovered)"));
            QVERIFY(!copy.isEmpty());
            // The recovered letter keeps its file path in the record, though its caption changed.
            QCOMPARE(QJsonDocument::fromJson(readAll(record))
                         .object()
                         .value(QStringLiteral("path"))
                         .toString(),
                     letterPath);
        } else {
            QCOMPARE(frame->editor.documents().size(), 1);
            // No throws the leftovers away; Cancel keeps all four for a later start.
            QCOMPARE(copies(folder).size(), answer == MessageAnswer::No ? 0 : 4);
        }

        // The next start: Cancel offers them again; after No there is nothing; after Yes the
        // copies are this run's, which no other run takes while it lives.
        Frame next{MessageAnswer::Cancel};
        // next starts while frame still lives, so copies owned by that run are not offered.
        QCOMPARE(next.platform.messageBoxes.shown.size(), answer == MessageAnswer::Cancel ? 1 : 0);
        if (answer == MessageAnswer::Yes) {
            frame.reset(); // ended normally: its copies go
            QCOMPARE(copies(folder).size(), 0);
        }
    }

    void twoRunsKeepApart()
    {
        PrivateStateHome home;
        const QString folder = home.recoveryFolder();
        QTextDocument document;
        fillSample(document, QStringLiteral("still running"));
        // A bare store stands for another program that is still running with one copy.
        std::optional<RecoveryStore> running(std::in_place, folder);
        RecoveryRecord record;
        record.caption = QStringLiteral("Document 1");
        record.time = QDateTime::currentDateTimeUtc();
        running->save(running->newSlot(), DocumentSnapshot(document), record);
        running->flush();

        {
            Frame other;
            // The other run's store is alive, so its copy is no leftover and nothing is offered.
            QVERIFY(other.platform.messageBoxes.shown.isEmpty());
            other.recovery.store().flush();
        }
        // The running store's copy and record are still there under its session after the second
        // run ended normally.
        QCOMPARE(copies(folder, running->session() + QStringLiteral("-*")).size(), 2);

        running.reset(); // ends without removing its copy, as a killed run does
        Frame later{MessageAnswer::Cancel};
        // With that store gone, its copy is a leftover and is offered once.
        QCOMPARE(later.platform.messageBoxes.shown.size(), 1);
    }

    void brokenLeftoversAreListedAndKept()
    {
        PrivateStateHome home;
        const QString folder = home.recoveryFolder();
        QTextDocument document;
        fillSample(document, QStringLiteral("text"));
        // Five leftovers; each one except Good is spoiled in a different way below.
        leaveCopies(folder, {{QStringLiteral("Good"), &document},
                             {QStringLiteral("Truncated"), &document},
                             {QStringLiteral("Garbled"), &document},
                             {QStringLiteral("Newer"), &document},
                             {QStringLiteral("Lonely"), &document}});
        const auto cut = filesOf(folder, QStringLiteral("Truncated")).first;
        // Halving the copy leaves its braces unbalanced, which makes it incomplete.
        QVERIFY(QFile::resize(cut, QFileInfo(cut).size() / 2));
        const auto garbled = filesOf(folder, QStringLiteral("Garbled")).second;
        const auto newer = filesOf(folder, QStringLiteral("Newer")).second;
        const auto lonely = filesOf(folder, QStringLiteral("Lonely")).first;
        QVERIFY(QFile::remove(lonely));
        QByteArray record = readAll(newer);
        // The record's version is raised to one this program does not know; the replacement relies
        // on the record's own spacing.
        record.replace("\"version\": 1", "\"version\": 99");
        QVERIFY(recoveryfiles::writePrivate(newer, record, nullptr));
        // A record cut off so that it does not parse, leaving its caption unreadable.
        QVERIFY(recoveryfiles::writePrivate(garbled, "{\"kind\": \"tinora-rec", nullptr));
        const QString foreign = QDir(folder).filePath(QStringLiteral("notes.txt"));
        // A file that is not a recovery file, which must be neither listed nor touched.
        QVERIFY(recoveryfiles::writePrivate(foreign, "mine", nullptr));
        // Five leftovers make 10 files; taking away Lonely's copy and adding notes.txt leaves 10.
        const QStringList before = copies(folder);

        {
            Frame frame{MessageAnswer::No};
            const auto &shown = frame.platform.messageBoxes.shown;
            QCOMPARE(shown.size(), 1);
            const QString text = shown.first().text;
            QVERIFY(text.contains(QStringLiteral("Good, copied ")));
            QVERIFY(text.contains(QStringLiteral("Truncated: its copy is incomplete")));
            // With no readable record, the garbled entry is named after its copy: the record's
            // file name less ".json", plus ".rtf".
            QVERIFY(text.contains(QFileInfo(garbled).fileName().chopped(5) +
                                  QStringLiteral(".rtf: its record does not parse")));
            QVERIFY(text.contains(QStringLiteral("Newer: it was made by a newer version")));
            QVERIFY(text.contains(QStringLiteral("Lonely: its copy is missing")));
            QVERIFY(!text.contains(QStringLiteral("notes.txt")));
        }
        // Only the good copy went; the broken ones and the stranger are where they were.
        const auto good = filesOf(folder, QStringLiteral("Good"));
        QVERIFY(good.first.isEmpty());
        // No removes Good's copy and record and nothing else: two fewer files.
        QCOMPARE(copies(folder).size(), before.size() - 2);

        // With nothing to recover, the broken ones are still reported, with OK alone.
        Frame again;
        QCOMPARE(again.platform.messageBoxes.shown.size(), 1);
        // The broken leftovers are still reported, but with nothing to offer the box has only an
        // OK button.
        QCOMPARE(again.platform.messageBoxes.shown.first().buttons, MessageButtons::Ok);
        QVERIFY(again.platform.messageBoxes.shown.first().text.contains(
            QStringLiteral("Truncated: its copy is incomplete")));
        QCOMPARE(copies(folder).size(), before.size() - 2);
        QVERIFY(QFile::exists(foreign));
    }
};

// Builds the test program, which runs every slot in order, each _data slot supplying the rows for
// the slot of the same name.
QTEST_MAIN(tst_Recovery)
#include "tst_recovery.moc"
