// What the tool-path screens read of their interpreter, checked against the real interpreters: fixture
// programs run through the screens' own channel (test-run channel 2 and live channel 3, path 2, the block
// buffer and ring in the process), and the records' fields read at their byte offsets in the record.
#include "tp_CPathChannel.h"
#include "tp_Params.h"

#include "IPR_CInterpreter.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace MAP_Layout;

namespace {

// Byte offsets of the record fields the screens read.
constexpr std::size_t kbLine = 200, kbPos = 204, kbLevel = 208, kbFeed = 696, kbMCount = 712, kbMCodes = 716,
                      kbSingleStop = 777, kbEnd = 784, kbKind = 881, kbCentre = 984, kbArcDir = 1064,
                      kbArcPlane = 1065;

constexpr int kdRadiusProgramming = 10841; // path 0: 1.0 X is a radius, 0.0 a diameter

// Copies the bytes instead of casting the pointer, so an offset needs no alignment and no aliasing
// rule is broken. T sets the width: at<std::int32_t>(r, 200) takes bytes 200 to 203, so a caller
// names the type stored in the record, not the int it ends up in.
template <class T> T at(const PG_TAutoFIFO& r, std::size_t byte) {
    T v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&r) + byte, sizeof v);
    return v;
}

// A copy of one record, with the narrow fields widened to int. It has to be a copy because the
// ring slot is handed back as soon as it has been read.
struct TRec {
    int nKind, nLine, nPos, nLevel;
    double dX, dY, dZ, dFeed;
    double dCx, dCy;
    int nDir, nPlane, nStop;
    std::vector<int> aM;
    std::string sName;
};

// Polls on the calling thread, sleeping 1 ms between tries, so the condition may have side
// effects: run() empties the ring in it. The steady clock keeps the 60 s limit independent of
// changes to the system time, and the last call catches a condition that came true during the
// final sleep.
bool eventually(const std::function<bool()>& cond) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

// Gives each test its own installation folder, map and channel. run() can be called more than once
// in a test; it overwrites the program file, lastState and lastError.
class Contract : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep test processes running side by side out of each other's
        // folders; the removal below clears what an earlier run with the same id left.
        dir = fs::temp_directory_path() / ("tp_contract_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "System");
        fs::create_directories(dir / "prog");
        const char* q2p = std::getenv("QV_DEFAULT_Q2P");
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs, so
        // it must cope with members that were never made.
        ASSERT_NE(q2p, nullptr);
        fs::copy_file(q2p, dir / "System" / "QVMill.q2p");
        ::setenv("QV_ROOT", (dir.string() + "/").c_str(), 1);
        map = std::make_unique<MAP_TData>();
        bak = std::make_unique<MAP_TBData>();
        mm = std::make_unique<MAP_CMapMnger>(map.get(), bak.get());
        ASSERT_TRUE(mm->MAP_bReadSMapFile());
        mm->MAP_vSetNCPath(tp::kToolPathPath, (dir.string() + "/prog/").c_str());
        for (int path : {0, 2})
            rulSysWord(*map, nModeStatusWord(path)) = 1u << (kModeStatusBit0 + kAuto);
    }
    void TearDown() override {
        // The channel goes before the map manager, since its interpreter was built on it. The map
        // data itself goes later, with the fixture.
        channel.vDestroy();
        mm.reset();
        ::unsetenv("QV_ROOT");
        fs::remove_all(dir);
    }
    // Runs the program through the channel of the dialect, every record read as the screens read them.
    std::vector<TRec> run(const std::string& text, double dialect, char ch) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the interpreter starts. Binary mode keeps the CR LF pairs as written, which the
        // byte positions in the records depend on.
        std::ofstream(dir / "prog" / "O1000.nc", std::ios::binary) << text;
        mm->MAP_vSetMainProg(tp::kToolPathPath, "O1000");
        mm->MAP_vSetSubProg(tp::kToolPathPath, "O1000");
        rdSys(*map, tp::kdDialect) = dialect;
        // As the machine's own interpreter of path 0 sets it when it starts: X is a radius except in turning
        // (the graphics channels read path 0's parameters).
        rdSys(*map, kdRadiusProgramming) = dialect == tp::kDialectTurn ? 0.0 : 1.0;
        std::vector<TRec> out;
        // A failed build returns an empty list and leaves lastState and lastError as they were, so
        // a test must check that records arrived as well as the state.
        if (!channel.bBuild(*mm, ch, true)) return out;
        IPR_CInterpreter& ipr = *channel.opInterp();
        // Taken before the start: the state may already be 0 or 2 at the first poll, and only a
        // changed count shows that this run has begun.
        const int before = ipr.IPR_nGetStartCount();
        ipr.IPR_vSetCycStart();
        eventually([&] {
            while (ipr.IPR_nCanReadAF()) {
                // r refers to the slot in the ring and is valid only until IPR_vFinReadAF, so
                // everything needed is copied first.
                const PG_TAutoFIFO& r = *ipr.IPR_tpGetAF();
                TRec t{};
                t.nKind = at<std::uint8_t>(r, kbKind);
                t.nLine = at<std::int32_t>(r, kbLine);
                t.nPos = at<std::int32_t>(r, kbPos);
                t.nLevel = at<std::uint8_t>(r, kbLevel);
                t.dX = at<double>(r, kbEnd);
                t.dY = at<double>(r, kbEnd + 8);
                t.dZ = at<double>(r, kbEnd + 16);
                t.dFeed = at<double>(r, kbFeed);
                t.dCx = at<double>(r, kbCentre);
                t.dCy = at<double>(r, kbCentre + 8);
                t.nDir = at<std::int8_t>(r, kbArcDir);
                t.nPlane = at<std::uint8_t>(r, kbArcPlane);
                t.nStop = at<std::uint8_t>(r, kbSingleStop);
                // The codes are 4 bytes each from offset 716, so the third is at 724. The limit of
                // 10 ends the reads at byte 755 whatever the count says.
                for (int i = 0; i < at<std::uint8_t>(r, kbMCount) && i < 10; ++i)
                    t.aM.push_back(at<std::int32_t>(r, kbMCodes + 4 * static_cast<std::size_t>(i)));
                // The length is bounded by the field, so a name that fills it without a terminator
                // is read correctly.
                t.sName.assign(r.szText, strnlen(r.szText, sizeof r.szText));
                out.push_back(t);
                ipr.IPR_vFinReadAF();
            }
            // The state is read before the last look at the ring. A record that arrives between
            // the two makes the condition false, and the next poll collects it.
            const int s = ipr.IPR_nGetState();
            return ipr.IPR_nGetStartCount() != before && (s == 0 || s == 2) && !ipr.IPR_nCanReadAF();
        });
        lastState = ipr.IPR_nGetState();
        int status = 0;
        unsigned char number = 0;
        char error[256] = {};
        unsigned long line = 0;
        ipr.IPR_vGetError(status, number, error, line);
        lastError = "error " + std::to_string(number) + " line " + std::to_string(line) + ": " + error;
        return out;
    }
    // The first record of the kind, or null. The pointer is into v and lasts only as long as that
    // vector does.
    const TRec* find(const std::vector<TRec>& v, int kind) {
        for (const TRec& r : v)
            if (r.nKind == kind) return &r;
        return nullptr;
    }

    fs::path dir;
    std::unique_ptr<MAP_TData> map;
    std::unique_ptr<MAP_TBData> bak;
    std::unique_ptr<MAP_CMapMnger> mm;
    tp_CPathChannel channel;
    int lastState = -1;
    std::string lastError;
};

TEST_F(Contract, MillingRecordsOnBothChannels) {
    const std::string text = "G90 G17 G00 X0. Y0.\r\nG01 X10. F600.\r\nG02 X20. Y0. I5. J0.\r\nM30\r\n";
    for (char ch : {IPR_CH_TESTRUN, IPR_CH_LIVEPATH}) {
        SCOPED_TRACE(static_cast<int>(ch));
        const auto v = run(text, tp::kDialectMill, ch);
        ASSERT_NE(lastState, 2) << lastError;
        const TRec* pos = find(v, PG_BK_POSITIONING);
        const TRec* lin = find(v, PG_BK_LINEAR);
        const TRec* arc = find(v, PG_BK_CIRCULAR);
        ASSERT_TRUE(pos && lin && arc);
        EXPECT_EQ(pos->nLine, 1);
        EXPECT_EQ(lin->nLine, 2);
        EXPECT_EQ(lin->nPos, static_cast<int>(std::string("G90 G17 G00 X0. Y0.\r\n").size()));
        EXPECT_EQ(lin->nLevel, 0);
        EXPECT_EQ(lin->sName, "O1000");
        EXPECT_DOUBLE_EQ(lin->dX, 10.0);
        EXPECT_DOUBLE_EQ(lin->dFeed, 600.0);
        EXPECT_EQ(arc->nLine, 3);
        EXPECT_DOUBLE_EQ(arc->dX, 20.0);
        // The arc starts at (10, 0), so I5. J0. puts the centre at (15, 0). The record holds the
        // offset 5, not the position 15.
        EXPECT_DOUBLE_EQ(arc->dCx, 5.0) << "the centre from the arc's start";
        EXPECT_DOUBLE_EQ(arc->dCy, 0.0);
        EXPECT_EQ(arc->nDir, 1) << "G02: clockwise";
        EXPECT_EQ(arc->nPlane, 0) << "G17";
        bool m30 = false;
        for (const TRec& r : v)
            for (int m : r.aM)
                m30 = m30 || m == 30;
        EXPECT_TRUE(m30) << "M30 reaches the screens in a record";
    }
}

TEST_F(Contract, TurningRecords) {
    const auto v = run("G00 X40. Z2.\r\nG01 Z-10. F0.2\r\nM30\r\n", tp::kDialectTurn, IPR_CH_TESTRUN);
    ASSERT_NE(lastState, 2) << lastError;
    const TRec* lin = find(v, PG_BK_LINEAR);
    ASSERT_NE(lin, nullptr);
    EXPECT_EQ(lin->nLine, 2);
    EXPECT_DOUBLE_EQ(lin->dZ, -10.0);
}

TEST_F(Contract, PunchingRecordsOnTheLiveChannel) {
    const auto v = run("G90 G00 X10. Y20.\r\nX30. Y20.\r\nM30\r\n", tp::kDialectPunch, IPR_CH_LIVEPATH);
    ASSERT_NE(lastState, 2) << lastError;
    // Must be fatal, because the message of the last check reads v.back().
    ASSERT_FALSE(v.empty());
    bool reached = false;
    // The second block has no G code of its own and relies on G00 staying in force. The kind is
    // left open; only the end point counts.
    for (const TRec& r : v)
        reached = reached || (r.dX == 30.0 && r.dY == 20.0);
    EXPECT_TRUE(reached) << v.size() << " records, the last at " << v.back().dX << ", " << v.back().dY;
}

} // namespace
