// The G-code vocabulary of a dialect as the block executor reads it: the integer G-code table (entry n
// describes G n), the table of G codes with a decimal part, and the 32 modal-group definitions. The
// records are plain data with fixed layouts; a dialect's executor copies them into blocks it owns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EXE_TActionCodes.h"
#include "EXE_TModalGroups.h"

// Modal group of a code that the dialect does not have.
constexpr std::uint8_t EXE_kNoGroup = 255;
constexpr std::size_t EXE_kModalGroupCnt = 32;

// One G code of the integer table.
struct EXE_TGCodeEntry {
    std::uint8_t ucGroup;   // EXE_TModalGroup: 0 one-shot, 1..31 modal group, 255 no such code
    std::uint8_t ucMotion;  // 1: a motion command (its group becomes the motion group)
    std::uint8_t ucAxis;    // 1: takes the block's address words
    std::uint16_t usAction; // action code the path generator performs (EXE_TMotionCode)
};
static_assert(sizeof(EXE_TGCodeEntry) == 6);
static_assert(offsetof(EXE_TGCodeEntry, ucMotion) == 1 && offsetof(EXE_TGCodeEntry, ucAxis) == 2 &&
              offsetof(EXE_TGCodeEntry, usAction) == 4);

// One G code with a decimal part (31.1). Entries stand in ascending order of value.
struct EXE_TDecGCodeEntry {
    double dValue;
    std::uint8_t ucGroup;
    std::uint8_t ucMotion;
    std::uint8_t ucAxis;
    std::uint16_t usAction;
};
static_assert(sizeof(EXE_TDecGCodeEntry) == 16);
static_assert(offsetof(EXE_TDecGCodeEntry, ucGroup) == 8 && offsetof(EXE_TDecGCodeEntry, ucMotion) == 9 &&
              offsetof(EXE_TDecGCodeEntry, ucAxis) == 10 && offsetof(EXE_TDecGCodeEntry, usAction) == 12);

// Kinds of a modal group.
enum EXE_TGroupKind : std::uint8_t {
    EXE_GK_UNUSED = 0, // modal value -1.0 after every modal initialisation
    EXE_GK_ALWAYS = 1, // back to its default at every modal initialisation
    EXE_GK_SETUP = 2,  // back to its default at set-up and on the graphics channels only
};

// Default action of a group whose default code a machine parameter chooses (ucParam 1).
constexpr std::uint16_t EXE_kDftByParam = 0;

// One modal group, indexed by the group number 0..31 (EXE_TModalGroup).
struct EXE_TModalGroupEntry {
    std::uint8_t ucKind;       // EXE_TGroupKind
    std::uint8_t ucParam;      // 1: the default is chosen from a machine parameter
    std::uint16_t usDftAction; // action of the default code (informative)
    double dDftValue;          // default G value; 0.0 when the parameter decides
};
static_assert(sizeof(EXE_TModalGroupEntry) == 16);
static_assert(offsetof(EXE_TModalGroupEntry, ucParam) == 1 &&
              offsetof(EXE_TModalGroupEntry, usDftAction) == 2 &&
              offsetof(EXE_TModalGroupEntry, dDftValue) == 8);

// A dialect's three tables, as constant views (the data lives for the program's life).
struct EXE_TGCodeTables {
    std::int32_t nIntCnt; // entries of tpInt: G0 .. G(nIntCnt - 1)
    std::int32_t nDecCnt; // entries of tpDec (at least 1)
    const EXE_TGCodeEntry* tpInt;
    const EXE_TDecGCodeEntry* tpDec;
    const EXE_TModalGroupEntry* tpGroups; // EXE_kModalGroupCnt entries
};

// Table part of looking up a programmed G code (the executor decides before, with the module
// tolerance, whether the value is integral, and checks the path's G-code macro codes first).
// The integer entry of G n: null when n lies outside 0 .. count - 1 or the dialect has no G n (group 255).
const EXE_TGCodeEntry* EXE_tpTableIntCode(const EXE_TGCodeTables& t, long n);
// The decimal entry of exactly this value (exact comparison of doubles), or null.
const EXE_TDecGCodeEntry* EXE_tpTableDecCode(const EXE_TGCodeTables& t, double value);

// Modal value to action: -1.0 (within 1e-4) gives 0; a value within 1e-4 of its integer part n
// (truncated toward zero), 0 <= n < count, the action of entry n; otherwise the action of the first
// decimal entry within 1e-4. Everything else, an integral value outside the table included, gives 65535.
std::uint16_t EXE_usTableFindGMMot(const EXE_TGCodeTables& t, double value);

// Action to modal value: the number of the first integer entry with that action (empty entries, whose
// action is 0, included), else the value of the first decimal entry with it, else -1.0.
double EXE_dTableFindGCode(const EXE_TGCodeTables& t, std::uint16_t action);
