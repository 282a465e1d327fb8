// The guard of a test process: every process the test starts, and every process those start (the kernel
// manager under a shell the test runs, say), ends with the test, however the test ends: at its normal
// exit, at a crash, or when the test runner kills it after its timeout.
//
// Before main, the test becomes the leader of a process group of its own, which its children and their
// children inherit. A guard process, forked first, stays in the group the test was started in and waits:
// when the test has ended (the parent-death signal), it kills the test's whole group. A signal sent to the
// group the test was started in (an interrupt from the terminal, a runner's termination) reaches the guard,
// which hands it on to the test's group, so that Ctrl+C still ends a test and its children. The guard
// holds none of the test's files open (the runner's output pipe ends with the test).
//
// At the test's normal end the named objects of its own instance (QV_INSTANCE: "/dev/shm/<instance>.<name>")
// that are still there go, so that a plain ctest leaves nothing behind: a test that ended by a crash or a
// timeout leaves its objects for a look, and scripts/test removes them at its next start. The objects are
// removed by the test itself, before it ends, never by the guard after it: a repeated run of the same test
// (ctest --repeat) starts at once and must not lose its new objects to the old run's clean-up.
//
// QV_TEST_GUARD=0 leaves a test as it was started (in a debugger, say).
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Told the test's end by its parent-death signal; the other signals are handed on to the test's group.
constexpr int kTestEnded = SIGUSR2;
constexpr int kHandedOn[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

[[noreturn]] void vGuard(pid_t test, pid_t testGroup) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, kTestEnded);
    for (int s : kHandedOn)
        sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    // Nothing of the test's files stays open here: not the runner's output pipe, not a test's own pipes.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    close_range(3, ~0U, 0);
    if (prctl(PR_SET_PDEATHSIG, kTestEnded) == 0 && getppid() == test) {
        for (;;) {
            siginfo_t info;
            const int s = sigwaitinfo(&set, &info);
            if (s == kTestEnded) break;
            if (s > 0) kill(-testGroup, s);
        }
    }
    // The test has ended (or the guard could not be told so): nothing of its group outlives it.
    kill(-testGroup, SIGKILL);
    _exit(0);
}

// Where the named objects live: every shared block and semaphore of the real-time layer is a file here.
constexpr const char* kNamedObjects = "/dev/shm";

// The test's instance at its start, when it is one the build tree's test runs give (the tree's prefix
// QV_TEST_INSTANCE_PREFIX, then the test's name): a test binary started by hand beside a running machine
// never removes that machine's objects. Taken before main, so that a test that switches the variable
// meanwhile still cleans its own. Only the test as the runner started it cleans: it marks the environment
// (kOwnerVariable), so that a guarded program it starts (a helper, itself again) leaves the objects to it,
// and a child it forks without exec is not the process that took them.
constexpr const char* kOwnerVariable = "QV_TEST_INSTANCE_OWNER";

struct TStart {
    std::string sInstance;
    pid_t nPid = 0;
};
TStart& start() {
    static TStart s;
    return s;
}

// Removes this user's objects of the test's instance ("<instance>." at the start of the file name).
void vRemoveInstanceObjects() {
    if (getpid() != start().nPid) return;
    const std::string& instance = start().sInstance;
    const std::string prefix = instance + ".";
    DIR* dir = opendir(kNamedObjects);
    if (dir == nullptr) return;
    const int fd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        struct stat st {};
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != getuid()) continue;
        unlinkat(fd, e->d_name, 0);
    }
    closedir(dir);
}

struct TestGuard {
    TestGuard() {
        const char* instance = std::getenv("QV_INSTANCE");
        constexpr std::size_t kPrefix = sizeof QV_TEST_INSTANCE_PREFIX - 1;
        if (instance != nullptr && std::strncmp(instance, QV_TEST_INSTANCE_PREFIX, kPrefix) == 0 &&
            std::strlen(instance) > kPrefix && std::strchr(instance, '/') == nullptr &&
            std::getenv(kOwnerVariable) == nullptr) {
            start() = {instance, getpid()};
            setenv(kOwnerVariable, std::to_string(getpid()).c_str(), 1);
            std::atexit(vRemoveInstanceObjects);
        }
        if (const char* v = std::getenv("QV_TEST_GUARD"); v != nullptr && std::strcmp(v, "0") == 0) return;
        const pid_t test = getpid();
        const bool leader = getpgrp() == test; // started as a group of its own (setsid, say)
        const pid_t guard = fork();
        if (guard < 0) return;
        if (guard == 0) {
            // Out of a group the test already leads, so that no signal it hands on comes back to it.
            if (leader) setpgid(0, 0);
            vGuard(test, test);
        }
        // Only now the group of the test's own: the guard stays where the signals of the start group reach
        // it.
        if (!leader) setpgid(0, 0);
    }
};

const TestGuard guard;

} // namespace
