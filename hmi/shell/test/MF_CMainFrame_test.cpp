// The main frame in this process over the real kernel manager (no real-time processes): its timers and
// request protocols counted in ticks, the reset key and the screen requests of the map.
#include "ShellRoot.h"

#include <QApplication>

#include <chrono>
#include <thread>

#include "MAP_CMapMnger.h"
#include "MAP_TData.h"
#include "MF_CMainFrame.h"
#include "MF_MessageBox.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/semaphore.h"

using namespace shelltest;
namespace L = MAP_Layout;

namespace {

constexpr std::size_t kbErrors = 21248, kbHigher = 21408, kbSignals = 18072, kbScreenRequest = 636808,
                      kbCurrentScreen = 30064, kbModeScreens = 5091 * 8;

class MainFrame : public ShellRoot {
protected:
    void SetUp() override {
        ShellRoot::SetUp();
        MF_vSetUnattended(true);
        fs::remove(root + "Data/ENG/HMIData_S/rtss.txt"); // no process is named
        MF_CMainFrame::Hooks hooks;
        // The pauses of the start-up are cut short; the looks at the kernel manager (a real process) keep
        // their 50 ms.
        hooks.sleep = [](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50)));
        };
        hooks.now = [this] { return now_; };
        frame_ = std::make_unique<MF_CMainFrame>(root, hooks);
        ASSERT_EQ(frame_->nPreCreate(), kMF_StrNone);
        ASSERT_EQ(frame_->nOnCreate(), kMF_StrNone);
        map_ = reinterpret_cast<std::uint8_t*>(frame_->systemMap());
    }
    void TearDown() override {
        frame_.reset();
        EXPECT_EQ(namedObjects(), "");
        ShellRoot::TearDown();
    }
    std::uint32_t& word(std::size_t byte) { return *reinterpret_cast<std::uint32_t*>(map_ + byte); }
    double& dbl(std::size_t byte) { return *reinterpret_cast<double*>(map_ + byte); }
    void mode(int m) {
        MAP_Atomic::vStore(L::rulSysWord(*frame_->systemMap(), L::nModeStatusWord(0)),
                           MAP_Atomic::ulBit(L::kModeStatusBit0 + m));
    }

    std::time_t now_ = 1000000;
    std::unique_ptr<MF_CMainFrame> frame_;
    std::uint8_t* map_ = nullptr;
};

TEST_F(MainFrame, BootsWithoutProcessesIntoTheFirstScreen) {
    const auto& lines = frame_->bootLines();
    const char* tags[] = {"None IPR", "None IPO", "None PLC", "None POS"};
    for (int i = 0; i < 4; ++i) {
        const auto it =
            std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == tags[i]; });
        ASSERT_NE(it, lines.end()) << tags[i];
        EXPECT_EQ(it->x, 370);
        EXPECT_EQ(it->y, 35 + 25 * i);
        EXPECT_EQ(it->colour, 0x00FF00u) << "green: no process named";
    }
    EXPECT_EQ(frame_->currentScreen(), 0);
    EXPECT_TRUE(frame_->timerActive(kMF_TimerRequests));
    EXPECT_EQ(frame_->timerInterval(kMF_TimerBlink), 300);
    EXPECT_EQ(frame_->timerInterval(kMF_TimerRefresh), 100) << "the first screen's refresh period";
    EXPECT_EQ(frame_->accessKind(), 2) << "the analog board on the simulated PCI bus";
    EXPECT_FALSE(frame_->hasTrayIcon()) << "no tray offscreen";
    EXPECT_EQ(dbl(338144), 1.0) << "the board is found for this run";

    // The shut-down writes the map files; the parameter file keeps its own board-found value.
    frame_->vShutdown();
    auto file = std::make_unique<MAP_TData>();
    {
        MAP_CMapMnger maps(file.get());
        ASSERT_TRUE(maps.MAP_bReadSMapFile());
    }
    for (const char* s : {"AUTO_ATOM0", "AUTO_ATOM1", "AUTO_ATOM2", "MDI_ATOM0", "MDI_ATOM1", "MDI_ATOM2"})
        qv::rt::Semaphore::remove(s);
    EXPECT_EQ(L::rdSys(*file, L::kdNCCardPresent), 0.0);
}

TEST_F(MainFrame, AliveSupervisionCountsTicks) {
    // No process writes its alive double: the twelfth zero tick reports all four (bits 4-7).
    for (int i = 0; i < 11; ++i)
        frame_->vOnTimer(kMF_TimerBlink);
    EXPECT_EQ(word(kbErrors), 0u);
    frame_->vOnTimer(kMF_TimerBlink);
    EXPECT_EQ(word(kbErrors), 0xF0u);
    // One that comes alive is cleared and counted from zero again; none while a higher error stands.
    word(kbErrors) = 0;
    dbl(562240) = 7;
    frame_->vOnTimer(kMF_TimerBlink);
    EXPECT_EQ(dbl(562240), 0.0);
    EXPECT_EQ(word(kbErrors), 0xE0u);
    word(kbErrors) = 0;
    word(kbHigher) = 1u << 4;
    for (int i = 0; i < 12; ++i)
        frame_->vOnTimer(kMF_TimerBlink);
    EXPECT_EQ(word(kbErrors), 0u);
}

TEST_F(MainFrame, TimeCountersAccumulateInTheBackupMap) {
    auto bak = [&](std::size_t byte) -> double& {
        return *reinterpret_cast<double*>(reinterpret_cast<std::uint8_t*>(frame_->backupMap()) + byte);
    };
    const double before = bak(24576);
    now_ += 3;
    frame_->vOnTimer(kMF_TimerBlink);
    EXPECT_EQ(bak(24576), before + 3) << "power-on seconds since the start-up";
    // Beyond 360000000 s the power-on and cutting times start again.
    bak(24576) = 360000001;
    bak(24592) = 50;
    frame_->vOnTimer(kMF_TimerBlink);
    EXPECT_EQ(bak(24576), 0.0);
    EXPECT_EQ(bak(24592), 0.0);
    // Automatic operation with the cycle running: cycle and cutting time run along.
    bak(24592) = 100;
    word(18080) = 0x5; // automatic operation, cycle running
    frame_->vOnTimer(kMF_TimerBlink);
    now_ += 4;
    frame_->vOnTimer(kMF_TimerBlink);
    EXPECT_EQ(bak(24584), 4.0);
    EXPECT_EQ(bak(24592), 104.0);
}

TEST_F(MainFrame, EscapePulsesTheResetBitOnce) {
    frame_->lWindowProc(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(MAP_Atomic::bTestBit(word(kbSignals), 1));
    EXPECT_TRUE(frame_->timerActive(kMF_TimerReset));
    EXPECT_EQ(frame_->timerInterval(kMF_TimerReset), 200);
    frame_->vOnTimer(kMF_TimerReset);
    EXPECT_FALSE(MAP_Atomic::bTestBit(word(kbSignals), 1));
    EXPECT_FALSE(frame_->timerActive(kMF_TimerReset));
    // The machine's reset that the key caused is not echoed as a key.
    word(kbSignals) |= 1u;
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_FALSE(MAP_Atomic::bTestBit(word(kbSignals), 1));
    word(kbSignals) &= ~1u;
    frame_->vOnTimer(kMF_TimerRequests);
    // A reset from the machine reaches the screens as the reset key, and does not pulse again.
    word(kbSignals) |= 1u;
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_FALSE(MAP_Atomic::bTestBit(word(kbSignals), 1));
    EXPECT_FALSE(frame_->timerActive(kMF_TimerReset));
    word(kbSignals) &= ~1u;
    frame_->vOnTimer(kMF_TimerRequests);
    // The operator's next key pulses again.
    frame_->lWindowProc(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(MAP_Atomic::bTestBit(word(kbSignals), 1));
}

TEST_F(MainFrame, ScreenRequestsFollowTheModeAndIgnoreUndefinedScreens) {
    dbl(kbModeScreens) = 1; // the mode itself changes no screen
    mode(L::kMdi);
    struct Case {
        double request;
        int shown;
    };
    // In MDI, screen 0 is the MDI screen 5; a screen outside the table or one it does not define changes
    // nothing and the request is set back to the current screen.
    const Case cases[] = {{1, 1}, {0, 5}, {250, 5}, {77, 5}, {-3, 5}, {5, 5}, {2, 2}};
    for (const Case& c : cases) {
        dbl(kbScreenRequest) = c.request;
        frame_->vOnTimer(kMF_TimerRequests);
        EXPECT_EQ(frame_->currentScreen(), c.shown) << c.request;
        EXPECT_EQ(dbl(kbScreenRequest), c.shown) << c.request;
        EXPECT_EQ(word(kbCurrentScreen), static_cast<std::uint32_t>(c.shown)) << c.request;
    }
    // In AUTO, a request for 5 shows 0.
    mode(L::kAuto);
    dbl(kbScreenRequest) = 5;
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_EQ(frame_->currentScreen(), 0);
}

TEST_F(MainFrame, FunctionKeysChangeScreensAndSetTheirWord) {
    constexpr std::size_t kbFunctionKeys = 30048;
    frame_->lWindowProc(WM_KEYDOWN, VK_F3, 1);
    EXPECT_EQ(frame_->currentScreen(), 2) << "the screen table's F3 transition";
    EXPECT_EQ(word(kbFunctionKeys), 1u << 2);
    frame_->lWindowProc(WM_KEYUP, VK_F3, 1);
    EXPECT_EQ(word(kbFunctionKeys), 0u);
    frame_->lWindowProc(WM_SYSKEYDOWN, VK_F10, 1);
    EXPECT_EQ(word(kbFunctionKeys), 0x200u);
    frame_->lWindowProc(WM_SYSKEYUP, VK_F10, 1);
    EXPECT_EQ(word(kbFunctionKeys), 0u);
    frame_->lWindowProc(WM_KEYDOWN, VK_F1, 1);
    EXPECT_EQ(frame_->currentScreen(), 0);
    EXPECT_EQ(dbl(kbScreenRequest), 0.0);
}

TEST_F(MainFrame, AChangeOfModeChangesTheScreenOnce) {
    mode(L::kMdi);
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_EQ(frame_->currentScreen(), 5);
    // The operator moves on; staying in MDI does not force screen 5 again.
    dbl(kbScreenRequest) = 1;
    frame_->vOnTimer(kMF_TimerRequests);
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_EQ(frame_->currentScreen(), 1);
    mode(L::kZrn);
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_EQ(frame_->currentScreen(), 1) << "reference return: screen 1";
    mode(L::kEdit);
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_EQ(frame_->currentScreen(), 4);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
