// ServoLoop as a real process over named blocks of the test's instance: it waits for the start gate, then
// ticks on its software timer (the alive counter runs, SemaIPO paces a consumer), its simulated axis follows
// a command, and a stop request ends it with ready 255, stop 0, exit code 1 and its semaphores gone. A
// missing block or a zero period ends it with its line.
#include <gtest/gtest.h>

#include "IPO_TIpBuf.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "child_process.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/sim_bus.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

using namespace MAP_Layout;
namespace rtf = qv::rtframe;

constexpr std::size_t kPosStop = 660545, kPosReady = 660549;

template <class T> T tLoad(const T& v) {
    return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_relaxed);
}
template <class T> void vPut(T& t, T v) {
    std::atomic_ref<T>(t).store(v, std::memory_order_relaxed);
}

struct ServoLoopProcess : ::testing::Test {
    std::optional<qv::rt::SharedBlock> smap, bmap, ipbuf, mapio;
    void SetUp() override {
        vRemove();
        smap = qv::rt::SharedBlock::create("SMAP", kSMapBytes);
        bmap = qv::rt::SharedBlock::create("BMAP", kBMapBytes);
        ipbuf = qv::rt::SharedBlock::create("IP_BUF", rtf::kIpoBufferBlock.bytes);
        mapio = qv::rt::SharedBlock::create("MAP_IO", rtf::kIoImageBlock.bytes);
        ASSERT_TRUE(smap && bmap && ipbuf && mapio);
        pp(50) = 8;
        pp(51) = 4;
        // One servo axis on drive slot 0 of an analog drive, simulated.
        ps(0, 1) = 1;
        ps(0, 2) = 1;
        ps(0, 3) = 1;
        ps(0, 21) = 1;
        ps(0, 282) = 1;
        ps(0, 284) = 10000;
        ps(0, 328) = 32767;
        ps(0, 339) = 16;
    }
    void TearDown() override { vRemove(); }
    static void vRemove() {
        for (const char* n : {"SMAP", "IP_BUF", "BMAP", "MAP_IO"})
            qv::rt::SharedBlock::remove(n);
        for (const char* n : {"SemaPOS", "SemaIPO", "SemaPLC"})
            qv::rt::Semaphore::remove(n);
        qv::sim::removeRunFolder(); // the simulated boards' windows of the instance
    }
    double& pp(int n) { return smap->as<double>()[kdKind3 + n]; }
    double& ps(int a, int n) { return smap->as<double>()[kdKind5 + 500 * a + n]; }
    std::uint8_t& at(std::size_t b) { return smap->as<std::uint8_t>()[b]; }
    std::uint8_t load(std::size_t b) { return MAP_Atomic::ucLoad(at(b)); }
    IPO_TIpBuf& ip() { return *ipbuf->as<IPO_TIpBuf>(); }
};

template <class F> bool bEventually(F f) {
    for (int i = 0; i < 30000; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST_F(ServoLoopProcess, TicksAfterTheGateMovesItsAxisAndLeavesNothingBehind) {
    vPut(ip().tIpo.naDriveEnable[0], 1);
    vPut(ip().tIpo.naServoOn[0], 1);
    vPut(ip().tIpo.daServoParam1[0], 30.0);
    vPut(ip().tIpo.daServoParam2[0], 1000.0);
    qvtest::Child pos({QV_SERVO_LOOP});
    ASSERT_TRUE(bEventually([&] { return load(kPosReady) == 1; }));
    std::optional<qv::rt::Semaphore> ipo = qv::rt::Semaphore::open("SemaIPO");
    ASSERT_TRUE(ipo);
    // The gate is closed: no tick reaches the module or the interpolator.
    EXPECT_EQ(ipo->wait(std::chrono::milliseconds(50)), qv::rt::WaitResult::TimedOut);
    EXPECT_EQ(tLoad(ip().tPos.dVersion), 0.0);
    MAP_Atomic::vStore(at(rtf::kStartGateByte), std::uint8_t{1});
    // The consumer of SemaIPO sees its periods; the axis follows a command set in one of them.
    ASSERT_EQ(ipo->wait(std::chrono::milliseconds(30000)), qv::rt::WaitResult::Acquired);
    vPut(ip().tIpo.daCmdPos[0], 2000.0);
    ASSERT_TRUE(bEventually([&] { return std::abs(tLoad(ip().tPos.naActualPos[0]) - 2000) <= 2; }))
        << tLoad(ip().tPos.naActualPos[0]);
    EXPECT_EQ(tLoad(ip().tPos.dVersion), 3.4);
    EXPECT_EQ(tLoad(ip().tPos.naServoReady[0]), 1);
    MAP_Atomic::vStore(at(kPosStop), std::uint8_t{1});
    qvtest::ChildResult r = pos.wait();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("[POS]"), std::string::npos) << r.out;
    EXPECT_EQ(load(kPosReady), 255);
    EXPECT_EQ(load(kPosStop), 0);
    for (const char* n : {"SemaPOS", "SemaIPO", "SemaPLC"})
        EXPECT_FALSE(qv::rt::Semaphore::open(n)) << n;
}

// The same run on each simulated motion board: the process installs the board's driver from the motion
// card settings, ticks on the board (the Lite board on its software timer), and the axis follows its command
// through the board's DAC and encoder counter.
TEST_F(ServoLoopProcess, AxisFollowsItsCommandOnEveryBoard) {
    struct Case {
        int type;
        const char* line;
        std::uint32_t settings[4]; // card base, second card, battery RAM, board memory
    };
    const Case cases[] = {
        {1,
         "analog_board dac F0100000 timer F0000000 ram F0200000 io F0300000 irq 10\n",
         {0xF0000000u, 0xF0100000u, 0xF0200000u, 0xF0300000u}},
        {2, "portio_board base 200 irq 10 servo 240\n", {0x200u, 0, 0, 0}},
        {3,
         "lite_board variant 1 dac F0100000 timer F0000000 ram F0200000 io F0300000\n",
         {0xF0000000u, 0xF0100000u, 0xF0200000u, 0xF0300000u}},
    };
    char dir[] = "/tmp/servo_boards_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = std::string(dir) + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        {
            std::FILE* f = std::fopen((root + "SimHardware.txt").c_str(), "w");
            std::fputs(c.line, f);
            std::fputs("axis 0 lag_ms 2 max_speed 400000 accel 1e8\n", f);
            std::fclose(f);
        }
        std::memcpy(&at(kbCardSettings), c.settings, sizeof c.settings);
        at(kbCardIrq) = 10;
        pp(0) = 1;
        pp(1410) = c.type;
        vPut(ip().tIpo.naDriveEnable[0], 1);
        vPut(ip().tIpo.naServoOn[0], 1);
        vPut(ip().tIpo.daServoParam1[0], 30.0);
        vPut(ip().tIpo.daServoParam2[0], 1000.0);
        qvtest::Child pos({QV_SERVO_LOOP}, {"QV_ROOT=" + root});
        ASSERT_TRUE(bEventually([&] { return load(kPosReady) == 1; }));
        MAP_Atomic::vStore(at(rtf::kStartGateByte), std::uint8_t{1});
        vPut(ip().tIpo.daCmdPos[0], 2000.0);
        EXPECT_TRUE(bEventually([&] { return std::abs(tLoad(ip().tPos.naActualPos[0]) - 2000) <= 2; }))
            << tLoad(ip().tPos.naActualPos[0]) << " servo ready " << tLoad(ip().tPos.naServoReady[0])
            << " drive ready " << tLoad(ip().tPos.naDriveReady[0]) << " alarm "
            << tLoad(ip().tPos.naAxisAlarm[0]) << " channel alarm " << tLoad(ip().tPos.nChannelAlarm);
        MAP_Atomic::vStore(at(kPosStop), std::uint8_t{1});
        qvtest::ChildResult r = pos.wait();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out.find("[POS]"), std::string::npos) << r.out;
        EXPECT_EQ(load(kPosReady), 255);
    }
    std::remove((root + "SimHardware.txt").c_str());
    ::rmdir(dir);
}

// The SERCOS master card: the process runs the ring up to phase 4 on one incremental interface module that
// carries the axis, ticks on the card's interrupt, and the axis follows its command through the telegrams.
// A ring where no module answers fails the install with its error code.
TEST_F(ServoLoopProcess, AxisFollowsItsCommandOnTheSercosRing) {
    struct Case {
        const char* name;
        const char* modules;
        const char* line; // nullptr: installs
    };
    const Case cases[] = {
        {"one module", "sercos_module address 1 kind 5\n", nullptr},
        {"no module", "", "Sercos Install Failed (Error Code:1)[POS]"},
    };
    char dir[] = "/tmp/servo_sercos_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = std::string(dir) + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        {
            std::FILE* f = std::fopen((root + "SimHardware.txt").c_str(), "w");
            std::fputs("tick_us 4000\nsercos_card controller F0100000 timer F0000000 irq 10\n", f);
            std::fputs(c.modules, f);
            std::fclose(f);
        }
        const std::uint32_t settings[4] = {0xF0000000u, 0xF0100000u, 0, 0}; // timer, controller
        std::memcpy(&at(kbCardSettings), settings, sizeof settings);
        at(kbCardIrq) = 10;
        pp(0) = 1;
        pp(1410) = 0;
        double* S = smap->as<double>();
        S[43984] = 40000; // baud
        S[43988] = 1;     // configuration register byte 4
        S[43989] = 1;     // modules
        S[44001] = 1;     // module ID
        S[44005] = 5;     // incremental interface module
        S[44021] = 4000;  // cycle
        S[44025] = 100;   // AT time
        S[44033] = 84;    // all MDT
        S[44037] = 1700;  // MDT time
        S[44045] = 42;    // AT length
        S[44049] = 42;    // MDT length
        vPut(ip().tIpo.naDriveEnable[0], 1);
        vPut(ip().tIpo.naServoOn[0], 1);
        vPut(ip().tIpo.daServoParam1[0], 30.0);
        vPut(ip().tIpo.daServoParam2[0], 1000.0);
        qvtest::Child pos({QV_SERVO_LOOP}, {"QV_ROOT=" + root});
        if (c.line != nullptr) {
            qvtest::ChildResult r = pos.wait();
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
            EXPECT_EQ(smap->as<MAP_TData>()->ulF[841] & (1u << 14), 1u << 14);
            continue;
        }
        ASSERT_TRUE(bEventually([&] { return load(kPosReady) == 1; }));
        MAP_Atomic::vStore(at(rtf::kStartGateByte), std::uint8_t{1});
        vPut(ip().tIpo.daCmdPos[0], 2000.0);
        EXPECT_TRUE(bEventually([&] { return std::abs(tLoad(ip().tPos.naActualPos[0]) - 2000) <= 2; }))
            << tLoad(ip().tPos.naActualPos[0]) << " servo ready " << tLoad(ip().tPos.naServoReady[0])
            << " drive ready " << tLoad(ip().tPos.naDriveReady[0]) << " alarm "
            << tLoad(ip().tPos.naAxisAlarm[0]);
        MAP_Atomic::vStore(at(kPosStop), std::uint8_t{1});
        qvtest::ChildResult r = pos.wait();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out.find("Failed"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("proc command 128 OK: 3"), std::string::npos) << r.out;
        EXPECT_EQ(load(kPosReady), 255);
        for (const char* n : {"SemaPOS", "SemaIPO", "SemaPLC"})
            EXPECT_FALSE(qv::rt::Semaphore::open(n)) << n;
    }
    std::remove((root + "SimHardware.txt").c_str());
    ::rmdir(dir);
}

// Faults injected into the simulated boards, as the running process meets them: a lost drive on the Lite
// board and an encoder error raise the axis alarm, late ticks of the port-I/O board (with the lateness
// check on) report cycle errors and force the outputs off, a board that never answers fails the install.
TEST_F(ServoLoopProcess, InjectedBoardFaultsRaiseTheirAlarm) {
    const char* kLite = "lite_board variant 1 dac F0100000 timer F0000000 ram F0200000 io F0300000\n";
    const char* kPortIo = "portio_board base 200 irq 10 servo 240\n";
    struct Case {
        const char* name;
        int type;
        const char* board;
        const char* fault;
        bool bInstalls;
    };
    const Case cases[] = {
        {"lost drive", 3, kLite, "fault lost_drive 0\n", true},
        {"encoder error", 2, kPortIo, "fault encoder_error 0\n", true},
        {"late ticks", 2, kPortIo, "fault late_ticks 1000000\n", true},
        {"a board that never answers", 2, kPortIo, "fault silent\n", false},
    };
    char dir[] = "/tmp/servo_faults_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = std::string(dir) + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        {
            std::FILE* f = std::fopen((root + "SimHardware.txt").c_str(), "w");
            std::fputs(c.board, f);
            std::fputs(c.fault, f);
            std::fclose(f);
        }
        const std::uint32_t settings[4] = {c.type == 2 ? 0x200u : 0xF0000000u, 0xF0100000u, 0xF0200000u,
                                           0xF0300000u};
        std::memcpy(&at(kbCardSettings), settings, sizeof settings);
        at(kbCardIrq) = 10;
        pp(0) = 1;
        pp(1410) = c.type;
        pp(1420) = 1;    // lateness check on
        pp(1422) = 0;    // L1: the first cycle error makes the process late
        pp(1423) = 1000; // L2: no shut-down request within the test
        pp(1424) = 1;    // cycle errors shown in word 840
        ps(0, 422) = 1;  // a counter in error is cleared once, then it is an alarm
        ps(0, 423) = 1;  // of level 1
        vPut(ip().tIpo.naDriveEnable[0], 1);
        vPut(ip().tIpo.naServoOn[0], 1);
        qvtest::Child pos({QV_SERVO_LOOP}, {"QV_ROOT=" + root});
        if (!c.bInstalls) {
            qvtest::ChildResult r = pos.wait();
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.out.find("H/W Install Failed [POS]"), std::string::npos) << r.out;
            continue;
        }
        ASSERT_TRUE(bEventually([&] { return load(kPosReady) == 1; }));
        MAP_Atomic::vStore(at(rtf::kStartGateByte), std::uint8_t{1});
        const std::uint32_t& w840 = smap->as<MAP_TData>()->ulF[840];
        if (std::string(c.name) == "late ticks") {
            EXPECT_TRUE(bEventually([&] { return (MAP_Atomic::ulLoad(w840) & (1u << 6)) != 0; }));
        } else {
            EXPECT_TRUE(bEventually([&] { return tLoad(ip().tPos.naAxisAlarm[0]) != 0; }))
                << tLoad(ip().tPos.naAxisAlarm[0]);
        }
        MAP_Atomic::vStore(at(kPosStop), std::uint8_t{1});
        qvtest::ChildResult r = pos.wait();
        EXPECT_EQ(r.exitCode, 1);
    }
    std::remove((root + "SimHardware.txt").c_str());
    ::rmdir(dir);
}

// A board type without a driver attaches no tick: its install fails, never a ready process that never runs.
TEST_F(ServoLoopProcess, ABoardTypeWithoutDriverFailsItsInstall) {
    pp(0) = 1;
    pp(1410) = 5;
    qvtest::Child pos({QV_SERVO_LOOP});
    qvtest::ChildResult r = pos.wait();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("H/W Install Failed [POS]"), std::string::npos) << r.out;
    EXPECT_NE(load(kPosReady), 1);
    EXPECT_EQ(smap->as<MAP_TData>()->ulF[841] & (1u << 10), 1u << 10);
    EXPECT_EQ(tLoad(ip().tPos.dVersion), 0.0); // no tick: the position thread never ran
}

TEST_F(ServoLoopProcess, SetUpFailuresEndWithTheirLine) {
    struct Case {
        const char* name;
        void (*spoil)(ServoLoopProcess&);
        const char* line;
        std::uint32_t word840;
    };
    const Case cases[] = {
        {"no IP_BUF", [](ServoLoopProcess&) { qv::rt::SharedBlock::remove("IP_BUF"); },
         "Open Shared Memory Failed [POS]", 0},
        {"no MAP_IO", [](ServoLoopProcess&) { qv::rt::SharedBlock::remove("MAP_IO"); },
         "Open Shared Memory Failed [POS]", 0},
        {"position period 0", [](ServoLoopProcess& t) { t.pp(51) = 0; }, "Motion Parameter Error [POS]",
         1u << 4},
        {"battery RAM at an address the hardware does not have",
         [](ServoLoopProcess& t) {
             t.pp(0) = 1;
             t.pp(1415) = 1;
             const std::uint32_t addr = 0xD0000000u;
             std::memcpy(&t.at(kbCardBackupRamAddr), &addr, sizeof addr);
         },
         "Open Shared Memory Failed [POS]", 0},
        {"an analog board whose windows the hardware does not have",
         [](ServoLoopProcess& t) {
             t.pp(0) = 1;
             t.pp(1410) = 1;
         },
         "Analog Interface Install Failed [POS]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.spoil(*this);
        qvtest::Child pos({QV_SERVO_LOOP});
        qvtest::ChildResult r = pos.wait();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(load(kPosReady), 255);
        EXPECT_EQ(smap->as<MAP_TData>()->ulF[840], c.word840);
        for (const char* n : {"SemaPOS", "SemaIPO", "SemaPLC"})
            EXPECT_FALSE(qv::rt::Semaphore::open(n)) << n;
    }
}

} // namespace
