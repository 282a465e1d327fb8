// The punch-press generator over the harness, with kind-12 records written by the test and the test
// playing the PLC's side of the punch handshake (G201 in, F202 out).
#include <gtest/gtest.h>

#include "IPO_CPunch.h"
#include "IPO_GenFixture.h"

namespace {

using namespace IPO_GenTest;

// Axes 0 and 1 in slots 0 and 1, axis 2 (when there are three) in slot 5; table mode with the class
// limits 10, 20, 40; class n: speed 3000 + 1000 n, filter time 60 + 8 n for both axes.
void vPunchMachine(MAP_TData& s, int nAxes) {
    if (nAxes >= 3) {
        L::rdSys(s, L::nKind3(0, 73 + 2)) = 6;
        L::rdSys(s, L::nKind3(0, 143)) = 0;
    }
    rdK2(s, 19573) = 1;
    rdK2(s, 19576) = 1;
    rdK2(s, 19589) = 10;
    rdK2(s, 19590) = 20;
    rdK2(s, 19591) = 40;
    for (int n = 3; n < 7; ++n)
        rdK2(s, 19589 + n) = 1e9;
    for (int n = 0; n < 8; ++n) {
        rdK2(s, 19596 + n) = rdK2(s, 19612 + n) = 3000 + 1000 * n;
        rdK2(s, 19604 + n) = rdK2(s, 19620 + n) = 60 + 8 * n;
        rdK2(s, 19642 + n) = 20; // early punch of the first axis
    }
    rdK2(s, 19676) = 5; // largest nibbling pitch
}

struct Press : Channel {
    explicit Press(int nAxes = 2, const std::function<void(MAP_TData&)>& fnMore = {})
        : Channel(nAxes, [nAxes, fnMore](MAP_TData& s, MAP_TBData&) {
              vPunchMachine(s, nAxes);
              if (fnMore) fnMore(s);
          }) {}
    IPO_CPunch& punch() { return path().IPO_rPunch(); }
    void pushPunch(int nType, double dx, double dy, int nMode = 0, bool bStop = false) {
        PG_TAutoFIFO r = tRecord(PG_BK_PUNCH, {dx, dy});
        r.rucAt(889) = static_cast<std::uint8_t>(nType);
        r.rucAt(890) = static_cast<std::uint8_t>(nMode);
        r.rucAt(976) = dx != 0.0;
        r.rucAt(977) = dy != 0.0;
        r.ucSBStop = bStop;
        push(r);
    }
    void start() {
        setG(9, 0, true);
        step();
        setG(9, 0, false);
        step();
    }
    bool ended() { return c.tMot.naBlockState[0] == 1 || c.tMot.naBlockState[0] == -1; }
};

TEST(IpoPunch, AMoveOfExactlyAClassLimitFallsIntoTheNextClass) {
    struct Case {
        double d;
        int nClass;
    } cases[] = {{9.999, 0}, {10.0, 1}, {-20.0, 2}, {39.0, 2}, {40.0, 3}};
    for (const Case& k : cases) {
        Press ch;
        ch.pushPunch(4, k.d, 0.0);
        ch.start();
        EXPECT_EQ(ch.punch().IPO_nClass(0), k.nClass) << k.d;
        EXPECT_EQ(ch.punch().IPO_nFilterTime(0), 60 + 8 * k.nClass) << k.d;
        EXPECT_EQ(ch.punch().IPO_dSpeed(0), 3000 + 1000 * k.nClass) << k.d;
        EXPECT_EQ(ch.c.tMot.naFilterTime[0], 60 + 8 * k.nClass) << k.d;
        ASSERT_TRUE(ch.until([&] { return ch.ended() && !ch.moving(); }, 3000)) << k.d;
        EXPECT_NEAR(ch.counts(0), k.d * 1000.0, 1e-6) << k.d;
    }
}

TEST(IpoPunch, AStrokeIsRequestedOnceTheAxesSettledAndEndsOnTheFinish) {
    Press ch;
    ch.pushPunch(0, 2.0, 0.0); // class 0: 0.4 mm a period, filter 60, early punch 20
    ch.start();
    int nSinceLast = -1;
    for (int i = 0; i < 100 && !ch.fBit(202, 0); ++i) {
        ch.step();
        nSinceLast = ch.c.tMot.daInc[0] != 0.0 ? 0 : nSinceLast + 1;
    }
    ASSERT_TRUE(ch.fBit(202, 0));
    EXPECT_EQ(nSinceLast, 5) << "40 ms after the last piece: 60 ms filter, 20 ms early";
    ch.step(3);
    EXPECT_TRUE(ch.fBit(202, 0));
    ch.setG(201, 24, true);
    ch.step();
    EXPECT_FALSE(ch.fBit(202, 0)) << "S[19659] 0: off when the start is seen";
    ch.step(3);
    EXPECT_FALSE(ch.ended());
    ch.setG(201, 25, true);
    ch.step();
    EXPECT_TRUE(ch.ended());
    EXPECT_NEAR(ch.counts(0), 2000.0, 1e-6);
}

// Without an early punch the end of the filter is not enough: the drives still lag behind the command, and
// the stroke waits until the axes are in position, so that it strikes where the program put the hole.
TEST(IpoPunch, WithoutAnEarlyPunchTheStrokeWaitsForTheAxesInPosition) {
    Press ch(2, [](MAP_TData& s) {
        for (int n = 0; n < 8; ++n)
            rdK2(s, 19642 + n) = 0;
    });
    ch.pushPunch(0, 2.0, 0.0);
    ch.start();
    ch.h.IPT_vSetDeviation(0, 500); // counts: X's drive lags 0.5 mm
    for (int i = 0; i < 40; ++i)
        ch.step();
    EXPECT_FALSE(ch.moving());
    EXPECT_FALSE(ch.fBit(202, 0)) << "no stroke while X stands 0.5 mm off the hole";
    ch.h.IPT_vSetDeviation(0, 0);
    ch.step();
    EXPECT_TRUE(ch.fBit(202, 0));
}

TEST(IpoPunch, SkippedPunchStillWaitsInPositionAndTheDwell) {
    Press ch(2, [](MAP_TData& s) { rdK2(s, 19660) = 80; });
    ch.setG(201, 8, true);
    ch.pushPunch(0, 2.0, 0.0);
    ch.start();
    int n = 0;
    bool bRequested = false;
    for (; n < 200 && !ch.ended(); ++n) {
        ch.step();
        bRequested = bRequested || ch.fBit(202, 0);
        if (ch.ended()) {
            EXPECT_FALSE(ch.moving());
        }
    }
    EXPECT_TRUE(ch.ended());
    EXPECT_FALSE(bRequested);
    EXPECT_GE(n, 5 + 80 / 8);
}

TEST(IpoPunch, NibblingPitchAboveTheLargestStopsTheBlockBeforeItStarts) {
    for (int nMode : {0, 2}) {
        Press ch;
        ch.pushPunch(1, 6.0, 0.0, nMode);
        ch.start();
        ch.step(5);
        EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1) << nMode;
        EXPECT_TRUE(ch.fBit(906, 13)) << nMode;
        EXPECT_EQ(ch.counts(0), 0.0) << nMode;
        EXPECT_FALSE(ch.ended()) << nMode;
    }
}

TEST(IpoPunch, NibblingKeepsTheRequestAcrossBlocksAndTheLastBlockDropsIt) {
    Press ch(2, [](MAP_TData& s) { rdK2(s, 19664) = 40; });
    ch.pushPunch(1, 2.0, 0.0, 1);
    ch.pushPunch(1, 2.0, 0.0, 0);
    ch.pushPunch(1, 2.0, 0.0, 2);
    ch.start();
    ASSERT_TRUE(ch.until([&] { return ch.fBit(202, 0) && ch.fBit(202, 1); }, 200)) << "the first stroke";
    // Blocks 1 and 2 end on one rising stroke-done edge each.
    for (int nBlock = 1; nBlock <= 2; ++nBlock) {
        ASSERT_TRUE(ch.until([&] { return std::fabs(ch.c.tMot.daRemain[0]) < 1e-9; }, 100));
        ch.step(3);
        EXPECT_FALSE(ch.ended()) << nBlock;
        ch.setG(201, 26, true);
        ch.step();
        EXPECT_TRUE(ch.ended()) << nBlock;
        ch.setG(201, 26, false);
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.naBlockState[0] == 2; }, 10));
        EXPECT_TRUE(ch.fBit(202, 0) && ch.fBit(202, 1)) << "still on in block " << nBlock + 1;
    }
    ASSERT_TRUE(ch.until([&] { return std::fabs(ch.c.tMot.daRemain[0]) < 1e-9; }, 100));
    ch.step(2);
    ch.setG(201, 24, true);
    ch.step();
    EXPECT_FALSE(ch.fBit(202, 0));
    EXPECT_FALSE(ch.fBit(202, 1));
    int n = 0;
    while (!ch.ended() && n < 100) {
        ch.step();
        ++n;
    }
    EXPECT_EQ(n, 40 / 8) << "ends after S[19664]";
    EXPECT_EQ(ch.c.tMot.naBlockState[0], -1) << "at a stop point";
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 6000.0, 1e-6);
}

TEST(IpoPunch, AbsentSlotsTakeNoPartAndAnUnknownTypeEndsWithTheAlarm) {
    {
        Press ch(2); // slot 5 has no axis
        EXPECT_EQ(ch.punch().IPO_nAxis(2), -1);
        PG_TAutoFIFO r = tRecord(PG_BK_PUNCH, {1.0, 0.0, 0.0, 0.0, 0.0, 3.0});
        r.rucAt(889) = 4;
        r.rucAt(976) = 1;
        r.rucAt(981) = 1;
        ch.push(r);
        ch.start();
        ASSERT_TRUE(ch.until([&] { return ch.ended() && !ch.moving(); }, 500));
        EXPECT_NEAR(ch.counts(0), 1000.0, 1e-6);
        EXPECT_EQ(ch.counts(1), 0.0);
    }
    {
        Press ch(3); // axis 2 in slot 5
        EXPECT_EQ(ch.punch().IPO_nAxis(2), 2);
    }
    {
        Press ch(0); // no axis at all: the handshake alone
        ch.pushPunch(0, 0.0, 0.0);
        ch.start();
        ASSERT_TRUE(ch.until([&] { return ch.fBit(202, 0); }, 50));
        ch.setG(201, 24, true);
        ch.setG(201, 25, true);
        EXPECT_TRUE(ch.until([&] { return ch.ended(); }, 10));
    }
    {
        Press ch;
        ch.pushPunch(2, 1.0, 0.0);
        ch.start();
        EXPECT_EQ(ch.c.tMot.naBlockState[0], -1);
        EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1);
        EXPECT_EQ(ch.counts(0), 0.0);
    }
}

} // namespace
