// The kernel manager's main routine in this process, its sleeps replaced by a script: every look of the
// kernel manager that is followed by a sleep hands control to the script, which plays the shell (through
// the stand-in shell) and counts the looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KM_CKernelManager.h"
#include "ShellStandIn.h"
#include "qv/rt/instance.h"
#include "qv/rtframe/shared_blocks.h"

using namespace qv::rtframe;
using std::chrono::milliseconds;

namespace {

// Every name the kernel manager may make.
std::vector<std::string_view> allNames() {
    std::vector<std::string_view> names = {kKernelControlBlock.name, kBackupMapBlock.name, kSercosBlockName,
                                           kPlcStepsBlockName, kPlcRunDataBlock.name};
    for (const BlockSpec& b : kBasicBlocks)
        names.push_back(b.name);
    return names;
}

struct ManagerRun {
    int exitCode = -1;
    int looks = 0;  // 100 ms sleeps
    int pauses = 0; // watchdog pauses
    std::vector<std::string> lines;
    std::vector<std::string> events; // stop bytes and pauses of the watchdog, in order
};

class KernelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::string_view n : allNames())
            qv::rt::SharedBlock::remove(n);
    }
    void TearDown() override { SetUp(); }

    // Runs the main routine; script(look) is called at every 100 ms sleep with the count of looks so far
    // (1 at the first sleep), the stand-in shell opened.
    ManagerRun run(const std::function<void(int)>& script) {
        ManagerRun r;
        KM_CKernelManager km(
            [&](milliseconds d) {
                if (d == KM_CKernelManager::kWatchdogPause) {
                    ++r.pauses;
                    r.events.push_back("pause");
                    return;
                }
                EXPECT_EQ(d, KM_CKernelManager::kLookPeriod);
                ++r.looks;
                if (!shell.opened()) {
                    ASSERT_TRUE(shell.open());
                }
                script(r.looks);
                // A routine that never ends is a failure, not a hung test.
                if (r.looks > 5000) shell.requestStop();
            },
            [&](const char* line) { r.lines.push_back(line); },
            [&](Process p) { r.events.push_back(std::string(traits(p).name)); });
        r.exitCode = km.KM_nMain();
        return r;
    }

    static bool exists(std::string_view name) { return qv::rt::SharedBlock::exists(name); }

    qvtest::ShellStandIn shell;
};

// A block of the given size filled with a pattern, kept mapped by the test so that its bytes can be read
// after the kernel manager zeroed them.
qv::rt::SharedBlock dirtied(std::string_view name, std::size_t bytes) {
    auto b = qv::rt::SharedBlock::create(name, bytes);
    EXPECT_TRUE(b.has_value()) << name;
    std::memset(b->data(), 0x5A, b->size());
    return std::move(*b);
}

bool allZero(const qv::rt::SharedBlock& b) {
    const auto* p = b.as<const std::uint8_t>();
    for (std::size_t i = 0; i < b.size(); ++i)
        if (p[i] != 0) return false;
    return true;
}

TEST_F(KernelManagerTest, RequestsMakeTheirBlocksOrAnswerFailure) {
    struct Row {
        const char* what;
        bool onBoard;
        std::int32_t lastAxis;
        std::uint32_t steps;
        std::int32_t sercosAns, plcAns;
        std::size_t sercosBytes, stepBytes; // 0: no block
    };
    const Row rows[] = {
        {"no SERCOS axis, 1000 steps", false, -1, 1000, KM_kAnsDone, KM_kAnsDone, 0, 6000},
        {"board RAM, last axis 3", true, 3, 1, KM_kAnsDone, KM_kAnsDone, 456000, 6},
        {"last axis 31", false, 31, 20, KM_kAnsDone, KM_kAnsDone, 32 * 114000, 120},
        {"last axis 40, no steps", false, 40, 0, KM_kAnsFailed, KM_kAnsFailed, 0, 0},
        {"last axis -2, all-ones steps", false, -2, 0xFFFFFFFFu, KM_kAnsFailed, KM_kAnsFailed, 0, 0},
        {"steps one above the limit", false, -1, KM_kPlcStepsMax + 1, KM_kAnsDone, KM_kAnsFailed, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Blocks of an earlier run, left dirty: the kernel manager takes and zeroes them.
        std::vector<qv::rt::SharedBlock> kept;
        for (const BlockSpec& b : kBasicBlocks)
            kept.push_back(dirtied(b.name, b.bytes));
        if (!row.onBoard) kept.push_back(dirtied(kBackupMapBlock.name, kBackupMapBlock.bytes));
        if (row.sercosBytes) kept.push_back(dirtied(kSercosBlockName, row.sercosBytes));
        if (row.stepBytes) {
            kept.push_back(dirtied(kPlcStepsBlockName, row.stepBytes));
            kept.push_back(dirtied(kPlcRunDataBlock.name, kPlcRunDataBlock.bytes));
        }

        bool checked = false;
        const ManagerRun r = run([&](int look) {
            if (look == 1) {
                shell.requestBackupMap(row.onBoard, false);
                shell.requestSercos(row.lastAxis);
                shell.requestPlc(row.steps);
                return;
            }
            // The watch phase: every answer is in.
            if (checked || shell.plcAnswer() == 0) return;
            checked = true;
            EXPECT_EQ(shell.basicShm(), KM_kBasicShmDone);
            EXPECT_EQ(shell.heartbeat(), KM_kHeartbeatStart);
            EXPECT_EQ(shell.bmapAnswer(), KM_kAnsDone);
            EXPECT_EQ(shell.sercosAnswer(), row.sercosAns);
            EXPECT_EQ(shell.plcAnswer(), row.plcAns);
            EXPECT_EQ(exists(kBackupMapBlock.name), !row.onBoard);
            EXPECT_EQ(exists(kSercosBlockName), row.sercosBytes != 0);
            EXPECT_EQ(exists(kPlcStepsBlockName), row.stepBytes != 0);
            EXPECT_EQ(exists(kPlcRunDataBlock.name), row.stepBytes != 0);
            for (const auto& b : kept)
                EXPECT_TRUE(allZero(b));
            if (row.sercosBytes) {
                EXPECT_EQ(qv::rt::SharedBlock::open(kSercosBlockName)->size(), row.sercosBytes);
            }
            for (const BlockSpec& b : kBasicBlocks)
                EXPECT_EQ(qv::rt::SharedBlock::open(b.name)->size(), b.bytes) << b.name;
            shell.requestStop();
        });
        EXPECT_TRUE(checked);
        EXPECT_EQ(r.exitCode, KM_CKernelManager::kExitClosed);
        EXPECT_TRUE(r.lines.empty());
        // Nobody else maps the blocks: every name is gone with the kernel manager.
        for (std::string_view n : allNames())
            EXPECT_FALSE(exists(n)) << n;
        shell = {};
    }
}

TEST_F(KernelManagerTest, ABlockThatCannotBeMadeIsReportedAndTheRequestsAreStillServed) {
    struct Row {
        std::string_view blocked; // a name the host refuses (a folder stands in its place)
        std::uint8_t basic;
        std::int32_t bmapAns, plcAns;
        std::vector<std::string_view> made; // of the basic blocks
    };
    const Row rows[] = {
        {kDncBufferBlock.name,
         KM_kBasicShmFailed,
         KM_kAnsDone,
         KM_kAnsDone,
         {kSystemMapBlock.name, kAutoProgDataBlock.name}},
        {kBackupMapBlock.name, KM_kBasicShmDone, KM_kAnsFailed, KM_kAnsDone, {}},
        {kPlcRunDataBlock.name, KM_kBasicShmDone, KM_kAnsDone, KM_kAnsFailed, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.blocked));
        const std::filesystem::path blocker = "/dev/shm" + qv::rt::objectName(row.blocked);
        std::filesystem::create_directory(blocker);
        bool checked = false;
        const ManagerRun r = run([&](int look) {
            if (look == 1) {
                shell.requestBackupMap(false, false);
                shell.requestSercos(-1);
                shell.requestPlc(10);
                return;
            }
            if (checked || shell.plcAnswer() == 0) return;
            checked = true;
            EXPECT_EQ(shell.basicShm(), row.basic);
            EXPECT_EQ(shell.bmapAnswer(), row.bmapAns);
            EXPECT_EQ(shell.sercosAnswer(), KM_kAnsDone);
            EXPECT_EQ(shell.plcAnswer(), row.plcAns);
            for (const BlockSpec& b : kBasicBlocks) {
                if (b.name == row.blocked) continue; // the folder in its place
                const bool expected = row.basic == KM_kBasicShmDone ||
                                      std::find(row.made.begin(), row.made.end(), b.name) != row.made.end();
                EXPECT_EQ(exists(b.name), expected) << b.name;
            }
            shell.requestStop();
        });
        std::filesystem::remove(blocker);
        EXPECT_TRUE(checked);
        EXPECT_EQ(r.exitCode, KM_CKernelManager::kExitClosed);
        EXPECT_TRUE(r.lines.empty());
        shell = {};
    }
}

TEST_F(KernelManagerTest, AStopRequestIsSeenOnlyInTheWatchPhase) {
    const ManagerRun r = run([&](int look) {
        if (look == 1) shell.requestStop();
        if (look == 5) shell.requestBackupMap(false, false);
        if (look == 10) shell.requestSercos(-1);
        if (look == 20) shell.requestPlc(10);
    });
    // Each request was served when it came; the stop request, there from the first look, ended the watch
    // phase at its first look, before any sleep of its own.
    EXPECT_EQ(r.looks, 20);
    EXPECT_EQ(shell.bmapAnswer(), KM_kAnsDone);
    EXPECT_EQ(shell.sercosAnswer(), KM_kAnsDone);
    EXPECT_EQ(shell.plcAnswer(), KM_kAnsDone);
    EXPECT_EQ(r.exitCode, KM_CKernelManager::kExitClosed);
}

TEST_F(KernelManagerTest, AMissingRequestTimesOutAndClosesEverything) {
    struct Row {
        int withheld; // 0 backup map, 1 SERCOS, 2 PLC
        int sleeps;   // sleeps of the withheld phase
        const char* line;
    };
    const Row rows[] = {{0, 51, KM_CKernelManager::kMsgBMapTimeout},
                        {1, 51, KM_CKernelManager::kMsgSercosTimeout},
                        {2, 301, KM_CKernelManager::kMsgPlcTimeout}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        int phaseSleeps = 0;
        const ManagerRun r = run([&](int) {
            // The shell sends every request up to the withheld one, each once the previous was answered.
            const bool inWithheld = row.withheld == 0   ? true
                                    : row.withheld == 1 ? shell.bmapAnswer() != 0
                                                        : shell.sercosAnswer() != 0;
            if (inWithheld) {
                ++phaseSleeps;
                return;
            }
            if (shell.ctrl().nBMapReq == 0)
                shell.requestBackupMap(false, false);
            else if (shell.bmapAnswer() != 0 && shell.ctrl().nSercosReq == 0)
                shell.requestSercos(-1);
        });
        EXPECT_EQ(phaseSleeps, row.sleeps);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0], row.line);
        EXPECT_EQ(r.exitCode, KM_CKernelManager::kExitClosed);
        for (std::string_view n : allNames())
            EXPECT_FALSE(exists(n)) << n;
        shell = {};
    }
}

TEST_F(KernelManagerTest, WatchdogStopsTheProcessesInOrderOnlyForAFrozenBeat) {
    struct Row {
        const char* what;
        bool watchdogOn;
        std::vector<std::int16_t> beats; // heartbeat at the watch looks; the last value stays
        bool fires;
    };
    const Row rows[] = {
        {"frozen positive", true, {-1, 0, 1, 2, 3, 7}, true},
        {"frozen after the wrap", true, {32765, 32766, 32767, -32768}, true},
        {"frozen at 0 after beating", true, {5, 6, 0}, true},
        {"never begun: -1", true, {-1}, false},
        {"never begun: 0", true, {-1, 0}, false},
        {"watchdog off", false, {1, 2, 3}, false},
    };
    const std::vector<std::string> order = {"ServoLoop", "pause",        "LadderRunner",
                                            "MotionIpo", "ProgInterpRt", "pause"};
    constexpr int kWatchLooks = 300; // far more than the still-stand limit
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int watchLook = 0;
        int lastChange = 0; // look at which the last new value was written
        const ManagerRun r = run([&](int look) {
            if (look == 1) {
                shell.requestBackupMap(false, row.watchdogOn);
                shell.requestSercos(-1);
                shell.requestPlc(10);
                return;
            }
            if (shell.plcAnswer() == 0) return;
            const std::size_t i = static_cast<std::size_t>(watchLook++);
            if (i < row.beats.size()) {
                shell.setHeartbeat(row.beats[i]);
                lastChange = look;
            }
            if (watchLook > kWatchLooks) shell.requestStop();
        });
        EXPECT_EQ(r.exitCode, KM_CKernelManager::kExitClosed);
        if (row.fires) {
            EXPECT_EQ(r.events, order);
            // 51 unchanged looks after the last change.
            EXPECT_EQ(r.looks - lastChange, 51);
        } else {
            EXPECT_TRUE(r.events.empty());
            EXPECT_GT(watchLook, kWatchLooks);
        }
        shell = {};
    }
}

TEST_F(KernelManagerTest, WatchdogWritesTheStopBytesOfTheSystemMap) {
    std::vector<std::vector<std::uint8_t>> seen; // stop bytes servo, ipo, plc, interp at each pause
    KM_CKernelManager km(
        [&](milliseconds d) {
            if (!shell.opened()) {
                ASSERT_TRUE(shell.open());
                shell.requestBackupMap(false, true);
                shell.requestSercos(-1);
                shell.requestPlc(10);
            }
            if (d == KM_CKernelManager::kWatchdogPause) {
                seen.push_back({shell.stopByte(Process::ServoLoop), shell.stopByte(Process::MotionIpo),
                                shell.stopByte(Process::LadderRunner),
                                shell.stopByte(Process::ProgInterpRt)});
                return;
            }
            shell.setHeartbeat(9);
        },
        [](const char*) {});
    EXPECT_EQ(km.KM_nMain(), KM_CKernelManager::kExitClosed);
    const std::vector<std::vector<std::uint8_t>> expected = {{1, 0, 0, 0}, {1, 1, 1, 1}};
    EXPECT_EQ(seen, expected);
    // The kernel manager never clears them; the processes do when they have stopped.
    EXPECT_EQ(shell.stopByte(Process::ProgInterpRt), kStopAsked);
}

} // namespace
