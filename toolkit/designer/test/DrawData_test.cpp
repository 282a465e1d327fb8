// The variable data and axis objects' samples and sizes: width in characters and sample text by variable type
// and Format (with the local time of an injected clock), formats that do not fit their arguments drawing no
// sample, the axis rows with names and value formats from the designer's copy of the system map and the
// screen set's axis list, as frames and recorded texts.
#include "CPanelForgeDoc.h"
#include "MAP_TData.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include "FakeTree.h"
#include "FakeView.h"
#include "FileFixture.h"
#include "PaintRecorder.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using paint_test::PaintRecorder;
using paint_test::Shape;

namespace {

constexpr std::time_t kNow = 1772883845; // an afternoon in March 2026
std::time_t tFixed() {
    return kNow;
}
// Expected texts go through local time as the samples do, so the tests hold in whatever time zone
// they run. The format must take three ints; tm counts years from 1900 and months from 0, hence
// the two corrections.
std::string sLocal(const char* format, bool date) {
    std::tm t{};
    localtime_r(&kNow, &t);
    char b[64];
    if (date)
        std::snprintf(b, sizeof b, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    else
        std::snprintf(b, sizeof b, format, t.tm_hour, t.tm_min, t.tm_sec);
    return b;
}

// Variable type 8 shows minute and second and type 9 the second alone, so sLocal, which starts
// with the hour, cannot build their expected texts.
std::string sLocalMinSec(bool minutes) {
    std::tm t{};
    localtime_r(&kNow, &t);
    char b[16];
    if (minutes)
        std::snprintf(b, sizeof b, "%02d:%02d", t.tm_min, t.tm_sec);
    else
        std::snprintf(b, sizeof b, "%02d", t.tm_sec);
    return b;
}

std::vector<std::string> g_texts;
// Stands in for the message box: it keeps the text, ignores the caption and flags, and answers OK
// at once so that no test waits for a user.
int nRecordBox(const char* text, const char*, int) {
    g_texts.emplace_back(text);
    return SE_ID_OK;
}

// Writes a map field by its byte offset. memcpy avoids alignment and aliasing trouble; the caller
// must keep byte + 8 within sizeof(MAP_TData).
void vSetDouble(MAP_TData& map, std::size_t byte, double value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&map) + byte, &value, sizeof value);
}

class DrawData : public ::testing::Test {
protected:
    void SetUp() override {
        // Reports can wait in the event queue, as the lamp test shows. Those left by an earlier
        // test are run off before recording starts, so they do not count as this test's.
        QCoreApplication::processEvents();
        se_vSetMessageHook(nRecordBox);
        g_texts.clear();
        se_vSetSampleClock(tFixed);
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
        doc.vAddView(&view);
        // Each test starts from a zeroed map, so machine type, inch flags and axis names are 0 or
        // empty until a test sets them.
        std::memset(map.get(), 0, sizeof(MAP_TData));
        sm.m_pSystemMap = map.get();
    }
    // Both hooks are global and outlive the fixture; left in place, they would give later tests
    // the fixed clock and this recorder.
    void TearDown() override {
        se_vSetMessageHook(nullptr);
        se_vSetSampleClock(nullptr);
    }
    // Type and format are set before place, because the size is worked out from them there. The
    // rectangle of one pixel only gives the position, and remains as it is if no size can be
    // found.
    se_CDrawObj* vdata(int type, const char* format, int x = 100, int y = 50) {
        auto* o = new se_CDrawVdata({x, y, x + 1, y + 1});
        o->m_nVarType = type;
        o->m_strFormat = format;
        return place(o);
    }
    // The font is set up before the rectangle is computed, since the size depends on it. The test
    // goes on using the returned pointer but does not delete it.
    se_CDrawObj* place(se_CDrawObj* o) {
        doc.vAddObject(o, -1);
        o->se_vInitFontColor();
        o->se_vRecalcRect(0, 0, 0, 0);
        return o;
    }
    FakeTree tree;
    FakeView view;
    se_CScreenManager sm;
    // Declared after sm because it is built from sm's address; members are destroyed in reverse
    // order, so the document goes before the manager, and both go before tree and view.
    CPanelForgeDoc doc{&sm};
    // Kept on the heap for its size: the tests write a double at byte 338304, so the structure
    // exceeds 330 kB.
    std::unique_ptr<MAP_TData> map = std::make_unique<MAP_TData>();
};

TEST_F(DrawData, SamplesAndWidthsByVariableType) {
    struct Row {
        int type;
        const char* format;
        int index;
        const char* slot; // string slot 0, null for none
        int chars;
        std::string sample;
        bool left;
    };
    // The width counts the characters the format prints: "%10.3f" gives six zeros, the point and
    // three zeros, so 10. Type 10 shows the date at index 0 and the time at index 1. A rejected
    // format gives width 0 and an empty text; "%n", for one, would make printf write through an
    // argument that is no pointer.
    const Row rows[] = {
        {SE_VT_INTEGER, "%04d", 0, nullptr, 4, "0000", false},
        {SE_VT_BYTE, "%3d", 0, nullptr, 3, "000", false},
        {SE_VT_DOUBLE3, "%10.3f", 0, nullptr, 10, "000000.000", true},
        {SE_VT_DOUBLE3, "%08.2f", 0, nullptr, 8, "00000.00", true},
        {7, "%02d:%02d:%02d", 0, nullptr, 8, sLocal("%02d:%02d:%02d", false), false},
        {8, "%02d:%02d", 0, nullptr, 5, sLocalMinSec(true), false}, // minute, second
        {9, "%02d", 0, nullptr, 2, sLocalMinSec(false), false},     // second
        {10, "%04d-%02d-%02d", 0, nullptr, 10, sLocal("%04d-%02d-%02d", true), false},
        {10, "%02d:%02d:%02d", 1, nullptr, 8, sLocal("%02d:%02d:%02d", false), false},
        {SE_VT_STRING, "%s", 0, nullptr, 0, "", false}, // no width: no sample
        {SE_VT_STRING, "%10s", 0, nullptr, 10, "test.nc", false},
        {SE_VT_PROGRAM, "%12s", 0, "O1234", 12, "O1234", false},
        {SE_VT_DOUBLE4, "%10.4f", 0, nullptr, 0, "", false},
        {SE_VT_BITSTRING, "%8d", 0, nullptr, 0, "", false},
        // Formats that do not take the sample's arguments: no sample at all.
        {SE_VT_INTEGER, "%n", 0, nullptr, 0, "", false},
        {SE_VT_INTEGER, "%s", 0, nullptr, 0, "", false},
        {SE_VT_INTEGER, "%99d", 0, nullptr, 0, "", false},
        {SE_VT_DOUBLE3, "%10.3s", 0, nullptr, 0, "", false},
        {7, "%02d:%s:%02d", 0, nullptr, 0, "", false},
        {SE_VT_STRING, "%10d", 0, nullptr, 0, "", false},
    };
    for (const Row& r : rows) {
        // A null slot is passed as a slot count of 0, which is how "%10s" comes to show "test.nc"
        // instead of a stored string.
        const se_TVdataSample s = se_tVdataSample(r.type, r.format, r.index, r.slot != nullptr ? 1 : 0,
                                                  r.slot != nullptr ? r.slot : "");
        EXPECT_EQ(s.nChars, r.chars) << r.type << " " << r.format;
        EXPECT_EQ(s.strText, r.sample) << r.type << " " << r.format;
        EXPECT_EQ(s.bLeft, r.left) << r.type << " " << r.format;
    }
}

TEST_F(DrawData, VariableDataFramesAndTheirDrawnSamples) {
    se_CDrawObj* integer = vdata(SE_VT_INTEGER, "%04d", 100, 50);
    EXPECT_EQ(integer->m_nWidth, 28);
    // Four characters of 7 pixels make the width 28. The frame adds 5 pixels on either side: 100 -
    // 5 = 95 and 100 + 28 + 5 = 133.
    EXPECT_EQ(integer->m_rcFrame, (se_TRect{95, 45, 133, 67}));
    se_CDrawObj* dbl = vdata(SE_VT_DOUBLE3, "%10.3f", 100, 100);
    EXPECT_EQ(dbl->m_nWidth, 70);
    se_CDrawObj* bits = vdata(SE_VT_BITSTRING, "%8d", 100, 150);
    se_CDrawObj* bad = vdata(SE_VT_INTEGER, "%n", 100, 200);
    // With width 0 only the two margins of 5 pixels are left, so the object can still be seen and
    // picked by its frame.
    for (se_CDrawObj* empty : {bits, bad}) {
        EXPECT_EQ(empty->m_nWidth, 0);
        EXPECT_EQ(empty->m_rcFrame.right - empty->m_rcFrame.left, 10) << "an empty box 10 pixels wide";
    }
    PaintRecorder rec(640, 480);
    {
        QPainter p(&rec);
        for (se_CDrawObj* o : {integer, dbl, bits, bad})
            o->se_vDraw(&p);
    }
    const auto texts = rec.of(Shape::Text);
    ASSERT_EQ(texts.size(), 2u) << "the two without a sample draw no text";
    // Metrics are taken for the recorder as paint device, so that they match the resolution the
    // text was drawn at.
    const QFontMetricsF fm(integer->m_font, &rec);
    EXPECT_EQ(texts[0].text, "0000");
    EXPECT_NEAR(texts[0].at.x() + fm.horizontalAdvance("0000"), 128, 1.0) << "right-aligned in 28 pixels";
    EXPECT_EQ(texts[1].text, "000000.000");
    EXPECT_EQ(texts[1].at.x(), 100) << "left-aligned";
}

TEST_F(DrawData, AxisNamesAndValueFormats) {
    struct Name {
        double machineType;
        int group, address;
        const char* mapName;
        std::string previous, expected;
    };
    // A name in the map wins ("X1"), then the letter for the address; address 11 falls back to the
    // previous name "Z". Address 1 reads "U" only with machine type 1 and group 3; with group 2,
    // or with machine type 0, it is "X".
    const Name names[] = {
        {1, 3, 1, "", "", "U"}, {1, 2, 1, "", "", "X"},  {1, 3, 3, "", "", "W"},    {1, 3, 6, "", "", "H"},
        {0, 3, 1, "", "", "X"}, {0, 0, 10, "", "", "S"}, {0, 0, 1, "X1", "", "X1"}, {0, 0, 11, "", "Z", "Z"},
    };
    for (const Name& n : names) {
        // Cleared for every row, or a name or flag set by the row before would decide this one.
        std::memset(map.get(), 0, sizeof(MAP_TData));
        vSetDouble(*map, 338304, n.machineType);
        std::snprintf(map->szAxisName[4], sizeof map->szAxisName[4], "%s", n.mapName);
        EXPECT_EQ(se_sAxisName(map.get(), n.address, n.group, 4, n.previous), n.expected)
            << n.machineType << " " << n.group << " " << n.address;
    }
    struct Format {
        double value, inchSystem, inchAxis;
        const char* expected;
    };
    // The value encodes width and decimals: 10.3 means ten characters with three decimals. With
    // both inch flags set there is one decimal more, while the system flag alone changes nothing.
    // A value of 0 falls back to "%10.3f" or "%10.4f".
    const Format formats[] = {
        {10.3, 0, 0, "% 10.3f"}, {10.3, 1, 1, "% 10.4f"}, {10.3, 1, 0, "% 10.3f"},
        {0, 0, 0, "%10.3f"},     {0, 1, 1, "%10.4f"},
    };
    for (const Format& f : formats) {
        std::memset(map.get(), 0, sizeof(MAP_TData));
        vSetDouble(*map, 40784, f.value);
        vSetDouble(*map, 38144, f.inchSystem);
        // The inch flag is stored per axis, eight bytes apart; this is axis 2, the one asked for
        // below.
        vSetDouble(*map, 41136 + 8 * 2, f.inchAxis);
        EXPECT_EQ(se_sAxisValueFormat(map.get(), 2), f.expected) << f.value << " " << f.inchAxis;
    }
    EXPECT_EQ(se_sAxisValueFormat(nullptr, 0), "%10.3f") << "before a project";
}

TEST_F(DrawData, AxisDataRowsOfTheListedAxes) {
    // Machine axes 0, 1, 2 in use; axis 3 shown only where listed; names from the map or the address code.
    sm.m_nShownAxisCount = 3;
    for (int a : {0, 1, 2})
        sm.m_anAxisShown[a] = 1;
    // The value 2 keeps axis 3 out of the object that lists no axes, yet it is drawn where an
    // object lists it.
    sm.m_anAxisShown[3] = 2;
    sm.m_anAxisAddress[0] = 1;
    sm.m_anAxisAddress[1] = 2;
    sm.m_anAxisAddress[2] = 3;
    sm.m_anAxisAddress[3] = 6;
    // Axis 2 has an address code as well, so drawing "Z1" shows that the map's name takes
    // precedence.
    std::snprintf(map->szAxisName[2], sizeof map->szAxisName[2], "%s", "Z1");
    vSetDouble(*map, 40784, 8.2); // "%  8.2f"

    auto* title = place(new se_CDrawAxis({20, 30, 21, 31}, SE_KIND_AXIS_TITLE));
    EXPECT_EQ(title->m_rcFrame, (se_TRect{20, 30, 20 + 110 + 5, 30 + 20 + 10})) << "\"Axis Group\", font 1";
    auto* listed = new se_CDrawAxis({20, 70, 21, 71}, SE_KIND_AXIS_DATA);
    // The count is the number of filled slots, not the last index: slots 0, 2 and 5 hold axes 3, 0
    // and 2, and the rows follow slot order.
    listed->m_nAxisCount = 3;
    listed->m_naAxisNo[0] = 3;
    listed->m_naAxisNo[2] = 0; // a gap of -1 is passed over
    listed->m_naAxisNo[5] = 2;
    place(listed);
    EXPECT_EQ(listed->m_nWidth, 93);
    // Three rows of 12 pixels with gaps of 9 between them: 3 x 21 - 9 = 54. The frame adds 10, so
    // it ends at 70 + 64 = 134.
    EXPECT_EQ(listed->m_nHeight, 54);
    EXPECT_EQ(listed->m_rcFrame, (se_TRect{20, 70, 118, 134}));
    auto* all = place(new se_CDrawAxis({300, 70, 301, 71}, SE_KIND_AXIS_DATA));
    all->m_bAxisTitleOn = 0;
    // place has already measured the object with its name boxes, so switching them off needs a
    // second calculation.
    all->se_vRecalcRect(0, 0, 0, 0);
    EXPECT_EQ(all->m_nWidth, 79) << "no name boxes";
    EXPECT_EQ(all->m_nHeight, 54) << "the three axes in use";

    PaintRecorder rec(640, 480);
    {
        QPainter p(&rec);
        title->se_vDraw(&p);
        listed->se_vDraw(&p);
        all->se_vDraw(&p);
    }
    const QFontMetricsF fm(listed->m_font, &rec), fmTitle(title->m_font, &rec);
    struct Drawn {
        QString text;
        double x, top;
    };
    std::vector<Drawn> drawn;
    // Text is recorded at its baseline; subtracting the ascent gives the top of the row. The first
    // text is the title, which has a font of its own.
    for (const auto& c : rec.of(Shape::Text))
        drawn.push_back({c.text, c.at.x(), c.at.y() - (drawn.empty() ? fmTitle : fm).ascent()});
    // An x of 0 means not compared here: values are right-aligned, so their start depends on the
    // font. Rows lie 21 pixels apart, at 75, 96 and 117.
    const std::vector<Drawn> expected = {
        {"Axis Group", 25, 35}, {"C", 25, 75}, // axis 3 listed first; address 6 of a mill
        {"    0.00", 0, 75},    {"X", 25, 96},        {"    0.00", 0, 96}, {"Z1", 25, 117},
        {"    0.00", 0, 117},   {"    0.00", 0, 75}, // the object listing no axes: axes 0, 1, 2, values only
        {"    0.00", 0, 96},    {"    0.00", 0, 117},
    };
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drawn[i].text, expected[i].text) << i;
        if (expected[i].x != 0) {
            EXPECT_EQ(drawn[i].x, expected[i].x) << i;
        }
        EXPECT_NEAR(drawn[i].top, expected[i].top, 0.5) << i;
    }
    // Values right-aligned in their boxes: after the name box (x + 2 x 6 + 11) for the listed object.
    EXPECT_NEAR(rec.of(Shape::Text)[2].at.x() + fm.horizontalAdvance("    0.00"), 43 + 70, 1.0);
    // Without a name box the value box starts at the object's own left edge, 300.
    EXPECT_NEAR(rec.of(Shape::Text)[7].at.x() + fm.horizontalAdvance("    0.00"), 300 + 70, 1.0);
}

TEST_F(DrawData, LampPictureFromTheRootAndReportedOnceWhenMissing) {
    sm.se_vSetRootFolder("/nonexistent/qv-root", false);
    se_CDrawObj* lamp = vdata(SE_VT_LAMP, "%d", 40, 60);
    EXPECT_EQ(lamp->m_strText, "/nonexistent/qv-root/Data/KOR/Bmp/Lamp0_on.bmp")
        << "the Korean folder always";
    EXPECT_EQ(lamp->m_rcFrame, (se_TRect{40, 60, 41, 61})) << "kept when the picture cannot be read";
    PaintRecorder rec(640, 480);
    {
        // Drawn twice on purpose: a repaint must not bring up the message again.
        QPainter p(&rec);
        lamp->se_vDraw(&p);
        lamp->se_vDraw(&p);
    }
    EXPECT_TRUE(rec.calls().empty());
    // The report is queued while painting and reaches nRecordBox only when events are processed,
    // so this must come before the count.
    QCoreApplication::processEvents();
    ASSERT_EQ(g_texts.size(), 1u);
    EXPECT_EQ(g_texts[0], "Can not read Bitmap file\n" + lamp->m_strText);
}

// A Format read from the variable data file that no sample may print with: the line loads, the object
// draws no sample.
TEST_F(FileFixture, VdataWithFormatPercentNLoadsAndDrawsNoSample) {
    write("QVMill.scr", " 0\t{초기화면}\t0\t0\t0\t0\t-1\n\n-1");
    write("HMIData_S/Vdata.txt",
          "0\t0\t13\t0\t1\n 1\t1\t0\t0\t6\t50\t0\t2\t0\t0\t1\t0\t0\t0\t%n\t0\t0\t1\t20000\t0\t0\n-1");
    ASSERT_EQ(sm.se_bFileLoad((dir / "QVMill.scr").string()), 1);
    const std::vector<se_CDrawObj*> v = objects(0, SE_KIND_VDATA);
    ASSERT_EQ(v.size(), 1u);
    // The reader keeps the format as written; it is the sample that refuses it, which leaves the
    // width at 0.
    EXPECT_EQ(v[0]->m_strFormat, "%n");
    EXPECT_EQ(v[0]->m_nWidth, 0);
    PaintRecorder rec(640, 480);
    {
        QPainter p(&rec);
        v[0]->se_vDraw(&p);
    }
    EXPECT_TRUE(rec.of(Shape::Text).empty());
}

// A loaded axis data object that lists no axes is as high as the screen set's axes in use.
TEST_F(FileFixture, LoadedAxisDataListingNoAxesTakesTheShownAxes) {
    // Set before the load, because the loader computes the object's height from it.
    sm.m_nShownAxisCount = 3;
    write("QVMill.scr", " 0\t{초기화면}\t0\t0\t0\t0\t-1\n 1\t{Position}\t0\t0\t1\t1\t0\n\n-1");
    write("HMIData_S/Axis3.txt",
          "1\t1\n1\t0\t10\t145\t9\t0\t1\t0\t|MACHINE|\n1\t1\t0\t20\t160\t8\t0\t12\t0\t2\t0\n-1");
    ASSERT_EQ(sm.se_bFileLoad((dir / "QVMill.scr").string()), 1);
    const std::vector<se_CDrawObj*> v = objects(1, SE_KIND_AXIS_DATA);
    ASSERT_EQ(v.size(), 1u) << boxes();
    EXPECT_EQ(v[0]->m_nAxisCount, 0);
    // Each row takes the font height plus a gap of 9, and the last row has no gap after it. The
    // object's own count stays 0; the 3 comes from the screen set.
    EXPECT_EQ(v[0]->m_nHeight, 3 * (v[0]->m_nFontHeight + 9) - 9);
    EXPECT_EQ(v[0]->m_rcFrame.bottom - v[0]->m_rcFrame.top, v[0]->m_nHeight + 10);
}

} // namespace
