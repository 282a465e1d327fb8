// Coordinate systems, offsets and planes: G54-G59, G92/G50, G52, G53, work coordinates off, the external
// shift, the restoration at start, the backup-map mirror of the components, the published totals, the
// coordinate-change flag, the plane bytes and inch/metric input.
#include "PG_TestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using PG_Test::kQM10;
using PG_Test::kQT10;
namespace OL = PG_OffsetLayout;

namespace {

// Distinct table values: system n, slot s.
double tableValue(int n, int s) {
    return 100.0 * n + 10.0 * s + 1.0;
}

void fillTables(PG_TestRig& rig) {
    for (int n = 1; n <= OL::kWorkCoordSystems; ++n)
        for (int s = 0; s < OL::kAxisSlots; ++s)
            rig.workTable(n, s) = tableValue(n, s);
}

} // namespace

// G54..G59 load their table into the work coordinate offset of every axis: the mirror in the backup map,
// the published total and the next move all follow; the block's record carries the coordinate change.
TEST(PG_CoordSystem, WorkCoordinateSystemsG54ToG59) {
    for (int n = 1; n <= OL::kWorkCoordSystems; ++n) {
        SCOPED_TRACE("G" + std::to_string(53 + n));
        PG_TestRig rig;
        fillTables(rig);
        ASSERT_EQ(rig.start(), 1);
        ASSERT_EQ(rig.block({static_cast<std::uint16_t>(EXE_MC_WCOORD_1 + n - 1)}), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].nCoordChange, 1);
        for (int s = 0; s < OL::kAxisSlots; ++s) {
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kWorkCoord, s), tableValue(n, s)) << "slot " << s;
            EXPECT_DOUBLE_EQ(rig.total(s), tableValue(n, s)) << "slot " << s;
            // The tool has not moved: it now reads minus the offset.
            EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(static_cast<unsigned char>(s)), -tableValue(n, s));
        }
        ASSERT_EQ(rig.block({EXE_MC_POSITIONING}, {{'X', 0.0}, {'Y', 1.0}, {'Z', -2.0}}), 1);
        EXPECT_EQ(rig.records.back().nCoordChange, 0) << "the flag lasts one block";
        EXPECT_DOUBLE_EQ(rig.machine(0), tableValue(n, 0));
        EXPECT_DOUBLE_EQ(rig.machine(1), tableValue(n, 1) + 1.0);
        EXPECT_DOUBLE_EQ(rig.machine(2), tableValue(n, 2) - 2.0);
    }
}

// G92 X100. with the tool at machine X 250 and no other offsets: the work coordinate offset of X becomes
// 150 and the work position reads 100; absent axes keep their offsets.
TEST(PG_CoordSystem, G92SetsTheWorkPositionOfTheTool) {
    PG_TestRig rig;
    fillTables(rig);
    rig.machine(0) = 250.0;
    rig.machine(1) = 30.0;
    ASSERT_EQ(rig.start(), 1);
    ASSERT_EQ(rig.block({EXE_MC_WCOORD_1}), 1);
    ASSERT_EQ(rig.block({EXE_MC_WORK_COORD}, {{'X', 100.0}}), 1);
    EXPECT_EQ(rig.records.back().nCoordChange, 1);
    EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][0], 150.0);
    EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kWorkCoord, 0), 150.0);
    EXPECT_DOUBLE_EQ(rig.total(0), 150.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), 100.0);
    EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][1], tableValue(1, 1));
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(1), 30.0 - tableValue(1, 1));
    // The next absolute move is in the new system.
    ASSERT_EQ(rig.block({EXE_MC_POSITIONING}, {{'X', 0.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.machine(0), 150.0);
    // Incremental moves start from the new work position too.
    rig.modal(3, EXE_MC_INCREMENTAL);
    ASSERT_EQ(rig.block({EXE_MC_WORK_COORD}, {{'X', 10.0}}), 1);
    ASSERT_EQ(rig.block({EXE_MC_LINEAR}, {{'X', 5.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.machine(0), 155.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), 15.0);
}

// In a turning dialect with diameter programming, G50 X100. sets the radius position 50.
TEST(PG_CoordSystem, G50HalvesADiameter) {
    PG_TestRig rig(kQT10);
    rig.machine(0) = 80.0;
    ASSERT_EQ(rig.start(), 1);
    ASSERT_EQ(rig.block({EXE_MC_WORK_COORD}, {{'X', 100.0}, {'Z', 5.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][0], 30.0);
    EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][2], -5.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), 50.0);
}

// The S word of a G92/G50 block is kept in the map, also when the block sets no coordinates.
TEST(PG_CoordSystem, G92SpindleValue) {
    for (std::uint8_t arg : {0, 1}) {
        PG_TestRig rig(kQT10);
        ASSERT_EQ(rig.start(), 1);
        rig.newBlock();
        rig.action(EXE_MC_WORK_COORD, arg);
        rig.action(EXE_MC_SPINDLE);
        rig.word('S', 2500.0, 1);
        EXPECT_EQ(rig.pg.PG_bWorkCoord(arg), 1);
        EXPECT_DOUBLE_EQ(rig.w.sys(OL::nCoordSetSpindle(0)), 2500.0);
        EXPECT_EQ(rig.pg.m_nCoordChange, arg) << "only a block with coordinates changes them";
    }
    // Without the S word the value stays.
    PG_TestRig rig;
    rig.w.sys(OL::nCoordSetSpindle(0)) = 7.0;
    rig.newBlock();
    rig.action(EXE_MC_WORK_COORD);
    rig.word('S', 2500.0, 1);
    EXPECT_EQ(rig.pg.PG_bWorkCoord(1), 1);
    EXPECT_DOUBLE_EQ(rig.w.sys(OL::nCoordSetSpindle(0)), 7.0);
}

// G52 shifts the work system by a local offset; G52 X0 cancels it, and so do G54-G59 and G92.
TEST(PG_CoordSystem, LocalOffsetAndItsCancel) {
    struct {
        const char* name;
        std::uint16_t cancel; // action that cancels, 10 = G52 X0
    } cases[] = {{"G52 X0", EXE_MC_LOCAL_COORD}, {"G55", EXE_MC_WCOORD_1 + 1}, {"G92", EXE_MC_WORK_COORD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig;
        fillTables(rig);
        ASSERT_EQ(rig.start(), 1);
        ASSERT_EQ(rig.block({EXE_MC_WCOORD_1}), 1);
        ASSERT_EQ(rig.block({EXE_MC_LOCAL_COORD}, {{'X', 10.0}, {'Y', -5.0}}), 1);
        EXPECT_EQ(rig.records.back().nCoordChange, 1);
        EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kLocal, 0), 10.0);
        EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kLocal, 1), -5.0);
        EXPECT_DOUBLE_EQ(rig.total(0), tableValue(1, 0) + 10.0);
        ASSERT_EQ(rig.block({EXE_MC_POSITIONING}, {{'X', 0.0}, {'Y', 0.0}}), 1);
        EXPECT_DOUBLE_EQ(rig.machine(0), tableValue(1, 0) + 10.0);
        EXPECT_DOUBLE_EQ(rig.machine(1), tableValue(1, 1) - 5.0);

        const double machX = rig.machine(0);
        if (c.cancel == EXE_MC_LOCAL_COORD)
            ASSERT_EQ(rig.block({c.cancel}, {{'X', 0.0}, {'Y', 0.0}}), 1);
        else if (c.cancel == EXE_MC_WORK_COORD)
            ASSERT_EQ(rig.block({c.cancel}, {{'Z', 0.0}}), 1);
        else
            ASSERT_EQ(rig.block({c.cancel}), 1);
        for (int s = 0; s < OL::kSlots; ++s) {
            EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kLocal][s], 0.0) << "slot " << s;
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kLocal, s), 0.0) << "slot " << s;
        }
        if (c.cancel == EXE_MC_WORK_COORD) continue; // G92 defines its own system
        const int n = c.cancel == EXE_MC_LOCAL_COORD ? 1 : 2;
        EXPECT_DOUBLE_EQ(rig.total(0), tableValue(n, 0));
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), machX - tableValue(n, 0));
        ASSERT_EQ(rig.block({EXE_MC_POSITIONING}, {{'X', 0.0}}), 1);
        EXPECT_DOUBLE_EQ(rig.machine(0), tableValue(n, 0));
    }
}

// G52 takes its values as absolute whatever the distance mode.
TEST(PG_CoordSystem, LocalOffsetIsAbsoluteUnderG91) {
    PG_TestRig rig;
    ASSERT_EQ(rig.start(), 1);
    rig.modal(3, EXE_MC_INCREMENTAL);
    ASSERT_EQ(rig.block({EXE_MC_LOCAL_COORD}, {{'X', 10.0}}), 1);
    ASSERT_EQ(rig.block({EXE_MC_LOCAL_COORD}, {{'X', 10.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kLocal][0], 10.0);
}

// G53 moves to machine coordinates for one block: at feed with an F word, else at rapid; no offset changes.
TEST(PG_CoordSystem, MachineCoordinatesForOneBlock) {
    struct {
        const char* name;
        bool feed;
        std::uint8_t kind;
    } cases[] = {{"G53 X-20 F500", true, PG_BK_LINEAR}, {"G53 X-20", false, PG_BK_POSITIONING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig;
        fillTables(rig);
        ASSERT_EQ(rig.start(), 1);
        ASSERT_EQ(rig.block({EXE_MC_WCOORD_1}), 1);
        rig.records.clear();
        rig.newBlock();
        rig.action(EXE_MC_MACH_COORD);
        rig.word('X', -20.0);
        if (c.feed) rig.word('F', 500.0);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].ucKind, c.kind);
        EXPECT_EQ(rig.records[0].nCoordChange, 0);
        EXPECT_DOUBLE_EQ(rig.machine(0), -20.0);
        EXPECT_DOUBLE_EQ(rig.machine(1), 0.0);
        EXPECT_DOUBLE_EQ(rig.total(0), tableValue(1, 0));
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), -20.0 - tableValue(1, 0));
        // The next block is in the work system again.
        ASSERT_EQ(rig.block({EXE_MC_POSITIONING}, {{'X', 0.0}}), 1);
        EXPECT_DOUBLE_EQ(rig.machine(0), tableValue(1, 0));
    }
}

// With their flag byte 0, G92, G52 and G53 do nothing.
TEST(PG_CoordSystem, FlagByteZeroDoesNothing) {
    for (std::uint16_t code : {EXE_MC_WORK_COORD, EXE_MC_LOCAL_COORD, EXE_MC_MACH_COORD}) {
        SCOPED_TRACE(code);
        PG_TestRig rig;
        rig.machine(0) = 50.0;
        ASSERT_EQ(rig.start(), 1);
        rig.newBlock();
        rig.action(code, 0);
        rig.word('X', 10.0);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].ucKind, PG_BK_AUX);
        EXPECT_EQ(rig.records[0].nCoordChange, 0);
        EXPECT_DOUBLE_EQ(rig.machine(0), 50.0);
        for (int c = 0; c < OL::kComponents; ++c)
            EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[c][0], 0.0);
    }
}

// The external shift joins the offsets with G54-G59 when its parameter is 1, and is 0 otherwise.
TEST(PG_CoordSystem, ExternalShift) {
    for (double enable : {1.0, 0.0}) {
        SCOPED_TRACE(enable);
        PG_TestRig rig;
        fillTables(rig);
        rig.w.sys(OL::nExtShiftEnable(0)) = enable;
        for (int s = 0; s < OL::kAxisSlots; ++s)
            rig.w.sys(OL::nExtShift(0, s)) = 0.5 * (s + 1);
        ASSERT_EQ(rig.start(), 1);
        ASSERT_EQ(rig.block({EXE_MC_WCOORD_1 + 2}), 1);
        for (int s = 0; s < OL::kAxisSlots; ++s) {
            const double shift = enable == 1.0 ? 0.5 * (s + 1) : 0.0;
            EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kExtShift][s], shift);
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kExtShift, s), shift);
            EXPECT_DOUBLE_EQ(rig.total(s), tableValue(3, s) + shift);
        }
        ASSERT_EQ(rig.block({EXE_MC_POSITIONING}, {{'Y', 0.0}}), 1);
        EXPECT_DOUBLE_EQ(rig.machine(1), tableValue(3, 1) + (enable == 1.0 ? 1.0 : 0.0));
    }
}

// G92 refreshes the external shift of every axis; an axis absent from the block gets its new total
// published and its work position re-derived, so that its next incremental move starts where the tool is.
TEST(PG_CoordSystem, ShiftRefreshOfG92KeepsAbsentAxesConsistent) {
    PG_TestRig rig;
    rig.machine(1) = 20.0;
    ASSERT_EQ(rig.start(), 1);
    rig.w.sys(OL::nExtShiftEnable(0)) = 1.0;
    rig.w.sys(OL::nExtShift(0, 1)) = 2.0;
    ASSERT_EQ(rig.block({EXE_MC_WORK_COORD}, {{'X', 0.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.total(1), 2.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(1), 18.0);
    rig.modal(3, EXE_MC_INCREMENTAL);
    ASSERT_EQ(rig.block({EXE_MC_LINEAR}, {{'Y', 1.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.machine(1), 21.0);
}

// G54 in a milling dialect clears the tool geometry and wear components (their backup copies stay); a
// turning dialect keeps them.
TEST(PG_CoordSystem, WorkSystemClearsToolOffsetsOnlyInMilling) {
    for (unsigned char dialect : {kQM10, kQT10}) {
        SCOPED_TRACE(int(dialect));
        PG_TestRig rig(dialect);
        ASSERT_EQ(rig.start(), 1);
        rig.pg.PG_vSetGeoOff(2, 3.0, 0);
        rig.pg.PG_vSetWearOff(2, 0.25);
        EXPECT_DOUBLE_EQ(rig.total(2), 3.25);
        ASSERT_EQ(rig.block({EXE_MC_WCOORD_1}), 1);
        const bool milling = !IPR_tDialectTraits(dialect).bTurning;
        EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kToolGeo][2], milling ? 0.0 : 3.0);
        EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kToolWear][2], milling ? 0.0 : 0.25);
        EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kToolGeo, 2), 3.0);
        EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kToolWear, 2), 0.25);
        EXPECT_DOUBLE_EQ(rig.total(2), milling ? 0.0 : 3.25);
    }
}

// Every component setter mirrors its value, publishes the total and keeps the tool where it is; the sum
// of source 1 reads the mirror.
TEST(PG_CoordSystem, ComponentSettersMirrorAndPublish) {
    PG_TestRig rig;
    rig.machine(2) = -40.0;
    ASSERT_EQ(rig.start(), 1);
    rig.pg.PG_vSetCoordOff(2, -100.0, 0);
    rig.pg.PG_vSetCoordOff(2, 1.0, 1); // add
    rig.pg.PG_vSetTLenOff(2, 25.0);
    rig.pg.PG_vSetGeoOff(2, 2.0, 0);
    rig.pg.PG_vSetGeoOff(2, 0.5, 1);
    rig.pg.PG_vSetWearOff(2, -0.125);
    const double expected[OL::kComponents] = {-99.0, 0.0, 25.0, 0.0, 2.5, -0.125};
    double sum = 0.0;
    for (int c = 0; c < OL::kComponents; ++c) {
        EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[c][2], expected[c]) << "component " << c;
        EXPECT_DOUBLE_EQ(rig.bakOffset(c, 2), expected[c]) << "component " << c;
        sum += expected[c];
    }
    EXPECT_DOUBLE_EQ(rig.total(2), sum);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetOffset(2, 0), sum);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetOffset(2, 1), sum);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(2), -40.0 - sum);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(2), -40.0 - sum);
    EXPECT_DOUBLE_EQ(rig.machine(2), -40.0) << "a changed offset does not move the tool";
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetOffset(PG_CPathGen::kSlots, 0), 0.0);
}

// A slot without a machine axis keeps its offsets but publishes nothing.
TEST(PG_CoordSystem, SlotWithoutMachineAxisPublishesNothing) {
    PG_TestRig rig;
    rig.w.sys(MAP_Layout::nAxisSlot(0, 4)) = 0.0; // B has no machine axis
    rig.w.sys(MAP_Layout::nTotalOffset(0, 4)) = 7.0;
    ASSERT_EQ(rig.start(), 1);
    rig.pg.PG_vSetCoordOff(4, 12.0, 0);
    EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][4], 12.0);
    EXPECT_DOUBLE_EQ(rig.total(4), 7.0);
}

// Work coordinates off clears the work and shift components; with parameter 10942 the per-slot home
// values are loaded with their sign reversed.
TEST(PG_CoordSystem, WorkCoordinatesOff) {
    for (double loadHome : {0.0, 1.0}) {
        SCOPED_TRACE(loadHome);
        PG_TestRig rig;
        fillTables(rig);
        rig.w.sys(OL::nCancelLoadsHome(0)) = loadHome;
        for (int s = 0; s < OL::kAxisSlots; ++s)
            rig.w.sys(OL::nCancelHome(0, s)) = 2.0 * s + 1.0;
        rig.w.sys(PG_Map::kdWaitMCode0) = 30.0; // the double after the nine home values
        rig.machine(0) = 40.0;
        ASSERT_EQ(rig.start(), 1);
        ASSERT_EQ(rig.block({EXE_MC_WCOORD_1}), 1);
        ASSERT_EQ(rig.block({EXE_MC_WCOORD_OFF}), 1);
        EXPECT_EQ(rig.records.back().nCoordChange, 1);
        for (int s = 0; s < OL::kSlots; ++s) {
            const double home = loadHome == 1.0 && s < OL::kAxisSlots ? -(2.0 * s + 1.0) : 0.0;
            EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][s], home) << "slot " << s;
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kWorkCoord, s), home) << "slot " << s;
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kExtShift, s), 0.0) << "slot " << s;
            if (s < OL::kAxisSlots) {
                EXPECT_DOUBLE_EQ(rig.total(s), home) << "slot " << s;
            }
        }
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), 40.0 - rig.pg.m_daOffset[OL::kWorkCoord][0]);
    }
}

// At start the components come back from the backup map (and the totals are published), unless the
// start-with-cancel parameter is set; a damaged copy comes back as 0 and is repaired.
TEST(PG_CoordSystem, RestorationAtStart) {
    for (double startCancelled : {0.0, 1.0}) {
        SCOPED_TRACE(startCancelled);
        PG_TestRig rig;
        rig.w.sys(PG_Map::kdStartCancel) = startCancelled;
        for (int c = 0; c < OL::kComponents; ++c)
            rig.w.bak(OL::nBakOffset(0, c, 1)) = c + 1.0;
        rig.w.bak(OL::nBakOffset(0, OL::kLocal, 2)) = std::numeric_limits<double>::quiet_NaN();
        rig.machine(1) = 100.0;
        ASSERT_EQ(rig.start(), 1);
        if (startCancelled == 0.0) {
            for (int c = 0; c < OL::kComponents; ++c)
                EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[c][1], c + 1.0);
            EXPECT_DOUBLE_EQ(rig.total(1), 21.0);
            EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(1), 79.0);
            EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kLocal][2], 0.0);
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kLocal, 2), 0.0);
        } else {
            // Work and shift components cancelled with their copies; the others wait for the reset.
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kWorkCoord, 1), 0.0);
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kExtShift, 1), 0.0);
            EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kToolLen, 1), 3.0);
            EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][1], 0.0);
            EXPECT_DOUBLE_EQ(rig.total(1), 0.0);
        }
    }
}

// A reset during the wait for the end of motion gives up with 3 and leaves the offsets unchanged.
TEST(PG_CoordSystem, ResetDuringEndOfMotionWait) {
    for (std::uint16_t code :
         {EXE_MC_WCOORD_1, EXE_MC_WORK_COORD, EXE_MC_LOCAL_COORD, EXE_MC_MACH_COORD, EXE_MC_WCOORD_OFF}) {
        SCOPED_TRACE(code);
        PG_TestRig rig;
        fillTables(rig);
        ASSERT_EQ(rig.start(), 1);
        rig.pg.PG_vSetCoordOff(0, 5.0, 0);
        rig.pg.PG_vSetCoordOff(1, 6.0, 0);
        rig.records.clear();
        rig.w.reset = 1;
        EXPECT_EQ(rig.block({code}, {{'X', 1.0}}), 3);
        EXPECT_TRUE(rig.records.empty());
        EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][0], 5.0);
        EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kWorkCoord, 0), 5.0);
        EXPECT_DOUBLE_EQ(rig.total(1), 6.0);
    }
}

// A tool-path channel shares the machine's maps: its offsets stay in the object, and its moves use the
// display offset.
TEST(PG_CoordSystem, GraphicsChannelLeavesTheMachineOffsetsAlone) {
    PG_TestRig rig(kQM10, 1);
    fillTables(rig);
    for (int s = 0; s < OL::kAxisSlots; ++s) {
        rig.w.bak(OL::nBakOffset(0, OL::kWorkCoord, s)) = 9.0;
        rig.w.sys(MAP_Layout::nTotalOffset(0, s)) = 9.0;
    }
    ASSERT_EQ(rig.start(), 1);
    ASSERT_EQ(rig.block({EXE_MC_WCOORD_1}), 1);
    ASSERT_EQ(rig.block({EXE_MC_WORK_COORD}, {{'Y', 3.0}}), 1);
    ASSERT_EQ(rig.block({EXE_MC_LOCAL_COORD}, {{'Z', 3.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.pg.m_daOffset[OL::kWorkCoord][0], tableValue(1, 0));
    for (int s = 0; s < OL::kAxisSlots; ++s) {
        EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kWorkCoord, s), 9.0) << "slot " << s;
        EXPECT_DOUBLE_EQ(rig.bakOffset(OL::kLocal, s), 0.0) << "slot " << s;
        EXPECT_DOUBLE_EQ(rig.total(s), 9.0) << "slot " << s;
    }
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetOffset(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(1), 3.0);
    rig.pg.m_daDispOffset[0] = 4.0;
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetOffset(0, 1), 4.0);
}

namespace {

struct TPlaneCase {
    const char* name;
    std::uint16_t code;
    bool cylinder;
    double replaced; // parameter 10923
    PG_TPlane expected;
};

constexpr unsigned char lX = 23, lY = 24, lZ = 25, lC = 2, lI = 8, lJ = 9, lK = 10;

} // namespace

// Plane bytes of G17/G18/G19, and the rotary axis of cylindrical interpolation in place of a plane axis.
TEST(PG_CoordSystem, PlaneSelection) {
    const PG_TPlane xy{{lX, lY, lZ}, {0, 1, 2}, {lI, lJ, lK}};
    const PG_TPlane zx{{lZ, lX, lY}, {2, 0, 1}, {lK, lI, lJ}};
    const PG_TPlane yz{{lY, lZ, lX}, {1, 2, 0}, {lJ, lK, lI}};
    const TPlaneCase cases[] = {
        {"G17", EXE_MC_PLANE_XY, false, 0, xy},
        {"G18", EXE_MC_PLANE_ZX, false, 0, zx},
        {"G19", EXE_MC_PLANE_YZ, false, 0, yz},
        {"G17 cyl X", EXE_MC_PLANE_XY, true, 0, {{lC, lY, lZ}, {5, 1, 2}, {lI, lJ, lK}}},
        {"G17 cyl Y", EXE_MC_PLANE_XY, true, 1, {{lX, lC, lZ}, {0, 5, 2}, {lI, lJ, lK}}},
        {"G18 cyl X", EXE_MC_PLANE_ZX, true, 0, {{lZ, lC, lY}, {2, 5, 1}, {lK, lI, lJ}}},
        {"G18 cyl Z", EXE_MC_PLANE_ZX, true, 2, {{lC, lX, lY}, {5, 0, 1}, {lK, lI, lJ}}},
        {"G19 cyl Y", EXE_MC_PLANE_YZ, true, 1, {{lC, lZ, lX}, {5, 2, 0}, {lJ, lK, lI}}},
    };
    auto same = [](const PG_TPlane& a, const PG_TPlane& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig;
        rig.w.sys(PG_Map::kdCylPlaneAxis) = c.replaced;
        if (c.cylinder) {
            rig.modal(22, EXE_MC_CYLINDER);
            rig.pg.m_ucaCylLetter[0] = lC;
        }
        rig.newBlock();
        rig.action(c.code);
        ASSERT_EQ(rig.pg.PG_bPathGenProcess(), 1);
        EXPECT_TRUE(same(rig.pg.PG_tGetPlane(), c.expected));
    }
}

// Under cylindrical interpolation a parameter that names an axis outside the plane leaves the plane as
// it was.
TEST(PG_CoordSystem, PlaneUnchangedWhenRotaryAxisDoesNotFit) {
    PG_TestRig rig;
    ASSERT_EQ(rig.block({EXE_MC_PLANE_ZX}), 1);
    const PG_TPlane before = rig.pg.PG_tGetPlane();
    rig.w.sys(PG_Map::kdCylPlaneAxis) = 2.0;
    rig.modal(22, EXE_MC_CYLINDER);
    rig.pg.m_ucaCylLetter[0] = lC;
    rig.newBlock();
    rig.action(EXE_MC_PLANE_XY);
    ASSERT_EQ(rig.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(std::memcmp(&before, &rig.pg.PG_tGetPlane(), sizeof before), 0);
}

// The look-ahead plane is kept apart from the current one.
TEST(PG_CoordSystem, LookAheadPlaneSetter) {
    PG_TestRig rig;
    rig.pg.PG_vSetNextRotPlane(lZ, lX, lY, 2, 0, 1, lK, lI, lJ);
    const PG_TPlane& p = rig.pg.PG_tGetNextPlane();
    EXPECT_EQ(p.ucAxis[0], lZ);
    EXPECT_EQ(p.ucSlot[1], 0);
    EXPECT_EQ(p.ucCentre[2], lJ);
}

// G20/G21 publish the input unit of the path.
TEST(PG_CoordSystem, InchMetricFlag) {
    PG_TestRig rig;
    ASSERT_EQ(rig.block({EXE_MC_INCH}), 1);
    EXPECT_DOUBLE_EQ(rig.w.sys(PG_Map::kdInchInput), 1.0);
    ASSERT_EQ(rig.block({EXE_MC_METRIC}), 1);
    EXPECT_DOUBLE_EQ(rig.w.sys(PG_Map::kdInchInput), 0.0);
}
