/*
 * Starts args[0] in a changed environment and reads its standard output through a pipe to the end.
 * The child is reaped before the text is returned; its exit status and error output are dropped. A
 * failed pipe or start gives an empty string.
 */
#include "ToolRun.h"

#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sbtest {

std::string sRunTool(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return "";
    std::vector<std::string> envs{"QV_INSTANCE=" + std::string(std::getenv("QV_INSTANCE")) + "_tool",
                                  "QV_ROOT=" + std::string(std::getenv("QV_INSTALL"))};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("QV_INSTANCE=", 0) != 0 && std::string(*e).rfind("QV_ROOT=", 0) != 0)
            envs.emplace_back(*e);
    // Both hold pointers into the strings of args and envs, so envs must not change once envp is
    // filled.
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end must be closed before the loop, or read would never
    // report the end of the output.
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; rc == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (rc == 0) waitpid(pid, nullptr, 0);
    return text;
}

} // namespace sbtest
