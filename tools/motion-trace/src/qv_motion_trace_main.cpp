// qv-motion-trace [--axes 0,1,2] [--seconds N] [--wait N] [--csv FILE]: attaches read-only to the running
// control of the instance ($QV_INSTANCE) and writes one CSV row per position tick (to FILE, or standard
// output), until the control's ticks have stopped for two seconds, N seconds have passed or the program is
// interrupted; then the summary on standard error. It waits for the control (its blocks and its first
// tick: a control that is still starting, a SERCOS ring going through its phases) up to --wait seconds,
// by default N when --seconds is given, else the start-up limit of 60 s.
// Exit code 0 for a trace in which an axis moved; 1 with the reason when no control was found, no tick
// came, or no traced axis moved in the rows traced; 2 for a usage error.
#include "MotionTrace.h"

#include "qv/rt/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_bStop{false};

void onSignal(int) {
    g_bStop.store(true);
}

int usage() {
    std::fprintf(stderr, "usage: qv-motion-trace [--axes A,B,...] [--seconds N] [--wait N] [--csv FILE]\n");
    return 2;
}

// How long a control may take to start when no --seconds bound it: the SERCOS ring's phases with their
// parameter records take some seconds, a loaded host several times that.
constexpr long kStartLimitSeconds = 60;

bool number(const char* text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> axes;
    long seconds = 0, wait = -1;
    const char* csv = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--axes") == 0 && more) {
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ',')) {
                long a = 0;
                if (!number(item.c_str(), &a) || a >= qvtrace::kMaxAxes) return usage();
                axes.push_back(static_cast<int>(a));
            }
        } else if (std::strcmp(argv[i], "--seconds") == 0 && more) {
            if (!number(argv[++i], &seconds)) return usage();
        } else if (std::strcmp(argv[i], "--wait") == 0 && more) {
            if (!number(argv[++i], &wait)) return usage();
        } else if (std::strcmp(argv[i], "--csv") == 0 && more) {
            csv = argv[++i];
        } else {
            return usage();
        }
    }
    if (wait < 0) wait = seconds > 0 ? seconds : kStartLimitSeconds;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    qvtrace::Tracer tracer;
    std::string message;
    bool attached = false;
    for (long look = 0; look <= wait * 10 && !g_bStop.load(); ++look) {
        if ((attached = tracer.attach(axes, &message))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!attached) {
        std::fprintf(stderr, "qv-motion-trace: %s\n", message.c_str());
        return 1;
    }
    std::FILE* out = csv != nullptr ? std::fopen(csv, "w") : stdout;
    if (out == nullptr) {
        std::fprintf(stderr, "qv-motion-trace: %s cannot be written\n", csv);
        return 2;
    }
    const std::int64_t until = seconds > 0 ? qv::rt::clockTime100ns() + seconds * 10000000LL : 0;
    constexpr int kTickBoundMs = 2000; // the control has ended when its ticks stop this long
    const std::vector<qvtrace::Row> rows =
        tracer.record([&] { return !g_bStop.load() && (until == 0 || qv::rt::clockTime100ns() < until); },
                      kTickBoundMs, static_cast<int>(std::min(wait, seconds > 0 ? seconds : wait) * 1000));
    qvtrace::writeCsv(out, rows, tracer.axes());
    if (out != stdout) std::fclose(out);
    if (rows.empty()) {
        std::fprintf(stderr, "qv-motion-trace: no tick of the position loop came within %ld s\n", wait);
        return 1;
    }
    qvtrace::writeSummary(stderr, qvtrace::summarize(rows, tracer));
    if (qvtrace::movingRows(rows, tracer.axes()) == 0) {
        std::fprintf(stderr, "qv-motion-trace: no traced axis moved in the %zu rows traced\n", rows.size());
        return 1;
    }
    return 0;
}
