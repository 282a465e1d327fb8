// The program as started: refused options end it with the usage, and unattended on a copy of the default
// mill it comes up offscreen, its message boxes on standard error, until it is told to end.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct TRun {
    pid_t pid = -1;
    int err = -1; // the read end of the program's standard error
};

TRun tStart(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PF_PROGRAM));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    TRun run;
    if (posix_spawn(&run.pid, PF_PROGRAM, &fa, nullptr, argv.data(), environ) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    run.err = fds[0];
    return run;
}

// Reads the program's standard error until it holds `text` or the program ends (or a generous bound).
std::string sReadUntil(int fd, const std::string& text) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

int nWait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

TEST(PanelForgeProgram, RefusedOptionsEndWithTheUsage) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } rows[] = {
        {{"--lang", "JPN"}, "--lang takes ENG or KOR"},
        {{"--model", "../etc"}, "is refused"},
        {{"--bogus"}, "unknown option"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        TRun run = tStart(r.args);
        ASSERT_GT(run.pid, 0);
        const std::string err = sReadUntil(run.err, "usage: PanelForge");
        close(run.err);
        const int status = nWait(run.pid);
        EXPECT_NE(err.find(r.says), std::string::npos) << err;
        EXPECT_NE(err.find("usage: PanelForge"), std::string::npos) << err;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
}

TEST(PanelForgeProgram, StartsUnattendedOnACopyOfTheMill) {
    char tmpl[] = "/tmp/pfprog.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/";
    const char* q2p = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(q2p, nullptr);
    fs::create_directories(root + "System");
    fs::copy_file(q2p, root + "System/QVMill.q2p");
    fs::create_directories(root + "Data/ENG");
    fs::copy(std::string(PF_SOURCE_DATA) + "/ENG/HMIData_S", root + "Data/ENG/HMIData_S",
             fs::copy_options::recursive);
    unsetenv("QT_QPA_PLATFORM"); // the unattended program chooses offscreen itself without a display
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    TRun run = tStart({"--root", root, "--unattended"});
    ASSERT_GT(run.pid, 0);
    // The start's one question (no tree file in the copy) is answered on standard error; the tree is
    // written and the screens' files read.
    const std::string err = sReadUntil(run.err, "[QVMill.scr]");
    EXPECT_NE(err.find("[Conform!!] Screen Tree"), std::string::npos) << err;
    // Up and waiting: it is still running once the tree file is there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(root + "Data/ENG/QVMill.scr") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(root + "Data/ENG/QVMill.scr"));
    EXPECT_EQ(waitpid(run.pid, nullptr, WNOHANG), 0) << "the program ended by itself";
    kill(run.pid, SIGTERM);
    const int status = nWait(run.pid);
    close(run.err);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    std::error_code ec;
    fs::remove_all(root, ec);
}
