// Helper process for the tests of the real-time services: each command does one thing with a named object
// and reports on stdout, so that tests can check what another process sees.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "qv/rt/console.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"
#include "qv/rt/thread.h"

using namespace qv::rt;

namespace {

constexpr int kMissing = 3;
constexpr int kUsage = 4;

void say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

int writeBlock(const char* name, const char* text) {
    auto block = SharedBlock::create(name, 256);
    if (!block) return kMissing;
    std::strncpy(block->as<char>(), text, 255);
    return 0;
}

int pokeBlock(const char* name, const char* text) {
    auto block = SharedBlock::open(name);
    if (!block) return kMissing;
    std::strncpy(block->as<char>(), text, block->size() - 1);
    return 0;
}

int readBlock(const char* name) {
    auto block = SharedBlock::open(name);
    if (!block) return kMissing;
    say(std::string(block->as<char>(), strnlen(block->as<char>(), block->size())));
    return 0;
}

int release(const char* name, int times) {
    auto sem = Semaphore::open(name);
    if (!sem) return kMissing;
    int accepted = 0;
    for (int i = 0; i < times; ++i)
        accepted += sem->release() ? 1 : 0;
    say(std::to_string(accepted));
    return 0;
}

// Takes the semaphore, says so, then ends without releasing (exit) or waits to be killed (stay).
int hold(const char* name, const char* how) {
    auto sem = Semaphore::open(name);
    if (!sem) return kMissing;
    if (sem->wait() != WaitResult::Acquired) return 1;
    say("held");
    if (std::strcmp(how, "exit") == 0) _exit(0);
    for (;;)
        pause();
}

// Takes the lock, then a second thread of this process waits on it through a handle of its own (first a
// try, then without time-out) until the process is killed.
int holdAndWait(const char* name) {
    auto first = Semaphore::open(name);
    auto second = Semaphore::open(name);
    if (!first || !second) return kMissing;
    if (first->wait() != WaitResult::Acquired) return 1;
    auto waiter = Thread::start(
        [&] {
            if (second->tryWait()) return; // it is held: never
            say("waiting");
            second->wait();
        },
        0, "second");
    if (!waiter) return 1;
    for (;;)
        pause();
}

// In a new PID namespace (a child as its first process), tries the semaphore once: "took" or "busy";
// "no-namespace" when the host allows none.
int tryInNewPidNamespace(const char* name) {
    if (unshare(CLONE_NEWPID) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) {
        say("no-namespace");
        return 0;
    }
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        auto sem = Semaphore::open(name);
        if (!sem) _exit(kMissing);
        say(sem->tryWait() ? "took" : "busy");
        _exit(0);
    }
    int status = 0;
    // _exit: nothing may fork at exit now (a leak checker would, into the namespace that has ended).
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) _exit(1);
    _exit(WEXITSTATUS(status));
}

// Takes the semaphore whenever it is released, saying so each time.
int consume(const char* name) {
    auto sem = Semaphore::open(name);
    if (!sem) return kMissing;
    say("ready");
    while (sem->wait() == WaitResult::Acquired)
        say("took");
    return 1;
}

// Sets thread priorities several times over: the refusal must be reported once.
int priorities() {
    setConsoleTag("[TST]");
    for (int p : {0, 64, 127})
        setCurrentThreadPriority(p);
    std::vector<Thread> threads;
    for (int p : {1, 2, 3}) {
        auto t = Thread::start([] {}, p, "prio");
        if (t) threads.push_back(std::move(*t));
    }
    for (Thread& t : threads)
        t.join();
    return 0;
}

// Many threads writing long console lines at once.
int consoleFlood(int threadCount, int lines) {
    setConsoleTag("[TST]");
    std::vector<Thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        auto th = Thread::start(
            [t, lines] {
                const std::string pad(180, static_cast<char>('a' + t));
                for (int i = 0; i < lines; ++i)
                    consolePrintf("t%d l%d %s", t, i, pad.c_str());
            },
            10, "flood");
        if (th) threads.push_back(std::move(*th));
    }
    for (Thread& t : threads)
        t.join();
    return 0;
}

int printArgs(int argc, char** argv) {
    std::string joined = argv[0];
    for (int i = 1; i < argc; ++i)
        joined += std::string("|") + argv[i];
    say(joined);
    const char* lock = std::getenv("QV_LOCK_MEMORY");
    say(std::string("lock=") + (lock != nullptr ? lock : ""));
    say(std::string("policy=") + (sched_getscheduler(0) == SCHED_FIFO ? "fifo" : "normal"));
    return 0;
}

int run(int argc, char** argv);

// Runs the rest of the command line as another, ordinary user without a real-time allowance (the tests
// start it as root to see what such a user gets).
int asUser(int argc, char** argv) {
    const auto id = static_cast<uid_t>(std::atoi(argv[2]));
    const rlimit noRealTime{0, 0};
    if (setrlimit(RLIMIT_RTPRIO, &noRealTime) != 0) return kUsage;
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) return kUsage;
    return run(argc - 2, argv + 2);
}

int run(int argc, char** argv) {
    if (argc < 2) return kUsage;
    const std::string cmd = argv[1];
    if (cmd == "write-block" && argc == 4) return writeBlock(argv[2], argv[3]);
    if (cmd == "poke-block" && argc == 4) return pokeBlock(argv[2], argv[3]);
    if (cmd == "read-block" && argc == 3) return readBlock(argv[2]);
    if (cmd == "release" && argc == 4) return release(argv[2], std::atoi(argv[3]));
    if (cmd == "hold" && argc == 4) return hold(argv[2], argv[3]);
    if (cmd == "consume" && argc == 3) return consume(argv[2]);
    if (cmd == "hold-and-wait" && argc == 3) return holdAndWait(argv[2]);
    if (cmd == "try-in-new-pid-namespace" && argc == 3) return tryInNewPidNamespace(argv[2]);
    if (cmd == "priorities") return priorities();
    if (cmd == "console-flood" && argc == 4) return consoleFlood(std::atoi(argv[2]), std::atoi(argv[3]));
    if (cmd == "print-args") return printArgs(argc, argv);
    if (cmd == "exit-with" && argc == 3) return std::atoi(argv[2]);
    if (cmd == "as-user" && argc >= 4) return asUser(argc, argv);
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
