// Variable displays, the write-back into the maps and files, and the start-up values of Init.txt.
#include "OD_Internal.h"
#include "ScreenHost.h"

#include <cmath>
#include <fstream>
#include <iterator>

using namespace sbtest;

namespace {

namespace L = MAP_Layout;

constexpr int kwInputError = 4512 + 910; // F word 910 of channel 0

class Vdata : public ScreenHost {
protected:
    void SetUp() override {
        ScreenHost::SetUp();
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        // A parameter file of the installation, so that saved values can be read back from it.
        ASSERT_EQ(mm->MAP_bReadSMapFile(), 1);
        const std::string dp = data.string() + "/";
        MAP_Text::vStore(map->szDataPath, sizeof map->szDataPath, dp.c_str());
    }
    static OD_TVarData item(int kind, int area, int index, int unit = 0, int attrByte3 = 0) {
        OD_TVarData it{};
        it.nKind = kind;
        it.nArea = area;
        it.nIndex = index;
        it.nUnit = unit;
        it.nAttr = OD_nMakeAttr(9, 0, 1, attrByte3);
        it.nRW = 1;
        std::snprintf(it.szFormat, sizeof it.szFormat, "%%10.3f");
        return it;
    }
    std::uint32_t inputError() { return word(kwInputError); }
    double fileDouble(std::size_t offset) {
        std::ifstream in(map->szMapFile, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        double d = 0;
        if (b.size() >= offset + 8) std::memcpy(&d, b.data() + offset, 8);
        return d;
    }
};

TEST_F(Vdata, WriteBackOfIntegerAreas) {
    start();
    struct Case {
        int kind, area, index;
        const char* text;
        int ok;
        std::uint32_t error; // input-error bits set
        int word;            // map word to check (system map), -1 none
        std::uint32_t value;
    } cases[] = {
        {0, 7, 0, "S1F", 1, 0, 4512, 0x80000000u},
        {0, 7, 0, "s0", 1, 0, 4512, 0x80000001u},
        {0, 7, 0, "R1f", 1, 0, 4512, 0x00000001u},
        {0, 7, 0, "S20", 0, 1, 4512, 0x00000001u},
        {0, 7, 0, "Sx", 0, 1, 4512, 0x00000001u},
        {0, 0, 3, "H1A", 1, 0, 3, 0x1Au},
        {0, 0, 3, "D-5", 1, 0, 3, 0xFFFFFFFBu},
        {0, 0, 3, "101", 1, 0, 3, 5u},
        {0, 0, 3, "102", 0, 1, 3, 5u},
        {0, 0, 3, "H12G", 0, 1, 3, 5u},
        {0, 2, 0, "S1", 0, 1, -1, 0},   // T words carry no bits of their own
        {0, 0, 256, "S1", 0, 1, -1, 0}, // X has 256 words
        {0, 6, 999, "S2", 1, 0, 512 + 999, 4u},
        {0, 6, 1000, "S2", 0, 1, -1, 0},
        {2, 4, 10, "H10", 1, 0, 8512 + 10, 16u},
        {2, 4, 10, "12x", 0, 1, 8512 + 10, 16u},
        {5, 4, 10, "1", 0, 1, 8512 + 10, 16u}, // a kind without a write
        {2, 8, 0, "1", 0, 1, -1, 0},           // an integer kind on a double area has no place
    };
    for (const auto& c : cases) {
        word(kwInputError) = 0;
        OD_TVarData it = item(c.kind, c.area, c.index);
        EXPECT_EQ(OD_nWriteCNCVData(&it, c.text), c.ok) << c.text;
        EXPECT_EQ(inputError(), c.error) << c.text;
        if (c.word >= 0) {
            EXPECT_EQ(word(c.word), c.value) << c.text;
        }
    }
}

TEST_F(Vdata, RangeChecks) {
    start();
    sys(79568 + 4) = 7;
    sys(79568 + 5) = 9;
    struct Case {
        int kind, up;
        double upVal;
        int low;
        double lowVal;
        const char* text;
        int ok;
    } cases[] = {
        {2, 1, 100, 0, 0, "100", 1}, {2, 1, 100, 0, 0, "101", 0},  {2, 2, 100, 0, 0, "1", 0},
        {2, 0, 0, 1, -5, "-5", 1},   {2, 0, 0, 1, -5, "-6", 0},    {2, 0, 0, 2, -5, "1", 0},
        {2, 3, 5, 1, 4, "9", 1},     {2, 3, 5, 1, 4, "8", 0},      {2, 3, 5, 9, 4, "7", 1},
        {3, 2, 1.5, 0, 0, "1.5", 1}, {3, 2, 1.5, 0, 0, "1.51", 0}, {3, 1, 100, 0, 0, "1", 0},
        {3, 0, 0, 2, 0.5, "0.4", 0}, {3, 3, 5, 0, 4, "9.7", 1},
    };
    for (const auto& c : cases) {
        OD_TVarData it = item(c.kind, c.kind == 2 ? 4 : 19, 3);
        it.nUpChk = c.up;
        it.dUpVal = c.upVal;
        it.nLowChk = c.low;
        it.dLowVal = c.lowVal;
        EXPECT_EQ(OD_nWriteCNCVData(&it, c.text), c.ok)
            << c.kind << " " << c.text << " up " << c.up << " low " << c.low;
    }
}

TEST_F(Vdata, WriteBackOfParameters) {
    start();
    struct Case {
        int kind, area, index, unit, byte3, level;
        bool g8, noUserWrite, inch, diameter;
        const char* text;
        int ok;
        std::uint32_t error;
        double stored;
    } cases[] = {
        {3, 11, 10, 0, 0, 3, false, false, false, false, "2", 0, 2, 0}, // PP below level 4: locked
        {3, 11, 10, 0, 0, 4, false, false, false, false, "2", 1, 0, 2},
        {3, 11, 10, 0, 0, 0, true, false, false, false, "3", 1, 0, 3}, // G8 bit 2 allows it
        {3, 19, 10, 0, 0, 0, false, true, false, false, "3", 0, 2, 0}, // PU while SV 11 forbids it
        {3, 19, 10, 0, 0, 0, false, false, false, false, "3", 1, 0, 3},
        {3, 8, 20, 1, 0, 0, false, false, true, false, "1", 1, 0, 25.4}, // inch item: stored in mm
        {3, 8, 21, 0, 0, 0, false, false, true, false, "1", 1, 0, 1},    // unit digit 0: no conversion
        {3, 8, 22, 10, 0, 0, false, false, false, true, "5", 1, 0, 2.5}, // diameter item: half
        {3, 8, 23, 0, 0, 0, false, false, false, false, "nan", 0, 1, 0},
        {3, 8, 23, 0, 0, 0, false, false, false, false, "inf", 0, 1, 0},
        {3, 8, 23, 0, 0, 0, false, false, false, false, "1e999", 0, 1, 0},
        {3, 8, 23, 0, 0, 0, false, false, false, false, "1.5mm", 0, 1, 0},
        {3, 8, 23, 0, 0, 0, false, false, false, false, "", 0, 1, 0},
        {3, 8, 2000, 0, 0, 0, false, false, false, false, "1", 0, 1, 0}, // past the channel's block
        {3, 14, 0, 0, 190, 0, false, false, false, false, "1", 0, 1, 0}, // channel 9 has no place
        {3, 15, 0, 0, 0, 0, false, false, false, false, "1", 0, 1, 0},   // ML has no place
    };
    for (const auto& c : cases) {
        word(kwInputError) = 0;
        OD_vSetSysPrio(c.level);
        word(520) = c.g8 ? 4 : 0;
        sys(70279) = c.noUserWrite ? 1 : 0;
        sys(4768) = c.inch ? 1 : 0;
        sys(5097) = c.diameter ? 1 : 0;
        OD_TVarData it = item(c.kind, c.area, c.index, c.unit, c.byte3);
        EXPECT_EQ(OD_nWriteCNCVData(&it, c.text), c.ok) << c.area << " " << c.text;
        EXPECT_EQ(inputError(), c.error) << c.area << " " << c.text;
        if (c.ok) {
            const int base = c.area == 11 ? 42268 : c.area == 19 ? 48268 : 4768;
            EXPECT_EQ(sys(base + c.index), c.stored) << c.text;
        }
    }
    // The parameters went into the parameter file as well (PA element 20 of channel 0).
    EXPECT_EQ(fileDouble(10 + 8 * 20), 25.4);
}

TEST_F(Vdata, ScaledAndMirroredValues) {
    start();
    sys(70268 + 100) = 2; // factor SV 100
    sys(70268 + 101) = 1; // offset SV 101
    OD_TVarData it = item(4, 19, 5);
    it.nMulArea = 13, it.nMulIndex = 100, it.nAddArea = 13, it.nAddIndex = 101;
    EXPECT_EQ(OD_nWriteCNCVData(&it, "5"), 1);
    EXPECT_EQ(sys(48268 + 5), 2.0);
    sys(70268 + 100) = 0; // a factor of 0 gives no finite value
    EXPECT_EQ(OD_nWriteCNCVData(&it, "5"), 0);
    OD_TVarData mgv = item(3, 16, 3);
    EXPECT_EQ(OD_nWriteCNCVData(&mgv, "7.5"), 1);
    EXPECT_EQ(sys(79268 + 3), 7.5);
    EXPECT_EQ(sys(79468 + 3), 7.5);
    OD_TVarData mgn = item(3, 17, 4);
    EXPECT_EQ(OD_nWriteCNCVData(&mgn, "-1"), 1);
    EXPECT_EQ(bk(6072 + 4), -1.0);
    EXPECT_EQ(bk(7072 + 4), -1.0);
}

TEST_F(Vdata, DisplaysFromTheDescriptionFile) {
    // screen 2: an inch item (PA 20), a bit pattern of F0, a list, a time, a bad format, a refused list, a
    // format longer than its field
    writeLayout("Vdata.txt", "2 13 12 0 7\n"
                             "10 10 0 9 0 1 0 3 0 0 1 0 8 20 %10.3f 1 0 0 0 0 0\n"
                             "10 40 0 9 0 1 0 0 0 0 0 0 7 0 %s 1 0\n"
                             "10 70 0 9 0 1 0 6 0 0 0 2 4 1 %s 0 0 0 OFF 1 ON\n"
                             "10 100 0 9 0 1 0 7 0 0 0 0 14 2 %02d:%02d:%02d 0 0\n"
                             "10 130 0 9 0 1 0 2 0 0 0 0 4 1 %s 0 0 0 0 0 0\n"
                             "10 160 0 9 0 1 0 6 0 0 0 51 4 1 %s 0 0\n"
                             "10 190 0 9 0 1 0 2 0 0 0 0 4 1 %d" +
                                 std::string(55, 'x') + " 0 0 0 0 0 0\n-1\n");
    start();
    sys(4768) = 1;
    sys(4768 + 20) = 25.4;
    word(4512) = 0x80000001u;
    word(8512 + 1) = 1;
    bk(3072 + 2) = 3725;
    const Recorder& r = draw([](OD_CDC* dc) { OD_vDrawVData(dc, 2, 1); });
    const std::vector<std::string> shown = {"    1.0000", "10000000-00000000-00000000-00000001", "ON",
                                            "01:02:05"};
    EXPECT_EQ(r.textStrings(), shown);
    // the selected item (the first writable one) in the screen's selected colours
    EXPECT_EQ(r.texts()[0].ulFg, OD_nGetColor(13));
    EXPECT_EQ(r.texts()[1].ulFg, OD_nGetColor(9));
    EXPECT_EQ(OD_nGetSelPosition(2), 0);
    // a paint that found new values leaves them marked: the next refresh draws them once more (the time
    // only when it changes), later refreshes only what changed
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawVData(dc, 2, 0); }).texts().size(), 3u);
    EXPECT_TRUE(draw([](OD_CDC* dc) { OD_vDrawVData(dc, 2, 0); }).texts().empty());
    word(8512 + 1) = 0;
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawVData(dc, 2, 0); }).textStrings(),
              std::vector<std::string>{"OFF"});
    // a confirmed key-in text goes into the selected item, typed in inches
    draw([](OD_CDC* dc) { OD::OD_vEnterVData(dc, 2, "2"); });
    EXPECT_DOUBLE_EQ(sys(4768 + 20), 50.8);
    EXPECT_EQ(rec.textStrings(), std::vector<std::string>{"    2.0000"});
    // the selection moves to the writable item below
    OD_vMoveVData(nullptr, 2, 1);
    EXPECT_EQ(OD_nGetSelPosition(2), 1);
    int screen = -1, n = -1, rw = -1;
    EXPECT_EQ(OD_nSchPara(7, 0, 0, &screen, &n, &rw), 0); // screen 2 is not in the screen table
}

TEST_F(Vdata, SelectionMoves) {
    // writable items: 0 at (100,100), 1 at (300,100), 2 at (120,200), 3 at (100,300) at priority 2
    std::string items;
    const int pos[4][3] = {{100, 100, 0}, {300, 100, 0}, {120, 200, 0}, {100, 300, 2}};
    for (const auto& p : pos)
        items += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) +
                 " 9 0 1 0 2 0 0 0 0 4 1 %5d 1 0 0 0 0 0\n";
    writeLayout("Vdata.txt",
                "3 13 12 0 4\n" + items + "8 13 12 0 1\n" + items.substr(items.rfind("100 300")) + "-1\n");
    start();
    struct Step {
        UINT dir;
        int sel;
    } steps[] = {
        {3, 1}, // right
        {2, 0}, // left
        {1, 2}, // down: x within 50
        {2, 0}, // left: nothing to the left, the nearest item of all
        {0, 2}, // up: nothing above 0, the nearest
    };
    for (const auto& s : steps) {
        OD_vMoveVData(nullptr, 3, s.dir);
        EXPECT_EQ(OD_nGetSelPosition(3), s.sel) << s.dir;
    }
    // item 3 lies above the level: never selected; the screen whose only item it is keeps -1
    OD_vMoveUpDnVData(nullptr, 3, 1);
    EXPECT_EQ(OD_nGetSelPosition(3), 2);
    EXPECT_EQ(OD_nGetSelPosition(8), -1);
    OD_vSetSysPrio(2);
    OD_vSetStartPosition(8);
    EXPECT_EQ(OD_nGetSelPosition(8), -1);
    // a click on an item's field selects it (the width from the format's number, 5 pixels around)
    EXPECT_EQ(OD_nGetMouseVData(nullptr, 3, 300 + 5 * 11 + 5, 100 + 20 + 5), 1);
    EXPECT_EQ(OD_nGetSelPosition(3), 1);
    EXPECT_EQ(OD_nGetMouseVData(nullptr, 3, 300 + 5 * 11 + 6, 100), -1);
}

TEST_F(Vdata, InitFileWritesAtStartUp) {
    writeLayout("Init.txt", "3\n3 8 7 2.5\n1 8 8 9\n9 8 9 1\n1\n0 7 1 S3\n-1\n");
    start();
    EXPECT_EQ(sys(4768 + 7), 2.5);
    EXPECT_EQ(sys(4768 + 8), 0.0); // write kind 1: read and skipped
    EXPECT_EQ(word(4512 + 1), 8u);
    EXPECT_EQ(inputError(), 1u); // write kind 9 has no write
}

} // namespace
