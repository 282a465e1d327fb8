// The tick: which semaphores each tick releases, the gate, the I/O exchange, and the lateness accounting of
// the position thread's cycle. Stepped by hand over heap maps; the clock is a counter.
#include "POS_CBoard.h"
#include "POS_CServo.h"
#include "POS_CTick.h"

#include "MapLayout.h"
#include "qv/rt/hardware.h"
#include "qv/sim/sim_bus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::int64_t g_lClock = 0;
std::int64_t fakeClock() {
    return g_lClock += 40000; // 4 ms a look
}

struct Maps {
    std::unique_ptr<MAP_TData> pS = std::make_unique<MAP_TData>();
    std::unique_ptr<MAP_TBData> pB = std::make_unique<MAP_TBData>();
    std::vector<std::uint8_t> io = std::vector<std::uint8_t>(512);
    std::unique_ptr<POS_THwIO> pHw = std::make_unique<POS_THwIO>();
    std::unique_ptr<IPO_TIpBuf> pIp = std::make_unique<IPO_TIpBuf>();
    Maps() {
        std::memset(pS.get(), 0, sizeof *pS);
        std::memset(pB.get(), 0, sizeof *pB);
        std::memset(pHw.get(), 0, sizeof *pHw);
        std::memset(pIp.get(), 0, sizeof *pIp);
    }
    std::uint8_t& byte(std::size_t b) { return reinterpret_cast<std::uint8_t*>(pS.get())[b]; }
};

struct Sems {
    std::string tag_;
    std::optional<qv::rt::Semaphore> pos, ipo, plc;
    explicit Sems(const std::string& tag) : tag_(tag) {
        pos = qv::rt::Semaphore::create("TPos" + tag, 0, 1);
        ipo = qv::rt::Semaphore::create("TIpo" + tag, 0, 1);
        plc = qv::rt::Semaphore::create("TPlc" + tag, 0, 1);
    }
    ~Sems() {
        for (const char* n : {"TPos", "TIpo", "TPlc"})
            qv::rt::Semaphore::remove(n + tag_);
    }
};

// Takes what a tick gave: "P", "I", "L" for the three semaphores.
std::string taken(Sems& s) {
    std::string r;
    if (s.pos->tryWait()) r += "P";
    if (s.ipo->tryWait()) r += "I";
    if (s.plc->tryWait()) r += "L";
    return r;
}

// The tick releases SemaPOS; the position thread's cycle of a period tick then releases SemaIPO (the
// period's commands are taken), and SemaPLC is the interpolator's to release after its cycle.
TEST(ServoTick, ReleasesEveryTickAndEveryInterpolationPeriodAfterTheGate) {
    struct Case {
        int ipo, pos;
        std::vector<std::string> want; // after the gate, tick by tick: the tick's, then the cycle's
    };
    const Case cases[] = {
        {8, 4, {"P", "I", "P", "", "P", "I", "P", "", "P", "I"}},
        {4, 4, {"P", "I", "P", "I", "P", "I"}},
        {8, 2, {"P", "I", "P", "", "P", "", "P", "", "P", "I"}},
        {6, 4, {"P", "I", "P", "", "P", "", "P", "I", "P", "", "P", "", "P", "I"}}, // multiples of 12 ms
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ipo * 100 + c.pos);
        Maps m;
        Sems s(std::to_string(n++));
        ASSERT_TRUE(s.pos && s.ipo && s.plc);
        qv::rtframe::ProcessFrame frame(qv::rtframe::Process::ServoLoop, &m.byte(0), [](auto) {});
        POS_TTickCfg cfg;
        cfg.nIpoPeriod = c.ipo;
        cfg.nPosPeriod = c.pos;
        POS_CTick tick(cfg, m.pS.get(), m.pB.get(), m.io.data(), m.pHw.get(), frame, fakeClock);
        POS_CServo module(m.pS.get(), m.pB.get(), m.pHw.get(), m.pIp.get());
        tick.POS_vSetSemaphores(&*s.pos, &*s.ipo);
        tick.POS_vTickHandler(); // not armed: nothing
        EXPECT_EQ(taken(s), "");
        tick.POS_vSetArmed(true);
        for (int i = 0; i < 3; ++i) {
            tick.POS_vTickHandler(); // gate closed: nothing, no interval
            tick.POS_vPositionCycle(module);
            EXPECT_EQ(taken(s), "");
        }
        EXPECT_EQ(reinterpret_cast<double*>(m.pB.get())[POS_Tick::kBdTickInterval], 0.0);
        m.byte(MAP_Layout::kbStartGate) = 1;
        for (std::size_t i = 0; i + 1 < c.want.size(); i += 2) {
            tick.POS_vTickHandler();
            EXPECT_EQ(taken(s), c.want[i]) << "tick " << i / 2;
            tick.POS_vPositionCycle(module);
            EXPECT_EQ(taken(s), c.want[i + 1]) << "cycle " << i / 2;
        }
        EXPECT_GT(reinterpret_cast<double*>(m.pB.get())[POS_Tick::kBdTickInterval], 0.0);
    }
}

TEST(ServoTick, ExchangeForcesOutputsOffWhileStoppedButStillCopiesInputs) {
    for (int mode = 0; mode < 3; ++mode) { // 0 running, 1 stop byte, 2 late
        SCOPED_TRACE(mode);
        Maps m;
        qv::rtframe::ProcessFrame frame(qv::rtframe::Process::ServoLoop, &m.byte(0), [](auto) {});
        POS_TTickCfg cfg;
        cfg.nLateCheck = 1;
        POS_CTick tick(cfg, m.pS.get(), m.pB.get(), m.io.data(), m.pHw.get(), frame, fakeClock);
        tick.POS_vSetArmed(true);
        m.byte(MAP_Layout::kbStartGate) = 1;
        m.pHw->ucOutEnable = 1;
        if (mode == 1) m.byte(qv::rtframe::processBytes(qv::rtframe::Process::ServoLoop).stop) = 1;
        if (mode == 2) {
            POS_CServo module(m.pS.get(), m.pB.get(), m.pHw.get(), m.pIp.get());
            m.pHw->ucCycleError = 1; // L1 = 0: one cycle error is late
            tick.POS_vPositionCycle(module);
            ASSERT_TRUE(tick.POS_bLate());
        }
        // The inputs as the hardware has them now (without a board, the module's cycle above has written
        // its simulated machine's inputs).
        for (int i = 0; i < 256; ++i) {
            m.pHw->ucaIn[i] = static_cast<std::uint8_t>(i + 1);
            m.io[256 + i] = 0x5A;
        }
        tick.POS_vTickHandler();
        EXPECT_EQ(m.io[0], 1);
        EXPECT_EQ(m.io[255], 0);
        const std::uint8_t want = mode == 0 ? 0x5A : 0;
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(m.pHw->ucaOut[i], want) << i;
        EXPECT_EQ(m.pHw->ucOutEnable, mode == 0 ? 1 : 0);
    }
}

TEST(ServoTick, LatenessAccountingThroughTheTwoLimits) {
    struct Case {
        const char* name;
        int check, l1, l2, status;
        const char* errors; // per cycle: 'x' a cycle error, '.' none
        bool late;
        std::uint32_t word840;
        bool shutdown;
    };
    constexpr std::uint32_t b6 = 1u << 6, b7 = 1u << 7;
    const Case cases[] = {
        {"single error, L1 = 0", 1, 0, 100, 0, "x", true, 0, false},
        {"status bit asked", 1, 0, 100, 1, "x", true, b6, false},
        {"below L1 resets", 1, 10, 100, 1, "xx.xx.", false, b6, false},
        {"between the limits", 1, 6, 100, 0, "xx.", true, b7, false},
        {"beyond L2", 1, 0, 8, 0, "xxx", true, 0, true},
        {"accounting off", 0, 0, 0, 1, "xxxxx", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Maps m;
        qv::rtframe::ProcessFrame frame(qv::rtframe::Process::ServoLoop, &m.byte(0), [](auto) {});
        POS_TTickCfg cfg;
        cfg.nLateCheck = c.check;
        cfg.nLateL1 = c.l1;
        cfg.nLateL2 = c.l2;
        cfg.nCycleErrStatus = c.status;
        POS_CTick tick(cfg, m.pS.get(), m.pB.get(), m.io.data(), m.pHw.get(), frame, fakeClock);
        POS_CServo module(m.pS.get(), m.pB.get(), m.pHw.get(), m.pIp.get());
        for (const char* p = c.errors; *p; ++p) {
            m.pHw->ucCycleError = *p == 'x' ? 1 : 0;
            tick.POS_vPositionCycle(module);
        }
        EXPECT_EQ(tick.POS_bLate(), c.late);
        EXPECT_EQ(m.pS->ulF[POS_Tick::kWordStatus], c.word840);
        EXPECT_EQ(m.byte(MAP_Layout::kbPosOverrun), c.shutdown ? 1 : 0);
        EXPECT_GT(reinterpret_cast<double*>(m.pB.get())[POS_Tick::kBdCycleTime], 0.0);
    }
}

} // namespace

// The probe of the port-I/O boards, whole: the interpolator raises word 928 and names the probe bit in
// word 929; the position thread's handshake arms the board; the probe input comes; the board's tick raises
// the probe interrupt, which latches every servo channel's counter and tells the module; the next cycle
// answers 1 in word 2191. Word 928 falling disarms the board and clears the answer. The drive interface's
// four status words are copied into the system map every cycle meanwhile.
TEST(ServoTick, ProbeHandshakeOnThePortIoBoards) {
    qv::sim::SimBus bus;
    qv::rt::setHardware(&bus);
    {
        qv::sim::PortIoBoards boards(0x200);
        boards.addServoBoard(POS_Board::kServoPorts[0]);
        ASSERT_TRUE(bus.addPortIoBoards(std::move(boards), 10));
        Maps m;
        qv::rtframe::ProcessFrame frame(qv::rtframe::Process::ServoLoop, &m.byte(0), [](auto) {});
        POS_TTickCfg cfg;
        cfg.bBoard = true;
        POS_CTick tick(cfg, m.pS.get(), m.pB.get(), m.io.data(), m.pHw.get(), frame, fakeClock);
        POS_CServo module(m.pS.get(), m.pB.get(), m.pHw.get(), m.pIp.get());
        POS_TBoardSetup s;
        s.ulCardBase = 0x200;
        s.nPosPeriodMs = 4;
        s.pHw = m.pHw.get();
        std::vector<double> map(72300, 0.0);
        s.pdSysMap = map.data();
        s.nServoBoardsNeeded = 1;
        s.sleep = [](std::chrono::milliseconds) {};
        s.print = [](const char*) {};
        std::unique_ptr<POS_CBoard> board = POS_CBoard::pCreate(2, s);
        ASSERT_TRUE(board && board->bInstall());
        m.pHw->taDrive[0].nConfigured = 1;
        tick.POS_vSetBoard(board.get());
        tick.POS_vSetProbeHandshake(true);
        ASSERT_TRUE(qv::rt::attachInterrupt(
            qv::sim::SimBus::kProbeIrq, [&] { tick.POS_vIOInterruptHandler(module); }, 127));
        tick.POS_vSetArmed(true);
        m.byte(MAP_Layout::kbStartGate) = 1;
        qv::sim::PortIoBoards& p = *bus.portIoBoards();
        auto cycle = [&] {
            bus.tick(10);
            tick.POS_vTickHandler();
            tick.POS_vPositionCycle(module);
        };
        m.pIp->tIpo.nSkipArm = 1;
        m.pIp->tIpo.nSkipChannel = 2;
        // The drive interface's status words reach the system map's ints every cycle.
        for (int i = 0; i < 4; ++i)
            m.pHw->ulaStatus[i] = 0x1000u + static_cast<std::uint32_t>(i);
        for (int i = 0; i < 4; ++i)
            cycle();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(MAP_Layout::rulSysWord(*m.pS, 562368 / 4 + i), 0x1000u + static_cast<std::uint32_t>(i));
        EXPECT_EQ(p.probeEnable(), 0) << "armed";
        EXPECT_EQ(m.pIp->tPos.nSkipAck, 0);
        p.setProbe(0x02); // another bit: nothing
        cycle();
        EXPECT_EQ(p.probe(), 0) << "read and acknowledged";
        cycle();
        EXPECT_EQ(m.pIp->tPos.nSkipAck, 0);
        p.setProbe(0x04);
        cycle();
        cycle();
        EXPECT_EQ(m.pIp->tPos.nSkipAck, 1);
        m.pIp->tIpo.nSkipArm = 0;
        for (int i = 0; i < 4; ++i)
            cycle();
        EXPECT_EQ(m.pIp->tPos.nSkipAck, 0);
        EXPECT_EQ(p.probeEnable(), 1) << "disarmed";
        qv::rt::releaseInterrupt(qv::sim::SimBus::kProbeIrq);
        board->vClose();
    }
    qv::rt::setHardware(nullptr);
}
