// The module cycle over heap maps: step markers, the empty modules of later work, and the axis tables
// that leave every axis alone until the configuration loader reads the machine's axes.
#include <gtest/gtest.h>

#include "IPT_CHarness.h"
#include "MapLayout.h"

#include <cstring>

namespace {

TEST(IpoCycle, StepMarkerNamesWhereThePassStands) {
    IPT_CHarness h;
    // S[70288]: eighth entry of channel 0's real-time status area.
    EXPECT_EQ(IPO_CModule::IPO_nStepMarkerIndex(0), 70288);
    EXPECT_EQ(IPO_CModule::IPO_nStepMarkerIndex(1), 72288);
    IPO_CModule& m = h.IPT_rModule();
    m.IPO_vInputCopy();
    EXPECT_EQ(h.IPT_dStepMarker(), 1.0);
    m.IPO_vCycle();
    EXPECT_EQ(h.IPT_dStepMarker(), 22.0); // the steps ran, the output copy has not
    m.IPO_vOutputCopy();
    EXPECT_EQ(h.IPT_dStepMarker(), 0.0);
    h.IPT_vStep(1000);
    EXPECT_EQ(h.IPT_dStepMarker(), 0.0);
    EXPECT_EQ(h.IPT_nCycles(), 1000u);
}

TEST(IpoCycle, UntilTheAxesAreConfiguredNoAxisIsInUseAndIpBufKeepsItsWords) {
    IPT_CHarness h;
    const IPO_TContext& c = h.IPT_rContext();
    for (int a = 0; a < 32; ++a) {
        EXPECT_EQ(c.tCfg.naAxisType[a], IPO_Ctx::kNotInUse) << a;
        EXPECT_EQ(c.tCfg.naCfgSlot[a], IPO_Ctx::kNone) << a;
        EXPECT_EQ(c.tCfg.naAttachEntry[a], IPO_Ctx::kNone) << a;
    }
    EXPECT_EQ(c.tCfg.nSpindleAxis, IPO_Ctx::kNone);
    EXPECT_EQ(c.tId.nAxisCount, 0);
    IPO_TIpBuf& buf = h.IPT_rIpBuf();
    std::memset(&buf.tIpo, 0x33, sizeof buf.tIpo);
    IPO_TIpBuf before = buf;
    h.IPT_vStep(50);
    // No per-axis word was written; only the buffer-wide skip-latch words and board flag (3712-3723) are.
    const auto* b0 = reinterpret_cast<const unsigned char*>(&before);
    const auto* b1 = reinterpret_cast<const unsigned char*>(&buf);
    EXPECT_EQ(std::memcmp(b0, b1, 3712), 0);
    EXPECT_EQ(std::memcmp(b0 + 3724, b1 + 3724, IPO_IpBuf::kbIpoHalfEnd - 3724), 0);
}

TEST(IpoCycle, ContextTimingFromTheChannelParametersWithTheirDefaults) {
    struct Row {
        int ipo, pos;         // written into the map
        int wantIpo, wantPos; // in the context
    };
    const Row rows[] = {{8, 4, 8, 4}, {2, 1, 2, 1}, {0, 0, 8, 4}, {-3, 2, 8, 2}};
    for (const Row& r : rows) {
        IPT_CHarness h(r.ipo, r.pos);
        const IPO_TContext& c = h.IPT_rContext();
        EXPECT_EQ(c.tId.nIpoPeriod, r.wantIpo) << r.ipo;
        EXPECT_EQ(c.tId.nPosPeriod, r.wantPos) << r.pos;
        EXPECT_DOUBLE_EQ(c.tCfg.dFeedToDist, r.wantIpo / 60000.0);
    }
}

} // namespace
