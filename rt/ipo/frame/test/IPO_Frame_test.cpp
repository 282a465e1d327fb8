// The interpolator's frame in-process over named blocks of the test's own instance: its course with the
// stand-in tick, each set-up failure with its line and bytes, the stop before the tick's semaphore exists,
// the hand-wheel mappings by board type and the backup map in the card's RAM.
#include <gtest/gtest.h>

#include "IPO_CFrame.h"
#include "IPT_CTickSource.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/hardware.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/shared_blocks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace MAP_Layout;
namespace rtf = qv::rtframe;
using std::chrono::milliseconds;

constexpr std::size_t kStop = 660546, kReady = 660550;

struct FrameTest : ::testing::Test {
    std::optional<qv::rt::SharedBlock> smap, ipbuf, autoq, mdiq, bmap;
    std::atomic<std::uint64_t> sleeps{0};

    void SetUp() override {
        vRemoveAll();
        smap = qv::rt::SharedBlock::create("SMAP", kSMapBytes);
        ipbuf = qv::rt::SharedBlock::create("IP_BUF", rtf::kIpoBufferBlock.bytes);
        autoq = qv::rt::SharedBlock::create("AUTO_AFQUE", rtf::kAutoRingBlock.bytes);
        mdiq = qv::rt::SharedBlock::create("MDI_AFQUE", rtf::kMdiRingBlock.bytes);
        bmap = qv::rt::SharedBlock::create("BMAP", kBMapBytes);
        ASSERT_TRUE(smap && ipbuf && autoq && mdiq && bmap);
        d(kdIpoPeriod) = 8;
        d(kdPosPeriod) = 4;
    }
    void TearDown() override { vRemoveAll(); }
    static void vRemoveAll() {
        for (const char* n : {"SMAP", "IP_BUF", "AUTO_AFQUE", "MDI_AFQUE", "BMAP"})
            qv::rt::SharedBlock::remove(n);
        qv::rt::Semaphore::remove("SemaIPO");
        qv::rt::Semaphore::remove("SemaPLC");
    }
    MAP_TData& s() { return *smap->as<MAP_TData>(); }
    MAP_TBData& b() { return *bmap->as<MAP_TBData>(); }
    double& d(int index) { return rdSys(s(), index); }
    std::uint8_t byte(std::size_t at) { return MAP_Atomic::ucLoad(smap->as<std::uint8_t>()[at]); }
    void setStop() { MAP_Atomic::vStore(smap->as<std::uint8_t>()[kStop], std::uint8_t{1}); }
    // Sleeps a little for real (the other thread must progress) and counts the look. A look lasts up to
    // 20 ms: the stop's bounded wait for the thread (ten looks) must outlast a thread slowed down by a
    // loaded host or a sanitizer, or the thread outlives the test.
    rtf::SleepFn counting() {
        return [this](milliseconds d) {
            ++sleeps;
            std::this_thread::sleep_for(std::clamp(d, milliseconds(1), milliseconds(20)));
        };
    }
    // Runs the process's course on its own thread; returns the exit code and the console output.
    struct Run {
        int exit = -1;
        std::string out;
    };
    Run runToEnd(IPO_CFrame& f) {
        testing::internal::CaptureStdout();
        Run r;
        r.exit = f.IPO_nMain();
        r.out = testing::internal::GetCapturedStdout();
        return r;
    }
};

// Waits, by bounded looks, for a condition another thread brings about.
template <class F> bool bEventually(F f) {
    for (int i = 0; i < 20000; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return false;
}

TEST_F(FrameTest, RunsOneEmptyCycleForEveryTickAndStopsCleanly) {
    for (int i = 0; i < kTimingCount; ++i)
        rdBak(b(), kdTiming + i) = 99.0; // cleared at start
    IPT_CTickSource tick(ipbuf->as<IPO_TIpBuf>());
    ASSERT_TRUE(tick.IPT_bReady());
    IPO_CFrame f(counting());
    int exitCode = -1;
    std::thread main([&] { exitCode = f.IPO_nMain(); });
    ASSERT_TRUE(bEventually([&] { return byte(kReady) == rtf::kReadyRunning; }));
    EXPECT_EQ(rdBak(b(), kdTiming + 2), 0.0);
    constexpr std::uint64_t kTicks = 25;
    for (std::uint64_t i = 1; i <= kTicks; ++i) {
        tick.IPT_vTick();
        ASSERT_TRUE(bEventually([&] { return f.IPO_nCycles() >= i; })) << "tick " << i;
    }
    EXPECT_EQ(f.IPO_nCycles(), kTicks);
    ASSERT_TRUE(
        bEventually([&] { return MAP_Atomic::dLoad(d(IPO_CModule::IPO_nStepMarkerIndex(0))) == 0.0; }));
    EXPECT_GE(MAP_Atomic::dLoad(rdBak(b(), kdTiming + 1)), 0.0); // cycle time, microseconds
    EXPECT_LT(MAP_Atomic::dLoad(rdBak(b(), kdTiming + 1)), 99.0e6);
    setStop();
    main.join();
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(byte(kReady), rtf::kReadyFailed);
    EXPECT_EQ(byte(kStop), 0);
    EXPECT_EQ(f.IPO_nCycles(), kTicks); // the stop's own wake-up runs no cycle
    EXPECT_FALSE(f.IPO_bThreadRunning());
    EXPECT_EQ(f.IPO_pModule(), nullptr);
    // The stop's wake-up does not stay behind for a later interpolator.
    EXPECT_EQ(qv::rt::Semaphore::open("SemaIPO")->count(), 0);
}

TEST_F(FrameTest, EachSetUpFailureHasItsLineReady255AndExitCode1) {
    struct Row {
        const char* what;
        std::function<void(FrameTest&)> spoil;
        std::string line;
    };
    const Row rows[] = {
        {"ipo period 0", [](FrameTest& t) { t.d(kdIpoPeriod) = 0; }, "Motion Parameter Error [IPO]\n"},
        {"pos period 0.5", [](FrameTest& t) { t.d(kdPosPeriod) = 0.5; }, "Motion Parameter Error [IPO]\n"},
        {"ipo period NaN", [](FrameTest& t) { t.d(kdIpoPeriod) = std::nan(""); },
         "Motion Parameter Error [IPO]\n"},
        {"no IP_BUF", [](FrameTest&) { qv::rt::SharedBlock::remove("IP_BUF"); },
         "Open Shared Memory Failed [IPO]\n"},
        {"no BMAP", [](FrameTest&) { qv::rt::SharedBlock::remove("BMAP"); },
         "Open Shared Memory Failed [IPO]\n"},
        {"short MDI ring",
         [](FrameTest&) {
             qv::rt::SharedBlock::remove("MDI_AFQUE");
             qv::rt::SharedBlock::create("MDI_AFQUE", 4096);
         },
         "Open Shared Memory Failed [IPO]\n"},
        {"board type 4 on a card",
         [](FrameTest& t) {
             t.d(kdNCCardPresent) = 1;
             t.d(nKind3(0, 1410)) = 4;
         },
         "MPG Address Mapping Failed [IPO]\n"},
    };
    for (const Row& r : rows) {
        SetUp();
        r.spoil(*this);
        smap->as<std::uint8_t>()[kStop] = 0;
        IPO_CFrame f(counting());
        Run run = runToEnd(f);
        EXPECT_EQ(run.exit, 1) << r.what;
        EXPECT_EQ(run.out, r.line) << r.what;
        EXPECT_EQ(byte(kReady), rtf::kReadyFailed) << r.what;
        EXPECT_FALSE(f.IPO_bThreadRunning()) << r.what;
    }
}

TEST_F(FrameTest, WithoutTheSystemMapOnlyTheLineAndExitCode1) {
    qv::rt::SharedBlock::remove("SMAP");
    IPO_CFrame f(counting());
    Run run = runToEnd(f);
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.out, "Open Shared Memory Failed [IPO]\n");
    EXPECT_EQ(smap->as<std::uint8_t>()[kReady], 0); // the old mapping: nothing could be written
}

TEST_F(FrameTest, FailedAllocationOfTheContainerIsReportedNotUsed) {
    IPO_CFrame f(counting(), [](auto...) -> std::unique_ptr<IPO_CModule> { throw std::bad_alloc(); });
    Run run = runToEnd(f);
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.out, "Create Module Failed [IPO]\n");
    EXPECT_EQ(byte(kReady), rtf::kReadyFailed);
    EXPECT_EQ(f.IPO_pModule(), nullptr);
}

// The position process stops first and removes the tick's name: the stop still wakes the waiting thread
// (through the handle it waits on) and the module is deleted, not abandoned.
TEST_F(FrameTest, StopAfterTheTickNameWasRemovedEndsTheThread) {
    IPT_CTickSource tick(ipbuf->as<IPO_TIpBuf>());
    ASSERT_TRUE(tick.IPT_bReady());
    IPO_CFrame f(counting());
    int exitCode = -1;
    std::thread main([&] { exitCode = f.IPO_nMain(); });
    ASSERT_TRUE(bEventually([&] { return byte(kReady) == rtf::kReadyRunning; }));
    tick.IPT_vTick();
    ASSERT_TRUE(bEventually([&] { return f.IPO_nCycles() >= 1; }));
    qv::rt::Semaphore::remove("SemaIPO");
    setStop();
    main.join();
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(f.IPO_bThreadRunning());
    EXPECT_EQ(f.IPO_pModule(), nullptr);
}

TEST_F(FrameTest, StopBeforeTheTickSemaphoreExistsStillCompletes) {
    IPO_CFrame f(counting());
    int exitCode = -1;
    std::thread main([&] { exitCode = f.IPO_nMain(); });
    ASSERT_TRUE(bEventually([&] { return byte(kReady) == rtf::kReadyRunning; }));
    ASSERT_TRUE(bEventually([&] { return sleeps.load() >= 5; })); // the thread retries the open
    setStop();
    main.join();
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(byte(kReady), rtf::kReadyFailed);
    EXPECT_EQ(byte(kStop), 0);
    EXPECT_EQ(f.IPO_nCycles(), 0u);
    EXPECT_FALSE(f.IPO_bThreadRunning());
}

// A card whose physical memory is heap memory; records what was mapped.
class CardBus : public qv::rt::EmptyHardware {
public:
    void* mapPhysical(std::uint64_t address, std::size_t length) override {
        auto& mem = regions[address];
        mem.assign(length, 0);
        maps.push_back(address);
        return mem.data();
    }
    void unmapPhysical(void*, std::size_t) override { ++unmaps; }
    std::map<std::uint64_t, std::vector<std::uint8_t>> regions;
    std::vector<std::uint64_t> maps;
    int unmaps = 0;
};

TEST_F(FrameTest, HandWheelCountersByBoardType) {
    struct Row {
        int type;
        bool ok;
        std::vector<std::uint64_t> maps;
        std::uintptr_t port[3]; // expected counters when they are ports (0: a mapped address)
    };
    const Row rows[] = {
        {0, true, {0xD0000 + 0x80000, 0xD0000 + 0x80004, 0xD0000 + 0x80008}, {0, 0, 0}},
        {1, true, {0xE8000}, {0, 0, 0}},
        {3, true, {0xE8000}, {0, 0, 0}},
        {2, true, {}, {0xD0000 + 12, 0xD0000 + 16, 0xD0000 + 20}},
        {10, true, {}, {0x300, 0x300, 0x300}},
        {4, false, {}, {0, 0, 0}},
        {11, false, {}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        CardBus bus;
        qv::rt::setHardware(&bus);
        d(kdNCCardPresent) = 1;
        d(nKind3(0, 1410)) = r.type;
        s().ulCardBase = 0xD0000;
        s().ulBoardMem = 0xE8000;
        IPO_CFrame f(counting());
        ASSERT_TRUE(f.IPO_bOpenShm());
        ASSERT_TRUE(f.IPO_bReadMotionParam());
        EXPECT_EQ(f.IPO_bMapMPG(), r.ok) << "type " << r.type;
        EXPECT_EQ(bus.maps, r.maps) << "type " << r.type;
        const std::uintptr_t* mpg = f.IPO_puMpgAddr();
        for (int i = 0; i < 3; ++i) {
            if (r.type == 0)
                EXPECT_EQ(mpg[i], reinterpret_cast<std::uintptr_t>(bus.regions[r.maps[i]].data())) << i;
            else if (r.type == 1 || r.type == 3)
                EXPECT_EQ(mpg[i], reinterpret_cast<std::uintptr_t>(bus.regions[0xE8000].data()) + 16) << i;
            else
                EXPECT_EQ(mpg[i], r.port[i]) << "type " << r.type << " wheel " << i;
        }
        EXPECT_TRUE(f.IPO_bUnmapMPG());
        EXPECT_EQ(bus.unmaps, static_cast<int>(r.maps.size())) << "type " << r.type;
        f.IPO_nStop();
        qv::rt::setHardware(nullptr);
    }
}

TEST_F(FrameTest, BackupMapInTheCardRamOnlyWithBothFlags) {
    struct Row {
        double card, ram;
        bool cardRam;
    };
    const Row rows[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    for (const Row& r : rows) {
        CardBus bus;
        qv::rt::setHardware(&bus);
        d(kdNCCardPresent) = r.card;
        d(kdCardBackupRam) = r.ram;
        d(nKind3(0, 1410)) = 10;
        s().ulCardBackupRam = 0xC0000;
        rdBak(b(), kdTiming) = 5.0;
        IPO_CFrame f(counting());
        ASSERT_TRUE(f.IPO_bOpenShm());
        EXPECT_EQ(f.IPO_bCardRam(), r.cardRam);
        ASSERT_TRUE(f.IPO_bReadMotionParam());
        if (r.cardRam) {
            ASSERT_EQ(bus.maps, std::vector<std::uint64_t>{0xC0000});
            EXPECT_EQ(bus.regions[0xC0000].size(), kBMapBytes);
            EXPECT_EQ(rdBak(b(), kdTiming), 5.0); // the shared BMAP is not the backup map here
        } else {
            EXPECT_TRUE(bus.maps.empty());
            EXPECT_EQ(rdBak(b(), kdTiming), 0.0);
        }
        f.IPO_nStop();
        EXPECT_EQ(bus.unmaps, r.cardRam ? 1 : 0);
        qv::rt::setHardware(nullptr);
    }
}

} // namespace
