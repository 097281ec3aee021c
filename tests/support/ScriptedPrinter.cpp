/*
 * Implements a printer that logs every call into a shared PrinterScript and draws pages into
 * pictures. Print marks the job open and, when no page is open, starts a PagePicture with a
 * painter on it; hDC hands out that painter, and NewPage and EndDoc end the page, so the next
 * Print starts another. record throws PrintError when the scripted call is made for the n-th time.
 */
#include "ScriptedPrinter.h"

// Reports the scripted resolution for all four resolution queries, so anything measured on a page
// uses printer pixels.
int PagePicture::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    default:
        return QPicture::metric(metric);
    }
}

ScriptedPrinter::~ScriptedPrinter()
{
    // The painter is ended before the pages it drew on are used.
    if (m_painter)
        m_painter->end();
}

void ScriptedPrinter::record(const QString &call, const QString &detail)
{
    m_script.calls.append(detail.isEmpty() ? call : call + QLatin1Char(' ') + detail);
    // Only the failing call counts down: with failingTime 2, the second call throws, after it has
    // already been logged.
    if (call == m_script.failingCall && --m_script.failingTime == 0)
        throw PrintError(QStringLiteral("the scripted printer refuses %1").arg(call));
}

void ScriptedPrinter::Print(const QString &text)
{
    record(QStringLiteral("Print"), QLatin1Char('\'') + text + QLatin1Char('\''));
    m_jobOpen = true;
    if (!m_pageOpen) {
        // The pages belong to the script, so they outlive the printer that drew them.
        m_script.pages.push_back(std::make_unique<PagePicture>(m_script.dpi));
        m_painter = std::make_unique<QPainter>(m_script.pages.back().get());
        m_pageOpen = true;
    }
}

DeviceContext ScriptedPrinter::hDC()
{
    // The page count is the number of the open page, so page 2's device context is logged as "hDC
    // 2"; it is logged even when the call then throws.
    record(QStringLiteral("hDC"), QString::number(m_script.pages.size()));
    if (!m_pageOpen)
        throw PrintError(QStringLiteral("no page is open"));
    return {m_painter.get(), m_script.printable.topLeft()};
}

void ScriptedPrinter::endPage()
{
    // Does nothing without an open page, so a NewPage followed by EndDoc leaves no blank page
    // behind.
    if (m_pageOpen) {
        m_painter->end();
        m_painter.reset();
        m_pageOpen = false;
    }
}

void ScriptedPrinter::NewPage()
{
    record(QStringLiteral("NewPage"));
    endPage();
}

void ScriptedPrinter::EndDoc()
{
    record(QStringLiteral("EndDoc"));
    endPage();
    m_jobOpen = false;
}

void ScriptedPrinter::KillDoc()
{
    // Bypasses record, so KillDoc is logged but never made to fail.
    m_script.calls.append(QStringLiteral("KillDoc"));
    endPage();
    m_jobOpen = false;
}

void ScriptedPrinter::setScaleMode(int mode)
{
    record(QStringLiteral("ScaleMode"), QString::number(mode));
    Printer::setScaleMode(mode);
}

std::unique_ptr<Printer> ScriptedPrinterSource::defaultPrinter(const QString &jobName)
{
    // With no printer, the job name is not recorded.
    if (!installed)
        throw PrintError(QStringLiteral("no printer is installed"));
    jobNames.append(jobName);
    return std::make_unique<ScriptedPrinter>(script);
}
