/*
 * Maps a virtual-key number to an X keysym, then to a keycode of the running server, and has XTest
 * fake the press or release. The probe's answer is kept, while the display is fetched anew for
 * each key. Built without TK_HAVE_XTEST, both entry points answer false and the keyboard delivers
 * its keys itself.
 */
#include "TK_XTest.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdio>

#ifdef TK_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace {

#ifdef TK_HAVE_XTEST
Display* pDisplay() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}
#endif

bool bProbe() {
#ifdef TK_HAVE_XTEST
    if (Display* d = pDisplay()) {
        int event = 0, error = 0, major = 0, minor = 0;
        if (XTestQueryExtension(d, &event, &error, &major, &minor)) return true;
    }
#endif
    std::fprintf(stderr,
                 "[TouchKeys] no X11 display with the XTest extension (platform %s): the on-screen keyboard "
                 "types into this program's windows only\n",
                 qGuiApp != nullptr ? qPrintable(QGuiApplication::platformName()) : "none");
    return false;
}

} // namespace

bool TK_bXTestKeys() {
    // Probed at the first call only: a call made before the application object exists would fix
    // the answer at false.
    static const bool available = bProbe();
    return available;
}

#ifdef TK_HAVE_XTEST
namespace {

// The X keysyms of the virtual keys that are no character keys.
struct TVkSym {
    int vk;
    KeySym sym;
};
constexpr TVkSym kVkSyms[] = {
    {8, XK_BackSpace}, {9, XK_Tab},        {13, XK_Return}, {16, XK_Shift_L}, {17, XK_Control_L},
    {18, XK_Alt_L},    {20, XK_Caps_Lock}, {27, XK_Escape}, {32, XK_space},   {33, XK_Prior},
    {34, XK_Next},     {35, XK_End},       {36, XK_Home},   {37, XK_Left},    {38, XK_Up},
    {39, XK_Right},    {40, XK_Down},      {45, XK_Insert}, {46, XK_Delete},  {91, XK_Super_L},
};
constexpr int kVkF1 = 112, kVkF12 = 123;

KeySym keysymOf(int vk, unsigned char normal) {
    // A character key: the Latin-1 keysyms are the characters themselves.
    if (normal >= 0x21 && normal <= 0x7E) return normal;
    // Counts on the F keysyms being consecutive: 116 gives XK_F1 + 4, which is XK_F5.
    if (vk >= kVkF1 && vk <= kVkF12) return XK_F1 + (vk - kVkF1);
    for (const TVkSym& k : kVkSyms)
        if (k.vk == vk) return k.sym;
    return NoSymbol;
}

} // namespace
#endif

bool TK_bXTestKey(int vk, unsigned char normal, bool up) {
#ifdef TK_HAVE_XTEST
    Display* d = pDisplay();
    if (d == nullptr) return false;
    const KeySym sym = keysymOf(vk, normal);
    if (sym == NoSymbol) return false;
    const KeyCode code = XKeysymToKeycode(d, sym);
    // Keycode 0 means the server's current keymap has no key for this keysym.
    if (code == 0) return false;
    XTestFakeKeyEvent(d, code, up ? False : True, CurrentTime);
    // Xlib buffers requests; without the flush the key could wait there until some later X call.
    XFlush(d);
    return true;
#else
    (void)vk;
    (void)normal;
    (void)up;
    return false;
#endif
}
