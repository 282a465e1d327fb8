// nc-records' named objects: a run stopped by a signal removes them and ends by that signal; the objects a
// run killed outright left behind are removed by the next run. The tool runs as a process of its own in
// an instance of this test's (QV_INSTANCE), so that the folder it cleans holds nobody else's objects.
#include "NCR_RunObjects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string base() {
    const char* v = std::getenv("QV_INSTANCE");
    return v && *v ? v : "qv";
}

// The objects in the host's folder of the run of process pid.
std::vector<std::string> objectsOf(pid_t pid) {
    std::vector<std::string> out;
    const std::string prefix = NCR_sRunInstance(base(), pid) + ".";
    for (const auto& e : fs::directory_iterator("/dev/shm"))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

// A program that runs until it is stopped: a dwell of a millisecond, for ever.
fs::path endlessProgram(const fs::path& dir) {
    const fs::path p = dir / "ENDLESS.nc";
    std::ofstream(p) << "#1=0\nWHILE [#1 EQ 0] DO1\nG04 X0.001\nEND1\nM30\n";
    return p;
}

pid_t spawnTool(const fs::path& program) {
    const std::string tool = NCR_TOOL;
    const std::string prog = program.string();
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(prog.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

class NCR_RunObjects : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ncr_objects_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(NCR_RunObjects, ARunStoppedByASignalRemovesItsObjects) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t pid = spawnTool(endlessProgram(dir));
        ASSERT_GT(pid, 0);
        // The run is under way once its channel's objects exist (a busy machine may take a while).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (objectsOf(pid).size() < 5 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GE(objectsOf(pid).size(), 5u) << "the run did not start";
        ASSERT_EQ(kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
            << "signal " << sig << " status " << status;
        EXPECT_TRUE(objectsOf(pid).empty()) << "signal " << sig << ": " << objectsOf(pid).front();
    }
}

TEST_F(NCR_RunObjects, ARunRemovesTheObjectsOfRunsKilledOutright) {
    // A process that has ended (and was reaped): its id names no process.
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(dead, &status, 0), dead);
    // What a killed run leaves, and an object of a living run (this test's own process) beside it.
    const std::string left = "/" + NCR_sRunInstance(base(), dead) + ".AUTO_AFQUE";
    const std::string alive = "/" + NCR_sRunInstance(base(), getpid()) + ".AUTO_AFQUE";
    for (const std::string& name : {left, alive}) {
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    std::ofstream(dir / "SHORT.nc") << "G00 X1.\nM30\n";
    const pid_t pid = spawnTool(dir / "SHORT.nc");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(objectsOf(dead).empty());
    EXPECT_TRUE(objectsOf(pid).empty()) << "a normal end leaves nothing";
    EXPECT_EQ(objectsOf(getpid()).size(), 1u) << "a living run's objects stay";
    shm_unlink(alive.c_str());
}

} // namespace
