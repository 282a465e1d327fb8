// Profile cycles on the path generator rig: the sequence's path-generator side (what the cycle block
// asks of the sequencer, what the profile blocks record), the checks before any record, the choice of
// a pass's meeting with the profile, and that no pass cuts into the allowance-shifted profile. The
// sequencer's side (jumps to P, back after Q) is pinned by the qt10_cycles_g7* goldens of nc-records.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using PG_Test::kQT10;
namespace M = PG_Map;
using Pos = PG_CPathGen::PG_CPos;

namespace {

constexpr std::uint8_t kNoPoint = 1; // presence byte: given without a decimal point
constexpr std::uint8_t kPoint = 2;   // given with one
constexpr std::uint8_t kInc = 2;     // the word's incremental mark (U, W)

struct TW {
    char c;
    double v;
    std::uint8_t type = kPoint;
    std::uint8_t attr = 0;
};

// A lathe rig with X in radius standing at the cycle's start point.
struct TProfileRig : PG_TestRig {
    explicit TProfileRig(double z = 2.0, double x = 100.0) : PG_TestRig(kQT10) {
        w.sys(M::kdDiaRadius) = 1.0;
        EXPECT_EQ(start(), 1);
        EXPECT_EQ(block({EXE_MC_POSITIONING}, {{'Z', z}, {'X', x}}), 1);
        records.clear();
    }
    EXE_TFlow& flow() { return exe.EXE_rGetFlow(); }
    unsigned char blockOf(std::uint16_t code, std::initializer_list<TW> words) {
        newBlock();
        flow().ucRequest = EXE_FLOW_NONE; // the executor clears it at every block
        action(code);
        for (const TW& x : words)
            word(x.c, x.v, x.type, 0, x.attr);
        return run();
    }
    // The first execution of a cycle block, its profile blocks, and the second execution (the
    // sequencer's state 3); the records of the second one.
    unsigned char cycle(std::uint16_t code, std::initializer_list<TW> cycleWords,
                        const std::vector<std::pair<std::uint16_t, std::vector<TW>>>& profile) {
        EXPECT_EQ(blockOf(code, cycleWords), 1);
        EXPECT_EQ(flow().ucRequest, EXE_FLOW_PROFILE);
        for (const auto& [c, ws] : profile) {
            newBlock();
            action(c);
            for (const TW& x : ws)
                word(x.c, x.v, x.type, 0, x.attr);
            EXPECT_EQ(run(), 1);
        }
        EXPECT_TRUE(records.empty()) << "the profile blocks are recorded, not run";
        flow().ucCycSeqState = PG_CPathGen::kSeqSecond;
        return blockOf(code, cycleWords);
    }
    std::vector<Pos> profile() const {
        std::vector<Pos> out;
        for (const ll_CSun* n = pg.PG_rGetProfile().ll_opFirst; n; n = n->ll_opNext)
            out.push_back(*static_cast<const Pos*>(n));
        return out;
    }
    struct TMove {
        int kind;
        double z, x;
    };
    std::vector<TMove> moves() const {
        std::vector<TMove> out;
        for (const PG_TAutoFIFO& r : records)
            if (r.ucKind != PG_BK_AUX) out.push_back({r.ucKind, r.daEnd[2], r.daEnd[0]});
        return out;
    }
};

constexpr double kEps = 1e-9;
constexpr int kdCornerForm = 10850; // 0: chamfers and corners by I/K and R

using Profile = std::vector<std::pair<std::uint16_t, std::vector<TW>>>;

// From (Z2, X100): down to X40, along to Z-20, up to X100.
Profile stepProfile() {
    return {{EXE_MC_POSITIONING, {{'X', 40.0}}},
            {EXE_MC_LINEAR, {{'Z', -20.0}}},
            {EXE_MC_LINEAR, {{'X', 100.0}}}};
}

} // namespace

// What the profile blocks leave in the list: one element per move, a chamfer as two straight elements,
// an arc with its centre and direction; the first straight block decides the profile type.
TEST(PG_TurnProfile, ProfileBlocksRecordTheirElements) {
    TProfileRig rig(2.0, 50.0);
    rig.w.sys(kdCornerForm) = 0.0;
    EXPECT_EQ(rig.blockOf(EXE_MC_TURN_CYCLE, {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}}), 1);
    EXPECT_EQ(rig.flow().ucCycSeqState, PG_CPathGen::kSeqRough);
    EXPECT_EQ(rig.blockOf(EXE_MC_POSITIONING, {{'X', 20.0}}), 1);
    EXPECT_EQ(rig.blockOf(EXE_MC_LINEAR, {{'Z', -18.0}, {'I', 2.0}}), 1);
    EXPECT_EQ(rig.blockOf(EXE_MC_LINEAR, {{'X', 30.0}}), 1);
    EXPECT_EQ(rig.blockOf(EXE_MC_ARC_CW, {{'Z', -25.0}, {'X', 35.0}, {'R', 5.0}}), 1);
    EXPECT_TRUE(rig.records.empty());
    const std::vector<Pos> p = rig.profile();
    ASSERT_EQ(p.size(), 5u);
    const struct {
        char kind;
        double z, x;
    } want[] = {{Pos::kPositioning, 2.0, 20.0},
                {Pos::kLinear, -16.0, 20.0},
                {Pos::kLinear, -18.0, 22.0},
                {Pos::kLinear, -18.0, 30.0},
                {Pos::kCircular, -25.0, 35.0}};
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].cKind, want[i].kind) << i;
        EXPECT_NEAR(p[i].daEnd[0], want[i].z, kEps) << i;
        EXPECT_NEAR(p[i].daEnd[1], want[i].x, kEps) << i;
    }
    EXPECT_EQ(p[4].cDir, 1);
    EXPECT_NEAR(std::hypot(p[4].daEnd[0] - p[4].daCentre[0], p[4].daEnd[1] - p[4].daCentre[1]), 5.0, 1e-6);
    EXPECT_EQ(rig.pg.PG_nGetTypeII(), 0) << "the first block named X alone: type I";

    // A second rough cycle empties the list; a first block naming Z makes the profile type II.
    TProfileRig rig2(2.0, 50.0);
    EXPECT_EQ(rig2.blockOf(EXE_MC_TURN_CYCLE, {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}}), 1);
    EXPECT_EQ(rig2.blockOf(EXE_MC_POSITIONING, {{'X', 20.0}, {'Z', 1.0}}), 1);
    EXPECT_EQ(rig2.pg.PG_nGetTypeII(), 1);
}

// Refusals of the sequence and of the profile, each before any record.
TEST(PG_TurnProfile, RefusalsComeBeforeAnyRecord) {
    struct TCase {
        const char* name;
        std::uint16_t code;
        std::vector<TW> cycleWords;
        Profile profile;
        double depth;
        unsigned char error;
    };
    const std::vector<TCase> cases = {
        {"no Q", EXE_MC_TURN_CYCLE, {{'P', 10, kNoPoint}}, {}, 10.0, ERR_CYCLE_PQ},
        {"first element at the start point",
         EXE_MC_TURN_CYCLE,
         {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}},
         {{EXE_MC_POSITIONING, {{'X', 100.0}}},
          {EXE_MC_LINEAR, {{'X', 40.0}}},
          {EXE_MC_LINEAR, {{'Z', -20.0}}}},
         10.0,
         ERR_CYCLE_MOVE},
        {"empty profile",
         EXE_MC_TURN_CYCLE,
         {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}},
         {},
         10.0,
         ERR_CYCLE_MOVE},
        {"depth 0 (turning)",
         EXE_MC_TURN_CYCLE,
         {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}},
         stepProfile(),
         0.0,
         ERR_CYCLE_MOVE},
        {"depth 0 (facing)",
         EXE_MC_FACE_CYCLE,
         {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}},
         {{EXE_MC_POSITIONING, {{'Z', -35.0}}},
          {EXE_MC_LINEAR, {{'X', 60.0}}},
          {EXE_MC_LINEAR, {{'Z', 2.0}}}},
         0.0,
         ERR_CYCLE_MOVE},
    };
    for (const TCase& c : cases) {
        TProfileRig rig;
        rig.w.sys(10819) = c.depth;
        if (c.profile.empty() && c.error == ERR_CYCLE_PQ) {
            rig.newBlock();
            rig.action(c.code);
            for (const TW& x : c.cycleWords)
                rig.word(x.c, x.v, x.type, 0, x.attr);
            EXPECT_EQ(rig.run(), 0) << c.name;
        } else {
            EXPECT_EQ(rig.blockOf(c.code, {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}}), 1) << c.name;
            for (const auto& [code, ws] : c.profile) {
                rig.newBlock();
                rig.action(code);
                for (const TW& x : ws)
                    rig.word(x.c, x.v, x.type);
                EXPECT_EQ(rig.run(), 1) << c.name;
            }
            rig.flow().ucCycSeqState = PG_CPathGen::kSeqSecond;
            EXPECT_EQ(rig.blockOf(c.code, {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}}), 0) << c.name;
        }
        EXPECT_EQ(rig.lastError(), c.error) << c.name;
        EXPECT_TRUE(rig.records.empty()) << c.name;
    }
    {
        // A cycle block inside a running sequence.
        TProfileRig rig;
        rig.flow().ucCycSeqState = PG_CPathGen::kSeqFinish;
        rig.newBlock();
        rig.action(EXE_MC_FINISH_CYCLE);
        rig.word('P', 10, kNoPoint);
        rig.word('Q', 20, kNoPoint);
        EXPECT_EQ(rig.run(), 0);
        EXPECT_EQ(rig.lastError(), ERR_CYCLE_JUMP);
    }
    {
        // A pattern count that no integer holds.
        TProfileRig rig;
        rig.w.sys(10821) = 6.0;
        rig.w.sys(10823) = 1e12;
        EXPECT_EQ(rig.cycle(EXE_MC_PATTERN_CYCLE, {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}}, stepProfile()),
                  0);
        EXPECT_EQ(rig.lastError(), ERR_CYCLE_MOVE);
        EXPECT_TRUE(rig.records.empty());
    }
}

// The meeting of a level with the profile: with levels running down (-1) the candidate with the larger
// first coordinate is kept, under the opposed tool post's mirror image the smaller; a level that cuts
// one arc twice offers both points.
TEST(PG_TurnProfile, PassMeetsTheProfileAtTheChosenCandidate) {
    // From (Z0, X50): over X30 to Z-10, a counter-clockwise half circle of radius 10 about (Z-20, X30)
    // bulging to X40, to Z-30, and the wall up to X50.
    TProfileRig rig(0.0, 50.0);
    EXPECT_EQ(rig.blockOf(EXE_MC_TURN_CYCLE, {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}}), 1);
    EXPECT_EQ(rig.blockOf(EXE_MC_POSITIONING, {{'X', 30.0}}), 1);
    EXPECT_EQ(rig.blockOf(EXE_MC_LINEAR, {{'Z', -10.0}}), 1);
    EXPECT_EQ(rig.blockOf(EXE_MC_ARC_CCW, {{'Z', -30.0}, {'X', 30.0}, {'K', -10.0}, {'I', 0.0}}), 1);
    EXPECT_EQ(rig.blockOf(EXE_MC_LINEAR, {{'X', 50.0}}), 1);
    ASSERT_EQ(rig.profile().size(), 4u);
    const struct {
        double t;
        bool mirror; // the opposed tool post's mirror image reverses the choice
        unsigned char result;
        double z;
    } rows[] = {
        {15.0, false, 1, -20.0 + std::sqrt(75.0)}, // X35 cuts the arc twice: the larger Z
        {15.0, true, 1, -30.0},                    // the same level, the other choice: the smaller Z
        {5.0, false, 1, -30.0},                    // X45: only the closing wall
        {60.0, false, 2, 0.0},                     // below everything: no meeting
    };
    for (const auto& r : rows) {
        rig.modal(EXE_GM_MIRROR, r.mirror ? EXE_MC_MIRROR_ON : EXE_MC_MIRROR_OFF);
        double z = 0.0;
        EXPECT_EQ(rig.pg.PG_bEtcCalcTurningCycInterPos(r.t, -1, z), r.result) << r.t << " " << r.mirror;
        if (r.result == 1) {
            EXPECT_NEAR(z, r.z, 1e-9) << r.t << " " << r.mirror;
        }
    }
}

// No pass of the stock removal cuts into the allowance-shifted profile: every cut ends on it and the
// retract lifts away from it; the levels step by the depth from the working start.
TEST(PG_TurnProfile, PassesEndOnTheShiftedProfile) {
    TProfileRig rig(2.0, 50.0);
    rig.w.sys(10819) = 3.0;
    rig.w.sys(10820) = 0.5;
    EXPECT_EQ(
        rig.cycle(
            EXE_MC_TURN_CYCLE,
            {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}, {'X', 0.4, kPoint, kInc}, {'Z', 0.2, kPoint, kInc}},
            {{EXE_MC_POSITIONING, {{'X', 20.0}}},
             {EXE_MC_LINEAR, {{'Z', -20.0}}},
             {EXE_MC_ARC_CW, {{'Z', -30.0}, {'X', 30.0}, {'R', 10.0}}},
             {EXE_MC_LINEAR, {{'X', 50.0}}}}),
        1);
    // The shifted profile: (Z2.2, X20.4), (Z-19.8, X20.4), the clockwise arc about (Z-19.8, X30.4) to
    // (Z-29.8, X30.4), the wall up to X50.4.
    auto onProfile = [](double z, double x) {
        if (std::fabs(z + 29.8) < 1e-6 && x >= 30.4 - 1e-6) return true; // the wall
        const double r = std::hypot(z + 19.8, x - 30.4);
        return std::fabs(r - 10.0) < 1e-6 && z <= -19.8 + 1e-6 && x <= 30.4 + 1e-6; // the arc
    };
    const auto m = rig.moves();
    ASSERT_GE(m.size(), 5u);
    EXPECT_NEAR(m[0].z, 2.2, kEps);
    EXPECT_NEAR(m[0].x, 50.4, kEps);
    int cuts = 0;
    for (std::size_t i = 1; i + 1 < m.size(); ++i) {
        if (m[i].kind != PG_BK_LINEAR || m[i - 1].kind != PG_BK_POSITIONING) continue;
        if (std::fabs(m[i].x - m[i - 1].x) > kEps || m[i].x < 20.4 + 1e-6) break; // the profile pass
        ++cuts;
        EXPECT_NEAR(m[i].x, 50.4 - 3.0 * cuts, 1e-9) << "pass " << cuts;
        EXPECT_TRUE(onProfile(m[i].z, m[i].x)) << "pass " << cuts << " ends at Z" << m[i].z;
        // The 45-degree retract lifts off the wall towards the start.
        EXPECT_NEAR(m[i + 1].z, m[i].z + 0.5, kEps);
        EXPECT_NEAR(m[i + 1].x, m[i].x + 0.5, kEps);
    }
    EXPECT_EQ(cuts, 9); // levels 47.4 .. 23.4; at t = 30 the profile pass
    EXPECT_EQ(m.back().kind, PG_BK_POSITIONING);
    EXPECT_NEAR(m.back().z, 2.0, kEps);
    EXPECT_NEAR(m.back().x, 50.0, kEps);
    EXPECT_EQ(rig.flow().ucCycSeqState, PG_CPathGen::kSeqNone);
}

// ---------------------------------------------------------------------------------------------------------
// The type II edge table

namespace {

using Edge = PG_CPathGen::TEDGE;

// A type II sequence recorded on the rig from (Z2, X50) (its first block names Z), without the second
// execution: the table is then built by hand.
struct TType2Rig : TProfileRig {
    explicit TType2Rig(const Profile& p) : TProfileRig(2.0, 50.0) {
        EXPECT_EQ(blockOf(EXE_MC_TURN_CYCLE, {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}}), 1);
        for (const auto& [c, ws] : p) {
            newBlock();
            action(c);
            for (const TW& x : ws)
                word(x.c, x.v, x.type);
            EXPECT_EQ(run(), 1);
        }
    }
    std::vector<Edge> edges() {
        std::vector<Edge> out;
        Edge e{};
        for (int i = 0; pg.CV_get(i, e); ++i)
            out.push_back(e);
        return out;
    }
};

} // namespace

TEST(PG_TurnType2, EdgeTableClosesSplitsAndOffsets) {
    {
        // A profile ending at the start level gets no closing edge; one ending below it does.
        TType2Rig end({{EXE_MC_POSITIONING, {{'X', 10.0}, {'Z', 2.0}}},
                       {EXE_MC_LINEAR, {{'Z', -10.0}}},
                       {EXE_MC_LINEAR, {{'X', 50.0}}}});
        double u = 0.0, w = 0.0;
        ASSERT_EQ(end.pg.PG_bCvtCycTypeII(u, w), 1);
        EXPECT_EQ(end.edges().size(), 3u);
        TType2Rig open({{EXE_MC_POSITIONING, {{'X', 10.0}, {'Z', 2.0}}},
                        {EXE_MC_LINEAR, {{'Z', -10.0}}},
                        {EXE_MC_LINEAR, {{'X', 30.0}}}});
        ASSERT_EQ(open.pg.PG_bCvtCycTypeII(u, w), 1);
        const auto e = open.edges();
        ASSERT_EQ(e.size(), 4u);
        EXPECT_EQ(e[3].nKind, PG_CPathGen::kEdgePositioning);
        EXPECT_NEAR(e[3].daEnd[0], -10.0, kEps);
        EXPECT_NEAR(e[3].daEnd[1], 50.0, kEps);
    }
    {
        // An arc over its circle's top is split there; a quarter arc ending at the top is not; a half
        // circle between its extreme levels is cut in two at its middle.
        const struct {
            const char* name;
            std::uint16_t code;
            std::vector<TW> words;
            std::size_t arcs;
            double splitZ, splitX;
        } rows[] = {
            {"over the top",
             EXE_MC_ARC_CCW,
             {{'Z', -20.0}, {'X', 10.0}, {'K', -5.0}, {'I', 0.0}},
             2,
             -15.0,
             15.0},
            {"quarter to the top",
             EXE_MC_ARC_CCW,
             {{'Z', -15.0}, {'X', 15.0}, {'K', -5.0}, {'I', 0.0}},
             1,
             0,
             0},
            {"half circle", EXE_MC_ARC_CW, {{'Z', -10.0}, {'X', 0.0}, {'I', -5.0}, {'K', 0.0}}, 2, -5.0, 5.0},
        };
        for (const auto& r : rows) {
            TType2Rig rig({{EXE_MC_POSITIONING, {{'X', 10.0}, {'Z', 2.0}}},
                           {EXE_MC_LINEAR, {{'Z', -10.0}}},
                           {r.code, r.words}});
            double u = 0.0, w = 0.0;
            ASSERT_EQ(rig.pg.PG_bCvtCycTypeII(u, w), 1) << r.name;
            std::vector<Edge> arcs;
            for (const Edge& e : rig.edges())
                if (e.nKind >= PG_CPathGen::kEdgeArcCW) arcs.push_back(e);
            ASSERT_EQ(arcs.size(), r.arcs) << r.name;
            if (r.arcs == 2) {
                EXPECT_NEAR(arcs[0].daEnd[0], r.splitZ, 1e-9) << r.name;
                EXPECT_NEAR(arcs[0].daEnd[1], r.splitX, 1e-9) << r.name;
                EXPECT_NEAR(arcs[1].daStart[0], r.splitZ, 1e-9) << r.name;
            }
        }
    }
    {
        // u = 0.4, w = 0.2 on an outer profile: every edge 0.4 right of its travel, the open start and end
        // by (0.4, 0.4).
        TType2Rig rig({{EXE_MC_POSITIONING, {{'X', 10.0}, {'Z', 2.0}}},
                       {EXE_MC_LINEAR, {{'Z', -10.0}}},
                       {EXE_MC_LINEAR, {{'X', 30.0}, {'Z', -20.0}}},
                       {EXE_MC_LINEAR, {{'X', 50.0}}}});
        double u = 0.4, w = 0.2;
        ASSERT_EQ(rig.pg.PG_bCvtCycTypeII(u, w), 1);
        const auto e = rig.edges();
        ASSERT_EQ(e.size(), 4u);
        EXPECT_NEAR(e[0].daStart[0], 2.4, kEps);
        EXPECT_NEAR(e[0].daStart[1], 50.4, kEps);
        EXPECT_NEAR(e[3].daEnd[0], -19.6, kEps);
        EXPECT_NEAR(e[3].daEnd[1], 50.4, kEps);
        // Right of travel: the line along -Z at X10 moves to X10.4, the slope by 0.4 along its normal.
        EXPECT_NEAR(e[1].daStart[1], 10.4, kEps);
        EXPECT_NEAR(e[1].daEnd[1], 10.4, kEps);
        const double dz = -10.0, dx = 20.0, len = std::hypot(dz, dx);
        const double nz = dx / len * 0.4, nx = -dz / len * 0.4;
        // The slope's offset line holds the joint with the next edge (the vertical at Z-20 moved to -19.6).
        EXPECT_NEAR(e[2].daEnd[0], -19.6, kEps);
        const double t = (e[2].daEnd[0] - (-10.0 + nz)) / dz;
        EXPECT_NEAR(e[2].daEnd[1], 10.0 + nx + t * dx, 1e-9);
    }
}

TEST(PG_TurnType2, CrossingsAndMovesKeepTheirBounds) {
    {
        // A level through a vertex meets both of its edges (an odd count); beyond the crossing tolerance,
        // two nudges away, it meets one.
        TType2Rig rig({{EXE_MC_POSITIONING, {{'X', 10.0}, {'Z', 2.0}}},
                       {EXE_MC_LINEAR, {{'Z', -10.0}}},
                       {EXE_MC_LINEAR, {{'X', 30.0}}},
                       {EXE_MC_LINEAR, {{'Z', -20.0}, {'X', 50.0}}}});
        double u = 0.0, w = 0.0;
        ASSERT_EQ(rig.pg.PG_bCvtCycTypeII(u, w), 1);
        ASSERT_EQ(rig.pg.CV_find_x(30.0, 0, rig.pg.PG_nGetEdgeCount() - 1), 1);
        EXPECT_EQ(rig.pg.PG_nGetCrossCount(), 3);
        ASSERT_EQ(rig.pg.CV_find_x(30.0 - 2e-6, 0, rig.pg.PG_nGetEdgeCount() - 1), 1);
        EXPECT_EQ(rig.pg.PG_nGetCrossCount(), 2);
    }
    {
        // An arc move that would sweep half a turn or more from where the tool stands writes nothing; a
        // quarter turn is written.
        TProfileRig rig(0.0, 10.0);
        const double target[2] = {-10.0, 10.0}, centre[2] = {-5.0, 10.0};
        EXPECT_EQ(rig.pg.SV_actuate_tool(PG_CPathGen::kEdgeArcCW, target, centre, 0), 1);
        EXPECT_TRUE(rig.records.empty());
        const double quarter[2] = {-5.0, 15.0};
        EXPECT_EQ(rig.pg.SV_actuate_tool(PG_CPathGen::kEdgeArcCCW, quarter, centre, 0), 1);
        rig.drain();
        EXPECT_EQ(rig.records.size(), 1u);
    }
    {
        // 101 edges, 31 crossings, 101 grooves: error 33, nothing beyond a table.
        Profile teeth = {{EXE_MC_POSITIONING, {{'X', 10.0}, {'Z', 2.0}}}};
        for (int i = 0; i < 100; ++i)
            teeth.push_back({EXE_MC_LINEAR, {{'Z', -1.0 - i}, {'X', i % 2 ? 10.0 : 20.0}}});
        TType2Rig many(teeth);
        double u = 0.0, w = 0.0;
        EXPECT_EQ(many.pg.PG_bCvtCycTypeII(u, w), 0);
        EXPECT_EQ(many.lastError(), ERR_CYCLE_MOVE);
        EXPECT_EQ(many.pg.PG_nGetEdgeCount(), 0);

        Profile saw = {{EXE_MC_POSITIONING, {{'X', 10.0}, {'Z', 2.0}}}};
        for (int i = 0; i < 40; ++i)
            saw.push_back({EXE_MC_LINEAR, {{'Z', -1.0 - i}, {'X', i % 2 ? 10.0 : 20.0}}});
        TType2Rig crossings(saw);
        ASSERT_EQ(crossings.pg.PG_bCvtCycTypeII(u, w), 1);
        EXPECT_EQ(crossings.pg.CV_find_x(15.0, 0, crossings.pg.PG_nGetEdgeCount() - 1), 0);
        EXPECT_EQ(crossings.lastError(), ERR_CYCLE_MOVE);
        EXPECT_LE(crossings.pg.PG_nGetCrossCount(), PG_CPathGen::kMaxCrossings);

        TProfileRig grooves;
        const double p[2] = {0.0, 0.0};
        for (int i = 0; i < PG_CPathGen::kMaxGrooves; ++i)
            ASSERT_EQ(grooves.pg.G7_push_groove(0, 1, p, p), 1);
        EXPECT_EQ(grooves.pg.G7_push_groove(0, 1, p, p), 0);
        EXPECT_EQ(grooves.lastError(), ERR_CYCLE_MOVE);
    }
}

// No record of the type II roughing comes nearer the programmed profile than the allowance (0.4, the
// larger of u and w): the pocket's walls and floor keep it as the main region does.
TEST(PG_TurnType2, RoughingKeepsTheAllowanceEverywhere) {
    TProfileRig rig(2.0, 50.0);
    rig.w.sys(10819) = 8.0;
    rig.w.sys(10820) = 1.0;
    const std::vector<std::array<double, 2>> contour = {{2.0, 10.0},   {-10.0, 10.0}, {-10.0, 30.0},
                                                        {-20.0, 30.0}, {-20.0, 15.0}, {-30.0, 15.0},
                                                        {-30.0, 40.0}, {-40.0, 40.0}, {-40.0, 50.0}};
    Profile p = {{EXE_MC_POSITIONING, {{'X', contour[0][1]}, {'Z', contour[0][0]}}}};
    for (std::size_t i = 1; i < contour.size(); ++i)
        p.push_back({EXE_MC_LINEAR, {{'Z', contour[i][0]}, {'X', contour[i][1]}}});
    ASSERT_EQ(
        rig.cycle(
            EXE_MC_TURN_CYCLE,
            {{'P', 10, kNoPoint}, {'Q', 20, kNoPoint}, {'X', 0.4, kPoint, kInc}, {'Z', 0.2, kPoint, kInc}},
            p),
        1);
    auto distance = [&](double z, double x) {
        double best = 1e300;
        for (std::size_t i = 1; i < contour.size(); ++i) {
            const double az = contour[i - 1][0], ax = contour[i - 1][1];
            const double dz = contour[i][0] - az, dx = contour[i][1] - ax;
            double t = ((z - az) * dz + (x - ax) * dx) / (dz * dz + dx * dx);
            t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
            best = std::min(best, std::hypot(z - az - t * dz, x - ax - t * dx));
        }
        return best;
    };
    const auto m = rig.moves();
    ASSERT_GT(m.size(), 20u);
    bool pocket = false;
    for (const auto& r : m) {
        EXPECT_GE(distance(r.z, r.x), 0.4 - 1e-6) << "record to Z" << r.z << " X" << r.x;
        if (r.z < -20.0 && r.z > -30.0 && r.x < 30.0) pocket = true;
    }
    EXPECT_TRUE(pocket) << "the pocket is roughed";
    EXPECT_NEAR(m.back().z, 2.0, kEps);
    EXPECT_NEAR(m.back().x, 50.0, kEps);
}
