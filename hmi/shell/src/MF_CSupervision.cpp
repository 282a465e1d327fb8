/*
 * Keeps three watches between the shell and the other processes: four alive values that must turn
 * nonzero again between ticks, a heartbeat counter advanced by a periodic timer, and a look at
 * whether the kernel manager still runs. Once that manager is gone, bLook switches the outputs off
 * and asks the processes to stop in two stages.
 */
#include "MF_CSupervision.h"

#include <atomic>
#include <cstdio>

#include "KM_DeathStop.h"
#include "KM_Liveness.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

double& alive(MAP_TData* map, std::size_t byte) {
    // The offset has to be a multiple of 8: byte 16 gives element 2.
    return reinterpret_cast<double*>(map)[byte / 8];
}

constexpr std::int64_t k100nsPerMs = 10000;

} // namespace

void MF_CAliveCheck::vClear() {
    for (std::size_t byte : kbAlive)
        MAP_Atomic::vStore(alive(m_tpMap, byte), 0.0);
    for (int& n : m_anZero)
        n = 0;
}

void MF_CAliveCheck::vTick() {
    for (int code = 0; code < 4; ++code) {
        double& value = alive(m_tpMap, kbAlive[code]);
        if (MAP_Atomic::dLoad(value) != 0.0) {
            m_anZero[code] = 0;
            MAP_Atomic::vStore(value, 0.0);
            continue;
        }
        // Held one past the limit: it reports on every further tick and never overflows.
        if (m_anZero[code] <= kZeroTicksAllowed) ++m_anZero[code];
        // With a limit of 3, the fourth zero tick in a row would be the first to report.
        if (m_anZero[code] > kZeroTicksAllowed && m_pError != nullptr)
            m_pError->vSetError(static_cast<unsigned char>(code));
    }
}

bool MF_CHeartbeat::bStart() {
    if (m_pCtrl == nullptr) return false;
    if (running()) return true;
    m_timer = qv::rt::PeriodicTimer::start([this] { vTick(); }, kPriority, kPeriodMs * k100nsPerMs,
                                           kPeriodMs * k100nsPerMs);
    return m_timer.has_value();
}

void MF_CHeartbeat::vStop() {
    if (m_timer) m_timer->cancel();
    m_timer.reset();
}

void MF_CHeartbeat::vTick() {
    std::atomic_ref<std::int16_t> beat(m_pCtrl->sHeartbeat);
    // Adding in unsigned arithmetic lets the counter wrap from 32767 to -32768 without signed
    // overflow. The load and the store are two steps, so the count is exact only with a single
    // writer.
    const auto next = static_cast<std::int16_t>(static_cast<std::uint16_t>(beat.load()) + 1u);
    beat.store(next, std::memory_order_release);
}

MF_CWardenWatch::MF_CWardenWatch(MAP_TData* map, Alive alive, Line line)
    : m_tpMap(map), m_fnAlive(alive ? std::move(alive) : Alive(KM_bKernelManagerRuns)),
      m_fnLine(line ? std::move(line) : Line([](const char* text) {
          std::fputs(text, stdout);
          std::fflush(stdout);
      })) {}

// Gives true only on the look that first finds the manager gone. Later looks do not check again;
// they keep the outputs off, and the second one asks the remaining processes to stop.
bool MF_CWardenWatch::bLook() {
    if (m_tpMap == nullptr) return false;
    if (m_nLooksDead == 0) {
        if (m_fnAlive()) return false;
        m_fnLine(kMsgDied);
        KM_vOutputsOff(*m_tpMap);
        MAP_Atomic::vSetBit(MAP_Layout::rulSysWord(*m_tpMap, MAP_Layout::nFPathWord(0, 800)), kNotAliveBit,
                            true);
        KM_vAskStop(*m_tpMap, KM_kFirstStopped);
        m_nLooksDead = 1;
        return true;
    }
    KM_vOutputsOff(*m_tpMap);
    if (m_nLooksDead == 1) {
        for (qv::rtframe::Process p : KM_kThenStopped)
            KM_vAskStop(*m_tpMap, p);
        m_nLooksDead = 2;
    }
    return false;
}
