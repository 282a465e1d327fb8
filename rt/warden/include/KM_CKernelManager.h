// The kernel manager: the first real-time process. It creates and zeroes every shared block of the
// system, answers the shell's three block requests through "KERMGRCTRL", then watches the shell's
// heartbeat, and at the end closes every block it made.
//
// One thread, no objects of the system, no files. Every wait is a look followed by a 100 ms sleep through
// the injected sleep function, so tests count looks instead of seconds.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "KM_Liveness.h"
#include "KM_TKerMgrCtrl.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/process_liveness.h"
#include "qv/rtframe/shared_blocks.h"

class KM_CKernelManager {
public:
    using SleepFn = std::function<void(std::chrono::milliseconds)>;
    using LineFn = std::function<void(const char*)>;
    using StopFn = std::function<void(qv::rtframe::Process)>;

    // Exit codes: the control block was never made; otherwise the success result of closing it.
    static constexpr int kExitNoControlBlock = 0;
    static constexpr int kExitClosed = 1;

    static constexpr std::chrono::milliseconds kLookPeriod{100};
    // Sleeps without a request before a phase gives up: 51 for the backup-map and SERCOS requests
    // (about 5.1 s), 301 for the PLC request, which the shell sends only once its main window exists.
    static constexpr int kBMapSleeps = 51;
    static constexpr int kSercosSleeps = 51;
    static constexpr int kPlcSleeps = 301;
    // The watchdog fires when the heartbeat stood still for more than this (51 unchanged looks).
    static constexpr int kStillStandLimitMs = 5000;
    // The position loop stops first, so that its outputs drop at once; the others follow after this pause,
    // and the tear-down after another.
    static constexpr std::chrono::milliseconds kWatchdogPause{2000};
    // After a real-time process died, the position loop is stopped first and the others one look later, so
    // that the whole stop ends well within a second.
    static constexpr std::chrono::milliseconds kDeathPause = kLookPeriod;

    // The console lines, as the shell's operators know them.
    static constexpr const char* kMsgControlBlock = "Kernel Control Buffer Failed[Kernel Manager]\n";
    static constexpr const char* kMsgBMapTimeout =
        "The Timeout State of B Map Creation Signal[Kernel Manager]\n";
    static constexpr const char* kMsgSercosTimeout =
        "The Timeout State of SERCOS Data Buffer Creation Signal[Kernel Manager]\n";
    static constexpr const char* kMsgPlcTimeout =
        "The Timeout State of PLC Data Buffer Creation Signal[Kernel Manager]\n";

    // sleep: empty means the real sleep; line: empty means the console; stopWritten: told each stop byte
    // the watchdog writes, right after the write (for diagnosis and tests), may be empty.
    explicit KM_CKernelManager(SleepFn sleep = {}, LineFn line = {}, StopFn stopWritten = {});
    ~KM_CKernelManager();
    KM_CKernelManager(const KM_CKernelManager&) = delete;
    KM_CKernelManager& operator=(const KM_CKernelManager&) = delete;

    // The process's main routine; its result is the exit code.
    int KM_nMain();

    // The block groups. Create: 1 when every block of the group exists (zeroed), 0 at the first failure.
    int KM_bCreateBasicShm();
    int KM_bCreateBMap();
    int KM_bCreateSercosShm();
    int KM_bCreatePLCShm();
    void KM_vCloseBasicShm();
    void KM_vCloseBMap();
    void KM_vClosePLCShm();
    void KM_vCloseSercosShm();

private:
    struct TBlock {
        std::string_view name;
        std::optional<qv::rt::SharedBlock> block;
    };
    enum EPhase : int { kPhaseBMap, kPhaseSercos, kPhasePlc, kPhaseCount };

    bool KM_bCreate(TBlock& b, std::size_t bytes);
    void KM_vClose(TBlock& b);
    // Polls a request field; false after the phase's sleeps without a request (its line is printed).
    bool KM_bAwaitRequest(EPhase phase);
    void KM_vWatch();
    void KM_vWatchdogStop();
    // One look at the real-time processes' locks: a process seen running that is gone without its orderly
    // end has died. True when one died (its alarm is raised and the others are stopped).
    bool KM_bLookAtProcesses();
    void KM_vProcessDied(qv::rtframe::Process dead);
    // Outputs off and the machine in emergency stop, after a death, at every look.
    void KM_vHoldOff();
    void KM_vTearDown();
    void KM_vSleep(std::chrono::milliseconds d);
    void KM_vLine(const char* text);
    TKerMgrCtrl& KM_rCtrl() const { return *m_Ctrl.block->as<TKerMgrCtrl>(); }

    SleepFn m_fnSleep;
    LineFn m_fnLine;
    StopFn m_fnStopWritten;

    TBlock m_Ctrl;
    TBlock m_aBasic[std::size(qv::rtframe::kBasicBlocks)];
    TBlock m_BMap;
    TBlock m_Sercos;
    TBlock m_PlcSteps;
    TBlock m_PlcRun;
    KM_COwnerMark m_Owner;
    std::unique_ptr<qv::rtframe::LivenessLocks> m_pLive;
    bool m_abWatched[qv::rtframe::kProcessCount] = {};
    bool m_bDeathSeen = false;
};
