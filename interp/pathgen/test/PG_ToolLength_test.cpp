// Tool length compensation: the H word, G43/G44 with the block's move, G49, the plane's axis.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"

#include <gtest/gtest.h>

namespace M = PG_Map;
namespace OL = PG_OffsetLayout;

namespace {

// The length table is filled before start(), and number n is read at kdToolLength + n. The entry
// 128 is the highest number that HNumbers expects to be accepted.
struct LengthRig : PG_TestRig {
    LengthRig() {
        w.sys(M::kdToolLength + 5) = 120.0;
        w.sys(M::kdToolLength + 128) = 7.0;
        EXPECT_EQ(start(), 1);
    }
    // A block of the executor's order: the H word's action first, then G43/G44/G49 (its modal set).
    unsigned char lengthBlock(std::uint16_t mode, std::initializer_list<std::pair<char, double>> words,
                              bool withCode = true) {
        // The mode goes into the modal state even when withCode is false, so a block with H alone
        // still runs under G43, G44 or G49. newBlock() leaves modal values untouched.
        modal(EXE_GM_LENGTH_COMP, mode);
        newBlock();
        for (const auto& [c, v] : words)
            word(c, v, c == 'H' ? 1 : 2);
        // A type of 0 means the letter is absent. H is queued before the G code so that a G43 in
        // the same block finds the new length already stored.
        if (act.taLetter['H' - 'A'].ucType) action(EXE_MC_HWORD);
        if (withCode) action(mode);
        return run();
    }
    double length(int slot) { return bakOffset(OL::kToolLen, slot); }
};

TEST(PG_ToolLength, G43AndG44MoveWithTheNewLength) {
    {
        LengthRig r; // G43 H5 Z50.
        ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_PLUS, {{'H', 5}, {'Z', 50.0}}), 1);
        EXPECT_EQ(r.length(2), 120.0);
        ASSERT_EQ(r.records.size(), 1u) << "the move and the new length in one record";
        // Work Z50 plus the length 120 gives machine Z170, while the work position stays at the
        // programmed 50.
        EXPECT_DOUBLE_EQ(r.machine(2), 170.0);
        EXPECT_DOUBLE_EQ(r.pg.PG_dGetWorkPos(2), 50.0);
    }
    LengthRig r; // G44 H5
    ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_MINUS, {{'H', 5}}), 1);
    EXPECT_EQ(r.length(2), -120.0);
}

TEST(PG_ToolLength, HNumbers) {
    // The refused numbers 129 and 1e300 must leave the 120 of the preceding H5 in force, whereas
    // H0 takes the length down to 0.
    const struct {
        double h;
        unsigned char error; // 0: accepted
        double length;       // Z's component after it (G43 modal)
    } cases[] = {{5, 0, 120.0},
                 {-5, 0, 120.0},
                 {128, 0, 7.0},
                 {0, 0, 0.0},
                 {129, ERR_TOOL_OFFSET, 120.0},
                 {1e300, ERR_TOOL_OFFSET, 120.0}};
    for (const auto& c : cases) {
        LengthRig r;
        ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_PLUS, {{'H', 5}}), 1);
        // No G code is queued here: under modal G43 an H word alone changes the length at once, so
        // H128 brings it from 120 to 7.
        const unsigned char result = r.lengthBlock(EXE_MC_LCOMP_PLUS, {{'H', c.h}}, false);
        EXPECT_EQ(result, c.error ? 0 : 1) << c.h;
        if (c.error) {
            EXPECT_EQ(r.lastError(), c.error) << c.h;
        }
        EXPECT_EQ(r.length(2), c.length) << c.h;
    }
}

// The stored value and the applied component are separate states. G49 zeroes the component but
// keeps the stored 120, which a later G43 or G44 applies with its own sign.
TEST(PG_ToolLength, StoredLengthAppliedByALaterG43) {
    LengthRig r;
    // H under G49 only stores the value.
    ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_OFF, {{'H', 5}}, false), 1);
    EXPECT_EQ(r.length(2), 0.0);
    EXPECT_EQ(r.pg.PG_nGetHNo(), 5);
    ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_PLUS, {}), 1);
    EXPECT_EQ(r.length(2), 120.0);
    ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_OFF, {}), 1);
    EXPECT_EQ(r.length(2), 0.0);
    ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_MINUS, {}), 1) << "G44 without H: the stored value again";
    EXPECT_EQ(r.length(2), -120.0);
}

// The length belongs to the axis perpendicular to the selected plane: Z for XY, Y for ZX, X for
// YZ. The other two slots are checked for 0 so that a length applied to several axes fails.
TEST(PG_ToolLength, PlaneAxis) {
    const struct {
        std::uint16_t plane;
        int slot;
    } planes[] = {{EXE_MC_PLANE_XY, 2}, {EXE_MC_PLANE_ZX, 1}, {EXE_MC_PLANE_YZ, 0}};
    for (const auto& p : planes) {
        LengthRig r;
        r.modal(EXE_GM_PLANE, p.plane);
        ASSERT_EQ(r.lengthBlock(EXE_MC_LCOMP_PLUS, {{'H', 5}}), 1);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(r.length(s), s == p.slot ? 120.0 : 0.0) << p.plane << " slot " << s;
    }
}

} // namespace
