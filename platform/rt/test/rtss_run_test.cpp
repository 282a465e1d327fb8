/*
 * Runs the loader as a child with the test helper as its process file, and judges it by exit code
 * and captured output. The helper's replies show which arguments, environment and scheduling
 * policy arrived. Since a host may refuse memory locking or real-time scheduling, the first test
 * accepts either outcome as long as the loader's message agrees with the helper's report.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"

using qvtest::runChild;

namespace {

TEST(RtssRun, RunsTheProcessFileWithItsArguments) {
    // Arguments pass as they are: blanks, quotes and shell characters reach the process untouched.
    auto r = runChild({QV_RTSSRUN, QVRT_HELPER, "print-args", "one", "two words", "$HOME;'x'", ""});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The loader's own console line (where the host refuses something) comes first.
    std::string out = r.out, refusal;
    // rfind with position 0 matches only at the very start; the line is cut off so that the
    // helper's output can be compared exactly.
    if (out.rfind("[RTSSrun] ", 0) == 0) {
        refusal = out.substr(0, out.find('\n'));
        out.erase(0, out.find('\n') + 1);
    }
    // The helper joins its arguments with '|', so the bar at the end stands for the empty last
    // argument.
    const std::string expected = std::string(QVRT_HELPER) + "|print-args|one|two words|$HOME;'x'|\n";
    ASSERT_EQ(out.substr(0, expected.size()), expected);
    out.erase(0, expected.size());

    // What the loader could not apply it says; what it applied reaches the process.
    const bool lockRefused = refusal.find("memory locking") != std::string::npos;
    const bool realTimeRefused = refusal.find("real-time scheduling") != std::string::npos;
    // A refusal named by the loader must match an empty lock value or the normal policy in the
    // helper; silence means that the setting was applied.
    EXPECT_EQ(out, std::string(lockRefused ? "lock=\n" : "lock=1\n") +
                       (realTimeRefused ? "policy=normal\n" : "policy=fifo\n"));

    auto refused = runChild({QV_RTSSRUN, QVRT_HELPER, "print-args"}, {"QV_REALTIME=0"});
    EXPECT_NE(refused.out.find("[RTSSrun] " + std::string(QVRT_HELPER) + ": real-time scheduling"),
              std::string::npos);
    EXPECT_NE(refused.out.find("policy=normal\n"), std::string::npos);
}

TEST(RtssRun, PassesOnTheExitCodeOfTheProcess) {
    // 7 differs from the loader's own failure code 2 and from the helper's 3 and 4, so it can only
    // be the requested code.
    auto r = runChild({QV_RTSSRUN, QVRT_HELPER, "exit-with", "7"});
    EXPECT_EQ(r.exitCode, 7);
}

TEST(RtssRun, FindsAProcessFileNamedWithTheRtssSuffix) {
    auto r = runChild({QV_RTSSRUN, std::string(QVRT_HELPER) + ".rtss", "exit-with", "5"});
    EXPECT_EQ(r.exitCode, 5) << r.err;
}

TEST(RtssRun, ReportsAFileItCannotStartWithExitCode2) {
    char dir[] = "/tmp/qvrt_rtssrun_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string plain = std::string(dir) + "/not_executable";
    // The content is a valid script, but mode 0644 has no execute bit, so the refusal must come
    // from the permissions.
    const int fd = open(plain.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "#!/bin/sh\nexit 0\n", 17), 17);
    close(fd);

    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {std::string(dir) + "/missing", "no such process file"},
        {plain, "not an executable"},
        {dir, "not an executable"},
    };
    // The directory does have execute bits (mkdtemp gives 0700), so that case needs a check of the
    // file type.
    for (const Case& c : cases) {
        auto r = runChild({QV_RTSSRUN, c.path, "arg"});
        EXPECT_EQ(r.exitCode, 2) << c.path;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("arg"), std::string::npos);
    }
    auto usage = runChild({QV_RTSSRUN});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage"), std::string::npos);

    // rmdir removes only an empty directory, so the file goes first.
    unlink(plain.c_str());
    rmdir(dir);
}

} // namespace
