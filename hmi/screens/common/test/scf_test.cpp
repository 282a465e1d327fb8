// The frame: scaling, language, numbers, formats, axis labels, admin lifetimes, key forwarding, persisting.
#include "PluginHost.h"

#include "scf_CGridCtrl.h"
#include "scf_Frame.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <limits>

namespace {

using sbtest::PluginHost;

// The expected large sizes are 1.25 times the small ones, rounded to the nearest whole with halves
// going up: 10 gives 12.5 and so 13, 93 gives 116.25 and so 116. Plain truncation would fail at 2,
// 10 and 30.
TEST(ScreenFrame, ScaleAndLanguage) {
    const std::pair<int, int> large[] = {{1, 1}, {2, 3}, {10, 13}, {30, 38}, {93, 116}, {340, 425}};
    for (const auto& [small, big] : large) {
        EXPECT_EQ(scf::nScale(0, small), small);
        EXPECT_EQ(scf::nScale(1, small), big) << small;
    }
    EXPECT_EQ(scf::nLanguageOf(2066), scf::kKorean);
    EXPECT_EQ(scf::nLanguageOf(1042), scf::kKorean);
    EXPECT_EQ(scf::nLanguageOf(1033), scf::kEnglish);
    EXPECT_EQ(scf::nLanguageOf(0), scf::kEnglish);
}

TEST(ScreenFrame, OnlyNumbersReadAsNumbers) {
    const std::pair<const char*, double> good[] = {{"12.5", 12.5}, {" -3 ", -3.0},  {"0", 0.0}, {".5", 0.5},
                                                   {"+2.", 2.0},   {"1e3", 1000.0}, {"-0", 0.0}};
    for (const auto& [text, value] : good) {
        double v = -1.0;
        EXPECT_TRUE(scf::bReadNumber(text, v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    // Some of these are spellings that strtod would take, such as nan, inf and 0x10, and 1e999
    // overflows a double. The 7.0 must survive each refusal, so a caller can keep its old value
    // when false comes back.
    for (const char* text :
         {"", " ", "abc", "nan", "inf", "-inf", "1O0", "1 0", "0x10", "1e999", "1,5", "--1"}) {
        double v = 7.0;
        EXPECT_FALSE(scf::bReadNumber(text, v)) << text;
        EXPECT_EQ(v, 7.0) << text;
    }
}

TEST(ScreenFrame, NumberFormatIsBounded) {
    struct TCase {
        double dSetting;
        int nWidth, nDecimals;
    };
    // The whole part of the setting is the width and its first decimal the number of decimals:
    // 10.4 gives 10 and 4. As a double, 20.9 lies just below its decimal value, so the digit has
    // to be rounded, not cut, to give 9. Unusable settings, NaN and 1e300 included, fall back to 9
    // and 3.
    const TCase cases[] = {
        {0.0, 9, 3},  {10.4, 10, 4}, {9.3, 9, 3}, {20.9, 20, 9},
        {21.3, 9, 3}, {-5.0, 9, 3},  {0.5, 9, 3}, {std::numeric_limits<double>::quiet_NaN(), 9, 3},
        {1e300, 9, 3}};
    for (const TCase& c : cases) {
        const scf::TFormat f = scf::tReadFormat(c.dSetting);
        EXPECT_EQ(f.nWidth, c.nWidth) << c.dSetting;
        EXPECT_EQ(f.nDecimals, c.nDecimals) << c.dSetting;
    }
    EXPECT_EQ(scf::sFormat({9, 3}, 12.5).toStdString(), "   12.500");
}

// The live counter rises in the constructor and falls in the destructor, so it shows that the list
// owns what tpAdd takes and destroys it newest first. The pointers tpAdd returns must not be used
// after that.
TEST(ScreenFrame, AdminListKeepsEveryAdmin) {
    struct TAdmin {
        explicit TAdmin(int* live) : pLive(live) { ++*live; }
        ~TAdmin() { --*pLive; }
        int* pLive;
    };
    int live = 0;
    scf::CAdminList<TAdmin> list;
    TAdmin* first = list.tpAdd(std::make_unique<TAdmin>(&live));
    TAdmin* second = list.tpAdd(std::make_unique<TAdmin>(&live));
    EXPECT_EQ(list.tpCurrent(), second);
    EXPECT_EQ(live, 2);
    list.vDestroyNewest();
    EXPECT_EQ(list.tpCurrent(), first);
    list.vDestroyNewest();
    list.vDestroyNewest(); // one destroy too many: nothing
    EXPECT_EQ(live, 0);
    EXPECT_EQ(list.tpCurrent(), nullptr);
}

class Frame : public PluginHost {};

TEST_F(Frame, AxisLabelsByCodeAndMachineType) {
    struct TCase {
        int nCode;
        const char* szAll[2];  // S[42288] 0, 1
        const char* szTool[2]; // the tool screens
    };
    // A row holds the labels of one name code, first with the turning flag off, then on: code 1
    // reads X or U. The tool set differs at 10, 11 and 12; codes 0 and 13 give one blank in both
    // sets.
    const TCase cases[] = {
        {1, {"X", "U"}, {"X", "U"}},  {6, {"C", "H"}, {"C", "H"}},  {10, {"E", "E"}, {" ", " "}},
        {11, {"R", "R"}, {"0", "0"}}, {12, {"Q", "Q"}, {"0", "0"}}, {0, {" ", " "}, {" ", " "}},
        {13, {" ", " "}, {" ", " "}},
    };
    // While the map text is "0" the label comes from the code in S[42341]; a text such as X1
    // further down takes precedence over it.
    mm->MAP_bSetMapData(8, 0, "0");
    for (const TCase& c : cases)
        for (int turning = 0; turning < 2; ++turning) {
            sys(42341) = c.nCode;
            EXPECT_EQ(scf::sAxisLabel(*mm, *map, 0, turning != 0, scf::kLabelsAll).toStdString(),
                      c.szAll[turning])
                << c.nCode;
            EXPECT_EQ(scf::sAxisLabel(*mm, *map, 0, turning != 0, scf::kLabelsTool).toStdString(),
                      c.szTool[turning])
                << c.nCode;
        }
    mm->MAP_bSetMapData(8, 0, "X1");
    EXPECT_EQ(scf::sAxisLabel(*mm, *map, 0, false, scf::kLabelsAll).toStdString(), "X1");
    sys(42341) = std::numeric_limits<double>::quiet_NaN();
    mm->MAP_bSetMapData(8, 0, "");
    EXPECT_EQ(scf::sAxisLabel(*mm, *map, 0, false, scf::kLabelsAll).toStdString(), " ");
}

// Slots lie 500 entries apart from 54268 + 1, their name codes one apart from 42341. Slot 1
// qualifies plainly, slot 2 because its code 3 equals S[15581], and slot 3 drops out as hidden.
TEST_F(Frame, AxisListTakesQualifyingSlots) {
    sys(54268 + 1) = 1.0; // slot 0 in use, no name code: not listed
    sys(54268 + 501) = 1.0;
    sys(42342) = 2.0;
    sys(54268 + 1001) = 2.0; // in use as the single axis named by S[15581]
    sys(42343) = 3.0;
    sys(15581) = 3.0;
    sys(54268 + 1501) = 1.0;
    sys(42344) = 1.0;
    sys(5186 + 3) = 1.0; // hidden
    EXPECT_EQ(scf::aAxisList(*map, 12), (std::vector<int>{1, 2}));
    EXPECT_EQ(scf::aAxisList(*map, 1), (std::vector<int>{1}));
}

TEST_F(Frame, InputErrorBitIsSetWithoutTouchingOthers) {
    // 21688 is a byte offset, so dividing by 4 gives the index 5422 of the 32-bit word. Bit 31 is
    // set beforehand to show that the call adds bit 0 and keeps the rest.
    word(21688 / 4) = 0x80000000u;
    scf::vSetInputError(*map);
    EXPECT_EQ(word(21688 / 4), 0x80000001u);
}

unsigned char ucFail(MAP_CMapMnger*, int, int, int, int) {
    return 0;
}

TEST_F(Frame, AFailedWriteShowsOneBox) {
    const scf::TModule m = scf::tMakeModule(host, mm.get());
    scf::CPersist persist;
    scf::CPersist::vSetWriter(&ucFail);
    EXPECT_FALSE(persist.bWrite(m, 0, 0, 1377, 0));
    EXPECT_FALSE(persist.bWrite(m, 0, 0, 1377, 0));
    // The writer is set by a static function and would stay in place for later tests. It is reset
    // before the ASSERT, which leaves the test at once when it fails.
    scf::CPersist::vSetWriter(nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "Failed System MAP file saving!");
}

TEST_F(Frame, GridSendsTheScreenKeysToTheHost) {
    host->show();
    scf::CGridCtrl grid(4, 3, 1, 1, host);
    grid.vForwardKey(VK_TAB);
    grid.show();
    grid.setFocus();
    // Only Tab was named to vForwardKey; the other keys reach the host without it. The message
    // list is emptied before each click, so a count of one covers that key alone.
    const std::pair<Qt::Key, UINT> keys[] = {{Qt::Key_F1, VK_F1},
                                             {Qt::Key_F9, VK_F9},
                                             {Qt::Key_Control, VK_CONTROL},
                                             {Qt::Key_Escape, VK_ESCAPE},
                                             {Qt::Key_Tab, VK_TAB}};
    for (const auto& [qt, vk] : keys) {
        host->aMsgs.clear();
        QTest::keyClick(&grid, qt);
        EXPECT_EQ(host->nCount(WM_KEYDOWN, vk), 1) << vk;
        EXPECT_EQ(host->nCount(WM_KEYUP, vk), 1) << vk;
    }
    for (const auto& [qt, vk] :
         {std::pair{Qt::Key_Alt, UINT(VK_MENU)}, std::pair{Qt::Key_F10, UINT(VK_F10)}}) {
        host->aMsgs.clear();
        QTest::keyClick(&grid, qt);
        EXPECT_EQ(host->nCount(WM_SYSKEYDOWN, vk), 1) << vk;
        EXPECT_EQ(host->nCount(WM_SYSKEYUP, vk), 1) << vk;
    }
}

TEST_F(Frame, HostTimersShareOneNameSpace) {
    EXPECT_EQ(OD_nSetHostTimer(host, 1, 100, nullptr), 0); // the shell's refresh
    EXPECT_EQ(OD_nSetHostTimer(host, 345, 100, nullptr), 0);
    EXPECT_EQ(OD_nSetHostTimer(host, 7071, 200, nullptr), 1);
    host->aMsgs.clear();
    EXPECT_EQ(OD_nFireHostTimer(7071), 1);
    EXPECT_EQ(host->nCount(WM_TIMER, 7071), 1); // no callback: WM_TIMER to the host
    EXPECT_EQ(OD_uHostTimerPeriod(7071), 200u);
    EXPECT_EQ(OD_nKillHostTimer(7071), 1);
    EXPECT_EQ(OD_nFireHostTimer(7071), 0);
    EXPECT_EQ(OD_nKillHostTimer(7071), 0);
}

TEST_F(Frame, DialogsKeepTheirResourceIdsAndDialogUnits) {
    QDialog dialog(host);
    OD_vSetResourceId(&dialog, 130);
    auto* edit = new QLineEdit(&dialog);
    OD_vSetResourceId(edit, 1001);
    EXPECT_EQ(OD_nGetResourceId(&dialog), 130);
    EXPECT_EQ(OD_opGetDlgItem(&dialog, 1001), edit);
    EXPECT_EQ(OD_opGetDlgItem(&dialog, 1002), nullptr);
    EXPECT_EQ(OD_nGetResourceId(host), -1);
    const QFontMetrics m(*OD_vGetQVFont());
    QRect r;
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the font height: x 8 gives 2 widths, y 16 gives 2 heights.
    OD_vDialogUnitsToPixels(8, 16, 40, 8, &r);
    EXPECT_EQ(r, QRect(2 * m.averageCharWidth(), 2 * m.height(), 10 * m.averageCharWidth(), m.height()));
}

} // namespace
