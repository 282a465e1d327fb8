// ProgInterpRt as a real process: over a kernel manager's blocks with the shell's block feeder, and with
// each of its blocks missing in turn.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "IPR_CInterpreterMap.h"
#include "KM_CKernelManager.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PA_CPAccess.h"
#include "PG_TAutoFIFO.h"
#include "ShellStandIn.h"
#include "child_process.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/shared_blocks.h"

namespace fs = std::filesystem;
using namespace qv::rtframe;
using MAP_Layout::kAuto;
using MAP_Layout::kbCardBackupRamAddr;
using MAP_Layout::kdCardBackupRam;
using MAP_Layout::kdNCCardPresent;
using MAP_Layout::kModeStatusBit0;
using MAP_Layout::nAxisSlot;
using MAP_Layout::nModeStatusWord;
using MAP_Layout::nMotionEnd;
using MAP_Layout::nSoftLimitMax;
using MAP_Layout::nSoftLimitMin;
using MAP_Layout::pszSys;
using MAP_Layout::rdSys;
using MAP_Layout::rulSysWord;
using qvtest::waitUntil;

namespace {

// The process under test. It selects the pair of ready and stop bytes in the system map through
// which every test here starts, observes and ends the child.
constexpr Process kSelf = Process::ProgInterpRt;

// The kernel control block and the backup map are added by hand to the names taken from
// kBasicBlocks. The views refer to the names held by the block specs, so the result copies no
// text.
std::vector<std::string_view> blockNames() {
    std::vector<std::string_view> names = {kKernelControlBlock.name, kBackupMapBlock.name};
    for (const BlockSpec& b : kBasicBlocks)
        names.push_back(b.name);
    return names;
}

// Shared blocks and semaphores outlive the process that made them, so they are removed by name. A
// leftover block would let a start succeed in a row that expects it to be missing.
void removeNamedObjects() {
    for (std::string_view n : blockNames())
        qv::rt::SharedBlock::remove(n);
    for (const char* s : {"Cons_Sem00", "Prod_Sem00", "Cons_Sem01", "Prod_Sem01"})
        qv::rt::Semaphore::remove(s);
}

// A folder of its own for each instance, deleted with its contents on scope exit. The error_code
// overload keeps a failed removal from throwing out of the destructor.
struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/iprt_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Cleaning before as well as after each test covers names left by an earlier run that was killed
// before its TearDown.
class ProgInterpRtTest : public ::testing::Test {
protected:
    void SetUp() override { removeNamedObjects(); }
    void TearDown() override { removeNamedObjects(); }
};

// nVersion1 counts in slots of 8 bytes, hence the factor. The tests use the value as a trace of an
// interpreter: 0.0 means that none has written its version into the map.
double interpreterVersion(const std::uint8_t* smap) {
    double v;
    std::memcpy(&v, smap + 8 * static_cast<std::size_t>(IPR_Map::nVersion1(0)), sizeof v);
    return v;
}

TEST_F(ProgInterpRtTest, RunsTheAutoChannelFromTheFeederIntoItsRingAndStopsOnItsByte) {
    qvtest::Child warden({QV_WARDEN});
    qvtest::ShellStandIn shell;
    ASSERT_TRUE(shell.startUp());

    // The shell's side: the map manager over the shared maps, a program in the NC folder, AUTO mode, and
    // the AUTO channel's block feeder (which creates the request semaphores before the process starts).
    auto smap = qv::rt::SharedBlock::open(kSystemMapBlock.name);
    auto bmapBlock = qv::rt::SharedBlock::open(kBackupMapBlock.name);
    auto autoData = qv::rt::SharedBlock::open(kAutoProgDataBlock.name);
    auto autoRing = qv::rt::SharedBlock::open(kAutoRingBlock.name);
    ASSERT_TRUE(smap && bmapBlock && autoData && autoRing);
    MAP_TData& map = *smap->as<MAP_TData>();
    PG_TAFQue& ring = *autoRing->as<PG_TAFQue>();
    MAP_CMapMnger maps(&map, bmapBlock->as<MAP_TBData>());
    TempDir nc;
    std::ofstream(nc.path / "RUN1.nc") << "G90 G00 X1. Y1. M08\nG01 X2. F100.\nM30\n";
    // The folder is handed over with its closing slash, while the program is named below without
    // the .nc extension.
    maps.MAP_vSetNCPath(0, (nc.path.string() + "/").c_str());
    maps.MAP_vSetMainProg(0, "RUN1");
    maps.MAP_vSetSubProg(0, "RUN1");
    // The assignment replaces the whole word, so AUTO is the only mode bit set.
    rulSysWord(map, nModeStatusWord(0)) = 1u << (kModeStatusBit0 + kAuto);
    // The three axes start at 1, 2 and 3, well inside limits of -1000 to 1000, so the programmed
    // X1. and X2. cannot meet a soft limit.
    for (int k = 0; k < 3; ++k) {
        rdSys(map, nAxisSlot(0, k)) = 1.0 + k;
        rdSys(map, nSoftLimitMin(0, k)) = -1000.0;
        rdSys(map, nSoftLimitMax(0, k)) = 1000.0;
    }
    rdSys(map, nMotionEnd(0)) = 1.0;
    PA_CPAccess feeder(&maps, autoData->as<PA_TPData>(), nullptr, 0, 0, 1, &ring);
    ASSERT_TRUE(feeder.PA_bIsRunning());

    shell.prepareStart(kSelf);
    qvtest::Child process({PROG_INTERP_RT});
    // The wait ends on any answer, a failed start included; the assertion after it tells the two
    // apart.
    ASSERT_TRUE(waitUntil([&] { return shell.readyByte(kSelf) != kReadyNone; }));
    ASSERT_EQ(shell.readyByte(kSelf), kReadyRunning);

    // The interpolator's side: the cycle start of the AUTO ring, then every record taken as it comes.
    struct Seen {
        int kind, line, mcode;
        double endX;
    };
    // Filled by the polling lambda below, which takes at most one record per call and so plays the
    // interpolator one step at a time.
    std::vector<Seen> seen;
    PG_RingIndex::vStore(ring.ucStartRequest, 1);
    double& motionEnd = rdSys(map, nMotionEnd(0));
    ASSERT_TRUE(waitUntil([&] {
        const std::int32_t r = PG_RingIndex::nValid(PG_RingIndex::nLoad(ring.nReadIdx));
        // Equal indices mean an empty ring. Motion is then reported as ended, and the run is
        // complete only if the last record taken carried M30; an empty ring before that just means
        // the interpreter is still working.
        if (r == PG_RingIndex::nLoad(ring.nWriteIdx)) {
            std::atomic_ref<double>(motionEnd).store(1.0);
            return !seen.empty() && seen.back().mcode == 30;
        }
        // The other process reads this double concurrently, so it is stored atomically. It goes to
        // 0 before the record is taken, as motion is now under way.
        std::atomic_ref<double>(motionEnd).store(0.0);
        const PG_TAutoFIFO& rec = ring.taRec[r];
        // The fields are copied out before the read index moves on, because the writer may reuse
        // the slot afterwards. A record without an M code is noted as -1.
        seen.push_back({rec.ucKind, rec.nLine, rec.ucMCnt ? rec.naMCode[0] : -1, rec.daEnd[0]});
        const std::int32_t next = PG_RingIndex::nNext(r);
        PG_RingIndex::vStore(ring.nReadIdx, next);
        PG_RingIndex::vStore(ring.nCopiedReadIdx, next);
        return false;
    }));
    ASSERT_EQ(seen.size(), 3u);
    // One record per program line: the G00 line gives kind 1 with M08, the G01 line kind 2 without
    // an M code, and M30 alone kind 0.
    const int kinds[] = {1, 2, 0}, lines[] = {1, 2, 3}, mcodes[] = {8, -1, 30};
    // M30 moves nothing, so its record repeats the X2. end of the line before.
    const double ends[] = {1.0, 2.0, 2.0};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].kind, kinds[i]) << i;
        EXPECT_EQ(seen[i].line, lines[i]) << i;
        EXPECT_EQ(seen[i].mcode, mcodes[i]) << i;
        EXPECT_DOUBLE_EQ(seen[i].endX, ends[i]) << i;
    }

    // The shell's stop: the stop byte back to 0, the ready byte left at 1, the exit code the shell looks for.
    shell.askStop(kSelf);
    const qvtest::ChildResult end = process.wait();
    EXPECT_EQ(end.exitCode, kExitClosed);
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(shell.stopByte(kSelf), kStopNone);
    EXPECT_EQ(shell.readyByte(kSelf), kReadyRunning);

    shell.requestStop();
    EXPECT_EQ(warden.wait().exitCode, KM_CKernelManager::kExitClosed);
}

TEST_F(ProgInterpRtTest, AMissingBlockFailsTheStartBeforeAnyInterpreterExists) {
    const BlockSpec needed[] = {kSystemMapBlock,   kBackupMapBlock, kAutoProgDataBlock,
                                kMdiProgDataBlock, kAutoRingBlock,  kMdiRingBlock};
    // The reference must point into the array itself: the inner loop recognises the block to leave
    // out by its address.
    for (const BlockSpec& missing : needed) {
        SCOPED_TRACE(std::string(missing.name));
        removeNamedObjects();
        // Holds the created blocks until the child has ended and its traces have been read.
        std::vector<qv::rt::SharedBlock> blocks;
        for (const BlockSpec& b : needed)
            if (&b != &missing) blocks.push_back(*qv::rt::SharedBlock::create(b.name, b.bytes));
        // A ring whose start request is set: an interpreter built over it would clear it.
        auto autoRing = qv::rt::SharedBlock::open(kAutoRingBlock.name);
        // When the ring is itself the missing block there is nothing to mark, and the check after
        // the run is skipped in the same way.
        if (autoRing) autoRing->as<PG_TAFQue>()->ucStartRequest = 1;
        auto smap = qv::rt::SharedBlock::open(kSystemMapBlock.name);
        // A process that got as far as running would answer this request and reset the byte, as
        // the other tests show. Finding it still set proves the start was given up earlier.
        if (smap) smap->as<std::uint8_t>()[processBytes(kSelf).stop] = kStopAsked;

        const qvtest::ChildResult r = qvtest::runChild({PROG_INTERP_RT});
        EXPECT_EQ(r.exitCode, kExitSetupFailed);
        EXPECT_EQ(r.out, "");
        if (autoRing) {
            EXPECT_EQ(autoRing->as<PG_TAFQue>()->ucStartRequest, 1);
        }
        if (smap) {
            const std::uint8_t* bytes = smap->as<std::uint8_t>();
            EXPECT_EQ(bytes[processBytes(kSelf).ready], kReadyFailed);
            EXPECT_EQ(bytes[processBytes(kSelf).stop], kStopAsked); // left as it was
            EXPECT_EQ(interpreterVersion(bytes), 0.0);
        }
    }
}

TEST_F(ProgInterpRtTest, TheBackupMapIsTheBoardRamOnlyWhenBothDoublesSayIt) {
    // The same address as in the hardware file's text below; the two must be changed together.
    constexpr std::uint32_t kBoardRam = 0xD0000;
    struct Row {
        double boardPresent, ramOnBoard;
        bool bmapBlock, boardRam; // what exists
        std::uint8_t ready;
    };
    // In the last row both doubles are 0.0000001 away from 1 and the BMAP block is absent. An
    // exact comparison would go looking for that block and fail, so reaching running shows that
    // both count as 1.
    const Row rows[] = {
        {1.0, 0.0, true, true, kReadyRunning},              // BMAP in use
        {1.0, 0.0, false, true, kReadyFailed},              // BMAP needed, missing
        {1.0, 1.0, false, true, kReadyRunning},             // board RAM, BMAP never looked for
        {1.0, 1.0, true, false, kReadyFailed},              // board RAM needed, no such hardware
        {1.0000001, 0.9999999, false, true, kReadyRunning}, // the tolerance comparison
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.boardPresent) + " " + std::to_string(row.ramOnBoard));
        removeNamedObjects();
        TempDir root;
        // Without the file the root describes no battery RAM at that address, which is the row's
        // "no such hardware".
        if (row.boardRam) {
            std::ofstream(root.path / std::string(kSimHardwareFile))
                << "battery_ram 0xD0000 " << kBackupMapBlock.bytes << " board.ram\n";
        }
        std::vector<qv::rt::SharedBlock> blocks;
        // The system map has to stay first in this list, as it is reached below as blocks[0].
        for (const BlockSpec& b :
             {kSystemMapBlock, kAutoProgDataBlock, kMdiProgDataBlock, kAutoRingBlock, kMdiRingBlock})
            blocks.push_back(*qv::rt::SharedBlock::create(b.name, b.bytes));
        if (row.bmapBlock)
            blocks.push_back(*qv::rt::SharedBlock::create(kBackupMapBlock.name, kBackupMapBlock.bytes));
        MAP_TData& map = *blocks[0].as<MAP_TData>();
        rdSys(map, kdNCCardPresent) = row.boardPresent;
        rdSys(map, kdCardBackupRam) = row.ramOnBoard;
        // The address lies in the map's byte area, so its four bytes are copied rather than stored
        // through a cast pointer.
        std::memcpy(pszSys(map, kbCardBackupRamAddr), &kBoardRam, sizeof kBoardRam);
        std::uint8_t* bytes = blocks[0].as<std::uint8_t>();

        qvtest::Child process({PROG_INTERP_RT}, {"QV_ROOT=" + root.path.string() + "/"});
        ASSERT_TRUE(waitUntil([&] { return bytes[processBytes(kSelf).ready] != kReadyNone; }));
        EXPECT_EQ(bytes[processBytes(kSelf).ready], row.ready);
        // Asked in every row: a running process needs it to end, and one whose start failed exits
        // with its own code regardless.
        bytes[processBytes(kSelf).stop] = kStopAsked;
        const int code = process.wait().exitCode;
        EXPECT_EQ(code, row.ready == kReadyRunning ? kExitClosed : kExitSetupFailed);
        if (row.ready == kReadyRunning) {
            EXPECT_EQ(bytes[processBytes(kSelf).stop], kStopNone);
        }
    }
}

} // namespace
