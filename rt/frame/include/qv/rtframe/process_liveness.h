// Whether a real-time process of this instance is alive, told by locks that the host drops with the process.
//
// A killed process leaves its ready byte at "running" and its stop byte at 0, so the bytes cannot tell it
// from a live one. Each process of the frame therefore holds, while it runs, an open-file-description lock on
// a byte of its own in the system map's object ("alive"). Its orderly end is a hand-over the kernel manager
// can tell from a death: the process first locks its "ending" byte, then drops "alive", and then waits until
// no watcher holds its "watched" byte (the kernel manager drops that lock at its next look, once it has seen
// the orderly end). A watcher that arms holds "watched" first and only then looks for "alive", so an end it
// cannot see never looks like a death. The locks are advisory: they touch no data of the map.
#pragma once

#include <chrono>

#include "qv/rtframe/process_frame.h"

namespace qv::rtframe {

// The lock bytes of one process: alive, ending and watched, each in its own band of kProcessCount bytes.
struct LivenessBytes {
    long alive;
    long ending;
    long watched;
};
LivenessBytes livenessBytes(Process p);

// What a look at a process's locks finds.
enum class Liveness {
    Absent,  // neither alive nor ending: not started, ended, or killed
    Running, // holds its alive lock
    Ending,  // in its orderly end
};

// A handle on the system map's object for one process's locks; every lock of the handle goes with it.
class LivenessLocks {
public:
    LivenessLocks();
    ~LivenessLocks();
    LivenessLocks(const LivenessLocks&) = delete;
    LivenessLocks& operator=(const LivenessLocks&) = delete;

    // The system map's object could be opened (false: no map, every call below does nothing).
    bool opened() const { return fd_ >= 0; }

    // The process side: holds the alive lock (false when another handle holds it).
    bool markAlive(Process p);
    // The orderly end: ending locked, alive dropped, then the wait for the watcher (at most `bound`).
    void markEnding(Process p, std::chrono::milliseconds bound);

    // The watcher side: holds or drops the watched lock of a process.
    bool watch(Process p);
    void unwatch(Process p);
    // A look at another handle's locks of the process.
    Liveness look(Process p) const;

private:
    int fd_ = -1;
};

// The longest wait of an orderly end for the kernel manager's look (it looks every 100 ms; a watcher that
// hangs must not hold a stopping process for ever).
inline constexpr std::chrono::milliseconds kEndingWaitBound{2000};

} // namespace qv::rtframe
