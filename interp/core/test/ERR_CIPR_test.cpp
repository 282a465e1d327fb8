#include "ERR_CIPR.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// First byte of the NC-to-PLC signal words (the alarm words live among them) and their end.
constexpr std::size_t kFBegin = 18048;
constexpr std::size_t kFEnd = 34048;

struct TBitCase {
    unsigned char number;
    std::size_t normalByte;
    int normalBit;
    std::size_t graphicsByte;
    int graphicsBit;
};

// The alarm display maps these places to its texts.
const TBitCase kBitCases[] = {
    {0, 21328, 0, 21768, 0},    {1, 21328, 1, 21768, 1},     {31, 21328, 31, 21768, 31},
    {32, 21332, 0, 21772, 0},   {36, 21332, 4, 21772, 4},    {37, 21340, 31, 21780, 31},
    {38, 21332, 6, 21772, 6},   {39, 21332, 12, 21772, 12},  {40, 21332, 13, 21332, 13},
    {41, 21332, 14, 21772, 13}, {50, 21332, 23, 21772, 22},  {57, 21332, 30, 21772, 29},
    {58, 21772, 30, 21772, 30}, {59, 21332, 31, 21772, 31},  {60, 21336, 0, 21776, 0},
    {61, 21336, 4, 21776, 4},   {65, 21336, 8, 21776, 8},    {66, 21340, 31, 21780, 31},
    {67, 21336, 9, 21776, 10},  {68, 21360, 0, 21800, 0},    {79, 21360, 11, 21800, 11},
    {80, 21340, 0, 21780, 0},   {89, 21340, 9, 21780, 9},    {90, 21340, 31, 21780, 31},
    {95, 21340, 31, 21780, 31}, {255, 21340, 31, 21780, 31},
};

// Every set bit of the signal area as (byte, bit).
std::vector<std::pair<std::size_t, int>> setBits(TST_World& w) {
    std::vector<std::pair<std::size_t, int>> r;
    for (std::size_t b = kFBegin; b < kFEnd; b += 4)
        for (int bit = 0; bit < 32; ++bit)
            if (w.word(b) & (1u << bit)) r.emplace_back(b, bit);
    return r;
}

TEST(ERR_CIPR, EachErrorSetsExactlyItsBitInBothSets) {
    for (const auto& c : kBitCases) {
        for (unsigned char graphics : {0, 1}) {
            TST_World w(0, graphics);
            w.err.ERR_vSetError(c.number);
            const auto bits = setBits(w);
            const std::size_t byte = graphics ? c.graphicsByte : c.normalByte;
            const int bit = graphics ? c.graphicsBit : c.normalBit;
            ASSERT_EQ(bits.size(), 1u) << "error " << int(c.number) << " graphics " << int(graphics);
            EXPECT_EQ(bits[0].first, byte) << "error " << int(c.number) << " graphics " << int(graphics);
            EXPECT_EQ(bits[0].second, bit) << "error " << int(c.number) << " graphics " << int(graphics);
            const ERR_CIPR::TBit tb = ERR_CIPR::ERR_tGetBit(c.number, graphics);
            EXPECT_EQ(tb.byteOffset, byte);
            EXPECT_EQ(tb.bit, bit);
        }
    }
}

TEST(ERR_CIPR, RaisingKeepsBitsAlreadySet) {
    TST_World w;
    w.word(21332) = 0x00000F80u; // block feeder bits 7-11
    w.err.ERR_vSetError(38);
    EXPECT_EQ(w.word(21332), 0x00000FC0u);
}

TEST(ERR_CIPR, TextLineAndStatus) {
    TST_World w(1);
    int status = 7;
    unsigned char number = 9;
    char text[ERR_CIPR::kTextCapacity];
    unsigned long line = 0;
    w.err.ERR_vGetError(status, number, text, line);
    EXPECT_EQ(status, -1);

    w.err.ERR_vSetError(12, "G01 X10 Y", 42);
    w.err.ERR_vGetError(status, number, text, line);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(number, 12);
    EXPECT_STREQ(text, "G01 X10 Y");
    EXPECT_EQ(line, 42u);
    // Path 1's text and line, not path 0's.
    EXPECT_STREQ(reinterpret_cast<const char*>(w.map.get()) + 663963 + 200, "G01 X10 Y");
    EXPECT_EQ(w.sys(71135 + 2000), 42.0);
    EXPECT_EQ(w.sys(71135), 0.0);

    // A reset clears text and line, no bit is set by it.
    const auto before = setBits(w);
    w.err.ERR_vSetError("", 0);
    w.err.ERR_vGetError(status, number, text, line);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(setBits(w), before);

    w.err.ERR_vSetStatus(ERR_CIPR::kStatusBlockFeeder);
    EXPECT_EQ(w.err.ERR_nGetStatus(), 1);
    w.err.ERR_vSetError(0); // a plain 0 is the error number
    EXPECT_EQ(w.err.ERR_nGetStatus(), 0);
    EXPECT_EQ(w.word(21328) & 1u, 1u);
}

TEST(ERR_CIPR, LongKoreanTextIsCutAtACharacterBoundary) {
    TST_World w;
    std::string text = "(";
    while (text.size() < 300)
        text += "\xED\x95\x9C"; // one Korean syllable, three bytes
    w.err.ERR_vSetError(1, text.c_str(), 3);
    const char* region = reinterpret_cast<const char*>(w.map.get()) + 663963;
    const std::size_t n = strnlen(region, 200);
    ASSERT_LT(n, 200u);
    EXPECT_EQ((n - 1) % 3, 0u) << "half a character left";
    EXPECT_EQ(std::memcmp(region, text.data(), n), 0);
}

// The AUTO and MDI interpreters of a path (and the tool-path screens) raise errors at the same time into
// the same words; no bit may be lost. Each round clears the words and lets every thread set its own bits
// at once.
TEST(ERR_CIPR, ConcurrentRaisingLosesNoBit) {
    TST_World w;
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::unique_ptr<ERR_CIPR>> errs;
    for (int t = 0; t < kThreads; ++t)
        errs.push_back(std::make_unique<ERR_CIPR>(w.map.get(), w.bmap.get(), 0, 0));
    std::atomic<int> go{0}, done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 1; r <= kRounds; ++r) {
                while (go.load() < r)
                    std::this_thread::yield();
                for (int k = 0; k < 4; ++k)
                    errs[t]->ERR_vSetError(static_cast<unsigned char>(t * 4 + k)); // bits of word 21328
                errs[t]->ERR_vSetError(static_cast<unsigned char>(41 + (t % 8)));  // bits 14-21 of 21332
                done.fetch_add(1);
            }
        });
    int lost = 0;
    for (int r = 1; r <= kRounds; ++r) {
        w.word(21328) = 0;
        w.word(21332) = 0;
        go.store(r);
        while (done.load() < r * kThreads)
            std::this_thread::yield();
        if (w.word(21328) != 0xFFFFFFFFu || w.word(21332) != 0x003FC000u) ++lost;
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(lost, 0);
}

} // namespace
