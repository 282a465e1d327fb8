// A NUM program through the whole real-time side on the simulated mill, the interpreter process built for
// NUM in place of the root's: integer words are millimetres in NUM (without the family's decimal-point
// rule X100 would be 0.1 mm), and the EB- corner between the two lines is a chamfer line; the program
// runs to M2 and the axes stand at its end point. Waits are bounded looks, never timing assertions.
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

TEST(NumEndToEnd, IntegerWordsAndAChamferEndAtTheEndPoint) {
    const std::vector<int> kFinal = {100000, 100000, 0}; // counts of X, Y, Z, 1000 a millimetre
    qvtest::ScratchDir nc;
    MachineRun run;
    std::string message;
    MachineRun::Options o = nc.program("NUMCHAMFER", "G0 X0 Y0\nG1 X100 EB-5 F500\nY100\nM2\n");
    o.interpreter = QV_INTERPRETER_NUM;
    ASSERT_TRUE(run.start(o, &message)) << message;
    EXPECT_TRUE(qvtest::waitUntil([&] { return run.cycleRunning() || !run.alarms().empty(); }, 4000,
                                  std::chrono::milliseconds(5)));
    EXPECT_TRUE(qvtest::waitUntil([&] { return !run.cycleRunning() && !autoBits(run); }, 12000,
                                  std::chrono::milliseconds(5)));
    auto atEnd = [&] {
        const std::vector<int> now = run.axes();
        if (now.size() < kFinal.size()) return false;
        for (std::size_t k = 0; k < kFinal.size(); ++k)
            if (std::abs(now[k] - kFinal[k]) > 1) return false;
        return true;
    };
    EXPECT_TRUE(qvtest::waitUntil(atEnd, 4000, std::chrono::milliseconds(5)));
    const std::vector<int> now = run.axes();
    ASSERT_GE(now.size(), 3u);
    EXPECT_NEAR(now[0], kFinal[0], 1);
    EXPECT_NEAR(now[1], kFinal[1], 1);
    EXPECT_NEAR(now[2], kFinal[2], 1);
    const std::vector<int> alarms = run.alarms();
    EXPECT_TRUE(alarms.empty()) << (alarms.empty() ? 0 : alarms.front());
    EXPECT_EQ(run.endedProcess(), "");
    EXPECT_TRUE(run.stop(&message)) << message;
}

} // namespace
