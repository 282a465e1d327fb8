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
