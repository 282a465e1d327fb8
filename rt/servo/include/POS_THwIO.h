// The position process's hardware image: one shared instance of the frame, read and written by the board
// drivers, and a private copy of the same layout inside the position module.
//
// Laid out as the drivers and the module address it (the module names record offsets 4, 17, 20, 24 and 28,
// the I/O image bytes 1792 and 1793), so the layout is checked below field by field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace POS_HwIO {
inline constexpr int kDriveSlots = 32;
inline constexpr int kIoBytes = 256;
inline constexpr int kStatusWords = 4;
} // namespace POS_HwIO

// One drive slot (0-based drive address).
struct POS_TDriveRec {
    std::int32_t nConfigured;   // 0: 1 for every slot an axis uses; drivers skip slots with 0
    std::int32_t nCommand;      // 4: command to the drive (analog boards: low 16 bits as the DAC value)
    std::int16_t sCommand2;     // 8: second command word (SERCOS rate word)
    std::uint8_t ucEnableA;     // 10: amplifier enable A
    std::uint8_t ucEnableB;     // 11: enable B (alarm reset without a service channel)
    std::uint8_t ucCounterClr;  // 12: counter clear request
    std::uint8_t ucPad13;       //
    std::int16_t sSercosCtrl;   // 14: SERCOS control value
    std::uint8_t ucSercosFlag1; // 16
    std::uint8_t ucSercosFlag2; // 17: set to 1 by the stop handler
    std::uint8_t ucaPad18[2];   //
    std::int32_t nFeedback;     // 20: feedback counter (24 bits from three register bytes, or 32 bits)
    std::int32_t nProbeLatch;   // 24: counter latched at a probe event
    std::int32_t nMarkerLatch;  // 28: counter latched at the marker pulse
    std::uint8_t ucStatusA;     // 32: drive ready
    std::uint8_t ucMarkerSeen;  // 33
    std::uint8_t ucCounterStat; // 34
    std::uint8_t ucDriveAlarm;  // 35
    std::uint8_t ucStatusB;     // 36
    std::uint8_t ucSercosStat1; // 37
    std::uint8_t ucSercosStat2; // 38
    std::uint8_t ucPad39;       //
};

struct POS_THwIO {
    POS_TDriveRec taDrive[POS_HwIO::kDriveSlots];    // 0
    std::uint8_t ucaIn[POS_HwIO::kIoBytes];          // 1280: inputs read from the I/O hardware
    std::uint8_t ucaOut[POS_HwIO::kIoBytes];         // 1536: outputs written to the I/O hardware
    std::uint8_t ucBoardIn;                          // 1792: port-I/O boards: inverted system input register
    std::uint8_t ucOutEnable;                        // 1793: output enable of the I/O hardware
    std::uint8_t ucaPad1794[2];                      //
    std::uint32_t ulaStatus[POS_HwIO::kStatusWords]; // 1796: drive interface status, copied to the map
    std::uint8_t ucCycleError;                       // 1812: the cycle's data exchange failed
    std::uint8_t ucaPad1813[3];                      //
};

static_assert(sizeof(POS_TDriveRec) == 40);
static_assert(offsetof(POS_TDriveRec, nCommand) == 4);
static_assert(offsetof(POS_TDriveRec, sCommand2) == 8);
static_assert(offsetof(POS_TDriveRec, ucEnableA) == 10);
static_assert(offsetof(POS_TDriveRec, ucCounterClr) == 12);
static_assert(offsetof(POS_TDriveRec, sSercosCtrl) == 14);
static_assert(offsetof(POS_TDriveRec, ucSercosFlag2) == 17);
static_assert(offsetof(POS_TDriveRec, nFeedback) == 20);
static_assert(offsetof(POS_TDriveRec, nProbeLatch) == 24);
static_assert(offsetof(POS_TDriveRec, nMarkerLatch) == 28);
static_assert(offsetof(POS_TDriveRec, ucStatusA) == 32);
static_assert(offsetof(POS_TDriveRec, ucSercosStat2) == 38);
static_assert(offsetof(POS_THwIO, ucaIn) == 1280);
static_assert(offsetof(POS_THwIO, ucaOut) == 1536);
static_assert(offsetof(POS_THwIO, ucBoardIn) == 1792);
static_assert(offsetof(POS_THwIO, ucOutEnable) == 1793);
static_assert(offsetof(POS_THwIO, ulaStatus) == 1796);
static_assert(offsetof(POS_THwIO, ucCycleError) == 1812);
static_assert(sizeof(POS_THwIO) == 1816);
