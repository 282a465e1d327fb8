/*
 * Drives the position module from a periodic tick. The tick handler measures the interval,
 * exchanges the I/O images once per interpolator period and releases the position semaphore; the
 * position cycle then reads the board, runs the module, writes the board and releases the
 * interpolator. Handlers and cycle share atomics for the period flag, the probe bit and the late
 * state, so what one side publishes is visible to the other.
 */
#include "POS_CTick.h"

#include "POS_CBoard.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "POS_CServo.h"
#include "qv/rt/clock.h"

#include <atomic>

using namespace POS_Tick;

namespace {
// Clock counts are 100 ns each: a difference of 40000 becomes 4000 microseconds.
constexpr double k100nsToMicro = 0.1;
// The shut-down request: the shell saves the maps and shuts the system down.
constexpr std::uint8_t kShutdownRequest = 1;
} // namespace

POS_CTick::POS_CTick(const POS_TTickCfg& cfg, MAP_TData* pSMap, MAP_TBData* pBMap, std::uint8_t* pMapIo,
                     POS_THwIO* pHw, qv::rtframe::ProcessFrame& frame, ClockFn clock)
    : m_tCfg(cfg), m_pSMap(pSMap), m_pBMap(pBMap), m_pMapIo(pMapIo), m_pHw(pHw), m_rFrame(frame),
      m_fnClock(clock ? clock : &qv::rt::clockTime100ns) {}

// Either pointer may be null; its release is then skipped.
void POS_CTick::POS_vSetSemaphores(qv::rt::Semaphore* pPos, qv::rt::Semaphore* pIpo) {
    m_pPos = pPos;
    m_pIpo = pIpo;
}

// The index counts doubles from the start of the map, not bytes.
double* POS_CTick::pBackupDouble(int index) const {
    return reinterpret_cast<double*>(m_pBMap) + index;
}

bool POS_CTick::POS_bStopByte() const {
    return m_rFrame.stopRequested();
}

void POS_CTick::POS_vTickHandler() {
    if (!m_bArmed.load(std::memory_order_acquire)) return;
    // The board service step: the board's interrupt acknowledged (the Lite board's software tick has none).
    if (m_pBoard) m_pBoard->vAckTick();
    if (!m_rFrame.startGatePassed()) return;
    const std::int64_t lNow = m_fnClock();
    MAP_Atomic::vStore(*pBackupDouble(kBdTickInterval),
                       static_cast<double>(lNow - m_lPrevClock) * k100nsToMicro);
    m_lPrevClock = lNow;
    // With periods 8 and 4 the accumulator reads 0, 4, 8 at successive ticks, so every second tick
    // exchanges I/O. The interpolator period must not be zero, as it is the divisor.
    if (m_nTimeAcc % m_tCfg.nIpoPeriod == 0) {
        POS_vExchangeIO(POS_bStopByte() || POS_bLate());
        // Set before the position semaphore is released, so the cycle this tick wakes already
        // finds the period due.
        m_bPeriodDue.store(true, std::memory_order_release);
        m_nTimeAcc = 0;
    }
    if (m_pPos) m_pPos->release(1);
    m_nTimeAcc += m_tCfg.nPosPeriod;
}

void POS_CTick::POS_vIOInterruptHandler(POS_CServo& module) {
    if (!m_bArmed.load(std::memory_order_acquire) || m_pBoard == nullptr) return;
    const std::uint8_t ucStatus = m_pBoard->ucReadProbe();
    const int nBit = m_nProbeBit.load(std::memory_order_acquire);
    // A bit of -1 means disarmed; the range check also comes before the shift, which needs a valid
    // count.
    if (!m_rFrame.startGatePassed() || nBit < 0 || nBit > 7 || (ucStatus >> nBit & 1u) == 0) return;
    m_pBoard->vLatchProbe();
    module.POS_vProbeFired();
}

// Inputs are copied even with the outputs off, so the map keeps following the hardware.
void POS_CTick::POS_vExchangeIO(bool bOutputsOff) {
    for (int i = 0; i < POS_HwIO::kIoBytes; ++i)
        MAP_Atomic::vStore(m_pMapIo[i],
                           std::atomic_ref<std::uint8_t>(m_pHw->ucaIn[i]).load(std::memory_order_relaxed));
    for (int i = 0; i < POS_HwIO::kIoBytes; ++i) {
        std::atomic_ref<std::uint8_t> out(m_pHw->ucaOut[i]);
        if (bOutputsOff) {
            out.store(0, std::memory_order_relaxed);
            std::atomic_ref<std::uint8_t>(m_pHw->ucOutEnable).store(0, std::memory_order_relaxed);
        } else {
            out.store(MAP_Atomic::ucLoad(m_pMapIo[kIoOutputs + i]), std::memory_order_relaxed);
        }
    }
}

void POS_CTick::POS_vPositionCycle(POS_CServo& module) {
    const std::int64_t lStart = m_fnClock();
    if (m_pBoard) {
        m_pBoard->vRead();
        // The drive interface's four status words, every cycle, into the system map's ints for the screens
        // (a SERCOS ring keeps its value as a double over the last two).
        for (int i = 0; i < POS_HwIO::kStatusWords; ++i)
            MAP_Atomic::vStore(
                MAP_Layout::rulSysWord(*m_pSMap, kwDriveStatus + i),
                std::atomic_ref<std::uint32_t>(m_pHw->ulaStatus[i]).load(std::memory_order_relaxed));
    }
    // Lateness is judged at the end of a cycle, so it reaches the module from the next one on.
    module.POS_vCycle(POS_bStopByte() || POS_bLate());
    if (m_pBoard) m_pBoard->vWrite();
    const std::int64_t lEnd = m_fnClock();
    MAP_Atomic::vStore(*pBackupDouble(kBdCycleTime), static_cast<double>(lEnd - lStart) * k100nsToMicro);
    // The period's commands are taken: the interpolator may write the next ones.
    if (m_bPeriodDue.exchange(false, std::memory_order_acq_rel) && m_pIpo) m_pIpo->release(1);
    if (m_bProbeHandshake.load(std::memory_order_acquire) && m_pBoard) {
        const bool bArmed = module.POS_bProbeState();
        // Published before the board is armed or disarmed: an interrupt right after arming finds
        // its bit, and one during disarming is dropped.
        m_nProbeBit.store(bArmed ? module.POS_nProbeBit() : -1, std::memory_order_release);
        m_pBoard->vArmProbe(bArmed);
    }
    if (m_tCfg.nLateCheck == 0) return;
    std::uint32_t& ulStatus = m_pSMap->ulF[kWordStatus];
    const int L1 = m_tCfg.nLateL1, L2 = m_tCfg.nLateL2;
    if (std::atomic_ref<std::uint8_t>(m_pHw->ucCycleError).load(std::memory_order_relaxed) != 0) {
        // With L1 10 and period 4, three errors in a row give 12 and make the process late; a good
        // cycle after two clears the 8.
        m_nLateAcc += m_tCfg.nPosPeriod;
        if (m_tCfg.nCycleErrStatus != 0) MAP_Atomic::ulOrBits(ulStatus, MAP_Atomic::ulBit(kBitCycleError));
    } else if (m_nLateAcc < L1) {
        m_nLateAcc = 0;
    } else if (m_nLateAcc > L1 && m_nLateAcc < L2) {
        // Reached in a good cycle only; the sum is no longer cleared once it has reached L1.
        MAP_Atomic::ulOrBits(ulStatus, MAP_Atomic::ulBit(kBitLateness));
    }
    // Once late, always late: the outputs stay off and the module runs its stop handler every cycle.
    if (m_nLateAcc > L1) m_bLate.store(true, std::memory_order_release);
    if (m_nLateAcc > L2)
        MAP_Atomic::vStore(reinterpret_cast<std::uint8_t*>(m_pSMap)[MAP_Layout::kbPosOverrun],
                           kShutdownRequest);
}
