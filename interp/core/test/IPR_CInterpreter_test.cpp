// The interpreter object and its worker thread: construction and identity, the stop sequence (a thread
// that waits for the feeder's answer, for a free ring slot, or for parts that never came), ring reading
// for hosts, the error list, the end of a program with and without M30, part counting, and a reset
// during a run with the program position kept or cleared.
#include "IPR_CInterpreter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ERR_CIPR.h"
#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PA_CPAccess.h"
#include "PG_TAutoFIFO.h"
#include "QM10_Dialect.h"
#include "QT10_Dialect.h"
#include "qv/rt/semaphore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace MAP_Layout;

namespace {

// Waits (bounded, so that a fault fails the test instead of hanging it) until cond holds.
bool eventually(const std::function<bool()>& cond, std::chrono::seconds bound = 30s) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
        if (cond()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return cond();
}

template <class T> std::unique_ptr<T> zeroed() {
    auto p = std::make_unique<T>();
    std::memset(static_cast<void*>(p.get()), 0, sizeof(T));
    return p;
}

void removeNames(unsigned char path, char channel) {
    char cons[PA_kSemNameSize], prod[PA_kSemNameSize];
    PA_vFormatSemNames(path, static_cast<unsigned char>(channel), cons, prod);
    qv::rt::Semaphore::remove(cons);
    qv::rt::Semaphore::remove(prod);
}

// One channel of path 0: maps, block buffer, ring, optionally the block feeder, the interpreter of a
// family, and a reader in place of the interpolator (drains the ring and answers the end-of-motion
// handshake) that the test can hold.
class Channel {
public:
    explicit Channel(char channel = IPR_CH_AUTO) : m_nChannel(channel) {
        removeNames(0, channel);
        char pattern[] = "/tmp/ipr_obj_XXXXXX";
        m_Dir = mkdtemp(pattern);
        map = zeroed<MAP_TData>();
        bmap = zeroed<MAP_TBData>();
        data = zeroed<PA_TPData>();
        ring = zeroed<PG_TAFQue>();
        maps = std::make_unique<MAP_CMapMnger>(map.get(), bmap.get());
        maps->MAP_vSetNCPath(0, (m_Dir.string() + "/").c_str());
        setMode(kAuto);
        for (int k = 0; k < 3; ++k) {
            sys(nAxisSlot(0, k)) = 1.0 + k;
            sys(nSoftLimitMin(0, k)) = -1000.0;
            sys(nSoftLimitMax(0, k)) = 1000.0;
        }
        sys(nMotionEnd(0)) = 1.0;
    }
    ~Channel() {
        stopReader();
        ipr.reset();
        feeder.reset();
        removeNames(0, m_nChannel);
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    void startFeeder() {
        feeder = std::make_unique<PA_CPAccess>(maps.get(), data.get(), nullptr, m_nChannel, 0, 1, ring.get());
    }
    template <class T = QM10_CInterpreter> T& build() {
        auto p = std::make_unique<T>(map.get(), bmap.get(), data.get(), ring.get(), m_nChannel, 0);
        T& ref = *p;
        ipr = std::move(p);
        return ref;
    }
    void program(const std::string& name, const std::string& text, bool main = true) {
        std::ofstream(m_Dir / (name + ".nc"), std::ios::binary) << text;
        if (main) {
            maps->MAP_vSetMainProg(0, name.c_str());
            maps->MAP_vSetSubProg(0, name.c_str());
        }
    }
    void setMode(int mode) { rulSysWord(*map, nModeStatusWord(0)) = 1u << (kModeStatusBit0 + mode); }

    void startReader() {
        m_bRead = true;
        m_Reader = std::thread([this] {
            double& eom = sys(nMotionEnd(0));
            while (m_bRead.load()) {
                if (!m_bHold.load()) {
                    const std::int32_t r = PG_RingIndex::nValid(PG_RingIndex::nLoad(ring->nReadIdx));
                    if (r != PG_RingIndex::nLoad(ring->nWriteIdx)) {
                        std::atomic_ref<double>(eom).store(0.0);
                        records.fetch_add(1);
                        const std::int32_t n = PG_RingIndex::nNext(r);
                        PG_RingIndex::vStore(ring->nReadIdx, n);
                        PG_RingIndex::vStore(ring->nCopiedReadIdx, n);
                        continue;
                    }
                    if (std::atomic_ref<double>(eom).load() != 1.0) std::atomic_ref<double>(eom).store(1.0);
                }
                std::this_thread::sleep_for(100us);
            }
        });
    }
    void stopReader() {
        m_bRead = false;
        if (m_Reader.joinable()) m_Reader.join();
    }
    void hold(bool on) { m_bHold = on; }

    // Cycle start, then until the run is over (idle again, or alarm).
    bool runToEnd() {
        const int before = ipr->IPR_nGetStartCount();
        ipr->IPR_vSetCycStart();
        return eventually([&] {
            const int s = ipr->IPR_nGetState();
            return ipr->IPR_nGetStartCount() != before && (s == IPR_IDLE || s == IPR_ALARM);
        });
    }
    int fill() const {
        return PG_RingIndex::nFill(PG_RingIndex::nLoad(ring->nWriteIdx), PG_RingIndex::nLoad(ring->nReadIdx));
    }
    bool alarmBit(int number) const {
        const ERR_CIPR::TBit b = ERR_CIPR::ERR_tGetBit(static_cast<unsigned char>(number), false);
        return (rulSysWord(*map, static_cast<int>(b.byteOffset / 4)) >> b.bit) & 1u;
    }
    double& sys(int index) { return rdSys(*map, index); }
    double& bak(int index) { return rdBak(*bmap, index); }
    // Reads of words the worker may still write (it keeps running between cycles).
    double sysNow(int index) { return MAP_Atomic::dLoad(rdSys(*map, index)); }
    double bakNow(int index) { return MAP_Atomic::dLoad(rdBak(*bmap, index)); }

    std::unique_ptr<MAP_TData> map;
    std::unique_ptr<MAP_TBData> bmap;
    std::unique_ptr<PA_TPData> data;
    std::unique_ptr<PG_TAFQue> ring;
    std::unique_ptr<MAP_CMapMnger> maps;
    std::unique_ptr<PA_CPAccess> feeder;
    std::unique_ptr<IPR_CInterpreter> ipr;
    std::atomic<long> records{0};

private:
    char m_nChannel;
    fs::path m_Dir;
    std::thread m_Reader;
    std::atomic<bool> m_bRead{false};
    std::atomic<bool> m_bHold{false};
};

// A program of n linear blocks, then M30.
std::string linearProgram(int n) {
    std::string text = "G90 G01 F1000.\n";
    for (int i = 1; i <= n; ++i)
        text += "X" + std::to_string(i % 100) + ". Y" + std::to_string(i % 50) + ".\n";
    return text + "M30\n";
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction and identity

TEST(IPR_CInterpreter, GraphicsChannelThreeKeepsItsDigitInTheSemaphoreNamesAndReportsAsTwo) {
    auto map = zeroed<MAP_TData>();
    auto bmap = zeroed<MAP_TBData>();
    auto data = zeroed<PA_TPData>();
    auto ring = zeroed<PG_TAFQue>();
    ring->ucStartRequest = 1;
    ring->ucWriterAbort = 1;
    {
        QM10_CInterpreter ipr(map.get(), bmap.get(), data.get(), ring.get(), IPR_CH_LIVEPATH, 2);
        EXPECT_STREQ(ipr.IPR_pszGetConsName(), "Cons_Sem23");
        EXPECT_STREQ(ipr.IPR_pszGetProdName(), "Prod_Sem23");
        EXPECT_EQ(ipr.IPR_ucGetChannel(), 2);
        EXPECT_EQ(ipr.IPR_ucGetGraphics(), 1);
        EXPECT_EQ(ipr.IPR_ucGetDialect(), IPR_DIA_QM10);
        EXPECT_EQ(ipr.IPR_pGetError()->ERR_nGetGraphics(), 1);
        EXPECT_EQ(ring->ucStartRequest, 0);
        EXPECT_EQ(ring->ucWriterAbort, 0);
        EXPECT_DOUBLE_EQ(rdSys(*map, nPathRun(2, 13)), 3.47);
        EXPECT_DOUBLE_EQ(rdSys(*map, nPathRun(2, 17)), 3.47);
        EXPECT_STREQ(pszSys(*map, bMDIProg(2)), "MDI");
        EXPECT_EQ(ipr.IPR_nGetState(), IPR_IDLE);
    }
    removeNames(2, 3);
}

TEST(IPR_CInterpreter, TwoChannelsOfOneFamilyHaveIndependentParts) {
    Channel autoCh(IPR_CH_AUTO);
    auto mdiRing = zeroed<PG_TAFQue>();
    auto mdiData = zeroed<PA_TPData>();
    auto& a = autoCh.build<QT10_CInterpreter>();
    QT10_CInterpreter m(autoCh.map.get(), autoCh.bmap.get(), mdiData.get(), mdiRing.get(), IPR_CH_MDI, 0);
    EXPECT_NE(a.IPR_pGetParser(), m.IPR_pGetParser());
    EXPECT_NE(a.IPR_pGetExecutor(), m.IPR_pGetExecutor());
    EXPECT_NE(a.IPR_pGetPathGen(), m.IPR_pGetPathGen());
    EXPECT_NE(a.IPR_pnGetResetFlag(), m.IPR_pnGetResetFlag());
    EXPECT_EQ(a.IPR_pGetPathGen()->PG_ucGetDialect(), IPR_DIA_QT10);
    removeNames(0, IPR_CH_MDI);
}

// A host that builds the AUTO and the MDI interpreter of a path holds the workers back until both are
// built: a held worker, parts attached, does nothing (no heartbeat, a cycle start waits), is let go as the
// host says, and still ends at once when it is stopped while held.
TEST(IPR_CInterpreter, HeldWorkersBeginOnlyWhenTheHostLetsThemGo) {
    Channel ch;
    ch.startFeeder();
    ch.startReader();
    ch.program("MAIN", linearProgram(3));
    IPR_CInterpreter::IPR_vHoldWorkers(true);
    IPR_CInterpreter& ipr = ch.build();
    auto mdiRing = zeroed<PG_TAFQue>();
    auto mdiData = zeroed<PA_TPData>();
    auto mdi = std::make_unique<QM10_CInterpreter>(ch.map.get(), ch.bmap.get(), mdiData.get(), mdiRing.get(),
                                                   IPR_CH_MDI, 0);
    const int starts = ipr.IPR_nGetStartCount();
    ipr.IPR_vSetCycStart();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ipr.IPR_nGetHeartbeat(), 1);
    EXPECT_EQ(mdi->IPR_nGetHeartbeat(), 1);
    EXPECT_EQ(ipr.IPR_nGetStartCount(), starts);
    mdi.reset(); // stopped while held
    IPR_CInterpreter::IPR_vHoldWorkers(false);
    EXPECT_TRUE(eventually([&] {
        const int state = ipr.IPR_nGetState();
        return ipr.IPR_nGetStartCount() != starts && (state == IPR_IDLE || state == IPR_ALARM);
    }));
    EXPECT_EQ(ipr.IPR_nGetState(), IPR_IDLE);
    EXPECT_GE(ch.records.load(), 3) << "the three lines";
    removeNames(0, IPR_CH_MDI);
}

// The worker thread starts before the parts exist: a base that never gets them must neither touch the
// map (no heartbeat) nor hang its destruction.
TEST(IPR_CInterpreter, ThreadWaitsForThePartsAndStopsWithoutThem) {
    auto map = zeroed<MAP_TData>();
    auto bmap = zeroed<MAP_TBData>();
    auto data = zeroed<PA_TPData>();
    auto ring = zeroed<PG_TAFQue>();
    auto ipr = std::make_unique<IPR_CInterpreter>(map.get(), bmap.get(), data.get(), ring.get(), IPR_CH_AUTO,
                                                  1, IPR_DIA_QM10);
    ipr->IPR_vSetCycStart();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(rdSys(*map, nAliveStatus(1)), 0.0);
    EXPECT_FALSE(ipr->IPR_bIsStopped());
    ipr.reset();
    removeNames(1, IPR_CH_AUTO);
}

// Without the feeder's semaphores no answer can come: the start fails with error 15 rather than taking
// the reply byte of an earlier request for the answer.
TEST(IPR_CInterpreter, StartWithoutAFeederFailsWithError15) {
    Channel ch;
    ch.program("MAIN", "G01 X1. F100.\nM30\n");
    ch.data->bReply = PA_REP_BLOCKS; // what an earlier request left
    ch.data->bBlockCount = 1;
    IPR_CInterpreter& ipr = ch.build();
    ASSERT_TRUE(ch.runToEnd());
    EXPECT_EQ(ipr.IPR_nGetState(), IPR_ALARM);
    EXPECT_TRUE(ch.alarmBit(15));
    EXPECT_EQ(ch.fill(), 0) << "nothing was interpreted";
}

// ---------------------------------------------------------------------------------------------------------
// Ring reading and the error list

TEST(IPR_CInterpreter, RingReadingForHosts) {
    Channel ch(IPR_CH_TESTRUN);
    IPR_CInterpreter& ipr = ch.build();
    EXPECT_EQ(ipr.IPR_nCanReadAF(), 0);

    ch.ring->nReadIdx = ch.ring->nCopiedReadIdx = 100;
    ch.ring->nWriteIdx = 1;
    EXPECT_EQ(ipr.IPR_nCanReadAF(), 1);
    EXPECT_EQ(ipr.IPR_tpGetAF(), &ch.ring->taRec[100]);
    ipr.IPR_vSetReset();
    EXPECT_EQ(ipr.IPR_nCanReadAF(), 0) << "records wait, but a reset is requested";

    ipr.IPR_vFinReadAF();
    EXPECT_EQ(ch.ring->nReadIdx, 0);
    EXPECT_EQ(ch.ring->nCopiedReadIdx, 0);
    // A damaged index never addresses outside the records.
    ch.ring->nReadIdx = 5000;
    EXPECT_EQ(ipr.IPR_tpGetAF(), &ch.ring->taRec[0]);
}

TEST(IPR_CInterpreter, EmptyErrorListGivesNullOnEveryCall) {
    Channel ch(IPR_CH_TESTRUN);
    IPR_CInterpreter& ipr = ch.build();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ipr.IPR_opGetErrorList(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// The stop sequence

// Nobody answers the request: the thread waits on Prod_Sem (for 600 s). Destruction releases it and
// joins; the parts go only afterwards (the sanitizers see any use after that).
TEST(IPR_CInterpreter, DestructionReleasesARequestWaitingForTheFeeder) {
    Channel ch;
    auto cons = qv::rt::Semaphore::create("Cons_Sem00", 0, 1);
    auto prod = qv::rt::Semaphore::create("Prod_Sem00", 0, 1);
    ASSERT_TRUE(cons && prod);
    ch.program("WAIT", "G01 X1. F100.\nM30\n");
    IPR_CInterpreter& ipr = ch.build();
    ipr.IPR_vSetCycStart();
    ASSERT_TRUE(eventually([&] { return cons->count() == 1; })) << "the open request was sent";
    ch.ipr.reset();
    SUCCEED();
}

// The writer waits for a free ring slot (no reader): 100 records ahead in milling, 4 in turning.
// Destruction gives the wait up through the reset request and the writer abort byte and joins before any
// part is deleted.
template <class T> void destroyWhileTheRingIsFull(int limit) {
    Channel ch;
    ch.startFeeder();
    ch.program("FULL", linearProgram(300));
    IPR_CInterpreter& ipr = ch.build<T>();
    ipr.IPR_vSetCycStart();
    ASSERT_TRUE(eventually([&] { return ch.fill() == limit; })) << "the writer stops at " << limit;
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ch.fill(), limit);
    EXPECT_EQ(ipr.IPR_nGetState(), IPR_RUN);
    ch.ipr.reset();
    EXPECT_EQ(ch.ring->ucWriterAbort, 1);
}

TEST(IPR_CInterpreter, DestructionEndsAMillingWriterWaitingForAFreeSlot) {
    destroyWhileTheRingIsFull<QM10_CInterpreter>(100);
}

TEST(IPR_CInterpreter, DestructionEndsATurningWriterWaitingForAFreeSlot) {
    destroyWhileTheRingIsFull<QT10_CInterpreter>(4);
}

// ---------------------------------------------------------------------------------------------------------
// Program end

struct EndCase {
    const char* name;
    const char* mainText;
    const char* subText; // program 0012, or null
    int state;
    int error;    // expected alarm (0: none)
    double parts; // part counter after the run
};

class IPR_ProgramEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(IPR_ProgramEnd, EndsAsTheProgramSays) {
    const EndCase& c = GetParam();
    Channel ch;
    ch.startFeeder();
    ch.startReader();
    if (c.subText) ch.program("0012", c.subText, false);
    ch.program("MAIN", c.mainText);
    IPR_CInterpreter& ipr = ch.build();
    ASSERT_TRUE(ch.runToEnd());
    EXPECT_EQ(ipr.IPR_nGetState(), c.state);
    if (c.error) {
        EXPECT_TRUE(ch.alarmBit(c.error)) << "error " << c.error;
    }
    EXPECT_DOUBLE_EQ(ch.bakNow(nKind6(0, 101)), c.parts);
    EXPECT_EQ(ch.sysNow(nCycleStart(0)), 0.0) << "the cycle is over either way";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IPR_ProgramEnd,
    ::testing::Values(EndCase{"M30", "G01 X1. F100.\nM30\n", nullptr, IPR_IDLE, 0, 1.0},
                      EndCase{"M02", "G01 X1. F100.\nM02\n", nullptr, IPR_IDLE, 0, 1.0},
                      EndCase{"NoM30", "G01 X1. F100.\nX2.\n", nullptr, IPR_ALARM, 16, 0.0},
                      EndCase{"SubWithoutM99", "M98 P12\nM30\n", "G01 X3. F100.\n", IPR_ALARM, 24, 0.0},
                      EndCase{"SubReturns", "M98 P12\nM30\n", "G01 X3. F100.\nM99\n", IPR_IDLE, 0, 1.0}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST(IPR_CInterpreter, PartCountTargetReachedRaisesError58) {
    Channel ch;
    ch.startFeeder();
    ch.startReader();
    ch.program("MAIN", "G01 X1. F100.\nM30\n");
    ch.sys(nKind0(0, 1431)) = 2.0; // target 2 parts
    ch.bak(nKind6(0, 101)) = 1.0;  // one made already
    ch.build();
    ASSERT_TRUE(ch.runToEnd());
    EXPECT_DOUBLE_EQ(ch.bakNow(nKind6(0, 101)), 2.0);
    EXPECT_TRUE((MAP_Atomic::ulLoad(rulSysWord(*ch.map, 21772 / 4)) >> 30) & 1u)
        << "error 58 has its own bit";
}

// ---------------------------------------------------------------------------------------------------------
// Continue after an error

// With the continue-after-error switch on, a block that fails to parse is skipped once the host asks to
// continue; the alarm is collected in the error list and the program runs to its end.
TEST(IPR_CInterpreter, ContinueAfterErrorSkipsTheBadBlockAndListsItsAlarm) {
    Channel ch;
    ch.startFeeder();
    ch.startReader();
    ch.program("MAIN", "G01 X1. F100.\nG01 X2. $\nX3.\nM30\n");
    ch.sys(nKind1(0, 154)) = 1.0;
    IPR_CInterpreter& ipr = ch.build();
    const int before = ipr.IPR_nGetStartCount();
    ipr.IPR_vSetCycStart();
    ASSERT_TRUE(
        eventually([&] { return ipr.IPR_nGetStartCount() != before && ipr.IPR_nGetState() == IPR_ALARM; }));
    EXPECT_EQ(ipr.IPR_opGetErrorList(), nullptr) << "collected only when the host continues";
    ipr.IPR_vContinueError();
    ASSERT_TRUE(eventually([&] { return ipr.IPR_nGetState() == IPR_IDLE; }));
    EXPECT_EQ(ch.records.load(), 3) << "X1., X3. and the M30 record";
    EXPECT_DOUBLE_EQ(ch.bakNow(nKind6(0, 101)), 1.0) << "the program ended with its M30";

    PG_CAlarm* alarm = ipr.IPR_opGetErrorList();
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->m_nStatus, 0);
    EXPECT_NE(alarm->m_ucErrorNo, 0);
    EXPECT_EQ(alarm->m_ulLine, 2u);
    EXPECT_EQ(ipr.IPR_opGetErrorList(), nullptr) << "one alarm, then the end of the list";
    EXPECT_EQ(ipr.IPR_opGetErrorList(), alarm) << "after the end the iterator starts again";
}

// ---------------------------------------------------------------------------------------------------------
// A host that reads its own ring (the tool-path screens)

TEST(IPR_CInterpreter, GraphicsChannelRunsWithoutTheMachineSide) {
    Channel ch(IPR_CH_TESTRUN);
    ch.startFeeder();
    ch.program("MAIN", "G90 G01 X1. F100.\nX2. Y3.\nM30\n");
    IPR_CInterpreter& ipr = ch.build();
    const int before = ipr.IPR_nGetStartCount();
    ipr.IPR_vSetCycStart();
    std::vector<double> xs;
    ASSERT_TRUE(eventually([&] {
        while (ipr.IPR_nCanReadAF()) {
            const PG_TAutoFIFO* rec = ipr.IPR_tpGetAF();
            if (rec->ucKind == PG_BK_LINEAR) xs.push_back(rec->daEnd[0]);
            ipr.IPR_vFinReadAF();
        }
        return ipr.IPR_nGetStartCount() != before && ipr.IPR_nGetState() == IPR_IDLE;
    }));
    EXPECT_EQ(xs, (std::vector<double>{1.0, 2.0}));
    EXPECT_LE(ch.sysNow(nAliveStatus(0)), 2.0) << "no heartbeat (2.0 is the writer's full-ring mark)";
    EXPECT_EQ(ch.bakNow(nKind6(0, 101)), 0.0) << "no part count";
    EXPECT_EQ(ch.sysNow(nPathRun(0, 18)), 1.0) << "the run was marked as a graphics run";
    EXPECT_EQ(ch.sysNow(nCycleStart(0)), 0.0) << "and is over";
}

TEST(IPR_CInterpreter, DisplayOffsetsReachTheToolPathChannel) {
    Channel ch(IPR_CH_TESTRUN);
    ch.startFeeder();
    ch.program("MAIN", "G90 G01 X1. Y1. Z1. F100.\nM30\n");
    IPR_CInterpreter& ipr = ch.build();
    ipr.IPR_vSetOffsetTPG(10.0, 20.0, -5.0);
    const int before = ipr.IPR_nGetStartCount();
    ipr.IPR_vSetCycStart();
    std::vector<double> end;
    ASSERT_TRUE(eventually([&] {
        while (ipr.IPR_nCanReadAF()) {
            const PG_TAutoFIFO* rec = ipr.IPR_tpGetAF();
            if (rec->ucKind == PG_BK_LINEAR) end.assign(rec->daEnd, rec->daEnd + 3);
            ipr.IPR_vFinReadAF();
        }
        return ipr.IPR_nGetStartCount() != before && ipr.IPR_nGetState() == IPR_IDLE;
    }));
    EXPECT_EQ(end, (std::vector<double>{11.0, 21.0, -4.0})) << "the drawing is shifted by the offsets";
}

// ---------------------------------------------------------------------------------------------------------
// Reset during a run

struct ResetCase {
    const char* name;
    double clearSwitch; // system map double 10901
    bool cleared;       // the AUTO block position and the current program name go back
};

class IPR_ResetDuringRun : public ::testing::TestWithParam<ResetCase> {};

TEST_P(IPR_ResetDuringRun, ReturnsToIdleWithTheProgramPositionAsConfigured) {
    const ResetCase& c = GetParam();
    Channel ch;
    ch.startFeeder();
    ch.program("0077", "G01 X1. F100.\n", false);
    ch.program("MAIN", linearProgram(300));
    ch.sys(nKind1(0, 133)) = c.clearSwitch;
    IPR_CInterpreter& ipr = ch.build();
    ipr.IPR_vSetCycStart();
    ASSERT_TRUE(eventually([&] { return ch.fill() == 100; }));
    ASSERT_EQ(ipr.IPR_nGetState(), IPR_RUN);

    // What the interpolator reported of the interrupted block: a position in a subprogram.
    ch.bak(nAutoBlkLine(0)) = 57.0;
    ch.bak(nAutoBlkPos(0)) = 812.0;
    ch.maps->MAP_vSetSubProg(0, "0077");
    ch.bak(nMainBlkLine(0)) = 42.0;
    ch.bak(nModalG(0, 21)) = 11.3; // no waiting block: the restart line stays as it is
    ipr.IPR_vSetReset();
    ASSERT_TRUE(eventually([&] { return ipr.IPR_nGetState() == IPR_IDLE && ipr.IPR_nGetReset() == 0; }));
    EXPECT_EQ(ch.bakNow(nKind6(0, 173)), 42.0) << "the interrupted line is kept for a restart";
    EXPECT_EQ(PG_RingIndex::ucLoad(ch.ring->ucStartRequest), 0);
    EXPECT_EQ(ch.sysNow(nCycleStart(0)), 0.0);
    EXPECT_EQ(ch.bakNow(nKind6(0, 100)), 0.0) << "the AUTO cycle is over";
    if (c.cleared) {
        EXPECT_EQ(ch.bakNow(nAutoBlkLine(0)), 0.0);
        EXPECT_EQ(ch.bakNow(nAutoBlkPos(0)), 0.0);
        EXPECT_STREQ(pszSys(*ch.map, bSubProg(0)), "MAIN");
    } else {
        EXPECT_EQ(ch.bakNow(nAutoBlkLine(0)), 57.0);
        EXPECT_EQ(ch.bakNow(nAutoBlkPos(0)), 812.0);
        EXPECT_STREQ(pszSys(*ch.map, bSubProg(0)), c.clearSwitch == 2.0 ? "MAIN" : "0077");
    }

    // The reset-seen byte answers a reset for as long as it is asked for, so the host's one-shot request
    // above is answered for one look only; the handshake is checked as the interpolator holds it, through
    // the ring's abort byte, which stays set until the answer is seen.
    PG_RingIndex::vStore(ch.ring->ucWriterAbort, 1);
    EXPECT_TRUE(eventually([&] { return PG_RingIndex::ucLoad(ch.ring->ucResetSeen) == 1; }));
    PG_RingIndex::vStore(ch.ring->ucWriterAbort, 0);
    EXPECT_TRUE(eventually([&] { return PG_RingIndex::ucLoad(ch.ring->ucResetSeen) == 0; }));

    // The channel runs again after the reset: a new cycle start reads the program anew.
    ch.program("MAIN", "G01 X5. F100.\nM30\n");
    ch.maps->MAP_vSetSubProg(0, "MAIN");
    ch.bak(nAutoBlkLine(0)) = 0.0;
    ch.bak(nAutoBlkPos(0)) = 0.0;
    ch.startReader();
    ASSERT_TRUE(ch.runToEnd());
    EXPECT_EQ(ipr.IPR_nGetState(), IPR_IDLE);
}

INSTANTIATE_TEST_SUITE_P(Switch, IPR_ResetDuringRun,
                         ::testing::Values(ResetCase{"KeepsPosition", 0.0, false},
                                           ResetCase{"ClearsPosition", 1.0, true},
                                           ResetCase{"CopiesMainNameOnly", 2.0, false}),
                         [](const ::testing::TestParamInfo<ResetCase>& i) {
                             return std::string(i.param.name);
                         });
