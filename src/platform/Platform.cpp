/*
 * Builds each toolkit service once and fills the Platform table with plain pointers to them. The
 * table only borrows these objects, so its pointers stay valid just while this QtPlatform lives.
 */
#include "Platform.h"

#include <QCoreApplication>

QtPlatform::QtPlatform()
    : m_messageBoxes(std::make_unique<QtMessageBoxes>()),
      m_fileDialog(std::make_unique<QtFileDialogRunner>()),
      m_clock(std::make_unique<QtSystemClock>()), m_systemDate(std::make_unique<DBusSystemDate>()),
      m_keyLocks(std::make_unique<XkbKeyLocks>()), m_screenFonts(std::make_unique<QtScreenFonts>()),
      m_colorDialog(std::make_unique<QtColorDialogRunner>()),
      m_printers(std::make_unique<QtPrinterSource>())
{
    m_services.messageBoxes = m_messageBoxes.get();
    m_services.fileDialog = m_fileDialog.get();
    m_services.clock = m_clock.get();
    m_services.systemDate = m_systemDate.get();
    m_services.keyLocks = m_keyLocks.get();
    // The clipboard and keystroke services are plain members, so their addresses are taken
    // directly.
    m_services.pictureClipboard = &m_pictureClipboard;
    m_services.keyStrokes = &m_keyStrokes;
    m_services.screenFonts = m_screenFonts.get();
    m_services.colorDialog = m_colorDialog.get();
    m_services.printers = m_printers.get();
    // exit(0) makes the running event loop return 0, so the program ends once control goes back to
    // it.
    m_services.endProgram = [] { QCoreApplication::exit(0); };
}

QtPlatform::~QtPlatform() = default;
