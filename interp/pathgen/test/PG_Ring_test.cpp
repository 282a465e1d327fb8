// The writer side of the output ring: the full-ring wait, its give-up conditions, the index wrap, and a
// real reader thread draining the ring while the writer runs ahead of it.
#include "TST_PathGen.h"

#include "MapLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace L = MAP_Layout;

namespace {

// Commits one linear record moving X to x (no offsets: work = machine).
unsigned char writeLinear(TST_PathGenWorld& t, double x) {
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    t.pg.PG_vGenWorkPos(0, x);
    return t.pg.PG_bGenFrame(-1, 1, 1, 1, 1);
}

struct TFullCase {
    const char* name;
    unsigned char dialect;
    int queued;    // records between the reader's index and the write index
    bool mustWait; // the writer has to wait for the reader
};

class PG_RingFull : public ::testing::TestWithParam<TFullCase> {};

TEST_P(PG_RingFull, WaitsUntilTheReaderFreesASlot) {
    const TFullCase& c = GetParam();
    TST_PathGenWorld t(c.dialect);
    // Reader at 60 (both indices), writer `queued` records ahead, across the wrap.
    const int reader = 60;
    t.q().nReadIdx = reader;
    t.q().nCopiedReadIdx = reader;
    t.q().nWriteIdx = (reader + c.queued) % PG_TAFQue::kRecords;
    const int writeBefore = t.q().nWriteIdx;
    bool readerMoved = false;
    t.onPoll = [&](TST_PathGenWorld& w) {
        // The writer must not have committed anything while it waits.
        EXPECT_EQ(w.q().nWriteIdx, writeBefore);
        w.q().nReadIdx = (w.q().nReadIdx + 1) % PG_TAFQue::kRecords;
        w.q().nCopiedReadIdx = w.q().nReadIdx;
        readerMoved = true;
    };
    ASSERT_EQ(writeLinear(t, 1.0), 1);
    EXPECT_EQ(readerMoved, c.mustWait) << c.name;
    EXPECT_EQ(t.polls > 0, c.mustWait) << c.name;
    EXPECT_EQ(t.q().nWriteIdx, (writeBefore + 1) % PG_TAFQue::kRecords);
    // The fill seen on the last poll is published for the operator side.
    EXPECT_EQ(t.w.sys(L::nPathRun(0, 16)), c.mustWait ? c.queued - 1 : c.queued);
}

INSTANTIATE_TEST_SUITE_P(Fill, PG_RingFull,
                         ::testing::Values(TFullCase{"milling 99 queued", 5, 99, false},
                                           TFullCase{"milling 100 queued", 5, 100, true},
                                           TFullCase{"turning 3 queued", 6, 3, false},
                                           TFullCase{"turning 4 queued", 6, 4, true},
                                           TFullCase{"turning set dialect 0", 0, 4, true},
                                           TFullCase{"turning set dialect 13", 13, 4, true},
                                           TFullCase{"dialect 7 is milling", 7, 4, false}));

// A milling ring judges the fill by the copied read index (records the reader still looks back on), a
// turning ring by the read index.
TEST(PG_Ring, MillingCountsFromTheCopiedReadIndex) {
    TST_PathGenWorld t(5);
    t.q().nReadIdx = 50;      // the reader took 50 records ...
    t.q().nCopiedReadIdx = 0; // ... but still holds them all
    t.q().nWriteIdx = 100;
    int polls = 0;
    t.onPoll = [&](TST_PathGenWorld& w) {
        if (++polls == 3) w.q().nCopiedReadIdx = 1;
    };
    ASSERT_EQ(writeLinear(t, 1.0), 1);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(t.q().nWriteIdx, 0); // 100 wraps to 0
}

TEST(PG_Ring, TurningCountsFromTheReadIndex) {
    TST_PathGenWorld t(6);
    t.q().nReadIdx = 10;
    t.q().nCopiedReadIdx = 0; // a look-back of the reader does not hold a turning writer
    t.q().nWriteIdx = 13;
    ASSERT_EQ(writeLinear(t, 1.0), 1);
    EXPECT_EQ(t.polls, 0);
    EXPECT_EQ(t.q().nWriteIdx, 14);
}

struct TGiveUp {
    const char* name;
    void (*raise)(TST_PathGenWorld&);
};

class PG_RingGiveUp : public ::testing::TestWithParam<TGiveUp> {};

TEST_P(PG_RingGiveUp, FullRingWaitGivesUpWith3) {
    TST_PathGenWorld t(5);
    t.q().nWriteIdx = 100; // 100 queued: full
    const auto raise = GetParam().raise;
    t.onPoll = [raise](TST_PathGenWorld& w) {
        if (w.polls == 2) raise(w);
    };
    EXPECT_EQ(writeLinear(t, 1.0), 3) << GetParam().name;
    EXPECT_EQ(t.polls, 2) << "gives up at the poll after the request";
    EXPECT_EQ(t.q().nWriteIdx, 100) << "nothing committed";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PG_RingGiveUp,
    ::testing::Values(TGiveUp{"writer abort byte", [](TST_PathGenWorld& w) { w.q().ucWriterAbort = 1; }},
                      TGiveUp{"reset request", [](TST_PathGenWorld& w) { w.w.reset = 1; }},
                      TGiveUp{"interpreter stop byte",
                              [](TST_PathGenWorld& w) { w.w.byte(L::kbStop + L::kProcInterp) = 1; }}));

TEST(PG_Ring, AbortAlreadyRaisedGivesUpBeforeAnyPoll) {
    TST_PathGenWorld t(6);
    t.q().nWriteIdx = 4;
    t.q().ucWriterAbort = 1;
    EXPECT_EQ(t.pg.PG_bEtcChkBuffFull(), 3);
    EXPECT_EQ(t.polls, 0);
}

TEST(PG_Ring, DamagedIndicesNeverAddressOutsideTheRecords) {
    TST_PathGenWorld t(5);
    t.q().nWriteIdx = 12345; // another process wrote garbage
    t.q().nReadIdx = -7;
    t.q().nCopiedReadIdx = -7;
    ASSERT_EQ(writeLinear(t, 2.0), 1);
    EXPECT_EQ(t.q().nWriteIdx, 1); // treated as 0, then advanced
    EXPECT_EQ(t.rec(0).ucKind, PG_BK_LINEAR);
}

// A reader thread drains the ring as the interpolator does; the writer commits more records than the
// ring holds. Every record arrives once, in order, and the writer never runs more than 100 ahead of the
// reader's copied index.
TEST(PG_Ring, ReaderThreadSeesEveryRecordInOrder) {
    TST_PathGenWorld t(5);
    constexpr int kRecords = 350;
    std::atomic<bool> done{false};
    std::vector<int> lines;
    int maxFill = 0;
    std::thread reader([&] {
        while (lines.size() < static_cast<std::size_t>(kRecords)) {
            const std::int32_t wr = PG_RingIndex::nLoad(t.q().nWriteIdx);
            const std::int32_t rd = PG_RingIndex::nLoad(t.q().nReadIdx);
            const int fill = PG_RingIndex::nFill(wr, PG_RingIndex::nLoad(t.q().nCopiedReadIdx));
            if (fill > maxFill) maxFill = fill;
            if (rd == wr) {
                std::this_thread::yield();
                continue;
            }
            lines.push_back(t.q().taRec[rd].nLine);
            const std::int32_t next = PG_RingIndex::nNext(rd);
            PG_RingIndex::vStore(t.q().nReadIdx, next);
            PG_RingIndex::vStore(t.q().nCopiedReadIdx, next);
        }
        done = true;
    });
    t.onPoll = [](TST_PathGenWorld&) { std::this_thread::yield(); };
    for (int i = 0; i < kRecords; ++i) {
        t.act().nLine = i + 1;
        ASSERT_EQ(writeLinear(t, i * 0.5), 1);
    }
    reader.join();
    ASSERT_TRUE(done);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRecords));
    for (int i = 0; i < kRecords; ++i)
        ASSERT_EQ(lines[i], i + 1);
    EXPECT_LE(maxFill, 100);
}

} // namespace
