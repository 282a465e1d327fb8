#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "qv/rt/clock.h"
#include "qv/rt/locked_memory.h"
#include "qv/rt/periodic_timer.h"
#include "qv/rt/thread.h"

using namespace std::chrono_literals;
using qv::rt::PeriodicTimer;
using qv::rt::Thread;

namespace {

constexpr std::int64_t kMs = 10'000; // 100-ns units per millisecond

// Waits (bounded) until pred holds; the tests assert what happened, not how fast.
template <class Pred> bool eventually(Pred pred) {
    for (int i = 0; i < 30'000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

TEST(Thread, RunsItsBodyAndJoins) {
    std::atomic<int> ran{0};
    auto t = Thread::start([&] { ran = 1; }, 50, "body");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->joinable());
    t->join();
    EXPECT_FALSE(t->joinable());
    EXPECT_EQ(ran, 1);

    Thread notStarted;
    EXPECT_FALSE(notStarted.joinable());
    notStarted.join();
}

TEST(Thread, PriorityOutsideTheRangeIsRefused) {
    for (int p : {-1, 128, 1000}) {
        EXPECT_FALSE(Thread::start([] {}, p)) << p;
        EXPECT_FALSE(qv::rt::setCurrentThreadPriority(p)) << p;
    }
    EXPECT_FALSE(Thread::start(nullptr, 10));
}

TEST(Thread, PrioritiesMapInOrderOntoTheFifoRange) {
    EXPECT_EQ(qv::rt::fifoPriority(0), sched_get_priority_min(SCHED_FIFO));
    EXPECT_EQ(qv::rt::fifoPriority(qv::rt::kMaxPriority), sched_get_priority_max(SCHED_FIFO));
    for (int p = 1; p <= qv::rt::kMaxPriority; ++p)
        EXPECT_LE(qv::rt::fifoPriority(p - 1), qv::rt::fifoPriority(p));
}

// The priorities the control's threads and handlers run at: interpreters 121, PLC 123, interpolator 124,
// position loop 125, tick and I/O interrupt 127. Each keeps a level above every lower one, or a spinning
// lower thread would hold off a higher one that was just released.
TEST(Thread, EveryPriorityTheControlUsesKeepsALevelOfItsOwn) {
    const int used[] = {0, 121, 123, 124, 125, 127};
    for (int a : used) {
        for (int b : used) {
            if (a < b) {
                EXPECT_LT(qv::rt::fifoPriority(a), qv::rt::fifoPriority(b)) << a << " below " << b;
            }
        }
    }
    // And every priority of the upper half next to its neighbour, not only the ones used today.
    for (int p = 65; p <= qv::rt::kMaxPriority; ++p)
        EXPECT_LT(qv::rt::fifoPriority(p - 1), qv::rt::fifoPriority(p)) << p;
}

TEST(Thread, ThreadRunsAtItsPriorityWhereTheHostPermits) {
    int policy = -1;
    sched_param param{};
    auto t = Thread::start([&] { pthread_getschedparam(pthread_self(), &policy, &param); }, 90, "prio");
    ASSERT_TRUE(t);
    t->join();
    if (qv::rt::realTimePermitted()) {
        EXPECT_EQ(policy, SCHED_FIFO);
        EXPECT_EQ(param.sched_priority, qv::rt::fifoPriority(90));
    } else {
        EXPECT_EQ(policy, SCHED_OTHER);
    }
}

// Once per process, and saying who refused: the setting, or the host (an ordinary user without a
// real-time allowance; only a test run as root can start the helper as such a user).
TEST(Thread, RefusedRealTimeIsReportedOnceForTheProcess) {
    struct Case {
        std::vector<std::string> argv, env;
        const char* line;
    } cases[] = {
        {{QVRT_HELPER, "priorities"},
         {"QV_REALTIME=0"},
         "[TST] real-time scheduling is turned off by QV_REALTIME=0; threads run at normal priority\n"},
        {{QVRT_HELPER, "as-user", "65534", "priorities"},
         {},
         "[TST] real-time scheduling is not permitted on this host; threads run at normal priority\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.argv.size() > 2 && geteuid() != 0) continue;
        auto r = qvtest::runChild(c.argv, c.env);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, c.line);
    }
}

TEST(Clock, CountsIn100nsAndSleepWaitsAtLeastItsTime) {
    const std::int64_t before = qv::rt::clockTime100ns();
    qv::rt::sleepMs(20);
    const std::int64_t after = qv::rt::clockTime100ns();
    EXPECT_GE(after - before, 20 * kMs);
    qv::rt::sleepMs(0); // yields
    EXPECT_GE(qv::rt::clockTime100ns(), after);
}

TEST(PeriodicTimer, TicksUntilCancelled) {
    std::atomic<int> calls{0};
    auto timer = PeriodicTimer::start([&] { ++calls; }, 60, 1 * kMs, 2 * kMs);
    ASSERT_TRUE(timer);
    EXPECT_TRUE(eventually([&] { return calls >= 5; }));
    timer->cancel();
    EXPECT_FALSE(timer->running());
    const int atCancel = calls;
    EXPECT_EQ(timer->ticks(), static_cast<std::uint64_t>(atCancel));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, atCancel) << "no call after cancel returned";
    timer->cancel(); // twice is harmless
}

TEST(PeriodicTimer, LongIntervalCancelsWithoutWaitingForTheNextExpiry) {
    std::atomic<int> calls{0};
    // First expiry in an hour: cancel must not wait for it (the test would time out).
    auto timer = PeriodicTimer::start([&] { ++calls; }, 60, 36'000'000'000LL, 36'000'000'000LL);
    ASSERT_TRUE(timer);
    timer->cancel();
    EXPECT_EQ(calls, 0);
}

TEST(PeriodicTimer, IntervalZeroCallsOnce) {
    std::atomic<int> calls{0};
    auto timer = PeriodicTimer::start([&] { ++calls; }, 60, 0, 0);
    ASSERT_TRUE(timer);
    EXPECT_TRUE(eventually([&] { return !timer->running(); }));
    EXPECT_EQ(calls, 1);
}

// A routine that runs five periods long once: the periods it overran are skipped and counted, and no burst
// of calls follows to make them up.
TEST(PeriodicTimer, LateRoutineSkipsMissedPeriodsInsteadOfBursting) {
    constexpr std::int64_t interval = 10 * kMs;
    std::atomic<int> calls{0};
    std::atomic<std::int64_t> secondCall{0}, firstEnd{0};
    auto timer = PeriodicTimer::start(
        [&] {
            const int n = ++calls;
            if (n == 1) {
                std::this_thread::sleep_for(50ms);
                firstEnd = qv::rt::clockTime100ns();
            } else if (n == 2) {
                secondCall = qv::rt::clockTime100ns();
            }
        },
        60, interval, interval);
    ASSERT_TRUE(timer);
    const std::int64_t start = qv::rt::clockTime100ns();
    EXPECT_TRUE(eventually([&] { return calls >= 3; }));
    timer->cancel();
    const std::int64_t elapsed = qv::rt::clockTime100ns() - start;
    EXPECT_GE(timer->missedTicks(), 4u);
    // The second call waits for the next expiry on the grid after the overrun, instead of coming at once.
    EXPECT_GT(secondCall.load(), firstEnd.load());
    // Never more calls than expiries went by.
    EXPECT_LE(static_cast<std::int64_t>(timer->ticks()), elapsed / interval + 1);
}

TEST(PeriodicTimer, RoutineMayCancelItsOwnTimer) {
    std::atomic<int> calls{0};
    std::atomic<PeriodicTimer*> self{nullptr};
    auto timer = PeriodicTimer::start(
        [&] {
            if (++calls == 3) {
                while (self.load() == nullptr)
                    std::this_thread::yield();
                self.load()->cancel();
            }
        },
        60, 1 * kMs, 1 * kMs);
    ASSERT_TRUE(timer);
    self = &*timer;
    EXPECT_TRUE(eventually([&] { return !timer->running(); }));
    timer->cancel();
    EXPECT_EQ(calls, 3);
}

TEST(PeriodicTimer, RoutineMayReplaceItsOwnTimerByAssignment) {
    // Assigning an empty timer over the running one from its own routine stops it like the destructor
    // does: the state the routine's thread still runs on must outlive the assignment.
    std::atomic<int> calls{0};
    std::atomic<bool> replaced{false};
    std::atomic<PeriodicTimer*> self{nullptr};
    auto timer = PeriodicTimer::start(
        [&] {
            if (++calls == 2) {
                while (self.load() == nullptr)
                    std::this_thread::yield();
                *self.load() = PeriodicTimer();
                replaced = true;
            }
        },
        60, 1 * kMs, 1 * kMs);
    ASSERT_TRUE(timer);
    self = &*timer;
    ASSERT_TRUE(eventually([&] { return replaced.load(); }));
    EXPECT_FALSE(timer->running());
    qv::rt::sleepMs(20);
    EXPECT_EQ(calls, 2);
}

TEST(PeriodicTimer, BadArgumentsAreRefused) {
    EXPECT_FALSE(PeriodicTimer::start([] {}, 60, -1, kMs));
    EXPECT_FALSE(PeriodicTimer::start([] {}, 60, 0, -1));
    EXPECT_FALSE(PeriodicTimer::start([] {}, 128, 0, kMs));
    EXPECT_FALSE(PeriodicTimer::start(nullptr, 60, 0, kMs));
    PeriodicTimer none;
    EXPECT_FALSE(none.running());
    EXPECT_EQ(none.missedTicks(), 0u);
    none.cancel();
}

TEST(LockedMemory, BlocksAreZeroedAlignedAndFreed) {
    for (std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{100'000}}) {
        auto* p = static_cast<unsigned char*>(qv::rt::allocateLocked(size));
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(p[i], 0) << i;
        p[size - 1] = 0xAB;
        qv::rt::freeLocked(p, size);
    }
    EXPECT_EQ(qv::rt::allocateLocked(0), nullptr);
    qv::rt::freeLocked(nullptr, 0);
    // A wrong size does not make freeLocked unmap more (or less) than was allocated.
    void* a = qv::rt::allocateLocked(100);
    void* b = qv::rt::allocateLocked(100);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    qv::rt::freeLocked(a, 1 << 20);
    static_cast<unsigned char*>(b)[99] = 1; // still mapped
    qv::rt::freeLocked(b, 100);
}

} // namespace
