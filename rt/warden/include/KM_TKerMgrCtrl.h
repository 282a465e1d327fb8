// The control block "KERMGRCTRL" through which the operator shell drives the kernel manager.
//
// 48 bytes, little-endian, created and zeroed by the kernel manager. Every request field is written by the
// shell, every answer by the kernel manager; each field has exactly one writer, all are naturally aligned
// and read or written whole (atomically), and the kernel manager reads each request afresh at every look.
//
// Start-up order of the shell: backup-map request, SERCOS request, PLC request; each is served only after
// the previous one was answered (an early request simply waits in its field). Afterwards the shell beats
// sHeartbeat every 100 ms and finally writes bStopReq.
#pragma once

#include <cstddef>
#include <cstdint>

struct TKerMgrCtrl {
    std::uint8_t bStopReq;  // shell: nonzero asks for the tear-down (looked at in the watch phase only)
    std::uint8_t bBasicShm; // kernel manager: KM_kBasicShmDone or KM_kBasicShmFailed
    std::uint8_t ucReserved1[2];
    std::int32_t nBMapReq;        // shell: nonzero asks for the backup map
    std::int32_t nBMapOnBoard;    // shell: nonzero, the backup map is the motion board's RAM (no "BMAP")
    std::int32_t nBMapAns;        // kernel manager: KM_kAnsDone or KM_kAnsFailed
    std::int32_t nSercosReq;      // shell: nonzero asks for the SERCOS drive data block
    std::int32_t nSercosLastAxis; // shell: index of the last SERCOS axis, -1 for none
    std::int32_t nSercosAns;      // kernel manager
    std::int32_t nPLCReq;         // shell: nonzero asks for the two ladder blocks
    std::uint32_t nPLCSteps;      // shell: 6-byte ladder steps of the program to be loaded
    std::int32_t nPLCAns;         // kernel manager
    std::int16_t sHeartbeat;      // shell: +1 every 100 ms, wrapping; the kernel manager starts it at -1
    std::uint8_t ucReserved2[2];
    std::int32_t nWatchdogOn; // shell: nonzero enables the heartbeat watchdog (a motion board was found)
};

static_assert(sizeof(TKerMgrCtrl) == 48);
static_assert(offsetof(TKerMgrCtrl, bStopReq) == 0);
static_assert(offsetof(TKerMgrCtrl, bBasicShm) == 1);
static_assert(offsetof(TKerMgrCtrl, nBMapReq) == 4);
static_assert(offsetof(TKerMgrCtrl, nBMapOnBoard) == 8);
static_assert(offsetof(TKerMgrCtrl, nBMapAns) == 12);
static_assert(offsetof(TKerMgrCtrl, nSercosReq) == 16);
static_assert(offsetof(TKerMgrCtrl, nSercosLastAxis) == 20);
static_assert(offsetof(TKerMgrCtrl, nSercosAns) == 24);
static_assert(offsetof(TKerMgrCtrl, nPLCReq) == 28);
static_assert(offsetof(TKerMgrCtrl, nPLCSteps) == 32);
static_assert(offsetof(TKerMgrCtrl, nPLCAns) == 36);
static_assert(offsetof(TKerMgrCtrl, sHeartbeat) == 40);
static_assert(offsetof(TKerMgrCtrl, nWatchdogOn) == 44);

// bBasicShm
inline constexpr std::uint8_t KM_kBasicShmDone = 1;
inline constexpr std::uint8_t KM_kBasicShmFailed = 255;
// nBMapAns, nSercosAns, nPLCAns (0 while unanswered)
inline constexpr std::int32_t KM_kAnsDone = 1;
inline constexpr std::int32_t KM_kAnsFailed = -1;
// Start value of sHeartbeat: negative, so an armed watchdog waits for the shell's first beats.
inline constexpr std::int16_t KM_kHeartbeatStart = -1;

// Accepted request values. A last SERCOS axis outside -1..31, or a step count of 0 or above the limit,
// is answered KM_kAnsFailed and creates nothing: the sizes come from another process and must never
// become a wrapped or absurd block size.
inline constexpr std::int32_t KM_kNoSercosAxis = -1;
inline constexpr std::int32_t KM_kLastSercosAxisMax = 31; // 32 machine axes
// A million steps (6 MB) lies far beyond any ladder program; a larger count is a damaged field.
inline constexpr std::uint32_t KM_kPlcStepsMax = 1u << 20;
