// The test-run tool-path screen on the plug-in test host, with the real milling and turning interpreters:
// runs by F1 and F2, the time estimate, F7's switch and caption, Escape, the captions, the DNC mode and
// the interpreter's life with the screen.
#include "PluginHost.h"

#include "ScreenBase.h"

#include "ppd_CScreen.h"

#include "IPR_CInterpreter.h"
#include "KGL_CDrawer.h"
#include "MapLayout.h"
#include "MapText.h"
#include "PG_TAutoFIFO.h"
#include "tp_CPathView.h"
#include "tp_Params.h"
#include "tp_TimeEstimate.h"

#include <QApplication>
#include <QLabel>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vPaint(OD_CDC*);
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
ppd::CScreen* ppd_tpScreen();

namespace {

using namespace MAP_Layout;
constexpr int kdRadiusProgramming = 10841; // path 0: 1.0 X is a radius (the machine's interpreter sets it)

struct TSeg {
    double x1, y1, x2, y2;
    COLORREF colour;
};

class DryScreen : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        std::filesystem::create_directories(root / "System");
        std::filesystem::copy_file(std::getenv("QV_DEFAULT_Q2P"), root / "System" / "QVMill.q2p");
        ASSERT_TRUE(mm->MAP_bReadSMapFile());
        sys(kdRadiusProgramming) = 1.0;
        // The axis slots of path 0, as the interpolator keeps them: X, Y, Z on machine axes 0, 1, 2.
        for (int k = 0; k < 3; ++k)
            sys(nAxisSlot(0, k)) = 1.0 + k;
        progs = dir / "prog";
        std::filesystem::create_directories(progs);
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
        mm->MAP_vSetNCPath(tp::kToolPathPath, (progs.string() + "/").c_str());
        mode(kEdit);
        host->fnWndProc = &ASF_nWndProc;
        host->show();
    }
    void TearDown() override {
        ASF_vDestroy();
        PluginHost::TearDown();
    }
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        ASSERT_NE(ppd_tpScreen(), nullptr);
    }
    void program(const std::string& text, const char* name = "O1000") {
        std::ofstream(progs / (std::string(name) + ".nc"), std::ios::binary) << text;
        mm->MAP_vSetMainProg(tp::kToolPathPath, name);
        mm->MAP_vSetSubProg(tp::kToolPathPath, name);
        mm->MAP_vSetAutoBlkData(tp::kToolPathPath, name, 1, 0);
    }
    void mode(int m) { word(nModeStatusWord(0)) = 1u << (kModeStatusBit0 + m); }
    ppd::CScreen& screen() { return *ppd_tpScreen(); }
    void key(UINT k) { ASF_nWndProc(WM_KEYDOWN, k, 0); }
    // Fires the drawing timer until cond holds (bounded: a fault fails instead of hanging).
    bool timersUntil(const std::function<bool()>& cond) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            OD_nFireHostTimer(ppd::kTimerId);
            QApplication::processEvents();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }
    // F1, then the timer until the run has ended.
    bool runToEnd() {
        key(VK_F1);
        return timersUntil(
            [&] { return !screen().bContinuous() && mm->MAP_nGetCycleStart(tp::kToolPathPath) == 0; });
    }
    std::vector<TSeg> segs() {
        std::vector<TSeg> v;
        for (ll_CSun* s = screen().opDrawer()->KGL_roGetLineBuff().ll_opFirst; s; s = s->ll_opNext) {
            auto* e = static_cast<KGL_CLineEntry*>(s);
            v.push_back({e->m_dX1, e->m_dY1, e->m_dX2, e->m_dY2, e->m_tColor});
        }
        return v;
    }
    std::string caption(int i) { return screen().opCaption(i)->text().toStdString(); }
    std::filesystem::path progs;
};

TEST_F(DryScreen, TimeEstimateOfARun) {
    struct TCase {
        const char* what;
        const char* text;
        int rapidRate, allowRapid, allowFeed;
        double expected;
    };
    const TCase cases[] = {
        {"feed", "G90 G00 X0.\nG01 X100. F600\nM30\n", 0, 0, 500, 10.05},
        {"rapid", "G90 G00 X0.\nG00 X100.\nM30\n", 6000, 1000, 0, 1.1},
        {"rapid without a rate", "G90 G00 X0.\nG00 X100.\nG00 Y50.\nM30\n", 0, 1000, 0, 0.0},
    };
    create();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        program(c.text);
        sys(tp::kdRapidRate) = c.rapidRate;
        sys(tp::kdAllowRapid) = c.allowRapid;
        sys(tp::kdAllowFeed) = c.allowFeed;
        sys(tp::kdEstimatedTime) = 0.0;
        ASF_vShow();
        ASSERT_TRUE(runToEnd());
        EXPECT_NEAR(sys(tp::kdEstimatedTime), c.expected, 1e-9);
        ASF_vHide();
    }
}

TEST_F(DryScreen, F1DrawsThePathAndTheCaptionsFollowTheRecords) {
    program("G90 G00 X0. Y0.\nG01 X100. F600\nY50.\nM30\n");
    create();
    ASF_vShow();
    EXPECT_TRUE(screen().opView()->isVisible());
    EXPECT_EQ(caption(0), "Test PG");
    EXPECT_EQ(caption(2), "Line");
    EXPECT_EQ(caption(1), "O1000");
    EXPECT_EQ(caption(3), "000001");
    std::vector<std::string> lines;
    key(VK_F1);
    ASSERT_TRUE(timersUntil([&] {
        if (lines.empty() || lines.back() != caption(3)) lines.push_back(caption(3));
        return !screen().bContinuous();
    }));
    const auto v = segs();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].colour, tp::kWhite);
    EXPECT_DOUBLE_EQ(v[0].x2, 100.0);
    EXPECT_DOUBLE_EQ(v[1].y2, 50.0);
    int axis = -1;
    ASSERT_TRUE(mm->MAP_bFindAxis(0, 1, axis));
    EXPECT_DOUBLE_EQ(sys(tp::kdSimPos + axis), 50.0) << "the simulated position of Y";
    EXPECT_EQ(caption(3), "000001") << "back at the main program's first line after M30";
    // The drawer's picture holds the path in white on black.
    const QImage& img = screen().opDrawer()->KGL_roGetImage();
    int white = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            white += img.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 20);
    EXPECT_EQ(screen().opCaption(0)->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(screen().opCaption(1)->palette().color(QPalette::Window), QColor(220, 220, 220));
}

TEST_F(DryScreen, SingleBlockDrawsUpToTheNextStopRecordAtEachF2) {
    program("G90 G00 X0. Y0.\nG01 X10. F600\nX20.\nX30.\nM30\n");
    create();
    ASF_vShow();
    const char* lines[] = {"000001", "000002", "000003", "000004"};
    const std::size_t drawn[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        key(VK_F2);
        EXPECT_TRUE(screen().bSingle());
        // The run pauses at the next record with its single-block stop byte set: more timers draw no more.
        const bool reached = timersUntil([&] { return screen().bSingleStop() && caption(3) == lines[i]; });
        IPR_CInterpreter* ipr = screen().rChannel().opInterp();
        ASSERT_TRUE(reached) << "state " << ipr->IPR_nGetState() << " can read " << ipr->IPR_nCanReadAF()
                             << " caption " << caption(3) << " segs " << segs().size();
        for (int k = 0; k < 30; ++k)
            OD_nFireHostTimer(ppd::kTimerId);
        EXPECT_EQ(caption(3), lines[i]);
        EXPECT_EQ(segs().size(), drawn[i]);
    }
    key(VK_ESCAPE);
}

TEST_F(DryScreen, F7TogglesTheCompensationSwitchWhenIdleAndTheNextRunDrawsCyanOverTheLast) {
    writeLayout("Ftext.txt", "51 0 13 0 8\n"
                             "0 440 60 40 0 9 0 1 0 0 |F1|\n60 440 60 40 0 9 0 1 0 0 |F2|\n"
                             "120 440 60 40 0 9 0 1 0 0 |F3|\n180 440 60 40 0 9 0 1 0 0 |F4|\n"
                             "240 440 60 40 0 9 0 1 0 0 |F5|\n300 440 60 40 0 9 0 1 0 0 |F6|\n"
                             "360 440 60 40 0 9 0 1 0 0 |F7|\n420 440 60 40 0 9 0 1 0 0 |F8|\n-1\n");
    start();
    program("G90 G00 X0. Y0.\nG01 X10. F600\nY10.\nM30\n");
    create();
    ASF_vShow();
    ASSERT_TRUE(runToEnd());
    const std::size_t first = segs().size();
    ASSERT_EQ(first, 2u);
    auto captionDrawn = [&](const std::string& text) {
        // The soft keys of screen 51 are drawn, then the screen's paint redraws its F7 caption.
        const auto& r = draw([](OD_CDC* dc) {
            OD_vDrawAtPaint(dc, 51);
            ASF_vPaint(dc);
        });
        const auto texts = r.textStrings();
        std::string all;
        for (const std::string& t : texts)
            all += t + "|";
        return all.find(text.substr(0, text.find('~'))) != std::string::npos &&
               all.find(text.substr(text.find('~') + 1)) != std::string::npos;
    };
    EXPECT_TRUE(captionDrawn("Apply Tool~Compensat."));
    key(VK_F7);
    EXPECT_EQ(sys(tp::kdIgnoreCompPath2), 1.0);
    EXPECT_TRUE(captionDrawn("Ignore Tool~Compensat."));
    ASSERT_TRUE(runToEnd());
    const auto v = segs();
    ASSERT_EQ(v.size(), 2 * first) << "drawn over the last picture";
    EXPECT_EQ(v.back().colour, tp::kCyan);
    key(VK_F7);
    EXPECT_EQ(sys(tp::kdIgnoreCompPath2), 0.0);
    EXPECT_TRUE(captionDrawn("Apply Tool-~Compensat."));
    // During a run F7 does nothing. The graphics channel ends its cycle as soon as it has written the
    // program's last record: a run that lasts is one of more records than the ring holds, standing at its
    // first single-block stop, so that the interpreter waits for the screen to read on.
    std::string longer = "G90 G00 X0. Y0.\n";
    for (int i = 0; i < PG_TAFQue::kRecords; ++i)
        longer += i % 2 ? "X0.\n" : "G01 X10. F600\n";
    // The same program's text changes (the map's names stay: the channel's thread reads them at its reset).
    std::ofstream(progs / "O1000.nc", std::ios::binary) << longer << "M30\n";
    key(VK_F2);
    ASSERT_TRUE(timersUntil([&] { return mm->MAP_nGetCycleStart(tp::kToolPathPath) == 1; }));
    key(VK_F7);
    EXPECT_EQ(sys(tp::kdIgnoreCompPath2), 0.0);
    key(VK_ESCAPE);
    EXPECT_FALSE(screen().bSingle());
    EXPECT_EQ(caption(3), "000001");
}

TEST_F(DryScreen, F7CaptionsInKorean) {
    writeLayout("Ftext.txt", "51 0 13 0 8\n"
                             "0 440 60 40 0 9 0 1 0 0 |F1|\n60 440 60 40 0 9 0 1 0 0 |F2|\n"
                             "120 440 60 40 0 9 0 1 0 0 |F3|\n180 440 60 40 0 9 0 1 0 0 |F4|\n"
                             "240 440 60 40 0 9 0 1 0 0 |F5|\n300 440 60 40 0 9 0 1 0 0 |F6|\n"
                             "360 440 60 40 0 9 0 1 0 0 |F7|\n420 440 60 40 0 9 0 1 0 0 |F8|\n-1\n");
    start();
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    program("G90 G01 X10. F600\nM30\n");
    create();
    MAP_CMapMnger::MAP_vSetLanguage(1033);
    ASF_vShow();
    auto drawn = [&]() {
        std::string all;
        for (const std::string& t : draw([](OD_CDC* dc) {
                                        OD_vDrawAtPaint(dc, 51);
                                        ASF_vPaint(dc);
                                    }).textStrings())
            all += t + "|";
        return all;
    };
    EXPECT_NE(drawn().find("적용상태"), std::string::npos) << drawn();
    key(VK_F7);
    EXPECT_NE(drawn().find("무시상태"), std::string::npos) << drawn();
    EXPECT_EQ(caption(0), "Test PG") << "the captions keep their text in both languages";
    ASF_vHide();
}

TEST_F(DryScreen, TheInterpreterLivesWhileTheScreenIsShownAndDncHidesTheView) {
    program("G90 G01 X10. F600\nM30\n");
    create();
    EXPECT_FALSE(screen().rChannel().bBuilt());
    ASF_vShow();
    EXPECT_TRUE(screen().rChannel().bBuilt());
    EXPECT_EQ(OD_uHostTimerPeriod(ppd::kTimerId), 10u);
    ASF_vHide();
    EXPECT_FALSE(screen().rChannel().bBuilt());
    EXPECT_EQ(OD_uHostTimerPeriod(ppd::kTimerId), 0u);
    EXPECT_FALSE(screen().opView()->isVisible());
    mode(kDnc);
    ASF_vShow();
    EXPECT_FALSE(screen().opView()->isVisible()) << "DNC: the view stays hidden";
    ASF_vHide();
}

TEST_F(DryScreen, TurningProgramDrawsTheTurningInterpretersEndPoints) {
    sys(kdRadiusProgramming) = 0.0; // X is a diameter
    sys(tp::kdDialect) = tp::kDialectTurn;
    program("G00 X40. Z2.\nG01 Z-10. F0.2\nX60. Z-20.\nM30\n");
    create();
    ASF_vShow();
    ASSERT_TRUE(runToEnd());
    const auto v = segs();
    ASSERT_EQ(v.size(), 2u);
    // The end points nc-records prints for the program in the turning family: X as a radius.
    EXPECT_DOUBLE_EQ(v[0].x2, 20.0);
    EXPECT_DOUBLE_EQ(v[1].x2, 30.0);
    ASF_vHide();
}

} // namespace
