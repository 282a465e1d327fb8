// The T word: tool offsets of a mill and a lathe, the offset move, the cancel, the tool-change macro.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace M = PG_Map;
namespace OL = PG_OffsetLayout;

namespace {

// Offset n: geometry X/Y/Z = n, 2n, 3n; wear X/Y/Z = 0.1, 0.2, 0.3.
void fillTables(PG_TestRig& r, int n) {
    // The tables of the axes lie kToolTableStride apart, so the loop reaches Y and Z from the X
    // constant.
    for (int s = 0; s < 3; ++s) {
        r.w.sys(M::kdToolGeoX + M::kToolTableStride * s + n) = n * (s + 1.0);
        r.w.sys(M::kdToolWearX + M::kToolTableStride * s + n) = 0.1 * (s + 1);
    }
}

// A mill takes the offset number from T itself, so the milling tests leave offset at 0; the
// turning tests pass it separately, as in T303 with offset 3. It is assigned on every call because
// newBlock() does not clear nToolOffset.
unsigned char tWord(PG_TestRig& r, double t, int offset = 0, bool alone = true) {
    r.newBlock();
    r.action(EXE_MC_TOOL);
    if (!alone) r.action(EXE_MC_FEED);
    r.word('T', t, 1);
    r.word('F', 100.0);
    r.act.nToolOffset = offset;
    return r.run();
}

TEST(PG_Tool, MillingOffsetsSelectedAndMoved) {
    PG_TestRig r;
    fillTables(r, 5);
    r.w.sys(M::kdToolSelectsOffset) = 1.0;
    r.w.sys(M::kdToolOffsetMove) = 1.0;
    ASSERT_EQ(r.start(), 1);
    ASSERT_EQ(tWord(r, 5), 1);
    for (int s = 0; s < 3; ++s) {
        EXPECT_DOUBLE_EQ(r.bakOffset(OL::kToolGeo, s), 5.0 * (s + 1)) << s;
        EXPECT_DOUBLE_EQ(r.bakOffset(OL::kToolWear, s), 0.1 * (s + 1)) << s;
        // A tolerance is needed since 0.1 has no exact binary form and the position is a sum of
        // amounts. For Z the expected move is 15 + 0.3 = 15.3.
        EXPECT_NEAR(r.machine(s), 5.1 * (s + 1), 1e-12) << "moved by geometry plus wear";
    }
    // T0 takes the offsets back out and clears them.
    ASSERT_EQ(tWord(r, 0), 1);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(r.bakOffset(OL::kToolGeo, s), 0.0) << s;
        EXPECT_EQ(r.bakOffset(OL::kToolWear, s), 0.0) << s;
        EXPECT_NEAR(r.machine(s), 0.0, 1e-12) << s;
    }
}

TEST(PG_Tool, MillingTableIndexOutsideItsTableChangesNothing) {
    // The value -0.5 would truncate to 0 if converted first, and T0 clears the offsets, so the
    // range has to be judged on the double. The value 1e300 does not fit an int at all.
    for (const double t : {65.0, -1.0, -0.5, 1e300}) {
        PG_TestRig r;
        fillTables(r, 5);
        r.w.sys(M::kdToolSelectsOffset) = 1.0;
        ASSERT_EQ(r.start(), 1);
        ASSERT_EQ(tWord(r, 5), 1);
        // Such a T is accepted without an error on a mill, and the Z geometry of T5, 3 * 5 = 15,
        // stays in force.
        ASSERT_EQ(tWord(r, t), 1) << t;
        EXPECT_DOUBLE_EQ(r.bakOffset(OL::kToolGeo, 2), 15.0) << t;
    }
    PG_TestRig r; // without parameter 10847 a mill's T selects no offsets
    fillTables(r, 5);
    ASSERT_EQ(r.start(), 1);
    ASSERT_EQ(tWord(r, 5), 1);
    EXPECT_EQ(r.bakOffset(OL::kToolGeo, 2), 0.0);
}

TEST(PG_Tool, TurningOffsetNumbers) {
    PG_TestRig r(PG_Test::kQT10);
    fillTables(r, 3);
    // Nose radius and tip are looked up by the same offset number as geometry and wear.
    r.w.sys(M::kdNoseRadius + 3) = 0.4;
    r.w.sys(M::kdNoseTip + 3) = 2.0;
    ASSERT_EQ(r.start(), 1);
    ASSERT_EQ(tWord(r, 303, 3), 1);
    EXPECT_EQ(r.pg.PG_nGetToolOffsetNo(), 3);
    EXPECT_DOUBLE_EQ(r.pg.PG_dGetNoseRadius(), 0.4);
    EXPECT_EQ(r.pg.PG_ucGetNoseTip(), 2);
    EXPECT_DOUBLE_EQ(r.bakOffset(OL::kToolGeo, 2), 9.0);
    // Unlike the mill, a lathe refuses the block with an error, and offset 3 must survive the
    // refusal.
    for (const int bad : {64, -1}) {
        EXPECT_EQ(tWord(r, 364, bad), 0) << bad;
        EXPECT_EQ(r.lastError(), ERR_TOOL_OFFSET) << bad;
        EXPECT_EQ(r.pg.PG_nGetToolOffsetNo(), 3) << "nothing changed";
    }
    // Offset 0 with parameter 10886 cancels the wear only.
    r.w.sys(M::kdOffsetZeroWearOnly) = 1.0;
    ASSERT_EQ(tWord(r, 300, 0), 1);
    EXPECT_DOUBLE_EQ(r.bakOffset(OL::kToolGeo, 2), 9.0);
    EXPECT_EQ(r.bakOffset(OL::kToolWear, 2), 0.0);
    // The nose radius goes with the wear, although the geometry is kept.
    EXPECT_EQ(r.pg.PG_dGetNoseRadius(), 0.0);
    r.w.sys(M::kdOffsetZeroWearOnly) = 0.0;
    // The Z geometry is still 9 at this point, so the same T300 now reaching 0 shows that the
    // parameter alone decides whether geometry is cancelled.
    ASSERT_EQ(tWord(r, 300, 0), 1);
    EXPECT_EQ(r.bakOffset(OL::kToolGeo, 2), 0.0);
}

TEST(PG_Tool, ToolChangeMacro) {
    // Program 9003 is called as set, while 123 and 9010 fall back to 9000. With the switch off, or
    // at level 1, T makes no call; the level condition also keeps a T inside a called macro from
    // calling it again.
    const struct {
        double on, program;
        unsigned char level;
        const char* called; // null: no call
    } cases[] = {{1.0, 9003, 0, "9003"},
                 {1.0, 123, 0, "9000"},
                 {1.0, 9010, 0, "9000"},
                 {0.0, 9003, 0, nullptr},
                 {1.0, 9003, 1, nullptr}};
    for (const auto& c : cases) {
        PG_TestRig r;
        r.w.sys(M::kdToolMacroOn) = c.on;
        r.w.sys(M::kdToolMacroProgram) = c.program;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.act.ucLevel = c.level;
        r.action(EXE_MC_TOOL);
        r.word('T', 7, 1);
        ASSERT_EQ(r.run(), 1);
        // The path generator does not run the macro itself: it leaves a request in the executor's
        // flow, and the block still returns 1.
        const EXE_TFlow& f = r.exe.EXE_rGetFlow();
        if (c.called) {
            EXPECT_EQ(f.ucRequest, EXE_FLOW_CALL) << c.program;
            EXPECT_EQ(std::string(f.szCallName), c.called);
        } else {
            // Only a call is ruled out here; the name is not checked because it has meaning only
            // with a call request.
            EXPECT_NE(f.ucRequest, EXE_FLOW_CALL) << c.program;
        }
    }
}

} // namespace
