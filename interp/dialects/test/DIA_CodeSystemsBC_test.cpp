// The G-code tables of the lathe code systems B (FTB) and C (FTC): their counts, their change lists on
// FTA's and FTB's tables, what the executor does with them block by block and their set-up reset, where
// the distance, feed and units groups take their defaults from the machine parameters.
#include "DIA_FamilyRig.h"
#include "DIA_MillGCodes.h"
#include "DIA_TChangeList.h"
#include "DIA_TurnGCodesBC.h"
#include "FTA_Dialect.h"
#include "FTB_Dialect.h"
#include "FTC_Dialect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DIA_Test::TFamilyRig;
using Actions = std::vector<std::pair<int, int>>;

int nAccepted(const EXE_TGCodeTables& t) {
    int n = 0;
    for (int i = 0; i < t.nIntCnt; ++i)
        n += !DIA::bEmptyCode(t.tpInt[i]);
    return n;
}

int nDiffering(const EXE_TGCodeTables& a, const EXE_TGCodeTables& b) {
    int n = 0;
    for (int i = 0; i < a.nIntCnt && i < b.nIntCnt; ++i)
        n += !DIA::bSameCode(a.tpInt[i], b.tpInt[i]);
    return n;
}

int nDifferingGroups(const EXE_TGCodeTables& a, const EXE_TGCodeTables& b) {
    int n = 0;
    for (std::size_t g = 0; g < EXE_kModalGroupCnt; ++g)
        n += !DIA::bSameGroup(a.tpGroups[g], b.tpGroups[g]);
    return n;
}

TEST(DIA_CodeSystemsBC, CountsGroupsAndChangeLists) {
    const EXE_TGCodeTables& fta = FTA_tGetGCodeTables();
    const EXE_TGCodeTables& ftb = FTB_tGetGCodeTables();
    const EXE_TGCodeTables& ftc = FTC_tGetGCodeTables();
    for (const auto& [name, t] : {std::pair{"FTB", &ftb}, std::pair{"FTC", &ftc}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(t->nIntCnt, 114);
        EXPECT_EQ(nAccepted(*t), 68);
        // The one-entry decimal table.
        ASSERT_EQ(t->nDecCnt, 1);
        EXPECT_EQ(t->tpDec[0].dValue, DIA::kaNoDecCodes[0].dValue);
        EXPECT_EQ(t->tpDec[0].usAction, DIA::kaNoDecCodes[0].usAction);
    }
    EXPECT_EQ(nDiffering(ftb, fta), 13);
    EXPECT_EQ(nDiffering(ftc, ftb), 13);
    EXPECT_EQ(std::size(DIA::kaFTBIntChanges), 13u);
    EXPECT_EQ(std::size(DIA::kaFTCIntChanges), 13u);
    // FTB and FTC share one modal-group table of 15 rows: FTA's with groups 3 and 19 added, 5 changed.
    EXPECT_EQ(nDifferingGroups(ftb, ftc), 0);
    EXPECT_EQ(nDifferingGroups(ftb, fta), 3);
    int groups = 0;
    for (std::size_t g = 0; g < EXE_kModalGroupCnt; ++g)
        groups += !DIA::bEmptyGroup(ftb.tpGroups[g]);
    EXPECT_EQ(groups, 15);
    // Lists that say what they do not do are refused (as a constant expression they stop the build).
    constexpr DIA::TGChange addHeld[] = {{91, DIA::TChange::Add, EXE_GM_DISTANCE, 0, 0, EXE_MC_INCREMENTAL}};
    static_assert(DIA::szCodeFault<114>(DIA::kaFTBInt, addHeld) != nullptr);
    static_assert(DIA::szCodeFault<114>(DIA::kaFTAInt, addHeld) == nullptr);
    constexpr DIA::TGChange removeAbsent[] = {{79, DIA::TChange::Remove}};
    static_assert(DIA::szCodeFault<114>(DIA::kaFTAInt, removeAbsent) != nullptr);
    static_assert(DIA::szCodeFault<114>(DIA::kaFTBInt, removeAbsent) == nullptr);
    constexpr DIA::TGroupChange addUsed[] = {{EXE_GM_DISTANCE, DIA::TChange::Add, EXE_GK_ALWAYS, 1, 0, 0.0}};
    static_assert(DIA::szGroupFault(DIA::kaFTBGroups, addUsed) != nullptr);
    static_assert(DIA::szGroupFault(DIA::kaFTAGroups, addUsed) == nullptr);
}

const DIA_Test::TFamilyParts kFTB = DIA_Test::tFamily<FTB_CParser, FTB_CExecutor>("FTB");
const DIA_Test::TFamilyParts kFTC = DIA_Test::tFamily<FTC_CParser, FTC_CExecutor>("FTC");

// One block after the set-up reset: accepted with its actions (code, takes the address words) and the
// modal value it leaves in a group, or refused.
TEST(DIA_CodeSystemsBC, BlocksThroughTheExecutor) {
    struct TCase {
        const DIA_Test::TFamilyParts& f;
        const char* szBlock;
        int nError; // -1: accepted
        Actions tActions;
        int nGroup = -1; // a group whose modal value the block sets
        double dModal = 0.0;
    };
    const TCase cases[] = {
        {kFTB, "G90", -1, {{EXE_MC_ABSOLUTE, 0}}, EXE_GM_DISTANCE, 90.0},
        {kFTB, "G91", -1, {{EXE_MC_INCREMENTAL, 0}}, EXE_GM_DISTANCE, 91.0},
        {kFTB, "G77 X20. Z-30. F0.2", -1, {{EXE_MC_FEED, 1}, {EXE_MC_DIA_CYCLE, 1}}, EXE_GM_MOTION, 77.0},
        {kFTB, "G78 X20. Z-30. F1.5", -1, {{EXE_MC_FEED, 1}, {EXE_MC_THREAD_CYCLE, 1}}},
        {kFTB, "G79 X20. Z-3. F0.2", -1, {{EXE_MC_FEED, 1}, {EXE_MC_END_TURN_CYCLE, 1}}},
        {kFTB, "G33 Z-10. F1.5", -1, {{EXE_MC_FEED, 1}, {EXE_MC_CON_THREAD, 1}}, EXE_GM_MOTION, 33.0},
        {kFTB, "G32 Z-10. F1.5", 30, {}},
        {kFTB, "G50 X100. Z50.", 30, {}},
        {kFTB, "G92 X100. Z50.", -1, {{EXE_MC_WORK_COORD, 1}}},
        {kFTB, "G98", -1, {{EXE_MC_RETURN_INITIAL, 0}}, EXE_GM_RETURN_LEVEL, 98.0},
        {kFTB, "G99", -1, {{EXE_MC_RETURN_R, 0}}, EXE_GM_RETURN_LEVEL, 99.0},
        {kFTB, "G94", -1, {{EXE_MC_FEED_PER_MIN, 0}}, EXE_GM_FEED_MODE, 94.0},
        {kFTB, "G95", -1, {{EXE_MC_FEED_PER_REV, 0}}, EXE_GM_FEED_MODE, 95.0},
        {kFTB, "G70 P10 Q20", -1, {{EXE_MC_FINISH_CYCLE, 1}}},
        {kFTB, "G20", -1, {{EXE_MC_INCH, 0}}, EXE_GM_UNITS, 20.0},
        {kFTB, "G24", 30, {}},
        {kFTC, "G20 X20. Z-30. F0.2", -1, {{EXE_MC_FEED, 1}, {EXE_MC_DIA_CYCLE, 1}}, EXE_GM_MOTION, 20.0},
        {kFTC, "G21 X20. Z-30. F1.5", -1, {{EXE_MC_FEED, 1}, {EXE_MC_THREAD_CYCLE, 1}}},
        {kFTC, "G24 X20. Z-3. F0.2", -1, {{EXE_MC_FEED, 1}, {EXE_MC_END_TURN_CYCLE, 1}}},
        {kFTC, "G70", -1, {{EXE_MC_INCH, 0}}, EXE_GM_UNITS, 70.0},
        {kFTC, "G71", -1, {{EXE_MC_METRIC, 0}}, EXE_GM_UNITS, 71.0},
        {kFTC, "G72 P10 Q20", -1, {{EXE_MC_FINISH_CYCLE, 1}}},
        {kFTC, "G73 U2. R0.5", -1, {{EXE_MC_TURN_CYCLE, 1}}},
        {kFTC, "G77 X20. Z-30. P3000 Q2000 F0.1", -1, {{EXE_MC_FEED, 1}, {EXE_MC_DIA_DRILL_CYCLE, 1}}},
        {kFTC, "G78 X27.4 Z-30. P1300 Q400 F2.0", -1, {{EXE_MC_FEED, 1}, {EXE_MC_MULTI_THREAD_CYCLE, 1}}},
        {kFTC, "G79 X20. Z-3.", 30, {}},
        {kFTC, "G91", -1, {{EXE_MC_INCREMENTAL, 0}}, EXE_GM_DISTANCE, 91.0},
        {kFTC, "G98", -1, {{EXE_MC_RETURN_INITIAL, 0}}, EXE_GM_RETURN_LEVEL, 98.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f.szName) + " " + c.szBlock);
        TFamilyRig r(c.f);
        r.expectOutcome(c.szBlock, c.nError, c.tActions);
        if (c.nError < 0 && c.nGroup >= 0) {
            EXPECT_EQ(r.act().daModalG[c.nGroup], c.dModal);
        }
    }
}

TEST(DIA_CodeSystemsBC, CycleCancelTakesTheMotionGroup) {
    // After G1, a block G80, then a block with only an X word: G80 carries the motion flag in both.
    for (const DIA_Test::TFamilyParts* f : {&kFTB, &kFTC}) {
        SCOPED_TRACE(f->szName);
        TFamilyRig r(*f);
        ASSERT_EQ(r.run("G1 X0. F100."), 1);
        ASSERT_EQ(r.run("G80"), 1);
        EXPECT_EQ(r.exe->EXE_ucGetMotionGroup(), EXE_GM_CANNED_CYCLE);
        ASSERT_EQ(r.run("X10."), 1);
        EXPECT_EQ(r.actions(), (Actions{{EXE_MC_CYCLE_OFF, 1}}));
    }
}

// The set-up reset: the value written into the backup map's modal row and the action loaded for it, by
// the machine parameters of the groups that take their defaults from them. FTB's and FTC's polar group
// keeps FTA's G113 default inside their count.
TEST(DIA_CodeSystemsBC, DefaultsOfTheSetUpReset) {
    const struct {
        const DIA_Test::TFamilyParts& f;
        int nParam; // machine parameter set to 1 before the reset, 0: none
        int nGroup;
        double dValue;
        int nAction;
    } cases[] = {
        {kFTB, 0, EXE_GM_FEED_MODE, 95.0, EXE_MC_FEED_PER_REV},
        {kFTC, 0, EXE_GM_FEED_MODE, 95.0, EXE_MC_FEED_PER_REV},
        {kFTB, 0, EXE_GM_RETURN_LEVEL, 98.0, EXE_MC_RETURN_INITIAL},
        {kFTB, 0, EXE_GM_DISTANCE, 90.0, EXE_MC_ABSOLUTE},
        {kFTB, 10914, EXE_GM_DISTANCE, 91.0, EXE_MC_INCREMENTAL},
        {kFTC, 10914, EXE_GM_DISTANCE, 91.0, EXE_MC_INCREMENTAL},
        {kFTB, 0, EXE_GM_UNITS, 21.0, EXE_MC_METRIC},
        {kFTC, 0, EXE_GM_UNITS, 71.0, EXE_MC_METRIC},
        {kFTB, 10915, EXE_GM_UNITS, 20.0, EXE_MC_INCH},
        {kFTC, 10915, EXE_GM_UNITS, 70.0, EXE_MC_INCH},
        {kFTB, 0, EXE_GM_PLANE, 18.0, EXE_MC_PLANE_ZX},
        {kFTC, 0, EXE_GM_POLAR_INTERP, 113.0, EXE_MC_RPOLAR_OFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f.szName) + " parameter " + std::to_string(c.nParam) + " group " +
                     std::to_string(c.nGroup));
        TFamilyRig r(c.f);
        if (c.nParam != 0) {
            r.w.sys(c.nParam) = 1.0;
            r.reset(0);
        }
        EXPECT_EQ(r.w.bak(TFamilyRig::kBak + c.nGroup), c.dValue);
        EXPECT_EQ(r.act().daModalG[c.nGroup], c.dValue);
        EXPECT_EQ(r.act().usaModal[c.nGroup], c.nAction);
    }
    // Every fixed default names a code of the family with the group's own default action (none is left to
    // the empty entry's 0 or to a value beyond the count, as KWA's and VRT's are).
    for (const auto& [f, t] :
         {std::pair{&kFTB, &FTB_tGetGCodeTables()}, std::pair{&kFTC, &FTC_tGetGCodeTables()}}) {
        TFamilyRig r(*f);
        for (int g = 1; g < static_cast<int>(EXE_kModalGroupCnt); ++g) {
            const EXE_TModalGroupEntry& e = t->tpGroups[g];
            if (e.ucKind == EXE_GK_UNUSED || e.ucParam || g == EXE_GM_WORK_COORD) continue;
            SCOPED_TRACE(std::string(f->szName) + " group " + std::to_string(g));
            EXPECT_EQ(r.act().daModalG[g], e.dDftValue);
            EXPECT_EQ(r.act().usaModal[g], e.usDftAction);
        }
    }
}

} // namespace
