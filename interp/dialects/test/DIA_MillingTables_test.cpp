// The G-code tables of the milling families FM, FM15, VRTM and DORM, beside QM10's: which tables are the
// same, their counts and change lists, the change-list helper's refusals, and what the executor does
// with the tables block by block.
#include "DIA_FamilyRig.h"
#include "DIA_MillGCodes.h"
#include "DIA_TChangeList.h"
#include "DORM_Dialect.h"
#include "FM15_Dialect.h"
#include "FM_Dialect.h"
#include "QM10_Dialect.h"
#include "VRTM_Dialect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using DIA_Test::TFamilyRig;
using Actions = std::vector<std::pair<int, int>>;

struct TTables {
    const char* szName;
    const EXE_TGCodeTables& t;
};
const TTables kaTables[] = {{"FM", FM_tGetGCodeTables()},
                            {"FM15", FM15_tGetGCodeTables()},
                            {"VRTM", VRTM_tGetGCodeTables()},
                            {"DORM", DORM_tGetGCodeTables()},
                            {"QM10", QM10_tGetGCodeTables()}};

bool bSameInt(const EXE_TGCodeTables& a, const EXE_TGCodeTables& b) {
    if (a.nIntCnt != b.nIntCnt) return false;
    for (int n = 0; n < a.nIntCnt; ++n)
        if (!DIA::bSameCode(a.tpInt[n], b.tpInt[n])) return false;
    return true;
}
bool bSameDec(const EXE_TGCodeTables& a, const EXE_TGCodeTables& b) {
    if (a.nDecCnt != b.nDecCnt) return false;
    for (int i = 0; i < a.nDecCnt; ++i) {
        const EXE_TDecGCodeEntry &x = a.tpDec[i], &y = b.tpDec[i];
        if (x.dValue != y.dValue || x.ucGroup != y.ucGroup || x.ucMotion != y.ucMotion ||
            x.ucAxis != y.ucAxis || x.usAction != y.usAction)
            return false;
    }
    return true;
}
bool bSameGroups(const EXE_TGCodeTables& a, const EXE_TGCodeTables& b) {
    for (std::size_t g = 0; g < EXE_kModalGroupCnt; ++g)
        if (!DIA::bSameGroup(a.tpGroups[g], b.tpGroups[g])) return false;
    return true;
}

// FM and FM15 share the integer table; FM, FM15, VRTM and DORM share the modal-group table; every other
// pair of tables differs.
TEST(DIA_MillingTables, OnlyTheNamedTablesAreIdentical) {
    const std::set<std::pair<std::string, std::string>> sameInt{{"FM", "FM15"}};
    const std::set<std::string> groupShare{"FM", "FM15", "VRTM", "DORM"};
    for (std::size_t i = 0; i < std::size(kaTables); ++i)
        for (std::size_t j = i + 1; j < std::size(kaTables); ++j) {
            const TTables &a = kaTables[i], &b = kaTables[j];
            SCOPED_TRACE(std::string(a.szName) + "/" + b.szName);
            EXPECT_EQ(bSameInt(a.t, b.t), sameInt.count({a.szName, b.szName}) == 1);
            EXPECT_EQ(bSameGroups(a.t, b.t), groupShare.count(a.szName) && groupShare.count(b.szName));
            EXPECT_FALSE(bSameDec(a.t, b.t));
        }
}

TEST(DIA_MillingTables, CountsAndChangeLists) {
    const struct {
        const char* szName;
        const EXE_TGCodeTables& t;
        int nAccepted, nDec, nChangedFromFM;
    } cases[] = {{"FM", FM_tGetGCodeTables(), 76, 1, 0},
                 {"FM15", FM15_tGetGCodeTables(), 76, 12, 0},
                 {"VRTM", VRTM_tGetGCodeTables(), 73, 2, 6},
                 {"DORM", DORM_tGetGCodeTables(), 75, 7, 4}};
    const EXE_TGCodeTables& fm = FM_tGetGCodeTables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_EQ(c.t.nIntCnt, 100);
        int accepted = 0, changed = 0, groups = 0;
        for (int n = 0; n < c.t.nIntCnt; ++n) {
            accepted += !DIA::bEmptyCode(c.t.tpInt[n]);
            changed += !DIA::bSameCode(c.t.tpInt[n], fm.tpInt[n]);
        }
        for (std::size_t g = 0; g < EXE_kModalGroupCnt; ++g)
            groups += !DIA::bEmptyGroup(c.t.tpGroups[g]);
        EXPECT_EQ(accepted, c.nAccepted);
        EXPECT_EQ(c.t.nDecCnt, c.nDec);
        EXPECT_EQ(changed, c.nChangedFromFM);
        EXPECT_EQ(groups, 17);
    }
    // FM's empty entries.
    std::set<int> empty;
    for (int n = 0; n < fm.nIntCnt; ++n)
        if (DIA::bEmptyCode(fm.tpInt[n])) {
            empty.insert(n);
            EXPECT_EQ(fm.tpInt[n].ucMotion + fm.tpInt[n].ucAxis + fm.tpInt[n].usAction, 0) << "G" << n;
        }
    EXPECT_EQ(empty, (std::set<int>{5,  6,  7,  8,  11, 12, 13, 14, 24, 25, 26, 32,
                                    34, 35, 36, 38, 70, 71, 72, 75, 77, 78, 79, 93}));
    // The one-entry decimal table of a dialect without decimal codes.
    EXPECT_EQ(fm.tpDec[0].dValue, -1.0);
    EXPECT_EQ(fm.tpDec[0].ucGroup + fm.tpDec[0].ucMotion + fm.tpDec[0].ucAxis + fm.tpDec[0].usAction, 0);
}

// A change list must say what it does; the helper that builds the tables at compile time refuses the rest.
TEST(DIA_MillingTables, ChangeListRefusesWhatItDoesNotDo) {
    using DIA::TChange;
    using DIA::TGChange;
    using DIA::TGroupChange;
    constexpr TGChange sound[] = {
        {7, TChange::Add, 0, 0, 1, 34}, {15, TChange::Remove}, {80, TChange::Change, 10}};
    static_assert(DIA::szCodeFault<100>(DIA::kaFMInt, sound) == nullptr);
    static_assert(DIA::szCodeFault<100>(DIA::kaFMInt, {TGChange{1, TChange::Add, 1, 1, 1, 41}}) != nullptr);
    const struct {
        TGChange c;
        const char* szFault;
    } codes[] = {
        {{1, TChange::Add, 1, 1, 1, 41}, "change list: adds a code the base already holds"},
        {{6, TChange::Remove}, "change list: removes a code the base lacks"},
        {{1, TChange::Change, 1, 1, 1, 41}, "change list: changes a row to the fields it has"},
        {{6, TChange::Change, 0, 0, 1, 34}, "change list: changes a code the base lacks"},
        {{114, TChange::Add, 0, 0, 1, 34}, "change list: code beyond the count"},
    };
    for (const auto& c : codes) {
        const TGChange one[] = {c.c};
        const char* fault = DIA::szCodeFault<114>(DIA::kaFMInt, one);
        EXPECT_STREQ(fault ? fault : "", c.szFault) << int(c.c.ucCode);
    }
    constexpr TGChange twice[] = {{7, TChange::Add, 0, 0, 1, 34}, {7, TChange::Remove}};
    EXPECT_STREQ(DIA::szCodeFault<100>(DIA::kaFMInt, twice), "change list: rows out of order");
    const struct {
        TGroupChange c;
        const char* szFault;
    } groups[] = {
        {{1, TChange::Add, 1, 0, 41, 1.0}, "change list: adds a group the base already uses"},
        {{20, TChange::Remove}, "change list: removes a group the base does not use"},
        {{2, TChange::Change, 1, 0, 60, 97.0}, "change list: changes a group to the fields it has"},
    };
    for (const auto& g : groups) {
        const TGroupChange one[] = {g.c};
        const char* fault = DIA::szGroupFault(DIA::kaFMGroups, one);
        EXPECT_STREQ(fault ? fault : "", g.szFault) << int(g.c.ucGroup);
    }
}

const DIA_Test::TFamilyParts kFM = DIA_Test::tFamily<FM_CParser, FM_CExecutor>("FM");
const DIA_Test::TFamilyParts kFM15 = DIA_Test::tFamily<FM15_CParser, FM15_CExecutor>("FM15");
const DIA_Test::TFamilyParts kVRTM = DIA_Test::tFamily<VRTM_Parser, VRTM_Executor>("VRTM");
const DIA_Test::TFamilyParts kDORM = DIA_Test::tFamily<DORM_Parser, DORM_Executor>("DORM");
const DIA_Test::TFamilyParts kQM10 = DIA_Test::tFamily<QM10_CParser, QM10_CExecutor>("QM10");

struct TBlockCase {
    const DIA_Test::TFamilyParts& f;
    const char* szBlock;
    int nError; // -1: accepted
    Actions tActions;
};

// One block after the set-up reset: accepted with its actions (code, takes the address words), or refused.
TEST(DIA_MillingTables, BlocksThroughTheExecutor) {
    const TBlockCase cases[] = {
        {kFM, "G99", -1, {{238, 0}}},
        {kFM, "G100 X1.", 30, {}},
        {kFM, "G31.1 X1.", 30, {}},
        {kFM15, "G31.1 X1.", -1, {{250, 1}}},
        {kFM, "G1.0 X1.", -1, {{41, 1}}},
        {kFM, "G6 X1.", 30, {}},
        {kFM, "G52 G4 X10.", 31, {}},
        {kFM, "G4 G90 X10.", -1, {{62, 0}, {0, 1}}},
        {kFM, "G2 G3 X1. Y1.", -1, {{43, 1}}},
        {kFM, "G39 X10.", -1, {{20, 1}}},
        {kFM15, "G37 X1.", -1, {{30, 1}}},
        {kFM15, "G37.1 X1.", -1, {{30, 1}}},
        {kVRTM, "G15", 30, {}},
        {kVRTM, "G16", 30, {}},
        {kVRTM, "G39 X1.", 30, {}},
        {kVRTM, "G62", 30, {}},
        {kVRTM, "G31.3 X1.", 30, {}},
        {kVRTM, "G7 X1.", -1, {{34, 1}}},
        {kDORM, "G7 X1.", -1, {{34, 1}}},
        {kDORM, "G7.1 C10.", -1, {{243, 1}}},
        {kDORM, "G12.1", -1, {{240, 0}}},
        {kDORM, "G13.1", -1, {{239, 0}}},
        {kDORM, "G107 C1.", 30, {}},
        {kDORM, "G112", 30, {}},
        {kDORM, "G113", 30, {}},
        {kDORM, "G15", -1, {{233, 0}}},
        {kDORM, "G16", -1, {{234, 0}}},
        {kDORM, "G31.3 X1.", -1, {{252, 1}}},
        {kFM, "G5 X1.", 30, {}},
        {kFM, "G107 C1.", 30, {}},
        {kFM, "G112", 30, {}},
        {kFM, "G113", 30, {}},
        {kQM10, "G5 X1.", -1, {{37, 1}}},
        {kQM10, "G112", -1, {{240, 0}}},
        {kFM15, "G6.2", 30, {}},
        {kFM15, "G40.1", 30, {}},
        {kFM15, "G63.1", 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f.szName) + " " + c.szBlock);
        TFamilyRig r(c.f);
        r.expectOutcome(c.szBlock, c.nError, c.tActions);
    }
}

// Where a code leaves its mark on the modal state: one-shot codes leave none, modal codes set their group,
// and a cycle cancel takes the motion group only where G80 carries the motion flag.
TEST(DIA_MillingTables, ModalStateOfTheCodes) {
    {
        TFamilyRig r(kFM15);
        ASSERT_EQ(r.run("G31 X1."), 1);
        EXPECT_EQ(r.act().daModalG[EXE_GM_SKIP], -1.0) << "G31 is a one-shot code";
        ASSERT_EQ(r.run("G31.1 X1."), 1);
        EXPECT_EQ(r.act().daModalG[EXE_GM_SKIP], 31.1);
        EXPECT_EQ(r.exe->EXE_dFindGCode(EXE_MC_SKIP_1), 31.0) << "the integer table is searched first";
    }
    {
        TFamilyRig r(kDORM);
        ASSERT_EQ(r.run("G7.1 C10."), 1);
        ASSERT_EQ(r.run("G12.1"), 1);
        EXPECT_EQ(r.act().daModalG[EXE_GM_CYLINDRICAL], 7.1);
        EXPECT_EQ(r.act().daModalG[EXE_GM_POLAR_INTERP], 12.1);
    }
    // After G1, a block G80, then a block with only an X word.
    for (const auto& [f, motionGroup, action] :
         {std::tuple{kFM, 10, 77}, std::tuple{kVRTM, 1, 41}, std::tuple{kDORM, 1, 41}}) {
        SCOPED_TRACE(f.szName);
        TFamilyRig r(f);
        ASSERT_EQ(r.run("G1 X0. F100."), 1);
        ASSERT_EQ(r.run("G80"), 1);
        EXPECT_EQ(r.exe->EXE_ucGetMotionGroup(), motionGroup);
        ASSERT_EQ(r.run("X10."), 1);
        EXPECT_EQ(r.actions(), (Actions{{action, 1}}));
    }
}

// The defaults the initialisation writes into the backup map's modal row.
TEST(DIA_MillingTables, DefaultsOfTheInitialisation) {
    const struct {
        const DIA_Test::TFamilyParts& f;
        int nParam; // parameter set to 1.0 before the set-up reset (0: none)
        int nGroup;
        double dValue;
    } cases[] = {
        {kFM, 0, EXE_GM_PLANE, 17.0},           // plane parameter 0
        {kFM, 10917, EXE_GM_SCALING, 50.0},     // FM's scaling and rotation defaults are fixed
        {kFM, 10918, EXE_GM_ROTATION, 69.0},    //
        {kQM10, 10917, EXE_GM_SCALING, 51.0},   // QM10's follow the parameters
        {kQM10, 10918, EXE_GM_ROTATION, 68.0},  //
        {kFM, 0, EXE_GM_POLAR_INTERP, -1.0},    // unused groups in FM
        {kFM, 0, EXE_GM_WAIT_FLAG, -1.0},       //
        {kFM, 0, EXE_GM_RECORD_MODE, -1.0},     //
        {kQM10, 0, EXE_GM_POLAR_INTERP, 113.0}, // QM10's added groups
        {kQM10, 0, EXE_GM_WAIT_FLAG, 11.3},     //
        {kQM10, 0, EXE_GM_RECORD_MODE, 40.1},   //
        {kFM15, 0, EXE_GM_SKIP, -1.0},          // groups of the decimal codes start unused
        {kDORM, 0, EXE_GM_CYLINDRICAL, -1.0},   //
        {kVRTM, 0, EXE_GM_POLAR_COORD, 15.0},   // kept although VRTM has no G15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f.szName) + " group " + std::to_string(c.nGroup));
        TFamilyRig r(c.f);
        if (c.nParam) {
            r.w.sys(c.nParam) = 1.0;
            r.reset(0);
        }
        EXPECT_EQ(r.w.bak(TFamilyRig::kBak + c.nGroup), c.dValue);
    }
}

// Group 14 is 0.0 after every initialisation whatever its default; the value loads entry 0's action.
// VRTM's group 17 loads the empty entry's action 0.
TEST(DIA_MillingTables, LoadedModalActions) {
    for (const auto* f : {&kFM, &kFM15, &kVRTM, &kDORM})
        for (unsigned char keep : {0, 1}) {
            SCOPED_TRACE(std::string(f->szName) + (keep ? " operator reset" : " set-up reset"));
            TFamilyRig r(*f);
            ASSERT_EQ(r.run("G55"), 1);
            r.reset(keep);
            EXPECT_EQ(r.act().daModalG[EXE_GM_WORK_COORD], 0.0);
            EXPECT_EQ(r.act().usaModal[EXE_GM_WORK_COORD], EXE_MC_POSITIONING);
        }
    TFamilyRig r(kVRTM);
    EXPECT_EQ(r.act().daModalG[EXE_GM_POLAR_COORD], 15.0);
    EXPECT_EQ(r.act().usaModal[EXE_GM_POLAR_COORD], 0);
}

// A value another family left in the backup map, beyond every table of these families: group 6 is kept
// over an operator reset, and its integral value 120.0 has no entry to read.
TEST(DIA_MillingTables, ModalValueBeyondTheTableHasNoAction) {
    for (const auto* f : {&kFM, &kFM15, &kVRTM, &kDORM}) {
        SCOPED_TRACE(f->szName);
        TFamilyRig r(*f);
        r.w.bak(TFamilyRig::kBak + EXE_GM_UNITS) = 120.0;
        r.reset(1);
        EXPECT_EQ(r.act().daModalG[EXE_GM_UNITS], 120.0);
        EXPECT_EQ(r.act().usaModal[EXE_GM_UNITS], EXE_kNoAction);
        r.reset(0);
        EXPECT_EQ(r.act().daModalG[EXE_GM_UNITS], 21.0) << "the set-up reset takes the parameter again";
    }
}

// VRTM programs the dwell time with D: in a dwell block the D word is the dwell's time only (the dwell
// takes it as its address data) and selects no radius offset. Everywhere else, and in every block of the
// other milling families, D is the radius word.
TEST(DIA_MillingTables, DwellDIsTheTimeNotTheRadiusInVrtm) {
    constexpr int kRadius2 = 5879 + 2; // tool-offset table, offset 2, path 0
    const struct {
        const DIA_Test::TFamilyParts& f;
        const char* szBlock;
        Actions tActions;
        double dRadius; // compensation radius after the block
    } cases[] = {
        {kVRTM, "G04 D2", {{EXE_MC_DWELL, 1}}, 0.0},
        {kVRTM, "D2 G4", {{EXE_MC_DWELL, 1}}, 0.0},
        {kVRTM, "G01 X1. D2", {{EXE_MC_DWORD, 1}, {EXE_MC_LINEAR, 1}}, 3.5},
        {kFM, "G04 D2", {{EXE_MC_DWORD, 1}, {EXE_MC_DWELL, 0}}, 3.5},
        {kDORM, "G04 D2", {{EXE_MC_DWORD, 1}, {EXE_MC_DWELL, 0}}, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f.szName) + " " + c.szBlock);
        TFamilyRig r(c.f);
        r.w.sys(kRadius2) = 3.5;
        r.w.sys(10840) = 1.0; // the table holds radii
        ASSERT_EQ(r.run(c.szBlock), 1);
        EXPECT_EQ(r.actions(), c.tActions);
        EXPECT_EQ(r.act().taLetter['D' - 'A'].dValue, 2.0) << "the dwell handler reads D";
        EXPECT_EQ(r.exe->EXE_tpGetNextGCAction()->dCompRadius, c.dRadius);
    }
    // The look-ahead into a following dwell block reads the radius only where D is the radius word.
    for (const auto& [f, radius] : {std::pair{kVRTM, 0.0}, std::pair{kFM, 3.5}}) {
        SCOPED_TRACE(f.szName);
        TFamilyRig r(f);
        r.w.sys(kRadius2) = 3.5;
        r.w.sys(10840) = 1.0;
        ASSERT_EQ(r.runLines({"G41 G01 X1. F100.", "G04 D2", "X2."}), 1); // compensation looks ahead
        EXPECT_EQ(r.exe->EXE_tpGetNextGCAction()->dCompRadius, radius);
    }
}

} // namespace
