#include "NCR_RunObjects.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <dirent.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include "qv/rt/instance.h"

namespace {

// Where the host keeps the objects of shm_open (and of the semaphores built on it).
constexpr const char* kShmFolder = "/dev/shm";
constexpr std::string_view kRunTag = "_ncrec";
// The signals an operator or a test harness stops a run with.
constexpr int kaStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The process id of a run's object name "<base>_ncrec<pid>.<name>", or 0 when it is none of base's.
pid_t nRunOf(std::string_view entry, const std::string& base) {
    if (entry.size() <= base.size() + kRunTag.size() || entry.substr(0, base.size()) != base) return 0;
    entry.remove_prefix(base.size());
    if (entry.substr(0, kRunTag.size()) != kRunTag) return 0;
    entry.remove_prefix(kRunTag.size());
    long pid = 0;
    std::size_t i = 0;
    for (; i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && pid < 100000000; ++i)
        pid = pid * 10 + (entry[i] - '0');
    if (i == 0 || i >= entry.size() || entry[i] != '.') return 0;
    return static_cast<pid_t>(pid);
}

// Removes the objects of the runs `remove` picks; the number removed.
template <typename F> int nRemove(const std::string& base, F remove) {
    DIR* dir = opendir(kShmFolder);
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* e = readdir(dir)) {
        const pid_t pid = nRunOf(e->d_name, base);
        if (pid <= 0 || !remove(pid)) continue;
        if (shm_unlink(("/" + std::string(e->d_name)).c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

} // namespace

std::string NCR_sRunInstance(const std::string& base, pid_t pid) {
    return base + std::string(kRunTag) + std::to_string(pid);
}

int NCR_nRemoveDeadRuns(const std::string& base) {
    return nRemove(base, [](pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; });
}

void NCR_vRemoveObjectsOnSignal(const std::string& base) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kaStopSignals)
        sigaddset(&set, s);
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    // The names are removed outside a signal handler, in a thread that waits for the signal.
    std::thread([set, base] {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) return;
        const pid_t self = getpid();
        // The run's other threads go on until the process ends and may make an object meanwhile (a
        // semaphore of the next block's handshake): the making is closed first, so one pass removes all.
        qv::rt::closeObjectCreation();
        nRemove(base, [self](pid_t pid) { return pid == self; });
        // The run ends as the signal would have ended it: the caller sees the signal, not an exit code.
        std::signal(sig, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(sig);
        std::_Exit(128 + sig);
    }).detach();
}
