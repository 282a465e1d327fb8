/*
 * Checks that memory mapped from a file behaves like battery-backed RAM: bytes written through one
 * mapping are there for a later mapping and for another process. Each test gets its own temporary
 * folder, so no content carries over between tests. A map that fails gives an empty result and an
 * error text.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qv/sim/battery_ram.h"

using qv::sim::BatteryRam;
namespace fs = std::filesystem;

namespace {

class BatteryRamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char dir[] = "/tmp/qvsim_bram_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        file_ = dir_ + "/battery.ram";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_, file_;
};

TEST_F(BatteryRamTest, ContentSurvivesUnmapAndRemap) {
    {
        auto ram = BatteryRam::map(file_, 8192);
        ASSERT_TRUE(ram);
        EXPECT_EQ(fs::file_size(file_), 8192u);
        for (std::size_t i = 0; i < ram->size(); ++i)
            ASSERT_EQ(ram->data()[i], 0) << "fresh RAM is zero";
        // 20 bytes are the 19 characters and the closing zero.
        std::memcpy(ram->data() + 100, "kept over a restart", 20);
        ram->data()[8191] = 0x77;
        ram->unmap();
        EXPECT_EQ(ram->data(), nullptr);
    }
    auto again = BatteryRam::map(file_, 8192);
    ASSERT_TRUE(again);
    EXPECT_STREQ(reinterpret_cast<const char*>(again->data() + 100), "kept over a restart");
    EXPECT_EQ(again->data()[8191], 0x77);
    EXPECT_TRUE(again->flush());
}

TEST_F(BatteryRamTest, TwoProcessesShareTheContent) {
    auto ram = BatteryRam::map(file_, 4096);
    ASSERT_TRUE(ram);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child reports through its exit code and leaves with _exit, so it runs neither the
    // remaining tests nor the exit handlers inherited from the parent.
    if (pid == 0) {
        auto child = BatteryRam::map(file_, 4096);
        if (!child) _exit(1);
        std::memcpy(child->data(), "from the other process", 23);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(ram->data()), "from the other process");
}

TEST_F(BatteryRamTest, FileIsGrownButNeverCut) {
    {
        // The inner scope ends this mapping before the file is mapped again at a larger size.
        auto small = BatteryRam::map(file_, 1000);
        ASSERT_TRUE(small);
        small->data()[999] = 9;
    }
    {
        auto big = BatteryRam::map(file_, 5000);
        ASSERT_TRUE(big);
        EXPECT_EQ(big->data()[999], 9);
        EXPECT_EQ(big->data()[4999], 0);
    }
    auto smallAgain = BatteryRam::map(file_, 500);
    ASSERT_TRUE(smallAgain);
    EXPECT_EQ(fs::file_size(file_), 5000u) << "a smaller size must not cut off content";
}

TEST_F(BatteryRamTest, ErrorsAreReported) {
    std::string error;
    EXPECT_FALSE(BatteryRam::map(file_, 0, &error));
    EXPECT_NE(error.find("size 0"), std::string::npos);
    // Cleared so that the text checked next can only come from the second call.
    error.clear();
    EXPECT_FALSE(BatteryRam::map(dir_ + "/no/such/dir/ram", 64, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

} // namespace
