// The G-code tables of the turning families FTA, FTA15, KWA and VRT, beside QT10's: which tables are the
// same, their counts and change lists, and what the executor does with them block by block and at the
// set-up reset.
#include "DIA_FamilyRig.h"
#include "DIA_MillGCodes.h"
#include "DIA_TChangeList.h"
#include "DIA_TurnGCodes.h"
#include "FM_Dialect.h"
#include "FTA15_Dialect.h"
#include "FTA_Dialect.h"
#include "KWA_Dialect.h"
#include "QT10_Dialect.h"
#include "VRT_Dialect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using DIA_Test::TFamilyRig;
using Actions = std::vector<std::pair<int, int>>;

// Compares the groups entry by entry and not by address, so equal copies held by two families
// count as the same table. One differing group gives false.
bool bSameGroups(const EXE_TGCodeTables& a, const EXE_TGCodeTables& b) {
    for (std::size_t g = 0; g < EXE_kModalGroupCnt; ++g)
        if (!DIA::bSameGroup(a.tpGroups[g], b.tpGroups[g])) return false;
    return true;
}

// Looks at the integer codes that both tables hold. Codes past the end of the shorter table are
// not counted: FTA (114) against KWA (100) compares G0 to G99, and the missing G100 to G113 add
// nothing. Decimal codes are left out as well.
int nDiffering(const EXE_TGCodeTables& a, const EXE_TGCodeTables& b) {
    int n = 0;
    for (int i = 0; i < a.nIntCnt && i < b.nIntCnt; ++i)
        n += !DIA::bSameCode(a.tpInt[i], b.tpInt[i]);
    return n;
}

TEST(DIA_TurningTables, CountsGroupsAndChangeLists) {
    const struct {
        const char* szName;
        const EXE_TGCodeTables& t;
        // nAccepted counts integer codes alone, as the decimal ones have their own count in nDec.
        // A negative nChangedFromFTA skips the comparison with FTA, as for VRT.
        int nCnt, nAccepted, nDec, nChangedFromFTA;
    } cases[] = {{"FTA", FTA_tGetGCodeTables(), 114, 64, 1, 0},
                 {"FTA15", FTA15_tGetGCodeTables(), 114, 66, 1, 2},
                 {"KWA", KWA_tGetGCodeTables(), 100, 62, 2, 10},
                 {"VRT", VRT_tGetGCodeTables(), 100, 41, 1, -1}};
    const EXE_TGCodeTables& fta = FTA_tGetGCodeTables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.t.nIntCnt, c.nCnt);
        int accepted = 0;
        for (int n = 0; n < c.t.nIntCnt; ++n)
            accepted += !DIA::bEmptyCode(c.t.tpInt[n]);
        EXPECT_EQ(accepted, c.nAccepted);
        EXPECT_EQ(c.t.nDecCnt, c.nDec);
        if (c.nChangedFromFTA >= 0) {
            EXPECT_EQ(nDiffering(c.t, fta), c.nChangedFromFTA);
        }
        EXPECT_TRUE(bSameGroups(c.t, fta)) << "the four share FTA's modal-group table";
        // These two must differ, which also shows that bSameGroups can tell tables apart and does
        // not simply return true.
        EXPECT_FALSE(bSameGroups(c.t, QT10_tGetGCodeTables()));
        EXPECT_FALSE(bSameGroups(c.t, FM_tGetGCodeTables()));
    }
    // Counting the used groups of FTA is enough for all four families, since the loop above found
    // their group tables equal.
    int groups = 0;
    for (std::size_t g = 0; g < EXE_kModalGroupCnt; ++g)
        groups += !DIA::bEmptyGroup(fta.tpGroups[g]);
    EXPECT_EQ(groups, 13);
    EXPECT_EQ(std::size(DIA::kaFTA15IntChanges), 2u);
    // QT10 is FTA15 with G31 and G80 changed.
    EXPECT_EQ(nDiffering(QT10_tGetGCodeTables(), FTA15_tGetGCodeTables()), 2);
    // Together with the count of 2 above, these two lines pin the whole difference: G31 and G80
    // differ, so no other integer code does.
    EXPECT_FALSE(DIA::bSameCode(QT10_tGetGCodeTables().tpInt[31], FTA15_tGetGCodeTables().tpInt[31]));
    EXPECT_FALSE(DIA::bSameCode(QT10_tGetGCodeTables().tpInt[80], FTA15_tGetGCodeTables().tpInt[80]));
    // A list that adds what the base holds, or cuts a table below its base, is refused.
    constexpr DIA::TGChange addHeld[] = {{9, DIA::TChange::Add, 0, 0, 0, EXE_MC_INPOS_CHECK}};
    // Checked while compiling, so a wrong verdict stops the build. FTA15 already holds G9, so
    // adding it is a fault.
    static_assert(DIA::szCodeFault<114>(DIA::kaFTA15Int, addHeld) != nullptr);
    // G9 is free in FTA, so the fault here comes from the size: 100 entries cannot hold a base of
    // 114.
    static_assert(DIA::szCodeFault<100>(DIA::kaFTAInt, addHeld) != nullptr);
    // The same list with the full size is accepted, which shows that the two refusals above have
    // their own causes.
    static_assert(DIA::szCodeFault<114>(DIA::kaFTAInt, addHeld) == nullptr);
    // FTA's and VRT's empty entries.
    const auto empty = [](const EXE_TGCodeTables& t) {
        std::set<int> e;
        for (int n = 0; n < t.nIntCnt; ++n)
            if (DIA::bEmptyCode(t.tpInt[n])) e.insert(n);
        return e;
    };
    // Both ends are included. The set is taken by value and returned, so the caller has to assign
    // the result back.
    const auto range = [](std::set<int> s, int a, int b) {
        for (int n = a; n <= b; ++n)
            s.insert(n);
        return s;
    };
    // Single gaps first, then the ranges. The 9 singles and the 41 numbers in the ranges make 50
    // empty entries, which agrees with the 64 accepted codes out of 114 checked above.
    std::set<int> ftaEmpty{24, 29, 33, 35, 51, 85, 91, 93, 95};
    // Only the first element names its type; the braced pairs after it take their type from it, so
    // the first must stay a spelled-out std::pair.
    for (auto [a, b] : {std::pair{5, 9},
                        {11, 16},
                        {38, 39},
                        {43, 49},
                        {60, 64},
                        {77, 79},
                        {81, 82},
                        {100, 106},
                        {108, 111}})
        ftaEmpty = range(ftaEmpty, a, b);
    EXPECT_EQ(empty(fta), ftaEmpty);
    // 4 singles and 55 numbers in ranges make 59 empty entries, leaving the 41 accepted codes of
    // the 100.
    std::set<int> vrtEmpty{51, 91, 93, 95};
    for (auto [a, b] :
         {std::pair{5, 8}, {11, 19}, {24, 26}, {33, 39}, {43, 49}, {54, 60}, {62, 63}, {65, 67}, {77, 89}})
        vrtEmpty = range(vrtEmpty, a, b);
    EXPECT_EQ(empty(VRT_tGetGCodeTables()), vrtEmpty);
}

const DIA_Test::TFamilyParts kFTA = DIA_Test::tFamily<FTA_CParser, FTA_CExecutor>("FTA");
const DIA_Test::TFamilyParts kFTA15 = DIA_Test::tFamily<FTA15_CParser, FTA15_CExecutor>("FTA15");
const DIA_Test::TFamilyParts kKWA = DIA_Test::tFamily<KWA_CParser, KWA_CExecutor>("KWA");
const DIA_Test::TFamilyParts kVRT = DIA_Test::tFamily<VRT_CParser, VRT_CExecutor>("VRT");

// One block after the set-up reset: accepted with its actions (code, takes the address words), or refused.
TEST(DIA_TurningTables, BlocksThroughTheExecutor) {
    // The family is held by reference, so it has to outlive the list; the constants above do.
    struct TCase {
        const DIA_Test::TFamilyParts& f;
        const char* szBlock;
        int nError; // -1: accepted
        Actions tActions;
    };
    // The actions are compared in order: the F word of the G90 block comes before its cycle. KWA's
    // table ends at G99, so G107, G112 and G113 are refused, while G12.1 and G13.1 are accepted as
    // decimal codes.
    std::vector<TCase> cases = {
        {kFTA, "G90 X20 Z-30 F0.2", -1, {{EXE_MC_FEED, 1}, {EXE_MC_DIA_CYCLE, 1}}},
        {kFTA, "G91", 30, {}},
        {kFTA, "G50 X100. Z50.", -1, {{EXE_MC_WORK_COORD, 1}}},
        {kFTA, "G9", 30, {}},
        {kFTA, "G29 X1.", 30, {}},
        {kFTA, "G31.1 X1.", 30, {}},
        {kFTA, "G10.3", 30, {}},
        {kFTA, "G31 X1.", -1, {{EXE_MC_SKIP_1, 1}}},
        {kFTA15, "G9", -1, {{EXE_MC_INPOS_CHECK, 0}}},
        {kFTA15, "G29 X1.", -1, {{EXE_MC_FROM_REF, 1}}},
        {kFTA15, "G91", 30, {}},
        {kKWA, "G107 C1.", 30, {}},
        {kKWA, "G112", 30, {}},
        {kKWA, "G113", 30, {}},
        {kKWA, "G12.1", -1, {{EXE_MC_RPOLAR_ON, 0}}},
        {kKWA, "G13.1", -1, {{EXE_MC_RPOLAR_OFF, 0}}},
        {kKWA, "G7 X1.", -1, {{EXE_MC_ACCEPTED_G07, 1}}},
        {kKWA, "G61", -1, {{EXE_MC_EXACT_STOP_MODE, 0}}},
        {kVRT, "G90 X20. Z-30. F0.2", -1, {{EXE_MC_FEED, 1}, {EXE_MC_DIA_CYCLE, 1}}},
        {kVRT, "G61", -1, {{EXE_MC_EXACT_STOP_MODE, 0}}},
    };
    // FTA has entries for all four of these codes, so they are among the 10 changes counted for
    // KWA.
    for (const char* refused : {"G25", "G26", "G36 X1.", "G37 Z1."})
        cases.push_back({kKWA, refused, 30, {}});
    // Each of these codes falls in one of VRT's empty entries listed in the table test.
    for (const char* refused :
         {"G17",     "G18",    "G19",     "G54",     "G55",     "G56",     "G57",    "G58",
          "G59",     "G65 P1", "G66 P1",  "G67",     "G80",     "G81",     "G82",    "G83 X1.",
          "G84 X1.", "G85",    "G86 X1.", "G87 X1.", "G88 X1.", "G89 X1.", "G34 Z1."})
        cases.push_back({kVRT, refused, 30, {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f.szName) + " " + c.szBlock);
        // A new rig for each case, so that the modal state left by one block cannot affect the
        // next.
        TFamilyRig r(c.f);
        r.expectOutcome(c.szBlock, c.nError, c.tActions);
    }
}

TEST(DIA_TurningTables, ModalStateOfTheCodes) {
    // Feeds: group 5 per minute / per revolution, per revolution by default.
    {
        TFamilyRig r(kFTA);
        EXPECT_EQ(r.act().daModalG[EXE_GM_FEED_MODE], 99.0);
        // ASSERT and not EXPECT: if the block fails, the modal values read after it say nothing
        // about G98.
        ASSERT_EQ(r.run("G98"), 1);
        EXPECT_EQ(r.act().daModalG[EXE_GM_FEED_MODE], 98.0);
        EXPECT_EQ(r.act().usaModal[EXE_GM_FEED_MODE], EXE_MC_FEED_PER_MIN);
        ASSERT_EQ(r.run("G31 X1."), 1);
        // The skip group still reads -1.0 after the block, so a later block does not inherit the
        // skip.
        EXPECT_EQ(r.act().daModalG[EXE_GM_SKIP], -1.0) << "G31 is a one-shot code";
    }
    // After G1, a block G80, then a block with only an X word: FTA's G80 takes the motion group.
    for (const auto& [f, motionGroup, action] :
         {std::tuple{kFTA, 10, EXE_MC_CYCLE_OFF}, std::tuple{kFTA15, 10, EXE_MC_CYCLE_OFF},
          std::tuple{kKWA, 1, EXE_MC_LINEAR}}) {
        SCOPED_TRACE(f.szName);
        TFamilyRig r(f);
        ASSERT_EQ(r.run("G1 X0. F100."), 1);
        ASSERT_EQ(r.run("G80"), 1);
        EXPECT_EQ(r.exe->EXE_ucGetMotionGroup(), motionGroup);
        // A block without a G code repeats the code of the current motion group. In FTA and FTA15
        // that is now group 10 with the cycle cancel; in KWA G80 leaves group 1 in charge, so the
        // G1 from the first block moves the axis.
        ASSERT_EQ(r.run("X10."), 1);
        EXPECT_EQ(r.actions(), (Actions{{action, 1}}));
    }
}

// The set-up reset: the values the initialisation writes into the backup map's modal row and what the
// loading makes of them. KWA's and VRT's G113 lies beyond their count: the loading reads no entry for it.
TEST(DIA_TurningTables, DefaultsOfTheSetUpReset) {
    // Backup and loaded value are listed apart because they can differ: VRT's plane is -1.0 in the
    // backup but 19.0 once loaded. The actions differ too: KWA's 25 lies inside its table and
    // gives 0, while 113 lies past the 100 entries and gives EXE_kNoAction.
    const struct {
        const DIA_Test::TFamilyParts& f;
        int nGroup;
        double dBackup, dLoaded;
        int nAction;
    } cases[] = {
        {kFTA, EXE_GM_WAIT_FLAG, -1.0, -1.0, 0},
        {kFTA15, EXE_GM_WAIT_FLAG, -1.0, -1.0, 0},
        {kFTA, EXE_GM_PLANE, 18.0, 18.0, EXE_MC_PLANE_ZX},
        {kFTA, EXE_GM_POLAR_INTERP, 113.0, 113.0, EXE_MC_RPOLAR_OFF},
        {kKWA, EXE_GM_POLAR_INTERP, 113.0, 113.0, EXE_kNoAction},
        {kKWA, EXE_GM_SPINDLE_CHECK, 25.0, 25.0, 0},
        {kVRT, EXE_GM_POLAR_INTERP, 113.0, 113.0, EXE_kNoAction},
        {kVRT, EXE_GM_PLANE, -1.0, 19.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f.szName) + " group " + std::to_string(c.nGroup));
        // No block is run here, so the values checked are those the rig's set-up left behind.
        TFamilyRig r(c.f);
        EXPECT_EQ(r.w.bak(TFamilyRig::kBak + c.nGroup), c.dBackup);
        EXPECT_EQ(r.act().daModalG[c.nGroup], c.dLoaded);
        EXPECT_EQ(r.act().usaModal[c.nGroup], c.nAction);
    }
    // Groups whose fixed default names no code of the family (group 14 always starts at 0.0).
    for (const auto& [f, t, expected] :
         {std::tuple{"KWA", &KWA_tGetGCodeTables(), std::set<int>{8, 20}},
          std::tuple{"VRT", &VRT_tGetGCodeTables(), std::set<int>{8, 10, 12, 20}},
          std::tuple{"FTA", &FTA_tGetGCodeTables(), std::set<int>{}}}) {
        SCOPED_TRACE(f);
        std::set<int> orphans;
        for (int g = 1; g < static_cast<int>(EXE_kModalGroupCnt); ++g) {
            const EXE_TModalGroupEntry& e = t->tpGroups[g];
            // Skips unused groups, groups whose default is tied to a parameter, and the work
            // coordinate group, whose 0.0 would otherwise be looked up as G0.
            if (e.ucKind == EXE_GK_UNUSED || e.ucParam || g == EXE_GM_WORK_COORD) continue;
            const int n = static_cast<int>(e.dDftValue);
            // The cast cuts off the fraction, so a default such as 12.1 becomes 12, no longer
            // matches and is passed over; the integer table cannot answer for it.
            if (n != e.dDftValue) continue; // a decimal default
            // The count is tested first, so that a default past the end is not looked up: 113
            // against KWA's 100 entries makes an orphan at once.
            if (n >= t->nIntCnt || DIA::bEmptyCode(t->tpInt[n])) orphans.insert(g);
        }
        EXPECT_EQ(orphans, expected);
    }
}

} // namespace
