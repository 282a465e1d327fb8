#include "HeadlessRun.h"

#include "qv/rtframe/process_frame.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qvtest {

namespace {
constexpr std::chrono::seconds kBound{120};
constexpr std::chrono::milliseconds kLook{100};
} // namespace

HeadlessRun headless(const std::string& machine, const std::string& program,
                     const std::function<void()>& during) {
    HeadlessRun r;
    char path[] = "/tmp/qv_headless_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return r;
    const std::string tool = qv::rtframe::installRoot() + "tools/qv-headless";
    const char* argv[] = {tool.c_str(), "--machine",     machine.c_str(), "--time-limit",
                          "90",         program.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, STDOUT_FILENO);
    pid_t pid = -1;
    const bool spawned =
        posix_spawn(&pid, tool.c_str(), &fa, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    int status = 0;
    bool ended = !spawned;
    const auto bound = std::chrono::steady_clock::now() + kBound;
    while (spawned && !ended && std::chrono::steady_clock::now() < bound) {
        if (during)
            during();
        else
            std::this_thread::sleep_for(kLook);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (spawned && ended && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    r.text = all.str();
    std::remove(path);
    std::istringstream lines(r.text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "axes" || head == "final") {
            std::vector<int> v;
            for (int n = 0; words >> n;)
                v.push_back(n);
            r.axes.push_back(v);
        }
        if (line == "spindle forward on") r.spindleOn = true;
    }
    return r;
}

} // namespace qvtest
