#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <stdexcept>

class QPainter;
class QPagedPaintDevice;
class QPageSize;
class QSaveFile;

// A failure of the printer, or of drawing a page on it, with its reason.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromStdString(what()); }
};

// The device context of a printed page: a painter open on the page, whose origin is the
// top-left corner of the printable area, and that area's offset from the paper's corner.
struct DeviceContext {
    QPainter *painter = nullptr;
    QPoint physicalOffset; // device pixels

    bool isNull() const { return painter == nullptr; }
    bool operator==(const DeviceContext &other) const = default;
};

// Indices of GetDeviceCaps.
enum DeviceCap {
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

// A fact of the device behind a device context; throws PrintError for a null context or an
// index it does not know.
int GetDeviceCaps(const DeviceContext &dc, int index);

// The printer object: one print job at a time on one device. The first output of a job
// opens the job and its first page; the first output after NewPage opens the next page.
// Width and Height are the paper's size in twips; ScaleWidth and ScaleHeight the printable
// area's size in the current scale mode. Every step that fails throws PrintError.
class Printer {
public:
    enum ScaleModes { vbTwips = 1, vbPixels = 3 };

    virtual ~Printer() = default;

    virtual void Print(const QString &text) = 0;
    virtual DeviceContext hDC() = 0; // the current page's; a job must be open
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    // Abandons the job, if one is open: nothing more is printed. Never fails.
    virtual void KillDoc() = 0;

    virtual void setScaleMode(int mode);
    int ScaleMode() const { return m_scaleMode; }
    virtual double ScaleX(double value, int fromScale, int toScale) const;
    virtual double ScaleY(double value, int fromScale, int toScale) const;
    virtual double Width() const;
    virtual double Height() const;
    virtual double ScaleWidth() const;
    virtual double ScaleHeight() const;

protected:
    // The device's facts, in device pixels: resolution (pixels per inch), the paper, and
    // the printable area within the paper.
    virtual QSize resolution() const = 0;
    virtual QSize paperPixels() const = 0;
    virtual QRect printableArea() const = 0;

private:
    static double convert(double value, int fromScale, int toScale, int dotsPerInch);

    int m_scaleMode = vbTwips;
};

// The printer object on one of the toolkit's paged devices: the system's default printer
// or a PDF file.
class QtPrinter : public Printer {
public:
    ~QtPrinter() override;

    // The system's default printer. Throws PrintError when no printer is installed.
    static std::unique_ptr<QtPrinter> defaultPrinter(const QString &jobName);
    // A PDF file on the given paper with no unprintable border. The file is replaced only
    // when the job ends well; an abandoned job leaves what was there before.
    static std::unique_ptr<QtPrinter> pdfFile(const QString &path, const QPageSize &paper);

    void Print(const QString &text) override;
    DeviceContext hDC() override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;

protected:
    QSize resolution() const override;
    QSize paperPixels() const override;
    QRect printableArea() const override;

private:
    enum class State { Idle, PageOpen, BetweenPages };

    QtPrinter(std::unique_ptr<QPagedPaintDevice> device, QString name,
              std::unique_ptr<QSaveFile> file = nullptr);
    void openPage();
    void finishJob();

    std::unique_ptr<QSaveFile> m_file; // outlives the device that writes into it
    std::unique_ptr<QPagedPaintDevice> m_device;
    std::unique_ptr<QPainter> m_painter;
    QString m_name;
    State m_state = State::Idle;
};

// Hands out the printer object of each print job.
class PrinterSource {
public:
    virtual ~PrinterSource() = default;
    // The system's default printer; throws PrintError when there is none.
    virtual std::unique_ptr<Printer> defaultPrinter(const QString &jobName) = 0;
};

class QtPrinterSource : public PrinterSource {
public:
    std::unique_ptr<Printer> defaultPrinter(const QString &jobName) override;
};

// The paper a PDF is made on when nobody names one: the PAPERSIZE variable, then
// /etc/papersize, then the locale's custom (letter where inches are used, A4 elsewhere).
QPageSize defaultPaper();
