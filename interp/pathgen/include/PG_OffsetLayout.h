// Where the coordinate offsets of a path live in the system map and the backup map.
//
// The path generator keeps six offset components per axis slot; each is mirrored in the backup map so
// that the offsets survive a power cycle, and the sum of each machine axis is published in the system
// map for the position display. The work coordinate tables and the external shift lie in the path's
// parameter area (map kind 0) and so are saved with the parameter map file.
#pragma once

#include "MapLayout.h"

namespace PG_OffsetLayout {

// Offset components, in the order of their backup-map rows.
enum EComponent : int {
    kWorkCoord = 0, // G54-G59, G92/G50, work coordinates off, G10 L2
    kExtShift = 1,  // external shift, refreshed with G54-G59 and G92/G50
    kToolLen = 2,   // tool length offset
    kLocal = 3,     // G52 local coordinates
    kToolGeo = 4,   // tool geometry offset (turning T word)
    kToolWear = 5,  // tool wear offset (turning T word)
};
inline constexpr int kComponents = 6;
inline constexpr int kSlots = 10;           // entries per component row (axis slots 0..8 and one spare)
inline constexpr int kAxisSlots = 9;        // slots that carry an axis letter (X Y Z A B C U V W)
inline constexpr int kWorkCoordSystems = 6; // G54 .. G59

// Backup map: component c of slot s, doubles 3174 + 10 x c + s + 1000 x path.
constexpr int nBakOffset(int path, int component, int slot) {
    return MAP_Layout::nKind6(path, 102 + kSlots * component + slot);
}

// System map, path parameter area (kind 0).
// External shift values of the nine axis slots: 6136 + slot.
constexpr int nExtShift(int path, int slot) {
    return MAP_Layout::nKind0(path, 1368 + slot);
}
// Work coordinate system n (1 = G54 .. 6 = G59): its table index, the element of map kind 0 where its
// nine slots begin (double 4768 + index + slot + 2000 x path = 6145 + 9 x (n - 1) + slot).
constexpr int nWorkCoordTableIndex(int n) {
    return 1377 + kAxisSlots * (n - 1);
}
constexpr int nWorkCoordTable(int path, int tableIndex, int slot) {
    return MAP_Layout::nKind0(path, tableIndex + slot);
}
// 1.0 enables the external shift: 6200.
constexpr int nExtShiftEnable(int path) {
    return MAP_Layout::nKind0(path, 1432);
}

// System map, per-path machine parameters (kind 1).
// Home values of the axis slots: their negatives become the work coordinate offset when the work
// coordinates are cancelled and 10942 is 1.0 (10924 + slot, slots 0..8; 10933 already belongs to the
// M codes that wait for the end of motion).
constexpr int nCancelHome(int path, int slot) {
    return MAP_Layout::nKind1(path, 156 + slot);
}
// 1.0: cancelling the work coordinates loads the home values above (10942).
constexpr int nCancelLoadsHome(int path) {
    return MAP_Layout::nKind1(path, 174);
}

// System map, map kind 2.
// S value given in a G92/G50 block (15628, kind 2).
constexpr int nCoordSetSpindle(int path) {
    return MAP_Layout::nKind2(path, 3360);
}

static_assert(nBakOffset(0, 0, 0) == 3174 && nBakOffset(1, 5, 9) == 4233);
static_assert(nExtShift(0, 0) == 6136 && nExtShiftEnable(0) == 6200);
static_assert(nWorkCoordTable(0, nWorkCoordTableIndex(1), 0) == 6145);
static_assert(nWorkCoordTable(1, nWorkCoordTableIndex(6), 8) == 6145 + 45 + 8 + 2000);
static_assert(nCancelHome(0, 0) == 10924 && nCancelLoadsHome(0) == 10942);
static_assert(nCoordSetSpindle(0) == 15628);
static_assert(MAP_Layout::nTotalOffset(0, 0) == 70319);

} // namespace PG_OffsetLayout
