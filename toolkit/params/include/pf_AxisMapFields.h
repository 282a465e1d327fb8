// The map fields of an axis in the project's private system map, for the axis pages, the workspace's axis
// commands and the project's axis list. Per axis number a (1..32): "block k" is value k of the axis's
// parameter block, the system map's axis parameter k + 1 of machine axis a - 1; "double n + a" is one double
// of a per-axis table; the rest are doubles every axis shares.
#pragma once

#include "MapLayout.h"

namespace pf_AxisMap {

inline constexpr int kFirstAxis = 1, kLastAxis = 32;

// The double of block value k of axis a: the block of axis a is the map's parameter block of machine axis
// a - 1, whose parameter 0 the block does not use.
constexpr int nBlock(int axis, int k) {
    return MAP_Layout::nKind5(axis - 1, k + 1);
}
static_assert(nBlock(1, 0) == 54269); // axis 1's type is the map's axis parameter 1 of axis 0

// Block values
inline constexpr int kBlkAxisType = 0;       // 0 not used, 1 servo, 2 spindle
inline constexpr int kBlkPort = 1;           // drive port number
inline constexpr int kBlkDriveIf = 2;        // 0 SERCOS, 1 analog
inline constexpr int kBlkFeedType = 20;      // servo feed type or spindle motor kind, from 1; 0 not set
inline constexpr int kBlkSyncMaster = 31;    // master axis under full synchronous control
inline constexpr int kBlkGearStages = 46;    // spindle gear stages
inline constexpr int kBlkSpEncMount = 85;    // spindle encoder mounting
inline constexpr int kBlkSpEncOutput = 87;   // spindle encoder pulse output
inline constexpr int kBlkSpEncRes = 92;      // spindle encoder resolution
inline constexpr int kBlkSpAgree = 108;      // spindle speed agree range
inline constexpr int kBlkSpZeroAgree = 109;  // spindle zero-speed agree range
inline constexpr int kBlkOrientSpeed = 120;  // spindle orientation speed
inline constexpr int kBlkOrientDir = 121;    // spindle orientation direction
inline constexpr int kBlkOrientOffset = 122; // spindle orientation offset
inline constexpr int kBlkSpVelScale = 206;   // spindle velocity data scale
inline constexpr int kBlkGearMachine = 268;  // machine-side gear teeth
inline constexpr int kBlkGearMotor = 269;    // motor-side gear teeth
inline constexpr int kBlkBallScrew = 270;    // ball-screw travel per revolution
inline constexpr int kBlkEncUsed = 278;      // servo encoder in use (0 used)
inline constexpr int kBlkEncType = 279;      // servo encoder type
inline constexpr int kBlkEncOutput = 281;    // servo encoder pulse output
inline constexpr int kBlkEncRes = 283;       // servo encoder resolution
inline constexpr int kBlkPosServoRes = 289;  // resolution of a position-type servo
inline constexpr int kBlkSpServoOn = 292;    // spindle Servo On polarity
inline constexpr int kBlkSpServoReset = 294; // spindle Servo Reset polarity
inline constexpr int kBlkControlLoop = 304;  // servo control loop (0 closed)
inline constexpr int kBlkVelScale = 338;     // servo velocity data scale
inline constexpr int kBlkServoOn = 412;      // servo Servo On polarity
inline constexpr int kBlkServoReset = 414;   // servo Servo Reset polarity

// The axis type's values (block value kBlkAxisType; 0: the axis is not used)
inline constexpr int kTypeServo = 1, kTypeSpindle = 2;

// Per-axis tables: double n + a
inline constexpr int kdLeftOut = 5185;       // 1: left out of the axis information screen and the axis list
inline constexpr int kdDiameterAxis = 5098;  // diameter/radius value applied
inline constexpr int kdInchMetric = 5141;    // inch/metric conversion applied
inline constexpr int kdRapidAccTime = 12797; // rapid traverse acceleration time constant
inline constexpr int kdRapidSpeed = 15026;   // rapid traverse speed
inline constexpr int kdInPosition = 15195;   // in-position range
inline constexpr int kdControlAxis = 42340;  // CNC control axis letter (0 none, 1 X .. 10 S)
inline constexpr int kdSimultaneous = 42373; // simultaneous control
inline constexpr int kdTwinMaster = 42504;   // master axis of a twin-table slave
inline constexpr int kdPlcAxis = 42586;      // PLC axis kind
inline constexpr int kdPlcUnit = 42618;      // basic control unit of a PLC axis
inline constexpr int kdModular = 42714;      // modular coordinate display range
static_assert(kdLeftOut + 1 == MAP_Layout::nKind0(0, 418)); // axis 1's is the map's shared double 418

// Shared doubles
inline constexpr int kdUnitSystem = 4768;     // 0 metric, 1 inch
inline constexpr int kdRadiusDiameter = 5097; // 0 radius, 1 diameter display
inline constexpr int kdValueFormat = 5098;    // width.precision of axis values
inline constexpr int kdAutoAxisOff = 5174;    // 1: automatic axis display not used
inline constexpr int kdCutAccType = 12866;    // cutting-feed acceleration type
inline constexpr int kdCutAccTime = 12867;    // cutting-feed acceleration time constant
inline constexpr int kdCutFeedMax = 15138;    // cutting-feed upper speed limit
inline constexpr int kdCutFeedMin = 15139;    // cutting-feed lower speed limit
inline constexpr int kdMainSpindle = 42408;   // number of the main spindle axis
inline constexpr int kdMainZ = 42411;         // number of the main Z axis

} // namespace pf_AxisMap
