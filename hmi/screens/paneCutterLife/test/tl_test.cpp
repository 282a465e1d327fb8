// The tool life screen on the plug-in test host: counting on the fired timer, the warning bits, the
// targets typed into the grid, the resets by key, the colours at each access level and System/toollife.dat
// byte for byte.
#include "PluginHost.h"

#include "tl_CToolMngrAdmin.h"

#include "MapLayout.h"
#include "MapText.h"

#include <QTest>

#include <cstring>
#include <fstream>
#include <sstream>

// Declared here, as the screen's header holds the classes and not the entry points.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

namespace fs = std::filesystem;
namespace L = MAP_Layout;

// Bits 0 and 2, value 5: cycle and count without feed hold. Time also needs the enable bit, which
// counting() sets.
constexpr std::uint32_t kCountingBits = 1u << kTlBitCount | 1u << kTlBitCycle;

// The admin the entry points made last (the tests reach the grid through the host's children).
tl_CToolMngrGridCtrl* grid(QWidget* host) {
    // The title is a child of the host too, but a plain scf::CGridCtrl, so the cast picks the tool
    // grid.
    for (QObject* o : host->children())
        if (auto* g = dynamic_cast<tl_CToolMngrGridCtrl*>(o)) return g;
    return nullptr;
}

// The byte limit for nHalfWrite, which is passed as a plain function pointer and can carry no
// state itself.
std::size_t& failAfter() {
    static std::size_t n = 0;
    return n;
}
// Writes at most failAfter() bytes and returns that smaller count, which tl_bWriteFile takes as a
// failure.
std::size_t nHalfWrite(const void* bytes, std::size_t size, std::FILE* f) {
    return std::fwrite(bytes, 1, std::min(size, failAfter()), f);
}

// Drives the screen through its entry points and sets the map words directly. tool(), run() and
// enable() return references into the maps, so an assignment is what the next tick reads.
class ToolLife : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        fs::create_directories(root / "System");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
        host->fnWndProc = &ASF_nWndProc;
        host->show();
        // Level 1 opens the targets at the next show.
        OD_vSetSysPrio(1);
    }
    // The screen goes first, because its last save still uses the map and the host that the base
    // class set up.
    void TearDown() override {
        if (created) ASF_vDestroy();
        tl_vSetWriter(nullptr);
        OD_vSetSysPrio(0);
        PluginHost::TearDown();
    }
    // Comes after records() and after setting tool() where a test needs them: the constructor
    // reads the file and takes the spindle tool as already counted.
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        g = grid(host);
        ASSERT_NE(g, nullptr);
    }
    void destroy() {
        ASF_vDestroy();
        created = false;
        g = nullptr;
    }
    std::int32_t& tool() {
        return *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(bak.get()) + kbTlTool);
    }
    std::uint32_t& run() { return L::rulSysWord(*map, kbTlRun / 4); }
    std::uint32_t& enable() { return L::rulSysWord(*map, kbTlEnable / 4); }
    std::uint32_t warnings() { return L::rulSysWord(*map, kbTlWarnings / 4); }
    std::uint32_t f910() { return L::rulSysWord(*map, scf::kbInputError / 4); }
    // Fires the timer by hand, so 600 ticks need no minute of real time.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            OD_nFireHostTimer(kTlTimer);
    }
    void counting() {
        run() = kCountingBits;
        enable() = 1u << kTlBitEnable;
    }
    std::string cell(int row, int col) const { return g->GetItemText(row, col).toStdString(); }
    fs::path file() const { return root / "System" / "toollife.dat"; }
    std::string bytes() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Records written before the screen starts.
    void records(const std::vector<std::pair<int, tl_TTool>>& list) {
        // Tools that are not in the list are written as zeros, replacing what the file held.
        tl_TTools t{};
        for (const auto& [k, r] : list)
            t[static_cast<std::size_t>(k - 1)] = r;
        ASSERT_TRUE(tl_bWriteFile(root.string() + "/", t));
    }
    void key(Qt::Key k) { QTest::keyClick(g, k); }
    // Enters through the override that receives a finished edit, without opening an editor.
    void type(int row, int col, const char* text) { g->OnEndEditCell(row, col, QString::fromUtf8(text)); }
    bool created = false;
    tl_CToolMngrGridCtrl* g = nullptr;
};

// 0 and 17 are the nearest values on either side of the range. The file of zero bytes shows that
// neither a load nor a time reached a record.
TEST_F(ToolLife, AToolOutsideOneToSixteenCountsNothing) {
    counting();
    create();
    for (std::int32_t t : {0, 17}) {
        SCOPED_TRACE(t);
        tool() = t;
        tick(5);
    }
    destroy();
    EXPECT_EQ(bytes(), std::string(kTlFileBytes, '\0'));
}

TEST_F(ToolLife, ALoadCountsOnceAtTheFirstTickWithACycle) {
    create();
    tool() = 5;
    // There is no cycle yet, so the load waits and the count stays 0.
    tick(3);
    EXPECT_EQ(cell(5, kTlColCount), "0 회");
    counting();
    tick(4);
    EXPECT_EQ(cell(5, kTlColCount), "1 회");
    // The first tick was the load; the next three counted time.
    EXPECT_EQ(cell(5, kTlColUse), "00 분 00.3");
}

// Tool 5 is in place before create, so the first tick already counts time and not a load.
TEST_F(ToolLife, UseTimeTurnsToAMinuteAtTheSixHundredthTick) {
    tool() = 5;
    create();
    counting();
    tick(599);
    EXPECT_EQ(cell(5, kTlColUse), "00 분 59.9");
    tick();
    EXPECT_EQ(cell(5, kTlColUse), "01 분 00.0");
    // Time counts only with every condition met.
    for (std::uint32_t r : {kCountingBits | 1u << kTlBitHold, 1u << kTlBitCycle, 1u << kTlBitCount}) {
        // The values are 7, 4 and 1: feed hold set, count bit missing, cycle missing. Ten ticks
        // would add a whole second if one of them still counted.
        run() = r;
        tick(10);
    }
    run() = kCountingBits;
    enable() = 0;
    tick(10);
    EXPECT_EQ(cell(5, kTlColUse), "01 분 00.0");
}

// Tool 5 comes in after create in these cases, so tick 1 is the load and time starts at tick 2.
TEST_F(ToolLife, WarningsWhenATargetIsReached) {
    struct TCase {
        const char* szName;
        tl_TTool tRecord;
        int nTicks;
        bool bWarn;
        std::int32_t nCountAfter;
    };
    tl_TTool loads3{};
    loads3.nCount = 2;
    loads3.nTargetCount = 3;
    tl_TTool none{};
    none.nCount = 9998;
    // Of the 20 ticks 19 add time, 1.9 s, which carries the total past its wrap. The load takes
    // the count to 9999, which wraps and shows as 0 from tick 2. With both targets 0 there is no
    // warning.
    none.dTotal = kTlTotalWrap - 1.0;
    tl_TTool loads9999{};
    loads9999.nCount = 9998;
    loads9999.nTargetCount = 9999;
    tl_TTool minutes99999{};
    // Tick 1 is the load, tick 2 brings the total to 0.1 below the limit, and tick 3 reaches
    // 5999940 and sets the bit before the total wraps.
    minutes99999.dTotal = kTlTotalWrap - 0.2;
    minutes99999.nTargetTime = 99999 * 60;
    const TCase cases[] = {
        {"target count 3 reached", loads3, 1, true, 3},
        {"no targets", none, 20, false, 0},
        {"target count 9999, before the wrap (shown, then wrapped)", loads9999, 1, true, 9999},
        {"target time 99999 minutes, before the wrap", minutes99999, 3, true, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        L::rulSysWord(*map, kbTlWarnings / 4) = 0;
        records({{5, c.tRecord}});
        tool() = 4; // tool 5 is loaded at the first tick with a cycle
        create();
        counting();
        tool() = 5;
        tick(c.nTicks);
        EXPECT_EQ(warnings(), c.bWarn ? 1u << 4 : 0u);
        EXPECT_EQ(cell(5, kTlColCount), std::to_string(c.nCountAfter) + " 회");
        // Destroying saves the file, so it has to happen before the next case writes its records,
        // or it would overwrite them.
        destroy();
    }
}

// Tools 5 and 6 start with the same record, 2 minutes 5 seconds being 125 s in total. Tool 5 is in
// the spindle, so the single tick raises its warning alone and adds the 0.1 s that shows later as
// 05.1.
TEST_F(ToolLife, ResetsByKeyAfterTheQuestion) {
    tl_TTool t{};
    t.nCount = 3;
    t.nTargetCount = 3;
    t.nMinutes = 2;
    t.dTotal = 125.0;
    t.dSeconds = 5.0;
    records({{5, t}, {6, t}});
    tool() = 5;
    create();
    counting();
    tick();
    EXPECT_EQ(warnings(), 1u << 4);
    ASF_vShow();
    // No: nothing changes.
    vAnswerBoxes(IDNO);
    // F6 goes by the selected cell, so the focus is placed before the key.
    g->SetFocusCell(5, kTlColTargetCount);
    key(Qt::Key_F6);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "사용량을 지우시겠습니까?");
    EXPECT_EQ(boxes()[0].sCaption, "Question");
    EXPECT_EQ(cell(5, kTlColCount), "3 회");
    // Yes on column 4: the count and the bit; the time stays.
    vAnswerBoxes(IDYES);
    key(Qt::Key_F6);
    EXPECT_EQ(cell(5, kTlColCount), "0 회");
    EXPECT_EQ(cell(5, kTlColUse), "02 분 05.1");
    EXPECT_EQ(warnings(), 0u);
    // Yes on column 2: the time.
    g->SetFocusCell(5, kTlColTargetTime);
    key(Qt::Key_F6);
    EXPECT_EQ(cell(5, kTlColUse), "00 분 00.0");
    // F7: every count and time, the targets kept.
    key(Qt::Key_F7);
    EXPECT_EQ(boxes().back().sText, "모든 사용량을 지우시겠습니까?");
    // Tool 6 was not selected for F6, so its zeros come from F7 alone.
    EXPECT_EQ(cell(6, kTlColCount), "0 회");
    EXPECT_EQ(cell(6, kTlColUse), "00 분 00.0");
    EXPECT_EQ(cell(6, kTlColTargetCount), "3 회");
}

// The cases build on one another: a refused text leaves the last accepted one in the cell, as
// 99999 stays after 100000. Changing their order changes the expected texts.
TEST_F(ToolLife, TypedTargets) {
    struct TCase {
        int nCol;
        const char* szTyped;
        const char* szShown;
        bool bRefused;
    };
    const TCase cases[] = {
        {kTlColTargetTime, "5", "5 분", false},         {kTlColTargetTime, "99999", "99999 분", false},
        {kTlColTargetTime, "100000", "99999 분", true}, {kTlColTargetTime, "-1", "99999 분", true},
        {kTlColTargetTime, "abc", "99999 분", true},    {kTlColTargetCount, "12x", "12 회", false},
        {kTlColTargetCount, "10000", "12 회", true},    {kTlColTargetCount, "0", "0 회", false},
    };
    create();
    ASF_vShow();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szTyped);
        // Cleared before each entry, so that bit 0 speaks for this entry alone.
        L::rulSysWord(*map, scf::kbInputError / 4) = 0;
        type(3, c.nCol, c.szTyped);
        EXPECT_EQ(cell(3, c.nCol), c.szShown);
        EXPECT_EQ(f910() & 1u, c.bRefused ? 1u : 0u);
    }
    destroy();
    tl_TTools t{};
    ASSERT_TRUE(tl_bReadFile(root.string() + "/", t));
    // Tool 3 is index 2, and its target time is kept in seconds: 5999940.
    EXPECT_EQ(t[2].nTargetTime, 99999 * 60);
    EXPECT_EQ(t[2].nTargetCount, 0);
}

TEST_F(ToolLife, TheLookAndTheTargetsByAccessLevel) {
    create();
    EXPECT_EQ(OD_nGetResourceId(g), kTlGridId);
    EXPECT_EQ(g->geometry(), QRect(15, 160, 475, 230));
    EXPECT_EQ(cell(0, 0), "공구번호");
    EXPECT_EQ(g->GetItemBkColour(0, 0), scf::kFixedBk);
    EXPECT_EQ(g->GetItemBkColour(1, kTlColUse), 0xC0FFFFu);   // RGB(255, 255, 192)
    EXPECT_EQ(g->GetItemBkColour(1, kTlColCount), 0xDCDCC0u); // RGB(192, 220, 220)
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        // The level is read when the screen shows, so it is set before ASF_vShow. Level 1 coming
        // second also checks that the lock is lifted again.
        OD_vSetSysPrio(level);
        ASF_vShow();
        for (int col : {kTlColTargetTime, kTlColTargetCount}) {
            EXPECT_EQ(g->GetItemBkColour(16, col), level == 0 ? 0xEBEBEBu : scf::kWhite);
            EXPECT_EQ(g->bCellReadOnly(16, col), level == 0);
        }
    }
    EXPECT_EQ(g->GetFocusRow(), 1);
    EXPECT_EQ(g->GetFocusCol(), kTlColTargetTime);
}

// Tool 7 is there at create and gets time, while tool 16 comes in later and gets a load, so the
// two records fill different fields.
TEST_F(ToolLife, TheFileByteForByteAndBack) {
    tool() = 7;
    create();
    counting();
    tick(); // tool 7 is the last counted tool: time counts at once
    type(7, kTlColTargetTime, "2");
    type(7, kTlColTargetCount, "9");
    tool() = 16;
    tick();
    destroy();
    const std::string b = bytes();
    ASSERT_EQ(b.size(), 512u);
    tl_TFileRecord r7{}, r16{};
    // Tool 7 starts at byte 32 * 6 = 192; tool 16, the last record, at 480.
    std::memcpy(&r7, b.data() + 32 * 6, sizeof r7);
    std::memcpy(&r16, b.data() + 32 * 15, sizeof r16);
    EXPECT_EQ(r7.nMinutes, 0);
    EXPECT_DOUBLE_EQ(r7.dSeconds, 0.1);
    EXPECT_DOUBLE_EQ(r7.dTotal, 0.1);
    EXPECT_EQ(r7.nTargetTime, 120);
    EXPECT_EQ(r7.nCount, 0);
    EXPECT_EQ(r7.nTargetCount, 9);
    EXPECT_EQ(r16.nCount, 1);
    // Little-endian: the target time's low byte first.
    EXPECT_EQ(static_cast<unsigned char>(b[32 * 6 + 20]), 120u);
    create();
    EXPECT_EQ(cell(7, kTlColUse), "00 분 00.1");
    EXPECT_EQ(cell(7, kTlColTargetTime), "2 분");
    EXPECT_EQ(cell(16, kTlColCount), "1 회");
}

TEST_F(ToolLife, AWriteFailingHalfWayKeepsTheOldFile) {
    tl_TTool t{};
    t.nCount = 42;
    records({{1, t}});
    const std::string old = bytes();
    create();
    // Makes memory differ from the file, so that new bytes in the old file would be noticed.
    type(1, kTlColTargetCount, "5");
    // 100 of 512 bytes end inside the fourth record.
    failAfter() = 100;
    tl_vSetWriter(&nHalfWrite);
    destroy();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "공구 관리 파일의 생성에 실패했습니다");
    EXPECT_EQ(boxes()[0].sCaption, "Error");
    EXPECT_EQ(bytes(), old);
    EXPECT_FALSE(fs::exists(root / "System" / "toollife.dat.tmp"));
    // A file written under another case is found and replaced there.
    tl_vSetWriter(nullptr);
    // On a file system that tells case apart, the save has to find the renamed folder and must not
    // make a second one beside it.
    fs::rename(root / "System", root / "system");
    create();
    destroy();
    EXPECT_TRUE(fs::exists(root / "system" / "toollife.dat"));
    EXPECT_FALSE(fs::exists(root / "System"));
}

} // namespace
