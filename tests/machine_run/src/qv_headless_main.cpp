// qv-headless [--board TYPE] [PROGRAM]: runs PROGRAM (default DEMO) of the root's NC folder on the
// simulated machine without the operator shell, through the machine's PLC program, and prints the axes'
// positions (counts) as they move and the spindle and coolant outputs as they switch, then the final
// position. --board drives the simulated motion board of that type (0 none, 1 analog, 2 port-I/O, 3 Lite)
// in place of the machine data's.
#include "MachineRun.h"

#include "qv/rtframe/process_frame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    qvtest::MachineRun run;
    qvtest::MachineRun::Options o;
    o.root = qv::rtframe::installRoot();
    o.program = "DEMO";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--board") == 0) {
            char* end = nullptr;
            const long type = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            if (end == nullptr || *end != '\0' || type < 0 || type > 255) {
                std::fprintf(stderr, "usage: qv-headless [--board TYPE] [PROGRAM]\n");
                return 2;
            }
            o.board = static_cast<int>(type);
            ++i;
        } else {
            o.program = argv[i];
        }
    }
    std::string message;
    if (!run.start(o, &message)) {
        std::fprintf(stderr, "qv-headless: %s\n", message.c_str());
        run.stop();
        return 1;
    }
    // Positions every 200 ms; the run ends once they have stood still for two seconds, or after three minutes
    // (the demo program cuts its rectangle in about a minute).
    constexpr int kStillLooks = 10, kMaxLooks = 900;
    // The default PLC program's outputs: Y0.1 spindle forward, Y0.2 reverse, Y0.3 coolant.
    struct Output {
        int bit;
        const char* name;
        bool on;
    } outputs[] = {{1, "spindle forward", false}, {2, "spindle reverse", false}, {3, "coolant", false}};
    std::vector<int> last;
    int still = 0;
    for (int look = 0; look < kMaxLooks && still < kStillLooks; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (Output& y : outputs) {
            const bool on = run.output(0, y.bit);
            if (on != y.on) std::printf("%s %s\n", y.name, on ? "on" : "off");
            y.on = on;
        }
        const std::vector<int> now = run.axes();
        still = now == last ? still + 1 : 0;
        if (now != last) {
            std::printf("axes");
            for (int v : now)
                std::printf(" %d", v);
            std::printf("\n");
            std::fflush(stdout);
        }
        last = now;
    }
    std::printf("final");
    for (int v : last)
        std::printf(" %d", v);
    std::printf("\n");
    return run.stop(&message) ? 0 : (std::fprintf(stderr, "qv-headless: %s\n", message.c_str()), 1);
}
