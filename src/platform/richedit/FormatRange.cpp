#include "FormatRange.h"

#include "LayoutLimits.h"
#include "ParagraphPieces.h"
#include "RichTextBox.h"
#include "Units.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double twipsPerInch = 1440.0;
constexpr qreal fitTolerance = 0.01; // device pixels
constexpr qreal edgeAllowance = 0.5; // device pixels

// Stands for the target device while the copy is laid out: fonts, indents and pictures
// take its resolution. It is never painted on.
class LayoutDevice : public QPaintDevice {
public:
    LayoutDevice(int dpiX, int dpiY) : m_dpiX(dpiX), m_dpiY(dpiY) {}
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 17 * m_dpiX; // wider and taller than any paper
        case PdmHeight:
            return 22 * m_dpiY;
        case PdmWidthMM:
            return 17 * 254 / 10;
        case PdmHeightMM:
            return 22 * 254 / 10;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    int m_dpiX;
    int m_dpiY;
};

QSize dotsPerInch(const DeviceContext &dc)
{
    const QSize dpi(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    if (dpi.width() <= 0 || dpi.height() <= 0)
        throw PrintError(QStringLiteral("the device reports no resolution"));
    return dpi;
}

// The toolkit's layout takes fonts, pictures and paragraph spacing at the device's
// resolution but paragraph indents as they are, in the screen's pixels.
void scaleIndents(QTextDocument *document, qreal scale)
{
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.leftMargin() == 0 && format.rightMargin() == 0 && format.textIndent() == 0)
            continue;
        format.setLeftMargin(format.leftMargin() * scale);
        format.setRightMargin(format.rightMargin() * scale);
        format.setTextIndent(format.textIndent() * scale);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

qreal toPixels(qint32 twips, int dpi)
{
    return twips * qreal(dpi) / twipsPerInch;
}

} // namespace

// The document's copy laid out for one target and one line width, kept by the editor
// between the pages of a job.
class PageLayout : public QObject {
public:
    PageLayout(QTextDocument *source, QSize dpi, qreal lineWidth, QObject *parent)
        : QObject(parent), m_source(source), m_revision(source->revision()), m_dpi(dpi),
          m_lineWidth(lineWidth),
          m_device(std::make_unique<LayoutDevice>(dpi.width(), dpi.height()))
    {
        // The copy's parent is the source, so pictures the source finds, it finds too.
        m_copy = source->clone(source);
        m_copy->setUndoRedoEnabled(false);
        m_copy->setDocumentMargin(0);
        m_copy->setUseDesignMetrics(true);
        QTextOption option = m_copy->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_copy->setDefaultTextOption(option);
        scaleIndents(m_copy, dpi.width() / units::pixelsPerInchX());
        m_copy->documentLayout()->setPaintDevice(m_device.get());
        m_copy->setTextWidth(lineWidth);
        layoutlimits::keepPageHeight(*m_copy);
    }

    ~PageLayout() override { delete m_copy.data(); }

    bool isFor(const QTextDocument *source, QSize dpi, qreal lineWidth) const
    {
        return m_copy && m_source == source && source->revision() == m_revision && dpi == m_dpi &&
               std::abs(lineWidth - m_lineWidth) < fitTolerance;
    }

    int format(const FORMATRANGE &range, bool draw, qreal height) const;

private:
    void drawBand(const FORMATRANGE &range, qreal top, qreal bottom, const QTextBlock &firstBlock,
                  int firstLine) const;

    QPointer<QTextDocument> m_source;
    int m_revision;
    QSize m_dpi;
    qreal m_lineWidth;
    std::unique_ptr<LayoutDevice> m_device; // the copy's layout refers to it
    QPointer<QTextDocument> m_copy;
};

int PageLayout::format(const FORMATRANGE &range, bool draw, qreal height) const
{
    const int length = m_copy->characterCount() - 1;
    const int end = range.chrg.cpMax < 0 ? length : std::min(range.chrg.cpMax, length);
    const int start = std::clamp(range.chrg.cpMin, 0, length);
    if (start >= end)
        return end;
    if (height <= 0 || m_lineWidth <= 0)
        return start; // nothing fits

    QAbstractTextDocumentLayout *layout = m_copy->documentLayout();
    QTextBlock block = m_copy->findBlock(start);
    // The last line starting at or before cpMin (the toolkit's own search gives the line
    // before when cpMin is where a line breaks).
    int firstLine = 0;
    for (int i = 1; block.layout() && i < block.layout()->lineCount(); ++i) {
        if (block.layout()->lineAt(i).textStart() > start - block.position())
            break;
        firstLine = i;
    }

    const QTextBlock firstBlock = block;
    const int firstLineOfPage = firstLine;
    bool placedOne = false;
    qreal pageTop = 0;
    qreal cut = std::numeric_limits<qreal>::infinity(); // top of the first line left out
    int next = end;
    for (; block.isValid() && cut == std::numeric_limits<qreal>::infinity();
         block = block.next(), firstLine = 0) {
        if (!block.isVisible())
            continue;
        const QTextLayout *lines = block.layout();
        const qreal blockTop = layout->blockBoundingRect(block).top();
        for (int i = firstLine; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const qreal top = blockTop + line.y();
            if (placedOne && lineStart >= end) {
                cut = top;
                next = end;
                break;
            }
            if (!placedOne) {
                pageTop = top;
                placedOne = true;
            } else if (top + line.height() > pageTop + height + fitTolerance) {
                cut = top;
                next = lineStart;
                break;
            }
        }
    }
    if (draw && placedOne)
        drawBand(range, pageTop, std::min(cut, pageTop + height), firstBlock, firstLineOfPage);
    return next;
}

void PageLayout::drawBand(const FORMATRANGE &range, qreal top, qreal bottom,
                          const QTextBlock &firstBlock, int firstLine) const
{
    QPainter *painter = range.hdc.painter;
    if (!painter || !painter->isActive())
        throw PrintError(QStringLiteral("the page has no device context to draw on"));
    const QSize dpi = dotsPerInch(range.hdc);
    QAbstractTextDocumentLayout *layout = m_copy->documentLayout();

    painter->save();
    // Laid out at the target's resolution, drawn at the drawing device's.
    painter->scale(qreal(dpi.width()) / m_dpi.width(), qreal(dpi.height()) / m_dpi.height());
    const qreal left = toPixels(range.rc.left, m_dpi.width());
    painter->translate(left, toPixels(range.rc.top, m_dpi.height()) - top);

    // Only the lines placed on this page, across the whole printable width.
    const qreal pageWidth = toPixels(range.rcPage.right - range.rcPage.left, m_dpi.width());
    QRectF band(-left, top, pageWidth > 0 ? pageWidth : 3 * m_lineWidth, bottom - top);
    if (pageWidth <= 0)
        band.moveLeft(-left - m_lineWidth);
    painter->setClipRect(band, Qt::IntersectClip);

    // A paragraph that began on the page before: its lines from here on, one by one, since
    // the toolkit would draw the line above the page as well.
    qreal flowTop = top;
    if (firstLine > 0) {
        const QTextLayout *lines = firstBlock.layout();
        const QRectF blockRect = layout->blockBoundingRect(firstBlock);
        painter->setPen(Qt::black);
        for (int i = firstLine; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (blockRect.top() + line.y() >= bottom - edgeAllowance)
                break;
            line.draw(painter, blockRect.topLeft());
        }
        flowTop = blockRect.bottom();
    }

    // The toolkit draws the blocks that touch the clip's edges too: a block ending where
    // the page starts, or starting where it ends, must not be drawn at all.
    if (flowTop < bottom - 2 * edgeAllowance) {
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(band.left(), flowTop + edgeAllowance, band.width(),
                              bottom - flowTop - 2 * edgeAllowance);
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(painter, context);
    }
    painter->restore();
}

int RichTextBox::FormatRange(bool draw, const FORMATRANGE *range)
{
    finishLoading(); // pages need all of the document
    PageLayout *cached = nullptr;
    for (QObject *child : children()) {
        if ((cached = dynamic_cast<PageLayout *>(child)))
            break;
    }
    if (!range) {
        delete cached;
        return 0;
    }

    const QSize dpi = dotsPerInch(range->hdcTarget);
    const qreal lineWidth = toPixels(range->rc.right - range->rc.left, dpi.width());
    const qreal height = toPixels(range->rc.bottom - range->rc.top, dpi.height());
    if (!cached || !cached->isFor(document(), dpi, lineWidth)) {
        delete cached;
        cached = new PageLayout(document(), dpi, lineWidth, this);
    }
    // Positions count the joined text of paragraphs held in pieces.
    FORMATRANGE pieces = *range;
    pieces.chrg.cpMin = paragraphpieces::documentPosition(*document(), range->chrg.cpMin);
    if (range->chrg.cpMax >= 0)
        pieces.chrg.cpMax = paragraphpieces::documentPosition(*document(), range->chrg.cpMax);
    return paragraphpieces::textPosition(*document(), cached->format(pieces, draw, height));
}
