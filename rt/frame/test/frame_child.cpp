// Runs the frame's course as one of the four processes: frame_child <process index> [fail]
// With "fail" the set-up fails after the system map is opened. Every look at the stop byte is counted and
// printed at the end, so the test sees that the course waited for its stop byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qv/rt/console.h"
#include "qv/rtframe/process_frame.h"

using namespace qv::rtframe;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int i = std::atoi(argv[1]);
    if (i < 0 || i >= kProcessCount) return 2;
    const auto process = static_cast<Process>(i);
    const bool fail = argc > 2 && std::strcmp(argv[2], "fail") == 0;

    std::optional<qv::rt::SharedBlock> map = openSystemMap();
    if (!map) return kExitSetupFailed;
    ProcessFrame frame(process, map->as<std::uint8_t>());
    if (fail) {
        frame.failSetup("set-up failed");
        return kExitSetupFailed;
    }
    frame.setReady(kReadyRunning);
    frame.console("running");
    frame.waitForStop();
    frame.settleAfterStop();
    frame.markEnded();
    return kExitClosed;
}
