// G-code vocabulary of the QT10 turning dialect: the lathe table of code system A (single cycles on G90,
// G92, G94, feeds on G98/G99) with G9 and G29, G31 as a modal skip of group 23, G80 without the motion
// flag, and the decimal codes of the end-of-motion flag and the four skip signals.
#include "QT10_Tables.h"

#include "DIA_GCodeRows.h"

namespace {

using DIA::TGroupRow;
using DIA::TGRow;

constexpr std::size_t kIntCnt = 114; // G0 .. G113

// code, group, motion, axis, action
constexpr TGRow kaIntRows[] = {
    {0, 1, 1, 1, 40},    // positioning
    {1, 1, 1, 1, 41},    // linear interpolation
    {2, 1, 1, 1, 42},    // circular CW
    {3, 1, 1, 1, 43},    // circular CCW
    {4, 0, 0, 1, 0},     // dwell
    {9, 0, 0, 0, 24},    // exact stop for the block
    {10, 0, 0, 1, 1},    // programmable data input
    {17, 16, 0, 0, 230}, // XY plane
    {18, 16, 0, 0, 231}, // ZX plane
    {19, 16, 0, 0, 232}, // YZ plane
    {20, 6, 0, 0, 68},   // inch
    {21, 6, 0, 0, 69},   // metric
    {22, 9, 0, 1, 75},   // stored stroke check on
    {23, 9, 0, 0, 76},   // stored stroke check off
    {25, 8, 0, 0, 73},   // modal only (group 8)
    {26, 8, 0, 0, 74},   // modal only (group 8)
    {27, 0, 0, 1, 3},    // reference return check
    {28, 0, 0, 1, 4},    // reference return
    {29, 0, 0, 1, 5},    // return from reference
    {30, 0, 0, 1, 6},    // 2nd/3rd/4th reference
    {31, 23, 0, 1, 250}, // skip, signal 1 (modal here)
    {32, 1, 1, 1, 44},   // thread cutting
    {34, 1, 1, 1, 45},   // variable-lead thread cutting
    {36, 0, 0, 1, 7},    // automatic offset measurement X
    {37, 0, 0, 1, 8},    // automatic offset measurement Z
    {40, 7, 0, 0, 70},   // nose radius compensation off
    {41, 7, 0, 0, 71},   // left
    {42, 7, 0, 0, 72},   // right
    {50, 0, 0, 1, 9},    // work coordinate system setting
    {52, 0, 0, 1, 10},   // local coordinate system
    {53, 0, 0, 1, 11},   // machine coordinates, one block
    {54, 14, 0, 0, 207}, // work coordinate systems 1..6
    {55, 14, 0, 0, 208},  {56, 14, 0, 0, 209}, {57, 14, 0, 0, 210},
    {58, 14, 0, 0, 211},  {59, 14, 0, 0, 212}, {65, 0, 0, 1, 12}, // macro call
    {66, 12, 0, 1, 203},                                          // modal macro call
    {67, 12, 0, 0, 202},                                          // modal macro call cancel
    {68, 4, 0, 0, 65},                                            // mirror image on (facing turrets)
    {69, 4, 0, 0, 64},                                            // mirror image off
    {70, 0, 0, 1, 13},                                            // finishing cycle
    {71, 0, 0, 1, 14},                                            // stock removal in turning
    {72, 0, 0, 1, 15},                                            // stock removal in facing
    {73, 0, 0, 1, 16},                                            // pattern repeating
    {74, 0, 0, 1, 17},                                            // end-face peck drilling
    {75, 0, 0, 1, 18},                                            // outer/inner diameter drilling (grooving)
    {76, 0, 0, 1, 19},                                            // multiple threading cycle
    {80, 10, 0, 0, 77},                                           // canned cycle cancel (no motion flag here)
    {83, 10, 1, 1, 92},                                           // peck drilling, form T1
    {84, 10, 1, 1, 94},                                           // tapping, form T1
    {86, 10, 1, 1, 96},                                           // boring, form T1
    {87, 10, 1, 1, 93},                                           // peck drilling, form T2
    {88, 10, 1, 1, 95},                                           // tapping, form T2
    {89, 10, 1, 1, 97},                                           // boring, form T2
    {90, 1, 1, 1, 46},                                            // outer/inner diameter single cycle
    {92, 1, 1, 1, 47},                                            // single threading cycle
    {94, 1, 1, 1, 48},                                            // end-face single cycle
    {96, 2, 0, 0, 61},                                            // constant surface speed
    {97, 2, 0, 0, 60},                                            // spindle speed in revolutions
    {98, 5, 0, 0, 66},                                            // feed per minute
    {99, 5, 0, 0, 67},                                            // feed per revolution
    {107, 22, 0, 1, 243},                                         // cylindrical interpolation
    {112, 20, 0, 0, 240},                                         // polar interpolation on
    {113, 20, 0, 0, 239},                                         // polar interpolation off
};

constexpr auto kaInt = DIA::taExpandCodes<kIntCnt>(kaIntRows);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
    {10.3, 21, 0, 0, 241}, // wait for the end of motion, flag on
    {11.3, 21, 0, 0, 242}, // flag off
    {31.1, 23, 0, 1, 250}, // skip, signals 1..4
    {31.2, 23, 0, 1, 251}, {31.3, 23, 0, 1, 252}, {31.4, 23, 0, 1, 253},
};
static_assert(sizeof kaDec / sizeof kaDec[0] == 6);
static_assert(DIA::bAscending(kaDec));

// group, kind, parameter flag, default action, default value
constexpr TGroupRow kaGroupRows[] = {
    {1, 1, 1, 0, 0.0}, // G00/G01 by parameter
    {2, 1, 0, 60, 97.0},    {4, 1, 0, 64, 69.0},
    {5, 1, 0, 67, 99.0},    {6, 2, 1, 0, 0.0}, // inch/metric by parameter, kept over a reset
    {7, 1, 0, 70, 40.0},    {8, 1, 0, 73, 25.0},
    {9, 2, 1, 75, 22.0}, // stroke check by parameter, kept over a reset
    {10, 1, 0, 77, 80.0},   {12, 1, 0, 202, 67.0},
    {14, 1, 0, 207, 54.0},  {16, 2, 1, 0, 0.0}, // plane by parameter, kept over a reset
    {20, 1, 0, 239, 113.0}, {21, 1, 0, 242, 11.3},
};

constexpr auto kaGroups = DIA::taExpandGroups(kaGroupRows);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(sizeof kaDec / sizeof kaDec[0]), kaInt.data(),
                                    kaDec, kaGroups.data()};

} // namespace

const EXE_TGCodeTables& QT10_tGetGCodeTables() {
    return ktTables;
}
