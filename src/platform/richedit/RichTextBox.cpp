#include "RichTextBox.h"

#include "DocumentFile.h"
#include "DocumentText.h"
#include "EditorDocument.h"
#include "FlowLayout.h"
#include "FontFormat.h"
#include "LayoutLimits.h"
#include "LocaleText.h"
#include "ParagraphPieces.h"
#include "PasteFilter.h"
#include "PictureFormat.h"
#include "PlainText.h"
#include "ProgressiveLoad.h"
#include "TallDocumentGuard.h"
#include "TextDirection.h"
#include "Units.h"
#include "rtf/Rtf.h"
#include "rtf/RtfPicture.h"

#include <QImage>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcEditor, "tinora.editor")

const QString defaultFamily = QStringLiteral("Times New Roman");
constexpr double defaultPointSize = 9.75;

// Calls visit(format) for every run of characters in [start, end).
template <typename Visit>
void forEachFragment(const QTextDocument *document, int start, int end, Visit visit)
{
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = fragment.position();
            const int to = from + fragment.length();
            if (to <= start)
                continue;
            if (from >= end)
                break;
            if (!visit(fragment.charFormat()))
                return;
        }
    }
}

QString familyOf(const QTextCharFormat &format, const QFont &fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.constFirst().isEmpty())
        return families.constFirst();
    return fallback.family();
}

double pointSizeOf(const QTextCharFormat &format, const QFont &fallback)
{
    return format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                          : fallback.pointSizeF();
}

QTextCharFormat formatWith(QTextFormat::Property property, const QVariant &value)
{
    QTextCharFormat format;
    format.setProperty(property, value);
    return format;
}

int alignmentCode(Qt::Alignment alignment)
{
    const auto horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return RichTextBox::AlignCenterCode;
    if (horizontal & Qt::AlignRight)
        return RichTextBox::AlignRightCode;
    if (horizontal & Qt::AlignJustify)
        return RichTextBox::AlignJustifyCode;
    return RichTextBox::AlignLeftCode;
}

int twipsFromPixels(double pixels)
{
    return int(std::lround(units::pixelsToTwipsX(pixels)));
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("rtbDocumento"));
    setAccessibleName(QStringLiteral("Document"));
    auto *initial = new EditorDocument(this);
    chooseLayout(*initial);
    setDocument(initial);
    m_tallDocumentGuard = new TallDocumentGuard(this);
    QFont font(defaultFamily);
    font.setPointSizeF(defaultPointSize);
    document()->setDefaultFont(font);
    setTabChangesFocus(false);
    setAcceptRichText(true);
}

// The loader goes before the document it reads into.
RichTextBox::~RichTextBox() = default;

template <typename Value, typename Read>
std::optional<Value> RichTextBox::uniformCharValue(Read read) const
{
    const QTextCursor cursor = textCursor();
    const QFont fallback = document()->defaultFont();
    if (!cursor.hasSelection())
        return read(currentCharFormat(), fallback);

    std::optional<Value> result;
    bool mixed = false;
    forEachFragment(document(), cursor.selectionStart(), cursor.selectionEnd(),
                    [&](const QTextCharFormat &format) {
                        const Value value = read(format, fallback);
                        if (result && *result != value) {
                            mixed = true;
                            return false;
                        }
                        result = value;
                        return true;
                    });
    if (mixed)
        return std::nullopt;
    if (!result) // only paragraph breaks selected
        return read(cursor.charFormat(), fallback);
    return result;
}

template <typename Value, typename Read>
std::optional<Value> RichTextBox::uniformBlockValue(Read read) const
{
    const QTextCursor cursor = paragraphCursor();
    QTextBlock block = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    const Value first = read(block.blockFormat());
    while (block.isValid() && block != last) {
        block = block.next();
        if (block.isValid() && read(block.blockFormat()) != first)
            return std::nullopt;
    }
    return first;
}

QTextCursor RichTextBox::paragraphCursor() const
{
    // A selection that ends at the very start of a paragraph does not touch that paragraph.
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (end > start && document()->findBlock(end).position() == end) {
        cursor.setPosition(start);
        cursor.setPosition(end - 1, QTextCursor::KeepAnchor);
    }
    // A paragraph held in pieces is formatted as one.
    const QTextBlock first = paragraphpieces::firstPiece(document()->findBlock(start));
    const QTextBlock last = paragraphpieces::lastPiece(cursor.block());
    if (first.position() < cursor.selectionStart() || last != cursor.block()) {
        cursor.setPosition(first.position());
        cursor.setPosition(last.position(), QTextCursor::KeepAnchor);
    }
    return cursor;
}

void RichTextBox::mergeSelectionFormat(const QTextCharFormat &format)
{
    mergeCurrentCharFormat(format);
}

std::optional<QString> RichTextBox::SelFontName() const
{
    return uniformCharValue<QString>(familyOf);
}

void RichTextBox::setSelFontName(const QString &family)
{
    QTextCharFormat format;
    fontformat::setFamily(format, family);
    mergeSelectionFormat(format);
}

std::optional<double> RichTextBox::SelFontSize() const
{
    return uniformCharValue<double>(pointSizeOf);
}

bool RichTextBox::setSelFontSize(double points)
{
    if (!std::isfinite(points) || points <= 0.0 || points > MaxFontSize)
        return false;
    mergeSelectionFormat(formatWith(QTextFormat::FontPointSize, points));
    return true;
}

bool RichTextBox::setSelFontSize(const QString &text)
{
    const auto points = localetext::textToNumber(text);
    return points && setSelFontSize(*points);
}

std::optional<bool> RichTextBox::SelBold() const
{
    return uniformCharValue<bool>(
        [](const QTextCharFormat &f, const QFont &) { return f.fontWeight() > QFont::Medium; });
}

void RichTextBox::setSelBold(bool on)
{
    mergeSelectionFormat(formatWith(QTextFormat::FontWeight, on ? QFont::Bold : QFont::Normal));
}

std::optional<bool> RichTextBox::SelItalic() const
{
    return uniformCharValue<bool>(
        [](const QTextCharFormat &f, const QFont &) { return f.fontItalic(); });
}

void RichTextBox::setSelItalic(bool on)
{
    mergeSelectionFormat(formatWith(QTextFormat::FontItalic, on));
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    return uniformCharValue<bool>(
        [](const QTextCharFormat &f, const QFont &) { return f.fontUnderline(); });
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeSelectionFormat(format);
}

std::optional<bool> RichTextBox::SelStrikeThru() const
{
    return uniformCharValue<bool>(
        [](const QTextCharFormat &f, const QFont &) { return f.fontStrikeOut(); });
}

void RichTextBox::setSelStrikeThru(bool on)
{
    mergeSelectionFormat(formatWith(QTextFormat::FontStrikeOut, on));
}

QColor RichTextBox::colorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 RichTextBox::bgrFromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

std::optional<quint32> RichTextBox::SelColor() const
{
    return uniformCharValue<quint32>([](const QTextCharFormat &f, const QFont &) {
        return f.hasProperty(QTextFormat::ForegroundBrush) ? bgrFromColor(f.foreground().color())
                                                           : quint32(0);
    });
}

void RichTextBox::setSelColor(quint32 bgr)
{
    QTextCharFormat format;
    format.setForeground(colorFromBgr(bgr & 0x00FFFFFF));
    mergeSelectionFormat(format);
}

std::optional<int> RichTextBox::SelAlignment() const
{
    return uniformBlockValue<int>(
        [](const QTextBlockFormat &f) { return alignmentCode(f.alignment()); });
}

bool RichTextBox::setSelAlignment(int code)
{
    Qt::Alignment alignment;
    switch (code) {
    case AlignLeftCode:
        alignment = Qt::AlignLeft;
        break;
    case AlignRightCode:
        alignment = Qt::AlignRight;
        break;
    case AlignCenterCode:
        alignment = Qt::AlignHCenter;
        break;
    case AlignJustifyCode:
        alignment = Qt::AlignJustify;
        break;
    default:
        return false;
    }
    QTextBlockFormat format;
    format.setAlignment(alignment);
    paragraphCursor().mergeBlockFormat(format);
    return true;
}

std::optional<int> RichTextBox::SelIndent() const
{
    return uniformBlockValue<int>(
        [](const QTextBlockFormat &f) { return twipsFromPixels(f.leftMargin()); });
}

bool RichTextBox::setSelIndent(double twips)
{
    return setBlockIndent(twips, &QTextBlockFormat::setLeftMargin);
}

std::optional<int> RichTextBox::SelRightIndent() const
{
    return uniformBlockValue<int>(
        [](const QTextBlockFormat &f) { return twipsFromPixels(f.rightMargin()); });
}

bool RichTextBox::setSelRightIndent(double twips)
{
    return setBlockIndent(twips, &QTextBlockFormat::setRightMargin);
}

bool RichTextBox::setBlockIndent(double twips, void (QTextBlockFormat::*setMargin)(qreal))
{
    // Indents are kept as whole twips, between 0 and the widest page: text is never moved
    // left of the edit area.
    if (!std::isfinite(twips))
        return false;
    const double whole = std::clamp(std::round(twips), 0.0, MaxIndentTwips);
    QTextBlockFormat format;
    (format.*setMargin)(units::twipsToPixelsX(whole));
    paragraphCursor().mergeBlockFormat(format);
    return true;
}

void RichTextBox::setRightMargin(int twips)
{
    m_rightMarginTwips = twips;
    if (twips <= 0) {
        setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        // Lines wrap this far from the left edge of the text, whatever the window's width.
        const double margin = document()->documentMargin();
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(int(std::lround(units::twipsToPixelsX(twips) + 2 * margin)));
    }
    m_tallDocumentGuard->pageReset();
}

QString RichTextBox::SelText() const
{
    finishLoadingForSelection();
    return plaintext::fromDocumentText(paragraphpieces::selectedText(textCursor()));
}

void RichTextBox::setSelText(const QString &text)
{
    finishLoadingForSelection();
    // The selection goes first, so the new text takes the format at its start whichever
    // way the selection was made.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int from = cursor.position();
    cursor.insertText(text);
    cursor.endEditBlock();
    paragraphpieces::startParagraphs(cursor, from);
    setTextCursor(cursor);
}

int RichTextBox::Find(const QString &text, std::optional<int> start, std::optional<int> end,
                      int options)
{
    if (text.isEmpty())
        return -1;
    // A file being read is searched in what has been read first: it ends between paragraphs,
    // so a match there is the one the whole file gives.
    if (isLoading()) {
        if (const int found = findInDocument(text, start, end, options); found >= 0)
            return found;
        finishLoading();
    }
    return findInDocument(text, start, end, options);
}

int RichTextBox::findInDocument(const QString &text, std::optional<int> start,
                                std::optional<int> end, int options)
{
    // Positions count the joined text of paragraphs held in pieces.
    QTextDocument &document = *this->document();
    const bool pieces = paragraphpieces::hasPieces(document);
    const auto textPosition = [&](int position) {
        return paragraphpieces::textPosition(document, position);
    };
    const int length = textPosition(document.characterCount() - 1);
    const QTextCursor current = textCursor();
    int from = 0;
    int to = length;
    if (start || end) {
        from = start.value_or(0);
        to = end.value_or(length);
        if (to < 0)
            to = length;
    } else if (current.hasSelection()) {
        from = textPosition(current.selectionStart());
        to = textPosition(current.selectionEnd());
    }
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);

    QTextDocument::FindFlags flags;
    if (options & FindWholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (options & FindMatchCase)
        flags |= QTextDocument::FindCaseSensitively;

    const QTextCursor found = pieces ? paragraphpieces::find(document, text, from, flags)
                                     : document.find(text, from, flags);
    if (found.isNull() || textPosition(found.selectionEnd()) > to)
        return -1;
    setTextCursor(found);
    return textPosition(found.selectionStart());
}

QString RichTextBox::Text() const
{
    finishLoading();
    return documentText(*document());
}

bool RichTextBox::setFileName(const QString &path, QString *error)
{
    QByteArray data;
    if (!documentfile::read(path, data, error))
        return false;

    auto *loaded = new EditorDocument(this);
    loaded->setDefaultFont(document()->defaultFont());
    loaded->setUndoRedoEnabled(false);
    QStringList warnings;
    std::unique_ptr<ProgressiveLoad> loader;
    plaintext::LineEnds lineEnds = plaintext::LineEnds::Lf;
    if (const QByteArray rich = plaintext::withoutUtf8Bom(data); rtf::isRtf(rich)) {
        if (rich.size() >= ProgressiveLoad::sizes.minFileSize) {
            loader = std::make_unique<ProgressiveLoad>(rich, *loaded, *this);
        } else {
            const rtf::ReadResult result = rtf::read(rich, *loaded);
            if (!result.ok) {
                delete loaded;
                if (error)
                    *error = result.error;
                return false;
            }
            warnings = result.warnings;
        }
    } else {
        const QString text = plaintext::decode(data);
        lineEnds = plaintext::lineEndsOf(text);
        loaded->setPlainText(text);
    }
    data = QByteArray(); // a file read in slices keeps its own copy
    // Ordinary text wraps at word boundaries; a document with a word too long for that to
    // stay fast wraps anywhere (taken over by setDocument).
    const bool overlongWord =
        loader ? loader->overlongWord() : layoutlimits::hasOverlongWord(loaded->toRawText());
    if (!loader)
        paragraphpieces::split(*loaded);

    setWordWrapMode(overlongWord ? QTextOption::WrapAnywhere
                                 : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_loader.reset(); // a file still being read into the document that goes
    m_editedWhileLoading = false;
    QTextDocument *previous = document();
    // A page of no size keeps the document from being laid out before the editor gives it
    // its width (the toolkit lays out a table whole, so each layout of a long one counts).
    loaded->setPageSize(QSizeF(0, 0));
    chooseLayout(*loaded);
    setDocument(loaded);
    m_tallDocumentGuard->documentSet();
    if (previous->parent() == this) // the editor's own default document goes by itself
        delete previous;
    moveCursor(QTextCursor::Start);
    m_fileName = path;
    m_lineEnds = lineEnds;
    if (!loader) {
        loadingDone(warnings);
        return true;
    }
    m_loadWarnings.clear();
    m_loadNotice.clear();
    // A file that will be tall gets its pages before reading goes on, not in the middle.
    m_tallDocumentGuard->expectGrowth(1.0 / std::max(loader->fractionRead(), 0.001));
    m_loader = std::move(loader);
    connect(loaded, &QTextDocument::contentsChange, m_loader.get(), [this] {
        if (m_loader && !m_loader->isReading() && !m_switchingLayout)
            m_editedWhileLoading = true;
    });
    connect(m_loader.get(), &ProgressiveLoad::overlongWordFound, this,
            [this] { setWordWrapMode(QTextOption::WrapAnywhere); });
    connect(m_loader.get(), &ProgressiveLoad::finished, this, &RichTextBox::loaderFinished);
    m_loader->start();
    return true;
}

// A document of paragraphs and tables of fixed columns gets the layout whose work for a change
// does not grow with the length of the document; one that later gets a frame that layout
// cannot lay out (a pasted table of free columns) goes back to the toolkit's layout.
void RichTextBox::chooseLayout(QTextDocument &document)
{
    if (!FlowLayout::suits(document))
        return;
    auto *layout = new FlowLayout(&document);
    document.setDocumentLayout(layout);
    connect(layout, &FlowLayout::framesAppeared, this, [this, layout] {
        if (layout->document() == this->document())
            takeToolkitLayout();
    });
}

void RichTextBox::takeToolkitLayout()
{
    QTextDocument *doc = document();
    qCInfo(lcEditor) << "The document has a table the editor's layout does not lay out: the "
                        "toolkit's layout takes it over";
    const int scrolled = verticalScrollBar()->value();
    const QTextBlock lastShown = cursorForPosition(viewport()->rect().bottomRight()).block();
    m_switchingLayout = true;
    // The editor asks for the toolkit's layout while it hears that the old one went, and
    // connects to it again when it hears of the new one: it is connected once, here.
    doc->setDocumentLayout(nullptr);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    disconnect(layout, nullptr, nullptr, nullptr);
    emit doc->documentLayoutChanged();
    m_switchingLayout = false;
    // The new layout starts at the top, and the editor would set its scroll range from that
    // first part: it lays out down to the view now, and the view stays where it was.
    const QRectF shown = layout->blockBoundingRect(lastShown);
    emit layout->documentSizeChanged(QSizeF(doc->pageSize().width(), shown.bottom()));
    verticalScrollBar()->setValue(scrolled);
    m_tallDocumentGuard->documentSet();
}

// What follows reading the whole file. The loaded text is no step to undo, and no change.
void RichTextBox::loadingDone(const QStringList &warnings)
{
    m_loadWarnings = warnings;
    m_loadNotice = placeholderNotice(pictureformat::placeholderCount(*document()));
    document()->setUndoRedoEnabled(true);
    document()->setModified(m_editedWhileLoading);
}

void RichTextBox::loaderFinished()
{
    const QStringList warnings = m_loader->warnings();
    m_loader.release()->deleteLater(); // it is still in the call that finished it
    loadingDone(warnings);
    m_editedWhileLoading = false;
    // After what asked for the rest of the file, which may have been anything.
    QMetaObject::invokeMethod(this, &RichTextBox::loadFinished, Qt::QueuedConnection);
}

void RichTextBox::finishLoading() const
{
    if (m_loader)
        m_loader->finish();
}

void RichTextBox::stopLoading()
{
    m_loader.reset();
}

// A selection that reaches the end of what has been read reaches into the rest of the file:
// the rest is read, and the selection goes on to the document's end.
void RichTextBox::finishLoadingForSelection() const
{
    if (!m_loader)
        return;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && cursor.selectionEnd() >= document()->characterCount() - 1)
        finishLoading();
}

QString RichTextBox::placeholderNotice(int placeholders)
{
    if (placeholders == 0)
        return {};
    const QString what =
        placeholders == 1
            ? QStringLiteral("1 picture of the file cannot be shown")
            : QStringLiteral("%1 pictures of the file cannot be shown").arg(placeholders);
    return what + QStringLiteral(" (a kind Tinora does not read, damaged, or too large) and is "
                                 "shown as a grey box. Saving keeps the grey box in its place.");
}

bool RichTextBox::SaveFile(const QString &path, FileType type, QString *error) const
{
    finishLoading();
    QByteArray data;
    if (type == FileType::RichText) {
        data = rtf::write(*document());
    } else {
        QString text = plaintext::fromDocumentText(rawDocumentText(*document()),
                                                   plaintext::NoBreakSpaces::Keep);
        if (const QStringList notes = rtf::footnotes(*document()); !notes.isEmpty())
            text += QLatin1String("\n\n") + notes.join(QLatin1Char('\n')); // after a blank line
        data = plaintext::encode(text, m_lineEnds);
    }
    return documentfile::write(path, data, error);
}

void RichTextBox::setWidthTwips(double twips)
{
    resize(units::twipsToPixelsXRounded(twips), height());
}

void RichTextBox::setHeightTwips(double twips)
{
    resize(width(), units::twipsToPixelsYRounded(twips));
}

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown();
    // The end of the document, and all of it, are past what has been read so far.
    if (event == QKeySequence::SelectAll || event == QKeySequence::MoveToEndOfDocument ||
        event == QKeySequence::SelectEndOfDocument)
        finishLoading();
    finishLoadingForSelection();
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Paragraphs held in pieces are edited as one paragraph.
    if (QTextCursor cursor = textCursor(); paragraphpieces::handleKey(cursor, *event)) {
        setTextCursor(cursor);
        ensureCursorVisible();
    } else {
        QTextEdit::keyPressEvent(event);
        if (event == QKeySequence::InsertParagraphSeparator)
            paragraphpieces::startParagraphs(textCursor(), textCursor().position() - 1);
    }
    paragraphpieces::dropEmptyPieces(textCursor());
    // A paragraph split off by Enter, or typed into, runs in its text's direction. One held
    // in pieces keeps the direction its start gave it, the same for every piece.
    const QTextBlock block = textCursor().block();
    for (const QTextBlock &edited : {block.previous(), block}) {
        if (!paragraphpieces::isContinuation(edited) && !paragraphpieces::isContinued(edited))
            textdirection::follow(edited);
    }
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    finishLoadingForSelection(); // its commands work on the selection
    QTextEdit::contextMenuEvent(event);
}

void RichTextBox::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown();
    QTextEdit::mousePressEvent(event);
}

void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    m_tallDocumentGuard->pageReset();
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    finishLoadingForSelection();
    if (QMimeData *joined = paragraphpieces::joinedSelection(textCursor()))
        return joined;
    return QTextEdit::createMimeDataFromSelection();
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    // A picture copied by another program often comes with its name or address as text:
    // the picture is what was copied.
    finishLoadingForSelection();
    const bool onlyPicture = source->hasImage() && source->text().trimmed().isEmpty();
    if (onlyPicture && insertPicture(qvariant_cast<QImage>(source->imageData())))
        return;
    auto *target = qobject_cast<EditorDocument *>(document());
    if (target && acceptRichText()) {
        if (const auto rich = PasteFilter(*target).richText(source)) {
            QTextCursor cursor = textCursor();
            const int from = cursor.selectionStart();
            cursor.insertFragment(*rich);
            paragraphpieces::startParagraphs(cursor, from);
            ensureCursorVisible();
            return;
        }
    }
    // Plain text only: rich text never reaches the toolkit's own paste, which would load
    // what it names.
    if (const QString text = source->text(); !text.isEmpty()) {
        QTextCursor cursor = textCursor();
        const int from = cursor.selectionStart();
        cursor.insertText(text);
        paragraphpieces::startParagraphs(cursor, from);
        ensureCursorVisible();
    }
}

QVariant RichTextBox::loadResource(int, const QUrl &)
{
    // Every resource the document shows was put into it; nothing else is looked for.
    return {};
}

bool RichTextBox::insertPicture(const QImage &image)
{
    auto *target = qobject_cast<EditorDocument *>(document());
    if (!target || image.isNull() ||
        qint64(image.width()) * image.height() > rtf::PictureDecoder::maxPixelsPerPicture) {
        qCWarning(lcEditor) << "Picture not pasted: it is empty or larger than"
                            << rtf::PictureDecoder::maxPixelsPerPicture << "pixels";
        return false;
    }
    QTextImageFormat format;
    format.setName(target->addPicture(image));
    pictureformat::setSize(format, image.size());
    textCursor().insertImage(format);
    ensureCursorVisible();
    return true;
}
