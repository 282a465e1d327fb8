// A whole screen from the fixture installation beside the tests, and the default installation's files.
#include "ScreenHost.h"

#include <cstdlib>

using namespace sbtest;

namespace {

// Lays the fixture's HMIData_S over the folder that ScreenHost::SetUp() prepares, but leaves
// start() to the test, which can then still set map values first.
class FixtureScreen : public ScreenHost {
protected:
    void SetUp() override {
        ScreenHost::SetUp();
        const char* fixtures = std::getenv("SB_FIXTURES");
        // A fatal failure in SetUp() keeps the test body from running, and a null pointer must not
        // reach fs::path.
        ASSERT_NE(fixtures, nullptr);
        fs::copy(fs::path(fixtures) / "HMIData_S", data / "HMIData_S",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (int a = 0; a < 3; ++a) {
            // Parameter 1 of an axis block is non-zero for an axis that is present. The blocks lie
            // 500 entries apart, so this sets 54269, 54769 and 55269.
            sys(54269 + 500 * a) = 1;
            sys(42341 + a) = a + 1;
        }
        sys(5174) = 1;
        MAP_CMapMnger::MAP_vSetLanguage(1033);
    }
};

TEST_F(FixtureScreen, PaintsAsAnOperatorSeesIt) {
    start();
    sys(70351) = 125.5;
    sys(70351 + 1) = -40.25;
    sys(70351 + 2) = 3;
    sys(70268 + 15) = 1200;
    word(8512 + 3) = 800;
    // Bit 5 of word 800 in the area from 4512 raises the alarm expected below as F80005: three
    // digits for the word, two for the bit.
    word(4512 + 800) = 1u << 5;
    for (char c : std::string("X12.5"))
        OD_vInputKBoxData(nullptr, 1, c);
    const Recorder& r = draw([](OD_CDC* dc) {
        dc->vFill(QRect(0, 0, 640, 480), OD_tGetScrColor(1));
        OD_vDrawAtPaint(dc, 1);
        OD_vCheckAlmOpData(dc, 1);
    });
    const auto t = r.textStrings();
    const std::vector<std::string> keys = {"ABS", "REL", "ALL", "WORK", "ZERO", "HANDLE"};
    for (const auto& k : keys)
        EXPECT_NE(std::find(t.begin(), t.end(), k), t.end()) << k;
    for (const std::string s : {"POSITION (WORK)", "mm/min", "   125.500", "   -40.250", "    1200.0",
                                "     800", "X12.5        ", "F80005 (1/1) Servo not ready"})
        EXPECT_NE(std::find(t.begin(), t.end(), s), t.end()) << s << " in " << ::testing::PrintToString(t);
    if (const char* shot = std::getenv("SB_SCREENSHOT")) image.copy(0, 0, 640, 480).save(shot);
}

// The description files of the default installation load in both layouts and languages.
TEST_F(ScreenHost, DefaultInstallationFiles) {
    const char* qvRoot = std::getenv("SB_INSTALL_ROOT");
    ASSERT_NE(qvRoot, nullptr);
    linkInstalled = true;
    for (const char* lang : {"ENG", "KOR"})
        for (double layout : {0.0, 1.0}) {
            // No separator is put in after the root, so SB_INSTALL_ROOT has to end in one: "/x/"
            // gives "/x/Data/ENG/", while "/x" would give "/xData/ENG/".
            const std::string dp = std::string(qvRoot) + "Data/" + lang + "/";
            ASSERT_TRUE(fs::exists(dp + (layout != 0 ? "HMIData_L/Wtrans.txt" : "HMIData_S/Wtrans.txt")))
                << dp;
            MAP_Text::vStore(map->szDataPath, sizeof map->szDataPath, dp.c_str());
            // Folder and layout go into the map before start(), because the files are loaded from
            // there.
            sys(MAP_Layout::kdScreenLayout) = layout;
            start();
            EXPECT_EQ(OD_nGetFirstScreen(), 0) << lang << layout;
            int clear = -1, result = 0;
            EXPECT_EQ(OD_nGetTransScreen(0, VK_F2, &clear), 1);
            EXPECT_EQ(OD_nGetScrRRate(5), 100);
            EXPECT_EQ(OD_nCommAsfWndProc(WM_TIMER, 1, 0, &result), 1); // an empty COMMON block
            // Every screen the table defines has its help page in the language's folder.
            for (int screen = 0; screen < 200; ++screen)
                if (OD_nGetScrRRate(screen) >= 0) {
                    // A negative rate is taken as a screen number the table does not define, so no
                    // page is asked for.
                    EXPECT_TRUE(fs::exists(dp + "help/screen/SN" + std::to_string(screen) + ".htm"))
                        << lang << " screen " << screen;
                }
            EXPECT_TRUE(fs::exists(dp + "help/screen/_NONE.htm")) << lang;
            stop();
        }
    EXPECT_TRUE(unexpectedMessages().empty()) << ::testing::PrintToString(unexpectedMessages());
}

} // namespace
