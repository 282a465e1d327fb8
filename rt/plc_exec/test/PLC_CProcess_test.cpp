// The PLC executor's process course over named blocks: in this process with its real thread and the real
// "SemaPLC" (released by the test in place of the position loop's tick), and as the LadderRunner program.
#include "LadderBuilder.h"
#include "PLC_CLoader.h"
#include "PLC_CProcess.h"
#include "child_process.h"

#include "qv/rt/hardware.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/sim_bus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace plctest;
using MAP_Layout::rdSys;
namespace frame = qv::rtframe;

namespace {

constexpr std::uint64_t kBoardAddr = 0xD8000;
constexpr int kLooks = 200000; // bound of every wait for the other side (each look yields the processor)

// Waits until pred holds, looking at most kLooks times.
template <class Pred> bool eventually(Pred pred) {
    for (int i = 0; i < kLooks; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return pred();
}

class PlcProcess : public ::testing::Test {
protected:
    void SetUp() override {
        removeAll();
        map_ = qv::rt::SharedBlock::create(frame::kSystemMapBlock.name, frame::kSystemMapBlock.bytes);
        io_ = qv::rt::SharedBlock::create(frame::kIoImageBlock.name, frame::kIoImageBlock.bytes);
        bmap_ = qv::rt::SharedBlock::create(frame::kBackupMapBlock.name, frame::kBackupMapBlock.bytes);
        ASSERT_TRUE(map_ && io_ && bmap_);
        sem_ = qv::rt::Semaphore::create(kSemaPLCName, 0, 1);
        ASSERT_TRUE(sem_);
        // X0.0 OR X0.1 into Y0.0 (level 1); R0.0 into Y10.5 (level 2, on the board when it has a slot).
        Ladder l;
        l.add(basic(kRead, kAreaX, 0, 0)).add(basic(kReadStack, kAreaX, 0, 1)).add(basic(kOrStack, 0, 0, 0));
        l.add(basic(kWrite, kAreaY, 0, 0)).end1();
        l.add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaY, 10, 5)).end2();
        load(l);
    }
    void TearDown() override {
        qv::rt::setHardware(nullptr);
        removeAll();
        if (!boardFile_.empty()) std::remove(boardFile_.c_str());
    }
    static void removeAll() {
        for (auto name : {frame::kSystemMapBlock.name, frame::kIoImageBlock.name, frame::kBackupMapBlock.name,
                          frame::kPlcStepsBlockName, frame::kPlcRunDataBlock.name})
            qv::rt::SharedBlock::remove(name);
        qv::rt::Semaphore::remove(kSemaPLCName);
        qv::sim::removeRunFolder(); // the simulated boards' windows of the instance
    }
    // Through the loader, as the shell does it.
    void load(const Ladder& l) {
        const std::string path = "/tmp/plc_process_" + std::to_string(getpid()) + ".#LA";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const auto count = static_cast<std::uint32_t>(l.steps.size());
        std::fwrite(&count, 4, 1, f);
        std::fwrite(l.steps.data(), 6, l.steps.size(), f);
        std::fclose(f);
        ldr_ = qv::rt::SharedBlock::create(frame::kPlcStepsBlockName, l.steps.size() * 6);
        run_ = qv::rt::SharedBlock::create(frame::kPlcRunDataBlock.name, frame::kPlcRunDataBlock.bytes);
        CPLCLoader loader;
        ASSERT_EQ(loader.bLoadLadderFile(path.c_str()), 1);
        std::remove(path.c_str());
    }
    std::uint8_t& sys(std::size_t byte) { return map_->as<std::uint8_t>()[byte]; }
    std::uint8_t* io() { return io_->as<std::uint8_t>(); }
    std::uint8_t& stopByte() { return sys(frame::processBytes(frame::Process::LadderRunner).stop); }
    std::uint8_t& readyByte() { return sys(frame::processBytes(frame::Process::LadderRunner).ready); }
    std::uint8_t atomicByte(std::uint8_t& b) { return std::atomic_ref<std::uint8_t>(b).load(); }

    std::optional<qv::rt::SharedBlock> map_, io_, bmap_, ldr_, run_;
    std::optional<qv::rt::Semaphore> sem_;
    std::string boardFile_;
};

// One release of "SemaPLC" a step: the truth table reaches the output image; then the stop byte drives the
// board's outputs to 0, with one more exchange by the main routine.
TEST_F(PlcProcess, CyclesOnTheTickAndStops) {
    // A type-2 board at slot 1 for Y10-Y13, its window in simulated memory.
    boardFile_ = "/tmp/plc_board_" + std::to_string(getpid());
    qv::sim::SimBus bus;
    ASSERT_TRUE(bus.addBatteryRam(kBoardAddr, 256, boardFile_));
    qv::rt::setHardware(&bus);
    auto* m = map_->as<MAP_TData>();
    rdSys(*m, MAP_Layout::kdPLCSlotType + 0) = 1;
    rdSys(*m, MAP_Layout::kdPLCSlotCount + 0) = 1;
    rdSys(*m, MAP_Layout::kdPLCSlotType + 1) = 2;
    rdSys(*m, MAP_Layout::kdPLCSlotFirst + 1) = 10;
    rdSys(*m, MAP_Layout::kdPLCSlotCount + 1) = 4;
    *reinterpret_cast<std::uint32_t*>(&sys(MAP_Layout::kbBoardMemAddr)) = kBoardAddr;
    m->ulR[0] = 1;
    auto* window = static_cast<volatile std::uint8_t*>(bus.mapPhysical(kBoardAddr, 256));
    ASSERT_NE(window, nullptr);

    std::atomic<std::uint64_t> looks{0};
    CPLCProcess plc([&looks](std::chrono::milliseconds) {
        ++looks;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    auto main = std::async(std::launch::async, [&plc] { return plc.PLC_nMain(); });
    ASSERT_TRUE(eventually([&] { return atomicByte(readyByte()) == frame::kReadyRunning; }));
    EXPECT_EQ(window[0x1F], 0x20); // the board was initialised
    std::uint64_t cycles = 0;
    for (std::uint8_t x = 0; x < 4; ++x) {
        SCOPED_TRACE(static_cast<int>(x));
        std::atomic_ref<std::uint8_t>(io()[0]).store(x);
        sem_->release();
        ASSERT_TRUE(eventually([&] { return plc.ulCycles() == cycles + 1; }));
        ++cycles;
        EXPECT_EQ(std::atomic_ref<std::uint8_t>(io()[256]).load(), x != 0 ? 1 : 0);
    }
    EXPECT_EQ(window[0x17], 0x20); // Y10.5 on the board
    EXPECT_EQ(rdSys(*m, MAP_Layout::kdPLCAlive), 3.0);

    std::atomic_ref<std::uint8_t>(stopByte()).store(frame::kStopAsked);
    ASSERT_EQ(main.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(main.get(), frame::kExitClosed);
    EXPECT_EQ(atomicByte(readyByte()), frame::kReadyFailed);
    EXPECT_EQ(atomicByte(stopByte()), frame::kStopNone);
    for (std::uint8_t reg : {0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1E, 0x37, 0x3A, 0x3B, 0x3E})
        EXPECT_EQ(window[reg], 0) << static_cast<int>(reg);
    EXPECT_GE(looks.load(), 1u);
    bus.unmapPhysical(const_cast<std::uint8_t*>(window), 256);
}

// A level 2 longer than the step budget: the alive counter and the scan time move only when a scan ends,
// every third cycle; the other timing values every cycle.
TEST_F(PlcProcess, ScanValuesOfALongLevel2) {
    Ladder l;
    l.add(basic(kRead, kAreaX, 0, 0)).add(basic(kWrite, kAreaY, 0, 0)).end1();
    for (int i = 0; i < 1500; ++i)
        l.add(basic(kRead, kAreaR, 0, 0));
    l.end2();
    load(l);
    auto* b = bmap_->as<MAP_TBData>();
    auto* m = map_->as<MAP_TData>();
    CPLCProcess plc([](std::chrono::milliseconds) {});
    ASSERT_TRUE(plc.PLC_bOpenShm());
    ASSERT_TRUE(plc.PLC_bCreateExec());
    ASSERT_TRUE(plc.PLC_bCreateIO());
    rdSys(*m, MAP_Layout::kdPLCAlive) = -1.0;
    for (int cycle = 1; cycle <= 7; ++cycle) {
        SCOPED_TRACE(cycle);
        for (int t : {MAP_Layout::kdPLCScanTime, MAP_Layout::kdPLCLevel1Time, MAP_Layout::kdPLCCycleTime,
                      MAP_Layout::kdPLCLevel2Time})
            MAP_Layout::rdBak(*b, t) = -1.0;
        plc.vCycle();
        const bool scanEnd = cycle % 3 == 0;
        EXPECT_EQ(MAP_Layout::rdBak(*b, MAP_Layout::kdPLCScanTime) >= 0.0, scanEnd);
        EXPECT_EQ(rdSys(*m, MAP_Layout::kdPLCAlive), cycle < 3 ? -1.0 : cycle < 6 ? 0.0 : 1.0);
        EXPECT_GE(MAP_Layout::rdBak(*b, MAP_Layout::kdPLCLevel1Time), 0.0);
        EXPECT_GE(MAP_Layout::rdBak(*b, MAP_Layout::kdPLCLevel2Time), 0.0);
        EXPECT_GE(MAP_Layout::rdBak(*b, MAP_Layout::kdPLCCycleTime),
                  MAP_Layout::rdBak(*b, MAP_Layout::kdPLCLevel2Time));
    }
}

// A level 1 that never ends stops the PLC: the image's outputs and the board's are 0 from that cycle on,
// the alive value stands still, and the emergency stop and the PLC's alarm reach the NC and the shell.
TEST_F(PlcProcess, NeverEndingLevel1StopsWithTheOutputsOff) {
    // X0.0 into Y0.0, then, while R0.1, a jump back for ever; level 2: R0.0 into Y10.5.
    Ladder l;
    l.add(basic(kRead, kAreaX, 0, 0)).add(basic(kWrite, kAreaY, 0, 0)).label(1);
    l.add(basic(kRead, kAreaR, 0, 1)).func(kJumpB, {n(1)}).end1();
    l.add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaY, 10, 5)).end2();
    load(l);
    boardFile_ = "/tmp/plc_board_" + std::to_string(getpid());
    qv::sim::SimBus bus;
    ASSERT_TRUE(bus.addBatteryRam(kBoardAddr, 256, boardFile_));
    qv::rt::setHardware(&bus);
    auto* m = map_->as<MAP_TData>();
    rdSys(*m, MAP_Layout::kdPLCSlotType + 0) = 1;
    rdSys(*m, MAP_Layout::kdPLCSlotCount + 0) = 1;
    rdSys(*m, MAP_Layout::kdPLCSlotType + 1) = 2;
    rdSys(*m, MAP_Layout::kdPLCSlotFirst + 1) = 10;
    rdSys(*m, MAP_Layout::kdPLCSlotCount + 1) = 4;
    *reinterpret_cast<std::uint32_t*>(&sys(MAP_Layout::kbBoardMemAddr)) = kBoardAddr;
    m->ulR[0] = 1;
    auto* window = static_cast<volatile std::uint8_t*>(bus.mapPhysical(kBoardAddr, 256));
    ASSERT_NE(window, nullptr);
    CPLCProcess plc([](std::chrono::milliseconds) {});
    ASSERT_TRUE(plc.PLC_bOpenShm());
    ASSERT_TRUE(plc.PLC_bCreateExec());
    ASSERT_TRUE(plc.PLC_bCreateIO());
    io()[0] = 1;
    plc.vCycle();
    EXPECT_EQ(io()[256], 1);
    EXPECT_EQ(window[0x17], 0x20);
    EXPECT_EQ(rdSys(*m, MAP_Layout::kdPLCAlive), 0.0);

    m->ulR[0] = 3; // the jump is taken for ever
    for (int c = 0; c < 3; ++c)
        plc.vCycle();
    EXPECT_TRUE(plc.pExec()->bFaulted());
    EXPECT_EQ(MAP_Layout::rulSysWord(*m, MAP_Layout::kbPLCError / 4), kPLCErrOverrun);
    EXPECT_EQ(io()[256], 0);
    EXPECT_EQ(window[0x17], 0);
    EXPECT_EQ(m->ulY[10], 0u);
    EXPECT_EQ(rdSys(*m, MAP_Layout::kdPLCAlive), 0.0) << "no scan ends any more";
    EXPECT_EQ(MAP_Layout::rulSysWord(*m, MAP_Layout::kwEStop) & 1u, 1u);
    EXPECT_EQ(MAP_Layout::rulSysWord(*m, MAP_Layout::nFPathWord(0, 800)) & (1u << 6 | 1u << 10),
              1u << 6 | 1u << 10);
    bus.unmapPhysical(const_cast<std::uint8_t*>(window), 256);
}

// A board that cannot be mapped fails the set-up: "IO Initialize Failed", ready 255, and the thread never
// ran.
TEST_F(PlcProcess, UnmappableBoardFailsTheSetUp) {
    auto* m = map_->as<MAP_TData>();
    rdSys(*m, MAP_Layout::kdPLCSlotType + 0) = 2;
    rdSys(*m, MAP_Layout::kdPLCSlotCount + 0) = 4;
    CPLCProcess plc([](std::chrono::milliseconds) {});
    testing::internal::CaptureStdout();
    const int code = plc.PLC_nMain();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failure on RtMapMemory( 0x00000000, 256,0).\nIO Initialize Failed\n");
    EXPECT_EQ(code, frame::kExitClosed);
    EXPECT_EQ(atomicByte(readyByte()), frame::kReadyFailed);
    EXPECT_EQ(plc.ulCycles(), 0u);
}

// The program itself, started as a child process. It is stopped as the shell stops it, after the position
// process, which has removed the tick's name by then: the stop still ends the thread's wait.
TEST_F(PlcProcess, ProgramRunsAndEnds) {
    qvtest::Child child({LADDER_RUNNER});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(eventually([&] { return atomicByte(readyByte()) == frame::kReadyRunning; }));
    std::atomic_ref<std::uint8_t>(io()[0]).store(2);
    sem_->release();
    EXPECT_TRUE(eventually([&] { return std::atomic_ref<std::uint8_t>(io()[256]).load() == 1; }));
    qv::rt::Semaphore::remove(kSemaPLCName);
    std::atomic_ref<std::uint8_t>(stopByte()).store(frame::kStopAsked);
    const qvtest::ChildResult r = child.wait();
    EXPECT_EQ(r.exitCode, frame::kExitClosed);
    EXPECT_EQ(atomicByte(readyByte()), frame::kReadyFailed);
    EXPECT_EQ(atomicByte(stopByte()), frame::kStopNone);
    EXPECT_EQ(r.out, "");
}

// The program with a type-2 board described in its root's simulated hardware: the board's outputs follow
// the ladder, and are 0 once the program has stopped.
TEST_F(PlcProcess, ProgramDrivesTheBoard) {
    const std::string root = "/tmp/plc_root_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
    {
        std::FILE* f = std::fopen((root + "SimHardware.txt").c_str(), "w");
        std::fprintf(f, "battery_ram %llX 256 board.bin\n", static_cast<unsigned long long>(kBoardAddr));
        std::fclose(f);
    }
    auto* m = map_->as<MAP_TData>();
    rdSys(*m, MAP_Layout::kdPLCSlotType + 0) = 2;
    rdSys(*m, MAP_Layout::kdPLCSlotFirst + 0) = 10;
    rdSys(*m, MAP_Layout::kdPLCSlotCount + 0) = 4;
    *reinterpret_cast<std::uint32_t*>(&sys(MAP_Layout::kbBoardMemAddr)) = kBoardAddr;
    m->ulR[0] = 1;
    auto boardByte = [&](int reg) {
        std::FILE* f = std::fopen((root + "board.bin").c_str(), "rb");
        std::fseek(f, reg, SEEK_SET);
        const int v = std::fgetc(f);
        std::fclose(f);
        return v;
    };

    qvtest::Child child({LADDER_RUNNER}, {"QV_ROOT=" + root});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(eventually([&] { return atomicByte(readyByte()) == frame::kReadyRunning; }));
    sem_->release();
    EXPECT_TRUE(eventually([&] { return boardByte(0x17) == 0x20; })); // Y10.5
    std::atomic_ref<std::uint8_t>(stopByte()).store(frame::kStopAsked);
    const qvtest::ChildResult r = child.wait();
    EXPECT_EQ(r.exitCode, frame::kExitClosed);
    EXPECT_EQ(boardByte(0x17), 0);
    EXPECT_EQ(boardByte(0x1F), 0x20); // initialised
    std::remove((root + "board.bin").c_str());
    std::remove((root + "SimHardware.txt").c_str());
    ::rmdir(root.c_str());
}

TEST_F(PlcProcess, ProgramWithoutItsBlocks) {
    qv::rt::SharedBlock::remove(frame::kPlcRunDataBlock.name);
    qvtest::ChildResult r = qvtest::runChild({LADDER_RUNNER});
    EXPECT_EQ(r.out, "OpenSharedMemory Failed in the PLC\nOpen Shared Memory Failed\n");
    EXPECT_EQ(r.exitCode, frame::kExitClosed);
    EXPECT_EQ(atomicByte(readyByte()), frame::kReadyFailed);

    removeAll(); // no system map: nothing to report through
    r = qvtest::runChild({LADDER_RUNNER});
    EXPECT_EQ(r.out, "Open Shared Memory Failed\n");
    EXPECT_EQ(r.exitCode, frame::kExitClosed);
}

} // namespace
