// Drives the strip chart through its Osc_ functions: three live channels (a sine, a square and a ramp),
// the trigger line at 350 and the legend along the top, in a 1020 x 820 window at the screen's corner.
// Commands on standard input, each answered "ok" once painted:
//   feed N   N samples on each channel, a paint after each round
//   push     one round whose ramp sample (380) crosses the trigger level
//   quit
#include "GlTrace.h"
#include "GlTrace_pin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr double kSineAmplitude = 300.0;
constexpr int kSinePeriod = 250; // samples
constexpr double kSquareLevel = 150.0;
constexpr int kSquarePeriod = 200;
constexpr double kRampLow = -250.0, kRampStep = 2.0;
constexpr int kRampPeriod = 250;
constexpr double kTriggerLevel = 350.0;
constexpr double kAboveTrigger = 380.0;
constexpr int kTriggerColour = 45; // magenta, apart from the channels' red, yellow and green
constexpr float kTriggerWidth = 1.5f;

int k = 0; // samples fed so far on each channel

void feed(bool cross) {
    const double sine = kSineAmplitude * std::sin(2.0 * M_PI * k / kSinePeriod);
    const double square = (k % kSquarePeriod) < kSquarePeriod / 2 ? kSquareLevel : -kSquareLevel;
    const double ramp = cross ? kAboveTrigger : kRampLow + kRampStep * (k % kRampPeriod);
    const double values[] = {sine, square, ramp};
    for (int c = 0; c < 3; ++c) {
        Osc_Graph_Pos(c);
        Osc_Graph_Point(values[c]);
    }
    ++k;
    Osc_OnPainting();
}

} // namespace

int main() {
    const OscRect rect{0, 0, 1020, 820};
    if (Osc_OpenGraphCreate("GlTrace", "GlTrace demo", 0, &rect, nullptr, 0, nullptr) == nullptr) {
        std::fprintf(stderr, "GlTrace_demo: the window cannot be opened (no X display?)\n");
        return 1;
    }
    Osc_SetGraphCount(3);
    const char* const names[] = {"Sine", "Square", "Ramp"};
    Osc_SetLineName(names);
    const float widths[] = {2.0f, 2.0f, 2.0f};
    Osc_SetLineWidth(widths);
    Osc_SetTriggerLineType(kTriggerWidth, kTriggerColour);
    Osc_SetTriggerLine(kTriggerLevel);
    Osc_SetTriggerOnOff(1);
    Osc_OnChangeSize(rect.right, rect.bottom); // the lists take the settings
    Osc_OnPainting();
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        int n = 0;
        if (std::sscanf(line.c_str(), "feed %d", &n) == 1) {
            for (int i = 0; i < n; ++i)
                feed(false);
        } else if (line == "push") {
            feed(true);
        } else if (line == "quit") {
            break;
        } else {
            std::cout << "unknown command: " << line << std::endl;
            continue;
        }
        Osc_OnPainting();
        std::cout << "ok" << std::endl;
    }
    pinLoadedModules();
    return 0;
}
