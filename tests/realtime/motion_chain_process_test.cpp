// A part program from its file to the axis commands, every side a real process: the kernel manager
// (qvWarden), the interpreter process (ProgInterpRt) fed by the shell's block feeder, the interpolator
// (MotionIpo) beside the stand-in position loop (ipo-tick); the test writes the G words a PLC would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "IPO_TIpBuf.h"
#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PA_CPAccess.h"
#include "PG_TAutoFIFO.h"
#include "ShellStandIn.h"
#include "child_process.h"
#include "machine_list.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/sim_bus.h"

namespace fs = std::filesystem;
using namespace qv::rtframe;
namespace L = MAP_Layout;
using qvtest::waitUntil;

namespace {

void removeNamedObjects() {
    for (std::string_view n : {kKernelControlBlock.name, kBackupMapBlock.name})
        qv::rt::SharedBlock::remove(n);
    for (const BlockSpec& b : kBasicBlocks)
        qv::rt::SharedBlock::remove(b.name);
    for (const char* s : {"Cons_Sem00", "Prod_Sem00", "Cons_Sem01", "Prod_Sem01", "SemaIPO", "SemaPLC"})
        qv::rt::Semaphore::remove(s);
    qv::sim::removeRunFolder(); // the simulated boards' windows of the instance
}

struct MotionChain : ::testing::Test {
    void SetUp() override { removeNamedObjects(); }
    void TearDown() override { removeNamedObjects(); }
};

// Runs the program text through the chain to its end (M30 finished, ring empty, axes in position) and
// gives the command counts of the first n axes; fnMachine changes the default machine's parameters first.
std::vector<double> runChain(const std::string& text, int n,
                             const std::function<void(MAP_TData&)>& fnMachine) {
    qvtest::Child warden({QV_WARDEN});
    qvtest::ShellStandIn shell;
    EXPECT_TRUE(shell.startUp());
    auto smap = qv::rt::SharedBlock::open(kSystemMapBlock.name);
    auto bmap = qv::rt::SharedBlock::open(kBackupMapBlock.name);
    auto autoData = qv::rt::SharedBlock::open(kAutoProgDataBlock.name);
    auto autoRing = qv::rt::SharedBlock::open(kAutoRingBlock.name);
    auto ipBuf = qv::rt::SharedBlock::open(kIpoBufferBlock.name);
    if (!(smap && bmap && autoData && autoRing && ipBuf)) {
        ADD_FAILURE() << "blocks";
        return {};
    }
    MAP_TData& map = *smap->as<MAP_TData>();
    PG_TAFQue& ring = *autoRing->as<PG_TAFQue>();

    // The shell's side: the default machine's parameters, the program, the AUTO channel's feeder.
    std::ifstream list(QV_MACHINE_LIST);
    qv::q2pgen::ListError err;
    EXPECT_TRUE(qv::q2pgen::applyMachineList(list, "/", map, err)) << err.line << ": " << err.message;
    if (fnMachine) fnMachine(map);
    MAP_CMapMnger maps(&map, bmap->as<MAP_TBData>());
    char pattern[] = "/tmp/chain_XXXXXX";
    const fs::path nc = mkdtemp(pattern);
    std::ofstream(nc / "CHAIN.nc") << text;
    maps.MAP_vSetNCPath(0, (nc.string() + "/").c_str());
    maps.MAP_vSetMainProg(0, "CHAIN");
    maps.MAP_vSetSubProg(0, "CHAIN");
    for (int k = 0; k < 4; ++k) {
        L::rdSys(map, L::nSoftLimitMin(0, k)) = -1000.0;
        L::rdSys(map, L::nSoftLimitMax(0, k)) = 1000.0;
    }
    PA_CPAccess feeder(&maps, autoData->as<PA_TPData>(), nullptr, 0, 0, 1, &ring);
    EXPECT_TRUE(feeder.PA_bIsRunning());

    shell.prepareStart(Process::ProgInterpRt);
    qvtest::Child interp({PROG_INTERP_RT});
    EXPECT_TRUE(waitUntil([&] { return shell.readyByte(Process::ProgInterpRt) == kReadyRunning; }));
    L::rulSysWord(map, L::nGPathWord(0, 0)) = 1u; // the PLC confirms the start
    L::rulSysWord(map, L::nGPathWord(0, 1)) = 1u; // and asks for AUTO
    shell.setStartGate(1);
    qvtest::Child tick({QV_IPO_TICK});
    qvtest::Child ipo({QV_MOTION_IPO});
    auto fw = [&](int w) { return MAP_Atomic::ulLoad(L::rulSysWord(map, L::nFPathWord(0, w))); };
    EXPECT_TRUE(waitUntil([&] { return (fw(0) & 3u) == 3u && ((fw(1) >> 16) & 1u); })) << "ready, in AUTO";

    // Cycle start pressed and let go, as an operator does again while its lamp (F8.0) stays dark: a
    // press while the interpreter still settles its start-up on a loaded host is not taken.
    std::uint32_t& g9 = L::rulSysWord(map, L::nGPathWord(0, 9));
    const auto pressCycleStart = [&] {
        MAP_Atomic::vStore(g9, 1u);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        MAP_Atomic::vStore(g9, 0u);
    };
    // The PLC answers each M strobe (F37.0) with its finish (G56.0) and drops it with the strobe.
    std::uint32_t& g56 = L::rulSysWord(map, L::nGPathWord(0, 56));
    bool bM30 = false, bStarted = false;
    auto lastPress = std::chrono::steady_clock::now();
    pressCycleStart();
    EXPECT_TRUE(waitUntil([&] {
        const bool strobe = fw(37) & 1u;
        if (strobe && (fw(37) >> 11 & 1u)) bM30 = true;
        MAP_Atomic::vStore(g56, strobe ? 1u : 0u);
        bStarted = bStarted || (fw(8) & 1u) || bM30;
        if (!bStarted && std::chrono::steady_clock::now() - lastPress > std::chrono::seconds(2)) {
            pressCycleStart();
            lastPress = std::chrono::steady_clock::now();
        }
        return bM30 && !strobe && MAP_Atomic::dLoad(L::rdSys(map, 71134)) == 1.0;
    })) << "M30 finished, ring empty and axes in position"
        << (bStarted ? "" : " (cycle start never taken)");
    auto& buf = *ipBuf->as<IPO_TIpBuf>();
    std::vector<double> cmd;
    for (int a = 0; a < n; ++a)
        cmd.push_back(std::atomic_ref<double>(buf.tIpo.daCmdPos[a]).load());
    EXPECT_EQ(PG_RingIndex::nLoad(ring.nReadIdx), PG_RingIndex::nLoad(ring.nWriteIdx));

    shell.setStopBytes(1);
    tick.wait();
    ipo.wait();
    interp.wait();
    shell.requestStop();
    warden.wait();
    std::error_code ec;
    fs::remove_all(nc, ec);
    return cmd;
}

TEST_F(MotionChain, AProgramFileRunsToItsEndAndTheCommandsReachItsEndPoint) {
    const auto cmd = runChain("G90 G00 X10. Y5.\nG01 X20. Y10. F600.\nM30\n", 2, {});
    ASSERT_EQ(cmd.size(), 2u);
    EXPECT_GT(cmd[0], 0.0);
    EXPECT_NEAR(cmd[0], 2.0 * cmd[1], 1e-6) << "X20 Y10 in the same counts";
}

// The default mill with a rotary axis C: machine axis 3 in slot 5, 10000 counts a turn.
void vWithRotaryC(MAP_TData& m) {
    L::rdSys(m, L::nKind3(0, 73 + 3)) = 6; // C in slot 5
    L::rdSys(m, L::nKind5(3, 1)) = 1;      // feed axis
    L::rdSys(m, L::nKind5(3, 21)) = 2;     // rotary (kind 1)
    L::rdSys(m, L::nKind5(3, 269)) = 1;
    L::rdSys(m, L::nKind5(3, 270)) = 1;
    L::rdSys(m, L::nKind5(3, 284)) = 10000;
    L::rdSys(m, L::nKind5(3, 325)) = 10;
    L::rdSys(m, L::nKind5(3, 324)) = 2;
    L::rdSys(m, L::nKind2(0, 2928 + 3)) = 0.02;
    L::rdSys(m, L::nKind2(0, 2759 + 3)) = 3000;
}

// G107 on radius 50: the interpreter's record carries 10 mm developed on C with the radius and the rotary
// slot, and the interpolator turns C (machine axis 3 in slot 5, a rotary axis of 10000 counts a turn) by
// 11.4591559 degrees.
TEST_F(MotionChain, ACylindricalMoveTurnsTheRotaryAxisByTheCylinderRadius) {
    const auto cmd =
        runChain("G90 G00 X0. Y0. C0.\nG01 F200.\nG107 C50.\nC11.4591559\nG107 C0.\nM30\n", 4, vWithRotaryC);
    ASSERT_EQ(cmd.size(), 4u);
    EXPECT_NEAR(cmd[3] * 360.0 / 10000.0, 11.4591559, 1e-4);
    EXPECT_NEAR(cmd[0], 0.0, 1e-6);
}

// G112: a straight line from (10, 0) to (10, 10) in the polar plane of X and C becomes radius 14.1421356 on
// X and 45 degrees on C.
TEST_F(MotionChain, APolarLineBecomesRadiusAndAngle) {
    const auto cmd =
        runChain("G90 G00 X10. Y0. C0.\nG112\nG01 X10. C10. F200.\nG113\nM30\n", 4, vWithRotaryC);
    ASSERT_EQ(cmd.size(), 4u);
    EXPECT_NEAR(cmd[0], 14142.1356, 0.01);
    EXPECT_NEAR(cmd[3] * 360.0 / 10000.0, 45.0, 1e-4);
}

} // namespace
