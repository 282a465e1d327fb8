// G-code vocabulary of the QM10 milling dialect: the common milling table (G0-G99) with the QM10
// additions (G5, G107, G112, G113), G31 as a modal skip of group 23, and G80 without the motion flag.
#include "QM10_Tables.h"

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
    {5, 0, 0, 1, 37},    // accepted, no handler
    {9, 0, 0, 0, 24},    // exact stop for the block
    {10, 0, 0, 1, 1},    // programmable data input
    {15, 17, 0, 0, 233}, // polar coordinate command off
    {16, 17, 0, 0, 234}, // polar coordinate command on
    {17, 16, 0, 0, 230}, // XY plane
    {18, 16, 0, 0, 231}, // ZX plane
    {19, 16, 0, 0, 232}, // YZ plane
    {20, 6, 0, 0, 68},   // inch
    {21, 6, 0, 0, 69},   // metric
    {22, 9, 0, 1, 75},   // stored stroke check on
    {23, 9, 0, 0, 76},   // stored stroke check off
    {27, 0, 0, 1, 3},    // reference return check
    {28, 0, 0, 1, 4},    // reference return
    {29, 0, 0, 1, 5},    // return from reference
    {30, 0, 0, 1, 6},    // 2nd/3rd/4th reference
    {31, 23, 0, 1, 250}, // skip, signal 1 (modal here)
    {33, 1, 1, 1, 44},   // thread cutting
    {37, 0, 0, 1, 30},   // automatic offset measurement 1
    {39, 0, 0, 1, 20},   // corner arc: accepted, takes the address words, no handler
    {40, 7, 0, 0, 70},   // radius compensation off
    {41, 7, 0, 0, 71},   // radius compensation left
    {42, 7, 0, 0, 72},   // radius compensation right
    {43, 13, 0, 1, 205}, // length compensation plus
    {44, 13, 0, 1, 206}, // length compensation minus
    {45, 0, 0, 0, 25},   // tool position offset +1 x 1.0
    {46, 0, 0, 0, 26},   // -1 x 1.0
    {47, 0, 0, 0, 27},   // +1 x 2.0
    {48, 0, 0, 0, 28},   // -1 x 2.0
    {49, 13, 0, 0, 204}, // length compensation off
    {50, 11, 0, 0, 200}, // scaling off
    {51, 11, 0, 1, 201}, // scaling on
    {52, 0, 0, 1, 10},   // local coordinate system
    {53, 0, 0, 1, 11},   // machine coordinates, one block
    {54, 14, 0, 0, 207}, // work coordinate systems 1..6
    {55, 14, 0, 0, 208},  {56, 14, 0, 0, 209}, {57, 14, 0, 0, 210},
    {58, 14, 0, 0, 211},  {59, 14, 0, 0, 212}, {60, 0, 0, 0, 29}, // single-direction positioning
    {61, 15, 0, 0, 220},                                          // exact stop mode
    {62, 15, 0, 0, 221},                                          // automatic corner override
    {63, 15, 0, 0, 222},                                          // tapping mode
    {64, 15, 0, 0, 223},                                          // cutting mode
    {65, 0, 0, 1, 12},                                            // macro call
    {66, 12, 0, 1, 203},                                          // modal macro call
    {67, 12, 0, 0, 202},                                          // modal macro call cancel
    {68, 18, 0, 1, 236},                                          // rotation on
    {69, 18, 0, 0, 235},                                          // rotation off
    {73, 10, 1, 1, 78},                                           // high-speed peck drilling
    {74, 10, 1, 1, 79},                                           // counter tapping
    {76, 10, 1, 1, 80},                                           // fine boring
    {80, 10, 0, 0, 77},                                           // canned cycle cancel (no motion flag here)
    {81, 10, 1, 1, 81},                                           // drilling
    {82, 10, 1, 1, 82},                                           // drilling with dwell
    {83, 10, 1, 1, 83},                                           // peck drilling
    {84, 10, 1, 1, 84},                                           // tapping
    {85, 10, 1, 1, 87},                                           // boring
    {86, 10, 1, 1, 88},                                           // boring, spindle stop
    {87, 10, 1, 1, 89},                                           // back boring
    {88, 10, 1, 1, 90},                                           // boring, dwell and manual return
    {89, 10, 1, 1, 91},                                           // boring with dwell
    {90, 3, 0, 0, 62},                                            // absolute
    {91, 3, 0, 0, 63},                                            // incremental
    {92, 0, 0, 1, 9},                                             // work coordinate system setting
    {94, 5, 0, 0, 66},                                            // feed per minute
    {95, 5, 0, 0, 67},                                            // feed per revolution
    {96, 2, 0, 0, 61},                                            // constant surface speed
    {97, 2, 0, 0, 60},                                            // spindle speed in revolutions
    {98, 19, 0, 0, 237},                                          // return to the initial level
    {99, 19, 0, 0, 238},                                          // return to the R level
    {107, 22, 0, 1, 243},                                         // cylindrical interpolation
    {112, 20, 0, 0, 240},                                         // polar interpolation on
    {113, 20, 0, 0, 239},                                         // polar interpolation off
};

constexpr auto kaInt = DIA::taExpandCodes<kIntCnt>(kaIntRows);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
    {6.2, 1, 1, 0, 49},    // NURBS interpolation
    {10.3, 21, 0, 0, 241}, // wait for the end of motion, flag on
    {11.3, 21, 0, 0, 242}, // flag off
    {31.1, 23, 0, 1, 250}, // skip, signals 1..4
    {31.2, 23, 0, 1, 251}, {31.3, 23, 0, 1, 252}, {31.4, 23, 0, 1, 253},
    {37.1, 0, 0, 1, 30}, // automatic offset measurement 1..4
    {37.2, 0, 0, 1, 31},   {37.3, 0, 0, 1, 32},   {37.4, 0, 0, 1, 33},
    {40.1, 24, 1, 0, 310},                                             // motion mode 0, 1, 2
    {41.1, 24, 1, 0, 311}, {42.1, 24, 1, 0, 312}, {63.1, 0, 0, 0, 35}, // stitch mode on
    {63.2, 0, 0, 0, 36},                                               // stitch mode off
    {84.2, 10, 1, 1, 85},                                              // rigid tapping
    {84.3, 10, 1, 1, 86},                                              // rigid counter tapping
};
static_assert(sizeof kaDec / sizeof kaDec[0] == 18);
static_assert(DIA::bAscending(kaDec));

// group, kind, parameter flag, default action, default value
constexpr TGroupRow kaGroupRows[] = {
    {1, 1, 1, 0, 0.0},                          // G00/G01 by parameter
    {2, 1, 0, 60, 97.0},   {3, 1, 1, 0, 0.0},   // G90/G91 by parameter
    {5, 1, 0, 66, 94.0},   {6, 2, 1, 0, 0.0},   // inch/metric by parameter, kept over a reset
    {7, 1, 0, 70, 40.0},   {9, 2, 1, 75, 22.0}, // stroke check by parameter, kept over a reset
    {10, 1, 0, 77, 80.0},  {11, 1, 1, 0, 0.0},  // scaling by parameter
    {12, 1, 0, 202, 67.0}, {13, 1, 0, 204, 49.0},  {14, 1, 0, 207, 54.0}, {15, 1, 0, 223, 64.0},
    {16, 1, 1, 0, 0.0},                        // plane by parameter
    {17, 1, 0, 233, 15.0}, {18, 1, 1, 0, 0.0}, // rotation by parameter
    {19, 1, 0, 237, 98.0}, {20, 1, 0, 239, 113.0}, {21, 1, 0, 242, 11.3}, {24, 1, 0, 310, 40.1},
};

constexpr auto kaGroups = DIA::taExpandGroups(kaGroupRows);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(sizeof kaDec / sizeof kaDec[0]), kaInt.data(),
                                    kaDec, kaGroups.data()};

} // namespace

const EXE_TGCodeTables& QM10_tGetGCodeTables() {
    return ktTables;
}
