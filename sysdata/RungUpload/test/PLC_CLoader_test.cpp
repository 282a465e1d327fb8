// The ladder loader against real shared blocks and files.
#include "PLC_CLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TPLCLdrData step(std::uint8_t kind, std::uint8_t code, std::uint16_t number = 0) {
    return TPLCLdrData{
        kind, code, 0, {static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)}, 0};
}
TPLCLdrData end1() {
    return step(kPLCKindFunc, kPLCCodeEnd1);
}
TPLCLdrData end2() {
    return step(kPLCKindFunc, kPLCCodeEnd2);
}

// A program of n plain steps with END1 at e1 and END2 at e2.
std::vector<TPLCLdrData> program(std::size_t n, std::size_t e1, std::size_t e2) {
    std::vector<TPLCLdrData> p(n, step(kPLCKindBasic, 1, 5));
    p[e1] = end1();
    p[e2] = end2();
    return p;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = "/tmp/rung_upload_" + std::to_string(getpid()) + ".#LA";
        qv::rt::SharedBlock::remove(kPLCLdrBlockName);
        qv::rt::SharedBlock::remove(kPLCRunBlockName);
    }
    void TearDown() override {
        std::remove(path_.c_str());
        qv::rt::SharedBlock::remove(kPLCLdrBlockName);
        qv::rt::SharedBlock::remove(kPLCRunBlockName);
    }
    // Writes the file: the count (the real one unless given), the steps, then extra bytes.
    void write(const std::vector<TPLCLdrData>& steps, long count = -1, std::size_t extra = 0) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::uint32_t c =
            count < 0 ? static_cast<std::uint32_t>(steps.size()) : static_cast<std::uint32_t>(count);
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)};
        std::fwrite(b, 1, 4, f);
        if (!steps.empty()) std::fwrite(steps.data(), sizeof(TPLCLdrData), steps.size(), f);
        for (std::size_t i = 0; i < extra; ++i)
            std::fputc(0x5A, f);
        std::fclose(f);
    }
    // The blocks as the kernel manager makes them, filled with a marker so that any write shows.
    void createBlocks(std::size_t steps) {
        ldr_ = qv::rt::SharedBlock::create(kPLCLdrBlockName, steps * 6);
        run_ = qv::rt::SharedBlock::create(kPLCRunBlockName, 804);
        ASSERT_TRUE(ldr_ && run_);
        std::memset(ldr_->data(), 0xEE, ldr_->size());
        std::memset(run_->data(), 0, run_->size());
    }
    TPLCRunData& tables() { return *run_->as<TPLCRunData>(); }

    std::string path_;
    std::optional<qv::rt::SharedBlock> ldr_, run_;
};

TEST_F(LoaderTest, StepCountOfTheFile) {
    CPLCLoader loader;
    unsigned long count = 99;
    write(program(120, 40, 90));
    EXPECT_EQ(loader.GetStepNum(path_.c_str(), count), 1);
    EXPECT_EQ(count, 120u);
    write({}, 0x01020304);
    EXPECT_EQ(loader.GetStepNum(path_.c_str(), count), 1);
    EXPECT_EQ(count, 0x01020304u);

    std::FILE* f = std::fopen(path_.c_str(), "wb"); // too short for a count
    std::fputc(7, f);
    std::fclose(f);
    count = 99;
    EXPECT_EQ(loader.GetStepNum(path_.c_str(), count), 1);
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_EQ(loader.GetStepNum("/nonexistent/x.#LA", count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(LoaderTest, LoadsStepsAndTables) {
    auto p = program(120, 40, 90);
    p[3] = step(kPLCKindFunc, kPLCCodeLabel);
    p[4] = step(0x41, 0x00, 7); // the label's number in the next step
    p[10] = step(kPLCKindFunc, kPLCCodeSubStart);
    p[11] = step(0x41, 0x00, 99);
    p[50] = step(kPLCKindFunc, kPLCCodeLabel);
    p[51] = step(0x41, 0x00, 100); // outside 0-99: not entered
    p[60] = step(kPLCKindFunc, kPLCCodeSubStart);
    p[61] = step(0x41, 0x00, 0);
    // Jumps and calls that stay in their level: backwards in level 1, a call in level 1 and one from level 2
    // into the subprograms after END2; a jump to a label the file never places is the executor's to refuse.
    p[5] = step(kPLCKindFunc, kPLCCodeJump);
    p[6] = step(0x41, 0x00, 7);
    p[12] = step(kPLCKindFunc, kPLCCodeCall);
    p[13] = step(0x41, 0x00, 99);
    p[14] = step(kPLCKindFunc, kPLCCodeJump);
    p[15] = step(0x41, 0x00, 55);
    p[70] = step(kPLCKindFunc, kPLCCodeCall);
    p[71] = step(0x41, 0x00, 5);
    p[100] = step(kPLCKindFunc, kPLCCodeSubStart);
    p[101] = step(0x41, 0x00, 5);
    p[119].ucBit = 31;
    write(p);
    createBlocks(p.size());
    tables().lLabel[8] = 1234; // set by no step: kept

    CPLCLoader loader;
    ASSERT_EQ(loader.bLoadLadderFile(path_.c_str()), 1);
    EXPECT_EQ(std::memcmp(ldr_->data(), p.data(), p.size() * 6), 0);
    EXPECT_EQ(tables().lLabel[7], 3);
    EXPECT_EQ(tables().lSub[99], 10);
    EXPECT_EQ(tables().lSub[0], 60);
    EXPECT_EQ(tables().lSub[5], 100);
    EXPECT_EQ(tables().lLabel[0], 0);
    EXPECT_EQ(tables().lLabel[8], 1234);
    EXPECT_EQ(tables().lLevel2Start, 41);
    EXPECT_EQ(loader.vpGetLdrDataMemory() != nullptr, true);
    EXPECT_EQ(static_cast<TPLCRunData*>(loader.vpGetRunDataMemory())->lLevel2Start, 41);

    EXPECT_EQ(loader.bUnloadLadderFile(), 1);
    EXPECT_EQ(loader.vpGetLdrDataMemory(), nullptr);
    EXPECT_EQ(loader.bUnloadLadderFile(), 0); // nothing held any more
}

// Every refused file leaves both blocks as they were.
TEST_F(LoaderTest, RefusedFilesChangeNothing) {
    const auto good = program(50, 20, 49);
    auto noEnd1 = good;
    noEnd1[20] = step(kPLCKindBasic, 1);
    auto twoEnd2 = good;
    twoEnd2[30] = end2();
    auto twoEnd1 = good;
    twoEnd1[10] = end1();
    // Jumps and calls into another level (END1 at 20, END2 at 40, subprograms behind it).
    const auto flow = [](std::uint8_t code, std::size_t from, std::uint8_t target, std::size_t to) {
        auto p = program(60, 20, 40);
        p[from] = step(kPLCKindFunc, code);
        p[from + 1] = step(0x41, 0x00, 4);
        p[to] = step(kPLCKindFunc, target);
        p[to + 1] = step(0x41, 0x00, 4);
        return p;
    };
    struct Case {
        const char* what;
        std::vector<TPLCLdrData> steps;
        long count;
        std::size_t extra;
        std::size_t blockSteps;
    };
    const Case cases[] = {
        {"count 0", {}, 0, 0, 50},
        {"count 0 with steps behind it", good, 0, 0, 50},
        {"shorter than its count", good, 51, 0, 60},
        {"a partial step at the end", good, 51, 3, 60},
        {"bytes past its steps", good, -1, 6, 60},
        {"more steps than the block holds", good, -1, 0, 49},
        {"no level-1 end", noEnd1, -1, 0, 50},
        {"two level-1 ends", twoEnd1, -1, 0, 50},
        {"two level-2 ends", twoEnd2, -1, 0, 50},
        {"the level-2 end before the level-1 end", program(50, 30, 20), -1, 0, 50},
        {"a jump from level 1 into level 2", flow(kPLCCodeJump, 5, kPLCCodeLabel, 25), -1, 0, 60},
        {"a jump from level 2 into level 1", flow(kPLCCodeJump, 25, kPLCCodeLabel, 5), -1, 0, 60},
        {"a jump from level 2 into the subprograms", flow(kPLCCodeJump, 25, kPLCCodeLabel, 50), -1, 0, 60},
        {"a jump from a subprogram into level 1", flow(kPLCCodeJump, 50, kPLCCodeLabel, 5), -1, 0, 60},
        {"a call from level 1 into level 2", flow(kPLCCodeCall, 5, kPLCCodeSubStart, 25), -1, 0, 60},
        {"a call from level 2 into level 1", flow(kPLCCodeCall, 25, kPLCCodeSubStart, 5), -1, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.steps, c.count, c.extra);
        createBlocks(c.blockSteps);
        CPLCLoader loader;
        EXPECT_EQ(loader.bLoadLadderFile(path_.c_str()), 0);
        const std::vector<std::uint8_t> marker(ldr_->size(), 0xEE);
        EXPECT_EQ(std::memcmp(ldr_->data(), marker.data(), marker.size()), 0);
        EXPECT_EQ(tables().lLevel2Start, 0);
        EXPECT_EQ(loader.vpGetLdrDataMemory(), nullptr);
        qv::rt::SharedBlock::remove(kPLCLdrBlockName);
        qv::rt::SharedBlock::remove(kPLCRunBlockName);
    }
}

TEST_F(LoaderTest, MissingFileOrBlocks) {
    CPLCLoader loader;
    EXPECT_EQ(loader.bLoadLadderFile("/nonexistent/x.#LA"), 0);
    write(program(10, 4, 9));
    EXPECT_EQ(loader.bLoadLadderFile(path_.c_str()), 0); // no blocks
    auto ldr = qv::rt::SharedBlock::create(kPLCLdrBlockName, 60);
    EXPECT_EQ(loader.bLoadLadderFile(path_.c_str()), 0); // run tables missing
    auto run = qv::rt::SharedBlock::create(kPLCRunBlockName, 804);
    EXPECT_EQ(loader.bLoadLadderFile(path_.c_str()), 1);
    // A block larger than the program (created for an earlier, longer one) takes it too.
    write(program(6, 2, 5));
    EXPECT_EQ(loader.bLoadLadderFile(path_.c_str()), 1);
    EXPECT_EQ(run->as<TPLCRunData>()->lLevel2Start, 3);
}

} // namespace
