// The NC-PLC signal helpers: fields, single bits, the unmasked field write, the areas of X, Y and R.
#include <gtest/gtest.h>

#include "IPO_Signal.h"
#include "IPT_CHarness.h"
#include "MapLayout.h"

namespace {

using namespace IPO_Sig;
using MAP_Layout::rulBakWord;
using MAP_Layout::rulSysWord;

struct Signals : ::testing::Test {
    IPT_CHarness h;
    IPO_TContext* c = &h.IPT_rContext();
    std::uint32_t& g(int n) { return rulSysWord(h.IPT_rSMap(), 512 + n); }  // byte 2048 + 4n
    std::uint32_t& f(int n) { return rulSysWord(h.IPT_rSMap(), 4512 + n); } // byte 18048 + 4n
};

TEST_F(Signals, ReadsOfFieldsAndBits) {
    g(49) = 0xF0F0A5C3u;
    struct Row {
        int mode, first, last, want;
    };
    const Row rows[] = {
        {kSigField, 0, 31, static_cast<int>(0xF0F0A5C3u)}, // the whole word
        {kSigField, 0, 7, 0xC3},
        {kSigField, 4, 11, 0x5C},
        {kSigField, 28, 31, 0xF},
        {kSigField, 8, 7, 0},  // last below first
        {kSigField, 0, 32, 0}, // bit outside 0-31
        {kSigBit, 0, 0, 1},
        {kSigBit, 2, 99, 0}, // the last bit is ignored in bit mode
        {kSigBit, 31, 0, 1},
        {kSigBit, 32, 32, 0},
        {2, 0, 31, 0}, // unknown mode
    };
    for (const Row& r : rows)
        EXPECT_EQ(IPO_nGetGSignal(c, r.mode, 49, r.first, r.last), r.want)
            << "mode " << r.mode << " bits " << r.first << ".." << r.last;
    EXPECT_EQ(IPO_nGetGSignal(c, kSigField, 1000, 0, 31), 0); // outside the channel's words
    EXPECT_EQ(IPO_nGetGSignal(c, kSigField, -1, 0, 31), 0);
}

TEST_F(Signals, FieldWriteKeepsOtherBitsAndSetsAboveTheFieldForAWideValue) {
    f(842) = 0x80000001u;
    EXPECT_EQ(IPO_nSetFSignal(c, kSigField, 842, 4, 7, 0x5), 1);
    EXPECT_EQ(f(842), 0x80000051u);
    EXPECT_EQ(IPO_nSetFSignal(c, kSigField, 842, 4, 7, 0x0), 1);
    EXPECT_EQ(f(842), 0x80000001u);
    // A value wider than the 4-bit field also sets the bits above it.
    EXPECT_EQ(IPO_nSetFSignal(c, kSigField, 842, 4, 7, 0x35), 1);
    EXPECT_EQ(f(842), 0x80000351u);
    EXPECT_EQ(IPO_nSetFSignal(c, kSigBit, 842, 31, 31, 0), 1);
    EXPECT_EQ(IPO_nSetFSignal(c, kSigBit, 842, 2, 2, 7), 1);
    EXPECT_EQ(f(842), 0x00000355u);
    EXPECT_EQ(IPO_nGetFSignal(c, kSigField, 842, 0, 31), 0x355);
    EXPECT_EQ(IPO_nSetFSignal(c, 3, 842, 0, 31, 0), 0); // unknown mode: nothing written
    EXPECT_EQ(IPO_nSetFSignal(c, kSigBit, 1000, 0, 0, 1), 0);
    EXPECT_EQ(f(842), 0x00000355u);
}

TEST_F(Signals, AreasOfXYAndR) {
    rulSysWord(h.IPT_rSMap(), 5) = 0x10;            // X5
    rulSysWord(h.IPT_rSMap(), 256 + 7) = 0x20;      // Y7
    rulSysWord(h.IPT_rSMap(), 8512 + 1023) = 0x40;  // R1023, system map byte 34048 + 4 x 1023
    rulBakWord(h.IPT_rBMap(), 4096 + 1024) = 0x80;  // R1024, backup map byte 16384 + 4 x 1024
    rulBakWord(h.IPT_rBMap(), 4096 + 2047) = 0x100; // R2047
    EXPECT_EQ(IPO_nGetXSignal(c, kSigBit, 5, 4, 4), 1);
    EXPECT_EQ(IPO_nGetYSignal(c, kSigField, 7, 0, 31), 0x20);
    EXPECT_EQ(IPO_nGetRSignal(c, kSigField, 1023, 0, 31), 0x40);
    EXPECT_EQ(IPO_nGetRSignal(c, kSigField, 1024, 0, 31), 0x80);
    EXPECT_EQ(IPO_nGetRSignal(c, kSigBit, 2047, 8, 8), 1);
    EXPECT_EQ(IPO_nGetRSignal(c, kSigField, 2048, 0, 31), 0);
    EXPECT_EQ(IPO_nGetXSignal(c, kSigField, 256, 0, 31), 0);
    EXPECT_EQ(IPO_nBitMask(0, 31), 0xFFFFFFFFu);
    EXPECT_EQ(IPO_nBitMask(3, 5), 0x38u);
    EXPECT_EQ(IPO_nBitMask(5, 3), 0u);
}

} // namespace
