// Round trips on the lathe variant's machine data (the default mill's list with data/machine/lathe2.txt on
// top): the built interpreter turns a program into motion records (the nc-channel harness, on the lathe's
// parameter file), and the interpolator runs them over its own harness with the simulated spindle
// (10000 pulses a turn). The test plays the PLC: it finishes every M and S strobe, turns the spindle
// forward and, for rigid tapping, switches it into position control.
#include <gtest/gtest.h>

#include "IPO_CModule.h"
#include "IPO_GenFixture.h"
#include "NCR_CChannel.h"
#include "machine_list.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace IPO_GenTest;
namespace fs = std::filesystem;
constexpr int kX = 0, kZ = 2, kSp = 3;

bool bApply(const char* pList, MAP_TData& s) {
    std::ifstream in(pList);
    qv::q2pgen::ListError err;
    return in.good() && qv::q2pgen::applyMachineList(in, "/", s, err);
}

// The records of a program through the interpreter on the lathe's parameter file.
std::vector<PG_TAutoFIFO> vRecords(const std::string& sDialect, const std::string& sProgram) {
    char pattern[] = "/tmp/ipo_lathe_XXXXXX";
    std::vector<PG_TAutoFIFO> v;
    if (mkdtemp(pattern) == nullptr) return v;
    const fs::path dir = pattern;
    std::ofstream(dir / "PROG.nc") << sProgram;
    NCR_TOptions o;
    o.sDialect = sDialect;
    o.sMapFile = QV_LATHE_Q2P;
    o.sProgram = (dir / "PROG.nc").string();
    NCR_CChannel ch;
    std::string message;
    if (ch.NCR_bSetUp(o, message)) {
        const NCR_TResult r = ch.NCR_tRun([&](const PG_TAutoFIFO& rec) { v.push_back(rec); });
        if (r.eEnd != NCR_TResult::kNormal) v.clear();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return v;
}

struct LatheRun : Channel {
    LatheRun()
        : Channel(3, [](MAP_TData& s, MAP_TBData&) {
              bOk = bApply(QV_MACHINE_LIST, s) && bApply(QV_LATHE_LIST, s);
          }) {
        h.IPT_rSpindle().nAxis = kSp;
    }
    static inline bool bOk = false;
    // One period with the PLC's answers.
    void plcStep() {
        setG(56, 0, fBit(37, 0)); // M finish
        setG(64, 0, fBit(45, 0)); // S finish
        step();
    }
};

TEST(IpoLathe, AG32ThreadReachesItsEndExactlyWithTheSpindleTurning) {
    const std::vector<PG_TAutoFIFO> v =
        vRecords("QT10", "G18 G00 X20. Z0.\nM03 S500\nG32 Z-30. F1.5\nG00 X40.\nZ10.\nM30\n");
    ASSERT_FALSE(v.empty());
    LatheRun l;
    ASSERT_TRUE(LatheRun::bOk);
    ASSERT_EQ(l.c.tCfg.nSpindleAxis, kSp);
    l.setG(66, 1, true); // forward (a servo spindle: G66 bits 0-2)
    for (const PG_TAutoFIFO& r : v)
        l.push(r);
    l.cycleStart();
    double dThreadEnd = 1.0, dSpeed = 0.0;
    std::vector<double> vZ;
    bool bThread = false;
    for (int i = 0; i < 5000; ++i) {
        l.plcStep();
        const bool b = l.c.tMot.nBlockKind == PG_BK_THREAD;
        if (b && l.c.tMot.daInc[kZ] != 0.0) {
            vZ.push_back(l.c.tMot.daInc[kZ]);
            dSpeed = l.h.IPT_rSpindle().dSpeed;
        }
        if (bThread && !b) dThreadEnd = l.c.tMot.daCmdPos[kZ] - l.c.tMot.daInc[kZ];
        bThread = b;
        if (l.fBit(37, 11)) break; // M30 decoded
    }
    ASSERT_GT(vZ.size(), 10u);
    EXPECT_NEAR(vZ[5], -0.1, 1e-9) << "1.5 a turn at 500 turns a minute";
    EXPECT_NEAR(dSpeed, 500.0, 1e-9);
    EXPECT_NEAR(dThreadEnd, -30.0, 1e-9);
    l.settled();
    EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], 10.0, 1e-9);
    EXPECT_NEAR(l.c.tMot.daCmdPos[kX], 20.0, 1e-9); // X in radius: 40 in diameter
}

TEST(IpoLathe, AG842CycleEndsAtItsStartWithTheSpindleAtItsStoredAngle) {
    const std::vector<PG_TAutoFIFO> v =
        vRecords("QM10", "G00 X0 Z10. M03 S500\nG95 F1.25\nG84.2 X0 Z-10. R2.\nG80\nM30\n");
    ASSERT_FALSE(v.empty());
    LatheRun l;
    ASSERT_TRUE(LatheRun::bOk);
    l.setG(66, 6, true); // the PLC switches the spindle into position control for rigid tapping
    ASSERT_TRUE(l.until([&] { return l.c.tSp.nTapReady == 1; }, 500));
    l.c.tPath.nCmdS = 500;
    for (const PG_TAutoFIFO& r : v)
        l.push(r);
    l.cycleStart();
    double dDeepest = 0.0, dSpindleIn = 0.0, dSpindleOut = 0.0;
    for (int i = 0; i < 10000; ++i) {
        l.plcStep();
        dDeepest = std::min(dDeepest, l.c.tMot.daCmdPos[kZ]);
        if (l.c.tMot.nBlockKind == PG_BK_RIGID_TAP) {
            const bool bIn = l.path().IPO_rRigidTap().IPO_bCutting();
            (bIn ? dSpindleIn : dSpindleOut) += l.c.tMot.daInc[kSp];
        }
        if (l.fBit(37, 11)) break;
    }
    l.settled();
    EXPECT_NEAR(dDeepest, -10.0, 1e-9);
    EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], 10.0, 1e-9);
    // 12 mm down at 1.25 a turn forward, the same back.
    EXPECT_NEAR(dSpindleIn, 12.0 / 1.25 * 360.0, 1e-6);
    EXPECT_NEAR(dSpindleOut, -dSpindleIn, 1e-6);
    const double dAt = l.c.pWork->tPos.daActualPos[kSp];
    const double dAngle = dAt - 360.0 * std::floor(dAt / 360.0);
    const double dStored = l.path().IPO_rTapApproach().IPO_dStoredAngle(kSp);
    EXPECT_NEAR(std::remainder(dAngle - dStored, 360.0), 0.0, 0.05);
    EXPECT_EQ(l.c.tMot.nAlarmLevel, 0);
}

} // namespace
