// One shell per machine, across processes.
#include "MF_CSingleInstance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ShellSingleInstance, ASecondShellIsRefusedUntilTheFirstEndsInAnyWay) {
    const std::string path = MF_CSingleInstance::sDefaultPath();
    EXPECT_NE(path.find(".QVStation.lock"), std::string::npos);
    std::filesystem::remove(path);

    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        MF_CSingleInstance first(path);
        const char got = first.bAcquire() ? 'y' : 'n';
        if (write(fromChild[1], &got, 1) != 1) _exit(2);
        char c;
        if (read(toChild[0], &c, 1) != 1) _exit(3);
        _exit(0); // ends without releasing, as a crashed shell would
    }
    char got = 0;
    ASSERT_EQ(read(fromChild[0], &got, 1), 1);
    ASSERT_EQ(got, 'y');

    MF_CSingleInstance second(path);
    EXPECT_FALSE(second.bAcquire());
    EXPECT_FALSE(second.held());

    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(std::filesystem::exists(path)); // left behind by the crash, but no longer locked
    EXPECT_TRUE(second.bAcquire());
    EXPECT_TRUE(second.bAcquire()); // holding it already

    MF_CSingleInstance third(path);
    EXPECT_FALSE(third.bAcquire());
    second.vRelease();
    EXPECT_FALSE(std::filesystem::exists(path)); // an orderly end leaves nothing
    EXPECT_TRUE(third.bAcquire());
    third.vRelease();
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        close(fd);
}

} // namespace
