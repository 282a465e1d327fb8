/*
 * Checks the parsing of the available-memory figure against small files written for each case,
 * then against the host's own figure. A figure that cannot be read is nullopt, which is distinct
 * from a valid 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "qv/rt/memory_status.h"

namespace {

// A meminfo-form file of the test's own in the temporary folder.
class MeminfoFile {
public:
    explicit MeminfoFile(const std::string& text) {
        // The process id keeps test processes running at once apart; within one process the path
        // is the same, so only one object may exist at a time.
        path_ = "/tmp/qvrt_meminfo_" + std::to_string(::getpid());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is read.
        std::ofstream(path_) << text;
    }
    ~MeminfoFile() { std::remove(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

TEST(MemoryStatus, ReadsTheAvailableFigureInBytes) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> bytes;
    } cases[] = {
        {"MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    11264 kB\n", 11264 * 1024},
        {"MemAvailable: 0 kB\n", 0},
        // Only the key at the start of a line counts.
        {"MemTotal: 5 kB\nXMemAvailable: 7 kB\n", std::nullopt},
        {"MemTotal: 5 kB\n", std::nullopt},
        {"MemAvailable: kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        MeminfoFile f(c.text);
        EXPECT_EQ(qv::rt::availableMemoryBytes(f.path()), c.bytes) << c.text;
    }
    EXPECT_EQ(qv::rt::availableMemoryBytes("/nonexistent/meminfo"), std::nullopt);
    EXPECT_EQ(qv::rt::availableMemoryBytes(nullptr), std::nullopt);
}

TEST(MemoryStatus, TheHostReportsSomeMemory) {
    const std::optional<std::int64_t> b = qv::rt::availableMemoryBytes();
    ASSERT_TRUE(b.has_value());
    EXPECT_GT(*b, 0);
}

} // namespace
