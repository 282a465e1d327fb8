// The shell's side of the kernel manager: stopping one left from an earlier run, starting qvWarden through
// RTSSrun, waiting for its control block "KERMGRCTRL" and the basic blocks, the three block requests and the
// stop pulse for real-time processes of an earlier run, and at shut-down the kernel manager's stop.
//
// Waits are counted in looks of an injectable sleep (50 ms a look, as the requests are polled).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

#include "KM_TKerMgrCtrl.h"
#include "qv/rt/shared_block.h"

struct MAP_TData;

inline constexpr int kMF_PollMs = 50;
inline constexpr int kMF_CtrlLooks = 1001;    // about 50 s for the kernel manager to make its blocks
inline constexpr int kMF_AnswerLooks = 101;   // about 5 s for each request's answer
inline constexpr int kMF_StopPulseLooks = 10; // the stop bytes of an earlier run's processes held 500 ms
// About 5 s (looks of 50 ms) for qvWarden to end when asked, this shell's own or one of an earlier run: its
// clean-up looks through every process's mappings for each of its blocks, which takes seconds on a host
// running many processes.
inline constexpr int kMF_WardenStopLooks = 101;

class MF_CKernelLink {
public:
    using Sleep = std::function<void(int ms)>;
    explicit MF_CKernelLink(std::string root, Sleep sleep = {});
    ~MF_CKernelLink(); // stops a kernel manager this link started and still runs

    // A kernel manager still running from an earlier run is asked to stop; false when it still runs after
    // the wait (the shell then ends).
    bool bStopEarlier();
    // Copies backup/qvWarden over qvWarden (a failed copy is ignored) and starts it through RTSSrun by
    // argument vector; false when the loader cannot be started.
    bool bStart();
    // Waits until the control block, its basic blocks and the system map are there; false after the bound
    // or as soon as the started kernel manager has ended.
    bool bWaitBlocks();

    // The three requests, each waiting for its answer; false on a failed answer or after the bound.
    bool bRequestBackupMap(bool onBoard, bool watchdogOn);
    bool bRequestSercos(std::int32_t lastAxis);
    bool bRequestPlc(std::uint32_t steps);
    // 1 into all four stop bytes, the pulse's looks, then 0: processes of an earlier run end.
    void vStopPulse();

    // Stops the kernel manager when it reported its blocks: the stop request, then after the bound the
    // terminate signal; a process this link started is always reaped. True when it ended on the request
    // (it removed its blocks itself); false when it had to be signalled, which may leave its blocks.
    bool bStop();

    TKerMgrCtrl* ctrl() const { return m_ctrl ? m_ctrl->as<TKerMgrCtrl>() : nullptr; }
    MAP_TData* systemMap() const { return m_map ? m_map->as<MAP_TData>() : nullptr; }
    pid_t pid() const { return m_pid; }

    // The highest SERCOS axis (element 1 of its axis block not 0, element 3 0), -1 for none.
    static std::int32_t nLastSercosAxis(const MAP_TData& map);

private:
    bool bOpen();
    bool bExited();
    bool bAnswer(std::int32_t TKerMgrCtrl::*answer);

    std::string m_root;
    Sleep m_sleep;
    std::optional<qv::rt::SharedBlock> m_ctrl;
    std::optional<qv::rt::SharedBlock> m_map;
    pid_t m_pid = 0;
};
