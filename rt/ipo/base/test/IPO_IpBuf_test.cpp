// The two copies between IP_BUF and the work area: which fields move where, what is converted, and that an
// axis not in use keeps its words on both sides.
#include <gtest/gtest.h>

#include "IPT_CHarness.h"

#include <cstring>

namespace {

struct IpBufCopy : ::testing::Test {
    IPT_CHarness h;
    IPO_TContext& c = h.IPT_rContext();
    IPO_TIpBuf& buf = h.IPT_rIpBuf();
    IPO_TWorkArea& w = *c.pWork;
};

TEST_F(IpBufCopy, InputCopyMovesEveryPositionLoopFieldToItsWorkPlaceAndConverts) {
    c.tCfg.naAxisType[3] = IPO_Ctx::kFeedAxis;
    IPO_TPosHalf& p = buf.tPos;
    p.dVersion = 3.4;
    p.nAlive = 65537;
    p.naResetAck[3] = 11;
    p.naServoReady[3] = 12;
    p.naDriveReady[3] = 13;
    p.naActualPos[3] = -123456;
    p.daActualSpeed[3] = 250.5;
    p.naRefMarkDone[3] = 14;
    p.naDeviation[3] = -7;
    p.nChannelAlarm = 2;
    p.naAxisAlarm[3] = 1;
    p.naAxisStatus[3] = 1;
    p.naRawFeedback[3] = 15;
    p.naDriveCmd[3] = 16;
    p.naCouplingCorr[3] = 17;
    p.naCmdCount[3] = 18;
    p.naDriveRefDone[3] = 19;
    p.naDogReached[3] = 20;
    p.naCorrectedPos[3] = 21;
    p.nSkipAck = 1;
    p.ucHwFlag = 0xA5;
    p.daTuneEcho[3] = 0.25;
    p.naDriveStatus[3] = 22;
    p.naRefLost[3] = 23;
    h.IPT_rModule().IPO_vInputCopy();
    const IPO_TPosValues& v = w.tPos;
    EXPECT_EQ(v.dVersion, 3.4);
    EXPECT_EQ(v.nAlive, 65537);
    EXPECT_EQ(v.naResetAck[3], 11);
    EXPECT_EQ(v.naServoReady[3], 12);
    EXPECT_EQ(v.naDriveReady[3], 13);
    EXPECT_EQ(v.daActualPos[3], -123456.0);
    EXPECT_EQ(v.daActualSpeed[3], 250.5); // a feed axis: no gear ratio
    EXPECT_EQ(v.naRefMarkDone[3], 14);
    EXPECT_EQ(v.daDeviation[3], -7.0);
    EXPECT_EQ(v.nChannelAlarm, 2);
    EXPECT_EQ(v.naAxisAlarm[3], 1);
    EXPECT_EQ(v.naAxisStatus[3], 1);
    EXPECT_EQ(v.naRawFeedback[3], 15);
    EXPECT_EQ(v.naDriveCmd[3], 16);
    EXPECT_EQ(v.daCouplingCorr[3], 17.0);
    EXPECT_EQ(v.daCmdCount[3], 18.0);
    EXPECT_EQ(v.naDriveRefDone[3], 19);
    EXPECT_EQ(v.naDogReached[3], 20);
    EXPECT_EQ(v.daCorrectedPos[3], 21.0);
    EXPECT_EQ(v.nSkipAck, 1);
    EXPECT_EQ(v.ucHwFlag, 0xA5);
    EXPECT_EQ(v.daTuneEcho[3], 0.25);
    EXPECT_EQ(v.naDriveStatus[3], 22);
    EXPECT_EQ(v.naRefLost[3], 23);
    // The byte positions of the work area are the format the modules rely on.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&w);
    double d;
    std::memcpy(&d, bytes + 6456 + 8 * 3, sizeof d);
    EXPECT_EQ(d, -123456.0);
    std::memcpy(&d, bytes + 7096 + 8 * 3, sizeof d);
    EXPECT_EQ(d, -7.0);
}

TEST_F(IpBufCopy, SpindleSpeedIsDividedByItsGearRatioUnlessThereIsNone) {
    c.tCfg.naAxisType[5] = 1;
    c.tCfg.naAxisType[6] = 1;
    c.tCfg.daGearRatio[5] = 2.5;
    c.tCfg.daGearRatio[6] = 0.0; // not loaded: the speed stays as it is, never infinite
    buf.tPos.daActualSpeed[5] = 1000.0;
    buf.tPos.daActualSpeed[6] = 1000.0;
    h.IPT_rModule().IPO_vInputCopy();
    EXPECT_DOUBLE_EQ(w.tPos.daActualSpeed[5], 400.0);
    EXPECT_DOUBLE_EQ(w.tPos.daActualSpeed[6], 1000.0);
}

TEST_F(IpBufCopy, OutputCopyWritesTheInterpolatorHalfOfAxesInUseOnly) {
    c.tCfg.naAxisType[0] = IPO_Ctx::kFeedAxis;
    // Axis 1 is not in use: whatever IP_BUF holds for it stays, in both halves.
    buf.tIpo.naServoOn[1] = 77;
    buf.tIpo.daCmdPos[1] = 5.5;
    buf.tPos.naActualPos[1] = 99;
    w.tIpo.naServoOn[1] = 1;
    w.tIpo.daCmdPos[1] = 1.0;
    w.tPos.daActualPos[1] = -1.0;

    w.tIpo.naServoOn[0] = 1;
    w.tIpo.daCmdPos[0] = 1234.5;
    w.tIpo.naSpeedCmd[0] = 42;
    w.tIpo.daSyncRatio[0] = 0.5;
    w.tIpo.naGearValue[0] = 3;
    w.tIpo.daTuneValue[0] = 0.125;
    w.tIpo.nSkipArm = 1;
    w.tIpo.nSkipChannel = 4;
    w.tIpo.ucBoardFlag = 1;
    buf.tIpo.naChannel[0] = 9; // the channel word comes from the context, never from the work area
    h.IPT_rModule().IPO_vInputCopy();
    h.IPT_rModule().IPO_vOutputCopy();

    EXPECT_EQ(buf.tIpo.naChannel[0], 0);
    EXPECT_EQ(buf.tIpo.naServoOn[0], 1);
    EXPECT_EQ(buf.tIpo.daCmdPos[0], 1234.5);
    EXPECT_EQ(buf.tIpo.naSpeedCmd[0], 42);
    EXPECT_EQ(buf.tIpo.daSyncRatio[0], 0.5);
    EXPECT_EQ(buf.tIpo.naGearValue[0], 3);
    EXPECT_EQ(buf.tIpo.daTuneValue[0], 0.125);
    EXPECT_EQ(buf.tIpo.nSkipArm, 1);
    EXPECT_EQ(buf.tIpo.nSkipChannel, 4);
    EXPECT_EQ(buf.tIpo.ucBoardFlag, 1);

    EXPECT_EQ(buf.tIpo.naServoOn[1], 77);
    EXPECT_EQ(buf.tIpo.daCmdPos[1], 5.5);
    EXPECT_EQ(w.tPos.daActualPos[1], -1.0);
}

TEST(IpBufHalves, TheCopiesNeverTouchTheOtherSidesHalfOrTheUnusedBytes) {
    IPT_CHarness h;
    IPO_TContext& c = h.IPT_rContext();
    for (int a = 0; a < 32; ++a)
        c.tCfg.naAxisType[a] = IPO_Ctx::kFeedAxis;
    IPO_TIpBuf& buf = h.IPT_rIpBuf();
    std::memset(&buf, 0x5A, sizeof buf);
    std::memset(&c.pWork->tIpo, 0, sizeof c.pWork->tIpo);
    h.IPT_rModule().IPO_vInputCopy();
    h.IPT_rModule().IPO_vOutputCopy();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&buf);
    for (std::size_t i = IPO_IpBuf::kbIpoHalfEnd; i < sizeof buf; ++i)
        ASSERT_EQ(bytes[i], 0x5A) << "byte " << i; // the position loop's half and the unused bytes
}

} // namespace
