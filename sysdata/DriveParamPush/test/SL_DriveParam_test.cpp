// The drive-parameter loader against a real shared block, parameter files and a map with axis blocks.
#include "SL_DriveParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "MAP_CMapMnger.h"
#include "MAP_TData.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kMarker = 0xA5; // what the block holds before loading, so every write shows

SL_TSercosPD record(std::uint16_t idn, std::uint8_t transfer, std::uint8_t flags = 0) {
    SL_TSercosPD r{};
    r.usIdn = idn;
    r.ucTransfer = transfer;
    r.ucFlags = flags;
    for (std::size_t i = 0; i < sizeof r.aucData; ++i)
        r.aucData[i] = static_cast<std::uint8_t>(idn + i);
    r.aucRest[0] = 0x11;
    r.aucRest[1] = 0x22;
    return r;
}

class DriveParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("drive_param_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        map_ = std::make_unique<MAP_TData>();
        std::memset(map_.get(), 0, sizeof(MAP_TData));
        const std::string r = root_.string() + "/";
        std::memcpy(map_->szSysRoot, r.c_str(), r.size() + 1);
        mgr_ = std::make_unique<MAP_CMapMnger>(map_.get());
        qv::rt::SharedBlock::remove(kSL_BlockName);
    }
    void TearDown() override {
        SL_vDestroySCMem();
        qv::rt::SharedBlock::remove(kSL_BlockName);
        fs::remove_all(root_);
    }
    // Element 1 and element 3 of the axis's parameter block.
    void axis(int a, double e1, double e3) {
        map_->dKind5[a][1] = e1;
        map_->dKind5[a][3] = e3;
    }
    // The block as the kernel manager makes it for axes 0..last, filled with the marker.
    std::uint8_t* block(int last) {
        block_ = qv::rt::SharedBlock::create(kSL_BlockName, (last + 1) * kSL_AxisBytes);
        EXPECT_TRUE(block_);
        std::memset(block_->data(), kMarker, block_->size());
        return block_->as<std::uint8_t>();
    }
    SL_TSercosPD* axisRecords(int a) {
        return reinterpret_cast<SL_TSercosPD*>(block_->as<std::uint8_t>() + a * kSL_AxisBytes);
    }
    // A parameter file of the given records (and nothing more) under System/Sercos.
    void file(const std::string& name, const std::vector<SL_TSercosPD>& records) {
        fs::create_directories(root_ / "System" / "Sercos");
        std::ofstream f(root_ / "System" / "Sercos" / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(records.data()),
                static_cast<std::streamsize>(records.size() * sizeof(SL_TSercosPD)));
    }
    static bool untouched(const std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != kMarker) return false;
        return true;
    }

    fs::path root_;
    std::unique_ptr<MAP_TData> map_;
    std::unique_ptr<MAP_CMapMnger> mgr_;
    std::optional<qv::rt::SharedBlock> block_;
};

TEST_F(DriveParamTest, SercosAxesAreLoadedIntoTheirBlocksWithTransferFlags) {
    axis(0, 1.0, 0.0);
    axis(1, 1.0, 1.0);  // another drive interface
    axis(2, -2.0, 0.0); // any value but 0.0 counts
    axis(3, 0.0, 0.0);
    block(3);
    const std::vector<SL_TSercosPD> recs = {
        record(100, kSL_TransferWrite),       // gets the write flag
        record(101, kSL_TransferRead, 0x01),  // gets the read flag, keeps its other bits
        record(0x1000, kSL_TransferWrite, 5), // low 12 bits 0: empty, flags as they were
        record(102, 7, 0x02),                 // no transfer
    };
    file("PDAx_01.qvs", recs);
    file("pdax_03.QVS", {record(200, kSL_TransferRead)}); // found whatever its case

    ASSERT_EQ(SL_nCreateSCMem(mgr_.get()), kSL_CreateOk);
    ASSERT_EQ(SL_bLoadPD(), 1);

    const SL_TSercosPD* a0 = axisRecords(0);
    const std::uint8_t flags[] = {kSL_FlagWritePending, 0x01 | kSL_FlagReadPending, 5, 0x02};
    for (std::size_t i = 0; i < recs.size(); ++i) {
        SL_TSercosPD want = recs[i];
        want.ucFlags = flags[i];
        EXPECT_EQ(std::memcmp(&a0[i], &want, sizeof want), 0) << i;
    }
    // A short file fills what it holds; the rest of the axis keeps the block's contents.
    EXPECT_TRUE(untouched(reinterpret_cast<const std::uint8_t*>(&a0[recs.size()]),
                          kSL_AxisBytes - recs.size() * sizeof(SL_TSercosPD)));
    EXPECT_EQ(axisRecords(2)[0].usIdn, 200);
    EXPECT_EQ(axisRecords(2)[0].ucFlags, kSL_FlagReadPending);
    EXPECT_TRUE(untouched(reinterpret_cast<const std::uint8_t*>(axisRecords(1)), kSL_AxisBytes));
    EXPECT_TRUE(untouched(reinterpret_cast<const std::uint8_t*>(axisRecords(3)), kSL_AxisBytes));
}

TEST_F(DriveParamTest, AMissingFileIsCreatedEmptyAndItsAxisHasNothingToTransfer) {
    axis(1, 1.0, 0.0);
    block(1);
    ASSERT_EQ(SL_nCreateSCMem(mgr_.get()), kSL_CreateOk);
    ASSERT_EQ(SL_bLoadPD(), 1);
    EXPECT_EQ(fs::file_size(root_ / "System" / "Sercos" / "PDAx_02.qvs"), 0u);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(axisRecords(1));
    EXPECT_EQ(std::count(bytes, bytes + kSL_AxisBytes, 0), static_cast<long>(kSL_AxisBytes));
    EXPECT_TRUE(untouched(reinterpret_cast<const std::uint8_t*>(axisRecords(0)), kSL_AxisBytes));
}

TEST_F(DriveParamTest, WithoutASercosAxisNothingIsOpened) {
    axis(0, 0.0, 0.0);
    axis(1, 1.0, 2.0);
    EXPECT_EQ(SL_nCreateSCMem(mgr_.get()), kSL_CreateOk); // no block exists, and none is needed
    EXPECT_EQ(SL_bLoadPD(), 1);
    EXPECT_FALSE(fs::exists(root_ / "System"));
}

TEST_F(DriveParamTest, AMissingOrTooSmallBlockIsRefused) {
    axis(2, 1.0, 0.0);
    EXPECT_EQ(SL_nCreateSCMem(mgr_.get()), kSL_CreateNoBlock);
    EXPECT_EQ(SL_bLoadPD(), 0);
    block(1); // axis 2's records would lie past its end
    EXPECT_EQ(SL_nCreateSCMem(mgr_.get()), kSL_CreateNoBlock);
    EXPECT_EQ(SL_bLoadPD(), 0);
    EXPECT_TRUE(untouched(block_->as<std::uint8_t>(), block_->size()));
}

TEST_F(DriveParamTest, AFileHeldByAnotherStopsTheLoad) {
    axis(0, 1.0, 0.0);
    axis(1, 1.0, 0.0);
    block(1);
    file("PDAx_01.qvs", {record(100, kSL_TransferWrite)});
    file("PDAx_02.qvs", {record(300, kSL_TransferWrite)});
    const int held = open((root_ / "System" / "Sercos" / "PDAx_01.qvs").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_EQ(SL_nCreateSCMem(mgr_.get()), kSL_CreateOk);
    EXPECT_EQ(SL_bLoadPD(), 0);
    close(held);
    EXPECT_TRUE(untouched(block_->as<std::uint8_t>(), block_->size()));
}

TEST_F(DriveParamTest, TheBudgetCoversAllFilesTogether) {
    // Milliseconds the clock reads at each look: the start, then one look before each axis.
    struct Case {
        std::vector<std::int64_t> looks;
        bool result;
        int loaded; // axes loaded, in order
    };
    const Case cases[] = {
        {{1000, 1000, 16000, 16000}, true, 3},  // exactly the budget is still inside it
        {{1000, 1000, 16001, 16001}, false, 1}, // past it before the second axis
        {{0, 15001, 15001, 15001}, false, 0},
    };
    for (const auto& c : cases) {
        axis(0, 1.0, 0.0);
        axis(1, 1.0, 0.0);
        axis(2, 1.0, 0.0);
        block(2);
        for (int a = 0; a < 3; ++a) {
            char name[16];
            std::snprintf(name, sizeof name, "PDAx_%02d.qvs", a + 1);
            file(name, {record(static_cast<std::uint16_t>(10 + a), kSL_TransferWrite)});
        }
        std::size_t look = 0;
        SL_CSercosLoader loader([&] { return c.looks.at(look++); });
        ASSERT_EQ(loader.nCreate(mgr_.get()), kSL_CreateOk);
        EXPECT_EQ(loader.axes(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(loader.bLoad(), c.result);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(axisRecords(a)[0].usIdn == 10 + a, a < c.loaded) << a;
        loader.vDestroy();
    }
}

} // namespace
