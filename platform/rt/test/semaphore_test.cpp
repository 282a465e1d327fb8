#include <chrono>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"

using namespace std::chrono_literals;
using qv::rt::Semaphore;
using qv::rt::WaitResult;
using qvtest::Child;
using qvtest::runChild;

namespace {

// Generous enough never to run out on a loaded host; the tests assert only the result of a wait.
constexpr auto kLongWait = 30s;

class SemaphoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"max", "wake", "lock", "busy", "signal", "killed", "keep", "same", "edge",
                              "race", "ask", "answer"})
            Semaphore::remove(n);
        qv::rt::SharedBlock::remove("same");
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SemaphoreTest, ReleasesBeyondTheMaximumAreLostAcrossProcesses) {
    auto sem = Semaphore::create("max", 0, 2);
    ASSERT_TRUE(sem);
    auto r = runChild({QVRT_HELPER, "release", "max", "5"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "2\n") << "only two of five releases fit under the maximum";
    EXPECT_EQ(sem->count(), 2);
    EXPECT_TRUE(sem->tryWait());
    EXPECT_TRUE(sem->tryWait());
    EXPECT_FALSE(sem->tryWait());

    // A release of several at once keeps what fits.
    EXPECT_FALSE(sem->release(3));
    EXPECT_EQ(sem->count(), 2);
    EXPECT_FALSE(sem->release(0));
    EXPECT_FALSE(sem->release(-1));
    EXPECT_EQ(sem->count(), 2);
}

TEST_F(SemaphoreTest, WaitWithTimeOutReturnsTimedOut) {
    auto sem = Semaphore::create("wake", 0, 1);
    ASSERT_TRUE(sem);
    EXPECT_EQ(sem->wait(20ms), WaitResult::TimedOut);
    EXPECT_EQ(sem->wait(0ms), WaitResult::TimedOut);
    EXPECT_EQ(sem->wait(-5ms), WaitResult::TimedOut);
    EXPECT_EQ(sem->count(), 0);
    ASSERT_TRUE(sem->release());
    EXPECT_EQ(sem->wait(0ms), WaitResult::Acquired);
}

TEST_F(SemaphoreTest, ReleaseInAnotherProcessWakesAWaiter) {
    auto sem = Semaphore::create("wake", 0, 10);
    ASSERT_TRUE(sem);
    Child releaser({QVRT_HELPER, "release", "wake", "1"});
    EXPECT_EQ(sem->wait(kLongWait), WaitResult::Acquired);
    EXPECT_EQ(releaser.wait().exitCode, 0);
    // And a wait without time-out, released by a later child.
    Child second({QVRT_HELPER, "release", "wake", "1"});
    EXPECT_EQ(sem->wait(), WaitResult::Acquired);
    EXPECT_EQ(second.wait().exitCode, 0);
}

// A child takes a lock semaphore and dies without giving it back: by exiting, by SIGKILL, or by exiting
// while its parent has not reaped it yet (a zombie still answers kill(pid, 0)).
TEST_F(SemaphoreTest, HolderThatDiesDoesNotDeadlockTheOthers) {
    struct Case {
        const char* how;
        bool reap;
    } cases[] = {{"exit", true}, {"kill", true}, {"exit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.reap ? " reaped" : " zombie"));
        Semaphore::remove("lock");
        auto sem = Semaphore::create("lock", 1, 1);
        ASSERT_TRUE(sem);
        const bool kill = std::string(c.how) == "kill";
        Child holder({QVRT_HELPER, "hold", "lock", kill ? "stay" : "exit"});
        std::string line;
        ASSERT_TRUE(holder.readLine(&line));
        ASSERT_EQ(line, "held");
        if (kill) holder.kill(SIGKILL);
        if (c.reap) holder.wait();

        EXPECT_EQ(sem->wait(kLongWait), WaitResult::Acquired);
        EXPECT_EQ(sem->count(), 0);
        EXPECT_FALSE(sem->tryWait()) << "recovery gives back one count, not more";
        EXPECT_TRUE(sem->release());
        EXPECT_FALSE(sem->release()) << "the maximum still holds after a recovery";
        EXPECT_EQ(sem->count(), 1);
    }
}

TEST_F(SemaphoreTest, TryWaitRecoversFromADeadHolderToo) {
    auto sem = Semaphore::create("lock", 1, 1);
    ASSERT_TRUE(sem);
    Child holder({QVRT_HELPER, "hold", "lock", "exit"});
    std::string line;
    ASSERT_TRUE(holder.readLine(&line));
    holder.wait();
    EXPECT_TRUE(sem->tryWait());
}

TEST_F(SemaphoreTest, LiveHolderKeepsTheLock) {
    auto sem = Semaphore::create("busy", 1, 1);
    ASSERT_TRUE(sem);
    Child holder({QVRT_HELPER, "hold", "busy", "stay"});
    std::string line;
    ASSERT_TRUE(holder.readLine(&line));
    ASSERT_EQ(line, "held");
    EXPECT_EQ(sem->wait(250ms), WaitResult::TimedOut);
    EXPECT_FALSE(sem->tryWait());
    holder.kill(SIGKILL);
    holder.wait();
    EXPECT_EQ(sem->wait(kLongWait), WaitResult::Acquired);
}

// A process waiting on a maximum-1 semaphore that it took before uses it as a signal: when it dies while it
// waits, nobody else may find a count that was never released.
TEST_F(SemaphoreTest, DeadSignalWaiterLeavesNoCountBehind) {
    auto sem = Semaphore::create("signal", 0, 1);
    ASSERT_TRUE(sem);
    Child consumer({QVRT_HELPER, "consume", "signal"});
    std::string line;
    ASSERT_TRUE(consumer.readLine(&line));
    ASSERT_EQ(line, "ready");
    ASSERT_TRUE(sem->release());
    ASSERT_TRUE(consumer.readLine(&line));
    ASSERT_EQ(line, "took");
    consumer.waitUntilSleeping(); // waiting again for the next signal
    consumer.kill(SIGKILL);
    consumer.wait();
    EXPECT_FALSE(sem->tryWait());
    EXPECT_EQ(sem->wait(150ms), WaitResult::TimedOut);
}

// Waiters killed while they sleep must leave nothing behind that stops later releases and waits.
TEST_F(SemaphoreTest, WaitersKilledWhileBlockedDoNotStopOthers) {
    auto sem = Semaphore::create("killed", 0, 4);
    ASSERT_TRUE(sem);
    for (int round = 0; round < 3; ++round) {
        Child a({QVRT_HELPER, "consume", "killed"});
        Child b({QVRT_HELPER, "consume", "killed"});
        std::string line;
        ASSERT_TRUE(a.readLine(&line));
        ASSERT_TRUE(b.readLine(&line));
        a.waitUntilSleeping();
        b.waitUntilSleeping();
        a.kill(SIGKILL);
        b.kill(SIGKILL);
        a.wait();
        b.wait();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(sem->release());
            ASSERT_EQ(sem->wait(kLongWait), WaitResult::Acquired);
        }
    }
    Child live({QVRT_HELPER, "consume", "killed"});
    std::string line;
    ASSERT_TRUE(live.readLine(&line));
    ASSERT_TRUE(sem->release());
    ASSERT_TRUE(live.readLine(&line));
    EXPECT_EQ(line, "took");
}

TEST_F(SemaphoreTest, CreatingAnExistingSemaphoreOpensIt) {
    auto first = Semaphore::create("keep", 1, 3);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->release());
    auto second = Semaphore::create("keep", 0, 9);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->count(), 2);
    EXPECT_EQ(second->maximum(), 3);
    auto opened = Semaphore::open("keep");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->tryWait());
    EXPECT_EQ(first->count(), 1);
}

TEST_F(SemaphoreTest, ReleaseRacingATimedWaitIsNeitherLostNorTakenTwice) {
    // The release lands around the waiter's time-out: whatever the waiter answers must agree with the
    // count left behind.
    auto sem = Semaphore::create("edge", 0, 1);
    ASSERT_TRUE(sem);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto waiter = std::async(std::launch::async, [&] { return sem->wait(1ms); });
        std::this_thread::sleep_for(std::chrono::microseconds(round % 3 == 0 ? 900 : 1000 + round % 200));
        ASSERT_TRUE(sem->release());
        const WaitResult result = waiter.get();
        ASSERT_NE(result, WaitResult::Failed);
        ASSERT_EQ(sem->count(), result == WaitResult::Acquired ? 0 : 1);
        sem->tryWait();
    }
}

TEST_F(SemaphoreTest, ProcessesCreatingOneSemaphoreAtOnceShareOneObject) {
    constexpr int kChildren = 8;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kChildren; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(gate[1]);
            char c;
            (void)!read(gate[0], &c, 1); // all start together when the gate closes
            auto sem = Semaphore::create("race", 0, kChildren);
            _exit(sem && sem->release() ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto sem = Semaphore::open("race");
    ASSERT_TRUE(sem);
    EXPECT_EQ(sem->maximum(), kChildren);
    EXPECT_EQ(sem->count(), kChildren); // every release reached the one object
}

// A producer and a consumer hand plain data to each other through two semaphores, each side through its
// own handles (two mappings of each object). Under ThreadSanitizer this fails unless every handle of one
// name announces its hand-overs at the same place.
TEST_F(SemaphoreTest, DataHandedOverThroughHandlesOfOneNameIsSeenWhole) {
    auto ask = Semaphore::create("ask", 0, 1);
    auto answer = Semaphore::create("answer", 0, 1);
    ASSERT_TRUE(ask && answer);
    constexpr int kRounds = 200;
    std::vector<int> buffer(64, 0);
    std::thread peer([&buffer] {
        auto ask2 = Semaphore::open("ask");
        auto answer2 = Semaphore::open("answer");
        if (!ask2 || !answer2) return;
        for (int round = 0; round < kRounds; ++round) {
            if (ask2->wait(kLongWait) != WaitResult::Acquired) return;
            for (int& v : buffer)
                v = -v; // the answer: every value negated
            answer2->release();
        }
    });
    bool whole = true;
    for (int round = 0; round < kRounds && whole; ++round) {
        for (int i = 0; i < static_cast<int>(buffer.size()); ++i)
            buffer[i] = round * 100 + i;
        ask->release();
        whole = answer->wait(kLongWait) == WaitResult::Acquired;
        for (int i = 0; i < static_cast<int>(buffer.size()) && whole; ++i)
            whole = buffer[i] == -(round * 100 + i);
    }
    peer.join();
    EXPECT_TRUE(whole);
}

TEST_F(SemaphoreTest, MissingSemaphoreAndBadArgumentsFailCleanly) {
    EXPECT_FALSE(Semaphore::open("never_made"));
    EXPECT_FALSE(Semaphore::remove("never_made"));
    EXPECT_EQ(runChild({QVRT_HELPER, "release", "never_made", "1"}).exitCode, 3);

    struct Case {
        const char* name;
        int initial, maximum;
    } cases[] = {{"bad", 0, 0}, {"bad", 2, 1}, {"bad", -1, 1}, {"", 0, 1}, {"a/b", 0, 1}};
    for (const Case& c : cases) {
        EXPECT_FALSE(Semaphore::create(c.name, c.initial, c.maximum))
            << '"' << c.name << "\" " << c.initial << '/' << c.maximum;
    }
    EXPECT_FALSE(Semaphore::open("bad"));

    Semaphore empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.wait(0ms), WaitResult::Failed);
    EXPECT_FALSE(empty.release());
    EXPECT_EQ(empty.count(), -1);
}

TEST_F(SemaphoreTest, SemaphoreAndBlockOfOneNameAreDistinct) {
    auto sem = Semaphore::create("same", 1, 1);
    auto block = qv::rt::SharedBlock::create("same", 4096);
    ASSERT_TRUE(sem);
    ASSERT_TRUE(block);
    EXPECT_TRUE(sem->tryWait());
    EXPECT_TRUE(sem->release());
    EXPECT_EQ(sem->maximum(), 1);
}

} // namespace
