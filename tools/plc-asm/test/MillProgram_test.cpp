// The default mill's PLC program on the executor, in-process: operator and machine inputs set in the X
// words as the panel and the machine would, the NC's F words as the interpolator would; the G words and
// outputs the program makes of them.
#include "MapLayout.h"
#include "PLC_CExec.h"
#include "PLC_CLadderFile.h"
#include "PlcAssembler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Bit {
    int word, bit;
};

class MillProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("QV_MILL_PLC");
        ASSERT_NE(path, nullptr);
        std::ifstream in(path);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const qv::plcasm::Assembly a = qv::plcasm::assemble(text, path);
        ASSERT_TRUE(a.ok()) << a.errors.front();
        // The program runs as the loader's reader takes it from the built ladder file, with the tables
        // the reader makes; the file must hold what the source assembles to.
        const char* built = std::getenv("QV_MILL_LADDER");
        ASSERT_NE(built, nullptr);
        CPLCLadderFile file;
        ASSERT_EQ(file.FileOpen(built, "rb"), 1) << built;
        const std::uint32_t count = file.StepNumCalc();
        ASSERT_EQ(count, a.steps.size());
        steps_.resize(count);
        file.SetMemory(steps_.data(), &run_);
        ASSERT_EQ(file.ScanFile(), 1);
        ASSERT_EQ(file.CheckEndCmd(), 1);
        ASSERT_EQ(file.CheckFlow(), 1);
        ASSERT_EQ(std::memcmp(steps_.data(), a.steps.data(), count * kPLCStepBytes), 0);
        exec_.InitExec(steps_.data(), &run_, map_.get(), bmap_.get(),
                       static_cast<std::uint32_t>(steps_.size()));
        // The panel as the shell starts it: both 16-position switches at code 10.
        map_->ulX[6] = map_->ulX[7] = 10;
        // A healthy machine: e-stop chain closed, amplifiers ready, no limit switch open.
        setX({0, 0}, true);
        setX({0, 1}, true);
        for (int b : {8, 9, 10, 11, 12, 13})
            setX({0, b}, true);
        scan();
    }
    void TearDown() override {
        EXPECT_EQ(MAP_Layout::rulSysWord(*map_, MAP_Layout::kbPLCError / 4), 0u) << "PLC error word";
    }

    void scan(int n = 1) {
        for (int i = 0; i < n; ++i) {
            exec_.RunExecLevel1(0);
            exec_.RunExecLevel2(0);
        }
    }
    static void set(std::uint32_t& w, int bit, bool on) { w = on ? w | (1u << bit) : w & ~(1u << bit); }
    void setX(Bit b, bool on) { set(map_->ulX[b.word], b.bit, on); }
    void setF(Bit b, bool on) { set(map_->ulF[b.word], b.bit, on); }
    bool g(Bit b) const { return (map_->ulG[b.word] >> b.bit) & 1u; }
    bool y(Bit b) const { return (map_->ulY[b.word] >> b.bit) & 1u; }
    void press(Bit b) {
        setX(b, true);
        scan();
        setX(b, false);
        scan();
    }
    // The interpolator's M strobe of group 0 with its code, its block's motion done (F37.1), answered by
    // the program.
    void strobeM(int code) {
        map_->ulF[38] = static_cast<std::uint32_t>(code);
        setF({37, 10}, code == 2);
        setF({37, 11}, code == 30);
        setF({37, 1}, true);
        setF({37, 0}, true);
        scan();
        EXPECT_FALSE(g({56, 0})) << "M" << code << ": the first scan of a strobe may read the previous code";
        scan();
        EXPECT_TRUE(g({56, 0})) << "M" << code << " finished";
        setF({37, 0}, false); // the interpolator drops the strobe on the rising finish
        setF({37, 1}, false);
        setF({37, 10}, false);
        setF({37, 11}, false);
        scan();
        EXPECT_FALSE(g({56, 0}));
    }

    std::unique_ptr<MAP_TData> map_ = std::make_unique<MAP_TData>();
    std::unique_ptr<MAP_TBData> bmap_ = std::make_unique<MAP_TBData>();
    std::vector<TPLCLdrData> steps_;
    TPLCRunData run_{};
    CPLCExec exec_;
};

// Each row: the inputs closed together, and every signal of the table that must then be on (all others off).
TEST_F(MillProgram, OperatorAndMachineInputsReachTheirSignals) {
    struct Row {
        std::vector<Bit> in;
        std::vector<Bit> out;
    };
    using B = Bit;
    const B selX{5, 12}, selY{5, 13}, selZ{5, 14}, jogPlus{5, 20}, jogMinus{5, 21};
    std::vector<Row> rows;
    for (int k = 0; k < 8; ++k) // mode selector -> mode request
        rows.push_back({{B{5, k}}, {B{1, k}}});
    const std::vector<Row> more = {
        {{selX}, {B{17, 0}}},
        {{selY}, {B{17, 1}}},
        {{selZ}, {B{17, 2}}}, // the hand wheel on the selected axis
        {{jogPlus}, {}},      // jog with no axis selected: nothing
        {{jogPlus, selX}, {B{11, 0}, B{17, 0}}},
        {{jogPlus, selY}, {B{11, 1}, B{17, 1}}},
        {{jogPlus, selZ}, {B{11, 2}, B{17, 2}}},
        {{jogMinus, selX}, {B{12, 0}, B{17, 0}}},
        {{jogMinus, selY}, {B{12, 1}, B{17, 1}}},
        {{jogMinus, selZ}, {B{12, 2}, B{17, 2}}},
        {{B{5, 22}}, {B{13, 4}}}, // manual rapid
        {{B{5, 23}}, {B{13, 0}}},
        {{B{5, 24}}, {B{13, 1}}}, // hand-wheel multiplier code
        {{B{0, 2}}, {B{25, 0}}},
        {{B{0, 3}}, {B{25, 1}}},
        {{B{0, 4}}, {B{25, 2}}}, // reference dogs
    };
    rows.insert(rows.end(), more.begin(), more.end());
    std::vector<Bit> all;
    for (const Row& r : rows)
        all.insert(all.end(), r.out.begin(), r.out.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        for (const Bit& b : r.in)
            setX(b, true);
        scan();
        for (const Bit& o : all) {
            const bool want = std::any_of(r.out.begin(), r.out.end(),
                                          [&](const Bit& w) { return w.word == o.word && w.bit == o.bit; });
            EXPECT_EQ(g(o), want) << "G" << o.word << "." << o.bit;
        }
        for (const Bit& b : r.in)
            setX(b, false);
        scan();
        for (const Bit& o : r.out)
            EXPECT_FALSE(g(o)) << "G" << o.word << "." << o.bit;
    }
}

// An open over-travel switch is the NC's limit input (G32 +, G33 -) and the machine alarm of that switch
// (G900.1-G900.6: +X, +Y, +Z, -X, -Y, -Z), while the machine's contacts are read (the e-stop chain
// closed); with the chain open (before a board's first cycle every contact reads 0) no switch alarm comes.
TEST_F(MillProgram, OpenLimitSwitchesAreLimitInputsAndMachineAlarms) {
    constexpr int kMachineAlarms = 900;
    const Bit chain{0, 0};
    struct Row {
        Bit in, out;
        int alarmBit;
    };
    const std::vector<Row> rows = {{{0, 8}, {32, 0}, 1},  {{0, 9}, {32, 1}, 2},  {{0, 10}, {32, 2}, 3},
                                   {{0, 11}, {33, 0}, 4}, {{0, 12}, {33, 1}, 5}, {{0, 13}, {33, 2}, 6}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in.bit);
        for (const Row& other : rows)
            EXPECT_FALSE(g(other.out));
        setX(r.in, false); // the normally closed switch opens on the limit
        scan();
        EXPECT_TRUE(g(r.out));
        EXPECT_EQ(map_->ulG[r.out.word], 1u << r.out.bit);
        EXPECT_EQ(map_->ulG[r.out.word == 32 ? 33 : 32], 0u);
        EXPECT_EQ(map_->ulG[kMachineAlarms], 1u << r.alarmBit) << "the switch's alarm alone";
        setX(chain, false);
        scan();
        EXPECT_EQ(map_->ulG[kMachineAlarms] & 0x7Eu, 0u) << "no switch alarm while the contacts are not read";
        setX(chain, true);
        press({4, 2}); // the operator's reset after the chain closed again
        setX(r.in, true);
        scan();
        EXPECT_FALSE(g(r.out));
        EXPECT_EQ(map_->ulG[kMachineAlarms], 0u);
    }
}

TEST_F(MillProgram, OverrideCodesKeptToTheirTables) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> rows = {
        {0, 0}, {10, 10}, {31, 31}, {37, 5}, {0xFFFFFFFF, 31}};
    for (const auto& [code, expected] : rows) {
        map_->ulX[6] = code; // the panel's feed override switch
        scan();
        EXPECT_EQ(map_->ulG[14], expected) << code;
    }
    // The rapid override code from the toggles 2037 and 2038 (X5 bits 25 and 26).
    for (std::uint32_t code = 0; code < 4; ++code) {
        setX({5, 25}, (code & 1) != 0);
        setX({5, 26}, (code & 2) != 0);
        scan();
        EXPECT_EQ(map_->ulG[15], code);
    }
}

// The spindle speed output is the S code times the spindle override of the switch 2042 (X7): 50 % at
// code 0, 5 % a step, 100 % at code 10; a code above 15 is kept to its low four bits.
TEST_F(MillProgram, SpindleOverrideScalesTheSpeedOutput) {
    map_->ulF[46] = 1000;
    strobeM(3);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> rows = {
        {10, 1000}, {0, 500}, {15, 1250}, {11, 1050}, {26, 1000}};
    for (const auto& [code, speed] : rows) {
        map_->ulX[7] = code;
        scan();
        EXPECT_EQ(map_->ulY[1], speed) << code;
    }
    strobeM(5);
    EXPECT_EQ(map_->ulY[1], 0u) << "no speed while the spindle stands";
}

TEST_F(MillProgram, CycleStartAndFeedHold) {
    // Each row: inputs of the scan (cycle start X4.0, feed hold X4.1, reset X4.2), then G9.0 and G9.2.
    struct Row {
        bool start, hold, reset;
        bool g9_0, g9_2;
    };
    const std::vector<Row> rows = {
        {true, false, false, true, false}, // start pressed: the NC starts on its release
        {false, false, false, false, false}, {false, true, false, false, true}, // feed hold pressed ...
        {false, false, false, false, true},                                     // ... stays after its release
        {true, true, false, false, true},  // start with hold still pressed does nothing
        {true, false, false, true, false}, // start clears the hold
        {false, false, false, false, false}, {false, true, false, false, true},
        {false, false, true, false, false}, // reset clears the hold too
        {false, false, false, false, false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        setX({4, 0}, r.start);
        setX({4, 1}, r.hold);
        setX({4, 2}, r.reset);
        scan();
        EXPECT_EQ(g({9, 0}), r.g9_0) << "row " << i;
        EXPECT_EQ(g({9, 2}), r.g9_2) << "row " << i;
        EXPECT_EQ(g({8, 0}), r.reset) << "row " << i;
    }
}

TEST_F(MillProgram, EmergencyStopDropsTheReadyChainUntilReset) {
    struct State {
        bool ready; // G0.0 and the servo contactor Y0.0
        bool servoOff, alarm, reset;
    };
    const auto expect = [&](const State& s, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(g({0, 0}), s.ready);
        EXPECT_EQ(y({0, 0}), s.ready);
        EXPECT_EQ(g({8, 2}), s.servoOff);
        EXPECT_EQ(g({900, 0}), s.alarm);
        EXPECT_EQ(g({8, 0}), s.reset);
    };
    expect({true, false, false, false}, "healthy");
    strobeM(3);
    strobeM(8);
    ASSERT_TRUE(y({0, 1}) && y({0, 3}));

    setX({0, 0}, false);
    scan();
    expect({false, true, true, true}, "chain open");
    EXPECT_FALSE(y({0, 1}) || y({0, 3}) || g({66, 1})) << "spindle and coolant stop";
    setX({4, 0}, true);
    scan();
    EXPECT_FALSE(g({9, 0})) << "no cycle start in an emergency stop";
    setX({4, 0}, false);

    setX({0, 0}, true);
    scan(3);
    expect({false, true, true, true}, "chain closed again: still latched");
    setX({0, 0}, false);
    setX({4, 2}, true);
    scan();
    expect({false, true, true, true}, "reset with the chain open");
    setX({0, 0}, true);
    scan();
    expect({true, false, false, true}, "reset with the chain closed");
    setX({4, 2}, false);
    scan();
    expect({true, false, false, false}, "released");
    EXPECT_FALSE(y({0, 1}) || y({0, 3})) << "nothing restarts by itself";

    // The panel's emergency-stop button latches like the chain, and reset releases it only once the
    // button is released.
    setX({4, 3}, true);
    scan();
    expect({false, true, true, true}, "panel button pressed");
    press({4, 2});
    expect({false, true, true, true}, "reset with the button still pressed");
    setX({4, 3}, false);
    scan();
    expect({false, true, true, true}, "button released: still latched");
    press({4, 2});
    expect({true, false, false, false}, "reset after the release");

    setX({0, 1}, false);
    scan();
    expect({false, true, false, false}, "amplifiers not ready: no e-stop alarm");
    setX({0, 1}, true);
    scan();
    expect({true, false, false, false}, "amplifiers ready again");
}

TEST_F(MillProgram, MCodesSwitchSpindleAndCoolantAndAreFinished) {
    struct Row {
        int m;
        bool fwd, rev, coolant;
    };
    const std::vector<Row> rows = {
        {3, true, false, false},   {8, true, false, true},  {6, true, false, true}, // an M code of no output
        {4, false, true, true},    {9, false, true, false}, {3, true, false, false},
        {5, false, false, false},  {4, false, true, false}, {8, false, true, true},
        {30, false, false, false}, {3, true, false, false}, {8, true, false, true},
        {2, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("M" + std::to_string(r.m));
        strobeM(r.m);
        EXPECT_EQ(y({0, 1}), r.fwd);
        EXPECT_EQ(g({66, 1}), r.fwd);
        EXPECT_EQ(y({0, 2}), r.rev);
        EXPECT_EQ(g({66, 2}), r.rev);
        EXPECT_EQ(g({66, 0}), !r.fwd && !r.rev);
        EXPECT_EQ(y({0, 3}), r.coolant);
    }
    // Reset stops spindle and coolant.
    strobeM(3);
    strobeM(8);
    press({4, 2});
    EXPECT_FALSE(y({0, 1}) || y({0, 3}));
}

// M05, M09 and the program end act, and are finished, only once their block's motion is done (F37.1): the
// spindle and the coolant stop where the block ends. M03, M04 and M08 act at once.
TEST_F(MillProgram, CodesOfTheBlockEndWaitForItsMotion) {
    struct Row {
        int m;
        bool fwd, coolant; // after the code
    };
    for (const Row& r : std::vector<Row>{
             {5, false, true}, {9, true, false}, {30, false, false}, {2, false, false}, {6, true, true}}) {
        SCOPED_TRACE("M" + std::to_string(r.m));
        strobeM(3);
        strobeM(8);
        map_->ulF[38] = static_cast<std::uint32_t>(r.m);
        setF({37, 10}, r.m == 2);
        setF({37, 11}, r.m == 30);
        setF({37, 0}, true);
        scan(4);
        EXPECT_FALSE(g({56, 0})) << "finished while the block still moves";
        EXPECT_TRUE(y({0, 1}) && y({0, 3})) << "spindle and coolant run on while the block moves";
        setF({37, 1}, true);
        scan();
        EXPECT_TRUE(g({56, 0}));
        EXPECT_EQ(y({0, 1}), r.fwd);
        EXPECT_EQ(y({0, 3}), r.coolant);
        for (int b : {0, 1, 10, 11})
            setF({37, b}, false);
        scan();
    }
    strobeM(5);
    strobeM(9);
    map_->ulF[38] = 3; // M03 with its block's motion still running
    setF({37, 0}, true);
    scan(2);
    EXPECT_TRUE(g({56, 0}));
    EXPECT_TRUE(y({0, 1}));
}

TEST_F(MillProgram, SAndTCodesAreFinished) {
    map_->ulF[46] = 1200;
    setF({45, 0}, true);
    scan();
    EXPECT_TRUE(g({64, 0}));
    EXPECT_EQ(map_->ulY[1], 0u) << "no speed while the spindle stands";
    setF({45, 0}, false);
    scan();
    EXPECT_FALSE(g({64, 0}));
    strobeM(3);
    EXPECT_EQ(map_->ulY[1], 1200u);
    strobeM(5);
    EXPECT_EQ(map_->ulY[1], 0u);

    map_->ulF[62] = 7;
    setF({61, 0}, true);
    scan();
    EXPECT_TRUE(g({75, 0}));
    setF({61, 0}, false);
    scan();
    EXPECT_FALSE(g({75, 0}));
}

} // namespace
