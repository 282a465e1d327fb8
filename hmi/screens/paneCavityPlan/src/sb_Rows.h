// The rows and machining conditions of the boring and grooving set-up: what the screen edits, what a
// boring set file (.bpd) stores and what the program generator turns into an NC sub-program.
//
// The machine: a multi-spindle vertical drill head with spindles 11 to 19 in one bank along X and 21 to 25
// in a second bank along Y (32 mm apart), horizontal side-boring tools (31 to 34 along X, 41 and 42 along
// Y) and groove saws (50 along Y, 51 and 52 along X).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The spindles of the head in the order of a bore row's flags: 11 to 19, then 21 to 25.
inline constexpr int sb_kSpindles = 14;
inline constexpr int sb_kFirstBank = 9; // flags 0-8: spindles 11-19; flags 9-13: spindles 21-25
inline constexpr int sb_nSpindleOf(int flag) {
    return flag < sb_kFirstBank ? 11 + flag : 21 + (flag - sb_kFirstBank);
}
// The flag index of a spindle number, -1 for a number that is no spindle of the head.
inline constexpr int sb_nFlagOf(int spindle) {
    return spindle >= 11 && spindle <= 19   ? spindle - 11
           : spindle >= 21 && spindle <= 25 ? sb_kFirstBank + (spindle - 21)
                                            : -1;
}

// The grids' limits (the map copy has room for 100 bore and 50 groove rows).
inline constexpr int sb_kMaxBore = 100;
inline constexpr int sb_kMaxGroove = 50;

// A bore row: its base tool, position, depth and the spindles selected with it (1 selected, 0 not).
struct CBoreStruct {
    std::int32_t nBase = 0;
    double dX = 0.0, dY = 0.0, dZ = 0.0, dDepth = 0.0;
    std::array<std::int32_t, sb_kSpindles> anFlag{};
    bool operator==(const CBoreStruct&) const = default;
};

// A groove row: its base tool (a saw), start position, length and depth.
struct CGrooveStruct {
    std::int32_t nBase = 0;
    double dX = 0.0, dY = 0.0, dLength = 0.0, dDepth = 0.0;
    bool operator==(const CGrooveStruct&) const = default;
};

// The machining conditions of the conditions dialog.
struct sb_TConditions {
    double dSafety = 0.0;        // safety height, mm
    double dApproach = 0.0;      // approach height, mm
    double dApproachSpeed = 0.0; // mm/min
    double dCutSpeed = 0.0;      // mm/min
    double dGrooveSpeed = 0.0;   // mm/min
    std::int32_t nMirrorX = 0;   // 1 on
    std::int32_t nMirrorY = 0;   // 1 on
    bool operator==(const sb_TConditions&) const = default;
};

// A whole boring set as a file holds it.
struct sb_TSet {
    std::vector<CBoreStruct> aBore;
    std::vector<CGrooveStruct> aGroove;
    sb_TConditions tCond;
    bool operator==(const sb_TSet&) const = default;
};

// The conditions' fields, in the dialog's order of checks, with their control ids and valid ranges
// (bounds included).
enum sb_ECondField : int {
    sb_kSafety = 0,
    sb_kApproach = 1,
    sb_kApproachSpeed = 2,
    sb_kCutSpeed = 3,
    sb_kGrooveSpeed = 4,
    sb_kCondFields = 5
};
struct sb_TCondRange {
    int nControl;
    double dMin, dMax;
};
inline constexpr sb_TCondRange sb_katCondRange[sb_kCondFields] = {
    {2009, 0.0, 100.0}, {2003, 0.0, 100.0}, {2002, 0.0, 10000.0}, {2001, 0.0, 10000.0}, {2011, 0.0, 40000.0}};
double& sb_rdCond(sb_TConditions& c, int field);
double sb_dCond(const sb_TConditions& c, int field);
// The first field out of its range (a value that is not a number is out of every range), or -1.
int sb_nFirstOutOfRange(const sb_TConditions& c);
// The range message of a field: the common first line, an empty line, the field's own line.
const char* sb_szRangeMessage(int field);
