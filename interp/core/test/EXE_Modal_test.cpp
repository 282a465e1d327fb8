#include "EXE_TstRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Actions = std::vector<std::pair<int, int>>;

struct GCase {
    const char* text;
    int error; // -1: none
    Actions actions;
};

// The G statement and the choice of the code that takes the address data.
TEST(EXE_Modal, GCodesOfOneBlock) {
    const GCase cases[] = {
        {"G1 G0 X10.", -1, {{40, 1}}},            // same group: the later code at the place of the first
        {"G01 X10.", -1, {{41, 1}}},              //
        {"G2 G3 X1. Y1.", -1, {{43, 1}}},         //
        {"G1.0 X1.", -1, {{41, 1}}},              // a real without fraction is an integer code
        {"G4 G90 X1.", -1, {{62, 0}, {0, 1}}},    // the one-shot code takes the address data
        {"G91 X1.", -1, {{63, 0}, {40, 1}}},      // no code takes it: the motion group's modal action
        {"G90 G01", -1, {{62, 0}, {41, 0}}},      // no address data: every code with argument 0
        {"G52 G4 X1.", 31, {}},                   // two one-shot codes taking address data
        {"G6 X1.", 30, {}},                       // empty entry
        {"G100 X1.", 30, {}},                     // beyond the integer table
        {"G31.1 X1.", -1, {{250, 1}}},            // decimal table, exact value
        {"G31.15 X1.", 30, {}},                   //
        {"G81 G01 Z-5.", -1, {{81, 0}, {41, 1}}}, // two motion codes: the group-1 code takes the data
    };
    for (const auto& c : cases) {
        EXE_TstRig r;
        const unsigned char res = r.run(c.text);
        EXPECT_EQ(r.err(), c.error) << c.text;
        if (c.error < 0) {
            EXPECT_EQ(res, 1) << c.text;
            EXPECT_EQ(r.actions(), c.actions) << c.text;
        } else {
            EXPECT_EQ(res, 0) << c.text;
        }
    }
}

TEST(EXE_Modal, MotionGroupRepeatsWithAddressDataOnly) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("G81 Z-5. R1."), 1);
    EXPECT_EQ(r.exe.EXE_ucGetMotionGroup(), 10);
    ASSERT_EQ(r.run("X10."), 1);
    EXPECT_EQ(r.actions(), (Actions{{81, 1}})) << "the canned cycle is repeated";
    // G80 carries the motion flag in this table: the X word goes to its action 77.
    ASSERT_EQ(r.run("G80"), 1);
    ASSERT_EQ(r.run("X10."), 1);
    EXPECT_EQ(r.actions(), (Actions{{77, 1}}));
    // A group-1 code in the same block as a cycle makes group 1 the motion group.
    ASSERT_EQ(r.run("G81 G01 Z-5."), 1);
    EXPECT_EQ(r.exe.EXE_ucGetMotionGroup(), 1);
    ASSERT_EQ(r.run("X10."), 1);
    EXPECT_EQ(r.actions(), (Actions{{41, 1}}));
    EXPECT_EQ(r.act().usaModal[10], 81);
    EXPECT_EQ(r.act().daModalG[1], 1.0);
    // Table initialisation makes group 1 the motion group again.
    ASSERT_EQ(r.run("G81 Z-5."), 1);
    r.reset();
    EXPECT_EQ(r.exe.EXE_ucGetMotionGroup(), 1);
}

TEST(EXE_Modal, DistanceModeIsModal) {
    EXE_TstRig r;
    EXPECT_EQ(r.act().usaModal[3], 62);
    ASSERT_EQ(r.run("G91"), 1);
    EXPECT_EQ(r.act().usaModal[3], 63);
    EXPECT_EQ(r.act().daModalG[3], 91.0);
    ASSERT_EQ(r.run("X1."), 1);
    EXPECT_EQ(r.act().usaModal[3], 63) << "kept by the next block";
    ASSERT_EQ(r.run("G90 X1."), 1);
    EXPECT_EQ(r.act().usaModal[3], 62);
}

TEST(EXE_Modal, GCodeMacroByParameter) {
    EXE_TstRig r;
    r.w.sys(10853 + 2) = 100.0; // G100 calls macro 2
    r.w.sys(10853 + 4) = 31.5;  // G31.5 calls macro 4
    ASSERT_EQ(r.run("G100 X1."), 1);
    ASSERT_EQ(r.act().ucActCnt, 1);
    EXPECT_EQ(r.act().taAction[0].usCode, 21);
    EXPECT_EQ(r.act().taAction[0].nArg, 2);
    EXPECT_EQ(r.exe.EXE_ucGetMacroCall(), 1);
    ASSERT_EQ(r.run("G31.5"), 1);
    EXPECT_EQ(r.act().taAction[0].nArg, 4);
    // Below G4 a code is never a macro call.
    r.w.sys(10853) = 3.0;
    ASSERT_EQ(r.run("G3 X1. Y1."), 1);
    EXPECT_EQ(r.act().taAction[0].usCode, 43);
}

struct DefaultCase {
    int param; // parameter set to 1.0 (0: none)
    int group;
    double gValue; // backup-map value after the set-up
};

TEST(EXE_Modal, DefaultsAtSetUpFromTableAndParameter) {
    const DefaultCase cases[] = {
        {0, 1, 0.0},      // G00 when 10912 is not 1
        {10912, 1, 1.0},  // G01
        {0, 3, 90.0},     //
        {10914, 3, 91.0}, //
        {0, 7, 40.0},     // table default
        {0, 14, 0.0},     // group 14 always 0.0 from its table row
        {0, 16, 17.0},    // plane parameter 0 in a milling dialect
        {0, 23, 31.2},    // a decimal default
        {0, 5, -1.0},     // unused group
    };
    for (const auto& c : cases) {
        EXE_TstRig r;
        if (c.param) r.w.sys(c.param) = 1.0;
        r.reset();
        EXPECT_EQ(r.w.bak(EXE_TstRig::kBak + c.group), c.gValue) << "group " << c.group;
    }
}

TEST(EXE_Modal, PlaneDefaultAndKeptGroups) {
    {
        EXE_TstRig r(6); // turning set: plane parameter 0 gives ZX
        EXPECT_EQ(r.w.bak(EXE_TstRig::kBak + 16), 18.0);
        r.w.sys(10913) = 2.0;
        r.reset();
        EXPECT_EQ(r.w.bak(EXE_TstRig::kBak + 16), 19.0);
        // Any other value, NaN included, leaves the group as it was.
        r.w.sys(10913) = 7.0;
        r.reset();
        EXPECT_EQ(r.w.bak(EXE_TstRig::kBak + 16), 19.0);
        r.w.sys(10913) = std::numeric_limits<double>::quiet_NaN();
        r.reset();
        EXPECT_EQ(r.w.bak(EXE_TstRig::kBak + 16), 19.0);
    }
    {
        // Kind 2 keeps the program's value at an operator reset, but not in a graphics channel.
        EXE_TstRig r;
        r.w.bak(EXE_TstRig::kBak + 6) = 20.0;
        r.exe.EXE_vInitTableModal(1);
        EXPECT_EQ(r.w.bak(EXE_TstRig::kBak + 6), 20.0);
        r.exe.EXE_vInitTableModal(0);
        EXPECT_EQ(r.w.bak(EXE_TstRig::kBak + 6), 21.0);
        EXE_TstRig g(3, 1);
        g.w.bak(EXE_TstRig::kBak + 6) = 20.0;
        g.exe.EXE_vInitTableModal(1);
        EXPECT_EQ(g.w.bak(EXE_TstRig::kBak + 6), 21.0);
    }
}

TEST(EXE_Modal, MapModalLoadsPlaneOfTheFamily) {
    EXE_TstRig mill(3), turn(6);
    for (EXE_TstRig* r : {&mill, &turn}) {
        r->w.bak(EXE_TstRig::kBak + 16) = -1.0;
        r->w.bak(EXE_TstRig::kBak + 3) = 91.0;
        r->exe.EXE_vInitMapModal();
        EXPECT_EQ(r->w.bak(EXE_TstRig::kBak + 16), -1.0) << "the backup map keeps its value";
        EXPECT_EQ(r->act().usaModal[3], 63);
    }
    EXPECT_EQ(mill.act().daModalG[16], 17.0);
    EXPECT_EQ(mill.act().usaModal[16], 230);
    EXPECT_EQ(turn.act().daModalG[16], 19.0);
    EXPECT_EQ(turn.act().usaModal[16], 232);
    // Group 14 at 0.0 takes the action of entry 0.
    EXPECT_EQ(mill.act().usaModal[14], 40);
}

// Modal values come from the backup map, which other processes write: only values inside the tables
// are ever used as an index.
TEST(EXE_Modal, FindGMMotBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double g;
        unsigned short action;
    } cases[] = {
        {-1.0, 0},     {-1.00005, 0},   {1.0, 41},       {1.00005, 41},   {6.0, 0}, // empty entry
        {99.0, 0},     {100.0, 0xFFFF}, {255.0, 0xFFFF}, {1e12, 0xFFFF},  {-5.0, 0xFFFF}, {nan, 0xFFFF},
        {inf, 0xFFFF}, {-inf, 0xFFFF},  {31.1, 250},     {31.10005, 250}, {31.3, 0xFFFF}, {0.5, 0xFFFF},
    };
    EXE_TstRig r;
    for (const auto& c : cases)
        EXPECT_EQ(r.exe.EXE_usFindGMMot(c.g), c.action) << c.g;
    EXPECT_EQ(r.exe.EXE_dFindGCode(10), 52.0) << "the integer table is searched first";
    EXPECT_EQ(r.exe.EXE_dFindGCode(251), 31.2);
    EXPECT_EQ(r.exe.EXE_dFindGCode(999), -1.0);
    EXPECT_EQ(r.exe.EXE_usFindGMMot(r.exe.EXE_dFindGCode(999)), 0);
    // A corrupt backup-map row loads without reading outside the tables.
    for (int g = 0; g < EXE_kGroups; ++g)
        r.w.bak(EXE_TstRig::kBak + g) = g % 2 ? nan : 1e300;
    r.w.bak(EXE_TstRig::kBak + 16) = nan;
    r.exe.EXE_vInitMapModal();
    EXPECT_EQ(r.act().usaModal[2], 0xFFFF);
    EXPECT_EQ(r.act().usaModal[1], 0xFFFF);
    EXPECT_EQ(r.act().usaModal[16], 230) << "an unreadable plane loads as the family's plane";
}

TEST(EXE_Modal, EmptyTablesRefuseEveryCode) {
    EXE_TstRig r;
    r.exe.EXE_vSetTables(EXE_TGCodeTables{0, 0, nullptr, nullptr, nullptr});
    r.reset();
    EXPECT_EQ(r.run("G1 X1."), 0);
    EXPECT_EQ(r.err(), 30);
    EXPECT_EQ(r.exe.EXE_usFindGMMot(1.0), 0xFFFF);
}

TEST(EXE_Modal, CompensationSuspendAndRestore) {
    struct {
        unsigned short saved;
        int swap;
        unsigned short restored;
        char dir;
    } cases[] = {{71, 0, 71, 0}, {72, 0, 72, 1}, {71, 1, 72, 1}, {72, 1, 71, 0}};
    for (const auto& c : cases) {
        EXE_TstRig r;
        r.act().usaModal[7] = c.saved;
        r.dir = c.saved == 72 ? 1 : 0;
        r.exe.EXE_vCompCRCancel();
        EXPECT_EQ(r.act().usaModal[7], 70);
        EXPECT_EQ(r.dir, 2);
        EXPECT_EQ(r.exe.EXE_nGetCancelByNC(), 1);
        EXPECT_EQ(r.exe.EXE_cIsCompAutoCancel(), 1);
        r.exe.EXE_vCompCRCancel(); // already suspended: the saved action stays
        r.exe.EXE_vReturnCompCancel(c.swap);
        EXPECT_EQ(r.act().usaModal[7], c.restored);
        EXPECT_EQ(r.dir, c.dir);
        EXPECT_EQ(r.exe.EXE_nGetCancelByNC(), 0);
        EXPECT_EQ(r.exe.EXE_cIsCompAutoCancel(), 0);
    }
}

} // namespace
