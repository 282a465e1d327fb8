// A part program from its file to the axis commands, every side a real process: the kernel manager
// (qvWarden), the interpreter process (ProgInterpRt) fed by the shell's block feeder, the interpolator
// (MotionIpo) beside the stand-in position loop (ipo-tick); the test writes the G words a PLC would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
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

TEST_F(MotionChain, AProgramFileRunsToItsEndAndTheCommandsReachItsEndPoint) {
    qvtest::Child warden({QV_WARDEN});
    qvtest::ShellStandIn shell;
    ASSERT_TRUE(shell.startUp());
    auto smap = qv::rt::SharedBlock::open(kSystemMapBlock.name);
    auto bmap = qv::rt::SharedBlock::open(kBackupMapBlock.name);
    auto autoData = qv::rt::SharedBlock::open(kAutoProgDataBlock.name);
    auto autoRing = qv::rt::SharedBlock::open(kAutoRingBlock.name);
    auto ipBuf = qv::rt::SharedBlock::open(kIpoBufferBlock.name);
    ASSERT_TRUE(smap && bmap && autoData && autoRing && ipBuf);
    MAP_TData& map = *smap->as<MAP_TData>();
    PG_TAFQue& ring = *autoRing->as<PG_TAFQue>();

    // The shell's side: the default machine's parameters, the program, the AUTO channel's feeder.
    std::ifstream list(QV_MACHINE_LIST);
    qv::q2pgen::ListError err;
    ASSERT_TRUE(qv::q2pgen::applyMachineList(list, "/", map, err)) << err.line << ": " << err.message;
    MAP_CMapMnger maps(&map, bmap->as<MAP_TBData>());
    char pattern[] = "/tmp/chain_XXXXXX";
    const fs::path nc = mkdtemp(pattern);
    std::ofstream(nc / "CHAIN.nc") << "G90 G00 X10. Y5.\nG01 X20. Y10. F600.\nM30\n";
    maps.MAP_vSetNCPath(0, (nc.string() + "/").c_str());
    maps.MAP_vSetMainProg(0, "CHAIN");
    maps.MAP_vSetSubProg(0, "CHAIN");
    for (int k = 0; k < 3; ++k) {
        L::rdSys(map, L::nSoftLimitMin(0, k)) = -1000.0;
        L::rdSys(map, L::nSoftLimitMax(0, k)) = 1000.0;
    }
    PA_CPAccess feeder(&maps, autoData->as<PA_TPData>(), nullptr, 0, 0, 1, &ring);
    ASSERT_TRUE(feeder.PA_bIsRunning());

    shell.prepareStart(Process::ProgInterpRt);
    qvtest::Child interp({PROG_INTERP_RT});
    ASSERT_TRUE(waitUntil([&] { return shell.readyByte(Process::ProgInterpRt) == kReadyRunning; }));
    L::rulSysWord(map, L::nGPathWord(0, 0)) = 1u; // the PLC confirms the start
    L::rulSysWord(map, L::nGPathWord(0, 1)) = 1u; // and asks for AUTO
    shell.setStartGate(1);
    qvtest::Child tick({QV_IPO_TICK});
    qvtest::Child ipo({QV_MOTION_IPO});
    auto fw = [&](int w) { return MAP_Atomic::ulLoad(L::rulSysWord(map, L::nFPathWord(0, w))); };
    ASSERT_TRUE(waitUntil([&] { return (fw(0) & 3u) == 3u && ((fw(1) >> 16) & 1u); })) << "ready, in AUTO";

    std::uint32_t& g9 = L::rulSysWord(map, L::nGPathWord(0, 9));
    MAP_Atomic::vStore(g9, 1u); // cycle start pressed and let go
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MAP_Atomic::vStore(g9, 0u);
    // The PLC answers each M strobe (F37.0) with its finish (G56.0) and drops it with the strobe.
    std::uint32_t& g56 = L::rulSysWord(map, L::nGPathWord(0, 56));
    bool bM30 = false;
    ASSERT_TRUE(waitUntil([&] {
        const bool strobe = fw(37) & 1u;
        if (strobe && (fw(37) >> 11 & 1u)) bM30 = true;
        MAP_Atomic::vStore(g56, strobe ? 1u : 0u);
        return bM30 && !strobe && MAP_Atomic::dLoad(L::rdSys(map, 71134)) == 1.0;
    })) << "M30 finished, ring empty and axes in position";
    auto& buf = *ipBuf->as<IPO_TIpBuf>();
    const auto cmd = [&](int a) { return std::atomic_ref<double>(buf.tIpo.daCmdPos[a]).load(); };
    EXPECT_GT(cmd(0), 0.0);
    EXPECT_NEAR(cmd(0), 2.0 * cmd(1), 1e-6) << "X20 Y10 in the same counts";
    EXPECT_EQ(PG_RingIndex::nLoad(ring.nReadIdx), PG_RingIndex::nLoad(ring.nWriteIdx));

    shell.setStopBytes(1);
    tick.wait();
    ipo.wait();
    interp.wait();
    shell.requestStop();
    warden.wait();
    std::error_code ec;
    fs::remove_all(nc, ec);
}

} // namespace
