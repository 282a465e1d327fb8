// The main frame in this process over the real kernel manager (no real-time processes): its timers and
// request protocols counted in ticks, the reset key and the screen requests of the map.
#include "ShellRoot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "IPO_TIpBuf.h"
#include "MAP_CMapMnger.h"
#include "MAP_TData.h"
#include "MF_CMainFrame.h"
#include "MF_CNetShare.h"
#include "MF_CPanel.h"
#include "MF_CProdHistory.h"
#include "MF_CUnattendedRun.h"
#include "MF_MessageBox.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "OD_Help.h"
#include "OPC_CPush.h"
#include "OPC_CRotary.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"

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
        hooks_ = hooks;
        SetUpFrame();
    }
    void SetUpFrame() {
        frame_ = std::make_unique<MF_CMainFrame>(root, hooks_);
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
    MF_CMainFrame::Hooks hooks_;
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
    // The root has no history database: none is recorded, none is made, and the baseline does nothing.
    EXPECT_EQ(frame_->prodHistory(), nullptr);
    EXPECT_FALSE(frame_->timerActive(kMF_TimerHistory));
    frame_->vOnTimer(kMF_TimerHistory);
    EXPECT_FALSE(fs::exists(root + "AEData"));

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

// The root switched to its SERCOS variant (its parameter file and simulated hardware): the detection finds
// the SERCOS card on the PCI bus and hands its windows and interrupt to the processes, and the kernel manager
// makes the drive-parameter block for the three SERCOS axes.
TEST_F(MainFrame, TheSercosVariantFindsItsCard) {
    frame_.reset();
    fs::copy_file(env("QV_SERCOS_Q2P"), root + "System/QVMill.q2p", fs::copy_options::overwrite_existing);
    fs::copy_file(install + "Machines/sercos.SimHardware.txt", root + "SimHardware.txt",
                  fs::copy_options::overwrite_existing);
    SetUpFrame();
    EXPECT_EQ(frame_->accessKind(), 2) << "the SERCOS card on the simulated PCI bus";
    EXPECT_EQ(dbl(338144), 1.0) << "the board is found for this run";
    EXPECT_EQ(word(L::kbCardSettings), 0xFE400000u) << "the timer window, the card base";
    EXPECT_EQ(word(L::kbCardSettings + 4), 0xFE500000u) << "the controller window";
    EXPECT_EQ(map_[L::kbCardIrq], 10);
    auto block = qv::rt::SharedBlock::open("SS_MEMNAME");
    ASSERT_TRUE(block);
    EXPECT_GE(block->size(), 3u * 114000u);
}

// The save timer does the saving while the shell runs (not only the closing save): parts produced after
// the baseline reach the database within a few of its periods.
TEST_F(MainFrame, TheHistoryTimerSavesWhileTheShellRuns) {
    frame_.reset();
    std::stringstream list;
    list << std::ifstream(env("QV_MACHINE_LIST")).rdbuf()
         << "3  0  23    30      history: 30 days kept\n3  0  24    1       history: a save a second\n";
    std::ofstream(root + "mill.txt") << list.str();
    ASSERT_EQ(std::system((env("Q2P_GEN") + " " + root + "mill.txt " + root + "System/QVMill.q2p").c_str()),
              0);
    fs::create_directories(root + "AEData");
    fs::copy_file(env("QV_DEFAULT_HISTORY"), root + "AEData/Prohistory.mdb");
    SetUpFrame();
    ASSERT_NE(frame_->prodHistory(), nullptr);
    EXPECT_TRUE(frame_->timerActive(kMF_TimerHistory));
    EXPECT_EQ(frame_->timerInterval(kMF_TimerHistory), 1000);
    const std::int32_t before = frame_->prodHistory()->lastRecord().m_nPrNum;
    *reinterpret_cast<double*>(reinterpret_cast<std::uint8_t*>(frame_->backupMap()) +
                               MF_CProdHistory::kbPartCount) += 3;
    // Bounded: five periods.
    for (int i = 0; i < 500 && frame_->prodHistory()->lastRecord().m_nPrNum == before; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(frame_->prodHistory()->lastRecord().m_nPrNum, before + 3) << "the timer saved the increment";
}

// What Samba's `net` lists of the share "AEData" in the test's own configuration; empty without one.
std::string shareInfo(const std::string& root) {
    const std::string cmd = "net --configfile=" + root + "smb.conf usershare info AEData 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr)
            out += buf;
        pclose(p);
    }
    return out;
}

bool bSambaInstalled() {
    return std::system("command -v net >/dev/null 2>&1") == 0;
}

TEST_F(MainFrame, TheHistoryFolderIsSharedReadOnlyWithTheLadderFilesAtEachStart) {
    if (!bSambaInstalled()) GTEST_SKIP() << "Samba's net is not installed (scripts/setup installs it)";
    EXPECT_EQ(shareInfo(root), "") << "a root without AEData shares nothing";
    frame_.reset();
    fs::create_directories(root + "AEData");
    SetUpFrame();
    std::string info = shareInfo(root);
    EXPECT_NE(info.find("path=" + root + "AEData"), std::string::npos) << info;
    EXPECT_NE(info.find("usershare_acl=S-1-1-0:R"), std::string::npos) << "read only for everyone: " << info;
    EXPECT_EQ(read("AEData/PLC/QVMill.#LA"), read("PLC/QVMill.#LA"));
    // The next start renews both: a share removed in between is there again, a stale copy is overwritten.
    frame_.reset();
    ASSERT_EQ(std::system(("net --configfile=" + root + "smb.conf usershare delete AEData").c_str()), 0);
    ASSERT_EQ(shareInfo(root), "");
    std::ofstream(root + "AEData/PLC/QVMill.#LA") << "stale";
    SetUpFrame();
    info = shareInfo(root);
    EXPECT_NE(info.find("path=" + root + "AEData"), std::string::npos) << info;
    EXPECT_EQ(read("AEData/PLC/QVMill.#LA"), read("PLC/QVMill.#LA"));
}

TEST(HistoryShare, WithoutSambaTheFolderStaysUnsharedSilentlyAndTheLadderIsStillCopied) {
    const fs::path root = fs::temp_directory_path() / ("qvshare_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "AEData");
    fs::create_directories(root / "PLC");
    std::ofstream(root / "PLC" / "Mill.#LA") << "ladder";
    MF_CNetShare missing("/nonexistent/net");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MF_vShareHistoryFolder(root.string() + "/", missing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(missing.bAddShare(root.string(), "AEData", "", true, ""));
    std::stringstream copy;
    copy << std::ifstream(root / "AEData" / "PLC" / "Mill.#LA").rdbuf();
    EXPECT_EQ(copy.str(), "ladder");
    fs::remove_all(root);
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

// Qt's warnings of the run, kept while a test looks at them.
QStringList& qtWarnings() {
    static QStringList list;
    return list;
}
void vKeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) qtWarnings() << text;
}

TEST_F(MainFrame, AScreenChangedWhilePaintingIsPaintedAfterwards) {
    qtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(vKeepWarning);
    // The title rows of a screen: the part of the picture that tells the screens apart.
    auto title = [&] { return frame_->picture().copy(0, 0, 320, 40); };
    const QImage first = title();
    // A key is handled while the routing paints; the change it asks for is painted after it.
    frame_->lWindowProc(WM_KEYDOWN, VK_F2, 1);
    EXPECT_EQ(frame_->currentScreen(), 1);
    const QImage second = title();
    EXPECT_NE(second, first) << "the title of screen 1 is drawn";
    // A change of mode on the request timer, and back by key: each new screen is drawn.
    mode(L::kMdi);
    frame_->vOnTimer(kMF_TimerRequests);
    EXPECT_EQ(frame_->currentScreen(), 5);
    const QImage third = title();
    EXPECT_NE(third, second);
    frame_->lWindowProc(WM_KEYDOWN, VK_F2, 1);
    EXPECT_EQ(frame_->currentScreen(), 1);
    EXPECT_NE(title(), third);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtWarnings().isEmpty()) << qtWarnings().join("\n").toStdString();
}

// A start-up without screen description files stops with a message that names what is missing, instead of
// bringing up a control with nothing to show.
TEST_F(MainFrame, AStartWithoutScreensStopsAndSaysWhatIsMissing) {
    frame_.reset();
    const std::string layout = root + "Data/ENG/HMIData_S/";
    struct Case {
        const char* what;
        std::function<void()> damage;
        int result;
        std::string said;
    };
    const Case cases[] = {
        {"every description file empty",
         [&] {
             for (const auto& e : fs::directory_iterator(layout))
                 if (e.path().filename() != "rtss.txt") std::ofstream(e.path(), std::ios::trunc);
         },
         kMF_StrNoScreens, layout + "Wtrans.txt is missing or names no screen"},
        {"no screen table", [&] { fs::remove(layout + "Wtrans.txt"); }, kMF_StrNoScreens,
         layout + "Wtrans.txt is missing"},
        {"no layout folder", [&] { fs::remove_all(layout); }, kMF_StrNoScreenFolder,
         "files is missing:\n" + layout},
    };
    for (const Case& c : cases) {
        c.damage();
        auto frame = std::make_unique<MF_CMainFrame>(root, hooks_);
        ASSERT_EQ(frame->nPreCreate(), kMF_StrNone) << c.what;
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(frame->nOnCreate(), c.result) << c.what;
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(out.find("Finish!"), std::string::npos) << c.what << ": the boot does not finish";
        EXPECT_EQ(frame->bootLines().back().text.find("Finish!"), std::string::npos) << c.what;
        frame.reset();
    }
}

TEST_F(MainFrame, AltXEndsTheShellWhateverHasTheFocus) {
    // A widget of the window holds the focus (a module's grid, a key-in field): the accelerator still
    // closes the shell, with its question (answered Yes when unattended).
    auto* field = new QLineEdit(frame_.get());
    OD_vInstallKeyMapping(field); // as on every grid: the key mapping takes Alt+letter for itself
    QKeyEvent plainX(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(field, &plainX);
    EXPECT_NE(frame_->systemMap(), nullptr) << "X alone is a character for the field";
    QKeyEvent altX(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, "x");
    QApplication::sendEvent(field, &altX);
    EXPECT_EQ(frame_->systemMap(), nullptr) << "the shell has shut down";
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
    // On the soft operator panel its selector is turned through the modes: the panel stays.
    dbl(kbScreenRequest) = kMF_SoftPanelScreen;
    frame_->vOnTimer(kMF_TimerRequests);
    frame_->vOnTimer(kMF_TimerRequests);
    ASSERT_EQ(frame_->currentScreen(), kMF_SoftPanelScreen);
    for (int m : {L::kZrn, L::kDnc, L::kMdi, L::kAuto}) {
        mode(m);
        frame_->vOnTimer(kMF_TimerRequests);
        EXPECT_EQ(frame_->currentScreen(), kMF_SoftPanelScreen) << "mode " << m;
    }
}

// The unattended run at the panel, counted in looks, on a machine whose signals the test gives.
class UnattendedRun : public MainFrame {
protected:
    void SetUp() override {
        MainFrame::SetUp();
        // The looks are counted, not timed: each press of a button lasts as long as a PLC scan needs.
        if (frame_->panel() != nullptr)
            frame_->panel()->vSetClock([t = std::int64_t{0}]() mutable { return t += kMF_MinPressMs; });
        fs::create_directories(root + "NC");
        std::ofstream(root + "NC/SHORT.nc") << "G90 G01 X5. F600.\nM30\n";
        out_ = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(out_);
        MainFrame::TearDown();
    }
    std::string printed() {
        std::fflush(out_);
        std::rewind(out_);
        std::string text;
        for (int c; (c = std::fgetc(out_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    std::uint32_t x(int k) { return word(4u * (kPanelX + k)); }
    void fWord(int n, std::uint32_t v) {
        MAP_Atomic::vStore(L::rulSysWord(*frame_->systemMap(), L::nFPathWord(0, n)), v);
    }
    void position(int axis, std::int32_t counts) {
        reinterpret_cast<IPO_TIpBuf*>(frame_->ipoBuffer())->tPos.naActualPos[axis] = counts;
    }
    void cycle(bool on) {
        MAP_Atomic::vStore(L::rdSys(*frame_->systemMap(), L::nCycleStart(0)), on ? 1.0 : 0.0);
    }
    // The interpreter's count of a part at M02/M30, the mark of the program's end.
    void partCounted() {
        double& parts = L::rdBak(*frame_->backupMap(), L::nPartCounter(0));
        MAP_Atomic::vStore(parts, MAP_Atomic::dLoad(parts) + 1.0);
    }
    // A ready machine in AUTO, the program selected and the power-on reset given: the run waits for ready.
    void selectedAndReset(MF_CUnattendedRun& run, const MF_CUnattendedRun::Bounds& b) {
        fWord(0, 0x3);
        mode(L::kAuto);
        run.vLook();
        throughReset(run, b);
    }
    // After the select: the power-on reset, pressed after the settle looks and let go after the hold.
    void throughReset(MF_CUnattendedRun& run, const MF_CUnattendedRun::Bounds& b) {
        for (int i = 0; i < b.settleLooks; ++i) {
            EXPECT_EQ(x(0) & kReset, 0u) << i;
            run.vLook();
        }
        for (int i = 0; i < b.holdLooks; ++i) {
            EXPECT_EQ(x(0) & kReset, kReset) << "reset is held (X4.2)";
            run.vLook();
        }
        EXPECT_EQ(x(0) & kReset, 0u) << "and let go";
        EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kWaitReady);
    }
    static constexpr int kPanelX = 4; // the panel's first X word on the default machine
    static constexpr std::uint32_t kReset = 1u << 2;

    std::FILE* out_ = nullptr;
};

TEST(UnattendedRunOption, TheProgramComesFromTheOptionOrTheEnvironment) {
    struct Case {
        std::vector<const char*> args;
        const char* env;
        std::string program;
    };
    const Case cases[] = {
        {{"QVStation", "--run-program", "DEMO"}, nullptr, "DEMO"},
        {{"QVStation", "--unattended", "--run-program=O100"}, "OTHER", "O100"},
        {{"QVStation"}, "DEMO", "DEMO"},
        {{"QVStation"}, nullptr, ""},
        {{"QVStation", "--run-program"}, nullptr, ""},
        {{"QVStation", "--run-programs", "X"}, nullptr, ""},
    };
    for (const Case& c : cases) {
        if (c.env != nullptr)
            setenv("QV_RUN_PROGRAM", c.env, 1);
        else
            unsetenv("QV_RUN_PROGRAM");
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(MF_sRunProgram(static_cast<int>(argv.size()), argv.data()), c.program) << c.args.back();
    }
    unsetenv("QV_RUN_PROGRAM");
}

TEST_F(UnattendedRun, ProgramsAreSelectedFromTheNcFolderOnly) {
    std::ofstream(root + "OUTSIDE.nc") << "M30\n";
    std::ofstream(root + "NC/lower.NC") << "M30\n";
    struct Case {
        std::string name;
        bool selected;
    };
    const Case cases[] = {
        {"SHORT", true},       {"LOWER", true},      {"MISSING", false},
        {"../OUTSIDE", false}, {"sub/SHORT", false}, {"a\\b", false},
        {"", false},           {"SH\nORT", false},   {std::string(L::kProgNameCap, 'A'), false}};
    auto mainProg = [&] { return std::string(L::pszSys(*frame_->systemMap(), L::bMainProg(0))); };
    for (const Case& c : cases) {
        const std::string before = mainProg();
        EXPECT_EQ(frame_->bSelectMainProgram(c.name), c.selected) << c.name;
        if (c.selected) {
            EXPECT_EQ(mainProg(), c.name);
            EXPECT_EQ(std::string(L::pszSys(*frame_->systemMap(), L::bNCPath(0))), root + "NC/");
        } else {
            EXPECT_EQ(mainProg(), before) << c.name;
        }
    }
}

TEST_F(UnattendedRun, AProgramNotThereEndsTheRunAtOnceAndClosesTheShell) {
    MF_CUnattendedRun run(*frame_, "MISSING", {}, out_);
    run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kClosed);
    EXPECT_NE(printed().find("the program MISSING is not in the NC folder"), std::string::npos) << printed();
    EXPECT_FALSE(frame_->startupDone()) << "shut down in order";
}

TEST_F(UnattendedRun, AMachineThatNeverBecomesReadyEndsAfterTheBound) {
    MF_CUnattendedRun::Bounds b;
    b.readyLooks = 5;
    b.readyResets = 1; // the one press of the start (the presses again: the test below)
    MF_CUnattendedRun run(*frame_, "SHORT", b, out_);
    run.vLook();
    EXPECT_EQ(x(1) & 0xFFu, 1u) << "the mode selector stands at AUTO (X5.0)";
    EXPECT_EQ(frame_->panel()->rotary(kMF_Rotary2034)->OPC_nGetState(), 0);
    throughReset(run, b);
    // Ready without the AUTO mode is not ready yet.
    fWord(0, 0x3);
    for (int i = 1; i < b.readyLooks; ++i)
        run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kWaitReady);
    EXPECT_TRUE(frame_->startupDone());
    EXPECT_EQ(x(0) & 1u, 0u) << "cycle start is not pressed";
    run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kClosed);
    EXPECT_NE(printed().find("the machine did not become ready"), std::string::npos) << printed();
    EXPECT_FALSE(frame_->startupDone());
}

// While the ready lamp stays dark reset is pressed again, the bound shared among the presses; a machine
// that then becomes ready gets its cycle start.
TEST_F(UnattendedRun, ResetIsPressedAgainWhileTheMachineIsNotReady) {
    MF_CUnattendedRun::Bounds b;
    b.readyLooks = 6;
    b.readyResets = 2;
    MF_CUnattendedRun run(*frame_, "SHORT", b, out_);
    run.vLook();
    throughReset(run, b);
    for (int i = 0;
         i < b.readyLooks / b.readyResets + 1 && run.step() == MF_CUnattendedRun::EStep::kWaitReady; ++i)
        run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kResetHeld) << printed();
    EXPECT_EQ(x(0) & kReset, kReset) << "reset is held again (X4.2)";
    EXPECT_NE(printed().find("reset is pressed again"), std::string::npos) << printed();
    for (int i = 0; i < b.holdLooks; ++i)
        run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kWaitReady);
    EXPECT_EQ(x(0) & kReset, 0u) << "and let go";
    fWord(0, 0x3);
    mode(L::kAuto);
    run.vLook();
    EXPECT_NE(printed().find("machine ready: cycle start is pressed"), std::string::npos) << printed();
}

TEST_F(UnattendedRun, CycleStartIsPressedOnAReadyMachineAndTheRunEndsWithTheCycle) {
    MF_CUnattendedRun::Bounds b;
    b.holdLooks = 2;
    b.stillLooks = 3;
    MF_CUnattendedRun run(*frame_, "SHORT", b, out_);
    selectedAndReset(run, b);
    run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kPress);
    EXPECT_EQ(x(0) & 1u, 0u);
    run.vLook();
    EXPECT_EQ(x(0) & 1u, 1u) << "the button is held (X4.0)";
    EXPECT_EQ(frame_->panel()->push(kMF_Push2025)->OPC_bGetState(), 1);
    run.vLook();
    EXPECT_EQ(x(0) & 1u, 1u);
    run.vLook();
    EXPECT_EQ(x(0) & 1u, 0u) << "and let go";
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kRun);
    // The cycle runs; the axes move, then stand at the end point while the cycle is still on (a dwell).
    cycle(true);
    position(0, 2500);
    run.vLook();
    position(0, 5000);
    run.vLook();
    for (int i = 0; i < 2 * b.stillLooks; ++i)
        run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kRun) << "standing still inside the cycle is no end";
    partCounted();
    cycle(false);
    for (int i = 1; i < b.stillLooks; ++i)
        run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kRun);
    EXPECT_TRUE(frame_->startupDone());
    run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kClosed);
    EXPECT_EQ(run.failure(), "");
    const std::string text = printed();
    EXPECT_NE(text.find("position (counts): X 2500 Y 0 Z 0\nposition (counts): X 5000 Y 0 Z 0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("final position (counts): X 5000 Y 0 Z 0\n"), std::string::npos) << text;
    EXPECT_FALSE(frame_->startupDone()) << "the shell is closed in order";
}

// A cycle that ends without the part counted (a reset the run did not see, an interpreter that gave up)
// did not reach the program's end: a failure, and no final position.
TEST_F(UnattendedRun, ACycleThatEndsWithoutTheProgramsEndIsAFailure) {
    MF_CUnattendedRun::Bounds b;
    b.holdLooks = 1;
    b.stillLooks = 3;
    MF_CUnattendedRun run(*frame_, "SHORT", b, out_);
    selectedAndReset(run, b);
    for (int i = 0; i < 4 && run.step() != MF_CUnattendedRun::EStep::kRun; ++i)
        run.vLook();
    ASSERT_EQ(run.step(), MF_CUnattendedRun::EStep::kRun);
    cycle(true);
    position(0, 2500);
    run.vLook();
    cycle(false);
    run.vLook();
    EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kClosed);
    EXPECT_EQ(run.failure(), "the cycle ended before the program's end (no M02/M30 reached)");
    EXPECT_EQ(printed().find("final position"), std::string::npos) << printed();
}

TEST_F(UnattendedRun, AProgramThatNeverRunsOrNeverEndsIsReported) {
    struct Case {
        bool cycleOn;
        const char* message;
    };
    for (const Case c : {Case{false, "cycle start did not start the program SHORT"},
                         Case{true, "the program SHORT did not end within"}}) {
        if (!frame_->startupDone()) {
            frame_.reset();
            SetUpFrame();
        }
        MF_CUnattendedRun::Bounds b;
        b.holdLooks = 1;
        b.stillLooks = 3;
        b.runLooks = 10;
        MF_CUnattendedRun run(*frame_, "SHORT", b, out_);
        fWord(0, 0x3);
        mode(L::kAuto);
        cycle(c.cycleOn);
        for (int i = 0; i < 4 + b.settleLooks + b.holdLooks + b.runLooks &&
                        run.step() != MF_CUnattendedRun::EStep::kClosed;
             ++i)
            run.vLook();
        EXPECT_EQ(run.step(), MF_CUnattendedRun::EStep::kClosed) << c.message;
        EXPECT_NE(run.failure().find(c.message), std::string::npos) << run.failure();
        EXPECT_EQ(printed().find("final position"), std::string::npos);
    }
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
