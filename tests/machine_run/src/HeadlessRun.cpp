#include "HeadlessRun.h"

#include "MachineRun.h"

#include <chrono>
#include <sstream>

namespace qvtest {

namespace {
constexpr std::chrono::seconds kBound{kHeadlessBoundMs / 1000};
constexpr std::chrono::milliseconds kLook{100};
} // namespace

HeadlessRun headless(const std::string& machine, const std::string& program,
                     const std::function<void()>& during) {
    // A `during` given waits for the next tick itself: no look of ours between its calls.
    const HeadlessResult run = runHeadless({"--machine", machine, "--time-limit", "90", program}, kBound,
                                           during, during ? std::chrono::milliseconds(0) : kLook);
    HeadlessRun r;
    r.exitCode = run.exitCode;
    // Its reason for a failure stands on standard error: a test's message shows it after the positions.
    r.text = run.out + run.err;
    std::istringstream lines(r.text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "axes" || head == "final") {
            std::vector<int> v;
            for (int n = 0; words >> n;)
                v.push_back(n);
            r.axes.push_back(v);
        }
        if (line == "spindle forward on") r.spindleOn = true;
    }
    return r;
}

} // namespace qvtest
