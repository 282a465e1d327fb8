// What qv-headless says of a run, through the real processes: success only when the program's end was
// reached; an alarm of any group ends the run at once with its number, its text and the line of the block
// that raised it; a reset at the panel before the end is a failure with that reason; a board the
// simulated hardware does not hold is refused, naming the machine that has one.
#include "MachineRun.h"

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace L = MAP_Layout;

constexpr std::chrono::seconds kBound{120};
constexpr int kExitFailed = 1;
// The panel's reset as the default PLC program reads it: X4.2.
constexpr int kPanelWord = 4, kResetBit = 2;
// The dwell the reset interrupts: pressed once it has run for a second, held as a finger holds it.
constexpr int kResetAfterLooks = 20, kResetHeldLooks = 6;
// Within the in-position width of an end point (1000 counts a millimetre).
constexpr int kInPosition = 20;

// The numbers of the "final" line.
std::vector<int> finalPosition(const std::string& out) {
    std::vector<int> v;
    const std::size_t at = out.rfind("final");
    if (at == std::string::npos) return v;
    std::istringstream in(out.substr(at + 5, out.find('\n', at) - at - 5));
    for (int n = 0; in >> n;)
        v.push_back(n);
    return v;
}

// An operator at the panel (a test at the machine), once the interpreter's cycle has run for a while:
// presses reset, or presses feed hold and then turns the mode selector to JOG (the NC takes the new mode
// after the hold).
class AtThePanel {
public:
    enum class EAct { kReset, kHoldThenJog };
    explicit AtThePanel(EAct act) : m_eAct(act) {}
    void operator()() {
        if (!m_oMap) m_oMap = qv::rt::SharedBlock::open(qv::rtframe::kSystemMapBlock.name);
        if (!m_oMap) return;
        MAP_TData& map = *m_oMap->as<MAP_TData>();
        const bool running = MAP_Atomic::dLoad(L::rdSys(map, L::nCycleStart(0))) != 0.0;
        if (running || m_nLooks > 0) ++m_nLooks;
        const bool held = m_nLooks > kResetAfterLooks && m_nLooks <= kResetAfterLooks + kResetHeldLooks;
        const int button = m_eAct == EAct::kReset ? kResetBit : kFeedHoldBit;
        MAP_Atomic::vSetBit(L::rulSysWord(map, L::nXWord(kPanelWord)), button, held);
        if (m_eAct == EAct::kHoldThenJog && m_nLooks > kResetAfterLooks + kResetHeldLooks)
            MAP_Atomic::vStore(L::rulSysWord(map, L::nXWord(kSelectorWord)), 1u << L::kJog);
    }

private:
    static constexpr int kFeedHoldBit = 1, kSelectorWord = 5; // X4.1 feed hold; X5 the mode selector
    EAct m_eAct;
    std::optional<qv::rt::SharedBlock> m_oMap;
    int m_nLooks = 0;
};

TEST(HeadlessVerdict, EachRunSaysWhatHappened) {
    struct Case {
        const char* what;
        const char* program;
        int exitCode;
        const char* reason; // in "qv-headless: ..." on standard error; empty: success and no such line
        bool reset = false;
        bool reference = false; // the axes referenced first: the stored stroke limits are in force
        bool holdThenJog = false;
    };
    const Case cases[] = {
        {"a move beyond the soft limit", "G90 G00 X320.\nM30\n", kExitFailed,
         "alarm 82300 \"Soft limit exceeded, axis 1\" at line 1", false, true},
        {"an arc whose centre cannot be", "G90 G01 X1. F600\nG02 X21. R5.\nM30\n", kExitFailed,
         "alarm 82100 \"Arc centre cannot be computed\" at line 2"},
        {"a block kind the mill cannot run", "G90 G01 X1. F600\nG33 Z-2. F1.\nG04 X1.\nM30\n", kExitFailed,
         "alarm 90404 \"Thread cutting needs a spindle axis (block held)\" at line 2"},
        {"a program without its end", "G90 G01 X1. F600\n", kExitFailed,
         "alarm 82016 \"End of program without M02/M30\""},
        {"reset in the middle of a dwell", "G04 X100.\nM30\n", kExitFailed,
         "reset (G8.0) before the program's end", true},
        {"feed hold and JOG in the middle of a dwell", "G04 X100.\nM30\n", kExitFailed,
         "the mode changed to JOG before the program's end", false, false, true},
        {"a dwell", "G91 G01 X1. F600\nG04 X1.\nM30\n", 0, ""},
        {"a program to its M30", "G90 G01 X1. Y1. F600\nG00 Z-1.\nM30\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScratchDir nc;
        const qvtest::MachineRun::Options o = nc.program("VERDICT", c.program);
        AtThePanel reset(AtThePanel::EAct::kReset), holdThenJog(AtThePanel::EAct::kHoldThenJog);
        std::vector<std::string> args{o.ncFolder + o.program + ".nc"};
        if (c.reference) args.insert(args.begin(), "--reference");
        std::function<void()> operatorAtThePanel;
        if (c.reset) operatorAtThePanel = std::ref(reset);
        if (c.holdThenJog) operatorAtThePanel = std::ref(holdThenJog);
        const qvtest::HeadlessResult r = qvtest::runHeadless(args, kBound, operatorAtThePanel);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err << r.out;
        if (c.exitCode == 0) {
            EXPECT_EQ(r.err.find("qv-headless:"), std::string::npos) << r.err;
            const std::vector<int> at = finalPosition(r.out);
            EXPECT_EQ(at.size(), 3u) << r.out;
            EXPECT_NEAR(at.empty() ? 0 : at[0], 1000, kInPosition) << r.out;
        } else {
            EXPECT_NE(r.err.find(std::string("qv-headless: ") + c.reason), std::string::npos) << r.err;
        }
        EXPECT_EQ(qvtest::namedObjectsOfInstance(), 0);
    }
}

// A board the hardware description does not hold: refused before the program starts, naming the board
// and the machine of the installation whose simulated hardware has one.
TEST(HeadlessVerdict, ABoardThatIsNotThereIsRefused) {
    const qvtest::HeadlessResult r = qvtest::runHeadless({"--board", "0", "DEMO"}, kBound);
    EXPECT_EQ(r.exitCode, kExitFailed) << r.err;
    EXPECT_NE(r.err.find("qv-headless: board 0 (the SERCOS card) is not in the simulated hardware"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the machine sercos has one (--machine sercos)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("final"), std::string::npos) << "no program ran\n" << r.out;
    EXPECT_EQ(qvtest::namedObjectsOfInstance(), 0);
}

// A PLC whose level 1 never ends stops on its scan watchdog: the machine never becomes ready, and the
// run's start says why with the PLC's alarm, its text and the step where level 1 stood.
TEST(HeadlessVerdict, APlcThatStopsNamesItsFault) {
    qvtest::ScratchDir dir;
    std::ofstream(dir.path + "loop.txt")
        << "ReadNot R0.7\nOr R0.7\nWrite R0.7\nLBL 90\nRead R0.7\nJMP 90\nEND1\nEND2\n";
    const std::string assemble =
        qv::rtframe::installRoot() + "tools/plc-asm " + dir.path + "loop.txt " + dir.path + "loop.#LA";
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    qvtest::MachineRun::Options o = dir.program("LOOP", "M30\n");
    o.ladder = dir.path + "loop.#LA";
    qvtest::MachineRun run;
    std::string message;
    EXPECT_FALSE(run.start(o, &message));
    EXPECT_NE(message.find("80010 \"PLC level 1 did not end within its time: the PLC has stopped\" at step "),
              std::string::npos)
        << message;
    run.stop();
    EXPECT_EQ(qvtest::namedObjectsOfInstance(), 0);
}

} // namespace
