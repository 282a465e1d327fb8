// The QM10 and QT10 G-code and modal-group tables, and the table lookups the executor builds on.
#include "DORM_Tables.h"
#include "EXE_TGCodeTables.h"
#include "FM15_Tables.h"
#include "FM_Tables.h"
#include "QM10_Tables.h"
#include "QT10_Tables.h"
#include "VRTM_Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// One expected table row, in the order code, group, motion flag, axis flag, action. {39, 0, 0, 1,
// 20} says that G39 is in group 0, has no motion flag, has the axis flag set and carries action
// 20.
struct TCode {
    double dCode;
    int nGroup, nMotion, nAxis, nAction;
};

// The number itself decides which of the two tables is asked, so one list can mix integral and
// decimal codes. The function has to return void because the ASSERT checks inside it leave by a
// plain return. That return ends this list only: codes after a missing one go unchecked, while the
// calling test continues.
void vExpectCodes(const EXE_TGCodeTables& t, const char* name, std::initializer_list<TCode> codes) {
    for (const auto& c : codes) {
        // 39 equals its truncated value and goes to the integral table. 6.2 truncates to 6,
        // differs, and goes to the decimal table.
        const double whole = std::trunc(c.dCode);
        std::uint8_t g = 0, m = 0, a = 0;
        std::uint16_t act = 0;
        if (whole == c.dCode) {
            const EXE_TGCodeEntry* e = EXE_tpTableIntCode(t, static_cast<long>(whole));
            ASSERT_NE(e, nullptr) << name << " G" << c.dCode;
            // The two lookups return different entry types, so the fields are copied into common
            // locals and the four checks below serve both branches. The null check above must come
            // first, since it guards these reads.
            g = e->ucGroup, m = e->ucMotion, a = e->ucAxis, act = e->usAction;
        } else {
            const EXE_TDecGCodeEntry* e = EXE_tpTableDecCode(t, c.dCode);
            ASSERT_NE(e, nullptr) << name << " G" << c.dCode;
            g = e->ucGroup, m = e->ucMotion, a = e->ucAxis, act = e->usAction;
        }
        EXPECT_EQ(g, c.nGroup) << name << " G" << c.dCode;
        EXPECT_EQ(m, c.nMotion) << name << " G" << c.dCode;
        EXPECT_EQ(a, c.nAxis) << name << " G" << c.dCode;
        EXPECT_EQ(act, c.nAction) << name << " G" << c.dCode;
    }
}

// The set of G numbers below the count without an entry.
std::set<int> tEmpty(const EXE_TGCodeTables& t) {
    // Emptiness is judged by the group field and not by the action. Group 0 and action 0 both
    // occur in real entries: G4 has both and must not be counted as empty.
    std::set<int> s;
    for (int n = 0; n < t.nIntCnt; ++n) {
        if (t.tpInt[n].ucGroup == EXE_kNoGroup) {
            s.insert(n);
            // The fields are unsigned and are added as int, so the sum is zero only when each of
            // them is zero. An empty entry with a stray flag or action is reported here with its
            // number.
            EXPECT_EQ(t.tpInt[n].ucMotion + t.tpInt[n].ucAxis + t.tpInt[n].usAction, 0) << "G" << n;
        }
    }
    return s;
}

// Both ends are included: {6, 8} gives 6, 7 and 8, and {32, 32} gives the single number 32.
std::set<int> tRange(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<int> s;
    for (auto [a, b] : ranges)
        for (int n = a; n <= b; ++n)
            s.insert(n);
    return s;
}

TEST(DIA_GCodeTables, QM10CodesAndActions) {
    const EXE_TGCodeTables& t = QM10_tGetGCodeTables();
    // The G number is the index into the integral table, so a count of 114 covers G0 to G113. It
    // is asserted first because the code list and the set of empty numbers below depend on it.
    ASSERT_EQ(t.nIntCnt, 114);
    ASSERT_EQ(t.nDecCnt, 18);
    // Radius compensation and the path-mode codes, as the compensation code uses them.
    vExpectCodes(t, "QM10",
                 {{39, 0, 0, 1, 20},     {40, 7, 0, 0, 70},     {41, 7, 0, 0, 71},     {42, 7, 0, 0, 72},
                  {45, 0, 0, 0, 25},     {46, 0, 0, 0, 26},     {47, 0, 0, 0, 27},     {48, 0, 0, 0, 28},
                  {61, 15, 0, 0, 220},   {62, 15, 0, 0, 221},   {63, 15, 0, 0, 222},   {64, 15, 0, 0, 223},
                  {68, 18, 0, 1, 236},   {69, 18, 0, 0, 235},   {0, 1, 1, 1, 40},      {1, 1, 1, 1, 41},
                  {2, 1, 1, 1, 42},      {3, 1, 1, 1, 43},      {4, 0, 0, 1, 0},       {5, 0, 0, 1, 37},
                  {9, 0, 0, 0, 24},      {10, 0, 0, 1, 1},      {15, 17, 0, 0, 233},   {16, 17, 0, 0, 234},
                  {17, 16, 0, 0, 230},   {18, 16, 0, 0, 231},   {19, 16, 0, 0, 232},   {20, 6, 0, 0, 68},
                  {21, 6, 0, 0, 69},     {22, 9, 0, 1, 75},     {23, 9, 0, 0, 76},     {27, 0, 0, 1, 3},
                  {28, 0, 0, 1, 4},      {29, 0, 0, 1, 5},      {30, 0, 0, 1, 6},      {31, 23, 0, 1, 250},
                  {33, 1, 1, 1, 44},     {37, 0, 0, 1, 30},     {43, 13, 0, 1, 205},   {44, 13, 0, 1, 206},
                  {49, 13, 0, 0, 204},   {50, 11, 0, 0, 200},   {51, 11, 0, 1, 201},   {52, 0, 0, 1, 10},
                  {53, 0, 0, 1, 11},     {54, 14, 0, 0, 207},   {59, 14, 0, 0, 212},   {60, 0, 0, 0, 29},
                  {65, 0, 0, 1, 12},     {66, 12, 0, 1, 203},   {67, 12, 0, 0, 202},   {73, 10, 1, 1, 78},
                  {74, 10, 1, 1, 79},    {76, 10, 1, 1, 80},    {80, 10, 0, 0, 77},    {81, 10, 1, 1, 81},
                  {84, 10, 1, 1, 84},    {85, 10, 1, 1, 87},    {89, 10, 1, 1, 91},    {90, 3, 0, 0, 62},
                  {91, 3, 0, 0, 63},     {92, 0, 0, 1, 9},      {94, 5, 0, 0, 66},     {95, 5, 0, 0, 67},
                  {96, 2, 0, 0, 61},     {97, 2, 0, 0, 60},     {98, 19, 0, 0, 237},   {99, 19, 0, 0, 238},
                  {107, 22, 0, 1, 243},  {112, 20, 0, 0, 240},  {113, 20, 0, 0, 239},  {6.2, 1, 1, 0, 49},
                  {10.3, 21, 0, 0, 241}, {11.3, 21, 0, 0, 242}, {31.1, 23, 0, 1, 250}, {31.4, 23, 0, 1, 253},
                  {37.1, 0, 0, 1, 30},   {37.4, 0, 0, 1, 33},   {40.1, 24, 1, 0, 310}, {41.1, 24, 1, 0, 311},
                  {42.1, 24, 1, 0, 312}, {63.1, 0, 0, 0, 35},   {63.2, 0, 0, 0, 36},   {84.2, 10, 1, 1, 85},
                  {84.3, 10, 1, 1, 86}});
    // The milling table's empty numbers (G5 is QM10's own), and G100 to G113 but the three added.
    EXPECT_EQ(tEmpty(t), tRange({{6, 8},
                                 {11, 14},
                                 {24, 26},
                                 {32, 32},
                                 {34, 36},
                                 {38, 38},
                                 {70, 72},
                                 {75, 75},
                                 {77, 79},
                                 {93, 93},
                                 {100, 106},
                                 {108, 111}}));
    // 114 is the first number past the end and -1 the first before the start. Both have to come
    // back as null instead of being used as an index.
    EXPECT_EQ(EXE_tpTableIntCode(t, 114), nullptr);
    EXPECT_EQ(EXE_tpTableIntCode(t, -1), nullptr);
    // 31.4 is the last of the G31 variants in the list above, so 31.5 has to miss and must not
    // settle on a neighbouring entry.
    EXPECT_EQ(EXE_tpTableDecCode(t, 31.5), nullptr);
    EXPECT_EQ(EXE_tpTableDecCode(t, 31.0), nullptr) << "integral values are not decimal codes";
}

TEST(DIA_GCodeTables, QT10CodesAndActions) {
    // The same number can mean something else here than in QM10, so rows cannot be carried over
    // between the two tests. G90 is group 1 with action 46 here but group 3 with action 62 there,
    // and G98 is group 5 with action 66 here but group 19 with action 237 there.
    const EXE_TGCodeTables& t = QT10_tGetGCodeTables();
    ASSERT_EQ(t.nIntCnt, 114);
    // All six decimal codes appear in the list below: 10.3, 11.3 and 31.1 to 31.4. A seventh would
    // fail this count, so it cannot be added without being noticed.
    ASSERT_EQ(t.nDecCnt, 6);
    vExpectCodes(
        t, "QT10",
        {{68, 4, 0, 0, 65},     {69, 4, 0, 0, 64},     {70, 0, 0, 1, 13},     {71, 0, 0, 1, 14},
         {72, 0, 0, 1, 15},     {73, 0, 0, 1, 16},     {74, 0, 0, 1, 17},     {75, 0, 0, 1, 18},
         {76, 0, 0, 1, 19},     {90, 1, 1, 1, 46},     {92, 1, 1, 1, 47},     {94, 1, 1, 1, 48},
         {0, 1, 1, 1, 40},      {1, 1, 1, 1, 41},      {2, 1, 1, 1, 42},      {3, 1, 1, 1, 43},
         {4, 0, 0, 1, 0},       {9, 0, 0, 0, 24},      {10, 0, 0, 1, 1},      {17, 16, 0, 0, 230},
         {18, 16, 0, 0, 231},   {19, 16, 0, 0, 232},   {20, 6, 0, 0, 68},     {21, 6, 0, 0, 69},
         {22, 9, 0, 1, 75},     {23, 9, 0, 0, 76},     {25, 8, 0, 0, 73},     {26, 8, 0, 0, 74},
         {27, 0, 0, 1, 3},      {28, 0, 0, 1, 4},      {29, 0, 0, 1, 5},      {30, 0, 0, 1, 6},
         {31, 23, 0, 1, 250},   {32, 1, 1, 1, 44},     {34, 1, 1, 1, 45},     {36, 0, 0, 1, 7},
         {37, 0, 0, 1, 8},      {40, 7, 0, 0, 70},     {41, 7, 0, 0, 71},     {42, 7, 0, 0, 72},
         {50, 0, 0, 1, 9},      {52, 0, 0, 1, 10},     {53, 0, 0, 1, 11},     {54, 14, 0, 0, 207},
         {59, 14, 0, 0, 212},   {65, 0, 0, 1, 12},     {66, 12, 0, 1, 203},   {67, 12, 0, 0, 202},
         {80, 10, 0, 0, 77},    {83, 10, 1, 1, 92},    {84, 10, 1, 1, 94},    {86, 10, 1, 1, 96},
         {87, 10, 1, 1, 93},    {88, 10, 1, 1, 95},    {89, 10, 1, 1, 97},    {96, 2, 0, 0, 61},
         {97, 2, 0, 0, 60},     {98, 5, 0, 0, 66},     {99, 5, 0, 0, 67},     {107, 22, 0, 1, 243},
         {112, 20, 0, 0, 240},  {113, 20, 0, 0, 239},  {10.3, 21, 0, 0, 241}, {11.3, 21, 0, 0, 242},
         {31.1, 23, 0, 1, 250}, {31.2, 23, 0, 1, 251}, {31.3, 23, 0, 1, 252}, {31.4, 23, 0, 1, 253}});
    // The lathe table's empty numbers; G9 and G29 exist here.
    EXPECT_EQ(tEmpty(t), tRange({{5, 8},
                                 {11, 16},
                                 {24, 24},
                                 {33, 33},
                                 {35, 35},
                                 {38, 39},
                                 {43, 49},
                                 {51, 51},
                                 {60, 64},
                                 {77, 79},
                                 {81, 82},
                                 {85, 85},
                                 {91, 91},
                                 {93, 93},
                                 {95, 95},
                                 {100, 106},
                                 {108, 111}}));
    EXPECT_EQ(EXE_tpTableDecCode(t, 6.2), nullptr) << "no NURBS on the lathe";
}

TEST(DIA_GCodeTables, DecimalTablesAscend) {
    // The comparison is strict, so it rules out a value entered twice as well as a wrong order. It
    // starts at the second entry because each one is compared with its predecessor.
    for (const EXE_TGCodeTables* t : {&QM10_tGetGCodeTables(), &QT10_tGetGCodeTables()})
        for (int i = 1; i < t->nDecCnt; ++i)
            EXPECT_LT(t->tpDec[i - 1].dValue, t->tpDec[i].dValue);
}

// One expected modal-group row. A parameter flag of 1 means that a machine parameter chooses the
// default, and 0 that value and action are fixed. {2, 1, 0, 60, 97.0} makes G97 with action 60 the
// fixed default of group 2.
struct TGroup {
    int nGroup, nKind, nParam, nAction;
    double dValue;
};

// The list has to be complete, not a sample: each of the 32 groups it leaves out must have an
// empty row, so a new group in a table also needs a row here. The group number indexes the table
// directly and must stay below 32.
void vExpectGroups(const EXE_TGCodeTables& t, const char* name, std::initializer_list<TGroup> groups) {
    std::set<int> listed;
    for (const auto& g : groups) {
        const EXE_TModalGroupEntry& e = t.tpGroups[g.nGroup];
        listed.insert(g.nGroup);
        EXPECT_EQ(e.ucKind, g.nKind) << name << " group " << g.nGroup;
        EXPECT_EQ(e.ucParam, g.nParam) << name << " group " << g.nGroup;
        EXPECT_EQ(e.usDftAction, g.nAction) << name << " group " << g.nGroup;
        EXPECT_EQ(e.dDftValue, g.dValue) << name << " group " << g.nGroup;
    }
    for (int g = 0; g < 32; ++g)
        if (!listed.count(g)) {
            const EXE_TModalGroupEntry& e = t.tpGroups[g];
            // Having codes does not give a group a row. G107 is in group 22 and G31 in group 23,
            // yet neither group is listed for QM10 or QT10, so both rows must be zero.
            EXPECT_EQ(e.ucKind + e.ucParam + e.usDftAction, 0) << name << " group " << g;
            EXPECT_EQ(e.dDftValue, 0.0) << name << " group " << g;
        }
}

TEST(DIA_GCodeTables, ModalGroups) {
    // Group 9 shows that the parameter flag does not exclude a stored default: its row has the
    // flag set and still holds 22.0 with action 75. Groups 1, 3 and 6 have the flag with value and
    // action zero.
    vExpectGroups(
        QM10_tGetGCodeTables(), "QM10",
        {{1, 1, 1, 0, 0.0},     {2, 1, 0, 60, 97.0},    {3, 1, 1, 0, 0.0},     {5, 1, 0, 66, 94.0},
         {6, 2, 1, 0, 0.0},     {7, 1, 0, 70, 40.0},    {9, 2, 1, 75, 22.0},   {10, 1, 0, 77, 80.0},
         {11, 1, 1, 0, 0.0},    {12, 1, 0, 202, 67.0},  {13, 1, 0, 204, 49.0}, {14, 1, 0, 207, 54.0},
         {15, 1, 0, 223, 64.0}, {16, 1, 1, 0, 0.0},     {17, 1, 0, 233, 15.0}, {18, 1, 1, 0, 0.0},
         {19, 1, 0, 237, 98.0}, {20, 1, 0, 239, 113.0}, {21, 1, 0, 242, 11.3}, {24, 1, 0, 310, 40.1}});
    // Group 5 defaults to G99 with action 67 here, against G94 with action 66 in QM10. Group 16 is
    // of kind 2 here and of kind 1 there; an operator reset lets groups of kind 2 keep their
    // value.
    vExpectGroups(QT10_tGetGCodeTables(), "QT10",
                  {{1, 1, 1, 0, 0.0},
                   {2, 1, 0, 60, 97.0},
                   {4, 1, 0, 64, 69.0},
                   {5, 1, 0, 67, 99.0},
                   {6, 2, 1, 0, 0.0},
                   {7, 1, 0, 70, 40.0},
                   {8, 1, 0, 73, 25.0},
                   {9, 2, 1, 75, 22.0},
                   {10, 1, 0, 77, 80.0},
                   {12, 1, 0, 202, 67.0},
                   {14, 1, 0, 207, 54.0},
                   {16, 2, 1, 0, 0.0},
                   {20, 1, 0, 239, 113.0},
                   {21, 1, 0, 242, 11.3}});
}

// Every fixed default names a code of the dialect whose action is the group's default action (the
// modal state loaded from the default must carry that action). The one exception is VRTM's group 17: it
// keeps FM's default G15, which VRTM lacks, so the value loads the empty entry's action 0.
TEST(DIA_GCodeTables, FixedDefaultsNameTheirCodes) {
    // Zero can stand for no exception because the loop over the groups starts at 1 and so never
    // compares equal to it.
    const struct {
        const char* szName;
        const EXE_TGCodeTables& t;
        int nException; // the group whose default names no code, 0 for none
    } families[] = {{"QM10", QM10_tGetGCodeTables(), 0},  {"QT10", QT10_tGetGCodeTables(), 0},
                    {"FM", FM_tGetGCodeTables(), 0},      {"FM15", FM15_tGetGCodeTables(), 0},
                    {"VRTM", VRTM_tGetGCodeTables(), 17}, {"DORM", DORM_tGetGCodeTables(), 0}};
    for (const auto& f : families)
        for (int g = 1; g < 32; ++g) {
            const EXE_TModalGroupEntry& e = f.t.tpGroups[g];
            // Rows without a fixed default have nothing to look up: unused groups and those whose
            // default a parameter chooses. Group 14 is left out for all families; for QM10 and
            // QT10 its default, 54.0 with action 207, is covered by the ModalGroups test.
            if (e.ucKind == 0 || e.ucParam == 1 || g == 14) continue;
            // The value goes through the code table and has to return the action stored beside it.
            // For QM10's group 2, 97.0 finds G97 and its action 60, which is also the row's
            // default action.
            const std::uint16_t action = EXE_usTableFindGMMot(f.t, e.dDftValue);
            if (g == f.nException) {
                // Both checks are needed. The first proves that the group really departs from the
                // rule, so the exception has to be dropped once the default names a code again;
                // the second fixes what is loaded in its place.
                EXPECT_NE(action, e.usDftAction) << f.szName << " group " << g;
                EXPECT_EQ(action, 0) << f.szName << " group " << g;
            } else {
                EXPECT_EQ(action, e.usDftAction) << f.szName << " group " << g;
            }
        }
}

TEST(DIA_GCodeTables, ModalValueToAction) {
    const EXE_TGCodeTables& m = QM10_tGetGCodeTables();
    // Action 0 and 65535 are different answers. -1.0, the value for no code, and 6.0, an empty
    // number inside the count, give 0. Values that name no entry, such as 114.0, 31.5, -2.0 and
    // NaN, give 65535. A value 0.00005 away from a code still finds it: 6.20005 gives the action
    // 49 of G6.2.
    struct {
        double value;
        int action;
    } cases[] = {{-1.0, 0},     {-1.00005, 0}, {40.1, 310},    {11.3, 242},    {113.0, 239},
                 {1.00005, 41}, {6.2, 49},     {6.20005, 49},  {114.0, 65535}, {-2.0, 65535},
                 {31.5, 65535}, {6.0, 0},      {1e300, 65535}, {NAN, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(EXE_usTableFindGMMot(m, c.value), c.action) << c.value;
}

// The parameter-chosen defaults (group 1, 3, 6, 9, 11, 16, 18) become values through the action search.
TEST(DIA_GCodeTables, ActionToModalValue) {
    const EXE_TGCodeTables& m = QM10_tGetGCodeTables();
    const EXE_TGCodeTables& t = QT10_tGetGCodeTables();
    // Where several codes share an action, the expected answer is fixed. Action 250 belongs to G31
    // and G31.1 and gives 31.0; action 0 belongs to G4 and to the empty numbers and gives 4.0. An
    // action the dialect lacks gives -1.0: 236 is G68's in QM10, but QT10's G68 carries 65.
    struct {
        const EXE_TGCodeTables& t;
        int action;
        double value;
    } cases[] = {
        {m, 41, 1.0},   {m, 40, 0.0},   {m, 63, 91.0},  {m, 62, 90.0},  {m, 68, 20.0},  {m, 69, 21.0},
        {m, 76, 23.0},  {m, 75, 22.0},  {m, 201, 51.0}, {m, 200, 50.0}, {m, 236, 68.0}, {m, 235, 69.0},
        {m, 230, 17.0}, {m, 231, 18.0}, {m, 232, 19.0}, {m, 250, 31.0}, {m, 310, 40.1}, {m, 242, 11.3},
        {m, 0, 4.0},    {m, 999, -1.0}, {t, 231, 18.0}, {t, 200, -1.0}, {t, 236, -1.0}, {t, 63, -1.0},
        {t, 65, 68.0},  {t, 64, 69.0},  {t, 251, 31.2}, {t, 241, 10.3}, {t, 0, 4.0},
    };
    // The values are compared exactly, without a tolerance, because the modal value must be the
    // code itself: 40.1 for action 310, not something near it.
    for (const auto& c : cases)
        EXPECT_EQ(EXE_dTableFindGCode(c.t, static_cast<std::uint16_t>(c.action)), c.value) << c.action;
}

} // namespace
