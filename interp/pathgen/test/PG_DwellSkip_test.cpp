// Dwell records (time and revolutions, the words by dialect) and the stitch-mode record.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

namespace M = PG_Map;

namespace {

constexpr unsigned char kVRT = 13; // a lathe that writes the dwell in D

TEST(PG_DwellSkip, DwellWordsAndModes) {
    // A time is stored in milliseconds: X1.5 gives 1500 and D2 gives 2000, while P2000 stays as
    // written. Revolutions are stored unscaled, X1.5 as 1.5. Mode 1 marks a time, 0 revolutions.
    const struct {
        const char* what;
        unsigned char dialect;
        bool revolutions; // G95 with parameter 10888 = 1
        char letter;
        double value;
        bool record;
        double dwell;
        int mode;
    } cases[] = {
        {"X1.5 time", PG_Test::kQM10, false, 'X', 1.5, true, 1500.0, 1},
        {"X1.5 revolutions", PG_Test::kQM10, true, 'X', 1.5, true, 1.5, 0},
        {"P2000 as written", PG_Test::kQM10, false, 'P', 2000, true, 2000.0, 1},
        {"D is no dwell word here", PG_Test::kQM10, false, 'D', 2, false, 0, 0},
        {"D2 on the VRT", kVRT, false, 'D', 2, true, 2000.0, 1},
        {"P2 on the VRT", kVRT, false, 'P', 2, false, 0, 0},
    };
    for (const auto& c : cases) {
        PG_TestRig r(c.dialect);
        // The revolution case sets both the feed mode and the parameter, and does so before
        // start().
        if (c.revolutions) {
            r.modal(EXE_GM_FEED_MODE, EXE_MC_FEED_PER_REV);
            r.w.sys(M::kdDwellRev) = 1.0;
        }
        ASSERT_EQ(r.start(), 1);
        r.records.clear();
        r.newBlock();
        r.action(EXE_MC_DWELL);
        r.word(c.letter, c.value, c.letter == 'P' ? 1 : 2);
        ASSERT_EQ(r.run(), 1) << c.what;
        // The dwell record takes the place of the block's plain record, so the count is 1 either
        // way and only the kind tells whether the word was accepted.
        ASSERT_EQ(r.records.size(), 1u) << c.what;
        const PG_TAutoFIFO& rec = r.records[0];
        if (!c.record) {
            EXPECT_NE(rec.ucKind, PG_BK_DWELL) << c.what << ": the block's plain record only";
            continue;
        }
        EXPECT_EQ(rec.ucKind, PG_BK_DWELL) << c.what;
        EXPECT_DOUBLE_EQ(rec.rdAt(PG_TAutoFIFO::kbDwellValue), c.dwell) << c.what;
        EXPECT_EQ(rec.rucAt(PG_TAutoFIFO::kbDwellMode), c.mode) << c.what;
    }
}

TEST(PG_DwellSkip, StitchModeRecord) {
    for (const int on : {1, 0}) {
        PG_TestRig r;
        // Stitch mode is refused with an alarm on a machine of the wrong type, so the type is set
        // before the block runs.
        r.w.sys(M::kdMachType) = 1.0; // a punch press
        ASSERT_EQ(r.start(), 1);
        r.records.clear();
        r.newBlock();
        r.action(on ? EXE_MC_STITCH_ON : EXE_MC_STITCH_OFF);
        ASSERT_EQ(r.run(), 1);
        ASSERT_FALSE(r.records.empty());
        const PG_TAutoFIFO& rec = r.records[0];
        EXPECT_EQ(rec.ucKind, PG_BK_PUNCH);
        EXPECT_EQ(rec.rucAt(PG_TAutoFIFO::kbPunch0 + 1), 1);
        // Off is written as 2 rather than 0, so a stitch-off record differs from one whose field
        // was left at zero.
        EXPECT_EQ(rec.rucAt(PG_TAutoFIFO::kbPunch0 + 2), on ? 1 : 2);
    }
}

} // namespace
