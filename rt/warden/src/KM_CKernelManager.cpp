#include "KM_CKernelManager.h"
#include "KM_DeathStop.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/console.h"
#include "qv/rtframe/machine_names.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/sim_bus.h"

using namespace qv::rtframe;
using std::chrono::milliseconds;

namespace {

// Request fields are written by the shell while the kernel manager looks: every access is whole.
template <class T> T load(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}
template <class T> void store(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

// The system alarm word F800 of path 0 holds one "... process not alive" bit per real-time process.
constexpr int kwSystemAlarm = MAP_Layout::nFPathWord(0, 800);
constexpr int kInterpNotAliveBit = 4;
constexpr int kIpoNotAliveBit = 5;
constexpr int kPlcNotAliveBit = 6;
constexpr int kServoNotAliveBit = 7;
int notAliveBit(Process p) {
    switch (p) {
    case Process::ProgInterpRt:
        return kInterpNotAliveBit;
    case Process::MotionIpo:
        return kIpoNotAliveBit;
    case Process::LadderRunner:
        return kPlcNotAliveBit;
    case Process::ServoLoop:
        break;
    }
    return kServoNotAliveBit;
}
// The signal word of the NC's G8, whose bit 0 is the emergency stop (the NC in reset).
constexpr int kGwEStop = 8;
constexpr Process kAllProcesses[] = {Process::ProgInterpRt, Process::ServoLoop, Process::MotionIpo,
                                     Process::LadderRunner};

} // namespace

KM_CKernelManager::KM_CKernelManager(SleepFn sleep, LineFn line, StopFn stopWritten)
    : m_fnSleep(std::move(sleep)), m_fnLine(std::move(line)), m_fnStopWritten(std::move(stopWritten)) {
    m_Ctrl.name = kKernelControlBlock.name;
    for (std::size_t i = 0; i < std::size(kBasicBlocks); ++i)
        m_aBasic[i].name = kBasicBlocks[i].name;
    m_BMap.name = kBackupMapBlock.name;
    m_Sercos.name = kSercosBlockName;
    m_PlcSteps.name = kPlcStepsBlockName;
    m_PlcRun.name = kPlcRunDataBlock.name;
}

KM_CKernelManager::~KM_CKernelManager() {
    KM_vTearDown();
}

void KM_CKernelManager::KM_vSleep(milliseconds d) {
    if (m_fnSleep)
        m_fnSleep(d);
    else
        std::this_thread::sleep_for(d);
}

void KM_CKernelManager::KM_vLine(const char* text) {
    if (m_fnLine)
        m_fnLine(text);
    else
        qv::rt::consoleLine("", text);
}

bool KM_CKernelManager::KM_bCreate(TBlock& b, std::size_t bytes) {
    if (!b.block) {
        b.block = qv::rt::SharedBlock::create(b.name, bytes);
        if (!b.block) return false;
    }
    // A block that already existed (of an earlier run, or held since) is zeroed all the same.
    std::memset(b.block->data(), 0, b.block->size());
    return true;
}

void KM_CKernelManager::KM_vClose(TBlock& b) {
    if (!b.block) return;
    b.block.reset(); // unmaps the view and closes the handle
    // The name goes with the last user: a process of an earlier run that still maps the block must find
    // it again under the same name when the next run creates it, or it would never see that run's stop
    // bytes; a block nobody maps any more must not linger as a leftover.
    if (!KM_bMappedElsewhere(b.name)) qv::rt::SharedBlock::remove(b.name);
}

int KM_CKernelManager::KM_bCreateBasicShm() {
    for (std::size_t i = 0; i < std::size(kBasicBlocks); ++i)
        if (!KM_bCreate(m_aBasic[i], kBasicBlocks[i].bytes)) return 0;
    return 1;
}

int KM_CKernelManager::KM_bCreateBMap() {
    return KM_bCreate(m_BMap, kBackupMapBlock.bytes) ? 1 : 0;
}

int KM_CKernelManager::KM_bCreateSercosShm() {
    const std::int32_t last = load(KM_rCtrl().nSercosLastAxis);
    if (last == KM_kNoSercosAxis) return 1;
    if (last < 0 || last > KM_kLastSercosAxisMax) return 0;
    const std::size_t bytes = (static_cast<std::size_t>(last) + 1) * kSercosBytesPerAxis;
    return KM_bCreate(m_Sercos, bytes) ? 1 : 0;
}

int KM_CKernelManager::KM_bCreatePLCShm() {
    // The shell sends 0 steps only when it is about to end: there is no program to hold, so nothing is made.
    const std::uint32_t steps = load(KM_rCtrl().nPLCSteps);
    if (steps == 0 || steps > KM_kPlcStepsMax) return 0;
    if (!KM_bCreate(m_PlcSteps, static_cast<std::size_t>(steps) * kPlcStepBytes)) return 0;
    return KM_bCreate(m_PlcRun, kPlcRunDataBlock.bytes) ? 1 : 0;
}

void KM_CKernelManager::KM_vCloseBasicShm() {
    for (TBlock& b : m_aBasic)
        KM_vClose(b);
}

void KM_CKernelManager::KM_vCloseBMap() {
    KM_vClose(m_BMap);
}

void KM_CKernelManager::KM_vClosePLCShm() {
    KM_vClose(m_PlcSteps);
    KM_vClose(m_PlcRun);
}

void KM_CKernelManager::KM_vCloseSercosShm() {
    KM_vClose(m_Sercos);
}

bool KM_CKernelManager::KM_bAwaitRequest(EPhase phase) {
    struct TPhase {
        std::int32_t TKerMgrCtrl::*request;
        int sleeps;
        const char* timeoutLine;
    };
    static constexpr TPhase kPhases[kPhaseCount] = {
        {&TKerMgrCtrl::nBMapReq, kBMapSleeps, kMsgBMapTimeout},
        {&TKerMgrCtrl::nSercosReq, kSercosSleeps, kMsgSercosTimeout},
        {&TKerMgrCtrl::nPLCReq, kPlcSleeps, kMsgPlcTimeout},
    };
    const TPhase& p = kPhases[phase];
    for (int slept = 0;; ++slept) {
        if (load(KM_rCtrl().*p.request) != 0) return true;
        if (slept == p.sleeps) break;
        KM_vSleep(kLookPeriod);
    }
    KM_vLine(p.timeoutLine);
    return false;
}

void KM_CKernelManager::KM_vWatch() {
    TKerMgrCtrl& ctrl = KM_rCtrl();
    // The heartbeat is a wrapping 16-bit count. The watchdog arms at the first positive value, which tells
    // that the shell has begun to beat (it starts at -1 and passes 0); from then on every value counts, so
    // a beat that freezes after the wrap to -32768 (or at 0) is seen like any other.
    bool armed = false;
    int stillMs = 0;
    std::int16_t last = 0;
    for (;;) {
        if (load(ctrl.nWatchdogOn) != 0) {
            const std::int16_t beat = load(ctrl.sHeartbeat);
            if (!armed) {
                if (beat > 0) {
                    armed = true;
                    last = beat;
                }
            } else {
                stillMs = beat == last ? stillMs + static_cast<int>(kLookPeriod.count()) : 0;
                last = beat;
                if (stillMs > kStillStandLimitMs) {
                    KM_vWatchdogStop();
                    return;
                }
            }
        }
        if (load(ctrl.bStopReq) != 0) {
            m_pLive.reset(); // the processes' orderly ends wait for no watcher any more
            return;
        }
        KM_bLookAtProcesses();
        KM_vSleep(kLookPeriod);
    }
}

void KM_CKernelManager::KM_vWatchdogStop() {
    m_pLive.reset(); // the processes' orderly ends wait for no watcher any more
    MAP_TData* map = m_aBasic[0].block ? m_aBasic[0].block->as<MAP_TData>() : nullptr;
    const auto stop = [&](Process p) {
        if (map) KM_vAskStop(*map, p);
        if (m_fnStopWritten) m_fnStopWritten(p);
    };
    stop(KM_kFirstStopped);
    KM_vSleep(kWatchdogPause);
    for (Process p : KM_kThenStopped)
        stop(p);
    KM_vSleep(kWatchdogPause);
    // The shell that stopped beating left its semaphores and its lock file; it never removes them now. A
    // shell that still holds its lock only hangs: it removes them itself when it closes.
    if (removeStaleShellLock()) {
        removeMachineSemaphores();
        qv::sim::removeRunFolder(); // the simulated boards' window files of the stopped processes
    }
}

void KM_CKernelManager::KM_vHoldOff() {
    KM_vOutputsOff(*m_aBasic[0].block->as<MAP_TData>());
}

bool KM_CKernelManager::KM_bLookAtProcesses() {
    if (!m_aBasic[0].block) return false;
    if (m_bDeathSeen) {
        // The machine stays off while the kernel manager runs: a PLC executor that scanned once more on its
        // way to the stop must not switch an output on again.
        KM_vHoldOff();
        return false;
    }
    if (!m_pLive) m_pLive = std::make_unique<LivenessLocks>();
    if (!m_pLive->opened()) return false;
    for (Process p : kAllProcesses) {
        bool& watched = m_abWatched[static_cast<int>(p)];
        if (!watched) {
            // Watched first, then the look: a process that ends before the look sees no watcher and goes.
            if (!m_pLive->watch(p)) continue;
            watched = m_pLive->look(p) == Liveness::Running;
            if (!watched) m_pLive->unwatch(p);
            continue;
        }
        switch (m_pLive->look(p)) {
        case Liveness::Running:
            break;
        case Liveness::Ending: // an orderly end: let it go
            m_pLive->unwatch(p);
            watched = false;
            break;
        case Liveness::Absent:
            KM_vProcessDied(p);
            return true;
        }
    }
    return false;
}

void KM_CKernelManager::KM_vProcessDied(Process dead) {
    using namespace MAP_Layout;
    m_bDeathSeen = true;
    for (Process p : kAllProcesses)
        if (m_abWatched[static_cast<int>(p)]) m_pLive->unwatch(p);
    std::string line = std::string(traits(dead).name) + " ended without a stop request[Kernel Manager]\n";
    KM_vLine(line.c_str());
    KM_vHoldOff();
    MAP_Atomic::vSetBit(rulSysWord(*m_aBasic[0].block->as<MAP_TData>(), kwSystemAlarm), notAliveBit(dead),
                        true);
    const auto stop = [&](Process p) {
        if (p == dead) return; // nobody would acknowledge it
        KM_vAskStop(*m_aBasic[0].block->as<MAP_TData>(), p);
        if (m_fnStopWritten) m_fnStopWritten(p);
    };
    stop(KM_kFirstStopped);
    KM_vSleep(kDeathPause);
    for (Process p : KM_kThenStopped)
        stop(p);
}

void KM_CKernelManager::KM_vTearDown() {
    KM_vCloseBasicShm();
    KM_vCloseBMap();
    KM_vClosePLCShm();
    KM_vCloseSercosShm();
    KM_vClose(m_Ctrl);
    m_Owner.KM_vRelease();
}

int KM_CKernelManager::KM_nMain() {
    if (!KM_bCreate(m_Ctrl, kKernelControlBlock.bytes)) {
        KM_vLine(kMsgControlBlock);
        KM_vTearDown();
        return kExitNoControlBlock;
    }
    // From here on the shell can tell a running kernel manager from a crashed one's leftover block.
    m_Owner.KM_bTake(m_Ctrl.name);
    TKerMgrCtrl& ctrl = KM_rCtrl();
    std::memset(&ctrl, 0, sizeof(ctrl));
    store(ctrl.sHeartbeat, KM_kHeartbeatStart);

    // A failed basic block does not end the process: the shell still gets its answers and learns of the
    // failure from bBasicShm.
    store(ctrl.bBasicShm, KM_bCreateBasicShm() ? KM_kBasicShmDone : KM_kBasicShmFailed);

    const auto answer = [](int done) { return done ? KM_kAnsDone : KM_kAnsFailed; };
    if (KM_bAwaitRequest(kPhaseBMap)) {
        store(ctrl.nBMapAns, load(ctrl.nBMapOnBoard) != 0 ? KM_kAnsDone : answer(KM_bCreateBMap()));
        if (KM_bAwaitRequest(kPhaseSercos)) {
            store(ctrl.nSercosAns, answer(KM_bCreateSercosShm()));
            if (KM_bAwaitRequest(kPhasePlc)) {
                store(ctrl.nPLCAns, answer(KM_bCreatePLCShm()));
                KM_vWatch();
            }
        }
    }
    KM_vTearDown();
    return kExitClosed;
}

void KM_vOutputsOff(MAP_TData& map) {
    using namespace MAP_Layout;
    for (int n = 0; n < kYWords; ++n)
        MAP_Atomic::vStore(rulSysWord(map, nYWord(n)), 0u);
    for (int path = 0; path < kPaths; ++path)
        MAP_Atomic::vSetBit(rulSysWord(map, nGPathWord(path, kGwEStop)), kEStopBit, true);
}

void KM_vAskStop(MAP_TData& map, Process p) {
    MAP_Atomic::vStore(reinterpret_cast<std::uint8_t*>(&map)[processBytes(p).stop], kStopAsked);
}
