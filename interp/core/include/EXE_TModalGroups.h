// Modal groups: the 32 groups of the modal state (EXE_TGCAction::usaModal, the modal doubles of the
// backup map and the motion records). The dialects' G-code tables put each G code into one of them.
// The numbers index the stored arrays: they never change.
#pragma once

#include <cstdint>

enum EXE_TModalGroup : std::uint8_t {
    EXE_GM_ONE_SHOT = 0,      // no group: the code acts for its block only
    EXE_GM_MOTION = 1,        // G00/G01/G02/G03, threads, turning single cycles
    EXE_GM_SPINDLE_MODE = 2,  // constant surface speed / revolutions
    EXE_GM_DISTANCE = 3,      // absolute / incremental
    EXE_GM_MIRROR = 4,        // mirror image (facing turrets)
    EXE_GM_FEED_MODE = 5,     // per minute / per revolution
    EXE_GM_UNITS = 6,         // inch / metric
    EXE_GM_RADIUS_COMP = 7,   // cutter or nose radius compensation
    EXE_GM_SPINDLE_CHECK = 8, // spindle speed fluctuation detection
    EXE_GM_STROKE_CHECK = 9,  // stored stroke check
    EXE_GM_CANNED_CYCLE = 10,
    EXE_GM_SCALING = 11,
    EXE_GM_MODAL_MACRO = 12,
    EXE_GM_LENGTH_COMP = 13,
    EXE_GM_WORK_COORD = 14,
    EXE_GM_CUTTING_MODE = 15, // exact stop, corner override, tapping, cutting
    EXE_GM_PLANE = 16,
    EXE_GM_POLAR_COORD = 17, // polar coordinate command
    EXE_GM_ROTATION = 18,
    EXE_GM_RETURN_LEVEL = 19, // canned cycle return level
    EXE_GM_POLAR_INTERP = 20, // polar coordinate interpolation
    EXE_GM_WAIT_FLAG = 21,    // wait for the end of motion
    EXE_GM_CYLINDRICAL = 22,
    EXE_GM_SKIP = 23,
    EXE_GM_RECORD_MODE = 24, // motion record mode 0/1/2
};
