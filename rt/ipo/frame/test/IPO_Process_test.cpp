// MotionIpo as a real process beside the stand-in tick (ipo-tick), over named blocks of the test's
// instance: it runs cycles on the tick, and ends in the shell's stop order, the tick first, so that no
// further release of SemaIPO comes; a zero interpolation period ends it with its line.
#include <gtest/gtest.h>

#include "IPO_TIpBuf.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "child_process.h"
#include "machine_list.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/sim_bus.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

namespace {

using namespace MAP_Layout;
namespace rtf = qv::rtframe;

constexpr std::size_t kIpoStop = 660546, kIpoReady = 660550, kPosStop = 660545, kPosReady = 660549;

struct MotionIpoProcess : ::testing::Test {
    std::optional<qv::rt::SharedBlock> smap, bmap, others[3];
    void SetUp() override {
        vRemove();
        smap = qv::rt::SharedBlock::create("SMAP", kSMapBytes);
        bmap = qv::rt::SharedBlock::create("BMAP", kBMapBytes);
        others[0] = qv::rt::SharedBlock::create("IP_BUF", rtf::kIpoBufferBlock.bytes);
        others[1] = qv::rt::SharedBlock::create("AUTO_AFQUE", rtf::kAutoRingBlock.bytes);
        others[2] = qv::rt::SharedBlock::create("MDI_AFQUE", rtf::kMdiRingBlock.bytes);
        ASSERT_TRUE(smap && bmap && others[0] && others[1] && others[2]);
        rdSys(*smap->as<MAP_TData>(), kdIpoPeriod) = 2;
        rdSys(*smap->as<MAP_TData>(), kdPosPeriod) = 1;
    }
    void TearDown() override { vRemove(); }
    static void vRemove() {
        for (const char* n : {"SMAP", "IP_BUF", "AUTO_AFQUE", "MDI_AFQUE", "BMAP"})
            qv::rt::SharedBlock::remove(n);
        qv::rt::Semaphore::remove("SemaIPO");
        qv::rt::Semaphore::remove("SemaPLC");
        qv::sim::removeRunFolder(); // the simulated boards' windows of the instance
    }
    std::uint8_t& at(std::size_t b) { return smap->as<std::uint8_t>()[b]; }
    std::uint8_t load(std::size_t b) { return MAP_Atomic::ucLoad(at(b)); }
    double cycleTime() { return MAP_Atomic::dLoad(rdBak(*bmap->as<MAP_TBData>(), kdTiming + 1)); }
};

template <class F> bool bEventually(F f) {
    for (int i = 0; i < 30000; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST_F(MotionIpoProcess, CyclesOnTheTickAndEndsAfterTheTickHasStopped) {
    rdBak(*bmap->as<MAP_TBData>(), kdTiming + 1) = -1.0; // cleared to 0 at the start, then the cycle time
    at(rtf::kStartGateByte) = 1;
    qvtest::Child tick({QV_IPO_TICK});
    ASSERT_TRUE(bEventually([&] { return load(kPosReady) == 1; }));
    qvtest::Child ipo({QV_MOTION_IPO});
    ASSERT_TRUE(bEventually([&] { return load(kIpoReady) == 1; }));
    ASSERT_TRUE(bEventually([&] { return cycleTime() > 0.0; })) << "no cycle ran";
    // The shell's order: the position loop first, so the interpolator's last wait sees no tick.
    MAP_Atomic::vStore(at(kPosStop), std::uint8_t{1});
    qvtest::ChildResult t = tick.wait();
    EXPECT_EQ(t.exitCode, 0);
    MAP_Atomic::vStore(at(kIpoStop), std::uint8_t{1});
    qvtest::ChildResult r = ipo.wait();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("[IPO]"), std::string::npos) << r.out; // no failure line (a host note may appear)
    EXPECT_EQ(load(kIpoReady), 255);
    EXPECT_EQ(load(kIpoStop), 0);
    EXPECT_EQ(MAP_Atomic::dLoad(rdSys(*smap->as<MAP_TData>(), 70288)), 0.0); // the step marker: cycle ended
}

TEST_F(MotionIpoProcess, ZeroInterpolationPeriodEndsWithItsLine) {
    rdSys(*smap->as<MAP_TData>(), kdIpoPeriod) = 0;
    qvtest::ChildResult r = qvtest::runChild({QV_MOTION_IPO});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Motion Parameter Error [IPO]\n");
    EXPECT_EQ(load(kIpoReady), 255);
}

TEST_F(MotionIpoProcess, DefaultMachineComesUpWithItsAxesEnabled) {
    MAP_TData& s = *smap->as<MAP_TData>();
    std::ifstream in(QV_MACHINE_LIST);
    qv::q2pgen::ListError err;
    ASSERT_TRUE(qv::q2pgen::applyMachineList(in, "/", s, err)) << err.line << ": " << err.message;
    rulSysWord(s, nGPathWord(0, 0)) = 1u; // the PLC confirms the start (G0.0)
    at(rtf::kStartGateByte) = 1;
    qvtest::Child tick({QV_IPO_TICK});
    ASSERT_TRUE(bEventually([&] { return load(kPosReady) == 1; }));
    qvtest::Child ipo({QV_MOTION_IPO});
    auto& buf = *others[0]->as<IPO_TIpBuf>();
    auto f0 = [&] { return MAP_Atomic::ulLoad(rulSysWord(s, nFPathWord(0, 0))); };
    // F0.0 NC ready, F0.1 servo ready; the drives of X, Y and Z enabled with their servo-on flags.
    EXPECT_TRUE(bEventually([&] { return (f0() & 3u) == 3u; })) << f0();
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(std::atomic_ref<std::int32_t>(buf.tIpo.naDriveEnable[a]).load(), 1) << a;
        EXPECT_EQ(std::atomic_ref<std::int32_t>(buf.tIpo.naServoOn[a]).load(), 1) << a;
    }
    EXPECT_EQ(std::atomic_ref<std::int32_t>(buf.tIpo.naDriveEnable[3]).load(), 0) << "not configured";
    MAP_Atomic::vStore(at(kPosStop), std::uint8_t{1});
    EXPECT_EQ(tick.wait().exitCode, 0);
    MAP_Atomic::vStore(at(kIpoStop), std::uint8_t{1});
    qvtest::ChildResult r = ipo.wait();
    EXPECT_EQ(r.out.find("[IPO]"), std::string::npos) << r.out;
}

TEST_F(MotionIpoProcess, QueuedRecordsOfTheAutoRingRunToTheirEndPointInIpBuf) {
    MAP_TData& s = *smap->as<MAP_TData>();
    std::ifstream in(QV_MACHINE_LIST);
    qv::q2pgen::ListError err;
    ASSERT_TRUE(qv::q2pgen::applyMachineList(in, "/", s, err)) << err.line << ": " << err.message;
    auto& ring = *others[1]->as<PG_TAFQue>();
    auto& mdi = *others[2]->as<PG_TAFQue>();
    // The interpreters have answered the power-on reset; the test plays the PLC (start, AUTO, cycle start,
    // the M30 finish) and the interpreter (the records).
    ring.ucResetSeen = mdi.ucResetSeen = 1;
    rulSysWord(s, nGPathWord(0, 0)) = 1u;
    rulSysWord(s, nGPathWord(0, 1)) = 1u; // AUTO
    const auto push = [&](int kind, double x, double y, double feed, int m) {
        PG_TAutoFIFO& r = ring.taRec[ring.nWriteIdx];
        std::memset(&r, 0, sizeof r);
        r.ucKind = static_cast<std::uint8_t>(kind);
        r.dFeed = feed;
        r.rdAt(PG_TAutoFIFO::kbAmountA) = x;
        r.rdAt(PG_TAutoFIFO::kbAmountA + 8) = y;
        if (m >= 0) {
            r.ucMCnt = 1;
            r.naMCode[0] = m;
        }
        PG_RingIndex::vStore(ring.nWriteIdx, PG_RingIndex::nNext(ring.nWriteIdx));
    };
    push(PG_BK_POSITIONING, 10.0, 5.0, 0.0, -1);
    push(PG_BK_LINEAR, 10.0, 5.0, 3000.0, -1);
    push(PG_BK_AUX, 0.0, 0.0, 0.0, 30);
    at(rtf::kStartGateByte) = 1;
    qvtest::Child tick({QV_IPO_TICK});
    ASSERT_TRUE(bEventually([&] { return load(kPosReady) == 1; }));
    qvtest::Child ipo({QV_MOTION_IPO});
    auto fw = [&](int w) { return MAP_Atomic::ulLoad(rulSysWord(s, nFPathWord(0, w))); };
    auto& gw9 = rulSysWord(s, nGPathWord(0, 9));
    auto& gw56 = rulSysWord(s, nGPathWord(0, 56));
    ASSERT_TRUE(bEventually([&] { return (fw(0) & 3u) == 3u && (fw(1) >> 16 & 1u); })) << "ready, AUTO";
    MAP_Atomic::vStore(gw9, 1u); // cycle start pressed and let go
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MAP_Atomic::vStore(gw9, 0u);
    // The PLC answers the M30 strobe (F37.0) with its finish (G56.0).
    ASSERT_TRUE(bEventually([&] { return (fw(37) & 1u) != 0; })) << "M30 strobed";
    MAP_Atomic::vStore(gw56, 1u);
    ASSERT_TRUE(bEventually([&] { return (fw(37) & 1u) == 0; })) << "M30 finished";
    auto& buf = *others[0]->as<IPO_TIpBuf>();
    const auto cmd = [&](int a) { return std::atomic_ref<double>(buf.tIpo.daCmdPos[a]).load(); };
    double& end = rdSys(s, 71134);
    ASSERT_TRUE(bEventually([&] { return MAP_Atomic::dLoad(end) == 1.0; })) << "ring empty, axes in position";
    EXPECT_GT(cmd(0), 0.0);
    EXPECT_NEAR(cmd(0), 2.0 * cmd(1), 1e-6) << "X 20 and Y 10 in the same counts";
    MAP_Atomic::vStore(at(kPosStop), std::uint8_t{1});
    EXPECT_EQ(tick.wait().exitCode, 0);
    MAP_Atomic::vStore(at(kIpoStop), std::uint8_t{1});
    EXPECT_EQ(ipo.wait().out.find("[IPO]"), std::string::npos);
}

} // namespace
