// Automatic offset measurement: the approach and measuring records, the correction of the work or tool
// offset from the latched position, and the waits left on reset. The interpolator's half of the
// handshake is played by the rig's hook: it latches a measuring record at its end point moved back by a
// distance, and clears the state once the interpreter acknowledges.
#include "PG_TestRig.h"

#include "MapLayout.h"
#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace M = PG_Map;
namespace L = MAP_Layout;
namespace OL = PG_OffsetLayout;

namespace {

constexpr int kdShift1 = 10903, kdShift2 = 10906, kdApproach = 10909, kdMeasureFeed = 10911;
constexpr int kbdLatched0 = 3391;

// The rig with the measurement's stand-in.
struct TMeasure {
    explicit TMeasure(unsigned char dialect = PG_Test::kQM10, unsigned char graphics = 0)
        : r(dialect, graphics) {
        r.w.sys(kdApproach) = 5.0;
        r.w.sys(kdMeasureFeed) = 50.0;
        r.pg.PG_vSetSleep(&TMeasure::hook, this);
    }
    static void hook(void* ctx, unsigned) {
        auto* m = static_cast<TMeasure*>(ctx);
        PG_TestRig& r = m->r;
        const std::size_t before = r.records.size();
        // Where each axis stood before the records taken now.
        double from[PG_Test::kAxes];
        for (int a = 0; a < PG_Test::kAxes; ++a)
            from[a] = r.machine(a);
        r.drain();
        for (std::size_t i = before; i < r.records.size(); ++i) {
            const PG_TAutoFIFO& rec = r.records[i];
            if (rec.ucKind != PG_BK_MEASURE) {
                for (int a = 0; a < PG_Test::kAxes; ++a)
                    from[a] = rec.daEnd[a];
                continue;
            }
            ++m->measuring;
            for (int a = 0; a < PG_Test::kAxes; ++a) {
                const double to = rec.daEnd[a];
                const double at = to > from[a] ? to - m->shortBy : to < from[a] ? to + m->shortBy : to;
                r.w.bak(kbdLatched0 + a) = at;
                r.machine(a) = at;
            }
            if (!m->noLatch) r.w.sys(L::nSkipLatched(0)) = 1.0;
        }
        if (m->measuring) ++m->polls;
        if (m->resetAfter > 0 && m->polls >= m->resetAfter) r.w.reset = 1;
        if (r.w.sys(L::nSkipAck(0)) == 1.0) r.w.sys(L::nSkipLatched(0)) = 0.0;
    }
    unsigned char measure(std::uint16_t code, char letter, double value) {
        r.newBlock();
        r.action(code);
        r.word(letter, value);
        return r.run();
    }
    int kinds(std::uint8_t kind) const {
        int n = 0;
        for (const PG_TAutoFIFO& rec : r.records)
            n += rec.ucKind == kind ? 1 : 0;
        return n;
    }

    PG_TestRig r;
    double shortBy = 0.0;
    int measuring = 0;
    int polls = 0;
    int resetAfter = 0;
    bool noLatch = false;
};

TEST(PG_AutoComp, MillingMeasurementCorrectsTheWorkOffset) {
    // G37 Z-10. from Z0 under G54, the approach 5 mm before the point, the signal by `shortBy` early.
    const struct {
        const char* what;
        std::uint16_t modal; // group 14
        double shortBy, shift1, shift2;
        double offset; // work offset of Z afterwards
        bool table;    // the G54 table takes it
    } cases[] = {
        {"0.2 short", EXE_MC_WCOORD_1, 0.2, 0, 0, 0.2, true},
        {"at the point", EXE_MC_WCOORD_1, 0.0, 0, 0, 0.0, true},
        {"10903 and 10906 apart by 0.4: 0.2 in the move's direction", EXE_MC_WCOORD_1, 0.0, 1.0, 1.4, -0.2,
         true},
        {"no G54-G59 in force: no table", EXE_MC_WCOORD_OFF, 0.2, 0, 0, 0.2, false},
    };
    for (const auto& c : cases) {
        TMeasure m;
        m.shortBy = c.shortBy;
        m.r.w.sys(kdShift1) = c.shift1;
        m.r.w.sys(kdShift2) = c.shift2;
        m.r.modal(EXE_GM_WORK_COORD, c.modal);
        ASSERT_EQ(m.r.start(), 1);
        const double tableBefore = m.r.workTable(1, 2);
        m.r.records.clear();
        ASSERT_EQ(m.measure(EXE_MC_AUTOCOMP_1, 'Z', -10.0), 1) << c.what;
        ASSERT_EQ(m.r.records.size(), 2u) << c.what;
        EXPECT_EQ(m.r.records[0].ucKind, PG_BK_POSITIONING) << c.what;
        EXPECT_DOUBLE_EQ(m.r.records[0].daEnd[2], -5.0) << c.what;
        EXPECT_EQ(m.r.records[0].ucSBStop, 0) << c.what << ": no single-block stop before the measuring";
        EXPECT_EQ(m.r.records[1].ucSBStop, 1) << c.what;
        const PG_TAutoFIFO& meas = m.r.records[1];
        EXPECT_EQ(meas.ucKind, PG_BK_MEASURE) << c.what;
        EXPECT_DOUBLE_EQ(meas.daEnd[2], -10.0) << c.what;
        EXPECT_EQ(meas.rucAt(PG_TAutoFIFO::kbSkipSignal), 1) << c.what;
        EXPECT_DOUBLE_EQ(meas.dFeed, 50.0) << c.what;
        EXPECT_DOUBLE_EQ(m.r.pg.PG_dGetFeed(), 100.0) << c.what << ": the modal feed comes back";
        EXPECT_NEAR(m.r.bakOffset(OL::kWorkCoord, 2), c.offset, 1e-12) << c.what;
        EXPECT_NEAR(m.r.workTable(1, 2), c.table ? tableBefore + c.offset : tableBefore, 1e-12) << c.what;
        EXPECT_EQ(m.r.w.sys(L::nSkipAck(0)), 0.0) << c.what;
        EXPECT_EQ(m.r.w.sys(L::nSkipLatched(0)), 0.0) << c.what;
    }
}

TEST(PG_AutoComp, SkipSignalsAndRefusedBlocks) {
    const struct {
        std::uint16_t code;
        int signal;
    } signals[] = {
        {EXE_MC_AUTOCOMP_1, 1}, {EXE_MC_AUTOCOMP_2, 2}, {EXE_MC_AUTOCOMP_3, 3}, {EXE_MC_AUTOCOMP_4, 4}};
    for (const auto& c : signals) {
        TMeasure m;
        ASSERT_EQ(m.r.start(), 1);
        ASSERT_EQ(m.measure(c.code, 'X', 10.0), 1);
        ASSERT_EQ(m.kinds(PG_BK_MEASURE), 1);
        EXPECT_EQ(m.r.records.back().rucAt(PG_TAutoFIFO::kbSkipSignal), c.signal);
    }
    // Two axis words, or none: error 12 before any record.
    for (int words : {0, 2}) {
        TMeasure m;
        ASSERT_EQ(m.r.start(), 1);
        m.r.records.clear();
        m.r.newBlock();
        m.r.action(EXE_MC_AUTOCOMP_1);
        if (words == 2) {
            m.r.word('X', 1.0);
            m.r.word('Z', -10.0);
        }
        EXPECT_EQ(m.r.run(), 0);
        EXPECT_EQ(m.r.lastError(), ERR_ADDRESS_DATA);
        EXPECT_EQ(m.kinds(PG_BK_MEASURE) + m.kinds(PG_BK_POSITIONING), 0);
    }
}

TEST(PG_AutoComp, TurningMeasurementReplacesTheGeometry) {
    const struct {
        const char* what;
        int tool;
        unsigned char error;
    } cases[] = {
        {"tool offset 3", 3, 0},
        {"tool offset 64", 64, 0},
        {"T0", 0, ERR_TOOL_OFFSET},
        {"T65", 65, ERR_TOOL_OFFSET},
    };
    for (const auto& c : cases) {
        TMeasure m(PG_Test::kQT10);
        m.shortBy = 0.2;
        m.r.w.sys(M::kdDiaRadius) = 1.0; // X in radius
        // Every tool's geometry X 1.0 and wear X 0.5 (the entries next to the checked ones too).
        for (int n = 0; n <= 65; ++n) {
            m.r.w.sys(M::kdToolGeoX + n) = 1.0;
            m.r.w.sys(M::kdToolWearX + n) = 0.5;
        }
        ASSERT_EQ(m.r.start(), 1);
        // The active tool's offsets in force: geometry 1.0 and wear 0.5 on X.
        m.r.pg.PG_vSetGeoOff(0, 1.0, 0);
        m.r.pg.PG_vSetWearOff(0, 0.5);
        ASSERT_EQ(m.r.block({EXE_MC_POSITIONING}, {{'X', 100.0}, {'Z', 0.0}}), 1);
        m.r.records.clear();
        m.r.newBlock();
        m.r.action(EXE_MC_AUTOCOMP_X);
        m.r.word('X', 50.0);
        m.r.act.nToolOffset = c.tool;
        const unsigned char res = m.r.run();
        if (c.error) {
            EXPECT_EQ(res, 0) << c.what;
            EXPECT_EQ(m.r.lastError(), c.error) << c.what;
            EXPECT_TRUE(m.r.records.empty() || m.kinds(PG_BK_MEASURE) == 0) << c.what;
            EXPECT_EQ(m.kinds(PG_BK_POSITIONING), 0) << c.what;
            for (int n = 0; n <= 65; ++n) {
                EXPECT_EQ(m.r.w.sys(M::kdToolGeoX + n), 1.0) << c.what << " entry " << n;
                EXPECT_EQ(m.r.w.sys(M::kdToolWearX + n), 0.5) << c.what << " entry " << n;
            }
            EXPECT_EQ(m.r.w.sys(M::kdToolGeoX + M::kToolTableStride + 1), 1.0) << "Y entry 1 untouched";
            continue;
        }
        ASSERT_EQ(res, 1) << c.what;
        // Latched 0.2 short of X50 from X100: d = 0.2; the geometry takes wear and correction.
        EXPECT_NEAR(m.r.w.sys(M::kdToolGeoX + c.tool), 1.7, 1e-12) << c.what;
        EXPECT_EQ(m.r.w.sys(M::kdToolWearX + c.tool), 0.0) << c.what;
        EXPECT_NEAR(m.r.bakOffset(OL::kToolGeo, 0), 1.7, 1e-12) << c.what;
        EXPECT_EQ(m.r.bakOffset(OL::kToolWear, 0), 0.0) << c.what;
        // The other entries as they were.
        EXPECT_EQ(m.r.w.sys(M::kdToolGeoX + c.tool + 1), 1.0) << c.what;
    }
}

TEST(PG_AutoComp, ResetAbortAndGraphics) {
    {
        // Reset while the interpreter waits for the latch: 3, and no offset changed.
        TMeasure m;
        m.noLatch = true;
        m.resetAfter = 3;
        m.shortBy = 0.2;
        m.r.modal(EXE_GM_WORK_COORD, EXE_MC_WCOORD_1);
        ASSERT_EQ(m.r.start(), 1);
        const double table = m.r.workTable(1, 2);
        EXPECT_EQ(m.measure(EXE_MC_AUTOCOMP_1, 'Z', -10.0), 3);
        EXPECT_EQ(m.r.bakOffset(OL::kWorkCoord, 2), 0.0);
        EXPECT_EQ(m.r.workTable(1, 2), table);
        EXPECT_EQ(m.r.w.sys(M::kdAlive), 1.0) << "the wait indicator";
    }
    {
        // The writer told to abort while the interpreter waits: 3 as well.
        TMeasure m;
        m.noLatch = true;
        ASSERT_EQ(m.r.start(), 1);
        m.r.pg.PG_vSetSleep(
            [](void* ctx, unsigned ms) {
                auto* t = static_cast<TMeasure*>(ctx);
                TMeasure::hook(ctx, ms);
                if (t->measuring) t->r.w.ringPtr()->ucWriterAbort = 1;
            },
            &m);
        EXPECT_EQ(m.measure(EXE_MC_AUTOCOMP_1, 'Z', -10.0), 3);
        EXPECT_EQ(m.r.bakOffset(OL::kWorkCoord, 2), 0.0);
    }
    {
        // A tool-path channel writes the two records and changes nothing.
        TMeasure m(PG_Test::kQM10, 1);
        m.noLatch = true; // nothing would answer it
        ASSERT_EQ(m.r.start(), 1);
        m.r.records.clear();
        EXPECT_EQ(m.measure(EXE_MC_AUTOCOMP_1, 'Z', -10.0), 1);
        EXPECT_EQ(m.kinds(PG_BK_POSITIONING), 1);
        EXPECT_EQ(m.kinds(PG_BK_MEASURE), 1);
        EXPECT_EQ(m.r.w.sys(L::nSkipAck(0)), 0.0);
        EXPECT_EQ(m.r.workTable(1, 2), 0.0);
    }
}

} // namespace
