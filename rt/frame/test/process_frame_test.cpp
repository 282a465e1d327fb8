#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "MapLayout.h"
#include "child_process.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"

using namespace qv::rtframe;
using std::chrono::milliseconds;

namespace {

constexpr Process kAll[] = {Process::ProgInterpRt, Process::ServoLoop, Process::MotionIpo,
                            Process::LadderRunner};

// A private system map: the frame only touches the process bytes.
struct MapFixture : ::testing::Test {
    std::vector<std::uint8_t> map = std::vector<std::uint8_t>(MAP_Layout::kSMapBytes, 0);
    std::uint8_t& at(std::size_t offset) { return map[offset]; }
};

TEST(ProcessFrameLayout, BytesOfEachProcessAndTheGate) {
    struct Row {
        Process p;
        std::size_t stop, ready;
        std::string_view name, tag;
    };
    const Row rows[] = {{Process::ProgInterpRt, 660544, 660548, "ProgInterpRt", ""},
                        {Process::ServoLoop, 660545, 660549, "ServoLoop", "[POS]"},
                        {Process::MotionIpo, 660546, 660550, "MotionIpo", "[IPO]"},
                        {Process::LadderRunner, 660547, 660551, "LadderRunner", ""}};
    for (const Row& r : rows) {
        EXPECT_EQ(processBytes(r.p).stop, r.stop) << r.name;
        EXPECT_EQ(processBytes(r.p).ready, r.ready) << r.name;
        EXPECT_EQ(traits(r.p).name, r.name);
        EXPECT_EQ(traits(r.p).tag, r.tag);
    }
    EXPECT_EQ(kStartGateByte, 660552u);
}

TEST(ProcessFile, TheInterpreterOfTheMachinesKind) {
    // The machine type is a double of the map: its whole part counts; every other process keeps its name.
    const struct {
        std::string_view name;
        double type;
        std::string_view file;
    } cases[] = {{"ProgInterpRt", 0, "ProgInterpRt"},
                 {"ProgInterpRt", 1, "ProgInterpRtLathe"},
                 {"ProgInterpRt", 1.9, "ProgInterpRtLathe"},
                 {"ProgInterpRt", 2, "ProgInterpRtPunch"},
                 {"ProgInterpRt", 3, "ProgInterpRt"},
                 {"ProgInterpRt", -1, "ProgInterpRt"},
                 {"MotionIpo", 1, "MotionIpo"},
                 {"ServoLoop", 2, "ServoLoop"}};
    for (const auto& c : cases)
        EXPECT_EQ(processFile(c.name, c.type), c.file) << c.name << " " << c.type;
    EXPECT_EQ(kSysMachineType, 42268 + 20); // kind 3, element 20
}

using ProcessFrameTest = MapFixture;

TEST_F(ProcessFrameTest, WaitForStopLooksEveryPeriodUntilTheByteIsSet) {
    // The shell's stop pulse for processes of an earlier run: 1 for five looks, then 0 again. The waiting
    // process must see it and return at the look that found it, whatever comes after.
    for (Process p : kAll) {
        at(processBytes(p).stop) = 0;
        std::uint64_t sleeps = 0;
        ProcessFrame frame(p, map.data(), [&](milliseconds d) {
            EXPECT_EQ(d, kStopPollPeriod);
            ++sleeps;
            if (sleeps == 7) at(processBytes(p).stop) = kStopAsked;
            if (sleeps == 12) at(processBytes(p).stop) = 0;
        });
        EXPECT_EQ(frame.waitForStop(), 8u);
        EXPECT_EQ(sleeps, 7u);
        // Already set: one look, no sleep.
        at(processBytes(p).stop) = kStopAsked;
        EXPECT_EQ(frame.waitForStop(), 1u);
        EXPECT_EQ(sleeps, 7u);
    }
}

TEST_F(ProcessFrameTest, EndOfAStoppedProcessAndAFailedSetUp) {
    struct Row {
        Process p;
        std::uint8_t readyAfterStop;
        int settleSleeps;
    };
    const Row rows[] = {{Process::ProgInterpRt, kReadyRunning, 0},
                        {Process::ServoLoop, kReadyFailed, 1},
                        {Process::MotionIpo, kReadyFailed, 0},
                        {Process::LadderRunner, kReadyFailed, 0}};
    for (const Row& r : rows) {
        std::fill(map.begin(), map.end(), 0);
        int sleeps = 0;
        ProcessFrame frame(r.p, map.data(), [&](milliseconds) { ++sleeps; });
        frame.setReady(kReadyRunning);
        at(processBytes(r.p).stop) = kStopAsked;
        EXPECT_TRUE(frame.stopRequested());
        frame.settleAfterStop();
        EXPECT_EQ(sleeps, r.settleSleeps) << traits(r.p).name;
        frame.markEnded();
        EXPECT_EQ(at(processBytes(r.p).ready), r.readyAfterStop) << traits(r.p).name;
        EXPECT_EQ(at(processBytes(r.p).stop), 0) << traits(r.p).name;
        EXPECT_FALSE(frame.stopRequested());

        // A failed set-up: ready 255, the stop byte as it was (here still 1 from a stop pulse).
        at(processBytes(r.p).stop) = kStopAsked;
        frame.failSetup();
        EXPECT_EQ(at(processBytes(r.p).ready), kReadyFailed);
        EXPECT_EQ(at(processBytes(r.p).stop), kStopAsked);

        // No other byte of the map was touched.
        for (Process other : kAll) {
            if (other == r.p) continue;
            EXPECT_EQ(at(processBytes(other).stop), 0);
            EXPECT_EQ(at(processBytes(other).ready), 0);
        }
        EXPECT_EQ(at(kStartGateByte), 0);
    }
}

TEST_F(ProcessFrameTest, StartGateLatchesOnceSeenOpen) {
    ProcessFrame frame(Process::ServoLoop, map.data(), [](milliseconds) {});
    const struct {
        std::uint8_t gate;
        bool passed;
    } steps[] = {{0, false}, {0, false}, {1, true}, {0, true}, {7, true}, {0, true}};
    for (const auto& s : steps) {
        at(kStartGateByte) = s.gate;
        EXPECT_EQ(frame.startGatePassed(), s.passed) << int(s.gate);
    }
    // A frame of its own starts closed again.
    at(kStartGateByte) = 0;
    ProcessFrame other(Process::ServoLoop, map.data(), [](milliseconds) {});
    EXPECT_FALSE(other.startGatePassed());
}

// Real processes over a named system map.
struct FrameProcessTest : ::testing::Test {
    void SetUp() override { qv::rt::SharedBlock::remove(kSystemMapBlock.name); }
    void TearDown() override { SetUp(); }
};

std::uint8_t load(const std::uint8_t* map, std::size_t offset) {
    return __atomic_load_n(map + offset, __ATOMIC_ACQUIRE);
}

TEST_F(FrameProcessTest, WithoutTheSystemMapTheProcessEndsAtOnce) {
    const qvtest::ChildResult r = qvtest::runChild({RTFRAME_CHILD, "1"});
    EXPECT_EQ(r.exitCode, kExitSetupFailed);
    EXPECT_FALSE(qv::rt::SharedBlock::exists(kSystemMapBlock.name)); // never created by a process
}

TEST_F(FrameProcessTest, EachProcessRunsTheCourseAndFailsCleanly) {
    struct Row {
        Process p;
        std::string running; // console line while running ("" for none)
        std::uint8_t readyAtEnd;
    };
    const Row rows[] = {{Process::ProgInterpRt, "", kReadyRunning},
                        {Process::ServoLoop, "[POS] running", kReadyFailed},
                        {Process::MotionIpo, "[IPO] running", kReadyFailed},
                        {Process::LadderRunner, "running", kReadyFailed}};
    auto block = qv::rt::SharedBlock::create(kSystemMapBlock.name, kSystemMapBlock.bytes);
    ASSERT_TRUE(block);
    std::uint8_t* map = block->as<std::uint8_t>();
    for (const Row& r : rows) {
        const ProcessBytes b = processBytes(r.p);
        const std::string index = std::to_string(static_cast<int>(r.p));
        {
            qvtest::Child child({RTFRAME_CHILD, index});
            ASSERT_TRUE(child.started());
            // Wait (bounded: a child that never reports fails the test) until the child says it is ready.
            for (int look = 0; look < 6000 && load(map, b.ready) == 0; ++look)
                std::this_thread::sleep_for(milliseconds(5));
            EXPECT_EQ(load(map, b.ready), kReadyRunning);
            __atomic_store_n(map + b.stop, kStopAsked, __ATOMIC_RELEASE);
            const qvtest::ChildResult end = child.wait();
            EXPECT_EQ(end.exitCode, kExitClosed) << traits(r.p).name;
            EXPECT_EQ(end.out, r.running.empty() ? "" : r.running + "\n") << traits(r.p).name;
            EXPECT_EQ(load(map, b.ready), r.readyAtEnd) << traits(r.p).name;
            EXPECT_EQ(load(map, b.stop), 0) << traits(r.p).name;
        }
        // A failed set-up: ready 255, the stop byte left as the shell wrote it, the line where there is one.
        __atomic_store_n(map + b.ready, 0, __ATOMIC_RELEASE);
        __atomic_store_n(map + b.stop, kStopAsked, __ATOMIC_RELEASE);
        const qvtest::ChildResult failed = qvtest::runChild({RTFRAME_CHILD, index, "fail"});
        EXPECT_EQ(failed.exitCode, kExitSetupFailed);
        const std::string line = r.p == Process::ProgInterpRt ? ""
                                 : traits(r.p).tag.empty()
                                     ? "set-up failed\n"
                                     : std::string(traits(r.p).tag) + " set-up failed\n";
        EXPECT_EQ(failed.out, line) << traits(r.p).name;
        EXPECT_EQ(load(map, b.ready), kReadyFailed);
        EXPECT_EQ(load(map, b.stop), kStopAsked);
        __atomic_store_n(map + b.stop, 0, __ATOMIC_RELEASE);
    }
}

} // namespace
