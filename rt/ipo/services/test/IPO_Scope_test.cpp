// The scope sampler over the harness: the test plays the oscilloscope screen on a scope ring of its own
// (the harness creates no named block).
#include <gtest/gtest.h>

#include "IPO_CModule.h"
#include "IPO_GenFixture.h"
#include "qv/rt/shared_block.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using namespace IPO_GenTest;
namespace S = IPO_Scope;

constexpr double kUntouched = -7.25; // a value no channel of these tests produces

// The sampler's watch opens the block off the cycle: periods go on until it has (bounded).
void stepUntilOpen(Channel& ch) {
    for (int i = 0; i < 5000 && ch.h.IPT_rModule().IPO_rScope().IPO_nState() == S::kOpen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ch.step();
    }
}

struct ScopeChannel : Channel {
    ScopeChannel() {
        qv::rt::SharedBlock::remove(qv::rtframe::kScopeRingBlock.name);
        oBlock = qv::rt::SharedBlock::create(qv::rtframe::kScopeRingBlock.name,
                                             qv::rtframe::kScopeRingBlock.bytes);
        ring = oBlock->as<IPO_TScopeRing>();
        stepUntilOpen(*this);
    }
    ~ScopeChannel() { qv::rt::SharedBlock::remove(qv::rtframe::kScopeRingBlock.name); }
    // The screen's start: both indices 0, then the run word (after one period with it clear).
    void start() {
        ring->tHead.nRun = 0;
        step();
        ring->tHead.nReadIdx = ring->tHead.nWriteIdx = 0;
        ring->tHead.nRun = 1;
    }
    void channel(int i, int nKind, int n, int nField = 0, int nFirst = 0, int nLast = 0) {
        IPO_TScopeHeader& h = ring->tHead;
        h.naKind[i] = nKind;
        h.naAddress[i] = n;
        h.naField[i] = nField;
        h.naFirstBit[i] = nFirst;
        h.naLastBit[i] = nLast;
    }
    IPO_CModule& mod() { return h.IPT_rModule(); }
    std::optional<qv::rt::SharedBlock> oBlock;
    IPO_TScopeRing* ring = nullptr;
};

TEST(IpoScope, SamplesCountFromTheRisingEdgeOfTheRunWord) {
    ScopeChannel ch;
    EXPECT_EQ(ch.mod().IPO_rScope().IPO_nState(), S::kIdle);
    ch.start();
    ch.step(10);
    EXPECT_EQ(ch.ring->tHead.nWriteIdx, 10);
    EXPECT_EQ(ch.ring->taRec[0].nSample, 0);
    EXPECT_EQ(ch.ring->taRec[0].nTimeMs, 0);
    EXPECT_EQ(ch.ring->taRec[9].nSample, 9);
    EXPECT_EQ(ch.ring->taRec[9].nTimeMs, 72);
    // Kind 0 on every channel: the records carry sample and time only.
    EXPECT_EQ(ch.ring->taRec[5].daValue[3], 0.0);

    ch.ring->tHead.nRun = 0; // stop: nothing more
    ch.step(5);
    EXPECT_EQ(ch.ring->tHead.nWriteIdx, 10);
    EXPECT_EQ(ch.mod().IPO_rScope().IPO_nState(), S::kIdle);
}

TEST(IpoScope, ARunWordSetBeforeTheBlockOpensStartsNothing) {
    qv::rt::SharedBlock::remove(qv::rtframe::kScopeRingBlock.name);
    Channel base; // the sampler keeps trying while the block is missing
    EXPECT_EQ(base.h.IPT_rModule().IPO_rScope().IPO_nState(), S::kOpen);
    auto oBlock =
        qv::rt::SharedBlock::create(qv::rtframe::kScopeRingBlock.name, qv::rtframe::kScopeRingBlock.bytes);
    auto* ring = oBlock->as<IPO_TScopeRing>();
    ring->tHead.nRun = 1;
    stepUntilOpen(base);
    base.step(20);
    EXPECT_EQ(base.h.IPT_rModule().IPO_rScope().IPO_nState(), S::kIdle);
    EXPECT_EQ(ring->tHead.nWriteIdx, 0);
    ring->tHead.nRun = 0;
    base.step();
    ring->tHead.nRun = 1;
    base.step(3);
    EXPECT_EQ(ring->tHead.nWriteIdx, 3);
    EXPECT_EQ(ring->taRec[0].nSample, 0);
    qv::rt::SharedBlock::remove(qv::rtframe::kScopeRingBlock.name);
}

TEST(IpoScope, AFullRingDropsSamplesWhileTheCountGoesOn) {
    ScopeChannel ch;
    ch.start();
    ch.step(600);
    EXPECT_EQ(ch.ring->tHead.nWriteIdx, 499) << "one record stays free";
    EXPECT_EQ(ch.ring->taRec[498].nSample, 498);
    EXPECT_EQ(ch.ring->taRec[499].nSample, 0) << "never written";
    // The screen takes 100 records: the next one shows the gap, and the write index wraps.
    ch.ring->tHead.nReadIdx = 100;
    ch.step(2);
    EXPECT_EQ(ch.ring->taRec[499].nSample, 600);
    EXPECT_EQ(ch.ring->taRec[499].nTimeMs, 600 * kPeriod);
    EXPECT_EQ(ch.ring->taRec[0].nSample, 601);
    EXPECT_EQ(ch.ring->tHead.nWriteIdx, 1);
}

TEST(IpoScope, ChannelKindsTakeTheirWordsBitsAndDoubles) {
    ScopeChannel ch;
    MAP_TData& s = ch.smap();
    MAP_TBData& b = ch.h.IPT_rBMap();
    ch.g(17) = 0b1100'0000u;                       // bits 4..7 = 0, 0, 1, 1
    L::rulSysWord(s, L::nXWord(3)) = 0x8000'0001u; // bit 31 and bit 0
    L::rulBakWord(b, L::nRBakWord(1500)) = 0x30u;  // R1500, in the backup map
    L::rulBakWord(b, L::nDWord(7)) = static_cast<std::uint32_t>(-42);
    L::rdBak(b, S::kdBakVarBase + 12) = 2.5;
    L::rdSys(s, S::kdSysVarBase + 1999) = -3.125;
    struct Case {
        const char* what;
        int nKind, n, nField, nFirst, nLast;
        double dWant;
    } cases[] = {
        {"G field 4..7", S::kGWord, 17, 1, 4, 7, 12.0},
        {"X field 0..31 unsigned", S::kInput, 3, 1, 0, 31, 2147483649.0},
        {"X single bit 31", S::kInput, 3, 0, 31, 99, 1.0}, // last bit unused without the field flag
        {"R in the backup map", S::kRelay, 1500, 1, 4, 5, 3.0},
        {"D signed", S::kData, 7, 0, 0, 0, -42.0},
        {"SV last double", S::kSysVar, 1999, 0, 0, 0, -3.125},
        {"SN", S::kBakVar, 12, 0, 0, 0, 2.5},
        {"SV n 2000", S::kSysVar, 2000, 0, 0, 0, kUntouched},
        {"X n 256", S::kInput, 256, 0, 0, 0, kUntouched},
        {"X first bit 32", S::kInput, 3, 0, 32, 0, kUntouched},
        {"G field last bit 32", S::kGWord, 17, 1, 4, 32, kUntouched},
        {"kind 11", 11, 0, 0, 0, 0, kUntouched},
        {"kind -1", -1, 0, 0, 0, 0, kUntouched},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ch.ring->tHead.nRun = 0;
        ch.step();
        for (IPO_TScopeRecord& r : ch.ring->taRec)
            for (double& d : r.daValue)
                d = kUntouched;
        ch.channel(5, k.nKind, k.n, k.nField, k.nFirst, k.nLast);
        ch.start();
        ch.step();
        ASSERT_EQ(ch.ring->tHead.nWriteIdx, 1);
        EXPECT_EQ(ch.ring->taRec[0].daValue[5], k.dWant);
        EXPECT_EQ(ch.ring->taRec[0].daValue[4], kUntouched);
    }
}

TEST(IpoScope, IndicesOutsideTheRingWriteNothing) {
    struct Case {
        int nRead, nWrite;
    } cases[] = {{0, 600}, {0, -1}, {600, 3}, {-5, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nWrite);
        ScopeChannel ch;
        ch.start();
        ch.ring->tHead.nReadIdx = k.nRead;
        ch.ring->tHead.nWriteIdx = k.nWrite;
        ch.step(3);
        EXPECT_EQ(ch.ring->tHead.nWriteIdx, k.nWrite);
        EXPECT_EQ(ch.ring->tHead.nReadIdx, k.nRead);
        for (const IPO_TScopeRecord& r : ch.ring->taRec)
            ASSERT_EQ(r.nSample, 0);
        // Back in range, the sample numbers show the periods that were dropped.
        ch.ring->tHead.nReadIdx = 0;
        ch.ring->tHead.nWriteIdx = 0;
        ch.step();
        EXPECT_EQ(ch.ring->taRec[0].nSample, 3);
    }
}

} // namespace
