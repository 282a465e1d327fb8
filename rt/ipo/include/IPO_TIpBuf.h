// The axis command buffer IP_BUF (shared block "IP_BUF", 10976 bytes) and the interpolator's private work
// area that mirrors it.
//
// IP_BUF has two halves with one writer each and no lock: the interpolator writes bytes 0-4263 once per
// interpolation period at the end of its cycle, the position loop writes bytes 6056-9311 every position
// tick. Each side reads the other's half whole and may see a record half-updated by the other side's last
// write; every 32-bit word is one store. The rest of the block is not used. Both processes are built from
// this header, so the structs below are the format: fixed-width types, every field at its byte (checked).
//
// The work area (12136 bytes, owned by the interpolator's context) holds the interpolator half at the same
// bytes, where the modules write their axis commands before the output copy moves them, and the
// position-loop values at positions of its own, the integers that the modules use as doubles converted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace IPO_IpBuf {
inline constexpr int kAxes = 32;
inline constexpr std::size_t kBytes = 10976;
inline constexpr std::size_t kWorkBytes = 12136;
inline constexpr std::size_t kbIpoHalfEnd = 4264; // first byte past the interpolator half
inline constexpr std::size_t kbPosHalf = 6056;    // first byte of the position-loop half
inline constexpr std::size_t kbPosHalfEnd = 9312; // first byte past the position-loop half
// What the position loop writes into its version double.
inline constexpr double kPosVersion = 3.4;
// The alive counter of the position loop counts 0..65537: a value above 65536 becomes 0.
inline constexpr std::int32_t kAliveWrapAbove = 65536;
} // namespace IPO_IpBuf

// Interpolator half: bytes 0-4263, written by the interpolator (from its work area, where every field sits
// at the same byte) and read by the position loop every interpolation period.
struct IPO_TIpoHalf {
    std::int32_t naChannel[32];        // 0: path number of the axis's interpolator
    std::int32_t naServoPowerWord[32]; // 128: servo-power module (servo-off sequence running)
    std::int32_t naResetWord[32];      // 256: reset module
    std::int32_t naReset2Word[32];     // 384: reset module, second word
    std::int32_t naDriveEnable[32];    // 512: 0 makes the acknowledgement wait take the axis as acknowledged
    double daCmdPos[32];               // 640: command position in drive units (running sum x unit factor)
    std::int32_t naCycleWord[32];      // 896: cleared every cycle by the operation module (encoder watch off)
    std::int32_t naGridLatch[32];      // 1024: latch the grid marker while 1 (manual modes, reference return)
    std::int32_t naCountDir[32];       // 1152: direction of count, -1 or +1 (0 while a return runs)
    std::int32_t naAbsPreset[32];      // 1280: absolute-position preset (reference offset in increments)
    std::int32_t naSyncType[32];       // 1408: 0 none, 1-3 synchronisation type
    std::int32_t naSyncMaster[32];     // 1536: master axis of the synchronisation, -1 none
    std::int32_t naAxisStateWord[32];  // 1664: per-axis state machines (parameter-set request)
    std::int32_t naPlcAxisWord[32];    // 1792: per-axis state machines and PLC indexing axes
    std::int32_t naServoOn[32];        // 1920: servo-on flag, 1 or 0
    std::int32_t naSpeedCmd[32];       // 2048: speed command per position period
    std::int32_t naSmoothLen[32];      // 2176: the position loop's second filter length, ticks (0 as 1)
    double daServoParam1[32];          // 2304: servo parameter 1 (position gain)
    double daServoParam2[32];          // 2560: servo parameter 2 (feed-forward gain)
    double daServoParam3[32];          // 2816: servo parameter 3 (coupling gain)
    double daSyncRatio[32];            // 3072: synchronisation ratio
    std::int32_t naDriveRefWord[32];   // 3328: run the drive's own reference search while 1
    std::int32_t naServoParamInt[32];  // 3456: integer servo parameter (backlash in counts)
    std::int32_t naDetached[32];       // 3584: 1 while the axis's detach request is on
    std::int32_t nSkipArm;             // 3712: 1 arms, 0 disarms the skip latch of the axis positions
    std::int32_t nSkipChannel;         // 3716: signal input the skip latch listens to
    std::uint8_t ucBoardFlag;          // 3720: board flag byte (output enable of the I/O hardware)
    std::uint8_t ucaPad3721[3];        //
    std::int32_t naTuneWord[32];       // 3724: auto-tune excitation on while non-zero
    std::uint8_t ucaPad3852[4];        //
    double daTuneValue[32];            // 3856: auto-tune excitation value
    std::uint8_t ucaPad4112[24];       //
    std::int32_t naGearValue[32];      // 4136: spindle gear value (entry of the first gear table, truncated)
};

// Position-loop half: bytes 6056-9311, written by the position loop every tick, read by the interpolator's
// input copy. Words the interpolator does not use are named after what the position loop puts there.
struct IPO_TPosHalf {
    double dVersion;                 // 6056: 3.4
    std::int32_t nAlive;             // 6064: alive counter 0..65537
    std::int32_t naResetAck[32];     // 6068: reset acknowledgement
    std::int32_t naServoReady[32];   // 6196: servo ready (the position loop's enable sequence done)
    std::int32_t naDriveReady[32];   // 6324: drive ready (from the drive's status byte)
    std::int32_t naActualPos[32];    // 6452: actual position in counts
    std::uint8_t ucaPad6580[4];      //
    double daActualSpeed[32];        // 6584: actual drive speed
    std::int32_t naRefMarkDone[32];  // 6840: grid marker latched / reference-mark search done
    std::int32_t naDeviation[32];    // 6968: position deviation (following error) in counts
    std::int32_t nChannelAlarm;      // 7096: channel alarm level of the position loop (1 stop, 2 servo off)
    std::int32_t naAxisAlarm[32];    // 7100: axis alarm level
    std::int32_t naAxisStatus[32];   // 7228: 1 makes the axis not ready (axis moving)
    std::int32_t naServoLock[32];    // 7356: servo lock active
    std::int32_t naRawFeedback[32];  // 7484: raw feedback position (thread generator)
    std::int32_t naMarkerSeen[32];   // 7612
    std::int32_t naMarkerLatch[32];  // 7740
    std::int32_t naDriveCmd[32];     // 7868: command sent to the drive
    std::int32_t naCouplingCorr[32]; // 7996: coupling correction
    std::int32_t naCmdCount[32];     // 8124: command position in counts
    std::int32_t naDriveRefDone[32]; // 8252: drive reference search (homing, spindle positioning) done
    std::int32_t naParamSetDone[32]; // 8380: parameter-set switch done
    std::int32_t naDogReached[32];   // 8508: drive-reported dog reached (drive status flag)
    std::int32_t naCorrectedPos[32]; // 8636: actual position with corrections
    std::int32_t nSkipAck;           // 8764: skip latch acknowledgement
    std::uint8_t ucHwFlag;           // 8768: hardware flag byte (system input byte of port-I/O boards)
    std::uint8_t ucaPad8769[7];      //
    double daTuneEcho[32];           // 8776: excitation value as applied
    std::uint8_t ucaPad9032[24];     //
    std::int32_t naDriveStatus[32];  // 9056: drive status byte
    std::int32_t naRefLost[32];      // 9184: reference lost (drive alarm seen in the tick)
};

struct IPO_TIpBuf {
    IPO_TIpoHalf tIpo;                // 0
    std::uint8_t ucaUnused4264[1792]; // 4264-6055
    IPO_TPosHalf tPos;                // 6056
    std::uint8_t ucaUnused9312[1664]; // 9312-10975
};

// The position-loop values as the interpolator's modules read them (work area bytes 6056-9951).
struct IPO_TPosValues {
    double dVersion;                 // 6056 <- 6056
    std::int32_t nAlive;             // 6064 <- 6064
    std::int32_t naResetAck[32];     // 6068 <- 6068
    std::int32_t naServoReady[32];   // 6196 <- 6196
    std::int32_t naDriveReady[32];   // 6324 <- 6324
    std::uint8_t ucaPad6452[4];      //
    double daActualPos[32];          // 6456 <- 6452 (int)
    double daActualSpeed[32];        // 6712 <- 6584, for a spindle divided by its gear ratio
    std::int32_t naRefMarkDone[32];  // 6968 <- 6840
    double daDeviation[32];          // 7096 <- 6968 (int)
    std::int32_t nChannelAlarm;      // 7352 <- 7096
    std::int32_t naAxisAlarm[32];    // 7356 <- 7100
    std::int32_t naAxisStatus[32];   // 7484 <- 7228
    std::int32_t naServoLock[32];    // 7612 <- 7356
    std::int32_t naRawFeedback[32];  // 7740 <- 7484
    std::int32_t naMarkerSeen[32];   // 7868 <- 7612
    std::int32_t naMarkerLatch[32];  // 7996 <- 7740
    std::int32_t naDriveCmd[32];     // 8124 <- 7868
    std::uint8_t ucaPad8252[4];      //
    double daCouplingCorr[32];       // 8256 <- 7996 (int)
    double daCmdCount[32];           // 8512 <- 8124 (int)
    std::int32_t naDriveRefDone[32]; // 8768 <- 8252
    std::int32_t naParamSetDone[32]; // 8896 <- 8380
    std::int32_t naDogReached[32];   // 9024 <- 8508
    double daCorrectedPos[32];       // 9152 <- 8636 (int)
    std::int32_t nSkipAck;           // 9408 <- 8764
    std::uint8_t ucHwFlag;           // 9412 <- 8768
    std::uint8_t ucaPad9413[3];      //
    double daTuneEcho[32];           // 9416 <- 8776
    std::uint8_t ucaPad9672[24];     //
    std::int32_t naDriveStatus[32];  // 9696 <- 9056
    std::int32_t naRefLost[32];      // 9824 <- 9184
};

struct IPO_TWorkArea {
    IPO_TIpoHalf tIpo;                // 0: the interpolator half, at its IP_BUF bytes
    std::uint8_t ucaUnused4264[1792]; // 4264
    IPO_TPosValues tPos;              // 6056
    // Behind the mirrored fields: the two position arrays and the value of the operation and status code.
    double daPos1[32];           // 9952
    double daPos2[32];           // 10208
    double dOperation;           // 10464
    std::uint8_t ucaSpare[1664]; // 10472-12135
};

static_assert(sizeof(IPO_TIpoHalf) == IPO_IpBuf::kbIpoHalfEnd);
static_assert(sizeof(IPO_TIpBuf) == IPO_IpBuf::kBytes);
static_assert(sizeof(IPO_TWorkArea) == IPO_IpBuf::kWorkBytes);
static_assert(offsetof(IPO_TIpBuf, tPos) == IPO_IpBuf::kbPosHalf);
static_assert(offsetof(IPO_TIpBuf, tPos) + sizeof(IPO_TPosHalf) == IPO_IpBuf::kbPosHalfEnd);
static_assert(offsetof(IPO_TWorkArea, tPos) == IPO_IpBuf::kbPosHalf);

#define IPO_IPO_AT(field, byte) static_assert(offsetof(IPO_TIpBuf, tIpo.field) == (byte))
IPO_IPO_AT(naChannel, 0);
IPO_IPO_AT(naServoPowerWord, 128);
IPO_IPO_AT(naResetWord, 256);
IPO_IPO_AT(naReset2Word, 384);
IPO_IPO_AT(naDriveEnable, 512);
IPO_IPO_AT(daCmdPos, 640);
IPO_IPO_AT(naCycleWord, 896);
IPO_IPO_AT(naGridLatch, 1024);
IPO_IPO_AT(naCountDir, 1152);
IPO_IPO_AT(naAbsPreset, 1280);
IPO_IPO_AT(naSyncType, 1408);
IPO_IPO_AT(naSyncMaster, 1536);
IPO_IPO_AT(naAxisStateWord, 1664);
IPO_IPO_AT(naPlcAxisWord, 1792);
IPO_IPO_AT(naServoOn, 1920);
IPO_IPO_AT(naSpeedCmd, 2048);
IPO_IPO_AT(naSmoothLen, 2176);
IPO_IPO_AT(daServoParam1, 2304);
IPO_IPO_AT(daServoParam2, 2560);
IPO_IPO_AT(daServoParam3, 2816);
IPO_IPO_AT(daSyncRatio, 3072);
IPO_IPO_AT(naDriveRefWord, 3328);
IPO_IPO_AT(naServoParamInt, 3456);
IPO_IPO_AT(naDetached, 3584);
IPO_IPO_AT(nSkipArm, 3712);
IPO_IPO_AT(nSkipChannel, 3716);
IPO_IPO_AT(ucBoardFlag, 3720);
IPO_IPO_AT(naTuneWord, 3724);
IPO_IPO_AT(daTuneValue, 3856);
IPO_IPO_AT(naGearValue, 4136);
#undef IPO_IPO_AT

#define IPO_POS_AT(field, byte) static_assert(offsetof(IPO_TIpBuf, tPos.field) == (byte))
IPO_POS_AT(dVersion, 6056);
IPO_POS_AT(nAlive, 6064);
IPO_POS_AT(naResetAck, 6068);
IPO_POS_AT(naServoReady, 6196);
IPO_POS_AT(naDriveReady, 6324);
IPO_POS_AT(naActualPos, 6452);
IPO_POS_AT(daActualSpeed, 6584);
IPO_POS_AT(naRefMarkDone, 6840);
IPO_POS_AT(naDeviation, 6968);
IPO_POS_AT(nChannelAlarm, 7096);
IPO_POS_AT(naAxisAlarm, 7100);
IPO_POS_AT(naAxisStatus, 7228);
IPO_POS_AT(naServoLock, 7356);
IPO_POS_AT(naRawFeedback, 7484);
IPO_POS_AT(naMarkerSeen, 7612);
IPO_POS_AT(naMarkerLatch, 7740);
IPO_POS_AT(naDriveCmd, 7868);
IPO_POS_AT(naCouplingCorr, 7996);
IPO_POS_AT(naCmdCount, 8124);
IPO_POS_AT(naDriveRefDone, 8252);
IPO_POS_AT(naParamSetDone, 8380);
IPO_POS_AT(naDogReached, 8508);
IPO_POS_AT(naCorrectedPos, 8636);
IPO_POS_AT(nSkipAck, 8764);
IPO_POS_AT(ucHwFlag, 8768);
IPO_POS_AT(daTuneEcho, 8776);
IPO_POS_AT(naDriveStatus, 9056);
IPO_POS_AT(naRefLost, 9184);
#undef IPO_POS_AT

#define IPO_WORK_AT(field, byte) static_assert(offsetof(IPO_TWorkArea, tPos.field) == (byte))
IPO_WORK_AT(dVersion, 6056);
IPO_WORK_AT(nAlive, 6064);
IPO_WORK_AT(naResetAck, 6068);
IPO_WORK_AT(naServoReady, 6196);
IPO_WORK_AT(naDriveReady, 6324);
IPO_WORK_AT(daActualPos, 6456);
IPO_WORK_AT(daActualSpeed, 6712);
IPO_WORK_AT(naRefMarkDone, 6968);
IPO_WORK_AT(daDeviation, 7096);
IPO_WORK_AT(nChannelAlarm, 7352);
IPO_WORK_AT(naAxisAlarm, 7356);
IPO_WORK_AT(naAxisStatus, 7484);
IPO_WORK_AT(naServoLock, 7612);
IPO_WORK_AT(naRawFeedback, 7740);
IPO_WORK_AT(naMarkerSeen, 7868);
IPO_WORK_AT(naMarkerLatch, 7996);
IPO_WORK_AT(naDriveCmd, 8124);
IPO_WORK_AT(daCouplingCorr, 8256);
IPO_WORK_AT(daCmdCount, 8512);
IPO_WORK_AT(naDriveRefDone, 8768);
IPO_WORK_AT(naParamSetDone, 8896);
IPO_WORK_AT(naDogReached, 9024);
IPO_WORK_AT(daCorrectedPos, 9152);
IPO_WORK_AT(nSkipAck, 9408);
IPO_WORK_AT(ucHwFlag, 9412);
IPO_WORK_AT(daTuneEcho, 9416);
IPO_WORK_AT(naDriveStatus, 9696);
IPO_WORK_AT(naRefLost, 9824);
#undef IPO_WORK_AT
static_assert(offsetof(IPO_TWorkArea, daPos1) == 9952);
static_assert(offsetof(IPO_TWorkArea, daPos2) == 10208);
static_assert(offsetof(IPO_TWorkArea, dOperation) == 10464);
