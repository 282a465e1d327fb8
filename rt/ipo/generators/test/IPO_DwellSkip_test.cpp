// The dwell, skip and offset-measurement generators tick by tick over the harness, with records written
// by the test; the test plays the PLC's skip inputs, the position loop's latch and the interpreter's
// answer to the measurement request.
#include <gtest/gtest.h>

#include "IPO_CDwellSkip.h"
#include "IPO_GenFixture.h"

namespace {

using namespace IPO_GenTest;

PG_TAutoFIFO tDwell(int nMode, double dAmount, int nStale = 0) {
    PG_TAutoFIFO r = tRecord(PG_BK_DWELL);
    r.rucAt(888) = static_cast<std::uint8_t>(nMode);
    r.rucAt(889) = static_cast<std::uint8_t>(nStale); // left from an earlier record of the ring
    r.rdAt(896) = dAmount;
    return r;
}

// Periods the dwell generator ran until its block ended (at most n).
int nDwellPeriods(Channel& ch, std::vector<double>* pvLeft = nullptr, int n = 1000) {
    ch.setG(9, 0, true);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        ch.step();
        if (i == 1) ch.setG(9, 0, false);
        if (ch.c.tMot.nBlockKind != PG_BK_DWELL || ch.c.tMot.naBlockState[0] == -1) continue;
        ++k;
        if (pvLeft) pvLeft->push_back(L::rdSys(ch.smap(), 71068));
        if (ch.c.tMot.naBlockState[0] == 1) return k;
    }
    return -1;
}

TEST(IpoDwell, CountsTimeOrTurnsOnlyInPositionAndReadsTheModeAsAByte) {
    struct Case {
        int nMode, nStale;
        double dAmount;
        int nCmdS, nWant;
    } cases[] = {
        {1, 1, 1000.0, 0, 125}, // a time dwell, whatever the byte behind the mode holds: 125 periods
        {1, 1, 1004.0, 0, 126}, // rounded up to whole periods, never a period more
        {1, 0, 0.0, 0, 1},      // ends in the period it starts
        {0, 0, 1.5, 600, 19},   // 0.08 turns a period at S600: 18.75 periods
        {0, 0, 1.6, 600, 20},   // 20 x 0.08 adds up to a hair below 1.6: still 20
    };
    for (const Case& k : cases) {
        Channel ch;
        ch.c.tPath.nCmdS = k.nCmdS;
        ch.push(tDwell(k.nMode, k.dAmount, k.nStale));
        std::vector<double> vLeft;
        EXPECT_EQ(nDwellPeriods(ch, &vLeft), k.nWant) << k.dAmount;
        if (k.dAmount == 1000.0) {
            EXPECT_EQ(vLeft.front(), 992.0);
            for (std::size_t i = 1; i < vLeft.size(); ++i)
                EXPECT_LE(vLeft[i], vLeft[i - 1]);
        }
        EXPECT_EQ(vLeft.back(), 0.0) << k.dAmount;
        for (double d : vLeft)
            EXPECT_GE(d, 0.0) << "the remaining dwell is never shown below 0";
    }
}

TEST(IpoDwell, DoesNotCountWhileAnAxisIsOutOfPosition) {
    // The linear move's filter (64 ms) still lets the move out when the dwell begins.
    Channel ch(2, [&](MAP_TData& s, MAP_TBData&) { rdK2(s, 12867) = 64; });
    ch.push(tRecord(PG_BK_LINEAR, {1.0}, 600.0));
    ch.push(tDwell(1, 0.0));
    ch.setG(9, 0, true);
    bool bEnded = false;
    int nWhileMoving = 0;
    for (int i = 0; i < 1000 && !bEnded; ++i) {
        ch.step();
        if (i == 1) ch.setG(9, 0, false);
        if (ch.c.tMot.nBlockKind != PG_BK_DWELL) continue;
        if (ch.moving()) ++nWhileMoving;
        bEnded = ch.c.tMot.naBlockState[0] == 1 || ch.c.tMot.naBlockState[0] == -1;
        if (bEnded) {
            EXPECT_FALSE(ch.moving());
        }
    }
    EXPECT_TRUE(bEnded);
    EXPECT_GE(nWhileMoving, 4) << "the filter still let the linear move out when the dwell began";
}

TEST(IpoDwell, HoldsTheCommandForItsTimeOnceTheAxesAreInPosition) {
    // X moves, dwells, moves on: from the first period in position (the rest of the dwell shows) to the
    // next move's first increment the command stands for the dwell rounded up to whole
    // periods, within one period of it; the in-position wait after the first move comes before.
    for (double dMs : {1000.0, 2000.0, 500.0, 4.0}) {
        SCOPED_TRACE(dMs);
        Channel ch(2, [&](MAP_TData& s, MAP_TBData&) { rdK2(s, 12867) = 64; });
        ch.push(tRecord(PG_BK_LINEAR, {1.0}, 600.0));
        ch.push(tDwell(1, dMs));
        ch.push(tRecord(PG_BK_LINEAR, {1.0}, 600.0));
        ch.setG(9, 0, true);
        int nCounting = -1, nFirstMove = -1, nLastMove = -1;
        bool bDwellSeen = false;
        for (int i = 0; i < 2000 && nFirstMove < 0; ++i) {
            ch.step();
            if (i == 1) ch.setG(9, 0, false);
            const bool bMoves = ch.c.tMot.daInc[0] != 0.0;
            if (ch.c.tMot.nBlockKind == PG_BK_DWELL) {
                bDwellSeen = true;
                EXPECT_FALSE(bMoves);
                // Counting shows the rest; a dwell of one period ends in its first period in position.
                if (nCounting < 0 && (L::rdSys(ch.smap(), 71068) > 0.0 || ch.c.tMot.naBlockState[0] == 1))
                    nCounting = i;
                if (nCounting < 0) {
                    EXPECT_GE(i, nLastMove) << "waits in position";
                }
            } else if (bMoves) {
                (bDwellSeen ? nFirstMove : nLastMove) = i;
            }
        }
        ASSERT_GE(nCounting, 0);
        ASSERT_GT(nFirstMove, nCounting);
        const double dHeld = (nFirstMove - nCounting) * kPeriod;
        EXPECT_GE(dHeld, dMs);
        EXPECT_LT(dHeld, dMs + kPeriod);
    }
}

PG_TAutoFIFO tSkip(double dX, double dFeed = 600.0, int nSignal = 1) {
    PG_TAutoFIFO r = tRecord(PG_BK_SKIP, {dX}, dFeed);
    r.rucAt(980) = static_cast<std::uint8_t>(nSignal);
    return r;
}

TEST(IpoSkip, SignalEndsTheMoveRecordsThePositionAndTheNextAbsoluteBlockEndsAtItsPoint) {
    // The position loop's latch (poll 2) records the latched count; the NC's own edge of the PLC's skip
    // input (poll 1) the work area's second position array.
    for (bool bLatch : {true, false}) {
        Channel ch(2, [&](MAP_TData& s, MAP_TBData&) {
            rdK2(s, 16948) = bLatch ? 1 : 0; // signal 1 latched by the position loop
            rdK2(s, 16951 + 1) = 3;          // latch channel
        });
        ch.c.pWork->daPos2[0] = 7.5;
        ch.push(tSkip(100.0));
        PG_TAutoFIFO next = tRecord(PG_BK_LINEAR, {50.0 - 100.0}, 600.0);
        next.rucAt(968) = 1; // X absolute
        ch.push(next);
        ch.setG(9, 0, true);
        ch.step();
        ch.setG(9, 0, false);
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.nBlockKind == PG_BK_SKIP; }, 10));
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.nSkipArm, bLatch ? 1 : 0);
        if (bLatch) {
            EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.nSkipChannel, 3);
        }
        ch.step(10);
        if (bLatch) {
            ch.h.IPT_rIpBuf().tPos.nSkipAck = 1;
        } else {
            ch.setG(4, 0, true);
        }
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.nBlockKind == PG_BK_LINEAR; }, 5));
        const double dAt = L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 319));
        if (bLatch) {
            EXPECT_GT(dAt, 0.3);
            EXPECT_LT(dAt, 1.0);
        } else {
            EXPECT_EQ(dAt, 7.5);
        }
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.nSkipArm, 0) << "released at the end";
        ch.h.IPT_rIpBuf().tPos.nSkipAck = 0;
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.naBlockState[0] == -1 && !ch.moving(); }));
        EXPECT_NEAR(ch.counts(0), 50000.0, 1e-6) << bLatch;
        EXPECT_EQ(ch.c.tPath.daaSkipCorr[0][0], 0.0) << "taken by the absolute block";
    }
}

TEST(IpoSkip, TheCarriedRestGoesOnlyToTheNextAbsoluteBlockOfItsSlot) {
    // X cut short by the signal, then an incremental X block (the rest stays carried), then an absolute Y
    // block (another slot: the X rest stays), then an absolute X block that takes it.
    Channel ch;
    ch.push(tSkip(100.0));
    ch.push(tRecord(PG_BK_LINEAR, {1.0}, 600.0));
    PG_TAutoFIFO y = tRecord(PG_BK_LINEAR, {0.0, 1.0}, 600.0);
    y.rucAt(969) = 1;
    ch.push(y);
    PG_TAutoFIFO x = tRecord(PG_BK_LINEAR, {20.0 - 101.0}, 600.0); // X20 after a skip block meant for X100
    x.rucAt(968) = 1;
    ch.push(x);
    ch.setG(9, 0, true);
    ch.step();
    ch.setG(9, 0, false);
    ASSERT_TRUE(ch.until([&] { return ch.c.tMot.nBlockKind == PG_BK_SKIP; }, 10));
    ch.step(2);
    ch.setG(4, 0, true);
    ASSERT_TRUE(ch.until([&] { return ch.c.tMot.nBlockKind == PG_BK_LINEAR; }, 5));
    const double dRest = ch.c.tPath.daaSkipCorr[0][0];
    EXPECT_GT(dRest, 99.0);
    const double dAt = ch.c.tMot.daCmdPos[0] + ch.c.tMot.daRemain[0] - 1.0; // where the skip ended
    ASSERT_TRUE(ch.until([&] { return ch.c.pCurRec->rucAt(969) == 1; }, 200));
    EXPECT_EQ(ch.c.tPath.daaSkipCorr[0][0], dRest) << "kept past the incremental X and the Y block";
    ASSERT_TRUE(ch.until([&] { return ch.c.tMot.naBlockState[0] == -1 && !ch.moving(); }));
    EXPECT_EQ(ch.c.tPath.daaSkipCorr[0][0], 0.0);
    EXPECT_NEAR(ch.counts(0), 20000.0, 1e-6);
    EXPECT_NEAR(ch.counts(1), 1000.0, 1e-6);
    EXPECT_GT(dAt, 0.0);
}

TEST(IpoSkip, ASignalAlreadyOnIsIgnoredUntilItWentOffAndANegativeMoveWithoutSignalEndsNormally) {
    Channel ch(1, [&](MAP_TData& s, MAP_TBData&) { rdK2(s, 12867) = 200; });
    ch.setG(4, 0, true); // on before the block
    ch.push(tSkip(-1.0));
    const auto v = ch.run();
    ASSERT_EQ(v.size(), 13u) << "12 full periods and the rest";
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        EXPECT_NEAR(v[i][0], -0.08, 1e-12);
    EXPECT_EQ(ch.c.tPath.nInPosWaitTime, 200 - 13 * 8);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), -1000.0, 1e-6);
}

PG_TAutoFIFO tMeasure(double dX, bool bFlag = true) {
    PG_TAutoFIFO r = tRecord(PG_BK_MEASURE, {dX}, 600.0);
    r.rucAt(968) = bFlag ? 1 : 0;
    r.rucAt(980) = 1;
    return r;
}

TEST(IpoMeasure, WithoutASignalTheMoveOvertravelsByTheWindowAndRaisesTheAlarm) {
    for (double dX : {10.0, -10.0}) {
        Channel ch(1, [&](MAP_TData& s, MAP_TBData&) { L::rdSys(s, 10910) = 2.0; });
        ch.push(tMeasure(dX));
        ch.run();
        ASSERT_TRUE(ch.settled());
        EXPECT_NEAR(ch.counts(0), (dX > 0 ? 12.0 : -12.0) * 1000.0, 1e-6) << dX;
        EXPECT_TRUE(ch.fBit(840, 22)) << dX;
        EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1) << dX;
        EXPECT_EQ(ch.path().IPO_rMeasure().IPO_nState(), 0) << "ended through state 6";
    }
}

TEST(IpoMeasure, ASignalInsideTheWindowIsHandedOverAndOneOutsideOrNoAxisRaisesTheAlarm) {
    struct Case {
        double dSignalAt; // mm travelled when the signal comes; 0 with no measured axis
        bool bInside;
    } cases[] = {{9.0, true}, {5.0, false}, {0.0, false}};
    for (const Case& k : cases) {
        Channel ch(1, [&](MAP_TData& s, MAP_TBData&) { L::rdSys(s, 10910) = 2.0; });
        ch.push(tMeasure(10.0, k.dSignalAt != 0.0));
        ch.setG(9, 0, true);
        ch.step();
        ch.setG(9, 0, false);
        ch.step();
        if (k.dSignalAt != 0.0) {
            ASSERT_TRUE(ch.until([&] { return ch.c.pWork->tPos.daActualPos[0] >= k.dSignalAt; }));
            ch.setG(4, 0, true);
        }
        if (k.bInside) {
            ASSERT_TRUE(ch.until([&] { return L::rdSys(ch.smap(), 79604) == 1.0; }));
            EXPECT_EQ(ch.c.tPath.naMeasured[0], 1);
            EXPECT_GE(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 319)), 0.0);
            ch.step(20);
            EXPECT_EQ(ch.c.tMot.naBlockState[0], 2) << "waits for the answer";
            L::rdSys(ch.smap(), 79608) = 1.0;
        }
        if (k.dSignalAt == 5.0) {
            // The alarm stops the channel where it is: no increment after it, until a reset.
            ch.step();
            EXPECT_TRUE(ch.fBit(840, 22));
            EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1);
            ch.step(3);
            EXPECT_EQ(ch.c.tMot.daInc[0], 0.0);
            continue;
        }
        ASSERT_TRUE(
            ch.until([&] { return ch.c.tMot.naBlockState[0] == 1 || ch.c.tMot.naBlockState[0] == -1; }));
        EXPECT_EQ(L::rdSys(ch.smap(), 79604), 0.0);
        EXPECT_EQ(ch.fBit(840, 22), !k.bInside) << k.dSignalAt;
        ASSERT_TRUE(ch.settled());
        if (k.bInside) {
            // The over-travel is dropped: the command stays where the axis came to rest.
            EXPECT_LT(ch.counts(0), 12000.0);
            EXPECT_GT(ch.counts(0), 9000.0);
        }
    }
}

TEST(IpoPostStep, HandWheelInterruptAddsTheWeightedPulsesToTheIncrementAndTheOffsetUntilARecordClearsIt) {
    Channel ch(2, [&](MAP_TData& s, MAP_TBData&) {
        rdK2(s, 13777) = 1;     // wheel 0 counts positive
        rdK2(s, 13780) = 0.001; // axis 0: 1 um a pulse
    });
    // A memory counter of wheel 0: three bytes of four counts a pulse, latched by a write behind them.
    std::vector<std::uint8_t> vBoard(0x40010, 0);
    auto setPulses = [&](int n) {
        const std::uint32_t v = static_cast<std::uint32_t>(n) << 2;
        vBoard[0] = v & 0xFF;
        vBoard[1] = (v >> 8) & 0xFF;
        vBoard[2] = (v >> 16) & 0xFF;
    };
    setPulses(100);
    ch.c.tId.nCardFlag = 1;
    ch.c.tId.nBoardType = 0;
    ch.c.uaMpgAddr[0] = reinterpret_cast<std::uintptr_t>(vBoard.data());
    ch.setG(17, 0, true); // wheel 0 selects axis 0
    ch.setG(13, 0, true); // multiplier 10
    ch.step(2);
    EXPECT_EQ(ch.c.tMot.daInc[0], 0.0) << "switch off: nothing";
    ch.c.tPath.nMpgInterrupt = 1;
    ch.step();
    EXPECT_EQ(ch.c.tMot.daInc[0], 0.0) << "the first read only stores the counter";
    setPulses(104);
    ch.step();
    EXPECT_NEAR(ch.c.tMot.daInc[0], 0.04, 1e-12);
    EXPECT_NEAR(ch.c.tPath.daPostStep[0], 0.04, 1e-12);
    EXPECT_EQ(ch.c.tPath.naMpgMoved[0], 1);
    ch.step(3);
    EXPECT_EQ(ch.c.tMot.daInc[0], 0.0);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 40.0, 1e-6);
    PG_TAutoFIFO r = tRecord(PG_BK_AUX);
    r.nCoordChange = 1;
    ch.push(r);
    ch.cycleStart();
    ch.step(3);
    EXPECT_EQ(ch.c.tPath.daPostStep[0], 0.0);
}

} // namespace
