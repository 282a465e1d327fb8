// The shell's supervision of the real-time side and its own proof of life.
//
// The alive check runs on the shell's 300 ms timer: each real-time process writes its alive double in the
// system map; the shell clears it when it finds it set, and reports the process through CError when it
// found it 0 on twelve ticks in a row (3.6 s), on that tick and every further one until it is set again.
//
// The heartbeat increments the 16-bit counter at KERMGRCTRL +40 every 100 ms on a timer thread of its own,
// so that it beats on while the user-interface thread sits in a modal dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "CError.h"
#include "KM_TKerMgrCtrl.h"
#include "qv/rt/periodic_timer.h"

struct MAP_TData;

class MF_CAliveCheck {
public:
    // Alive doubles, in the order of the codes kIprNotAlive .. kPosNotAlive.
    static constexpr std::size_t kbAlive[4] = {562240, 562312, 562328, 562320};
    static constexpr int kZeroTicksAllowed = 11; // the twelfth zero tick reports

    MF_CAliveCheck(MAP_TData* map, CError* error) : m_tpMap(map), m_pError(error) {}
    // Clears the four alive doubles, as at the end of start-up.
    void vClear();
    // One tick of the 300 ms timer.
    void vTick();
    int nZeroTicks(int code) const { return m_anZero[code]; }

private:
    MAP_TData* m_tpMap;
    CError* m_pError;
    int m_anZero[4] = {0, 0, 0, 0};
};

class MF_CHeartbeat {
public:
    static constexpr int kPeriodMs = 100;
    static constexpr int kPriority = 60; // above the shell's own threads; the counter is all it touches

    explicit MF_CHeartbeat(TKerMgrCtrl* ctrl) : m_pCtrl(ctrl) {}
    ~MF_CHeartbeat() { vStop(); }
    bool bStart(); // false when no timer thread can be started
    void vStop();
    bool running() const { return m_timer && m_timer->running(); }
    // One beat: the counter + 1, wrapping at 16 bits.
    void vTick();

private:
    TKerMgrCtrl* m_pCtrl;
    std::optional<qv::rt::PeriodicTimer> m_timer;
};

// The shell's watch of the kernel manager, the one real-time process that no other watches. The kernel
// manager holds its owner's lock on its control block for its whole life (KM_Liveness.h), which the host
// drops however it ends, and it ends in order only when the shell asks. A look that finds the lock gone
// before the shell asked is a death: a console line names it, system alarm 800.3 "Kernel manager process
// not alive" is raised (F800 bit 3 of path 0), every output goes off with the machine in emergency stop
// (again at every later look, so that a last PLC scan cannot switch an output back on) and the four
// real-time processes are stopped in the kernel manager's own order for a death: the position loop at once,
// the others at the next look.
class MF_CWardenWatch {
public:
    using Alive = std::function<bool()>;
    using Line = std::function<void(const char*)>;
    static constexpr int kNotAliveBit = 3; // of F800, path 0
    static constexpr const char* kMsgDied = "qvWarden ended without a stop request[QVStation]\n";

    // alive: empty means KM_bKernelManagerRuns; line: empty means standard output.
    explicit MF_CWardenWatch(MAP_TData* map, Alive alive = {}, Line line = {});
    // One look (the shell's 100 ms request timer); true on the look that found the death.
    bool bLook();
    bool dead() const { return m_nLooksDead > 0; }

private:
    MAP_TData* m_tpMap;
    Alive m_fnAlive;
    Line m_fnLine;
    int m_nLooksDead = 0; // looks since the death was found, 0 while the kernel manager runs
};
