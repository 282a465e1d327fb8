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
#include <vector>

#include "ERR_CIPR.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PA_CPAccess.h"
#include "PA_TPAhead.h"
#include "qv/rt/clock.h"
#include "qv/rt/shared_block.h"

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
// The feeder's read-ahead

// The feeder's read-ahead ring of a channel, as the interpreter maps it.
class AheadView {
public:
    explicit AheadView(char channel = 0, unsigned char path = 0) {
        char name[PA_kAheadNameSize];
        PA_vFormatAheadName(path, static_cast<unsigned char>(channel), name);
        if (auto block = qv::rt::SharedBlock::open(name)) m_Block = std::move(*block);
    }
    bool mapped() const { return m_Block.mapped(); }
    std::uint32_t written() const { return load(ring().ulWritten); }
    std::uint32_t taken() const { return load(ring().ulTaken); }
    std::uint32_t held() const { return written() - taken(); }
    // Waits (bounded) until the feeder has read this many chunks ahead; after a request the feeder reads
    // ahead until the ring is full or a chunk is not a full one, and then sleeps until the next request.
    bool awaitHeld(std::uint32_t chunks) const {
        for (int i = 0; i < 10000 && held() < chunks; ++i)
            qv::rt::sleepMs(1);
        return held() == chunks;
    }

private:
    PA_TPAhead& ring() const { return *m_Block.as<PA_TPAhead>(); }
    static std::uint32_t load(std::uint32_t& v) {
        return std::atomic_ref<std::uint32_t>(v).load(std::memory_order_acquire);
    }
    qv::rt::SharedBlock m_Block;
};

// Lines "N<k> X<k>" and where each starts in the file.
struct NumberedProgram {
    NumberedProgram(int lines, const char* letter = "N") {
        offset.push_back(0);
        for (int n = 1; n <= lines; ++n) {
            offset.push_back(static_cast<int>(text.size()));
            text += line(n, letter) + "\n";
        }
        offset.push_back(static_cast<int>(text.size()));
        m_sLetter = letter;
    }
    static std::string line(int n, const char* letter) {
        return letter + std::to_string(n) + " X" + std::to_string(n);
    }
    // The chunk in the block buffer holds lines first..first+count-1 as records 0..count-1.
    void expectChunk(const PA_TPData& data, int first, int count) const {
        ASSERT_EQ(data.bReply, PA_REP_BLOCKS) << "chunk from line " << first;
        ASSERT_EQ(data.bBlockCount, count) << "chunk from line " << first;
        for (int k = 0; k < count; ++k) {
            const PA_TPBlock& r = data.atBlock[k];
            ASSERT_EQ(r.szText, line(first + k, m_sLetter.c_str()))
                << "chunk from line " << first << ", " << k;
            ASSERT_EQ(r.lLine, first + k);
            ASSERT_EQ(r.lPosition, offset[static_cast<std::size_t>(first + k)]);
        }
    }
    std::string text;
    std::vector<int> offset; // offset[n]: where line n starts
    std::string m_sLetter;
};

TEST(IPR_CTextRequest, RefillsTakeTheReadAheadChunksInOrderAcrossTheRingsWrap) {
    // 41 chunks: 0 from the open, 1..40 from line 45 k + 1 (the last of 5 lines); the ring holds 16.
    constexpr int kLines = 45 * 40 + 5;
    Channel ch;
    ch.startFeeder();
    const NumberedProgram program(kLines);
    ch.writeProgram("P", program.text);
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    program.expectChunk(ch.data(), 1, 50);
    AheadView ahead;
    ASSERT_TRUE(ahead.mapped());
    ASSERT_TRUE(ahead.awaitHeld(16));
    int requests = 1;
    for (int chunk = 1; chunk <= 40; ++chunk) {
        SCOPED_TRACE(chunk);
        // A ring left empty means the feeder sleeps since it was full: the refill asks it, and it reads the
        // next chunks ahead after its answer.
        const bool fromRing = ahead.held() > 0;
        const std::uint32_t takenBefore = ahead.taken();
        req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
        ASSERT_EQ(req.IPR_nRefill(), 1);
        const int first = 45 * chunk + 1;
        program.expectChunk(ch.data(), first, chunk < 40 ? 50 : 5);
        // The block buffer as the feeder's answer to the refill's reposition leaves it.
        EXPECT_EQ(ch.data().bRequest, PA_REQ_SEEK);
        EXPECT_EQ(ch.data().lReqLine, first);
        EXPECT_EQ(ch.data().lReqPosition, program.offset[static_cast<std::size_t>(first)]);
        EXPECT_EQ(ahead.taken(), takenBefore + (fromRing ? 1u : 0u));
        if (!fromRing) {
            ++requests;
            ASSERT_TRUE(ahead.awaitHeld(static_cast<std::uint32_t>(std::min(16, 40 - chunk))));
        }
        if (chunk == 1) {
            // The first refill took one of the 16 chunks the open was followed by.
            EXPECT_TRUE(fromRing);
            EXPECT_EQ(ahead.held(), 15u);
        }
    }
    // The open and the refills of chunks 17 and 34 went to the feeder; 38 chunks came from the ring.
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(ahead.taken(), 38u);
    EXPECT_EQ(ch.data().atBlock[4].bLastLine, 1);
    EXPECT_EQ(ch.data().atBlock[5].lLine, kLines + 1);
    EXPECT_EQ(ch.data().atBlock[5].lPosition, static_cast<int>(program.text.size()));
    // The last chunk done: the text goes on after it (not after what was read ahead), and ends.
    req.IPR_rCursor().ucBlocksDone = 5;
    req.IPR_rCursor().nCurLine = kLines + 1;
    EXPECT_EQ(req.IPR_nRefill(), 2);
    EXPECT_EQ(ch.host().m_nState, IPR_END);
}

TEST(IPR_CTextRequest, SeekOpenNextAndCloseDropWhatWasReadAhead) {
    // Chunks from lines 1, 46, .., 451 (50 each) and 496 (5): eleven read ahead after the open.
    Channel ch;
    ch.startFeeder();
    const NumberedProgram program(500);
    const NumberedProgram other(120, "Q");
    ch.writeProgram("P", program.text);
    ch.writeProgram("Q", other.text);
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    AheadView ahead;
    ASSERT_TRUE(ahead.awaitHeld(11));
    req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
    ASSERT_EQ(req.IPR_nRefill(), 1);
    program.expectChunk(ch.data(), 46, 50);
    EXPECT_EQ(ahead.taken(), 1u);

    // A chunk from the current position goes on after the chunk taken, not after the read-ahead.
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_NEXT, nullptr, 96, 0), 1);
    program.expectChunk(ch.data(), 96, 50);
    EXPECT_EQ(ahead.taken(), 1u);
    // ... and is followed by its own read-ahead: 141, 186, .., 411 (50 each) and 456 (45).
    ASSERT_TRUE(ahead.awaitHeld(8));

    // A reposition elsewhere is the feeder's; the read-ahead then goes on from there.
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_SEEK, nullptr, 300, program.offset[300]), 1);
    program.expectChunk(ch.data(), 300, 50);
    EXPECT_EQ(ahead.taken(), 1u);
    ASSERT_TRUE(ahead.awaitHeld(4)); // 345, 390, 435 (50 each), 480 (21)
    req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
    ASSERT_EQ(req.IPR_nRefill(), 1);
    program.expectChunk(ch.data(), 345, 50);
    EXPECT_EQ(ahead.taken(), 2u);

    // Another program: its own chunks, never the first one's.
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "Q", 1, 0), 1);
    other.expectChunk(ch.data(), 1, 50);
    ASSERT_TRUE(ahead.awaitHeld(2)); // 46 (50), 91 (30)
    req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
    ASSERT_EQ(req.IPR_nRefill(), 1);
    other.expectChunk(ch.data(), 46, 50);
    EXPECT_EQ(ahead.taken(), 3u);

    // The close drops the rest, and nothing is read ahead after it: the next refill asks the feeder, which
    // has no program open.
    req.IPR_vSetPAccess(PA_REQ_CLOSE, nullptr, 0, 0);
    EXPECT_EQ(ahead.held(), 0u);
    req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
    EXPECT_EQ(req.IPR_nRefill(), 0);
    EXPECT_EQ(ch.host().m_nState, IPR_ALARM);
    EXPECT_EQ(ahead.taken(), 3u);
}

TEST(IPR_CTextRequest, AnErrorMetWhileReadingAheadIsRaisedWhenItsChunkIsAskedFor) {
    // Line 300 is too long: chunks from 46, 91, 136, 181, 226 are read ahead, the one from 271 is not.
    Channel ch;
    ch.startFeeder();
    NumberedProgram program(299);
    program.text += std::string(400, 'X') + "\nM30\n";
    ch.writeProgram("P", program.text);
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    AheadView ahead;
    ASSERT_TRUE(ahead.awaitHeld(5));
    qv::rt::sleepMs(20); // time for the feeder to meet the long line (the checks hold without it)
    EXPECT_FALSE(ch.alarmBit(kbAlarmFeeder, 11));
    for (int chunk = 1; chunk <= 5; ++chunk) {
        req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
        ASSERT_EQ(req.IPR_nRefill(), 1);
        program.expectChunk(ch.data(), 45 * chunk + 1, 50);
        EXPECT_FALSE(ch.alarmBit(kbAlarmFeeder, 11)) << chunk;
    }
    EXPECT_EQ(ahead.taken(), 5u);
    req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
    EXPECT_EQ(req.IPR_nRefill(), 0);
    EXPECT_EQ(ch.host().m_nState, IPR_ALARM);
    EXPECT_EQ(ch.error().ERR_nGetStatus(), ERR_CIPR::kStatusBlockFeeder);
    EXPECT_TRUE(ch.alarmBit(kbAlarmFeeder, 11));
    EXPECT_EQ(ch.feeder().PA_rGetError().PA_nGetLastError(), PA_ERR_LINE_LONG);
}

TEST(IPR_CTextRequest, NothingReadAheadIsTakenOnceTheFeederHasGone) {
    Channel ch;
    ch.startFeeder();
    const NumberedProgram program(500);
    ch.writeProgram("P", program.text);
    IPR_CTextRequest& req = ch.request();
    ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
    AheadView ahead;
    ASSERT_TRUE(ahead.awaitHeld(11));
    ch.stopFeeder();
    // The refill asks, as it did before there was a read-ahead: nobody answers.
    req.IPR_vSetAnswerTimeout(20ms);
    req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
    EXPECT_EQ(req.IPR_nRefill(), 0);
    EXPECT_TRUE(req.IPR_bNoAnswer());
    EXPECT_EQ(ahead.held(), 11u);
    // The block buffer holds what the feeder left as it stopped, not the chunk from line 46.
    EXPECT_EQ(ch.data().bReply, PA_REP_RESET);
    EXPECT_STREQ(ch.data().atBlock[0].szText, "N1 X1");
}

TEST(IPR_CTextRequest, TheSerialLineAndTheEditorAreNotReadAhead) {
    const NumberedProgram program(120);
    {
        SCOPED_TRACE("DNC operation");
        // The refill of DNC operation asks the feeder to go on from its position: never a chunk read ahead
        // (here the files serve it, so that the feeder has something to read ahead).
        Channel ch;
        ch.startFeeder();
        ch.writeProgram("P", program.text);
        ch.setMode(MAP_Layout::kDnc);
        IPR_CTextRequest& req = ch.request();
        ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "P", 1, 0), 1);
        AheadView ahead;
        ASSERT_TRUE(ahead.awaitHeld(2));
        req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
        ASSERT_EQ(req.IPR_nRefill(), 1);
        EXPECT_EQ(ch.data().bRequest, PA_REQ_NEXT);
        EXPECT_EQ(ahead.taken(), 0u);
        // The feeder went on after the chunk it had delivered.
        EXPECT_STREQ(ch.data().atBlock[0].szText, "N51 X51");
    }
    {
        SCOPED_TRACE("MDI");
        Channel ch(1, 0);
        ch.startFeeder();
        HeldSource source(program.text);
        source.letGo();
        ch.setMode(MAP_Layout::kMdi);
        ch.feeder().PA_vSetMethod(PA_METHOD_DIRECT);
        ch.feeder().PA_vSetEditor(&source);
        IPR_CTextRequest& req = ch.request();
        ASSERT_EQ(req.IPR_bReqPAccess(PA_REQ_OPEN, "MDI", 1, 0), 1);
        ASSERT_EQ(ch.data().bBlockCount, 50);
        AheadView ahead(1, 0);
        ASSERT_TRUE(ahead.mapped());
        EXPECT_EQ(ahead.written(), 0u);
        req.IPR_rCursor().ucBlocksDone = IPR_CTextRequest::kRefillAt;
        ASSERT_EQ(req.IPR_nRefill(), 1);
        EXPECT_STREQ(ch.data().atBlock[0].szText, "N46 X46");
        EXPECT_EQ(ahead.written(), 0u);
        EXPECT_EQ(ahead.taken(), 0u);
    }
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
