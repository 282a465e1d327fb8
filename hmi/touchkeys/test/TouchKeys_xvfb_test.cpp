// The keyboard on an X server (Xvfb of the test's own): touches on its keys, made as an operator makes them
// (pointer and button through the X server), type into the window of a second program that has the focus;
// the keyboard never takes the focus, Shift latches for one key and Caps Lock toggles. Skipped without Xvfb.
#include "TK_TestKeys.h"
#include "TouchKeys.h"

#include "QvTestPrograms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr auto kLook = std::chrono::milliseconds(20);
constexpr int kLooks = 1500; // 30 s: a program's start under the sanitizers on a loaded host

std::string g_display;
pid_t g_xvfb = -1;
Display* g_dpy = nullptr;

std::string readFile(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Runs the application's events until pred holds (bounded).
bool waitFor(const std::function<bool()>& pred) {
    for (int i = 0; i < kLooks; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (pred()) return true;
        std::this_thread::sleep_for(kLook);
    }
    return pred();
}

int keyIndex(const CKeyboardWnd& kb, std::uint8_t normal, std::uint8_t kind = 0) {
    return TK_nTestKey(kb, normal, kind);
}

class XvfbKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (g_dpy == nullptr) GTEST_SKIP() << "no Xvfb";
        dir_ = fs::temp_directory_path() / ("touchkeys_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        out_ = (dir_ / "typed.txt").string();
        const char* reader = std::getenv("QV_TOUCHKEYS_READER");
        ASSERT_NE(reader, nullptr);
        reader_ = qvtest::nSpawn({reader, out_}, (dir_ / "reader.txt").string());
        ASSERT_GT(reader_, 0);
        ASSERT_TRUE(waitFor([&] { return fs::exists(out_ + ".ready"); }))
            << readFile((dir_ / "reader.txt").string());
        ASSERT_EQ(InitKeyboardDLL(nullptr, nullptr), 1);
        kb_ = TK_pKeyboard();
        ASSERT_NE(kb_, nullptr);
        ASSERT_EQ(InstallHook(), 1);
        SetWinPos(0, 400, 800, 250);
        ASSERT_EQ(ShowKeyboard(), 1);
        ASSERT_TRUE(waitFor([&] {
            return kb_->isVisible() && kb_->windowHandle() != nullptr && kb_->windowHandle()->isExposed();
        }));
    }
    void TearDown() override {
        if (kb_ != nullptr) {
            HideKeyboard();
            UnInstallHook();
        }
        if (reader_ > 0) {
            kill(reader_, SIGTERM);
            waitpid(reader_, nullptr, 0);
        }
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // A touch as the operator's finger makes it: the pointer to the key's centre, the button down and up.
    void touch(int index) {
        ASSERT_GE(index, 0);
        const QPoint at = kb_->mapToGlobal(kb_->kb_rcKey(index).center());
        XTestFakeMotionEvent(g_dpy, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(g_dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(g_dpy, 1, False, CurrentTime);
        // The X server keeps the order of the touches, and this program handles them in that order; the
        // events of this one are taken in before the next is made.
        XSync(g_dpy, False);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    bool typed(const std::string& want) {
        return waitFor([&] { return readFile(out_) == want; });
    }

    fs::path dir_;
    std::string out_;
    pid_t reader_ = -1;
    CKeyboardWnd* kb_ = nullptr;
};

TEST_F(XvfbKeyboard, KeysReachAnotherProgramsWindowWithShiftLatchedAndCapsLockToggled) {
    touch(keyIndex(*kb_, 0, kKindShift));
    touch(keyIndex(*kb_, 'a'));
    touch(keyIndex(*kb_, 'b'));
    EXPECT_TRUE(typed("Ab")) << "Shift holds for one key: " << readFile(out_);
    touch(keyIndex(*kb_, '1'));
    touch(keyIndex(*kb_, 0, kKindCaps));
    touch(keyIndex(*kb_, 'c'));
    touch(keyIndex(*kb_, 0, kKindCaps));
    touch(keyIndex(*kb_, 'd'));
    EXPECT_TRUE(typed("Ab1Cd")) << readFile(out_);
    touch(keyIndex(*kb_, 0, kKindBack));
    EXPECT_TRUE(typed("Ab1C")) << readFile(out_);
    // The keyboard never took the focus: the X server's focus is still the reader's window.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(g_dpy, &focus, &revert);
    EXPECT_NE(focus, static_cast<Window>(kb_->winId()));
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "no window of this program became active";
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const std::string xvfb = qvtest::sOnPath("Xvfb");
    if (!xvfb.empty()) {
        g_xvfb = qvtest::nStartXvfb(xvfb, "1024x768x24", "/dev/null", g_display);
        for (int i = 0; i < 200 && g_dpy == nullptr && g_xvfb > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            g_dpy = XOpenDisplay(g_display.c_str());
        }
    }
    int rc = 0;
    if (g_dpy != nullptr) {
        setenv("DISPLAY", g_display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // No session bus: the X platform would look for one the test machine lacks (and libdbus keeps a
        // buffer of the attempt to the end of the process).
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
        XCloseDisplay(g_dpy);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
    }
    return rc;
}
