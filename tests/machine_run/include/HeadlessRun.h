// A run of qv-headless as a test starts it: the tool of the root, on a machine the installation carries,
// its output read back into the positions it printed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qvtest {

struct HeadlessRun {
    int exitCode = -1;                  // -1: not started, killed at the bound, or ended by a signal
    std::string text;                   // what it printed on standard output, then on standard error
    std::vector<std::vector<int>> axes; // every "axes" line, then the "final" one
    bool spindleOn = false;             // "spindle forward on" was printed
};

// How long a run of qv-headless lasts at the most: it is killed then (its own limit is 90 s).
inline constexpr int kHeadlessBoundMs = 120000;

// qv-headless --machine MACHINE --time-limit 90 PROGRAM (a name of the root's NC folder or a path), killed
// after kHeadlessBoundMs at the latest. `during`, when given, is called over and over while the run goes on
// (a tracer's look at the next tick) in place of the waits between looks at the child.
HeadlessRun headless(const std::string& machine, const std::string& program,
                     const std::function<void()>& during = {});

} // namespace qvtest
