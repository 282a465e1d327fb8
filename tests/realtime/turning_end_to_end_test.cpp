// Lathe programs through the whole real-time side on the simulated machine, the interpreter process built
// for a turning family in place of the root's: the program runs to M30 and the axes stand at its end point
// (X a diameter, so the X axis moves half the programmed value). Code system A (FTA) takes U and W as
// incremental X and Z; code system B (FTB) has no such letters and programs incremental moves by G91;
// QT10 runs a single cycle.
// Waits are bounded looks, never timing assertions.
#include "MachineRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qvtest::MachineRun;

constexpr int kAutoWord = 8; // F8: bit 0 cycle start lamp, bit 1 feed hold lamp, bit 2 automatic operation

bool autoBits(const MachineRun& run) {
    return run.fSignal(kAutoWord, 0) || run.fSignal(kAutoWord, 1) || run.fSignal(kAutoWord, 2);
}

bool within(const std::vector<int>& now, const std::vector<int>& want, int band) {
    if (now.size() < want.size()) return false;
    for (std::size_t k = 0; k < want.size(); ++k)
        if (std::abs(now[k] - want[k]) > band) return false;
    return true;
}

TEST(TurningEndToEnd, LatheProgramsEndAtTheirEndPoints) {
    const struct {
        const char* szFamily;
        const char* szProcess;
        const char* szProgram;
        std::vector<int> tFinal; // counts of X, Y, Z, 1000 a millimetre
    } cases[] = {
        {"FTA", QV_INTERPRETER_FTA, "G98 G00 X20. Z-5.\nG01 U4. W-5. F100.\nM30\n", {12000, 0, -10000}},
        {"FTB", QV_INTERPRETER_FTB, "G94 G00 X20. Z0\nG91 G01 X10. Z-5. F100.\nM30\n", {15000, 0, -5000}},
        // A diameter cycle: cut at X40 (20000) down to Z-30, back to the start, then out to X60. A refused
        // cycle would stop the program at the start point (25000 0 -2000).
        {"QT10",
         QV_INTERPRETER_QT10,
         "G98 G00 X50. Z-2.\nG90 X40. Z-30. F200.\nG00 X60.\nM30\n",
         {30000, 0, -2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szFamily);
        qvtest::ScratchDir nc;
        MachineRun run;
        std::string message;
        MachineRun::Options o = nc.program("LATHE", c.szProgram);
        o.interpreter = c.szProcess;
        ASSERT_TRUE(run.start(o, &message)) << message;
        // The cycle runs, then ends at M30; automatic operation ends once the axes are in position.
        EXPECT_TRUE(qvtest::waitUntil([&] { return run.cycleRunning() || !run.alarms().empty(); }, 4000,
                                      std::chrono::milliseconds(5)));
        EXPECT_TRUE(qvtest::waitUntil([&] { return !run.cycleRunning() && !autoBits(run); }, 12000,
                                      std::chrono::milliseconds(5)));
        // Standing at the end point, within a count once the drives have settled.
        EXPECT_TRUE(qvtest::waitUntil([&] { return within(run.axes(), c.tFinal, 1); }, 4000,
                                      std::chrono::milliseconds(5)));
        const std::vector<int> now = run.axes();
        ASSERT_GE(now.size(), 3u);
        EXPECT_NEAR(now[0], c.tFinal[0], 1);
        EXPECT_NEAR(now[1], c.tFinal[1], 1);
        EXPECT_NEAR(now[2], c.tFinal[2], 1);
        const std::vector<int> alarms = run.alarms();
        EXPECT_TRUE(alarms.empty()) << (alarms.empty() ? 0 : alarms.front());
        EXPECT_EQ(run.endedProcess(), "");
        EXPECT_TRUE(run.stop(&message)) << message;
    }
}

} // namespace
