// The console lines and pauses of the position process's board drivers (the motion boards and the SERCOS
// master): each goes through its setup's hook when one is given (tests count pauses and collect lines),
// else to the process console and the driver's default pause.
#pragma once

#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <thread>

#include "qv/rt/console.h"
#include "qv/rt/hardware.h"

namespace POS_DriverConsole {

using TPrint = std::function<void(const char*)>;
using TSleep = std::function<void(std::chrono::milliseconds)>;

// The default pause of a driver without a sleep hook: the motion boards wait on the clock; the SERCOS
// master waits on the hardware, whose simulated card advances a cycle at each pause.
enum class EPause { kClock, kHardware };

inline constexpr std::size_t kLineBytes = 256; // a console line, cut beyond

inline void vPrintLine(const TPrint& print, const char* fmt, std::va_list args) {
    char line[kLineBytes];
    std::vsnprintf(line, sizeof line, fmt, args);
    if (print)
        print(line);
    else
        qv::rt::consolePrintf("%s", line);
}

inline void vPause(const TSleep& sleep, int ms, EPause dflt) {
    const std::chrono::milliseconds d(ms);
    if (sleep)
        sleep(d);
    else if (dflt == EPause::kHardware)
        qv::rt::pause(d);
    else
        std::this_thread::sleep_for(d);
}

} // namespace POS_DriverConsole
