// G10: the tables it writes for the mill and the lathe, the refused entry numbers, the active values, and
// the tool-path channels' own copy.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"

#include <gtest/gtest.h>

namespace M = PG_Map;
namespace OL = PG_OffsetLayout;

namespace {

struct TWord {
    char letter;
    double value;
    std::uint8_t type = 2;
    std::uint8_t attr = 0; // 2: incremental mark
};

unsigned char g10(PG_TestRig& r, std::initializer_list<TWord> words) {
    r.newBlock();
    r.action(EXE_MC_DATA_INPUT);
    unsigned short pos = 1;
    for (const TWord& w : words) {
        r.word(w.letter, w.value, w.type, 0, w.attr);
        r.act.taLetter[PG_Test::letter(w.letter)].usTokIdx = pos++; // written in this order
    }
    return r.run();
}

double g54(PG_TestRig& r, int slot) {
    return r.workTable(1, slot);
}

TEST(PG_DataInput, MillingWorkCoordinateTable) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    ASSERT_EQ(g10(r, {{'L', 2, 1}, {'P', 1, 1}, {'X', -100.0}, {'Y', -50.0}}), 1);
    EXPECT_EQ(g54(r, 0), -100.0);
    EXPECT_EQ(g54(r, 1), -50.0);
    r.modal(EXE_GM_DISTANCE, EXE_MC_INCREMENTAL);
    ASSERT_EQ(g10(r, {{'L', 2, 1}, {'P', 1, 1}, {'X', -100.0}, {'Y', -50.0}}), 1);
    EXPECT_EQ(g54(r, 0), -200.0);
    EXPECT_EQ(g54(r, 1), -100.0);
    EXPECT_EQ(g54(r, 2), 0.0);
}

TEST(PG_DataInput, MillingToolTablesAndRefusedEntries) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    ASSERT_EQ(g10(r, {{'L', 10, 1}, {'P', 5, 1}, {'R', 12.0}}), 1);
    ASSERT_EQ(g10(r, {{'L', 12, 1}, {'P', 5, 1}, {'R', 4.0}}), 1);
    ASSERT_EQ(g10(r, {{'P', 6, 1}, {'R', 3.0}}), 1) << "no L: the radius table";
    EXPECT_EQ(r.w.sys(M::kdToolLength + 5), 12.0);
    EXPECT_EQ(r.w.sys(M::kdToolRadius + 5), 4.0);
    EXPECT_EQ(r.w.sys(M::kdToolRadius + 6), 3.0);
    for (const double p : {129.0, -1.0, 1e300}) {
        EXPECT_EQ(g10(r, {{'L', 12, 1}, {'P', p, 1}, {'R', 9.0}}), 0) << p;
        EXPECT_EQ(r.lastError(), ERR_TOOL_OFFSET) << p;
    }
    EXPECT_EQ(r.w.sys(M::kdToolRadius + 128), 0.0);
    // The length written by G10 is the one H5 then applies.
    r.modal(EXE_GM_LENGTH_COMP, EXE_MC_LCOMP_PLUS);
    r.newBlock();
    r.word('H', 5, 1);
    r.action(EXE_MC_HWORD);
    ASSERT_EQ(r.run(), 1);
    EXPECT_EQ(r.bakOffset(OL::kToolLen, 2), 12.0);
}

// A program that sets a work system with G10 and then uses it gives the records of one that finds the
// same values in the map already.
TEST(PG_DataInput, SameRecordsAsValuesFoundInTheMap) {
    auto use = [](PG_TestRig& r) {
        r.newBlock();
        r.action(EXE_MC_WCOORD_1);
        ASSERT_EQ(r.run(), 1);
        ASSERT_EQ(r.block({EXE_MC_POSITIONING}, {{'X', 0.0}, {'Y', 5.0}}), 1);
    };
    PG_TestRig viaG10;
    ASSERT_EQ(viaG10.start(), 1);
    ASSERT_EQ(g10(viaG10, {{'L', 2, 1}, {'P', 1, 1}, {'X', -100.0}, {'Y', -50.0}}), 1);
    viaG10.records.clear();
    use(viaG10);
    PG_TestRig preset;
    preset.workTable(1, 0) = -100.0;
    preset.workTable(1, 1) = -50.0;
    ASSERT_EQ(preset.start(), 1);
    preset.records.clear();
    use(preset);
    ASSERT_EQ(viaG10.records.size(), preset.records.size());
    for (std::size_t i = 0; i < preset.records.size(); ++i)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(viaG10.records[i].daEnd[s], preset.records[i].daEnd[s]) << i << " slot " << s;
    EXPECT_EQ(viaG10.machine(0), -100.0);
}

TEST(PG_DataInput, TurningTables) {
    PG_TestRig r(PG_Test::kQT10);
    ASSERT_EQ(r.start(), 1);
    // Diameter programming: X halves.
    ASSERT_EQ(g10(r, {{'P', 1003, 1}, {'X', 0.1}}), 1);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdToolGeoX + 3), 0.05);
    EXPECT_EQ(r.w.sys(M::kdToolWearX + 3), 0.0);
    ASSERT_EQ(g10(r, {{'P', 3, 1}, {'X', 0.1}, {'Z', -0.2}}), 1);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdToolWearX + 3), 0.05);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdToolWearX + 2 * M::kToolTableStride + 3), -0.2);
    // Nose radius: R sets, C adds, with both the later word acts.
    ASSERT_EQ(g10(r, {{'P', 3, 1}, {'C', 0.1}}), 1);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdNoseRadius + 3), 0.1);
    ASSERT_EQ(g10(r, {{'P', 3, 1}, {'R', 0.4}}), 1);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdNoseRadius + 3), 0.4);
    ASSERT_EQ(g10(r, {{'P', 3, 1}, {'R', 0.4}, {'C', 0.1}}), 1);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdNoseRadius + 3), 0.5);
    ASSERT_EQ(g10(r, {{'P', 3, 1}, {'C', 0.1}, {'R', 0.4}}), 1);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdNoseRadius + 3), 0.4);
    ASSERT_EQ(g10(r, {{'P', 3, 1}, {'Q', 3, 1}}), 1);
    EXPECT_EQ(r.w.sys(M::kdNoseTip + 3), 3.0);
    // Refused, nothing written.
    for (const TWord bad : {TWord{'P', -1, 1}, TWord{'P', 65, 1}, TWord{'P', 1000, 1}, TWord{'P', 1065, 1}}) {
        EXPECT_EQ(g10(r, {bad, {'X', 9.0}}), 0) << bad.value;
        EXPECT_EQ(r.lastError(), ERR_TOOL_OFFSET) << bad.value;
    }
    for (const double q : {10.0, -1.0}) {
        EXPECT_EQ(g10(r, {{'P', 3, 1}, {'Q', q, 1}, {'X', 9.0}}), 0) << q;
        EXPECT_EQ(r.lastError(), ERR_TOOL_OFFSET) << q;
    }
    EXPECT_EQ(r.w.sys(M::kdNoseTip + 3), 3.0);
    EXPECT_DOUBLE_EQ(r.w.sys(M::kdToolWearX + 3), 0.05);
}

TEST(PG_DataInput, TurningActiveOffsets) {
    PG_TestRig r(PG_Test::kQT10);
    ASSERT_EQ(r.start(), 1);
    ASSERT_EQ(g10(r, {{'P', 0, 1}, {'X', 5.0, 2, 2}}), 1); // incremental X, a diameter
    EXPECT_DOUBLE_EQ(r.bakOffset(OL::kWorkCoord, 0), 2.5);
    ASSERT_EQ(g10(r, {{'X', 5.0, 2, 2}, {'Q', 4, 1}}), 1);
    EXPECT_DOUBLE_EQ(r.bakOffset(OL::kWorkCoord, 0), 5.0);
    EXPECT_EQ(r.pg.PG_ucGetNoseTip(), 4);
}

// A tool-path channel keeps what its G10 writes: the machine's tables stay as they are, the channel itself
// reads its own values.
TEST(PG_DataInput, ToolPathChannelWritesItsOwnCopy) {
    PG_TestRig r(PG_Test::kQM10, 1);
    r.w.sys(M::kdToolLength + 5) = 7.0;
    ASSERT_EQ(r.start(), 1);
    ASSERT_EQ(g10(r, {{'L', 10, 1}, {'P', 5, 1}, {'R', 12.0}}), 1);
    ASSERT_EQ(g10(r, {{'L', 2, 1}, {'P', 1, 1}, {'X', -100.0}}), 1);
    EXPECT_EQ(r.w.sys(M::kdToolLength + 5), 7.0);
    EXPECT_EQ(g54(r, 0), 0.0);
    r.modal(EXE_GM_LENGTH_COMP, EXE_MC_LCOMP_PLUS);
    r.newBlock();
    r.word('H', 5, 1);
    r.action(EXE_MC_HWORD);
    ASSERT_EQ(r.run(), 1);
    EXPECT_EQ(r.pg.PG_dGetTLen(), 12.0);
}

} // namespace
