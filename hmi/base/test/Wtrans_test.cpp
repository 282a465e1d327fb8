// The screen table and the screen transitions.
#include "ScreenHost.h"

using namespace sbtest;

namespace {

class Wtrans : public ScreenHost {
protected:
    void SetUp() override {
        ScreenHost::SetUp();
        // COMMON: F12 (123) back to the previous screen. Screen 3 first; screen 4 linked; screen 6
        // priority 3.
        writeLayout("Wtrans.txt", "#ScreenNo\tRefreshRate\tPriority\tLink\tBorderColor\tCommonUsage\tCount\n"
                                  "COMMON\n1\n123 -1 0\n"
                                  "3 200 0 0 14 1 4\n112 4 5\n113 6 1\n113 5 -1\n114 -2 300\n"
                                  "4 100 0 1 2 0 1\n112 3 0\n"
                                  "5 100 0 0 2 1 1\n112 250 0\n"
                                  "6 100 3 0 2 0 0\n-1\n");
    }
};

TEST_F(Wtrans, ScreenTable) {
    start();
    EXPECT_EQ(OD_nGetFirstScreen(), 3);
    EXPECT_EQ(OD_nGetCurScreen(), 3);
    EXPECT_EQ(OD_nGetScrRRate(3), 200);
    EXPECT_EQ(OD_nGetScrRRate(7), -1);
    EXPECT_EQ(OD_tGetScrColor(3), OD_nGetColor(14));
    EXPECT_EQ(OD_tGetScrColor(7), 7u); // a near-black colour, not palette entry 7
    EXPECT_EQ(OD_vSetCurScreen(5), 5);
    EXPECT_EQ(OD_nGetCurScreen(), 5);
}

TEST_F(Wtrans, Transitions) {
    start(0);
    struct Step {
        int screen, key;
        int target, clear;
    } steps[] = {
        {3, 123, -1, 0},  // back without a previous screen: nothing, the clear flag of the COMMON transition
        {3, 114, -1, 44}, // -2: no transition, but the clear flag (300 as a signed byte)
        {3, 113, 5, -1},  // screen 6 lies above the level: the later transition of the same key is taken
        {5, 112, -1, 0},  // a target outside the screen table is no screen: passed over
        {5, 123, 3, 0},   // back to the previous screen
        {3, 112, 4, 5},
        {4, 999, 3, 5}, // a linked screen: any key goes back, with the clear flag that led there
        {4, 112, 3, 5},
    };
    for (const auto& s : steps) {
        int clear = 0;
        EXPECT_EQ(OD_nGetTransScreen(s.screen, s.key, &clear), s.target) << s.screen << " " << s.key;
        EXPECT_EQ(clear, s.clear) << s.screen << " " << s.key;
    }
    EXPECT_EQ(OD_nGetCurScreen(), 4);
    OD_vSetSysPrio(3);
    int clear = 0;
    EXPECT_EQ(OD_nGetTransScreen(3, 113, &clear), 6);
}

TEST_F(Wtrans, WithoutFile) {
    fs::remove(data / "HMIData_S" / "Wtrans.txt");
    start();
    int clear = 9;
    EXPECT_EQ(OD_nGetFirstScreen(), -1);
    EXPECT_EQ(OD_vSetCurScreen(3), 0);
    EXPECT_EQ(OD_nGetTransScreen(3, 112, &clear), -1);
    EXPECT_EQ(OD_tGetScrColor(3), 7u);
}

} // namespace
