// The interpreter's program-text requests against a real block feeder thread (or against semaphores
// nobody answers), over a system map and a block buffer in memory.
#include "IPR_CTextRequest.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>

#include "ERR_CIPR.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PA_CPAccess.h"
#include "qv/rt/clock.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Alarm words (bytes in the system map).
constexpr std::size_t kbAlarmInterp = 21328; // interpreter errors 0-31: error 15 is bit 15
constexpr std::size_t kbAlarmFeeder = 21332; // feeder: 9 program cannot be opened, 11 line too long

class FakeHost : public IPR_ITextRequestHost {
public:
    void IPR_vSetRequestState(unsigned char state) override { m_nState = state; }
    void IPR_vRequestReset() override { ++m_nResets; }
    void IPR_vSetLevelProgName(const char* name) override { m_sLevelName = name; }
    void IPR_vClearLookAhead() override { ++m_nLookAheadClears; }

    int m_nState = -1;
    int m_nResets = 0;
    int m_nLookAheadClears = 0;
    std::string m_sLevelName;
};

// The MDI text as a source that a test can hold in the middle of a copy.
class HeldSource : public PA_IEditorText {
public:
    explicit HeldSource(std::string text) : m_Text(std::move(text)) {}
    void PA_vSnapshot(std::vector<PA_TEditorLine>& lines) const override {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_bCopying = true;
        m_Cv.notify_all();
        m_Cv.wait(lock, [&] { return !m_bHold; });
        PA_vSplitEditorText(m_Text, lines);
    }
    void waitForCopy() {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Cv.wait(lock, [&] { return m_bCopying; });
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bHold = false;
        m_Cv.notify_all();
    }

private:
    std::string m_Text;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Cv;
    mutable bool m_bCopying = false;
    bool m_bHold = true;
};

// One channel: the maps, the block buffer, the error reporter and the request side; the feeder on demand.
class Channel {
public:
    explicit Channel(char channel = 0, unsigned char path = 0) : m_nChannel(channel), m_nPath(path) {
        char pattern[] = "/tmp/ipr_req_XXXXXX";
        m_Dir = mkdtemp(pattern);
        fs::create_directories(m_Dir / "NC");
        m_pMap = std::make_unique<MAP_TData>();
        m_pData = std::make_unique<PA_TPData>();
        m_pMaps = std::make_unique<MAP_CMapMnger>(m_pMap.get());
        m_pMaps->MAP_vSetNCPath(path, (m_Dir.string() + "/NC/").c_str());
        m_pError =
            std::make_unique<ERR_CIPR>(m_pMap.get(), nullptr, (channel == 2 || channel == 3) ? 1 : 0, path);
        PA_vFormatSemNames(path, static_cast<unsigned char>(channel), m_szCons, m_szProd);
    }
    ~Channel() {
        m_pRequest.reset();
        m_pFeeder.reset();
        qv::rt::Semaphore::remove(m_szCons);
        qv::rt::Semaphore::remove(m_szProd);
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    void startFeeder() {
        m_pFeeder = std::make_unique<PA_CPAccess>(m_pMaps.get(), m_pData.get(), nullptr, m_nChannel, m_nPath,
                                                  1, nullptr);
    }
    void stopFeeder() { m_pFeeder.reset(); }
    PA_CPAccess& feeder() { return *m_pFeeder; }

    IPR_CTextRequest& request(std::chrono::milliseconds timeout = 30s) {
        if (!m_pRequest)
            m_pRequest = std::make_unique<IPR_CTextRequest>(m_pMap.get(), m_pData.get(), m_pError.get(),
                                                            &m_Host, m_nChannel, m_nPath, timeout);
        return *m_pRequest;
    }

    void writeProgram(const std::string& name, const std::string& text) {
        std::ofstream(m_Dir / "NC" / (name + ".nc"), std::ios::binary) << text;
    }
    void setMode(int mode) {
        MAP_Layout::rulSysWord(*m_pMap, MAP_Layout::nModeStatusWord(m_nPath)) =
            1u << (MAP_Layout::kModeStatusBit0 + mode);
    }
    bool alarmBit(std::size_t byte, int bit) const {
        return (MAP_Layout::rulSysWord(*m_pMap, static_cast<int>(byte / 4)) >> bit) & 1u;
    }

    const PA_TPData& data() const { return *m_pData; }
    PA_TPData& data() { return *m_pData; }
    FakeHost& host() { return m_Host; }
    ERR_CIPR& error() { return *m_pError; }
    const char* consName() const { return m_szCons; }
    const char* prodName() const { return m_szProd; }

private:
    char m_nChannel;
    unsigned char m_nPath;
    fs::path m_Dir;
    std::unique_ptr<MAP_TData> m_pMap;
    std::unique_ptr<PA_TPData> m_pData;
    std::unique_ptr<MAP_CMapMnger> m_pMaps;
    std::unique_ptr<ERR_CIPR> m_pError;
    std::unique_ptr<PA_CPAccess> m_pFeeder;
    std::unique_ptr<IPR_CTextRequest> m_pRequest;
    FakeHost m_Host;
    char m_szCons[PA_kSemNameSize] = {};
    char m_szProd[PA_kSemNameSize] = {};
};

std::string numberedLines(int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "N" + std::to_string(n) + " X" + std::to_string(n) + "\n";
    return text;
}

std::string text(const PA_TPData& data, int k) {
    return data.atBlock[k].szText;
}

// ---------------------------------------------------------------------------------------------------------
// Chunks and the refill rule

TEST(IPR_CTextRequest, OpenDeliversCleanedChunkAndStartsAtTheFirstRecordsLine) {
    Channel ch;
    ch.startFeeder();
    ch.writeProgram("O1000", "%\n"                 // 1
                             "\n"                  // 2
                             "; setup\n"           // 3
                             "G90 G00 X0 ;rapid\n" // 4, offset 11
                             "\n"                  // 5
                             "G01 X5 F100\n"       // 6, offset 30
                             "M30\n");             // 7, offset 42
    IPR_CTextRequest& req = ch.request();
    req.IPR_rCursor().ucBlocksDone = 7;
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "O1000", 1, 0), 1);
    EXPECT_EQ(ch.host().m_nState, IPR_RUN);
    EXPECT_EQ(ch.host().m_sLevelName, "O1000");
    ASSERT_EQ(ch.data().bBlockCount, 3);
    EXPECT_EQ(text(ch.data(), 0), "G90 G00 X0 ");
    EXPECT_EQ(ch.data().atBlock[0].lLine, 4);
    EXPECT_EQ(ch.data().atBlock[0].lPosition, 11);
    EXPECT_EQ(ch.data().atBlock[1].lLine, 6);
    EXPECT_EQ(ch.data().atBlock[1].lPosition, 30);
    EXPECT_EQ(ch.data().atBlock[2].lLine, 7);
    EXPECT_EQ(ch.data().atBlock[2].lPosition, 42);
    EXPECT_EQ(ch.data().atBlock[2].bLastLine, 1);
    const IPR_TChunkCursor& cursor = req.IPR_rCursor();
    EXPECT_EQ(cursor.ucBlocksParsed, 0);
    EXPECT_EQ(cursor.ucBlocksDone, 0);
    EXPECT_EQ(cursor.ulChunkStart, 1u);
    EXPECT_EQ(cursor.nCurLine, 4);
}

TEST(IPR_CTextRequest, FullChunkOfFiftyHasNoSentinelAndTheNextRequestIsTheEnd) {
    Channel ch;
    ch.startFeeder();
    ch.writeProgram("P50", numberedLines(1, 50));
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P50", 1, 0), 1);
    ASSERT_EQ(ch.data().bBlockCount, 50);
    EXPECT_EQ(ch.data().atBlock[49].lLine, 50);
    EXPECT_EQ(ch.data().atBlock[49].bLastLine, 0);
    EXPECT_EQ(req.IPR_bReqPAccess(PA_REQ_NEXT, nullptr, 51, 0), 2);
    EXPECT_EQ(ch.host().m_nState, IPR_END);
}

TEST(IPR_CTextRequest, RefillAtFortyFiveReReadsRecordsFortyFiveToFortyNineAsZeroToFour) {
    Channel ch;
    ch.startFeeder();
    ch.writeProgram("P120", numberedLines(1, 120));
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P120", 1, 0), 1);
    ASSERT_EQ(ch.data().bBlockCount, 50);

    // Nothing to refill before 45 blocks are done.
    req.IPR_rCursor().ucBlocksDone = 44;
    EXPECT_EQ(req.IPR_nRefill(), 1);
    EXPECT_EQ(ch.data().atBlock[0].lLine, 1);

    PA_TPBlock before[5];
    std::memcpy(before, &ch.data().atBlock[45], sizeof before);
    req.IPR_rCursor().ucBlocksDone = 45;
    ASSERT_EQ(req.IPR_nRefill(), 1);
    EXPECT_EQ(ch.host().m_nLookAheadClears, 1);
    ASSERT_EQ(ch.data().bBlockCount, 50);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(ch.data().atBlock[k].szText, before[k].szText);
        EXPECT_EQ(ch.data().atBlock[k].lLine, before[k].lLine);
        EXPECT_EQ(ch.data().atBlock[k].lPosition, before[k].lPosition);
    }
    EXPECT_EQ(req.IPR_rCursor().nCurLine, 46);
    EXPECT_EQ(req.IPR_rCursor().ucBlocksDone, 0);
    EXPECT_EQ(text(ch.data(), 49), "N95 X95");

    // Second refill: lines 91..120, a short chunk with its sentinel.
    req.IPR_rCursor().ucBlocksDone = 45;
    ASSERT_EQ(req.IPR_nRefill(), 1);
    ASSERT_EQ(ch.data().bBlockCount, 30);
    EXPECT_EQ(text(ch.data(), 0), "N91 X91");
    EXPECT_EQ(ch.data().atBlock[29].bLastLine, 1);
    EXPECT_EQ(ch.data().atBlock[30].lLine, 121);

    // The short chunk is consumed: code 0 from the current line, which is the end.
    req.IPR_rCursor().ucBlocksDone = 29;
    EXPECT_EQ(req.IPR_nRefill(), 1);
    req.IPR_rCursor().ucBlocksDone = 30;
    req.IPR_rCursor().nCurLine = ch.data().atBlock[30].lLine;
    EXPECT_EQ(req.IPR_nRefill(), 2);
    EXPECT_EQ(ch.host().m_nState, IPR_END);
    EXPECT_EQ(ch.data().bRequest, PA_REQ_NEXT);
    EXPECT_EQ(ch.data().lReqLine, 121);
}

TEST(IPR_CTextRequest, ChunkAfterBlankLinesStartsAtItsOwnFirstLine) {
    Channel ch;
    ch.startFeeder();
    ch.writeProgram("P", numberedLines(1, 50) + "\n\n; note\nM30\n");
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_NEXT, nullptr, 51, 0), 1);
    ASSERT_EQ(ch.data().bBlockCount, 1);
    EXPECT_EQ(ch.data().atBlock[0].lLine, 54);
    EXPECT_EQ(req.IPR_rCursor().nCurLine, 54);
}

// ---------------------------------------------------------------------------------------------------------
// The feeder's errors

TEST(IPR_CTextRequest, FeederErrorsGiveAlarmWithTheFeedersStatus) {
    // LONG holds a line longer than a record; the other names would reach it through a separator.
    struct Case {
        const char* name;
        int feederBit;
    };
    const Case cases[] = {{"LONG", 11}, {"../NC/LONG", 9}, {"NC/LONG", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel ch;
        ch.startFeeder();
        ch.writeProgram("LONG", "G00\n" + std::string(400, 'X') + "\n");
        EXPECT_EQ(ch.request().IPR_bReqPAccess(PA_REQ_OPEN, c.name, 1, 0), 0);
        EXPECT_EQ(ch.host().m_nState, IPR_ALARM);
        EXPECT_EQ(ch.error().ERR_nGetStatus(), ERR_CIPR::kStatusBlockFeeder);
        EXPECT_TRUE(ch.alarmBit(kbAlarmFeeder, c.feederBit));
        EXPECT_FALSE(ch.alarmBit(kbAlarmInterp, IPR_CTextRequest::kErrNoAnswer));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Requests that get no answer

TEST(IPR_CTextRequest, RequestNobodyAnswersTimesOutWithErrorFifteen) {
    Channel ch;
    auto cons = qv::rt::Semaphore::create(ch.consName(), 0, 1);
    auto prod = qv::rt::Semaphore::create(ch.prodName(), 0, 1);
    ASSERT_TRUE(cons && prod);
    IPR_CTextRequest& req = ch.request(20ms);
    EXPECT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 0);
    EXPECT_TRUE(req.IPR_bNoAnswer());
    EXPECT_EQ(ch.host().m_nState, IPR_ALARM);
    EXPECT_TRUE(ch.alarmBit(kbAlarmInterp, 15));
    EXPECT_EQ(ch.error().ERR_nGetLastError(), 15);
    EXPECT_EQ(ch.error().ERR_nGetStatus(), ERR_CIPR::kStatusInterpreter);
    // The request was made: Cons_Sem was released for it.
    EXPECT_EQ(cons->count(), 1);
}

TEST(IPR_CTextRequest, MissingSemaphoresFailTheRequestInsteadOfReadingAnOldReply) {
    Channel ch;
    ch.data().bReply = PA_REP_BLOCKS; // what an earlier request left
    ch.data().bBlockCount = 3;
    IPR_CTextRequest& req = ch.request();
    EXPECT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 0);
    EXPECT_TRUE(req.IPR_bNoAnswer());
    EXPECT_EQ(ch.host().m_nState, IPR_ALARM);
    EXPECT_TRUE(ch.alarmBit(kbAlarmInterp, 15));

    // A feeder that comes later is found at the next request.
    ch.startFeeder();
    ch.writeProgram("P", "G00 X1\n");
    EXPECT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    EXPECT_EQ(text(ch.data(), 0), "G00 X1");
}

TEST(IPR_CTextRequest, LateAnswerToATimedOutRequestIsNotTakenForTheNextOne) {
    Channel ch;
    auto cons = qv::rt::Semaphore::create(ch.consName(), 0, 1);
    auto prod = qv::rt::Semaphore::create(ch.prodName(), 0, 1);
    ASSERT_TRUE(cons && prod);
    IPR_CTextRequest& req = ch.request(20ms);
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 0);

    // The answer to the given-up request arrives late: an end of text, and a count left in Prod_Sem.
    ASSERT_TRUE(cons->tryWait());
    ch.data().bReply = PA_REP_END;
    prod->release();

    ch.startFeeder();
    ch.writeProgram("P", "G00 X1\nM30\n");
    req.IPR_vSetAnswerTimeout(30s);
    EXPECT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    EXPECT_EQ(ch.host().m_nState, IPR_RUN);
    ASSERT_EQ(ch.data().bBlockCount, 2);
    EXPECT_EQ(text(ch.data(), 1), "M30");
}

TEST(IPR_CTextRequest, CountLeftByAStoppedFeederIsNotTakenForTheNextAnswer) {
    Channel ch;
    ch.startFeeder();
    ch.writeProgram("P", "G00 X1\n");
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    ch.stopFeeder(); // releases Prod_Sem once more, with the reset reply
    ch.startFeeder();
    EXPECT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    EXPECT_EQ(ch.host().m_nResets, 0);
    EXPECT_EQ(text(ch.data(), 0), "G00 X1");
}

TEST(IPR_CTextRequest, FeederStopReleasesAWaitingRequesterWithAReset) {
    Channel ch(1, 0);
    ch.startFeeder();
    HeldSource source("G00 X1\n");
    ch.setMode(MAP_Layout::kMdi);
    ch.feeder().PA_vSetMethod(PA_METHOD_DIRECT);
    ch.feeder().PA_vSetEditor(&source);
    IPR_CTextRequest& req = ch.request();
    auto result =
        std::async(std::launch::async, [&] { return req.IPR_bReqPAccess(PA_REQ_OPEN, "MDI", 1, 0); });
    source.waitForCopy();
    auto stop = std::async(std::launch::async, [&] { ch.stopFeeder(); });
    // Once the stop has told the feeder to give up (it then releases Cons_Sem), let the copy end.
    auto cons = qv::rt::Semaphore::open(ch.consName());
    ASSERT_TRUE(cons);
    while (cons->count() == 0)
        qv::rt::sleepMs(1);
    source.letGo();
    EXPECT_EQ(result.get(), 3);
    stop.get();
    EXPECT_EQ(ch.host().m_nResets, 1);
    EXPECT_EQ(ch.host().m_nState, IPR_IDLE);
    EXPECT_FALSE(req.IPR_bNoAnswer());
}

TEST(IPR_CTextRequest, InDncOperationTheWaitHasNoTimeLimit) {
    Channel ch;
    auto cons = qv::rt::Semaphore::create(ch.consName(), 0, 1);
    auto prod = qv::rt::Semaphore::create(ch.prodName(), 0, 1);
    ASSERT_TRUE(cons && prod);
    ch.setMode(MAP_Layout::kDnc);
    IPR_CTextRequest& req = ch.request(1ms);
    EXPECT_TRUE(req.IPR_bIsDncMode());
    // A slow serial line: the answer comes well after the time-out of other modes.
    auto feeder = std::async(std::launch::async, [&] {
        cons->wait();
        qv::rt::sleepMs(50);
        ch.data().bReply = PA_REP_END;
        prod->release();
    });
    EXPECT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, PA_kDncName, 1, 0), 2);
    feeder.get();
    EXPECT_FALSE(ch.alarmBit(kbAlarmInterp, 15));
}

TEST(IPR_CTextRequest, GraphicsChannelThreeUsesItsOwnDigitsInTheSemaphoreNames) {
    Channel ch(3, 2);
    EXPECT_STREQ(ch.consName(), "Cons_Sem23");
    ch.startFeeder();
    ch.writeProgram("G", "G00 X2\n");
    EXPECT_EQ(ch.request().IPR_bReqPAccess(PA_REQ_OPEN, "G", 1, 0), 1);
    EXPECT_EQ(text(ch.data(), 0), "G00 X2");
}

} // namespace
