// The window inside a caller's widget: a shown Qt window on the X server (xcb) as the parent, the strip
// chart's X window a child of the widget's native window at the rectangle's place.
#include "GlTrace.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>
// After gtest and Qt: Xlib's macros (None, Bool, Status) clash with their names.
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

TEST(GlTraceParent, TheWindowSitsInsideTheParentWidget) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "GlTrace_parent_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget host;
    host.resize(700, 500);
    host.show();
    QApplication::processEvents();
    const OscRect rect{20, 30, 20 + 510, 30 + 410};
    COpenGLWnd* w = Osc_OpenGraphCreate("GlTrace", "chart", 0, &rect, &host, 0, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Osc_OpenGraphCreate("GlTrace", "chart", 0, &rect, &host, 0, nullptr), nullptr)
        << "one window only";
    Osc_OnPainting();

    // The host's children on the X server: one of them is the chart, at (20, 30), 510 x 410.
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    XSync(dpy, 0);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_NE(XQueryTree(dpy, static_cast<Window>(host.winId()), &root, &parent, &children, &count), 0);
    bool found = false;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(dpy, children[i], &a) != 0 && a.x == 20 && a.y == 30 && a.width == 510 &&
            a.height == 410)
            found = true;
    }
    if (children != nullptr) XFree(children);
    XCloseDisplay(dpy);
    EXPECT_TRUE(found) << count << " child window(s) of the host, none the chart";
}

} // namespace
