// For tests that run programs of the machine (Xvfb, Samba's servers): where a program is found, and
// starting one with its output in a log file.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace qvtest {

// The first executable of that name in the folders of PATH, then in the extra folders (':'-separated, e.g.
// "/usr/sbin:/sbin" for servers a user's PATH may leave out); empty when there is none.
inline std::string sOnPath(const std::string& name, const std::string& extra = {}) {
    const char* env = std::getenv("PATH");
    std::string path = env != nullptr ? env : "";
    if (!extra.empty()) path += ":" + extra;
    for (std::size_t a = 0; a <= path.size();) {
        const std::size_t b = std::min(path.find(':', a), path.size());
        const std::string candidate = path.substr(a, b - a) + "/" + name;
        if (b > a && access(candidate.c_str(), X_OK) == 0) return candidate;
        a = b + 1;
    }
    return {};
}

// Where a started program's standard streams go. A file named is created when missing and, unless
// `append`, starts empty; `in` empty leaves the test's own standard input, `out` empty the test's own
// standard output, `err` empty sends standard error where standard output goes.
struct TStdio {
    std::string in = "/dev/null";
    std::string out;
    std::string err;
    bool append = true;
};

// The test's environment with the entries of `set` ("NAME=value") in place of those of the same name and
// without those named in `drop` ("NAME"); `set` comes last, in its order.
inline std::vector<std::string> aEnvironment(const std::vector<std::string>& set,
                                             const std::vector<std::string>& drop = {}) {
    const auto named = [](const std::string& entry, const std::string& name) {
        return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
               entry[name.size()] == '=';
    };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& x) {
            return named(entry, x.substr(0, x.find('=')));
        });
        const bool dropped =
            std::any_of(drop.begin(), drop.end(), [&](const std::string& x) { return named(entry, x); });
        if (!replaced && !dropped) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// Starts the program args[0] with the arguments args[1..] (no shell) and its streams as `io` says, with the
// environment `env` (null: the test's own); `passFd`, when not -1, becomes the program's descriptor
// `passAs`. The process id, or -1 when it cannot be started.
inline pid_t nSpawnWith(std::vector<std::string> args, const TStdio& io,
                        const std::vector<std::string>* env = nullptr, int passFd = -1, int passAs = -1) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = env != nullptr ? *env : std::vector<std::string>{};
    std::vector<char*> envp;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int written = O_WRONLY | O_CREAT | (io.append ? O_APPEND : O_TRUNC);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!io.in.empty()) posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, io.in.c_str(), O_RDONLY, 0);
    if (!io.out.empty()) posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, io.out.c_str(), written, 0644);
    if (!io.err.empty())
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, io.err.c_str(), written, 0644);
    else
        posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&fa, passFd, passAs);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), env != nullptr ? envp.data() : environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Starts the program args[0] with the arguments args[1..] (no shell), its standard input from `in`, its
// standard output and error appended to `log`. The process id, or -1 when it cannot be started.
inline pid_t nSpawn(std::vector<std::string> args, const std::string& log,
                    const std::string& in = "/dev/null") {
    return nSpawnWith(std::move(args), TStdio{in, log, {}, true});
}

// Starts the X server `xvfb` (Xvfb) with one screen of `screen` (e.g. "1024x768x24"), its output appended to
// `log`. The server takes the first display number that is free and tells it through a pipe (-displayfd), so
// that tests running side by side never pick the same one; `display` gets ":N". The process id, or -1 (and
// no server left running) when it did not start or named no display within `wait`.
inline pid_t nStartXvfb(const std::string& xvfb, const std::string& screen, const std::string& log,
                        std::string& display, std::chrono::milliseconds wait = std::chrono::seconds(60)) {
    constexpr int kChildFd = 3; // the descriptor the server writes its display number to
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    if (fds[1] == kChildFd) { // a dup onto itself would keep the close-on-exec flag
        const int moved = fcntl(fds[1], F_DUPFD_CLOEXEC, kChildFd + 1);
        close(fds[1]);
        fds[1] = moved;
    }
    // -noreset: the server does not reset when its last client goes, so that a program that opens the
    // display, closes it and opens it again (a check before GLUT's own connection) never meets a reset.
    const pid_t pid = fds[1] < 0 ? -1
                                 : nSpawnWith({xvfb, "-displayfd", std::to_string(kChildFd), "-screen", "0",
                                               screen, "-nolisten", "tcp", "-noreset"},
                                              TStdio{"/dev/null", log, {}, true}, nullptr, fds[1], kChildFd);
    if (fds[1] >= 0) close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (pid > 0 && number.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break; // the server ended without a display
        number.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    const std::size_t digits = number.find_first_not_of("0123456789");
    if (pid > 0 && (digits == 0 || number.empty() || number.find('\n') == std::string::npos)) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    if (pid > 0) display = ":" + number.substr(0, digits);
    return pid;
}

} // namespace qvtest
