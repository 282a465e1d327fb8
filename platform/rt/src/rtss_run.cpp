// RTSSrun <process file> [arguments...]
//
// Starts a real-time process: the loader takes real-time scheduling and, where the host permits, memory
// locking for it, then replaces itself with the process file (argument vector, no shell). Where the host
// refuses either, the process runs without it and one console line says so.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "qv/rt/console.h"
#include "qv/rt/thread.h"

namespace {

constexpr int kLoaderFailure = 2;

// The main thread of a real-time process starts at the lowest real-time priority; its threads set their own.
bool takeRealTimeScheduling() {
    const char* env = std::getenv("QV_REALTIME");
    if (env != nullptr && std::strcmp(env, "0") == 0) return false;
    sched_param param{};
    param.sched_priority = qv::rt::fifoPriority(0);
    return sched_setscheduler(0, SCHED_FIFO, &param) == 0;
}

bool hasIpcLockCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_IPC_LOCK / 32].effective & (1u << (CAP_IPC_LOCK % 32))) != 0;
}

// Memory locks end with execve; what carries over is the permission (the capability, or an unlimited
// RLIMIT_MEMLOCK). Where it is there, the process locks its own memory as the real-time library loads
// (QV_LOCK_MEMORY=1).
bool permitMemoryLocking() {
    bool permitted = hasIpcLockCapability();
    rlimit limit{};
    if (!permitted && getrlimit(RLIMIT_MEMLOCK, &limit) == 0) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        permitted = limit.rlim_cur == RLIM_INFINITY || setrlimit(RLIMIT_MEMLOCK, &unlimited) == 0;
    }
    return permitted && setenv("QV_LOCK_MEMORY", "1", 1) == 0;
}

std::string findProcessFile(const char* path, int* error) {
    struct stat st {};
    if (stat(path, &st) == 0) {
        *error = 0;
        return path;
    }
    *error = errno;
    // The system names its process files "<name>.rtss"; here they are plain executables.
    const std::string given = path;
    const std::string suffix = ".rtss";
    if (given.size() > suffix.size() &&
        given.compare(given.size() - suffix.size(), suffix.size(), suffix) == 0) {
        const std::string plain = given.substr(0, given.size() - suffix.size());
        if (stat(plain.c_str(), &st) == 0) {
            *error = 0;
            return plain;
        }
    }
    return given;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: RTSSrun <process file> [arguments...]\n");
        return kLoaderFailure;
    }
    int error = 0;
    const std::string file = findProcessFile(argv[1], &error);
    if (error != 0) {
        std::fprintf(stderr, "RTSSrun: %s: %s\n", argv[1],
                     error == ENOENT ? "no such process file" : std::strerror(error));
        return kLoaderFailure;
    }
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(file.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "RTSSrun: %s: not an executable process file\n", file.c_str());
        return kLoaderFailure;
    }

    const bool realTime = takeRealTimeScheduling();
    const bool locking = permitMemoryLocking();
    if (!realTime || !locking) {
        const char* what = !realTime && !locking ? "real-time scheduling and memory locking are"
                           : !realTime           ? "real-time scheduling is"
                                                 : "memory locking is";
        const std::string text = file + ": " + what + " not permitted on this host; running without";
        qv::rt::consoleLine("[RTSSrun]", text);
    }

    // argv[1] becomes the process's argv[0]; the rest are its arguments.
    execv(file.c_str(), argv + 1);
    std::fprintf(stderr, "RTSSrun: %s: cannot start: %s\n", file.c_str(), std::strerror(errno));
    return kLoaderFailure;
}
