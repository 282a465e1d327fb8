// qv-motion-trace [--axes 0,1,2] [--seconds N] [--wait N] [--csv FILE]: attaches read-only to the running
// control of the instance ($QV_INSTANCE) and writes one CSV row per position tick (to FILE, or standard
// output), until the control stands still for two seconds, N seconds have passed or the program is
// interrupted; then the summary on standard error. --wait N waits up to N seconds for the control's blocks.
// Exit code 0, 1 when no control was found, 2 for a usage error.
#include "MotionTrace.h"

#include "qv/rt/clock.h"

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

bool number(const char* text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> axes;
    long seconds = 0, wait = 10;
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
    const std::vector<qvtrace::Row> rows =
        tracer.record([&] { return !g_bStop.load() && (until == 0 || qv::rt::clockTime100ns() < until); });
    qvtrace::writeCsv(out, rows, tracer.axes());
    if (out != stdout) std::fclose(out);
    qvtrace::writeSummary(stderr, qvtrace::summarize(rows, tracer));
    return 0;
}
