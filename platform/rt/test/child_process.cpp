/*
 * Starts programs as child processes with their output on pipes, collects what they write and how
 * they end, and keeps each poll of a pipe and the wait for the end within kChildWaitBound.
 * runChild does a whole run in one call and captures both output streams; Child keeps the process
 * running so that a caller can read lines, send signals and then wait. Both go through spawn,
 * readAll and reap, in that order: output is drained before the end is collected, since a child
 * blocked on a full pipe could not exit.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qvtest {

namespace {

// An extra entry replaces the inherited one of the same key. Keys are compared whole, up to the
// first '=': an extra "A=1" drops "A=0" but keeps "AB=2".
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || x.substr(0, x.find('=')) == key;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers lead into the strings' own storage, so the vector passed in must outlive the result
// and stay unchanged while it is used. The closing null is the end mark posix_spawn needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// argv[0] must be a path, as posix_spawn does not search PATH. A negative descriptor leaves that
// stream as inherited from the parent; a failed start gives -1.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int outFd,
            int errFd) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = mergedEnvironment(extraEnv);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 does not carry O_CLOEXEC, so it stays open in the new program
    // while the pipe's original descriptors close there.
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

using Clock = std::chrono::steady_clock;

// Waits until fd can be read or the deadline has passed; false at the deadline.
bool readable(int fd, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew each round, so an interrupted poll does not extend the wait. The cast
        // cuts fractions: with 0.9 ms left the count is 0 and the deadline counts as reached.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return true; // the read reports it
    }
}

// Everything the fd gives until its end; stops at the deadline (timedOut set).
std::string readAll(int fd, Clock::time_point deadline, bool* timedOut) {
    std::string s;
    char buf[4096];
    for (;;) {
        if (!readable(fd, deadline)) {
            *timedOut = true;
            break;
        }
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both end the loop; what was read so far is returned either
        // way.
        if (n <= 0) break;
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

// The child's end, looked for every 5 ms until the deadline; then it is killed (which ends it at once).
ChildResult reap(pid_t pid, Clock::time_point deadline) {
    ChildResult r;
    int status = 0;
    for (;;) {
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        // There is no child to collect, so the result keeps its defaults.
        if (w < 0 && errno != EINTR) return r;
        // Tested after waitpid, so a child that has already ended is collected normally even when
        // the deadline has passed.
        if (Clock::now() >= deadline) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

} // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = spawn(argv, env, fds[1], -1);
    // The parent must give up its write end, or the read end would not report end of file after
    // the child exits.
    close(fds[1]);
    outFd_ = fds[0];
}

Child::~Child() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        // Collecting the killed child keeps it from staying behind as a zombie.
        reap(pid_, Clock::now() + kChildWaitBound);
    }
    if (outFd_ >= 0) close(outFd_);
}

// Bytes past the newline stay in buffer_: after reading "a\nb" the line is "a" and "b" waits for
// the next call or for wait(). A last line without a newline gives false and also stays there. The
// time bound starts again with each poll, so it limits silence, not the whole line.
bool Child::readLine(std::string* line) {
    for (;;) {
        const auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            *line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return true;
        }
        char buf[512];
        if (!readable(outFd_, Clock::now() + kChildWaitBound)) return false;
        const ssize_t n = read(outFd_, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

void Child::kill(int signal) {
    // Once the child is reaped, the system may give its pid to another process, which the signal
    // would then hit.
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

void Child::waitUntilSleeping() {
    // Field 3 of /proc/<pid>/stat is the state; 'S' once the child blocks (and stays so while it waits).
    for (int i = 0; i < 5000; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name stands in parentheses and may itself hold spaces or ')', so the fields
        // are counted from the last one: in "7 (a) b) S 1" the state is two characters after it.
        const auto paren = text.rfind(')');
        if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'S') {
            // One more look a little later: a process passing through a short sleep is not blocked.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream again("/proc/" + std::to_string(pid_) + "/stat");
            std::string t2((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
            const auto p2 = t2.rfind(')');
            if (p2 != std::string::npos && p2 + 2 < t2.size() && t2[p2 + 2] == 'S') return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The returned output holds just what readLine has not handed out. Reading and reaping share one
// deadline, so a child that keeps its output open until then is killed in reap.
ChildResult Child::wait() {
    const Clock::time_point deadline = Clock::now() + kChildWaitBound;
    std::string rest = buffer_;
    buffer_.clear();
    bool readTimedOut = false;
    if (outFd_ >= 0) rest += readAll(outFd_, deadline, &readTimedOut);
    ChildResult r = pid_ > 0 ? reap(pid_, deadline) : ChildResult{};
    // From here on kill() and the destructor leave the pid alone.
    reaped_ = true;
    r.timedOut = r.timedOut || readTimedOut;
    r.out = rest;
    return r;
}

ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    const pid_t pid = spawn(argv, env, out[1], err[1]);
    // Both write ends are closed before reading starts; otherwise readAll would see no end of file
    // and run to the deadline.
    close(out[1]);
    close(err[1]);
    ChildResult r;
    if (pid > 0) {
        // Read stderr on a second thread so that neither pipe fills while the other is read. Both reads
        // and the wait for the end share one bound.
        const Clock::time_point deadline = Clock::now() + kChildWaitBound;
        std::string errText;
        bool errTimedOut = false, outTimedOut = false;
        std::thread errReader([&] { errText = readAll(err[0], deadline, &errTimedOut); });
        const std::string outText = readAll(out[0], deadline, &outTimedOut);
        // errText and errTimedOut belong to the reader thread until this join, so they are read
        // only after it.
        errReader.join();
        r = reap(pid, deadline);
        r.timedOut = r.timedOut || errTimedOut || outTimedOut;
        r.out = outText;
        r.err = errText;
    }
    close(out[0]);
    close(err[0]);
    return r;
}

} // namespace qvtest
