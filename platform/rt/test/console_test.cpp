/*
 * Checks tagged console lines at the level of the stdout descriptor. Most cases run in this
 * process and divert stdout to a temporary file for one call, while the threaded case runs the
 * helper as a child and examines its captured output. The console tag is process-wide state, so
 * the tests that set it put the empty tag back at their end.
 */
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "child_process.h"
#include "qv/rt/console.h"

namespace {

// Captures what this process writes to stdout while fn runs.
template <class Fn> std::string captureStdout(Fn fn) {
    // Text already buffered must go to the real stdout, or a later flush could put it into the
    // capture.
    std::fflush(stdout);
    char path[] = "/tmp/qvrt_console_XXXXXX";
    const int fd = mkstemp(path);
    // The open descriptor keeps the nameless file alive, so closing it is the whole cleanup.
    unlink(path);
    const int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    fn();
    // Only bytes that reached the descriptor before this point are captured; text still in the
    // stdio buffer is not.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string out;
    // After dup2 both descriptors share one offset, which now stands behind the written text;
    // without the rewind the read would find nothing.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof(buf))) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return out;
}

TEST(Console, LinesCarryTheTagAndOneNewline) {
    struct Case {
        const char* tag;
        const char* text;
        const char* expected;
    } cases[] = {
        {"[IPO]", "cycle started", "[IPO] cycle started\n"},
        {"[POS]", "ends with newline\n", "[POS] ends with newline\n"},
        {"", "no tag", "no tag\n"},
        {"[IPO]", "", "[IPO] \n"},
        {"", "", "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captureStdout([&] { qv::rt::consoleLine(c.tag, c.text); }), c.expected) << c.text;
    }
}

TEST(Console, PrintfUsesTheProcessTag) {
    qv::rt::setConsoleTag("[POS]");
    EXPECT_EQ(qv::rt::consoleTag(), "[POS]");
    EXPECT_EQ(captureStdout([] { qv::rt::consolePrintf("axis %d at %.3f", 2, 1.5); }),
              "[POS] axis 2 at 1.500\n");
    qv::rt::setConsoleTag("");
    EXPECT_EQ(captureStdout([] { qv::rt::consolePrintf("%s", "bare"); }), "bare\n");
}

TEST(Console, LongLinesAreCutAtACharacterBoundary) {
    // "가" is three bytes: a cut that falls inside one drops the whole character.
    std::string text;
    while (text.size() < 2 * qv::rt::kMaxConsoleLine)
        text += "가";
    // The tags with their blank take 0, 6 and 4 bytes, so "[A]" shifts the cut by one byte against
    // the three-byte characters.
    for (const char* tag : {"", "[IPO]", "[A]"}) {
        const std::string out = captureStdout([&] { qv::rt::consoleLine(tag, text); });
        ASSERT_LE(out.size(), qv::rt::kMaxConsoleLine) << tag;
        ASSERT_EQ(out.back(), '\n');
        // Strips tag, blank and newline: with "[IPO]" the body starts at 6 and is out.size() - 7
        // long.
        const std::string body = out.substr(tag[0] ? std::string(tag).size() + 1 : 0,
                                            out.size() - 1 - (tag[0] ? std::string(tag).size() + 1 : 0));
        EXPECT_EQ(body.size() % 3, 0u) << tag;
        EXPECT_EQ(body, text.substr(0, body.size())) << tag;
        // The largest expected loss is 9 bytes: 6 for "[IPO] ", 1 for the newline and 2 of a split
        // character.
        EXPECT_GT(body.size(), qv::rt::kMaxConsoleLine - 16) << tag;
    }
    qv::rt::setConsoleTag("[IPO]");
    const std::string out = captureStdout([&] { qv::rt::consolePrintf("%s", text.c_str()); });
    EXPECT_EQ(out.substr(out.size() - 4), "가\n");
    qv::rt::setConsoleTag("");
}

// Lines of several threads written at once: every line arrives whole.
TEST(Console, LinesFromManyThreadsDoNotInterleave) {
    constexpr int threads = 8, lines = 300;
    auto r = qvtest::runChild({QVRT_HELPER, "console-flood", std::to_string(threads), std::to_string(lines)});
    ASSERT_EQ(r.exitCode, 0);
    std::istringstream in(r.out);
    std::map<int, int> nextLine;
    std::string line;
    int total = 0;
    while (std::getline(in, line)) {
        int t = -1, l = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "[TST] t%d l%d ", &t, &l), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        // The padding letter follows from the thread number (t2 writes 'c'), so a piece of another
        // thread's line shows up.
        const std::string expected = "[TST] t" + std::to_string(t) + " l" + std::to_string(l) + " " +
                                     std::string(180, static_cast<char>('a' + t));
        ASSERT_EQ(line, expected);
        // A missing map entry starts at 0, so a thread's first line must be l0 and a gap fails
        // too.
        EXPECT_EQ(l, nextLine[t]++) << "lines of one thread keep their order";
        ++total;
    }
    EXPECT_EQ(total, threads * lines);
}

} // namespace
