// The guard of a test: the processes a test starts, and the ones they start, end with it, whether it exits
// or is killed (as the test runner does after its timeout).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that has ended: gone, or a zombie nobody has reaped yet.
bool bEnded(pid_t pid) {
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
}

TEST(TestGuard, ChildProcessesEndWithTheProgram) {
    const char* program = std::getenv("QV_GUARD_CHILD");
    ASSERT_NE(program, nullptr);
    for (const char* how : {"exit", "wait"}) {
        SCOPED_TRACE(how);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t guarded = fork();
        ASSERT_GE(guarded, 0);
        if (guarded == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(program, program, how, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char line[32] = {};
        std::FILE* f = fdopen(out[0], "r");
        ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
        std::fclose(f);
        const pid_t child = static_cast<pid_t>(std::atoi(line));
        ASSERT_GT(child, 0);
        if (std::string(how) == "wait") {
            EXPECT_FALSE(bEnded(child)) << "the child runs while its parent does";
            kill(guarded, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(guarded, &status, 0), guarded);
        // The guard kills the child once it is told of the end: a bounded wait, not a time it must keep.
        bool ended = false;
        for (int i = 0; i < 1000 && !(ended = bEnded(child)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(ended) << "the child " << child << " outlived the program that started it";
        if (!ended) kill(child, SIGKILL);
    }
}

} // namespace
