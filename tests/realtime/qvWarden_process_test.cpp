// qvWarden as a real process, driven by the stand-in shell.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

#include "KM_CKernelManager.h"
#include "KM_Liveness.h"
#include "ShellStandIn.h"
#include "child_process.h"
#include "qv/rtframe/shared_blocks.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A block of the same name that a process maps in a mount namespace of its own (a private /dev/shm, as
// a second machine or a test runs in) is not this namespace's block: only a mapping of this very block
// keeps its name. Needs root for the namespace; skipped without.
TEST(WardenLiveness, ABlockOfTheSameNameInAnotherNamespaceIsNotAUser) {
    constexpr std::string_view kName = "liveness_probe";
    qv::rt::SharedBlock::remove(kName);
    auto mine = qv::rt::SharedBlock::create(kName, 4096);
    ASSERT_TRUE(mine);
    mine->unmap(); // this process no longer maps it either
    // A child maps a block of the same name, in a private /dev/shm or (without one) this namespace's.
    const auto mapper = [&](bool privateShm, int ready) {
        if (privateShm &&
            (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("none", "/dev/shm", "tmpfs", 0, nullptr) != 0))
            _exit(3);
        auto b = privateShm ? qv::rt::SharedBlock::create(kName, 4096) : qv::rt::SharedBlock::open(kName);
        if (!b) _exit(4);
        const char c = 'r';
        if (write(ready, &c, 1) != 1) _exit(5);
        pause();
        _exit(0);
    };
    for (const bool privateShm : {true, false}) {
        SCOPED_TRACE(privateShm ? "another namespace" : "this namespace");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            mapper(privateShm, fds[1]);
        }
        close(fds[1]);
        char c = 0;
        const bool up = read(fds[0], &c, 1) == 1;
        close(fds[0]);
        if (!up) {
            int status = 0;
            waitpid(child, &status, 0);
            if (privateShm && WIFEXITED(status) && WEXITSTATUS(status) == 3) {
                GTEST_SKIP() << "no private /dev/shm here (needs root)";
            }
            FAIL() << "the child did not map its block";
        }
        EXPECT_EQ(KM_bMappedElsewhere(kName), !privateShm);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    EXPECT_FALSE(KM_bMappedElsewhere(kName));
    qv::rt::SharedBlock::remove(kName);
    EXPECT_FALSE(KM_bMappedElsewhere(kName)) << "a name nobody holds";
}

} // namespace
