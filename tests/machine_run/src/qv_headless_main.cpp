// qv-headless [--machine NAME] [--board TYPE] [--reference] [--time-limit SECONDS] [--stall SECONDS]
// [PROGRAM]: runs PROGRAM (default DEMO) of the root's NC folder, or the program file PROGRAM names by a path
// (FOLDER/NAME.nc), on the simulated machine without the operator shell, through the machine's PLC program,
// and prints the axes' positions (counts) as they move and the spindle and coolant outputs as they switch,
// then the final position.
//
// The run succeeds (exit 0) only when the program has reached its end: the interpreter's cycle has run and
// ended at M02/M30 (the part counted) and the axes stand. It fails at once with a line naming the reason
// and a non-zero code: 1 a start-up failure, an alarm of any group (its numbers, texts and the line of the
// block that raised it), a reset or a change of mode before the program's end, a cycle that ended without
// it, a process of the control that ended, the axes standing for --stall seconds (default 60) or a stop
// that went wrong; 3 the optional --time-limit passed; 128 + the signal after SIGTERM, SIGINT or SIGHUP, on
// which the control is stopped in order first (MAP_CRunWatch judges as the shell's unattended run does).
// --board drives the simulated motion board of that type, numbered as the machine data's board type
// (PP 1410) numbers them, in place of the machine data's: 0 the SERCOS card, 1 analog, 2 port-I/O, 3 Lite,
// 10 the ISA SERCOS card; a board the simulated hardware does not hold is refused, naming the machine of
// the installation that has one. --machine runs on another machine the installation
// carries, Machines/NAME.q2p of the root (lathe: the 2-axis lathe with its servo spindle), in place of the
// root's own machine data, which stays as it is; that file is never changed by the run; a machine with
// simulated hardware of its own, Machines/NAME.SimHardware.txt (sercos: the mill's axes on the SERCOS ring,
// board type 0), runs on that description in place of the root's SimHardware.txt, and one with a PLC
// program of its own, Machines/NAME.#LA (punch: the ram and the clamps), runs it in place of the root's
// PLC/QVMill.#LA. --reference returns
// the axes to their references at the panel (mode ZRN, jog + on each axis) before the cycle start.
#include "MachineRun.h"

#include "qv/rtframe/process_frame.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace {

std::atomic<int> g_nSignal{0};

void onSignal(int sig) {
    g_nSignal.store(sig);
}

int usage() {
    std::fprintf(
        stderr, "usage: qv-headless [--machine NAME] [--board TYPE] [--reference] [--time-limit SECONDS] "
                "[--stall SECONDS] [PROGRAM | FOLDER/NAME.nc]\n"
                "  --board TYPE: the machine data's board type (0 SERCOS card, 1 analog, 2 port-I/O, 3 Lite, "
                "10 ISA SERCOS card)\n");
    return 2;
}

bool number(const char* text, long lo, long hi, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *value >= lo && *value <= hi;
}

// A machine's name names a file of the root's Machines folder: letters, digits, '-' and '_' only, so that
// it cannot lead out of that folder.
bool machineName(const char* text) {
    if (*text == '\0') return false;
    for (const char* c = text; *c != '\0'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '_') return false;
    return true;
}

constexpr int kExitFailed = 1, kExitTimeLimit = 3, kExitSignal = 128;
// A look every 50 ms, as the shell's unattended run looks: a reset pressed at the panel is seen while it
// is held. The positions are printed at most every fourth look.
constexpr std::chrono::milliseconds kLook{50};
constexpr int kPrintLooks = 4;
constexpr int kStillLooks = 20;       // one second of standing axes after the program's end
constexpr int kCycleStartLooks = 200; // ten seconds for the interpreter's cycle to begin
constexpr long kDefaultStallSeconds = 60;

} // namespace

int main(int argc, char** argv) {
    qvtest::MachineRun run;
    qvtest::MachineRun::Options o;
    o.root = qv::rtframe::installRoot();
    o.program = "DEMO";
    long timeLimit = 0, stall = kDefaultStallSeconds;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        long v = 0;
        if (std::strcmp(argv[i], "--machine") == 0) {
            if (!more || !machineName(argv[i + 1])) return usage();
            o.mapFile = o.root + "Machines/" + argv[i + 1] + ".q2p";
            // A machine with simulated hardware of its own (Machines/sercos: the SERCOS card) runs on it.
            const std::string hw = o.root + "Machines/" + argv[i + 1] + ".SimHardware.txt";
            if (std::FILE* f = std::fopen(hw.c_str(), "r"); f != nullptr) {
                std::fclose(f);
                o.simHardware = hw;
            }
            // A machine with a PLC program of its own (Machines/punch: the ram and the clamps) runs it.
            const std::string ladder = std::string("Machines/") + argv[i + 1] + ".#LA";
            if (std::FILE* f = std::fopen((o.root + ladder).c_str(), "rb"); f != nullptr) {
                std::fclose(f);
                o.ladder = ladder;
            }
            ++i;
        } else if (std::strcmp(argv[i], "--board") == 0) {
            if (!more || !number(argv[i + 1], 0, 255, &v)) return usage();
            o.board = static_cast<int>(v);
            ++i;
        } else if (std::strcmp(argv[i], "--reference") == 0) {
            o.reference = true;
        } else if (std::strcmp(argv[i], "--time-limit") == 0) {
            if (!more || !number(argv[i + 1], 1, 86400L * 365, &timeLimit)) return usage();
            ++i;
        } else if (std::strcmp(argv[i], "--stall") == 0) {
            if (!more || !number(argv[i + 1], 1, 86400L * 365, &stall)) return usage();
            ++i;
        } else if (argv[i][0] == '-') {
            return usage();
        } else if (const char* slash = std::strrchr(argv[i], '/'); slash != nullptr) {
            // A program file by its path: its folder stands for the NC folder, its name without ".nc".
            std::string name(slash + 1);
            constexpr std::string_view kExt = ".nc";
            if (name.size() <= kExt.size() || name.compare(name.size() - kExt.size(), kExt.size(), kExt) != 0)
                return usage();
            name.resize(name.size() - kExt.size());
            o.ncFolder.assign(argv[i], static_cast<std::size_t>(slash - argv[i]) + 1);
            o.program = name;
        } else {
            o.program = argv[i];
        }
    }
    // An ordered stop on the signals that end a program from outside; the handler only notes the signal.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
    std::string message;
    if (!run.start(o, &message) || g_nSignal.load() != 0) {
        if (g_nSignal.load() == 0) std::fprintf(stderr, "qv-headless: %s\n", message.c_str());
        run.stop();
        return g_nSignal.load() != 0 ? kExitSignal + g_nSignal.load() : kExitFailed;
    }
    // The default PLC program's outputs: Y0.1 spindle forward, Y0.2 reverse, Y0.3 coolant.
    struct Output {
        int bit;
        const char* name;
        bool on;
    } outputs[] = {{1, "spindle forward", false}, {2, "spindle reverse", false}, {3, "coolant", false}};
    std::vector<int> last = run.axes();
    std::printf("axes");
    for (int v : last)
        std::printf(" %d", v);
    std::printf("\n");
    std::fflush(stdout);
    const auto begin = std::chrono::steady_clock::now();
    const long stallLooks = stall * 1000 / kLook.count();
    bool cycleSeen = false, ended = false;
    int still = 0, exitCode = 0;
    std::string why;
    std::vector<int> printed = last;
    for (long look = 0;; ++look) {
        std::this_thread::sleep_for(kLook);
        for (Output& y : outputs) {
            const bool on = run.output(0, y.bit);
            if (on != y.on) std::printf("%s %s\n", y.name, on ? "on" : "off");
            y.on = on;
        }
        const std::vector<int> now = run.axes();
        still = now == last ? still + 1 : 0;
        last = now;
        if (now != printed && look % kPrintLooks == 0) {
            std::printf("axes");
            for (int v : now)
                std::printf(" %d", v);
            std::printf("\n");
            std::fflush(stdout);
            printed = now;
        }
        cycleSeen = cycleSeen || run.cycleRunning();
        if (const int sig = g_nSignal.load(); sig != 0) {
            why = std::string("stopped by signal ") + std::to_string(sig);
            exitCode = kExitSignal + sig;
            break;
        }
        if (const std::string gone = run.endedProcess(); !gone.empty()) {
            why = gone + " has ended; the control is stopped";
            exitCode = kExitFailed;
            break;
        }
        // The verdict: the program's end reached, or the alarm, reset or mode change that ended it first.
        if (!ended) {
            const MAP_CRunWatch::EVerdict v = run.look();
            if (v != MAP_CRunWatch::EVerdict::kRunning && v != MAP_CRunWatch::EVerdict::kEnded) {
                why = run.reason();
                exitCode = kExitFailed;
                break;
            }
            ended = v == MAP_CRunWatch::EVerdict::kEnded;
        }
        if (ended && still >= kStillLooks) break; // the program's end, the axes standing
        if (!cycleSeen && look >= kCycleStartLooks) {
            why = "the cycle start started no program";
            exitCode = kExitFailed;
            break;
        }
        if (still >= stallLooks) {
            why = "the axes have stood for " + std::to_string(stall) + " s " +
                  (ended ? "after the program's end" : "while the program runs");
            exitCode = kExitFailed;
            break;
        }
        if (timeLimit > 0 && std::chrono::steady_clock::now() - begin >= std::chrono::seconds(timeLimit)) {
            why = "the time limit of " + std::to_string(timeLimit) + " s has passed";
            exitCode = kExitTimeLimit;
            break;
        }
    }
    std::printf("final");
    for (int v : last)
        std::printf(" %d", v);
    std::printf("\n");
    std::fflush(stdout);
    if (!why.empty()) std::fprintf(stderr, "qv-headless: %s\n", why.c_str());
    message.clear();
    if (!run.stop(&message) && exitCode == 0) {
        std::fprintf(stderr, "qv-headless: %s\n", message.c_str());
        exitCode = kExitFailed;
    }
    return exitCode;
}
