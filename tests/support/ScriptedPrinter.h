#pragma once

#include "Printer.h"

#include <QPainter>
#include <QPicture>
#include <QStringList>
#include <memory>
#include <vector>

// A printed page kept as a picture, at the scripted printer's resolution.
class PagePicture : public QPicture {
public:
    explicit PagePicture(int dpi) : m_dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_dpi;
};

// What a scripted printer is and what happened to it: the device's facts, the call that
// is to fail, and every call made, in order ("Print ' '", "ScaleMode 1", "hDC 2" for page
// 2's device context, "NewPage", "EndDoc", "KillDoc"), and the pages drawn.
struct PrinterScript {
    // Letter paper at 600 pixels per inch with a border of 150 pixels all round.
    int dpi = 600;
    QSize paper{5100, 6600};
    QRect printable{150, 150, 4800, 6300};

    QString failingCall; // "Print", "NewPage", "EndDoc" or "hDC"
    int failingTime = 1; // the failing call fails the n-th time it is made

    QStringList calls;
    std::vector<std::unique_ptr<PagePicture>> pages;
};

class ScriptedPrinter : public Printer {
public:
    explicit ScriptedPrinter(PrinterScript &script) : m_script(script) {}
    ~ScriptedPrinter() override;

    void Print(const QString &text) override;
    DeviceContext hDC() override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    void setScaleMode(int mode) override;

protected:
    QSize resolution() const override { return {m_script.dpi, m_script.dpi}; }
    QSize paperPixels() const override { return m_script.paper; }
    QRect printableArea() const override { return m_script.printable; }

private:
    void record(const QString &call, const QString &detail = {});
    void endPage();

    PrinterScript &m_script;
    std::unique_ptr<QPainter> m_painter;
    bool m_jobOpen = false;
    bool m_pageOpen = false;
};

// Hands out scripted printers that share one script; with installed false there is none.
class ScriptedPrinterSource : public PrinterSource {
public:
    std::unique_ptr<Printer> defaultPrinter(const QString &jobName) override;
    PrinterScript script;
    bool installed = true;
    QStringList jobNames;
};
