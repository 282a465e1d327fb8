// For tests that run programs of the machine (Xvfb, Samba's servers): where a program is found, and
// starting one with its output in a log file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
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

// Starts the program args[0] with the arguments args[1..] (no shell), its standard input from `in`, its
// standard output and error appended to `log`. The process id, or -1 when it cannot be started.
inline pid_t nSpawn(std::vector<std::string> args, const std::string& log,
                    const std::string& in = "/dev/null") {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

} // namespace qvtest
