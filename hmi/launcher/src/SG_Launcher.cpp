/*
 * Checks that a block of memory can be locked, reports a failure on the console, then starts the
 * shell whatever the check found and reports a failed start too. SG_nRun holds only the order of
 * the steps and reaches the system through its hooks; SG_tSystemHooks fills these with the
 * functions here. The steps share no variables: the probe's result and the start result travel as
 * return values.
 */
#include "SG_Launcher.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kShellFile = "QVStation";

// The console line for each start result that has one; other results below kSG_Started print nothing.
struct SG_TStartText {
    int result;
    const char* text;
};
constexpr SG_TStartText kStartTexts[] = {
    {kSG_NoResource, "None Resource!\n"},
    {kSG_FileNotFound, "File Not Found!\n"},
    {kSG_PathNotFound, "Path Not Found!\n"},
    {kSG_BadFormat, "Bad File Format!\n"},
};

// Meant for use after a refused lock, since the unlimited case words it so. The soft limit is
// read, because that is the one the kernel applies.
std::string describeLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_MEMLOCK, &lim) != 0) return "the locked-memory limit cannot be read";
    if (lim.rlim_cur == RLIM_INFINITY) return "the locked-memory limit is unlimited, yet the system refused";
    return "this user may lock " + std::to_string(static_cast<unsigned long long>(lim.rlim_cur)) +
           " bytes (ulimit -l, RLIMIT_MEMLOCK)";
}

void waitKeyOnTerminal() {
    // Without a terminal nobody can press a key: a service or CI run goes on at once.
    if (isatty(STDIN_FILENO) == 0) return;
    termios saved{};
    const bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios t = saved;
        // Without ICANON a single byte ends the wait with no Enter; without ECHO the key is not
        // shown.
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    char c = 0;
    // Only a read interrupted by a signal is repeated; end of input or another error ends the
    // wait.
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    // Terminal settings outlive the process, so the next program would inherit them.
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// The kernel's own calls: a sanitizer runtime answers mlock itself without locking anything, and the
// probe must see the limit that the real-time processes will meet.
int lockPages(void* p, std::size_t bytes) {
    return static_cast<int>(syscall(SYS_mlock, p, bytes));
}
int unlockPages(void* p, std::size_t bytes) {
    return static_cast<int>(syscall(SYS_munlock, p, bytes));
}

} // namespace

int SG_nRun(const SG_THooks& hooks) {
    const SG_TProbe probe = hooks.probe(kSG_ProbeBytes);
    if (probe.result == SG_EProbe::AllocFailed) {
        if (!probe.reason.empty()) hooks.explain(probe.reason.c_str());
        hooks.print("Allocation Error!");
        hooks.waitKey();
    } else if (probe.result == SG_EProbe::FreeFailed) {
        hooks.print("Free Error!\n");
        hooks.waitKey();
    }
    // A failed probe does not keep the shell from starting: it runs, only its real-time side less firmly.
    const int started = hooks.startShell();
    // 32 and 33 both end here; 5 and 31 go on to the table, match no row and so cause neither text
    // nor key wait.
    if (started >= kSG_Started) return 0;
    for (const auto& t : kStartTexts) {
        if (t.result == started) {
            hooks.print(t.text);
            hooks.waitKey();
            break;
        }
    }
    return 0;
}

SG_TProbe SG_tProbeLockedMemory(std::size_t bytes) {
    SG_TProbe out;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        out.result = SG_EProbe::AllocFailed;
        out.reason =
            "StartGate: " + std::to_string(bytes) + " bytes cannot be mapped: " + std::strerror(errno);
        return out;
    }
    if (lockPages(p, bytes) != 0) {
        // Saved first, because munmap may overwrite errno before the reason is built.
        const int err = errno;
        munmap(p, bytes);
        out.result = SG_EProbe::AllocFailed;
        out.reason =
            "StartGate: " + std::to_string(bytes) + " bytes cannot be locked in memory (" +
            std::strerror(err) + "): " + describeLimit() +
            "; raise the limit (limits.conf memlock) or grant CAP_IPC_LOCK for a firm real-time side";
        return out;
    }
    if (unlockPages(p, bytes) != 0 || munmap(p, bytes) != 0) out.result = SG_EProbe::FreeFailed;
    return out;
}

int SG_nStartProgram(const std::string& path) {
    // An argument vector and no search path: only the program beside the launcher is ever started.
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. With no file actions the child
    // inherits the open descriptors, and nothing waits for it, so the launcher can end while the
    // shell runs.
    const int err = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    switch (err) {
    case 0:
        return kSG_Started;
    case ENOENT:
        return kSG_FileNotFound;
    case ENOTDIR:
        return kSG_PathNotFound;
    case ENOEXEC:
        return kSG_BadFormat;
    case ENOMEM:
    case EAGAIN:
        return kSG_NoResource;
    default:
        return kSG_AccessDenied;
    }
}

std::string SG_sOwnFolder() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the length n bounds the string.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

SG_THooks SG_tSystemHooks() {
    SG_THooks h;
    h.probe = SG_tProbeLockedMemory;
    h.startShell = [] {
        const std::string folder = SG_sOwnFolder();
        // An empty folder would leave the bare name, looked up in the current directory. The cast
        // gives both returns the type int, which the lambda's deduced return type needs.
        if (folder.empty()) return static_cast<int>(kSG_PathNotFound);
        return SG_nStartProgram(folder + kShellFile);
    };
    h.print = [](const char* text) {
        std::fputs(text, stdout);
        // "Allocation Error!" has no newline, so without the flush it could stay buffered during
        // the key wait.
        std::fflush(stdout);
    };
    h.explain = [](const char* text) {
        std::fprintf(stderr, "%s\n", text);
        std::fflush(stderr);
    };
    h.waitKey = waitKeyOnTerminal;
    return h;
}
