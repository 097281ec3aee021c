/*
 * Reads Caps Lock and Num Lock from the X server's keyboard state. No application, no X display, a
 * failed query, no modifier bound to Num_Lock, or a build without X11 each give no value rather
 * than a guess.
 */
#include "KeyLocks.h"

#include <QGuiApplication>

#ifdef TINORA_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

std::optional<bool> XkbKeyLocks::locked(Lock lock)
{
#ifdef TINORA_HAVE_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    // Num Lock is whichever modifier the key map gives the Num_Lock key.
    const unsigned int mask =
        lock == Lock::Caps ? LockMask : XkbKeysymToModifiers(display, XK_Num_Lock);
    // A key map with no Num_Lock key gives a zero mask, which would otherwise read as unlocked.
    if (mask == 0)
        return std::nullopt;
    return (state.locked_mods & mask) != 0;
#else
    Q_UNUSED(lock);
    return std::nullopt;
#endif
}
