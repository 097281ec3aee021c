#include "KeyLocks.h"

#include <QGuiApplication>

#ifdef TINORA_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

std::optional<bool> XkbKeyLocks::indicator(int bit)
{
#ifdef TINORA_HAVE_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return std::nullopt;
    unsigned int state = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return (state & (1u << bit)) != 0;
#else
    Q_UNUSED(bit);
    return std::nullopt;
#endif
}
