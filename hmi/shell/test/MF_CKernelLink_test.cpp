// The shell's side of the kernel manager, against qvWarden started through RTSSrun as the shell starts it.
#include "MF_CKernelLink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "KM_Liveness.h"
#include "MAP_TData.h"
#include "MapLayout.h"
#include "qv/rtframe/shared_blocks.h"

using namespace qv::rtframe;
namespace fs = std::filesystem;

namespace {

class KernelLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        const char* root = std::getenv("QV_ROOT");
        ASSERT_NE(root, nullptr);
        root_ = root;
    }
    void TearDown() override { clean(); }
    static void clean() {
        qv::rt::SharedBlock::remove(kKernelControlBlock.name);
        qv::rt::SharedBlock::remove(kBackupMapBlock.name);
        qv::rt::SharedBlock::remove(kSercosBlockName);
        qv::rt::SharedBlock::remove(kPlcStepsBlockName);
        qv::rt::SharedBlock::remove(kPlcRunDataBlock.name);
        for (const BlockSpec& b : kBasicBlocks)
            qv::rt::SharedBlock::remove(b.name);
    }
    // Counts the looks; each sleeps realMs for real, since the kernel manager needs the time.
    MF_CKernelLink::Sleep counting(int realMs = 5) {
        return [this, realMs](int ms) {
            EXPECT_EQ(ms, kMF_PollMs);
            ++looks_;
            usleep(static_cast<useconds_t>(realMs) * 1000);
        };
    }
    std::string root_;
    int looks_ = 0;
};

TEST_F(KernelLinkTest, TheHandshakeMakesTheBlocksAndTheStopEndsTheKernelManager) {
    // Real looks of the poll's length: the kernel manager has the whole bound to end on the request.
    MF_CKernelLink link(root_, counting(kMF_PollMs));
    ASSERT_TRUE(link.bStopEarlier());
    ASSERT_TRUE(link.bStart());
    ASSERT_TRUE(link.bWaitBlocks());
    EXPECT_TRUE(KM_bKernelManagerRuns());
    ASSERT_NE(link.systemMap(), nullptr);
    EXPECT_TRUE(link.bRequestBackupMap(false, false));
    EXPECT_TRUE(qv::rt::SharedBlock::exists(kBackupMapBlock.name));
    EXPECT_TRUE(link.bRequestSercos(1));
    EXPECT_EQ(qv::rt::SharedBlock::open(kSercosBlockName)->size(), 2 * kSercosBytesPerAxis);
    looks_ = 0;
    link.vStopPulse();
    EXPECT_EQ(looks_, kMF_StopPulseLooks);
    const auto* stop = reinterpret_cast<const std::uint8_t*>(link.systemMap()) + MAP_Layout::kbStop;
    EXPECT_EQ(std::memcmp(stop, "\0\0\0\0", 4), 0);
    EXPECT_TRUE(link.bRequestPlc(100));
    EXPECT_EQ(qv::rt::SharedBlock::open(kPlcStepsBlockName)->size(), 600u);

    const pid_t pid = link.pid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(link.bStop()) << "it ended on the request";
    EXPECT_FALSE(KM_bKernelManagerRuns());
    EXPECT_NE(kill(pid, 0), 0); // ended and reaped
}

TEST_F(KernelLinkTest, AKernelManagerOfAnEarlierRunIsStoppedFirst) {
    MF_CKernelLink earlier(root_, counting());
    ASSERT_TRUE(earlier.bStart());
    ASSERT_TRUE(earlier.bWaitBlocks());
    // Served, so that it watches for the stop request as a kernel manager left running does.
    ASSERT_TRUE(earlier.bRequestBackupMap(false, false));
    ASSERT_TRUE(earlier.bRequestSercos(-1));
    ASSERT_TRUE(earlier.bRequestPlc(10));
    MF_CKernelLink next(root_, counting(kMF_PollMs)); // its watch looks at the stop request now and then
    EXPECT_TRUE(next.bStopEarlier());
    EXPECT_FALSE(KM_bKernelManagerRuns());
}

TEST_F(KernelLinkTest, AKernelManagerThatCannotStartEndsTheWaitAtOnce) {
    const fs::path root = fs::temp_directory_path() / ("kernel_link_" + std::to_string(getpid()));
    fs::create_directories(root);
    std::ofstream(root / "RTSSrun") << "#!/bin/sh\nexec '" << root_ << "RTSSrun' \"$@\"\n";
    fs::permissions(root / "RTSSrun", fs::perms::owner_all);
    MF_CKernelLink link(root.string(), counting());
    ASSERT_TRUE(link.bStart()); // the loader starts, and finds no qvWarden
    EXPECT_FALSE(link.bWaitBlocks());
    EXPECT_LT(looks_, kMF_CtrlLooks);
    EXPECT_EQ(link.ctrl(), nullptr);
    EXPECT_TRUE(link.bStop()); // nothing to stop, nothing waits
    fs::remove_all(root);
}

TEST(KernelLinkSercos, TheLastSercosAxisIsTheHighestWithElementOneSetAndElementThreeClear) {
    auto map = std::make_unique<MAP_TData>();
    std::memset(map.get(), 0, sizeof(MAP_TData));
    EXPECT_EQ(MF_CKernelLink::nLastSercosAxis(*map), -1);
    map->dKind5[3][1] = 1.0;
    map->dKind5[7][1] = 1.0;
    map->dKind5[7][3] = 2.0; // another drive interface
    EXPECT_EQ(MF_CKernelLink::nLastSercosAxis(*map), 3);
    map->dKind5[31][1] = -1.0;
    EXPECT_EQ(MF_CKernelLink::nLastSercosAxis(*map), 31);
}

} // namespace
