/*
 * Prints through the toolkit using the program's classic printer model. Printer converts between
 * twips and device pixels using the device's resolution. QtPrinter drives a paged device (a system
 * printer, or a PDF written through a save file) through the states Idle, PageOpen and
 * BetweenPages. The first Print or NewPage begins the painter, NewPage moves to a fresh page,
 * EndDoc finishes the job and commits a PDF, and KillDoc, also run by the destructor, aborts the
 * job and discards the file. defaultPaper picks the paper from the environment, then the system
 * file, then the locale.
 */
#include "Printer.h"

#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace {
constexpr double twipsPerInch = 1440.0;
} // namespace

int GetDeviceCaps(const DeviceContext &dc, int index)
{
    // An active painter is needed, so capabilities can be read only while a job is open; hDC
    // throws otherwise.
    if (dc.isNull() || !dc.painter->device())
        throw PrintError(QStringLiteral("the page has no device context"));
    switch (index) {
    case LOGPIXELSX:
        return dc.painter->device()->logicalDpiX();
    case LOGPIXELSY:
        return dc.painter->device()->logicalDpiY();
    // The physical offset is the printable area's corner in device pixels, as hDC reports it.
    case PHYSICALOFFSETX:
        return dc.physicalOffset.x();
    case PHYSICALOFFSETY:
        return dc.physicalOffset.y();
    }
    // Any other capability index throws rather than returning zero.
    throw PrintError(QStringLiteral("the device has no capability %1").arg(index));
}

// ---- Printer ----

void Printer::setScaleMode(int mode)
{
    if (mode != vbTwips && mode != vbPixels)
        throw PrintError(QStringLiteral("scale mode %1 is not supported").arg(mode));
    m_scaleMode = mode;
}

double Printer::convert(double value, int fromScale, int toScale, int dotsPerInch)
{
    if (dotsPerInch <= 0)
        throw PrintError(QStringLiteral("the printer reports no resolution"));
    for (int scale : {fromScale, toScale}) {
        if (scale != vbTwips && scale != vbPixels)
            throw PrintError(QStringLiteral("scale mode %1 is not supported").arg(scale));
    }
    if (fromScale == toScale)
        return value;
    // A twip is 1/1440 inch: at 600 dpi, 300 pixels are 300 × 1440 / 600 = 720 twips, and 720
    // twips convert back to 300 pixels.
    return fromScale == vbPixels ? value * twipsPerInch / dotsPerInch
                                 : value * dotsPerInch / twipsPerInch;
}

double Printer::ScaleX(double value, int fromScale, int toScale) const
{
    return convert(value, fromScale, toScale, resolution().width());
}

double Printer::ScaleY(double value, int fromScale, int toScale) const
{
    return convert(value, fromScale, toScale, resolution().height());
}

double Printer::Width() const
{
    // Width and Height report the whole paper in twips in every scale mode. ScaleWidth and
    // ScaleHeight give only the printable area, in the current mode.
    return ScaleX(paperPixels().width(), vbPixels, vbTwips);
}

double Printer::Height() const
{
    return ScaleY(paperPixels().height(), vbPixels, vbTwips);
}

double Printer::ScaleWidth() const
{
    return ScaleX(printableArea().width(), vbPixels, m_scaleMode);
}

double Printer::ScaleHeight() const
{
    return ScaleY(printableArea().height(), vbPixels, m_scaleMode);
}

// ---- QtPrinter ----

QtPrinter::QtPrinter(std::unique_ptr<QPagedPaintDevice> device, QString name,
                     std::unique_ptr<QSaveFile> file)
    : m_file(std::move(file)), m_device(std::move(device)), m_name(std::move(name))
{
}

QtPrinter::~QtPrinter()
{
    KillDoc(); // a job left open is not sent half done
}

std::unique_ptr<QtPrinter> QtPrinter::defaultPrinter(const QString &jobName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrintError(QStringLiteral("no printer is installed"));
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFullPage(false); // the painter's origin is the printable area's corner
    return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer), info.printerName()));
}

std::unique_ptr<QtPrinter> QtPrinter::pdfFile(const QString &path, const QPageSize &paper)
{
    auto file = std::make_unique<QSaveFile>(path);
    // The save file writes to a temporary file; the target path is replaced only by the commit in
    // EndDoc, and KillDoc discards the temporary file.
    if (!file->open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("cannot write \"%1\": %2").arg(path, file->errorString()));
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setCreator(QStringLiteral("Tinora"));
    // Zero margins make the whole page printable, so for a PDF paperPixels and printableArea cover
    // the same rectangle.
    if (!writer->setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF())))
        throw PrintError(QStringLiteral("the paper %1 cannot be used").arg(paper.name()));
    return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(writer), path, std::move(file)));
}

QSize QtPrinter::resolution() const
{
    return {m_device->logicalDpiX(), m_device->logicalDpiY()};
}

QSize QtPrinter::paperPixels() const
{
    // Both sizes use the horizontal resolution, since the page layout converts with a single
    // resolution.
    return m_device->pageLayout().fullRectPixels(m_device->logicalDpiX()).size();
}

QRect QtPrinter::printableArea() const
{
    return m_device->pageLayout().paintRectPixels(m_device->logicalDpiX());
}

void QtPrinter::openPage()
{
    if (m_state == State::PageOpen)
        return;
    // From BetweenPages the painter is still active; only a new job begins one. A failed begin
    // drops the painter, so the state stays Idle.
    if (m_state == State::Idle) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_device.get())) {
            m_painter.reset();
            throw PrintError(QStringLiteral("%1 did not start the print job").arg(m_name));
        }
    }
    m_state = State::PageOpen;
}

void QtPrinter::Print(const QString &text)
{
    openPage();
    // A blank leaves no mark, so it is not drawn at all.
    if (!text.trimmed().isEmpty())
        m_painter->drawText(QPointF(0, m_painter->fontMetrics().ascent()), text);
}

DeviceContext QtPrinter::hDC()
{
    if (m_state == State::Idle)
        throw PrintError(QStringLiteral("no print job is open on %1").arg(m_name));
    // The context's painter belongs to this printer and is valid only until EndDoc or KillDoc.
    return {m_painter.get(), printableArea().topLeft()};
}

void QtPrinter::NewPage()
{
    openPage();
    if (!m_device->newPage())
        throw PrintError(QStringLiteral("%1 did not start a new page").arg(m_name));
    // BetweenPages tells openPage that the painter is still active, so the next Print draws on the
    // new page without beginning a job.
    m_state = State::BetweenPages;
}

void QtPrinter::EndDoc()
{
    if (m_state == State::Idle)
        return;
    // The state becomes Idle before end and commit, so if either throws, the destructor's KillDoc
    // only cancels the file.
    m_state = State::Idle;
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended)
        throw PrintError(QStringLiteral("%1 did not finish the print job").arg(m_name));
    if (m_file && !m_file->commit())
        throw PrintError(
            QStringLiteral("cannot write \"%1\": %2").arg(m_name, m_file->errorString()));
}

void QtPrinter::KillDoc()
{
    if (m_state != State::Idle) {
        m_state = State::Idle;
        // Only a system printer can abort a job; a PDF is stopped by ending the painter and
        // discarding its file.
        if (auto *printer = dynamic_cast<QPrinter *>(m_device.get()))
            printer->abort();
        if (m_painter->isActive())
            m_painter->end();
        m_painter.reset();
    }
    // This also runs when idle, so a PDF that was opened but never printed leaves the target path
    // untouched.
    if (m_file)
        m_file->cancelWriting();
}

std::unique_ptr<Printer> QtPrinterSource::defaultPrinter(const QString &jobName)
{
    return QtPrinter::defaultPrinter(jobName);
}

// ---- paper ----

namespace {

std::optional<QPageSize> paperNamed(QString name)
{
    name = name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // Walks every predefined page size and matches its key without regard to case, so " a4 " finds
    // A4.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pageId = QPageSize::PageSizeId(id);
        if (QPageSize::key(pageId).compare(name, Qt::CaseInsensitive) == 0)
            return QPageSize(pageId);
    }
    return std::nullopt;
}

} // namespace

QPageSize defaultPaper()
{
    // PAPERSIZE wins when it names a known size; an unknown name falls through to the file.
    if (auto paper = paperNamed(qEnvironmentVariable("PAPERSIZE")))
        return *paper;
    QFile file(QStringLiteral("/etc/papersize"));
    if (file.open(QIODevice::ReadOnly)) {
        // The first line that is not a comment names the paper.
        const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.trimmed().startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
                continue;
            if (auto paper = paperNamed(line))
                return *paper;
            // The first line that is not a comment decides: if it names no known size, later lines
            // are ignored and the locale's default is used.
            break;
        }
    }
    // Metric locales get A4, all others Letter.
    return QPageSize(QLocale().measurementSystem() == QLocale::MetricSystem ? QPageSize::A4
                                                                            : QPageSize::Letter);
}
