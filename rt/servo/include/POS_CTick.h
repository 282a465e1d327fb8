// The one real-time tick of the control and the position thread's cycle around the module.
//
// Every tick releases SemaPOS; every interpolation period the tick also exchanges the I/O image MAP_IO with
// the hardware image, and the position thread's cycle of that tick ends by releasing SemaIPO; the
// interpolator hands the period on to SemaPLC after its own cycle. So the position loop has taken the
// period's commands before the interpolator writes the next ones, and the PLC scans after both, whatever
// the host's scheduling (the order the priorities 127, 125, 124, 123 give on one processor). Nothing is
// released until the start gate has once been seen open. The position thread's cycle runs the module and
// keeps the lateness accounting: cycle errors of the drive interface lead, through two limits, to outputs off
// and then to the shut-down request.
//
// Tick and cycle are bounded: no allocation, no file, no lock; the clock is injectable so that tests step
// them without real time.
#pragma once

#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "POS_THwIO.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/process_frame.h"

#include <atomic>
#include <cstdint>

class POS_CBoard;
class POS_CServo;

namespace POS_Tick {
inline constexpr char kSemaPos[] = "SemaPOS";
inline constexpr char kSemaIpo[] = "SemaIPO";
inline constexpr char kSemaPlc[] = "SemaPLC";
inline constexpr int kIoImageBytes = 512;
inline constexpr int kIoOutputs = 256; // MAP_IO bytes 256-511
// Backup-map doubles for the diagnosis screens: tick interval and cycle time in microseconds.
inline constexpr int kBdTickInterval = 4062;
inline constexpr int kBdCycleTime = 4064;
// NC-to-PLC word 840 of path 0: cycle error seen, lateness between the limits.
inline constexpr int kWordStatus = 840;
inline constexpr int kBitCycleError = 6;
inline constexpr int kBitLateness = 7;
// System-map ints at bytes 562368-562380: the drive interface's four status words, copied every cycle.
inline constexpr int kwDriveStatus = 562368 / 4;
} // namespace POS_Tick

struct POS_TTickCfg {
    int nIpoPeriod = 8; // ms
    int nPosPeriod = 4; // ms
    bool bBoard = false;
    int nLateCheck = 0;      // PP 1420
    int nLateL1 = 0;         // PP 1422, ms
    int nLateL2 = 0;         // PP 1423, ms
    int nCycleErrStatus = 0; // PP 1424
};

class POS_CTick {
public:
    using ClockFn = std::int64_t (*)(); // 100-ns units
    POS_CTick(const POS_TTickCfg& cfg, MAP_TData* pSMap, MAP_TBData* pBMap, std::uint8_t* pMapIo,
              POS_THwIO* pHw, qv::rtframe::ProcessFrame& frame, ClockFn clock = nullptr);

    void POS_vSetSemaphores(qv::rt::Semaphore* pPos, qv::rt::Semaphore* pIpo);
    // The tick does nothing until its source is stored (the attach or timer call has returned).
    void POS_vSetArmed(bool bArmed) { m_bArmed.store(bArmed, std::memory_order_release); }
    // The board driver whose tick is acknowledged in the tick and whose registers the cycle reads before
    // the module and writes after it (nullptr: no board). Set before the tick is armed.
    void POS_vSetBoard(POS_CBoard* pBoard) { m_pBoard = pBoard; }

    void POS_vTickHandler();
    // The probe (I/O) interrupt of the port-I/O boards: the board's probe status read and acknowledged;
    // with the gate open and the status holding the probe bit, every servo channel's counter is latched
    // into its drive record and the module hears that the probe fired.
    void POS_vIOInterruptHandler(POS_CServo& module);
    // The position thread runs the probe handshake after each cycle (port-I/O boards): the module's probe
    // state arms the board, and the probe bit is kept for the interrupt.
    void POS_vSetProbeHandshake(bool bOn) { m_bProbeHandshake.store(bOn, std::memory_order_release); }
    void POS_vExchangeIO(bool bOutputsOff);
    // One cycle of the position thread after its wake-up: the module with stop = stop byte or lateness,
    // the cycle time, the lateness accounting.
    void POS_vPositionCycle(POS_CServo& module);

    bool POS_bLate() const { return m_bLate.load(std::memory_order_acquire); }
    bool POS_bStopByte() const;

private:
    double* pBackupDouble(int index) const;

    POS_TTickCfg m_tCfg;
    MAP_TData* m_pSMap;
    MAP_TBData* m_pBMap;
    std::uint8_t* m_pMapIo;
    POS_THwIO* m_pHw;
    qv::rtframe::ProcessFrame& m_rFrame;
    ClockFn m_fnClock;
    POS_CBoard* m_pBoard = nullptr;
    qv::rt::Semaphore* m_pPos = nullptr;
    qv::rt::Semaphore* m_pIpo = nullptr;
    std::atomic<bool> m_bArmed{false};
    std::atomic<bool> m_bPeriodDue{false}; // a period tick's cycle is to release SemaIPO
    std::atomic<bool> m_bProbeHandshake{false};
    std::atomic<int> m_nProbeBit{-1}; // the armed probe's bit (0-7), -1 while not armed
    std::atomic<bool> m_bLate{false};
    std::int64_t m_lPrevClock = 0;
    int m_nTimeAcc = 0; // tick only
    int m_nLateAcc = 0; // position thread only
};
