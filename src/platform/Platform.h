#pragma once

#include "ColorDialog.h"
#include "CommonDialog.h"
#include "KeyLocks.h"
#include "KeyStrokes.h"
#include "MessageBoxes.h"
#include "PictureClipboard.h"
#include "ScreenFonts.h"
#include "Printer.h"
#include "SystemClock.h"
#include "SystemDate.h"

#include <functional>
#include <memory>

// The platform services the windows use. The program runs on the toolkit's own
// implementations; tests hand in scripted ones.
struct Platform {
    MessageBoxes *messageBoxes = nullptr;
    FileDialogRunner *fileDialog = nullptr;
    SystemClock *clock = nullptr;
    SystemDate *systemDate = nullptr;
    KeyLocks *keyLocks = nullptr;
    PictureClipboard *pictureClipboard = nullptr;
    KeyStrokes *keyStrokes = nullptr;
    ScreenFonts *screenFonts = nullptr;
    ColorDialogRunner *colorDialog = nullptr;
    // The default printer of each print job; none: no printer is installed.
    PrinterSource *printers = nullptr;
    std::function<void()> endProgram; // ends the program at once, no window closing
};

// Owns the toolkit implementations for the running program.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    Platform &services() { return m_services; }

private:
    std::unique_ptr<QtMessageBoxes> m_messageBoxes;
    std::unique_ptr<QtFileDialogRunner> m_fileDialog;
    std::unique_ptr<QtSystemClock> m_clock;
    std::unique_ptr<DBusSystemDate> m_systemDate;
    std::unique_ptr<XkbKeyLocks> m_keyLocks;
    QtPictureClipboard m_pictureClipboard;
    QtKeyStrokes m_keyStrokes;
    std::unique_ptr<QtScreenFonts> m_screenFonts;
    std::unique_ptr<QtColorDialogRunner> m_colorDialog;
    std::unique_ptr<QtPrinterSource> m_printers;
    Platform m_services;
};
