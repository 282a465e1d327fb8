// The real shell on an X server (Xvfb), driven as an operator drives it: keys and mouse clicks through the
// X server's test extension, pictures taken of the screen with ImageMagick's import. Each soft key in JOG,
// MDI and AUTO reaches its screen (the map's current screen, the work offset screen among them) and the
// picture shows a new title, and a click on each soft-key area does what its key does; on the work offset
// screen a typed offset reaches map and parameter file and text that is not a number shows the invalid-input
// text; F7 on the tool position screen asks before it clears; the Korean installation shows the offset
// screens (pictures under the build tree); with the demo program running at S1000 the picture's spindle value
// and axis positions change with the map; the ladder monitor shows the loaded program live (the emergency
// stop's contact conducting while the panel's button is pressed); the run prints no Qt painter warning.
// Without Xvfb or import on the machine the test is skipped.
#include "ShellRoot.h"

#include "QvTestPrograms.h"

#include <QGuiApplication>
#include <QImage>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "qv/rt/shared_block.h"

extern char** environ;

using namespace shelltest;

namespace {

constexpr auto kLook = std::chrono::milliseconds(100);
constexpr int kBootLooks = 1200; // the boot with the real-time processes under the sanitizers
constexpr int kScreenLooks = 50; // a key's screen change, drawn within a few refreshes
constexpr int kRunLooks = 1800;  // the demo program from cycle start to its spindle speed
constexpr std::size_t kbCurrentScreen = 30064;
constexpr std::size_t kbModeStatus = 4 * (4512 + 1); // F1 of path 0: bits 16-23 the active mode
constexpr int kdSpindleCommand = 3876;               // backup map: the commanded spindle speed
constexpr int kdModeKeepsScreen = 5091;              // PA 323 of channel 0: a mode change keeps the screen
constexpr std::size_t kbAxisPosition = 8 * (70280 + 71); // the work position of axis X
// Where the shell puts things in its small layout (window pixels).
const QRect kTitle(0, 0, 320, 34);
const QRect kSpindleValue(412, 130, 220, 30);
const QRect kAxisValues(100, 55, 300, 130);
const QRect kMessageRow(0, 0, 640, 75);               // above the offset grid: the operator message
constexpr std::size_t kbInputError = 21688;           // NC-to-PLC word 910 bit 0: the invalid-input warning
constexpr int kModeSwitchX = 90, kModeSwitchY = 556;  // the 8-position mode selector, centre
constexpr int kResetX = 745, kResetY = 280;           // the reset button
constexpr int kCycleStartX = 678, kCycleStartY = 166; // the cycle start button
const QRect kProgramList(10, 76, 390, 295);           // the program manager's list (small layout)
const QRect kProgramComment(80, 396, 558, 20);        // its message line with the selected program's comment
constexpr std::size_t kbWorkY = 8 * (70280 + 72);     // the work position of axis Y
constexpr std::size_t kbAutoRunning = 18080;          // NC-to-PLC word 8 bit 2: automatic operation
constexpr std::uint32_t kBlockScreen = 30;            // the block display: F11 from the position screen
// The MDI screen (small layout): the editor's caption strip, its text, the blue above the editor, the F3 key.
const QPoint kCaptionFace(300, 90);
const QRect kCaptionText(14, 82, 120, 16);
const QPoint kAboveEditor(100, 60);
const QPoint kScreenFace(380, 200);
const QRect kSoftKey3(130, 440, 60, 30);
// The soft-key areas of the small layout (Ftext.txt), in the order the shell numbers them: F9 and F10
// (the keys common to every screen) first, then F1-F8.
struct SoftKeyArea {
    const char* key;
    int x, y, w, h;
};
constexpr int kSoftKeyAreas = 10;
constexpr SoftKeyArea kAreas[kSoftKeyAreas] = {
    {"F9", 512, 436, 62, 42}, {"F10", 576, 436, 62, 42}, {"F1", 0, 436, 62, 42},   {"F2", 64, 436, 62, 42},
    {"F3", 128, 436, 62, 42}, {"F4", 192, 436, 62, 42},  {"F5", 256, 436, 62, 42}, {"F6", 320, 436, 62, 42},
    {"F7", 384, 436, 62, 42}, {"F8", 448, 436, 62, 42}};

// The pixels of one colour in a picture.
int iCount(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

// How many pixels of a region have this colour.
int nPixels(const QImage& image, const QRect& region, QColor colour) {
    return iCount(image.copy(region), colour);
}

using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
using FakeButton = int (*)(Display*, unsigned, int, unsigned long);

class Xvfb : public ShellRoot {
protected:
    void SetUp() override {
        ShellRoot::SetUp();
        if (!bOnPath("Xvfb") || !bOnPath("import")) GTEST_SKIP() << "no Xvfb or import";
        for (const char* p : {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"})
            fs::create_symlink(install + p, root + p);
        rtss("ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
        fs::create_directories(root + "NC");
        fs::copy_file(install + "NC/DEMO.nc", root + "NC/DEMO.nc");
        // The installation's ladder definitions beside its program, which the ladder monitor reads.
        for (const auto& e : fs::directory_iterator(install + "PLC"))
            if (!fs::exists(root + "PLC/" + e.path().filename().string()))
                fs::copy_file(e.path(), root + "PLC/" + e.path().filename().string());
        // A display of this process's own, on a number the server finds free.
        xvfb_ = qvtest::nStartXvfb(sOnPath("Xvfb"), "1024x768x24", root + "xvfb.txt", display_);
        ASSERT_GT(xvfb_, 0) << "Xvfb did not start: " << read("xvfb.txt");
        for (int i = 0; i < 100 && dpy_ == nullptr; ++i) {
            std::this_thread::sleep_for(kLook);
            dpy_ = XOpenDisplay(display_.c_str());
        }
        ASSERT_NE(dpy_, nullptr) << "Xvfb did not come up on " << display_;
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (xtst_ == nullptr) GTEST_SKIP() << "no XTest library";
        fakeKey_ = reinterpret_cast<FakeKey>(dlsym(xtst_, "XTestFakeKeyEvent"));
        fakeMotion_ = reinterpret_cast<FakeMotion>(dlsym(xtst_, "XTestFakeMotionEvent"));
        fakeButton_ = reinterpret_cast<FakeButton>(dlsym(xtst_, "XTestFakeButtonEvent"));
        ASSERT_TRUE(fakeKey_ && fakeMotion_ && fakeButton_);
    }
    void TearDown() override {
        stopShell();
        map_.reset();
        bmap_.reset();
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
        if (xtst_ != nullptr) dlclose(xtst_);
        ShellRoot::TearDown();
    }

    static std::string sOnPath(const std::string& name) { return qvtest::sOnPath(name); }
    static bool bOnPath(const std::string& name) { return !sOnPath(name).empty(); }
    // Whether the file below the root is there, or comes within the looks a screen change is given.
    bool bAppears(const std::string& file) const {
        for (int i = 0; i < kScreenLooks; ++i) {
            if (fs::exists(root + file)) return true;
            std::this_thread::sleep_for(kLook);
        }
        return false;
    }

    pid_t spawn(const std::vector<std::string>& args, const std::string& out,
                const std::vector<std::string>& extraEnv) {
        // The environment but Qt's platform and what the caller sets.
        const std::vector<std::string> env = qvtest::aEnvironment(extraEnv, {"QT_QPA_PLATFORM"});
        const pid_t pid = qvtest::nSpawnWith(args, {"/dev/null", out, out + ".err", false}, &env);
        EXPECT_GT(pid, 0);
        return pid > 0 ? pid : 0;
    }

    // The shell on the display, in English (or in the language of the locale given); its map once it shows
    // its first screen.
    // The shell with the Korean setting: the installation's Korean data in the root, with the English
    // small layout's real-time process list.
    void startKoreanShell(const std::vector<std::string>& options) {
        fs::copy(install + "Data/KOR", root + "Data/KOR", fs::copy_options::recursive);
        fs::copy_file(root + "Data/ENG/HMIData_S/rtss.txt", root + "Data/KOR/HMIData_S/rtss.txt",
                      fs::copy_options::overwrite_existing);
        startShell(options, "ko_KR.UTF-8");
    }
    void startShell(const std::vector<std::string>& options, const std::string& lang = "C.UTF-8") {
        std::vector<std::string> args{root + "QVStation"};
        args.insert(args.end(), options.begin(), options.end());
        shell_ = spawn(args, root + "shell.txt", {"DISPLAY=" + display_, "LANG=" + lang});
        for (int i = 0; i < kBootLooks && !map_; ++i) {
            std::this_thread::sleep_for(kLook);
            map_ = qv::rt::SharedBlock::open("SMAP");
        }
        ASSERT_TRUE(map_.has_value()) << "no system map";
        bmap_.reset();
        for (int i = 0; i < kBootLooks && !bmap_; ++i) {
            bmap_ = qv::rt::SharedBlock::open("BMAP");
            if (!bmap_) std::this_thread::sleep_for(kLook);
        }
        // The first screen is shown once the boot window has gone: the first picture with a title.
        bool shown = false;
        for (int i = 0; i < kBootLooks && !shown; ++i) {
            std::this_thread::sleep_for(kLook);
            shown = shellRunning() && picture().copy(kTitle) != QImage() && titleDrawn();
        }
        ASSERT_TRUE(shown) << "the first screen never showed";
    }
    bool shellRunning() { return shell_ > 0 && waitpid(shell_, nullptr, WNOHANG) == 0; }
    void stopShell() {
        if (shell_ <= 0) return;
        kill(shell_, SIGTERM); // the session's end: the shell closes in order
        for (int i = 0; i < kBootLooks && waitpid(shell_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(kLook);
        if (waitpid(shell_, nullptr, WNOHANG) == 0) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        shell_ = 0;
    }
    std::uint32_t word(std::size_t byte) {
        return MAP_Atomic::ulLoad(*reinterpret_cast<std::uint32_t*>(map_->as<std::uint8_t>() + byte));
    }
    double sysDouble(std::size_t byte) {
        return MAP_Atomic::dLoad(*reinterpret_cast<double*>(map_->as<std::uint8_t>() + byte));
    }
    double bakDouble(int index) { return MAP_Atomic::dLoad(bmap_->as<double>()[index]); }
    int mode() {
        const std::uint32_t w = word(kbModeStatus) >> 16;
        for (int m = 0; m < 8; ++m)
            if ((w & (1u << m)) != 0) return m;
        return -1;
    }

    // What the X server shows of the shell's window.
    QImage picture() {
        const std::string file = root + "shot.png";
        fs::remove(file);
        const pid_t p = spawn({sOnPath("import"), "-display", display_, "-window", "root", "-crop",
                               "800x600+0+0", "png:" + file},
                              root + "import.txt", {});
        waitpid(p, nullptr, 0);
        return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    }
    bool titleDrawn() {
        // The title row is grey with dark text: more than one colour in it.
        const QImage t = picture().copy(kTitle);
        if (t.isNull()) return false;
        const QRgb first = t.pixel(0, 0);
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (t.pixel(x, y) != first) return true;
        return false;
    }
    void key(const char* name) {
        const unsigned code = XKeysymToKeycode(dpy_, XStringToKeysym(name));
        fakeKey_(dpy_, code, 1, 0);
        fakeKey_(dpy_, code, 0, 0);
        XFlush(dpy_);
    }
    // A click of the left (1) or right (3) mouse button.
    void click(int x, int y, unsigned button = 1) {
        fakeMotion_(dpy_, 0, x, y, 0);
        fakeButton_(dpy_, button, 1, 0);
        XFlush(dpy_);
        std::this_thread::sleep_for(kLook);
        fakeButton_(dpy_, button, 0, 0);
        XFlush(dpy_);
    }
    void rightClick(int x, int y) { click(x, y, 3); }
    // A picture for the operator's guide, under the build tree.
    static void save(const QImage& shot, const char* name) {
        if (const char* build = std::getenv("QV_INSTALL"))
            shot.save(QString::fromStdString(std::string(build) + "../tests/" + name));
    }
    // The map's current screen after a key, within the bound.
    int screenAfter(const char* name) {
        return screenAfter([&] { key(name); });
    }
    int screenAfter(const std::function<void()>& action) {
        const std::uint32_t before = word(kbCurrentScreen);
        action();
        for (int i = 0; i < kScreenLooks; ++i) {
            std::this_thread::sleep_for(kLook);
            if (word(kbCurrentScreen) != before) break;
        }
        std::this_thread::sleep_for(2 * kLook); // the refresh that draws it
        return static_cast<int>(word(kbCurrentScreen));
    }
    bool waitMode(int m) {
        for (int i = 0; i < kScreenLooks * 4; ++i) {
            if (mode() == m) return waitScreenSettled();
            std::this_thread::sleep_for(kLook);
        }
        return false;
    }
    // Reset once after power-on, as the operator does: the machine takes the selector's mode, JOG.
    bool resetToJog() {
        click(kResetX, kResetY);
        return waitMode(4);
    }
    // The mode selector turned back by some positions (from JOG: 3 to MDI, 4 to AUTO).
    void turnSelector(int positions) {
        for (int c = 0; c < positions; ++c) {
            click(kModeSwitchX, kModeSwitchY);
            std::this_thread::sleep_for(2 * kLook);
        }
    }
    // Reset, AUTO, DEMO chosen on the program manager: the selection leads to the block display.
    void chooseDemo() {
        ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
        turnSelector(4);
        ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
        ASSERT_EQ(screenAfter("F7"), 20);
        std::this_thread::sleep_for(3 * kLook);
        key("Return");
        bool shown = false;
        for (int i = 0; i < kScreenLooks && !shown; ++i) {
            std::this_thread::sleep_for(kLook);
            shown = word(kbCurrentScreen) == kBlockScreen;
        }
        ASSERT_TRUE(shown) << "the selection did not lead to the block display (" << word(kbCurrentScreen)
                           << ")";
        std::this_thread::sleep_for(3 * kLook);
    }
    // A new mode brings its own screen on the shell's next timer: the keys come once the current screen
    // has stood still for a few looks, so that change is not taken for the key's.
    bool waitScreenSettled() {
        constexpr int kStill = 5;
        std::uint32_t last = word(kbCurrentScreen);
        int still = 0;
        for (int i = 0; i < kScreenLooks && still < kStill; ++i) {
            std::this_thread::sleep_for(kLook);
            const std::uint32_t now = word(kbCurrentScreen);
            still = now == last ? still + 1 : 0;
            last = now;
        }
        return still >= kStill;
    }
    std::uint8_t byte(std::size_t at) {
        return std::atomic_ref<std::uint8_t>(map_->as<std::uint8_t>()[at]).load();
    }
    static double fileDouble(const std::string& file, std::streamoff at) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(at);
        double value = 0.0;
        in.read(reinterpret_cast<char*>(&value), sizeof value);
        return in ? value : std::nan("");
    }
    std::string shellErrors() { return read("shell.txt.err"); }

    std::string display_;
    pid_t xvfb_ = 0, shell_ = 0;
    Display* dpy_ = nullptr;
    void* xtst_ = nullptr;
    FakeKey fakeKey_ = nullptr;
    FakeMotion fakeMotion_ = nullptr;
    FakeButton fakeButton_ = nullptr;
    std::optional<qv::rt::SharedBlock> map_, bmap_;
};

TEST_F(Xvfb, EachSoftKeyReachesItsScreenInJogMdiAndAuto) {
    startShell({});
    // Reset once after power-on, as the operator does: the machine takes the selector's mode.
    click(kResetX, kResetY);
    // The mode selector starts on JOG; then MDI (three positions back) and AUTO (one more).
    struct Mode {
        int mode, clicks, position; // the position screen of the mode (F1)
    };
    const Mode modes[] = {{4, 0, 0}, {1, 3, 5}, {0, 1, 0}};
    std::map<int, QImage> titles;
    for (const Mode& m : modes) {
        turnSelector(m.clicks);
        ASSERT_TRUE(waitMode(m.mode)) << "mode " << m.mode << " never became active (" << mode() << ")";
        struct Step {
            const char* key;
            int screen;
        };
        const Step steps[] = {{"F2", 1},
                              {"F3", 2},
                              {"F4", 6},
                              {"F9", m.position},
                              {"F5", 7},
                              {"F10", m.position},
                              {"F6", 8},
                              {"F1", 8},
                              {"F9", m.position},
                              {"F1", m.position},
                              {"F8", 10},
                              {"F9", m.position},
                              // the soft-key pages of the screens the row has no key for
                              {"F12", 9},
                              {"F12", 19},
                              {"F12", 9},
                              {"F9", m.position}};
        for (const Step& s : steps) {
            // On the module screens F1 is the module's key (its page), not a screen change.
            const int screen = screenAfter(s.key);
            EXPECT_EQ(screen, s.screen) << "mode " << m.mode << " key " << s.key;
            const QImage title = picture().copy(kTitle);
            if (titles.count(screen) == 0 && (screen == 9 || screen == 19))
                save(picture(), screen == 9 ? "screen9-soft-key-page.png" : "screen19-soft-key-page.png");
            if (titles.count(screen) == 0) {
                for (const auto& [other, image] : titles)
                    EXPECT_NE(image, title) << "screen " << screen << " shows the title of " << other;
                titles[screen] = title;
            } else {
                EXPECT_EQ(titles[screen], title) << "screen " << screen << " in mode " << m.mode;
            }
        }
    }
    // A click on a soft-key area does what its key does (in AUTO): from one screen and one history (F2,
    // then F9 back to the position screen, so that F10 goes back to the same screen either way), the key
    // and the click on its area reach the same screen.
    for (int area = 0; area < kSoftKeyAreas; ++area) {
        const SoftKeyArea& a = kAreas[area];
        SCOPED_TRACE(a.key);
        const auto fromPosition = [&](const std::function<void()>& action) {
            if (word(kbCurrentScreen) != 0) screenAfter("F9"); // F9 is common to every screen
            EXPECT_EQ(screenAfter("F2"), 1);
            EXPECT_EQ(screenAfter("F9"), 0);
            return screenAfter(action);
        };
        const int byKey = fromPosition([&] { key(a.key); });
        const int byClick = fromPosition([&] { click(a.x + a.w / 2, a.y + a.h / 2); });
        EXPECT_EQ(byClick, byKey) << "the click on the area of " << a.key;
    }
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheOffsetKeyShowsTheWorkOffsetScreen) {
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F8"), 10);
    std::this_thread::sleep_for(3 * kLook);
    const QImage shot = picture();
    // The picture for the operator's guide, under the build tree.
    if (const char* build = std::getenv("QV_INSTALL"))
        shot.save(QString::fromStdString(std::string(build) + "../tests/screen10-work-offset.png"));
    // The grid at (15, 75), five rows of 68 for the three axes: the focus cell (2, 1) in blue (left of its
    // right-aligned text), the fixed label cells in grey.
    EXPECT_EQ(shot.pixelColor(15 + 30 + 8, 75 + 2 * 68 + 34), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(15 + 5, 75 + 2 * 68 + 34), QColor(220, 220, 220));
    // Home turns the page, not the screen; typed text goes into the focus cell.
    EXPECT_EQ(screenAfter("Home"), 10);
    EXPECT_EQ(screenAfter("Home"), 10);
    for (const char* k : {"1", "2", "period", "5", "Return"})
        key(k);
    bool stored = false;
    for (int i = 0; i < kScreenLooks && !stored; ++i) {
        std::this_thread::sleep_for(kLook);
        stored = sysDouble(8 * 6145) == 12.5;
    }
    EXPECT_TRUE(stored) << "G54 X never became 12.5";
    // ... and in the root's parameter file: kind 0 starts at byte 10, S[6145] is its element 1377.
    bool written = false;
    for (int i = 0; i < kScreenLooks && !written; ++i) {
        std::this_thread::sleep_for(kLook);
        written = fileDouble(root + "System/QVMill.q2p", 10 + 8 * 1377) == 12.5;
    }
    EXPECT_TRUE(written) << "the parameter file never held G54 X 12.5";
    // Text that is not a number is refused with the invalid-input text; the offset stays.
    const QImage beforeRefusal = picture();
    for (const char* k : {"a", "b", "c", "Return"})
        key(k);
    bool refused = false;
    for (int i = 0; i < kScreenLooks && !refused; ++i) {
        std::this_thread::sleep_for(kLook);
        refused = (byte(kbInputError) & 1u) != 0;
    }
    EXPECT_TRUE(refused) << "\"abc\" set no input error";
    std::this_thread::sleep_for(3 * kLook);
    const QImage refusal = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        refusal.save(QString::fromStdString(std::string(build) + "../tests/screen10-invalid-input.png"));
    EXPECT_NE(refusal, beforeRefusal) << "no invalid-input text shown";
    EXPECT_EQ(sysDouble(8 * 6145), 12.5);
    // The tool screens: the tool labels in yellow, the H labels in cyan.
    struct TTool {
        const char* key;
        int screen;
        QPoint label;
        QColor colour;
        const char* file;
    };
    const TTool tools[] = {
        {"F2", 11, {242, 120}, QColor(255, 255, 192), "screen11-tool-position.png"},
        {"F3", 12, {245 + 35 + 55 + 3, 120}, QColor(192, 220, 220), "screen12-tool-offset.png"}};
    for (const TTool& t : tools) {
        ASSERT_EQ(screenAfter(t.key), t.screen);
        std::this_thread::sleep_for(3 * kLook);
        const QImage tool = picture();
        if (const char* build = std::getenv("QV_INSTALL"))
            tool.save(QString::fromStdString(std::string(build) + "../tests/" + t.file));
        EXPECT_EQ(tool.pixelColor(t.label), t.colour) << t.screen;
        if (t.screen != 11) continue;
        // F7 asks before it clears the geometry; Esc answers no and the box goes.
        key("F7");
        bool asked = false;
        for (int i = 0; i < kScreenLooks && !asked; ++i) {
            std::this_thread::sleep_for(kLook);
            asked = picture() != tool;
        }
        EXPECT_TRUE(asked) << "F7 on screen 11 asked nothing";
        if (const char* build = std::getenv("QV_INSTALL"))
            picture().save(
                QString::fromStdString(std::string(build) + "../tests/screen11-clear-question.png"));
        key("Escape");
        bool gone = false;
        for (int i = 0; i < kScreenLooks && !gone; ++i) {
            std::this_thread::sleep_for(kLook);
            gone = picture() == tool;
        }
        EXPECT_TRUE(gone) << "the question stayed";
        EXPECT_EQ(word(kbCurrentScreen), 11u);
    }
    EXPECT_EQ(screenAfter("F9"), 0);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// An operator message stays through a program run: the offset screen's "Input out of limits" is still set
// and still shown (blinking as it does at rest) while the demo runs, and after it.
TEST_F(Xvfb, TheInputMessageStaysWhileAProgramRuns) {
    const QRect opBox(406, 413, 230, 18); // the operator message box of the small layout
    const QColor opBack(255, 255, 0);     // its yellow face
    startShell({});
    chooseDemo();
    if (HasFatalFailure()) return;
    ASSERT_EQ(screenAfter("F9"), 0);
    ASSERT_EQ(screenAfter("F8"), 10);
    for (const char* k : {"a", "b", "c", "Return"})
        key(k);
    auto shown = [&] {
        for (int i = 0; i < kScreenLooks; ++i) {
            if (nPixels(picture(), opBox, opBack) > 100) return true;
            std::this_thread::sleep_for(kLook);
        }
        return false;
    };
    ASSERT_TRUE(shown()) << "\"abc\" showed no operator message";
    click(kCycleStartX, kCycleStartY);
    bool started = false;
    for (int i = 0; i < kRunLooks && !started; ++i) {
        std::this_thread::sleep_for(kLook);
        started = (byte(kbAutoRunning) & (1u << 2)) != 0;
    }
    ASSERT_TRUE(started) << "cycle start ran nothing";
    EXPECT_TRUE(shown()) << "the message went with the run";
    EXPECT_NE(byte(kbInputError) & 1u, 0u) << "the run cleared the message";
    if ((byte(kbAutoRunning) & (1u << 2)) != 0) save(picture(), "screen10-message-while-running.png");
    for (int i = 0; i < kRunLooks && (byte(kbAutoRunning) & (1u << 2)) != 0; ++i)
        std::this_thread::sleep_for(kLook);
    EXPECT_TRUE(shown()) << "the message did not stay after the run";
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheProgramKeyShowsTheProgramManagerAndItsSelectionRuns) {
    for (const char* f : {"DEMO.nct", "SLOT.nc", "SLOT.nct"})
        fs::copy_file(install + "NC/" + f, root + "NC/" + f);
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    // JOG to AUTO: four positions back on the selector.
    turnSelector(4);
    ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
    const QImage before = picture();
    ASSERT_EQ(screenAfter("F7"), 20);
    std::this_thread::sleep_for(3 * kLook);
    const QImage shown = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        shown.save(QString::fromStdString(std::string(build) + "../tests/screen20-program-manager.png"));
    EXPECT_NE(shown.copy(kProgramList), before.copy(kProgramList)) << "no list drawn";
    // Row 0 is DEMO.nc with its comment; the next row SLOT.nc with another.
    key("Down");
    bool moved = false;
    for (int i = 0; i < kScreenLooks && !moved; ++i) {
        std::this_thread::sleep_for(kLook);
        moved = picture().copy(kProgramComment) != shown.copy(kProgramComment);
    }
    EXPECT_TRUE(moved) << "the comment line did not change with the row";
    if (const char* build = std::getenv("QV_INSTALL"))
        picture().save(QString::fromStdString(std::string(build) + "../tests/screen20-second-program.png"));
    // Enter selects it: F9 brings the position screen and F11 there the block display.
    key("Return");
    bool back = false;
    for (int i = 0; i < kScreenLooks && !back; ++i) {
        std::this_thread::sleep_for(kLook);
        back = word(kbCurrentScreen) == kBlockScreen;
    }
    ASSERT_TRUE(back) << "the selection did not lead to the block display (" << word(kbCurrentScreen) << ")";
    std::this_thread::sleep_for(3 * kLook);
    click(kCycleStartX, kCycleStartY);
    // The program runs and ends at its own end point, X20 Y40, never at DEMO's X50.
    bool started = false;
    for (int i = 0; i < kRunLooks && !started; ++i) {
        std::this_thread::sleep_for(kLook);
        started = (byte(kbAutoRunning) & (1u << 2)) != 0 || sysDouble(kbAxisPosition) > 1.0;
    }
    ASSERT_TRUE(started) << "cycle start ran nothing";
    double maxX = 0.0;
    bool ended = false;
    for (int i = 0; i < kRunLooks && !ended; ++i) {
        std::this_thread::sleep_for(kLook);
        maxX = std::max(maxX, sysDouble(kbAxisPosition));
        ended = (byte(kbAutoRunning) & (1u << 2)) == 0 &&
                std::fabs(sysDouble(kbAxisPosition) - 20.0) < 0.05 &&
                std::fabs(sysDouble(kbWorkY) - 40.0) < 0.05;
    }
    EXPECT_TRUE(ended) << "the axes stand at X" << sysDouble(kbAxisPosition) << " Y" << sysDouble(kbWorkY);
    EXPECT_LT(maxX, 20.5) << "DEMO's rectangle ran";
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheOffsetScreensInKorean) {
    // The Korean installation's data, with the English set's list of real-time processes.
    startKoreanShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    struct TScreen {
        const char* key;
        int screen;
        const char* file;
    };
    const TScreen screens[] = {{"F8", 10, "kor-screen10-work-offset.png"},
                               {"F2", 11, "kor-screen11-tool-position.png"},
                               {"F3", 12, "kor-screen12-tool-offset.png"}};
    for (const TScreen& s : screens) {
        ASSERT_EQ(screenAfter(s.key), s.screen);
        std::this_thread::sleep_for(3 * kLook);
        const QImage shot = picture();
        if (const char* build = std::getenv("QV_INSTALL"))
            shot.save(QString::fromStdString(std::string(build) + "../tests/" + s.file));
        EXPECT_FALSE(shot.isNull());
    }
    EXPECT_EQ(screenAfter("F9"), 0);
    // The program manager in Korean.
    for (const char* f : {"DEMO.nct", "SLOT.nc", "SLOT.nct"})
        fs::copy_file(install + "NC/" + f, root + "NC/" + f);
    ASSERT_EQ(screenAfter("F7"), 20);
    std::this_thread::sleep_for(3 * kLook);
    if (const char* build = std::getenv("QV_INSTALL"))
        picture().save(
            QString::fromStdString(std::string(build) + "../tests/kor-screen20-program-manager.png"));
    EXPECT_EQ(screenAfter("F9"), 0);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheSoftPanelScreenDrivesTheMachine) {
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F7"), 96);
    // Where SoftOP.txt of the small layout puts the items (window pixels).
    const QRect cycleStart(20, 55, 80, 50);
    const QPoint readyLamp(432, 72), servoLamp(432, 112), modeSwitch(65, 235), keyboardButton(585, 230);
    const QRect keyboard(0, 350, 800, 250);
    bool drawn = false;
    QImage shot;
    for (int i = 0; i < kScreenLooks && !drawn; ++i) {
        std::this_thread::sleep_for(kLook);
        shot = picture();
        drawn = shot.pixelColor(readyLamp) == QColor(0, 220, 0) &&
                shot.pixelColor(servoLamp) == QColor(0, 220, 0);
    }
    if (const char* build = std::getenv("QV_INSTALL"))
        shot.save(QString::fromStdString(std::string(build) + "../tests/screen96-soft-panel.png"));
    EXPECT_TRUE(drawn) << "the ready and servo-on lamps are not lit";
    // The button faces are panel grey with their captions on them.
    for (const QRect& face : {cycleStart, cycleStart.translated(90, 0), cycleStart.translated(180, 0)}) {
        EXPECT_EQ(shot.pixelColor(face.topLeft() + QPoint(5, 5)), QColor(192, 192, 192));
        int dark = 0;
        for (int y = face.top() + 3; y < face.bottom() - 3; ++y)
            for (int x = face.left() + 3; x < face.right() - 3; ++x)
                dark += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        EXPECT_GT(dark, 20) << "no caption on the button at " << face.x();
    }
    // The reset button holds X4.2 while it is pressed (at most its 200 ms pulse) and lets it go.
    const QPoint reset = cycleStart.translated(180, 0).center();
    fakeMotion_(dpy_, 0, reset.x(), reset.y(), 0);
    fakeButton_(dpy_, 1, 1, 0);
    XFlush(dpy_);
    bool held = false;
    for (int i = 0; i < 40 && !held; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        held = (word(4 * 4) & (1u << 2)) != 0;
    }
    fakeButton_(dpy_, 1, 0, 0);
    XFlush(dpy_);
    EXPECT_TRUE(held) << "reset never reached X4.2";
    std::this_thread::sleep_for(3 * kLook);
    EXPECT_EQ(word(4 * 4) & (1u << 2), 0u);
    // The keyboard button shows the keyboard at the file's rectangle and hides it again.
    const QImage bare = picture().copy(keyboard);
    click(keyboardButton.x(), keyboardButton.y());
    bool shown = false;
    for (int i = 0; i < kScreenLooks && !shown; ++i) {
        std::this_thread::sleep_for(kLook);
        shown = picture().copy(keyboard) != bare;
    }
    EXPECT_TRUE(shown) << "the keyboard did not show";
    if (const char* build = std::getenv("QV_INSTALL"))
        picture().save(QString::fromStdString(std::string(build) + "../tests/screen96-keyboard.png"));
    click(keyboardButton.x(), keyboardButton.y());
    bool hidden = false;
    for (int i = 0; i < kScreenLooks && !hidden; ++i) {
        std::this_thread::sleep_for(kLook);
        hidden = picture().copy(keyboard) == bare;
    }
    EXPECT_TRUE(hidden) << "the keyboard did not hide";
    // A machine run from the soft panel keeps its screen when the mode changes (PA 323 of channel 0, as
    // the machine builder sets it for such a machine). Four steps back on the soft mode switch: JOG to
    // AUTO on X5, which the PLC hands to the NC.
    MAP_Atomic::vStore(*reinterpret_cast<double*>(map_->as<std::uint8_t>() + 8 * kdModeKeepsScreen), 1.0);
    for (int c = 0; c < 4; ++c) {
        click(modeSwitch.x(), modeSwitch.y());
        std::this_thread::sleep_for(2 * kLook);
    }
    ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
    EXPECT_EQ(word(kbCurrentScreen), 96u);
    EXPECT_EQ(word(5 * 4) & 0xFFu, 1u) << "the mode selector's bits";
    // Leaving the panel: the shell's own switch takes the soft switch's position, the mode stays.
    EXPECT_EQ(screenAfter("F7"), 2);
    std::this_thread::sleep_for(3 * kLook);
    EXPECT_EQ(word(5 * 4) & 0xFFu, 1u) << "the mode selector's bits";
    EXPECT_EQ(mode(), 0);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheSoftPanelsCycleStartRunsTheSelectedProgram) {
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    turnSelector(4);
    ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
    // DEMO chosen on the program manager (its first row), then the soft panel from the machine screen.
    ASSERT_EQ(screenAfter("F7"), 20);
    std::this_thread::sleep_for(3 * kLook);
    key("Return");
    bool back = false;
    for (int i = 0; i < kScreenLooks && !back; ++i) {
        std::this_thread::sleep_for(kLook);
        back = word(kbCurrentScreen) == kBlockScreen;
    }
    ASSERT_TRUE(back) << "the selection did not lead to the block display";
    ASSERT_EQ(screenAfter("F9"), 0);
    ASSERT_EQ(screenAfter("F2"), 1);
    ASSERT_EQ(screenAfter("F7"), 96);
    std::this_thread::sleep_for(3 * kLook);
    const QPoint cycleStart(60, 80), face(25, 60);
    click(cycleStart.x(), cycleStart.y());
    bool started = false;
    for (int i = 0; i < kRunLooks && !started; ++i) {
        std::this_thread::sleep_for(kLook);
        started = (byte(kbAutoRunning) & (1u << 2)) != 0;
    }
    ASSERT_TRUE(started) << "the soft cycle start ran nothing";
    // The button lights (its active colours) while the program runs.
    bool lit = false;
    for (int i = 0; i < kScreenLooks && !lit; ++i) {
        std::this_thread::sleep_for(kLook);
        lit = picture().pixelColor(face) == QColor(255, 255, 255);
    }
    EXPECT_TRUE(lit) << "the cycle start button is not lit while the program runs";
    // The position value texts follow the axes.
    const QRect values(55, 350, 120, 90);
    const QImage idle = picture().copy(values);
    bool moved = false;
    for (int i = 0; i < kRunLooks && !moved; ++i) {
        std::this_thread::sleep_for(kLook);
        moved = sysDouble(kbAxisPosition) > 5.0;
    }
    ASSERT_TRUE(moved) << "X never moved";
    std::this_thread::sleep_for(3 * kLook);
    const QImage running = picture();
    EXPECT_NE(running.copy(values), idle) << "the position values stand still";
    if (const char* build = std::getenv("QV_INSTALL"))
        running.save(QString::fromStdString(std::string(build) + "../tests/screen96-running.png"));
    bool ended = false;
    for (int i = 0; i < kRunLooks && !ended; ++i) {
        std::this_thread::sleep_for(kLook);
        ended = (byte(kbAutoRunning) & (1u << 2)) == 0;
    }
    EXPECT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(word(kbCurrentScreen), 96u);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheMdiScreenRunsATypedBlock) {
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    const QImage jogKeys = picture().copy(kSoftKey3);
    // JOG to MDI: three positions back on the selector; MDI brings the MDI screen.
    turnSelector(3);
    ASSERT_TRUE(waitMode(1)) << "MDI never became active (" << mode() << ")";
    EXPECT_EQ(word(kbCurrentScreen), 5u);
    // A block typed into the input line (under the editor) and Enter: it goes into the editor.
    const QPoint input(170, 391);
    const QRect editor(10, 80, 320, 250);
    const QRect firstLine(40, 102, 284, 18);
    const QImage empty = picture().copy(editor);
    click(input.x(), input.y());
    std::this_thread::sleep_for(kLook);
    for (const char* k : {"G", "0", "1", "X", "1", "0", "period", "F", "6", "0", "0", "Return"}) {
        key(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    bool typed = false;
    for (int i = 0; i < kScreenLooks && !typed; ++i) {
        std::this_thread::sleep_for(kLook);
        typed = picture().copy(editor) != empty;
    }
    EXPECT_TRUE(typed) << "the typed block did not reach the editor";
    const QImage before = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        before.save(QString::fromStdString(std::string(build) + "../tests/screen5-mdi-typed.png"));
    // The caption strip: white text on RGB(0, 0, 220); nothing of the axis display under the editor.
    EXPECT_EQ(before.pixelColor(kCaptionFace), QColor(0, 0, 220));
    EXPECT_GT(iCount(before.copy(kCaptionText), QColor(255, 255, 255)), 20) << "no white caption text";
    EXPECT_EQ(before.pixelColor(kAboveEditor), before.pixelColor(kScreenFace)) << "the axis display shows";
    EXPECT_NE(before.copy(kSoftKey3), jogKeys) << "F3 keeps the JOG screen's caption";
    // Cycle start at the shell's panel: during the cycle the caption changes and the line is selected.
    click(kCycleStartX, kCycleStartY);
    bool running = false;
    for (int i = 0; i < kRunLooks && !running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        running = (byte(kbAutoRunning) & (1u << 2)) != 0;
    }
    EXPECT_TRUE(running) << "the MDI cycle never started";
    std::this_thread::sleep_for(4 * kLook); // a refresh of the screen, and its paint
    const QImage during = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        during.save(QString::fromStdString(std::string(build) + "../tests/screen5-mdi-cycle.png"));
    if ((byte(kbAutoRunning) & (1u << 2)) != 0) {
        EXPECT_NE(during.copy(kCaptionText), before.copy(kCaptionText)) << "the caption still says Edit mode";
        EXPECT_NE(during.copy(firstLine), before.copy(firstLine)) << "the executed line is not selected";
    }
    // The simulated X axis arrives at 10.
    bool arrived = false;
    for (int i = 0; i < kRunLooks && !arrived; ++i) {
        std::this_thread::sleep_for(kLook);
        arrived =
            std::fabs(sysDouble(kbAxisPosition) - 10.0) < 0.005 && (byte(kbAutoRunning) & (1u << 2)) == 0;
    }
    EXPECT_TRUE(arrived) << "X stands at " << sysDouble(kbAxisPosition);
    std::this_thread::sleep_for(4 * kLook);
    const QImage after = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        after.save(QString::fromStdString(std::string(build) + "../tests/screen5-mdi-after.png"));
    EXPECT_EQ(after.copy(kCaptionText), before.copy(kCaptionText)) << "the edit state did not come back";
    // F7 after the cycle empties the editor and stays on the screen.
    key("F7");
    bool cleared = false;
    for (int i = 0; i < kScreenLooks && !cleared; ++i) {
        std::this_thread::sleep_for(kLook);
        cleared = picture().copy(firstLine) != after.copy(firstLine) &&
                  iCount(picture().copy(firstLine), QColor(0, 0, 0)) == 0;
    }
    EXPECT_TRUE(cleared) << "F7 left the block in the editor";
    EXPECT_EQ(word(kbCurrentScreen), 5u);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheMdiScreenInKorean) {
    startKoreanShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    const QImage jogKeys = picture().copy(kSoftKey3);
    turnSelector(3);
    ASSERT_TRUE(waitMode(1)) << "MDI never became active (" << mode() << ")";
    EXPECT_EQ(word(kbCurrentScreen), 5u);
    std::this_thread::sleep_for(3 * kLook);
    const QImage shot = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        shot.save(QString::fromStdString(std::string(build) + "../tests/kor-screen5-mdi.png"));
    EXPECT_EQ(shot.pixelColor(kCaptionFace), QColor(0, 0, 220));
    EXPECT_GT(iCount(shot.copy(kCaptionText), QColor(255, 255, 255)), 20) << "no white caption text";
    EXPECT_NE(shot.copy(kSoftKey3), jogKeys) << "F3 keeps the JOG screen's caption";
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheSoftPanelInKorean) {
    startKoreanShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F7"), 96);
    std::this_thread::sleep_for(3 * kLook);
    const QImage shot = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        shot.save(QString::fromStdString(std::string(build) + "../tests/kor-screen96-soft-panel.png"));
    EXPECT_EQ(shot.pixelColor(25, 60), QColor(192, 192, 192));
    EXPECT_EQ(screenAfter("F7"), 2);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, LiveValuesFollowTheMapWhileTheDemoRuns) {
    startShell({"--run-program", "DEMO"});
    const QImage idleSpindle = picture().copy(kSpindleValue);
    const QImage idleAxes = picture().copy(kAxisValues);
    bool turning = false;
    for (int i = 0; i < kRunLooks && !turning && shellRunning(); ++i) {
        std::this_thread::sleep_for(kLook);
        turning = bakDouble(kdSpindleCommand) == 1000.0 && sysDouble(kbAxisPosition) > 5.0;
    }
    ASSERT_TRUE(turning) << "the demo never reached S1000 and a move in X";
    std::this_thread::sleep_for(3 * kLook); // one refresh of the displays, with room
    const QImage now = picture();
    EXPECT_NE(now.copy(kSpindleValue), idleSpindle) << "the spindle value shows S1000";
    EXPECT_NE(now.copy(kAxisValues), idleAxes) << "the axis positions move";
    // The shell ends itself with the program.
    for (int i = 0; i < kRunLooks && shellRunning(); ++i)
        std::this_thread::sleep_for(kLook);
    EXPECT_FALSE(shellRunning());
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
    EXPECT_NE(read("shell.txt").find("final position"), std::string::npos) << read("shell.txt");
}

// The block display (screen 30) in the small layout, window pixels.
const QRect kBlockList(5, 85, 325, 298);
const QRect kBlockLineCaption(5, 397, 70, 22);
const QRect kBlockCaption(77, 397, 553, 22);
const QRect kBlockProgress(5, 369, 325, 14);
constexpr int kbdAutoLine = 3788;       // backup map: the AUTO block's line of path 0
constexpr int kbdAutoOffset = 3789;     // and its byte offset in the program file
constexpr int kdRestartRequest = 70287; // system map: the restart request of channel 0
constexpr int kbdSpindleDir = 3877;     // backup map: the restart's M3/M4/M5
constexpr int kbdWorkSystem = 3247;     // backup map: the restart's G54-G59

// The byte offset of a line (from 1) in a file as stored.
long lLineOffset(const std::string& file, int line) {
    std::ifstream in(file, std::ios::binary);
    long at = 0;
    std::string text;
    for (int i = 1; i < line && std::getline(in, text); ++i)
        at += static_cast<long>(text.size()) + 1;
    return at;
}

class XvfbBlocks : public Xvfb {
protected:
    void ctrlS() {
        const unsigned control = XKeysymToKeycode(dpy_, XStringToKeysym("Control_L"));
        const unsigned s = XKeysymToKeycode(dpy_, XStringToKeysym("s"));
        fakeKey_(dpy_, control, 1, 0);
        fakeKey_(dpy_, s, 1, 0);
        fakeKey_(dpy_, s, 0, 0);
        fakeKey_(dpy_, control, 0, 0);
        XFlush(dpy_);
    }
    bool errorsSay(const std::string& text) {
        for (int i = 0; i < kScreenLooks; ++i) {
            if (shellErrors().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(kLook);
        }
        return false;
    }
    void save(const QImage& image, const char* name) {
        if (const char* build = std::getenv("QV_INSTALL"))
            image.save(QString::fromStdString(std::string(build) + "../tests/" + name));
    }
    // The captions and the bar in the colours of the block display.
    void expectBlockColours(const QImage& shot, bool progress) {
        EXPECT_GT(nPixels(shot, kBlockLineCaption, QColor(0xDC, 0xDC, 0xDC)), 100) << "line caption grey";
        EXPECT_GT(nPixels(shot, kBlockLineCaption, QColor(0x80, 0, 0)), 10) << "line caption text dark red";
        EXPECT_GT(nPixels(shot, kBlockCaption, QColor(255, 255, 255)), 100) << "block caption white";
        EXPECT_GT(nPixels(shot, kBlockCaption, QColor(0, 0, 0x80)), 10) << "block caption text dark blue";
        EXPECT_GT(nPixels(shot, kBlockProgress, QColor(255, 255, 255)), 10) << "progress background white";
        if (progress) {
            EXPECT_GT(nPixels(shot, kBlockProgress, QColor(0, 0, 0x7F)), 10) << "progress bar";
        }
    }
};

TEST_F(XvfbBlocks, TheBlockDisplayFollowsTheDemoAndCtrlSSetsTheRestartLine) {
    startShell({"--unattended"});
    chooseDemo();
    click(kCycleStartX, kCycleStartY);
    // A few blocks into the program: the selection on the executing line, the captions and the bar.
    bool going = false;
    for (int i = 0; i < kRunLooks && !going; ++i) {
        std::this_thread::sleep_for(kLook);
        going = bakDouble(kbdAutoLine) >= 7.0 && bakDouble(kbdAutoOffset) > 0.0;
    }
    ASSERT_TRUE(going) << "the AUTO block never reached line 7 (" << bakDouble(kbdAutoLine) << ")";
    std::this_thread::sleep_for(3 * kLook);
    const QImage first = picture();
    save(first, "screen30-block-display.png");
    expectBlockColours(first, true);
    // Ctrl+S while the cycle runs: the cycle-start message, answered.
    ctrlS();
    EXPECT_TRUE(errorsSay("You can not change the informations of Restart at Cycle start status!"))
        << shellErrors();
    // Later blocks: the selection (and the captions) move on.
    const double line = bakDouble(kbdAutoLine);
    bool later = false;
    for (int i = 0; i < kRunLooks && !later; ++i) {
        std::this_thread::sleep_for(kLook);
        later = bakDouble(kbdAutoLine) > line;
    }
    ASSERT_TRUE(later) << "the AUTO block stays on line " << line;
    std::this_thread::sleep_for(3 * kLook);
    const QImage second = picture();
    save(second, "screen30-block-display-later.png");
    EXPECT_NE(second.copy(kBlockList), first.copy(kBlockList)) << "the selection did not move";
    EXPECT_NE(second.copy(kBlockLineCaption), first.copy(kBlockLineCaption)) << "the line caption stayed";
    bool ended = false;
    for (int i = 0; i < kRunLooks && !ended; ++i) {
        std::this_thread::sleep_for(kLook);
        ended = (byte(kbAutoRunning) & (1u << 2)) == 0;
    }
    ASSERT_TRUE(ended) << "the program did not end";
    // The restart dialog: line 4 typed over the selected line field, Down to OK through the twelve fields.
    bmap_->as<double>()[kbdSpindleDir] = 3.0;
    bmap_->as<double>()[kbdWorkSystem] = 54.0;
    std::this_thread::sleep_for(3 * kLook);
    const QImage ended_ = picture();
    ctrlS();
    std::this_thread::sleep_for(10 * kLook);
    save(picture(), "screen30-restart-dialog.png");
    key("4");
    for (int i = 0; i < 12; ++i) {
        key("Down");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    key("Return");
    bool set = false;
    for (int i = 0; i < kScreenLooks && !set; ++i) {
        std::this_thread::sleep_for(kLook);
        set = bakDouble(kbdAutoLine) == 4.0;
    }
    ASSERT_TRUE(set) << "the restart line was not set: " << shellErrors();
    EXPECT_EQ(bakDouble(kbdAutoOffset), static_cast<double>(lLineOffset(root + "NC/DEMO.nc", 4)));
    EXPECT_EQ(sysDouble(8 * kdRestartRequest), 1.0);
    std::this_thread::sleep_for(5 * kLook);
    const QImage restart = picture();
    save(restart, "screen30-restart-line4.png");
    EXPECT_NE(restart.copy(kBlockLineCaption), ended_.copy(kBlockLineCaption)) << "line 4 not shown";
    expectBlockColours(restart, false);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The oscilloscope (screen 60) in the small layout, window pixels.
const QRect kScope(60, 110, 526, 310);
const QRect kScopeRunBox(210, 75, 180, 25);
constexpr int kScopeCentreY = 110 + 150;        // the value 0 of the time graph
constexpr double kScopePixelsPerMm = 48 / 20.0; // a cell of 48 pixels, the installation's Y grid of 20 mm

// The rows of a picture region that hold a colour: the first and the last, -1 when none.
std::pair<int, int> rowsWith(const QImage& image, const QRect& region, QColor colour) {
    int first = -1, last = -1;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixelColor(x, y) == colour) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST_F(XvfbBlocks, TheOscilloscopeDrawsTheDemosAxesAndSavesItsPicture) {
    fs::copy_file(install + "System/servoprofile.cfg", root + "System/servoprofile.cfg");
    // DEMO's X end points as the interpreter makes them.
    const std::string records = root + "records.txt";
    const pid_t tool = spawn({install + "tools/nc-records", root + "NC/DEMO.nc"}, records,
                             {"QV_INSTANCE=" + env("QV_INSTANCE") + "_tool"});
    waitpid(tool, nullptr, 0);
    double xMin = 1e9, xMax = -1e9;
    {
        std::ifstream in(records);
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find(" X=");
            if (at == std::string::npos) continue;
            const double x = std::stod(line.substr(at + 3));
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
        }
    }
    ASSERT_EQ(xMin, 0.0) << read("records.txt");
    ASSERT_EQ(xMax, 50.0);

    startShell({"--unattended"});
    chooseDemo();
    if (HasFatalFailure()) return;
    ASSERT_EQ(screenAfter("F9"), 0);
    ASSERT_EQ(screenAfter("F12"), 9);
    ASSERT_EQ(screenAfter("F12"), 19);
    ASSERT_EQ(screenAfter("F1"), 60);
    auto ring = qv::rt::SharedBlock::open("SF_FIFO");
    ASSERT_TRUE(ring.has_value());
    key("F1"); // the chart starts and the interpolator samples
    bool sampling = false;
    for (int i = 0; i < kScreenLooks && !sampling; ++i) {
        std::this_thread::sleep_for(kLook);
        sampling = std::atomic_ref<std::int32_t>(ring->as<std::int32_t>()[0]).load() == 1;
    }
    ASSERT_TRUE(sampling) << "F1 did not start the sampling";
    click(kCycleStartX, kCycleStartY);
    // X went to 50, Y to 30 and X most of the way back: the graph (40 s wide) holds X's way from 0 at
    // its left, its stay at 50 left of the value panel.
    bool there = false;
    for (int i = 0; i < kRunLooks && !there; ++i) {
        std::this_thread::sleep_for(kLook);
        there = sysDouble(kbWorkY) > 29.9 && sysDouble(kbAxisPosition) < 10.0;
    }
    ASSERT_TRUE(there) << "X never came back after Y reached 30";
    std::this_thread::sleep_for(3 * kLook);
    const QImage shot = picture();
    save(shot, "screen60-oscilloscope.png");
    EXPECT_GT(nPixels(shot, kScope, QColor(0, 0, 64)), 100000) << "background";
    EXPECT_GT(nPixels(shot, kScope, QColor(192, 192, 255)), 500) << "grid";
    // The trace left of the value panel and above the grid captions (both in the colour of channel 1). The
    // plot layer is ORed onto the grid layer: yellow (255, 255, 0) over the background shows (255, 255, 64).
    const auto [top, bottom] = rowsWith(shot, QRect(71, 121, 310, 180), QColor(255, 255, 64));
    EXPECT_NEAR(top, kScopeCentreY - xMax * kScopePixelsPerMm, 2) << "X at its largest end point";
    // On the centre line itself the trace ORed onto the grid shows white: X at 0 is the row above it.
    EXPECT_NEAR(bottom, kScopeCentreY - xMin * kScopePixelsPerMm, 2) << "X at its smallest end point";
    EXPECT_GT(nPixels(shot, kScope, QColor(255, 0, 255)), 50) << "a magenta trace of Y";
    EXPECT_GT(nPixels(shot, kScopeRunBox, QColor(220, 220, 220)), 1000) << "run-state box";
    EXPECT_GT(nPixels(shot, kScopeRunBox, QColor(128, 0, 128)), 20) << "Start chart --- Stop Save";

    ctrlS();
    EXPECT_TRUE(errorsSay("Bitmap File is Saved")) << shellErrors();
    bool saved = false;
    for (const auto& e : fs::directory_iterator(root + "S_Graph"))
        saved = saved || (e.path().filename().string().rfind("SG", 0) == 0 &&
                          fs::file_size(e.path()) == 54 + 310 * 1052);
    EXPECT_TRUE(saved);

    // F7: the configuration dialog over the graph; Alt closes it.
    key("F7");
    std::this_thread::sleep_for(10 * kLook);
    const QImage dialog = picture();
    save(dialog, "screen60-config-dialog.png");
    EXPECT_NE(dialog, shot);
    key("Alt_L");
    std::this_thread::sleep_for(5 * kLook);
    EXPECT_TRUE(shellRunning());
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The tool-path screens of the small layout (window pixels): the live view and the test run's view, and the
// test run's title caption "Test PG" (336 + 1 in, the display's list of 14 rows 215 high, + 65 below).
const QRect kLiveView(6, 75, 344, 345);
const QRect kTestView(6, 75, 324, 345);
const QPoint kTestTitle(339, 284);
constexpr std::size_t kbEstimatedTime = 8 * 79594;

TEST_F(XvfbBlocks, TheToolPathScreensDrawTheDemo) {
    startShell({"--unattended"});
    chooseDemo();
    fs::remove(root + "NC/DEMO.Bmp");
    click(kCycleStartX, kCycleStartY);
    bool going = false;
    for (int i = 0; i < kRunLooks && !going; ++i) {
        std::this_thread::sleep_for(kLook);
        going = bakDouble(kbdAutoLine) >= 3.0;
    }
    ASSERT_TRUE(going) << "the demo did not start";
    // F12 on the position screen, then F1 on the soft-key page: the live tool path, the demo redrawn.
    ASSERT_EQ(screenAfter("F9"), 0);
    ASSERT_EQ(screenAfter("F12"), 9);
    ASSERT_EQ(screenAfter("F1"), 50);
    QImage live;
    int white = 0;
    for (int i = 0; i < kScreenLooks && white < 100; ++i) {
        std::this_thread::sleep_for(kLook);
        live = picture();
        white = nPixels(live, kLiveView, QColor(255, 255, 255));
    }
    save(live, "screen50-tool-path.png");
    EXPECT_GT(white, 100) << "no path drawn";
    EXPECT_GT(nPixels(live, kLiveView, QColor(0, 0, 0)), kLiveView.width() * kLiveView.height() / 2)
        << "the view is black";
    // F8 saves the picture beside the program and says so.
    key("F8");
    bool saved = false;
    for (int i = 0; i < kScreenLooks && !saved; ++i) {
        std::this_thread::sleep_for(kLook);
        saved = fs::exists(root + "NC/DEMO.Bmp");
    }
    EXPECT_TRUE(saved) << "no DEMO.Bmp";
    std::this_thread::sleep_for(3 * kLook);
    save(picture(), "screen50-picture-saved.png");
    key("Return");
    bool ended = false;
    for (int i = 0; i < kRunLooks && !ended; ++i) {
        std::this_thread::sleep_for(kLook);
        ended = (byte(kbAutoRunning) & (1u << 2)) == 0;
    }
    ASSERT_TRUE(ended) << "the program did not end";
    // EDIT mode: the program manager, the edit screen with DEMO, and its F8 "Graphic Check".
    ASSERT_EQ(screenAfter("F9"), 0);
    for (int c = 0; c < 7; ++c) {
        rightClick(kModeSwitchX, kModeSwitchY);
        std::this_thread::sleep_for(2 * kLook);
    }
    ASSERT_TRUE(waitMode(7)) << "EDIT never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F7"), 20);
    ASSERT_EQ(screenAfter("F8"), 21);
    ASSERT_EQ(screenAfter("F8"), 51);
    key("F1");
    QImage test;
    white = 0;
    for (int i = 0; i < kRunLooks && (white < 100 || sysDouble(kbEstimatedTime) <= 0.0); ++i) {
        std::this_thread::sleep_for(kLook);
        test = picture();
        white = nPixels(test, kTestView, QColor(255, 255, 255));
    }
    save(test, "screen51-test-run.png");
    EXPECT_GT(white, 100) << "no path drawn";
    EXPECT_GT(sysDouble(kbEstimatedTime), 0.0) << "no time estimated";
    EXPECT_EQ(test.pixelColor(kTestTitle), QColor(192, 192, 192)) << "the title caption on silver";
    EXPECT_EQ(screenAfter("F9"), 0);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(XvfbBlocks, TheOscilloscopeInKorean) {
    fs::copy_file(install + "System/servoprofile.cfg", root + "System/servoprofile.cfg");
    startKoreanShell({"--unattended"});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F12"), 9);
    ASSERT_EQ(screenAfter("F12"), 19);
    ASSERT_EQ(screenAfter("F1"), 60);
    save(picture(), "kor-screen60-oscilloscope.png");
    ctrlS();
    EXPECT_TRUE(errorsSay("현재 그림이 파일로 저장되었습니다")) << shellErrors();
    key("F7");
    std::this_thread::sleep_for(10 * kLook);
    save(picture(), "kor-screen60-config-dialog.png");
    key("Alt_L");
    std::this_thread::sleep_for(5 * kLook);
    EXPECT_TRUE(shellRunning());
}

TEST_F(XvfbBlocks, TheBlockDisplayAndTheRestartMessagesInKorean) {
    startKoreanShell({"--unattended"});
    // In JOG, Ctrl+S only says that the restart data change in AUTO mode.
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    ctrlS();
    EXPECT_TRUE(errorsSay("Restart 정보는 AUTO 모드에서만 변경 할 수 있습니다.")) << shellErrors();
    chooseDemo();
    const QImage shot = picture();
    save(shot, "kor-screen30-block-display.png");
    expectBlockColours(shot, false);
    // The DNC block display from the block display's soft key: empty outside automatic operation.
    ASSERT_EQ(screenAfter("F2"), 31);
    save(picture(), "kor-screen31-dnc-block-display.png");
    ASSERT_EQ(screenAfter("F1"), 30);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The edit screen and the schedule screen, reached through the program manager: in EDIT mode the edit
// screen shows the chosen program, a line typed there is saved when the mode leaves EDIT; the schedule of
// DEMO and a copy runs each entry once through the PLC after the panel's cycle start and gives back the
// selection of its start.
// The machine-data screens of the second soft-key page (small layout, window pixels).
constexpr std::uint32_t kToolLifeScreen = 44, kPartCountScreen = 45;
const QPoint kToolLifeHeader(19, 164);    // header cell "공구번호"
const QPoint kToolLifeUse(80, 202);       // tool 1's use time, left of its text
const QPoint kToolLifeCount(280, 202);    // tool 1's load count, left of its text
const QPoint kClockFace(405, 110);        // inside the clock's silver face
const QRect kTimeText(420, 250, 100, 25); // the calendar's time text
constexpr int kbdTotalCount = 3173;       // backup map: the total machining count of path 0

TEST_F(Xvfb, TheJournalAndTheSecondPagesMachineDataScreensAroundTheDemo) {
    // The launcher's list beside QVStation: one fixture program, which leaves its marker.
    const std::string markers = root + "markers";
    fs::create_directories(markers);
    fs::create_symlink(QV_LAUNCH_FIXTURE, root + "launched");
    std::ofstream(root + "program.txt") << root << "launched\n";
    std::vector<std::string> env{"DISPLAY=" + display_, "LANG=C.UTF-8", "AL_MARKER_DIR=" + markers};
    shell_ = spawn({root + "QVStation"}, root + "shell.txt", env);
    for (int i = 0; i < kBootLooks && !map_; ++i) {
        std::this_thread::sleep_for(kLook);
        map_ = qv::rt::SharedBlock::open("SMAP");
    }
    ASSERT_TRUE(map_.has_value()) << "no system map";
    for (int i = 0; i < kBootLooks && !bmap_; ++i) {
        bmap_ = qv::rt::SharedBlock::open("BMAP");
        if (!bmap_) std::this_thread::sleep_for(kLook);
    }
    bool shown = false;
    for (int i = 0; i < kBootLooks && !shown; ++i) {
        std::this_thread::sleep_for(kLook);
        shown = shellRunning() && titleDrawn();
    }
    ASSERT_TRUE(shown) << "the first screen never showed";
    // DEMO chosen on the program manager and run from the soft panel's cycle start.
    chooseDemo();
    if (HasFatalFailure()) return;
    ASSERT_EQ(screenAfter("F9"), 0);
    ASSERT_EQ(screenAfter("F2"), 1);
    ASSERT_EQ(screenAfter("F7"), 96);
    std::this_thread::sleep_for(3 * kLook);
    const double countBefore = bakDouble(kbdTotalCount);
    click(60, 80);
    bool started = false;
    for (int i = 0; i < kRunLooks && !started; ++i) {
        std::this_thread::sleep_for(kLook);
        started = (byte(kbAutoRunning) & (1u << 2)) != 0;
    }
    ASSERT_TRUE(started) << "the soft cycle start ran nothing";
    bool ended = false;
    for (int i = 0; i < kRunLooks * 2 && !ended; ++i) {
        std::this_thread::sleep_for(kLook);
        ended = (byte(kbAutoRunning) & (1u << 2)) == 0;
    }
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(bakDouble(kbdTotalCount), countBefore + 1.0);
    // F12 and F6 in AUTO: the tool life screen.
    ASSERT_EQ(screenAfter("F9"), 0);
    ASSERT_EQ(screenAfter("F12"), 9);
    ASSERT_EQ(screenAfter("F6"), static_cast<int>(kToolLifeScreen));
    std::this_thread::sleep_for(3 * kLook);
    const QImage life = picture();
    save(life, "eng-screen44-tool-life.png");
    EXPECT_EQ(life.pixelColor(kToolLifeHeader), QColor(220, 220, 220));
    EXPECT_EQ(life.pixelColor(kToolLifeUse), QColor(255, 255, 192));
    EXPECT_EQ(life.pixelColor(kToolLifeCount), QColor(192, 220, 220));
    // F10 back to the page, F7 there: the calendar and count screen.
    ASSERT_EQ(screenAfter("F10"), 9);
    ASSERT_EQ(screenAfter("F7"), static_cast<int>(kPartCountScreen));
    std::this_thread::sleep_for(3 * kLook);
    const QImage count = picture();
    save(count, "eng-screen45-part-count.png");
    EXPECT_EQ(count.pixelColor(kClockFace), QColor(192, 192, 192));
    // The time text: glyphs on the panel's face, so more than the face's colour in its rectangle.
    const QColor face = count.pixelColor(kTimeText.topLeft());
    EXPECT_LT(nPixels(count, kTimeText, face), kTimeText.width() * kTimeText.height()) << "no time text";
    // F7 there starts the listed program.
    key("F7");
    bool marked = false;
    for (int i = 0; i < kRunLooks && !marked; ++i) {
        std::this_thread::sleep_for(kLook);
        marked = fs::exists(markers + "/launched");
    }
    EXPECT_TRUE(marked) << "the listed program was not started";
    EXPECT_EQ(word(kbCurrentScreen), kPartCountScreen);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
    // The run's journal, closed with the shell.
    const std::string journal = read("System/EVLOG001.TXT");
    for (const char* line : {"\tPOWER ON(QV SYSTEM START)\r\n", "\tAUTO_RUN(CYCLE) START\r\n",
                             "\tAUTO_RUN END. CUT_TIME=", "\tPOWER OFF(QV SYSTEM END)\r\n"})
        EXPECT_NE(journal.find(line), std::string::npos) << line << " in\n" << journal;
}

TEST_F(Xvfb, TheSecondPagesMachineDataScreensInKorean) {
    startKoreanShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F12"), 9);
    ASSERT_EQ(screenAfter("F6"), static_cast<int>(kToolLifeScreen));
    std::this_thread::sleep_for(3 * kLook);
    const QImage life = picture();
    save(life, "kor-screen44-tool-life.png");
    EXPECT_EQ(life.pixelColor(kToolLifeUse), QColor(255, 255, 192));
    ASSERT_EQ(screenAfter("F10"), 9);
    ASSERT_EQ(screenAfter("F7"), static_cast<int>(kPartCountScreen));
    std::this_thread::sleep_for(3 * kLook);
    const QImage count = picture();
    save(count, "kor-screen45-part-count.png");
    EXPECT_EQ(count.pixelColor(kClockFace), QColor(192, 192, 192));
    EXPECT_EQ(screenAfter("F9"), 0);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(Xvfb, TheEditAndScheduleScreensRunThePrograms) {
    constexpr std::size_t kbOperatorMsg = 21728; // the operator-message word: bit 12 while scheduling
    constexpr int kdPartCount = 3173;            // backup map: the total machining count
    constexpr std::size_t kbSaving = 8 * 70270;  // the save-in-progress flag
    constexpr std::size_t kbMainProg0 = 664563;  // channel 0's main program name
    const QRect kEditor(10, 80, 340, 325), kTitleBox(430, 76, 205, 23), kScheduleList(430, 100, 205, 320);
    fs::copy_file(root + "NC/DEMO.nc", root + "NC/DEMO2.nc");
    const auto leaves = [this](int screen) {
        for (int i = 0; i < kScreenLooks && word(kbCurrentScreen) == static_cast<std::uint32_t>(screen); ++i)
            std::this_thread::sleep_for(kLook);
        return word(kbCurrentScreen) != static_cast<std::uint32_t>(screen);
    };
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    // JOG to EDIT: three positions on, with the other button.
    for (int c = 0; c < 3; ++c) {
        rightClick(kModeSwitchX, kModeSwitchY);
        std::this_thread::sleep_for(2 * kLook);
    }
    ASSERT_TRUE(waitMode(7)) << "EDIT never became active (" << mode() << ")";
    // DEMO chosen on the program manager (its first row).
    ASSERT_EQ(screenAfter("F7"), 20);
    std::this_thread::sleep_for(3 * kLook);
    const QImage manager = picture();
    key("Return");
    ASSERT_TRUE(leaves(20)) << "the selection stayed on the program manager";
    ASSERT_TRUE(waitScreenSettled());
    // The selection leads on to the block display; F9 back to the mode's position screen.
    if (word(kbCurrentScreen) == kBlockScreen) {
        key("F9");
        ASSERT_TRUE(leaves(static_cast<int>(kBlockScreen)));
        ASSERT_TRUE(waitScreenSettled());
    }
    ASSERT_EQ(screenAfter("F7"), 20);
    ASSERT_EQ(screenAfter("F8"), 21);
    std::this_thread::sleep_for(3 * kLook);
    const QImage edit = picture();
    save(edit, "screen21-edit.png");
    EXPECT_NE(edit.copy(kEditor), manager.copy(kEditor)) << "no editor drawn";

    // A comment typed as the second line; the mode leaves EDIT: DEMO.nc holds it.
    click(200, 200);
    std::this_thread::sleep_for(kLook);
    for (int i = 0; i < 40; ++i) // to the first line
        key("Up");
    key("Down");
    key("Home");
    for (const char* k : {"parenleft", "T", "E", "S", "T", "parenright", "Return"}) { // a comment
        key(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::this_thread::sleep_for(3 * kLook);
    save(picture(), "screen21-typed.png");
    click(kModeSwitchX, kModeSwitchY); // EDIT to STEP
    bool saved = false;
    for (int i = 0; i < kScreenLooks && !saved; ++i) {
        std::this_thread::sleep_for(kLook);
        std::string text = read("NC/DEMO.nc");
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        saved = text.find("(test)") != std::string::npos; // the letters as the keys typed them
    }
    EXPECT_TRUE(saved) << read("NC/DEMO.nc");
    EXPECT_EQ(sysDouble(kbSaving), 0.0);

    // AUTO; the schedule screen through the edit screen's F5; DEMO and DEMO2 scheduled.
    turnSelector(6);
    ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F7"), 20);
    ASSERT_EQ(screenAfter("F8"), 21);
    ASSERT_EQ(screenAfter("F5"), 22);
    std::this_thread::sleep_for(3 * kLook);
    const QImage empty = picture();
    key("Return");
    std::this_thread::sleep_for(2 * kLook);
    key("Down");
    std::this_thread::sleep_for(2 * kLook);
    key("Return");
    std::this_thread::sleep_for(3 * kLook);
    const QImage schedule = picture();
    save(schedule, "screen22-schedule.png");
    EXPECT_NE(schedule.copy(kScheduleList), empty.copy(kScheduleList)) << "no entries drawn";
    const QImage title = schedule.copy(kTitleBox);
    bool blue = false, grey = false;
    for (int y = 2; y < title.height() - 2; ++y)
        for (int x = 2; x < title.width() - 2; ++x) {
            blue = blue || title.pixelColor(x, y) == QColor(0, 0, 255);
            grey = grey || title.pixelColor(x, y) == QColor(192, 192, 192);
        }
    EXPECT_TRUE(blue && grey) << "the title is blue on grey";

    // F8, then cycle start at the panel: DEMO runs, then each entry once; then the schedule stops.
    const double parts = bakDouble(kdPartCount);
    key("F8");
    std::this_thread::sleep_for(3 * kLook);
    EXPECT_NE(word(kbOperatorMsg) & (1u << 12), 0u) << "bit 12 while scheduling";
    click(kCycleStartX, kCycleStartY);
    bool done = false;
    for (int i = 0; i < 4 * kRunLooks && !done && shellRunning(); ++i) {
        std::this_thread::sleep_for(kLook);
        done = bakDouble(kdPartCount) >= parts + 3.0 && (word(kbOperatorMsg) & (1u << 12)) == 0;
    }
    EXPECT_TRUE(done) << "parts " << bakDouble(kdPartCount) - parts;
    std::this_thread::sleep_for(3 * kLook);
    EXPECT_EQ(bakDouble(kdPartCount), parts + 3.0) << "each entry ran once";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map_->as<std::uint8_t>() + kbMainProg0)), "DEMO")
        << "the selection of F8 time is back";
    EXPECT_EQ(word(kbCurrentScreen), 22u);
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The serial transfer screen with COM1 on a pseudo-terminal whose master is the external device: in EDIT
// mode F12, F12, F2 show screen 23 with only F3 and F4 active; F3 and DEMO.nc chosen in the file dialog,
// F5: the device receives DEMO's text while the DNC window shows the file and the transfer on grey; at
// the end the screen's keys are those of the start again without an operator key. In DNC mode F3 refuses.
class XvfbSerial : public Xvfb {
protected:
    void SetUp() override {
        Xvfb::SetUp();
        if (IsSkipped()) return;
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        std::ofstream(root + "SerialPorts.txt") << "COM1  " << name << "\n";
    }
    void TearDown() override {
        Xvfb::TearDown();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    // What the device has received so far.
    std::string received() {
        char buf[512];
        for (ssize_t n = 0; (n = ::read(master_, buf, sizeof buf)) > 0;)
            got_.append(buf, static_cast<std::size_t>(n));
        return got_;
    }
    // The inside of a soft key shows a caption (more than its face colour) when the key is active.
    bool keyActive(const QImage& shot, int f) {
        const QImage face =
            shot.copy(kAreas[f + 1].x + 4, kAreas[f + 1].y + 4, kAreas[f + 1].w - 8, kAreas[f + 1].h - 8);
        const QRgb first = face.pixel(0, 0);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (face.pixel(x, y) != first) return true;
        return false;
    }
    std::vector<bool> keys(const QImage& shot) {
        return {keyActive(shot, 3), keyActive(shot, 4), keyActive(shot, 5), keyActive(shot, 8)};
    }
    // EDIT mode from power-on, then screen 23 through the soft-key pages.
    void toSerialScreenInEdit() {
        ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
        for (int c = 0; c < 3; ++c) {
            rightClick(kModeSwitchX, kModeSwitchY);
            std::this_thread::sleep_for(2 * kLook);
        }
        ASSERT_TRUE(waitMode(7)) << "EDIT never became active (" << mode() << ")";
        ASSERT_EQ(screenAfter("F12"), 9);
        ASSERT_EQ(screenAfter("F12"), 19);
        ASSERT_EQ(screenAfter("F2"), 23);
        std::this_thread::sleep_for(3 * kLook);
    }
    // F3, DEMO.nc chosen (the first row of the NC folder), F5; a picture of the running transfer.
    QImage sendDemo() {
        key("F3");
        std::this_thread::sleep_for(5 * kLook); // the dialog opens, centred over the shell
        // Without a window manager the keys go to the window under the pointer: a click on the dialog's
        // first row (files come first: DEMO.nc), then Enter chooses it.
        click(kDialogFirstRow.x(), kDialogFirstRow.y());
        std::this_thread::sleep_for(2 * kLook);
        key("Return");
        std::this_thread::sleep_for(10 * kLook); // and the DNC window's refresh shows the file
        chosen_ = picture();
        key("F5");
        // While the transfer runs only F8 is active: the last picture of that, taken after the device had
        // its first bytes, shows the transfer in the DNC window. The keys of the start come back after
        // the end (the window's F8 follows the end code by a second).
        QImage during;
        for (int i = 0; i < kRunLooks; ++i) {
            const QImage shot = picture();
            const std::vector<bool> now = keys(shot);
            if (now == kRunningKeys && !received().empty()) during = shot;
            if (now == kIdleKeys) break;
        }
        return during;
    }
    bool backToIdleKeys() {
        for (int i = 0; i < kScreenLooks * 2; ++i) {
            std::this_thread::sleep_for(kLook);
            if (keys(picture()) == kIdleKeys) return true;
        }
        return false;
    }
    int greyPixels(const QImage& shot) const {
        return iCount(shot.copy(kStatusDialog), QColor(192, 192, 192));
    }

    const QRect kStatusDialog{10, 80, 620, 330}; // the DNC window's status dialog (small layout)
    const QPoint kDialogFirstRow{200, 151};      // the file dialog's first row
    const std::vector<bool> kIdleKeys{true, true, false, false}, kChosenKeys{false, false, true, true},
        kRunningKeys{false, false, false, true};
    int master_ = -1, slave_ = -1;
    std::string got_;
    QImage chosen_;
};

TEST_F(XvfbSerial, TheSerialTransferScreenSendsAProgramAndRefusesInDncMode) {
    const std::string demo = read("NC/DEMO.nc");
    ASSERT_FALSE(demo.empty());
    startShell({"--unattended"});
    toSerialScreenInEdit();
    const QImage idle = picture();
    save(idle, "screen23-serial.png");
    EXPECT_EQ(keys(idle), kIdleKeys) << "F3, F4 active, F5, F8 grey";
    EXPECT_GT(greyPixels(idle), kStatusDialog.width() * kStatusDialog.height() / 4)
        << "the grey status dialog";
    const QImage during = sendDemo();
    EXPECT_EQ(keys(chosen_), kChosenKeys) << "a file chosen: F5 and F8";
    EXPECT_NE(chosen_.copy(kStatusDialog), idle.copy(kStatusDialog)) << "the chosen file is shown";
    ASSERT_FALSE(during.isNull()) << "no picture of the running transfer";
    save(during, "screen23-serial-send.png");
    EXPECT_GT(greyPixels(during), kStatusDialog.width() * kStatusDialog.height() / 4);
    bool whole = false;
    for (int i = 0; i < kRunLooks && !whole; ++i) {
        whole = received() == demo + '\x14';
        if (!whole) std::this_thread::sleep_for(kLook);
    }
    EXPECT_TRUE(whole) << received();
    EXPECT_TRUE(backToIdleKeys()) << "the captions of the start again";
    EXPECT_EQ(word(kbCurrentScreen), 23u);
    save(picture(), "screen23-serial-done.png");

    // DNC mode (five positions back from EDIT): F3 refuses with its box.
    for (int c = 0; c < 5; ++c) {
        click(kModeSwitchX, kModeSwitchY);
        std::this_thread::sleep_for(2 * kLook);
    }
    ASSERT_TRUE(waitMode(2)) << "DNC never became active (" << mode() << ")";
    if (word(kbCurrentScreen) != 23u) {
        ASSERT_EQ(screenAfter("F12"), 9);
        ASSERT_EQ(screenAfter("F12"), 19);
        ASSERT_EQ(screenAfter("F2"), 23);
    }
    std::this_thread::sleep_for(3 * kLook);
    key("F3");
    bool refused = false;
    for (int i = 0; i < kScreenLooks && !refused; ++i) {
        std::this_thread::sleep_for(kLook);
        refused = shellErrors().find("DNC 모드에서는 파일 송신을 할 수 없습니다.") != std::string::npos;
    }
    EXPECT_TRUE(refused) << shellErrors();
    std::this_thread::sleep_for(3 * kLook);
    EXPECT_EQ(keys(picture()), kIdleKeys) << "nothing else: no file chosen";
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(XvfbSerial, TheSerialTransferScreenInKorean) {
    const std::string demo = read("NC/DEMO.nc");
    startKoreanShell({"--unattended"});
    toSerialScreenInEdit();
    save(picture(), "kor-screen23-serial.png");
    const QImage during = sendDemo();
    ASSERT_FALSE(during.isNull()) << "no picture of the running transfer";
    save(during, "kor-screen23-serial-send.png");
    bool whole = false;
    for (int i = 0; i < kRunLooks && !whole; ++i) {
        whole = received() == demo + '\x14';
        if (!whole) std::this_thread::sleep_for(kLook);
    }
    EXPECT_TRUE(whole) << received();
    stopShell();
}

// The Korean edit and schedule screens: their captions and title (pictures under the build tree).
TEST_F(Xvfb, TheEditAndScheduleScreensInKorean) {
    startKoreanShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    turnSelector(4);
    ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F7"), 20);
    ASSERT_EQ(screenAfter("F8"), 21);
    std::this_thread::sleep_for(3 * kLook);
    const QImage edit = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        edit.save(QString::fromStdString(std::string(build) + "../tests/kor-screen21-edit.png"));
    ASSERT_EQ(screenAfter("F5"), 22);
    std::this_thread::sleep_for(3 * kLook);
    const QImage schedule = picture();
    if (const char* build = std::getenv("QV_INSTALL"))
        schedule.save(QString::fromStdString(std::string(build) + "../tests/kor-screen22-schedule.png"));
    EXPECT_NE(edit.copy(0, 436, 640, 42), schedule.copy(0, 436, 640, 42)) << "the soft keys changed";
    EXPECT_EQ(screenAfter("F9"), 0) << "F9 goes to the position screen";
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The soft panel's mode selector shows the mode the machine is in and steps on from it, and every mode is
// reached from the panel (it stays while its selector turns). The reset key (Escape) does what RESET does:
// after the soft emergency stop is let go it clears "G90000 Emergency Stop" and the machine is ready
// again, and in MDI it ends the automatic operation of a running block.
TEST_F(Xvfb, TheSoftSelectorShowsTheModeAndTheResetKeyResets) {
    constexpr std::size_t kbEStopAlarm = 4 * (512 + 900); // G900: bit 0 the emergency stop
    constexpr std::size_t kbReady = 4 * 4512;             // F0 of path 0: bits 0 and 1 NC and servo ready
    const QPoint modeSwitch(65, 235), estop(340, 90);
    const QRect selector(30, 200, 70, 70);
    const auto until = [this](const std::function<bool()>& done) {
        for (int i = 0; i < kScreenLooks * 4; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(kLook);
        }
        return done();
    };
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    // The shell's selector to ZRN and back: the soft panel opened afterwards shows JOG all the same.
    turnSelector(1);
    ASSERT_TRUE(waitMode(3));
    rightClick(kModeSwitchX, kModeSwitchY);
    ASSERT_TRUE(waitMode(4));
    ASSERT_EQ(screenAfter("F7"), 96);
    std::this_thread::sleep_for(5 * kLook);
    const QImage jog = picture();
    save(jog, "screen96-jog.png");
    // One step on: MPG, the position after JOG; one back: JOG again, the same picture of the switch.
    rightClick(modeSwitch.x(), modeSwitch.y());
    EXPECT_TRUE(waitMode(5)) << "one step on from JOG gave mode " << mode();
    click(modeSwitch.x(), modeSwitch.y());
    EXPECT_TRUE(waitMode(4)) << mode();
    std::this_thread::sleep_for(3 * kLook);
    EXPECT_EQ(picture().copy(selector), jog.copy(selector)) << "the switch does not stand at JOG";
    // Four steps back, each mode reached in turn, and the panel stays: ZRN, DNC, MDI, AUTO.
    for (int m : {3, 2, 1, 0}) {
        click(modeSwitch.x(), modeSwitch.y());
        EXPECT_TRUE(waitMode(m)) << "mode " << m << " never became active (" << mode() << ")";
        EXPECT_EQ(word(kbCurrentScreen), 96u) << "mode " << m << " left the soft panel";
    }
    save(picture(), "screen96-auto.png");

    // The soft emergency stop, pressed and let go: the alarm stays latched until a reset.
    click(estop.x(), estop.y());
    EXPECT_TRUE(until([&] { return (word(kbEStopAlarm) & 1u) != 0; })) << "no emergency stop alarm";
    std::this_thread::sleep_for(3 * kLook);
    save(picture(), "screen96-estop.png");
    click(estop.x(), estop.y());
    std::this_thread::sleep_for(10 * kLook);
    EXPECT_NE(word(kbEStopAlarm) & 1u, 0u) << "letting the button go released the latch";
    key("Escape");
    EXPECT_TRUE(until([&] { return (word(kbEStopAlarm) & 1u) == 0; })) << "Escape left G90000";
    EXPECT_TRUE(until([&] { return (word(kbReady) & 3u) == 3u; })) << "the machine is not ready again";
    std::this_thread::sleep_for(3 * kLook);
    save(picture(), "screen96-after-escape.png");

    // MDI from the soft panel (one step on from AUTO), then the MDI screen; a long block runs and Escape
    // ends it: the automatic operation ends with it.
    rightClick(modeSwitch.x(), modeSwitch.y());
    ASSERT_TRUE(waitMode(1)) << mode();
    key("F9"); // the position screen of the mode: MDI
    ASSERT_TRUE(until([&] { return word(kbCurrentScreen) == 5u; })) << word(kbCurrentScreen);
    std::this_thread::sleep_for(3 * kLook);
    click(170, 391);
    std::this_thread::sleep_for(kLook);
    for (const char* k : {"G", "0", "1", "X", "2", "0", "0", "period", "F", "1", "0", "0", "Return"}) {
        key(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::this_thread::sleep_for(3 * kLook);
    click(kCycleStartX, kCycleStartY);
    EXPECT_TRUE(until([&] { return (byte(kbAutoRunning) & (1u << 2)) != 0; })) << "the block never started";
    std::this_thread::sleep_for(5 * kLook);
    key("Escape");
    EXPECT_TRUE(until([&] { return (byte(kbAutoRunning) & (1u << 2)) == 0; }))
        << "Escape left the automatic operation on";
    const double x = sysDouble(kbAxisPosition);
    std::this_thread::sleep_for(10 * kLook);
    EXPECT_LT(std::fabs(sysDouble(kbAxisPosition) - x), 0.01) << "the axis moves on after the reset";
    EXPECT_LT(x, 199.0) << "the block was not stopped";
    save(picture(), "screen5-after-escape.png");
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The panel's keyboard key shows the on-screen keyboard over the screens that take text, and its keys type
// into the field touched last: the MDI line, the editor of the edit screen.
TEST_F(Xvfb, TheKeyboardKeyTypesIntoTheMdiLineAndTheEditor) {
    const QPoint keyboardKey(717, 212);
    const QRect keyboard(0, 400, 800, 200);
    // Keys of the keyboard across the window's lower third (five rows of 40 pixels from y 400).
    const QPoint kG(315, 500), k0(525, 420), k1(75, 420), kEnter(680, 500), kX(185, 540);
    const auto changes = [this](const QRect& area, const QImage& before) {
        for (int i = 0; i < kScreenLooks; ++i) {
            if (picture().copy(area) != before) return true;
            std::this_thread::sleep_for(kLook);
        }
        return false;
    };
    const auto touch = [this](const QPoint& at) {
        click(at.x(), at.y());
        std::this_thread::sleep_for(2 * kLook);
    };
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    turnSelector(3);
    ASSERT_TRUE(waitMode(1)) << "MDI never became active (" << mode() << ")";
    std::this_thread::sleep_for(3 * kLook);
    const QRect editor(10, 80, 320, 250);
    const QImage bare = picture();
    touch({170, 391}); // the MDI line
    touch(keyboardKey);
    EXPECT_TRUE(changes(keyboard, bare.copy(keyboard))) << "the keyboard did not show";
    save(picture(), "screen5-keyboard.png");
    for (const QPoint& k : {kG, k0, k1, kEnter})
        touch(k);
    EXPECT_TRUE(changes(editor, bare.copy(editor))) << "the typed block did not reach the editor";
    save(picture(), "screen5-keyboard-typed.png");
    // The keyboard key again hides it.
    touch(keyboardKey);
    const QRect band(0, 480, 640, 120); // the panel's bottom band, under the keyboard's lower rows
    bool hidden = false;
    for (int i = 0; i < kScreenLooks && !hidden; ++i) {
        std::this_thread::sleep_for(kLook);
        hidden = picture().copy(band) == bare.copy(band);
    }
    EXPECT_TRUE(hidden) << "the keyboard stayed";
    // The work offsets (F8): "12" typed into G54 X with the keyboard's keys becomes 12, every key taken.
    ASSERT_EQ(screenAfter("F8"), 10);
    std::this_thread::sleep_for(3 * kLook);
    const QPoint k2(125, 420), g54X(80, 75 + 2 * 68 + 34);
    touch(g54X);
    touch(keyboardKey);
    for (const QPoint& k : {k1, k2, kEnter})
        touch(k);
    bool twelve = false;
    for (int i = 0; i < kScreenLooks && !twelve; ++i) {
        std::this_thread::sleep_for(kLook);
        twelve = sysDouble(8 * 6145) == 12.0;
    }
    EXPECT_TRUE(twelve) << "G54 X is " << sysDouble(8 * 6145) << ", not 12";
    save(picture(), "screen10-keyboard-typed.png");
    touch(keyboardKey);
    ASSERT_EQ(screenAfter("F9"), 5);
    // AUTO, the program manager and the edit screen: a letter typed into the program.
    turnSelector(1);
    ASSERT_TRUE(waitMode(0)) << mode();
    ASSERT_EQ(screenAfter("F7"), 20);
    ASSERT_EQ(screenAfter("F8"), 21);
    std::this_thread::sleep_for(3 * kLook);
    const QRect text(10, 80, 340, 200);
    const QImage program = picture().copy(text);
    touch({200, 120});
    touch(keyboardKey);
    touch(kX);
    EXPECT_TRUE(changes(text, program)) << "the editor took nothing";
    save(picture(), "screen21-keyboard-typed.png");
    touch(keyboardKey);
    // F7 turns the soft keys to the UTIL page: their captions change at once.
    const QRect softKeys(0, 436, 640, 42);
    std::this_thread::sleep_for(3 * kLook);
    const QImage mainPage = picture().copy(softKeys);
    key("F7");
    EXPECT_TRUE(changes(softKeys, mainPage)) << "the soft keys still read Open/Save";
    save(picture(), "screen21-util.png");
    key("F1"); // the find dialog (a picture under the build tree)
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen21-find.png");
    key("Escape");
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The program manager as the operator drives it: DEMO copied and pasted into its own folder asks what to
// do with the program that exists; S and a new name make the copy; F5 renames a program in place.
TEST_F(Xvfb, TheProgramManagerCopiesAndRenamesAProgram) {
    const auto type = [this](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            key(k);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    turnSelector(4);
    ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F7"), 20);
    std::this_thread::sleep_for(3 * kLook);
    type({"F1", "F4"});
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen20-paste-question.png");
    type({"s"});
    std::this_thread::sleep_for(3 * kLook);
    type({"1", "2", "3", "4", "Return"});
    EXPECT_TRUE(bAppears("NC/1234.nc")) << "no copy";
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen20-copied.png");
    if (fs::exists(root + "NC/1234.nc")) {
        EXPECT_EQ(read("NC/1234.nc"), read("NC/DEMO.nc"));
    }
    // F5 on the first row renames it.
    type({"Home", "F5"});
    std::this_thread::sleep_for(3 * kLook);
    save(picture(), "screen20-rename.png");
    type({"5", "6", "7", "8", "Return"});
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen20-renamed.png");
    EXPECT_TRUE(bAppears("NC/5678.nc")) << "no renamed program";
    // F2 moves the renamed program (the first row). Pasted into its own folder it is refused ("This file
    // already exists.", a move never replaces a file, and the move ends); moved again, ".." (the third
    // row) opens the folder above and F4 there moves it: the new file holds the program, the old is gone.
    const std::string moved = fs::exists(root + "NC/5678.nc") ? read("NC/5678.nc") : std::string();
    type({"Home", "F2", "F4"});
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen20-move-refused.png");
    EXPECT_TRUE(fs::exists(root + "NC/5678.nc")) << "the refused move lost the program";
    type({"Home", "F2", "Down", "Down", "Return"});
    std::this_thread::sleep_for(5 * kLook);
    type({"F4"});
    EXPECT_TRUE(bAppears("5678.nc")) << "no moved program";
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen20-moved.png");
    if (fs::exists(root + "5678.nc")) {
        EXPECT_EQ(read("5678.nc"), moved);
    }
    EXPECT_FALSE(fs::exists(root + "NC/5678.nc")) << "the moved program stayed where it was";
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The edit screen's file dialog as the operator drives it: F4 (save as) with a name typed into its name
// field writes the program under that name; F1 (open) shows the folder's programs.
TEST_F(Xvfb, TheEditScreensFileDialogSavesAsAndOpens) {
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    turnSelector(4);
    ASSERT_TRUE(waitMode(0)) << "AUTO never became active (" << mode() << ")";
    ASSERT_EQ(screenAfter("F7"), 20);
    ASSERT_EQ(screenAfter("F8"), 21);
    std::this_thread::sleep_for(3 * kLook);
    const QRect editor(30, 100, 310, 270);
    const QImage empty = picture().copy(editor);
    // F1 opens the dialog on the program folder, DEMO on its first row; Enter opens it into the editor.
    key("F1");
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen21-open.png");
    key("Return");
    bool opened = false;
    for (int i = 0; i < kScreenLooks && !opened; ++i) {
        std::this_thread::sleep_for(kLook);
        opened = picture().copy(editor) != empty;
    }
    EXPECT_TRUE(opened) << "the editor shows no program";
    save(picture(), "screen21-opened.png");
    // F4 asks for a name in its name field (it has the focus); Enter saves the text under it.
    key("F4");
    std::this_thread::sleep_for(5 * kLook);
    save(picture(), "screen21-save-as.png");
    for (const char* k : {"7", "7", "7", "Return"})
        key(k);
    EXPECT_TRUE(bAppears("NC/777.nc")) << "no program saved as 777";
    std::this_thread::sleep_for(3 * kLook);
    save(picture(), "screen21-saved-as.png");
    if (fs::exists(root + "NC/777.nc")) {
        EXPECT_NE(read("NC/777.nc").find("N10 G90 G17 G54"), std::string::npos) << read("NC/777.nc");
    }
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The ladder monitor (screen 70) in the small layout, window pixels: the view's rectangle, the colours the
// ladder draws its rails and its conducting elements in, the soft-key areas of its two captions and the
// shell panel's emergency stop.
constexpr std::uint32_t kLadderScreen = 70;
const QRect kLadderView(10, 76, 620, 337);
const QColor kRail(122, 10, 255), kLive(255, 0, 255);
const QRect kOptionKey(128, 436, 62, 42), kFindKey(256, 436, 62, 42);
const QRect kPlainKeys[] = {QRect(64, 436, 62, 42), QRect(192, 436, 62, 42)};
const QPoint kEStop(715, 80);
const QRect kEStopContact(84, 246, 20, 20);  // the contact X4.3, second row of the second rung
constexpr std::size_t kbPanelInputs = 4 * 4; // X4 of the system map
constexpr std::uint32_t kEStopBit = 1u << 3; // X4.3

// The text of a soft-key area: its dark pixels.
int nDark(const QImage& image, const QRect& region) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return n;
}

class XvfbLadder : public Xvfb {
protected:
    // From a mode screen to the ladder monitor by its keys: the two soft-key pages, then F3.
    void toLadder() {
        ASSERT_EQ(screenAfter("F12"), 9);
        ASSERT_EQ(screenAfter("F12"), 19);
        ASSERT_EQ(screenAfter("F3"), static_cast<int>(kLadderScreen));
    }
    // The picture once the view shows the program: its rails drawn.
    QImage ladderPicture() {
        QImage shot;
        for (int i = 0; i < kScreenLooks; ++i) {
            std::this_thread::sleep_for(kLook);
            shot = picture();
            if (nPixels(shot, kLadderView, kRail) > kRailPixels) break;
        }
        return shot;
    }
    // The emergency-stop contact's conducting colour within the looks a refresh is given.
    bool bContactLive(bool live) {
        for (int i = 0; i < kScreenLooks; ++i) {
            std::this_thread::sleep_for(kLook);
            if ((nPixels(picture(), kEStopContact, kLive) > 0) == live) return true;
        }
        return false;
    }
    // The shell panel's emergency stop clicked: X4.3 follows it.
    void clickEStop(bool pressed) {
        click(kEStop.x(), kEStop.y());
        bool set = false;
        for (int i = 0; i < kScreenLooks && !set; ++i) {
            std::this_thread::sleep_for(kLook);
            set = ((word(kbPanelInputs) & kEStopBit) != 0) == pressed;
        }
        ASSERT_TRUE(set) << "the emergency stop did not reach X4.3";
    }
    static constexpr int kRailPixels = 300; // two rails down the view's height
};

TEST_F(XvfbLadder, TheLadderMonitorShowsTheLoadedProgramAndTheEmergencyStopLive) {
    const std::string program = read("PLC/QVMill.#LA");
    ASSERT_FALSE(program.empty());
    startShell({"--unattended"});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    toLadder();
    if (HasFatalFailure()) return;
    const QImage shot = ladderPicture();
    save(shot, "screen70-ladder-monitor.png");
    EXPECT_GT(nPixels(shot, kLadderView, kRail), kRailPixels) << "the rails";
    EXPECT_GT(nPixels(shot, kLadderView, kLive), 20) << "R0.7, always on";
    EXPECT_EQ(nPixels(shot, kEStopContact, kLive), 0) << "X4.3 before the emergency stop";
    for (const QRect& plain : kPlainKeys) {
        EXPECT_GT(nDark(shot, kOptionKey), nDark(shot, plain)) << "View~Option";
        EXPECT_GT(nDark(shot, kFindKey), nDark(shot, plain)) << "Find";
    }
    clickEStop(true);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(bContactLive(true)) << "X4.3 pressed";
    save(picture(), "screen70-ladder-monitor-emergency-stop.png");
    clickEStop(false);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(bContactLive(false)) << "X4.3 released";
    stopShell();
    EXPECT_EQ(read("PLC/QVMill.#LA"), program);
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

TEST_F(XvfbLadder, TheLadderMonitorInKorean) {
    startKoreanShell({"--unattended"});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    toLadder();
    if (HasFatalFailure()) return;
    const QImage shot = ladderPicture();
    save(shot, "kor-screen70-ladder-monitor.png");
    EXPECT_GT(nPixels(shot, kLadderView, kRail), kRailPixels) << "the rails";
    EXPECT_GT(nPixels(shot, kLadderView, kLive), 20) << "R0.7, always on";
    for (const QRect& plain : kPlainKeys) {
        EXPECT_GT(nDark(shot, kOptionKey), nDark(shot, plain)) << "보기~옵션";
        EXPECT_GT(nDark(shot, kFindKey), nDark(shot, plain)) << "찾기";
    }
    stopShell();
    EXPECT_EQ(shellErrors().find("QPainter"), std::string::npos) << shellErrors();
}

// The shell idle on each screen the keys reach uses little of a processor: a screen that repaints itself
// without end (a control that asks the window for its colours while it paints, and the window that
// repaints everything on each message) shows as a processor kept busy. The bound, a quarter of one
// processor over three seconds, lies far above an idle screen (a few per cent, the sanitizers included)
// and far below a repaint loop (a whole processor).
TEST_F(Xvfb, EveryScreenIsIdleWhenNothingChanges) {
    constexpr double kIdleBound = 0.25; // of one processor
    constexpr auto kMeasure = std::chrono::seconds(3);
    const long ticks = sysconf(_SC_CLK_TCK);
    // The processor time the shell's process has used (user and system), in seconds.
    const auto cpu = [&] {
        std::ifstream in("/proc/" + std::to_string(shell_) + "/stat");
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream rest(all.substr(all.rfind(')') + 2)); // from field 3, the state
        std::string skip;
        for (int field = 3; field < 14; ++field)
            rest >> skip;
        unsigned long long user = 0, system = 0;
        rest >> user >> system;
        return static_cast<double>(user + system) / static_cast<double>(ticks);
    };
    std::map<int, double> load;
    const auto measure = [&](int screen) {
        ASSERT_TRUE(waitScreenSettled());
        ASSERT_EQ(word(kbCurrentScreen), static_cast<std::uint32_t>(screen));
        std::this_thread::sleep_for(5 * kLook); // the screen's first refreshes
        const double before = cpu();
        const auto from = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasure);
        const double used = cpu() - before;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - from;
        load[screen] = std::max(load[screen], used / wall.count());
    };
    struct TStep {
        const char* key;
        int screen;
    };
    const auto walk = [&](const std::vector<TStep>& steps) {
        for (const TStep& s : steps) {
            SCOPED_TRACE(std::string("key ") + s.key);
            ASSERT_EQ(screenAfter(s.key), s.screen);
            measure(s.screen);
        }
    };
    startShell({});
    ASSERT_TRUE(resetToJog()) << "JOG never became active (" << mode() << ")";
    measure(2);
    walk({{"F1", 0},  {"F2", 1},  {"F3", 2},  {"F4", 6},   {"F9", 0},  {"F5", 7}, {"F10", 0},
          {"F6", 8},  {"F9", 0},  {"F8", 10}, {"F2", 11},  {"F3", 12}, {"F9", 0}, {"F7", 20},
          {"F8", 21}, {"F5", 22}, {"F9", 0},  {"F11", 30}, {"F2", 31}, {"F9", 0}, {"F2", 1},
          {"F7", 96}, {"F7", 1},  {"F12", 9}, {"F12", 19}, {"F3", 70}, {"F9", 0}});
    // The other modes' screens: ZRN, DNC and MDI one position back each, then AUTO, and EDIT at the far end.
    for (const auto& [m, screen] : std::vector<std::pair<int, int>>{{3, 1}, {2, 3}, {1, 5}, {0, 0}}) {
        turnSelector(1);
        ASSERT_TRUE(waitMode(m)) << "mode " << m << " never became active (" << mode() << ")";
        measure(screen);
    }
    for (int c = 0; c < 7; ++c) {
        rightClick(kModeSwitchX, kModeSwitchY);
        std::this_thread::sleep_for(2 * kLook);
    }
    ASSERT_TRUE(waitMode(7)) << "EDIT never became active (" << mode() << ")";
    measure(4);
    walk({{"F7", 20}, {"F8", 21}});
    for (const auto& [screen, share] : load) {
        std::printf("screen %3d: %5.1f %% of a processor\n", screen, 100.0 * share);
        EXPECT_LT(share, kIdleBound) << "screen " << screen << " keeps the shell busy";
    }
    stopShell();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // QImage reads the pictures
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
