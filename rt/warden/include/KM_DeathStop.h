// What the control does when one of its processes died without a stop request, shared by the kernel manager
// (which watches the four real-time processes) and the shell (which watches the kernel manager): every
// output off with the machine in emergency stop, and the real-time processes stopped in the watchdog's
// order, the position loop first (its outputs drop at once) and the others one look later.
#pragma once

#include <cstdint>

#include "qv/rtframe/process_frame.h"

struct MAP_TData;

inline constexpr qv::rtframe::Process KM_kFirstStopped = qv::rtframe::Process::ServoLoop;
inline constexpr qv::rtframe::Process KM_kThenStopped[] = {
    qv::rtframe::Process::LadderRunner, qv::rtframe::Process::MotionIpo, qv::rtframe::Process::ProgInterpRt};

// As the PLC stops on its watchdog: every Y word 0 and the emergency-stop bit G8.0 on every path.
void KM_vOutputsOff(MAP_TData& map);
// Asks one real-time process to stop through its stop byte in the system map.
void KM_vAskStop(MAP_TData& map, qv::rtframe::Process p);
