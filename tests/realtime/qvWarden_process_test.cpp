// qvWarden as a real process, driven by the stand-in shell.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "KM_CKernelManager.h"
#include "KM_Liveness.h"
#include "ShellStandIn.h"
#include "child_process.h"
#include "qv/rtframe/shared_blocks.h"

using namespace qv::rtframe;
using qvtest::waitUntil;

namespace {

// The child has ended (a zombie not yet reaped, or gone), as far as /proc shows it.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] == 'Z';
}

class WardenProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::rt::SharedBlock::remove(kKernelControlBlock.name);
        qv::rt::SharedBlock::remove(kBackupMapBlock.name);
        for (const BlockSpec& b : kBasicBlocks)
            qv::rt::SharedBlock::remove(b.name);
    }
    void TearDown() override { SetUp(); }

    // Starts a kernel manager and waits until it runs.
    static void started(qvtest::Child& warden) {
        ASSERT_TRUE(warden.started());
        ASSERT_TRUE(waitUntil([] { return KM_bKernelManagerRuns(); }));
    }
};

TEST_F(WardenProcessTest, StartsServesAndEndsOnTheShellsStopRequest) {
    qvtest::Child warden({QV_WARDEN});
    started(warden);
    qvtest::ShellStandIn shell;
    ASSERT_TRUE(shell.startUp({false, false, -1, 100}));
    EXPECT_EQ(qv::rt::SharedBlock::open(kPlcStepsBlockName)->size(), 600u);
    shell.requestStop();
    const qvtest::ChildResult end = warden.wait();
    EXPECT_EQ(end.exitCode, KM_CKernelManager::kExitClosed);
    EXPECT_EQ(end.out, "");
    EXPECT_FALSE(KM_bKernelManagerRuns());
    // The shell still maps the control block and the system map: their names stay for it; blocks that
    // nobody maps are gone.
    EXPECT_TRUE(qv::rt::SharedBlock::exists(kKernelControlBlock.name));
    EXPECT_TRUE(qv::rt::SharedBlock::exists(kSystemMapBlock.name));
    EXPECT_FALSE(qv::rt::SharedBlock::exists(kDncBufferBlock.name));
    EXPECT_FALSE(qv::rt::SharedBlock::exists(kPlcStepsBlockName));
}

TEST_F(WardenProcessTest, AKilledKernelManagerDoesNotLookAlive) {
    {
        qvtest::Child warden({QV_WARDEN});
        started(warden);
        warden.kill(SIGKILL);
        EXPECT_EQ(warden.wait().signal, SIGKILL);
    }
    // Its control block is left behind, but nobody owns it.
    EXPECT_TRUE(qv::rt::SharedBlock::exists(kKernelControlBlock.name));
    EXPECT_FALSE(KM_bKernelManagerRuns());

    // The next start takes the leftover block and runs normally.
    qvtest::Child warden({QV_WARDEN});
    started(warden);
    qvtest::ShellStandIn shell;
    ASSERT_TRUE(shell.startUp());
    shell.requestStop();
    EXPECT_EQ(warden.wait().exitCode, KM_CKernelManager::kExitClosed);
}

TEST_F(WardenProcessTest, AProcessOfTheEarlierRunSeesTheNextRunsStopPulse) {
    // Run 1: a kernel manager and a real-time process that maps the system map.
    qvtest::Child first({QV_WARDEN});
    started(first);
    qvtest::ShellStandIn shell1;
    ASSERT_TRUE(shell1.startUp());
    shell1.prepareStart(Process::MotionIpo);
    qvtest::Child process({RTFRAME_CHILD, std::to_string(static_cast<int>(Process::MotionIpo))});
    ASSERT_TRUE(waitUntil([&] { return shell1.readyByte(Process::MotionIpo) == kReadyRunning; }));
    // The shell of run 1 goes away without stopping the process; its kernel manager ends.
    shell1.requestStop();
    EXPECT_EQ(first.wait().exitCode, KM_CKernelManager::kExitClosed);
    shell1 = {};

    // Run 2: the new kernel manager makes the system map under the same name, so the old process's mapping
    // is the new map, and the stop pulse of the new shell's start-up reaches it.
    qvtest::Child second({QV_WARDEN});
    started(second);
    qvtest::ShellStandIn shell2;
    ASSERT_TRUE(shell2.startUp());
    ASSERT_TRUE(waitUntil([&] { return ended(process.pid()); })) << "the old process never saw the pulse";
    EXPECT_EQ(process.wait().exitCode, kExitClosed);
    EXPECT_EQ(shell2.readyByte(Process::MotionIpo), kReadyFailed); // its end, written into the new map
    shell2.requestStop();
    EXPECT_EQ(second.wait().exitCode, KM_CKernelManager::kExitClosed);
}

TEST_F(WardenProcessTest, WithoutAControlBlockTheProcessSaysSoAndEnds) {
    // An instance name the host cannot use: no block can be made.
    const qvtest::ChildResult r = qvtest::runChild({QV_WARDEN}, {"QV_INSTANCE=no/such"});
    EXPECT_EQ(r.exitCode, KM_CKernelManager::kExitNoControlBlock);
    EXPECT_EQ(r.out, KM_CKernelManager::kMsgControlBlock);
}

} // namespace
