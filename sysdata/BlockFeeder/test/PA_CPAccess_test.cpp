// The block feeder with its worker thread, driven through the request handshake as an interpreter drives
// it: write the request, release Cons_Sem, wait on Prod_Sem.
#include "PA_CPAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/clock.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kGenerous{30}; // only a lost answer ever waits this long

// Alarm words of the feeder (bytes in the system map).
constexpr std::size_t kbAlarmFile = 21332;
// The feeder reports DNC failures here, apart from the file failures in the word four bytes before
// it. The constants are byte offsets, and the helpers divide by 4 to index the word: 21336 / 4 is
// word 5334.
constexpr std::size_t kbAlarmSerial = 21336;
constexpr std::size_t kbAlarmFileGraphics = 21772;

// A block record copied out of the shared buffer, so that a whole chunk can be compared with one
// expression. The defaulted comparison covers the text, the position, the line number and the
// last-line flag together.
struct TRecord {
    std::string text;
    int position;
    int line;
    int last;
    bool operator==(const TRecord&) const = default;
};

// Lets GoogleTest print a mismatching record by its fields. It must stay in the namespace of
// TRecord, because it is found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const TRecord& r) {
    return os << "{\"" << r.text << "\", pos " << r.position << ", line " << r.line << ", last " << r.last
              << "}";
}

// A feeder over a system map and a block buffer in memory, with program files in a folder of its own.
class FeederRig {
public:
    // The order matters: the map and the buffer exist and the folders are entered before the
    // feeder starts on them, and the semaphores are opened by name only after the feeder has
    // created them.
    explicit FeederRig(char channel = 0, unsigned char path = 0) : m_nChannel(channel), m_nPath(path) {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pa_feed_XXXXXX";
        m_Dir = mkdtemp(pattern);
        fs::create_directories(m_Dir / "NC" / "Macro");
        m_pMap = std::make_unique<MAP_TData>();
        m_pData = std::make_unique<PA_TPData>();
        m_pMaps = std::make_unique<MAP_CMapMnger>(m_pMap.get());
        m_pMaps->MAP_vSetNCPath(path, (m_Dir.string() + "/NC/").c_str());
        // Root and NC folder both end in a slash, because the file path is made by appending to
        // them ("<root>NC/Macro/9010.nc").
        std::strcpy(MAP_Layout::pszSys(*m_pMap, MAP_Layout::kbSysRoot), (m_Dir.string() + "/").c_str());
        // The third argument, the DNC display ring, is null here; the DNC case further down relies
        // on that.
        m_pFeeder =
            std::make_unique<PA_CPAccess>(m_pMaps.get(), m_pData.get(), nullptr, channel, path, 1, nullptr);
        // The path comes first here and the channel second, the reverse of the feeder's
        // constructor. Path 2 with channel 3 gives "Cons_Sem23".
        PA_vFormatSemNames(path, static_cast<unsigned char>(channel), m_szCons, m_szProd);
        m_ConsSem = std::move(*qv::rt::Semaphore::open(m_szCons));
        m_ProdSem = std::move(*qv::rt::Semaphore::open(m_szProd));
    }
    // The feeder goes first, while the map, the buffer and the semaphores it works with still
    // exist. Its end releases Prod_Sem once more, so the names are removed afterwards; otherwise a
    // later rig with the same path and channel could find that count. The error_code form of
    // remove_all keeps a failed cleanup from throwing out of the destructor.
    ~FeederRig() {
        m_pFeeder.reset();
        qv::rt::Semaphore::remove(m_szCons);
        qv::rt::Semaphore::remove(m_szProd);
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    // Writes the bytes as given, so an offset counted in `text` is also the offset in the file.
    // Folders are not created: a case that needs one beyond NC and NC/Macro has to make it first.
    void writeFile(const std::string& relative, const std::string& text) {
        std::ofstream(m_Dir / relative, std::ios::binary) << text;
    }

    // One request as the interpreter makes it; false when no answer came.
    bool ask(std::uint8_t code, const char* name = nullptr, int line = 1, int position = 0) {
        // Takes away an answer nobody waited for, so that the wait below ends with the answer to
        // this request and not with an older one.
        while (m_ProdSem.tryWait()) {
        }
        m_pData->bRequest = code;
        // Without a name the field keeps what it held. NEXT and SEEK use this, and so does the
        // case that fills the whole field by hand.
        if (name) std::snprintf(m_pData->szProgName, sizeof m_pData->szProgName, "%s", name);
        m_pData->lReqPosition = position;
        m_pData->lReqLine = line;
        // The release hands the buffer to the worker, so every request field has to be written
        // before it, and nothing in the buffer may be touched until Prod_Sem is acquired.
        m_ConsSem.release();
        return m_ProdSem.wait(kGenerous) == qv::rt::WaitResult::Acquired;
    }

    // Copies the delivered records, so the result stays valid when the next request overwrites the
    // buffer.
    std::vector<TRecord> records() const {
        std::vector<TRecord> out;
        for (int k = 0; k < PA_nBlockCount(*m_pData); ++k) {
            const PA_TPBlock& b = m_pData->atBlock[k];
            out.push_back({b.szText, b.lPosition, b.lLine, b.bLastLine});
        }
        return out;
    }
    // Reads a slot whatever the block count is. Cases use it to look at the record just after the
    // last delivered one, where the feeder leaves the start of the next chunk.
    const PA_TPBlock& record(int k) const { return m_pData->atBlock[k]; }
    int reply() const { return MAP_Atomic::ucLoad(m_pData->bReply); } // the feeder's stop writes it unasked
    int count() const { return m_pData->bBlockCount; }

    // Byte 21332 with bit 9, for example, reads word 5333, shifts it right by 9 and keeps the
    // lowest bit.
    bool alarmBit(std::size_t byte, int bit) const {
        return (MAP_Layout::rulSysWord(*m_pMap, static_cast<int>(byte / 4)) >> bit) & 1u;
    }
    // Needed between requests on one rig when the whole word is compared, so that a bit from an
    // earlier request cannot satisfy or spoil the next check.
    void clearAlarms() {
        for (std::size_t byte : {kbAlarmFile, kbAlarmSerial, kbAlarmFileGraphics})
            MAP_Layout::rulSysWord(*m_pMap, static_cast<int>(byte / 4)) = 0;
    }
    // The whole word, for checks that one bit and no other is set, or none at all.
    std::uint32_t alarmWord(std::size_t byte) const {
        return MAP_Layout::rulSysWord(*m_pMap, static_cast<int>(byte / 4));
    }
    // Assigns the word instead of adding to it, so exactly one mode bit stands after the call and
    // the previous mode is gone.
    void setMode(int mode) {
        MAP_Layout::rulSysWord(*m_pMap, MAP_Layout::nModeStatusWord(m_nPath)) =
            1u << (MAP_Layout::kModeStatusBit0 + mode);
    }
    void setMainProg(const char* name) { m_pMaps->MAP_vSetMainProg(m_nPath, name); }

    PA_CPAccess& feeder() { return *m_pFeeder; }
    // Returns once the feeder is destroyed. The buffer and the semaphores belong to the rig and
    // can still be examined, but feeder() must not be called after this.
    void stopFeeder() { m_pFeeder.reset(); }
    PA_TPData& data() { return *m_pData; }
    qv::rt::Semaphore& prodSem() { return m_ProdSem; }
    qv::rt::Semaphore& consSem() { return m_ConsSem; }
    const fs::path& dir() const { return m_Dir; }

private:
    // The rig's channel, for cases that will need to tell channels apart (graphics channels 2 and 3).
    [[maybe_unused]] char m_nChannel;
    unsigned char m_nPath;
    fs::path m_Dir;
    // The map, the buffer and the map manager are declared before the feeder, which holds plain
    // pointers to them. Members are destroyed in reverse, so this order also holds if the
    // constructor throws halfway.
    std::unique_ptr<MAP_TData> m_pMap;
    std::unique_ptr<PA_TPData> m_pData;
    std::unique_ptr<MAP_CMapMnger> m_pMaps;
    std::unique_ptr<PA_CPAccess> m_pFeeder;
    char m_szCons[PA_kSemNameSize] = {};
    char m_szProd[PA_kSemNameSize] = {};
    qv::rt::Semaphore m_ConsSem;
    qv::rt::Semaphore m_ProdSem;
};

std::string numberedLines(int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "N" + std::to_string(n) + " G01 X" + std::to_string(n) + "\n";
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// Files

TEST(PA_CPAccessFile, CleansLinesAndKeepsLineNumbersAndFilePositionsOfTheLinesThatStay) {
    FeederRig rig;
    const std::string text = "%\n"                // line 1, offset 0: dropped
                             "O1000\n"            // line 2, offset 2
                             "\n"                 // line 3, offset 8: blank, dropped
                             "; only a comment\n" // line 4, offset 9: dropped
                             "G01 X10 ;move\n"    // line 5, offset 26: the blank before ';' stays
                             "G02 Y5\r\n"         // line 6, offset 40
                             "X1%Y2\n"            // line 7, offset 48
                             ";\n"                // line 8, offset 54: dropped, counted
                             "M30\n";             // line 9, offset 56
    rig.writeFile("NC/O1000.nc", text);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "O1000"));
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    const std::vector<TRecord> expected = {
        {"O1000", 2, 2, 0}, {"G01 X10 ", 26, 5, 0}, {"G02 Y5", 40, 6, 0}, {"X1", 48, 7, 0}, {"M30", 56, 9, 1},
    };
    EXPECT_EQ(rig.records(), expected);
    // The record after the last one tells where the next chunk starts; the next chunk is the end.
    EXPECT_EQ(rig.record(5).lLine, 10);
    // "M30" starts at 56 and takes 4 bytes with its LF, so the next position is 60, the size of
    // the text.
    EXPECT_EQ(rig.record(5).lPosition, static_cast<int>(text.size()));
    ASSERT_TRUE(rig.ask(PA_REQ_NEXT, nullptr, 10));
    EXPECT_EQ(rig.reply(), PA_REP_END);
    EXPECT_EQ(rig.alarmWord(kbAlarmFile), 0u);
}

TEST(PA_CPAccessFile, LastLineWithoutLineEndIsDeliveredAsReadWithTheLastLineFlag) {
    FeederRig rig;
    rig.writeFile("NC/P1.nc", "G00 X0\nM30 ;end");
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "P1", 1, 0));
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    // The unfinished line keeps its ";end": cleaning is applied to lines that have a line end. Its
    // position is 7, the length of "G00 X0" and its LF.
    const std::vector<TRecord> expected = {{"G00 X0", 0, 1, 0}, {"M30 ;end", 7, 2, 1}};
    EXPECT_EQ(rig.records(), expected);
    EXPECT_EQ(rig.record(2).lLine, 3);
}

TEST(PA_CPAccessFile, RepositionSeeksAndNumbersFromTheRequestLine) {
    FeederRig rig;
    const std::string text = numberedLines(1, 10);
    rig.writeFile("NC/P2.nc", text);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "P2"));
    const int position7 = rig.record(6).lPosition;
    // A byte offset does not tell how many lines lie before it, so the request has to carry the
    // matching line number; the feeder counts on from there.
    ASSERT_TRUE(rig.ask(PA_REQ_SEEK, nullptr, 7, position7));
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    ASSERT_EQ(rig.count(), 4);
    EXPECT_EQ(rig.records()[0], (TRecord{"N7 G01 X7", position7, 7, 0}));
    EXPECT_EQ(rig.records()[3].line, 10);
    EXPECT_EQ(rig.records()[3].last, 1);
}

// The feeder reads the file ahead in large pieces: a seek back into what it read, far back before it,
// forward past it and beyond the end of the file all deliver the lines that stand there, with the
// positions of the text.
TEST(PA_CPAccessFile, SeeksAnywhereInALargeFileDeliverTheLinesThatStandThere) {
    FeederRig rig;
    const std::string text = numberedLines(1, 12000); // some 200 kB
    rig.writeFile("NC/BIG.nc", text);
    std::vector<int> starts = {0, 0}; // starts[n]: offset of line n
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        starts.push_back(static_cast<int>(at + 1));
    auto lineStart = [&](int line) { return starts[static_cast<std::size_t>(line)]; };
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "BIG"));
    ASSERT_TRUE(rig.ask(PA_REQ_NEXT, nullptr, 51));
    struct TCase {
        int line;
        const char* what;
    };
    for (const TCase& c : {TCase{96, "the last records again"}, TCase{11000, "forward past what was read"},
                           TCase{5, "back before it"}, TCase{11990, "near the end"}, TCase{3000, "back"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(rig.ask(PA_REQ_SEEK, nullptr, c.line, lineStart(c.line)));
        ASSERT_EQ(rig.reply(), PA_REP_BLOCKS);
        const int count = rig.count();
        ASSERT_EQ(count, std::min(50, 12001 - c.line));
        for (int k = 0; k < count; ++k) {
            const int n = c.line + k;
            EXPECT_EQ(rig.records()[static_cast<std::size_t>(k)],
                      (TRecord{"N" + std::to_string(n) + " G01 X" + std::to_string(n), lineStart(n), n,
                               n == 12000 ? 1 : 0}));
        }
    }
    // An offset beyond the end counts as the end of the program, not as a failure, so no alarm bit
    // may appear.
    ASSERT_TRUE(rig.ask(PA_REQ_SEEK, nullptr, 12001, static_cast<int>(text.size()) + 100));
    EXPECT_EQ(rig.reply(), PA_REP_END);
    EXPECT_EQ(rig.alarmWord(kbAlarmFile), 0u);
}

TEST(PA_CPAccessFile, FiftyLinesFillAChunkAndTheNextRequestIsTheEnd) {
    FeederRig rig;
    rig.writeFile("NC/P50.nc", numberedLines(1, 50));
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "P50"));
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    ASSERT_EQ(rig.count(), 50);
    EXPECT_EQ(rig.records()[49].line, 50);
    EXPECT_EQ(rig.records()[49].last, 0); // the end is not known yet
    // The chunk was full before the reader met the end of the file, so it takes one more request
    // to learn of it.
    ASSERT_TRUE(rig.ask(PA_REQ_NEXT, nullptr, 51));
    EXPECT_EQ(rig.reply(), PA_REP_END);
}

TEST(PA_CPAccessFile, LineReachingTheRecordLimitIsTheLineTooLongError) {
    // The limit counts the line end: 300 characters and LF fit, 301 and LF reach 302.
    struct Case {
        int length;
        bool tooLong;
    };
    for (const Case& c : {Case{300, false}, Case{301, true}, Case{302, true}, Case{1000, true}}) {
        SCOPED_TRACE(c.length);
        // A new rig for each length, so the alarm word starts at zero and can be compared whole.
        FeederRig rig;
        rig.writeFile("NC/LONG.nc", "G00 X0\nG01 Y1\n" + std::string(c.length, 'X') + "\nM30\n");
        ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "LONG"));
        if (c.tooLong) {
            EXPECT_EQ(rig.reply(), PA_REP_ERROR);
            EXPECT_EQ(rig.alarmWord(kbAlarmFile), 1u << 11);
            EXPECT_EQ(rig.feeder().PA_rGetError().PA_nGetLastError(), PA_ERR_LINE_LONG);
            // The block count names the record of the long line: its number and its beginning.
            const PA_TPBlock* failed = PA_pFailedLine(rig.data());
            ASSERT_NE(failed, nullptr);
            EXPECT_EQ(failed->lLine, 3);
            EXPECT_EQ(std::string(failed->szText, 3), "XXX");
        } else {
            EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
            ASSERT_EQ(rig.count(), 4);
            EXPECT_EQ(std::strlen(rig.record(2).szText), 300u);
            EXPECT_EQ(rig.alarmWord(kbAlarmFile), 0u);
        }
    }
}

TEST(PA_CPAccessFile, GraphicsChannelReportsIntoTheGraphicsAlarmWord) {
    // Channel 3 is a graphics channel. The same bit 11 is expected, but in the graphics word, and
    // the ordinary word must stay clear so that a drawing run raises no machining alarm.
    FeederRig rig(3, 2);
    rig.writeFile("NC/LONG.nc", std::string(400, 'X') + "\n");
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "LONG"));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    EXPECT_TRUE(rig.alarmBit(kbAlarmFileGraphics, 11));
    EXPECT_EQ(rig.alarmWord(kbAlarmFile), 0u);
}

TEST(PA_CPAccessFile, NamesThatWouldLeaveTheFolderOrOverrunAreRefused) {
    FeederRig rig;
    // Files the refused names would reach if they were joined as they stand.
    rig.writeFile("secret.nc", "M30\n");
    // The targets have to exist: opening a missing file raises the same bit 9, so without them a
    // name that was wrongly joined would still pass this case.
    fs::create_directories(rig.dir() / "NC" / "sub");
    rig.writeFile("NC/sub/P.nc", "M30\n");
    rig.writeFile("NC/A..B.nc", "M30\n");
    // "A..B" stays inside the folder and is refused all the same, because it contains two dots in
    // a row.
    for (const char* name : {"../secret", "sub/P", "sub\\P", "..", "", "A..B"}) {
        SCOPED_TRACE(name);
        rig.clearAlarms();
        ASSERT_TRUE(rig.ask(PA_REQ_OPEN, name));
        EXPECT_EQ(rig.reply(), PA_REP_ERROR);
        EXPECT_EQ(rig.alarmWord(kbAlarmFile), 1u << 9);
    }
    // A name that fills the whole field has no terminator: refused, not read past the field.
    rig.clearAlarms();
    // The request below passes no name, since writing one would put a terminator back into the
    // field.
    std::memset(rig.data().szProgName, 'A', PA_kProgNameSize);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    EXPECT_EQ(rig.alarmWord(kbAlarmFile), 1u << 9);
}

TEST(PA_CPAccessFile, ProgramIsFoundWhateverTheCaseOfItsFileName) {
    FeederRig rig;
    // Both the name and the extension differ in case from the "O1234.nc" that the feeder asks for
    // first.
    rig.writeFile("NC/o1234.NC", "G00 X1\n");
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "O1234"));
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    EXPECT_EQ(rig.records(), (std::vector<TRecord>{{"G00 X1", 0, 1, 1}}));
}

TEST(PA_CPAccessFile, MacroProgramsComeFromTheMacroFolderOfTheRoot) {
    FeederRig rig;
    rig.writeFile("NC/Macro/9010.nc", "#1=1\n");
    rig.writeFile("NC/9010.nc", "NOT THE MACRO\n");
    rig.writeFile("NC/O9010.nc", "G00 X9\n");
    rig.writeFile("NC/Macro/9030.nc", "MACRO FOLDER\n");
    rig.writeFile("NC/9030.nc", "G00 X30\n");
    struct Case {
        const char* name;
        const char* first;
    };
    // "9010" is in the macro range 9000 to 9029, "O9010" does not convert to a number, and 9030 is
    // just past the range. 9010 and 9030 exist in both folders with different text, so the first
    // record shows which file was opened.
    for (const Case& c : {Case{"9010", "#1=1"}, Case{"O9010", "G00 X9"}, Case{"9030", "G00 X30"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rig.ask(PA_REQ_OPEN, c.name));
        ASSERT_EQ(rig.reply(), PA_REP_BLOCKS);
        EXPECT_STREQ(rig.record(0).szText, c.first);
    }
}

TEST(PA_CPAccessFile, MissingProgramAndRequestsWithoutAnOpenProgramFail) {
    FeederRig rig;
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "NOPE"));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    // The bits are tested one at a time because the word is not cleared between the three
    // requests: bit 9 for the failed open, bit 8 for NEXT and bit 7 for SEEK without a program.
    EXPECT_TRUE(rig.alarmBit(kbAlarmFile, 9));
    EXPECT_EQ(PA_pFailedLine(rig.data()), nullptr) << "a failure of no line names none";
    ASSERT_TRUE(rig.ask(PA_REQ_NEXT));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    EXPECT_TRUE(rig.alarmBit(kbAlarmFile, 8));
    ASSERT_TRUE(rig.ask(PA_REQ_SEEK, nullptr, 1, 0));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    EXPECT_TRUE(rig.alarmBit(kbAlarmFile, 7));
}

TEST(PA_CPAccessFile, CloseEndsTheProgram) {
    FeederRig rig;
    // Sixty lines leave ten undelivered after the first chunk. An error on the NEXT below
    // therefore comes from the close; a program merely read to its end would answer PA_REP_END.
    rig.writeFile("NC/P.nc", numberedLines(1, 60));
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "P"));
    ASSERT_TRUE(rig.ask(PA_REQ_CLOSE));
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    ASSERT_TRUE(rig.ask(PA_REQ_NEXT, nullptr, 51));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
}

// ---------------------------------------------------------------------------------------------------------
// The MDI editor

class TextSource : public PA_IEditorText {
public:
    explicit TextSource(std::string text) : m_Text(std::move(text)) {}
    // Runs on the feeder's worker thread. The copy is counted and announced before it waits, so
    // the test can tell that the worker is inside it; the wait gives up the lock, which lets letGo
    // and waitForCopy in.
    void PA_vSnapshot(std::vector<PA_TEditorLine>& lines) const override {
        std::unique_lock<std::mutex> lock(m_Lock);
        ++m_nCopies;
        m_Cv.notify_all();
        m_Cv.wait(lock, [&] { return !m_bHold; });
        PA_vSplitEditorText(m_Text, lines);
    }
    // While held, a copy waits; the test sees that a copy has begun.
    void hold() {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bHold = true;
    }
    // The flag changes under the lock, so a copy cannot check it and then miss the notification.
    void letGo() {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bHold = false;
        m_Cv.notify_all();
    }
    // Compares with the total since construction, so it also returns at once for a copy that began
    // before the call.
    void waitForCopy(int n) {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Cv.wait(lock, [&] { return m_nCopies >= n; });
    }

private:
    std::string m_Text;
    mutable std::mutex m_Lock;
    // One condition variable serves both directions, the test waiting for a copy and the copy
    // waiting to be let go; hence notify_all, as notify_one could wake the wrong side.
    mutable std::condition_variable m_Cv;
    mutable int m_nCopies = 0;
    bool m_bHold = false;
};

TEST(PA_CPAccessEditor, ServesTheMdiProgramWithCharacterIndexPositions) {
    FeederRig rig(1, 0);
    // Line 2 holds a Korean comment: positions count characters, not bytes.
    TextSource source("G91 G00 X10\n(\xEA\xB0\x80\xEA\xB0\x80) Y5 ;note\n\n%\nM02\n");
    rig.setMode(MAP_Layout::kMdi);
    rig.feeder().PA_vSetMethod(PA_METHOD_DIRECT);
    rig.feeder().PA_vSetEditor(&source);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, PA_kMdiName, 1, 0));
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    const std::vector<TRecord> expected = {
        {"G91 G00 X10", 0, 1, 0}, {"(\xEA\xB0\x80\xEA\xB0\x80) Y5 ", 12, 2, 0}, {"M02", 29, 5, 1}};
    EXPECT_EQ(rig.records(), expected);
    EXPECT_EQ(rig.record(3).lLine, 6);
    // A chunk from a later line, and the end of the text.
    ASSERT_TRUE(rig.ask(PA_REQ_SEEK, nullptr, 2, 0));
    ASSERT_EQ(rig.count(), 2);
    EXPECT_EQ(rig.records()[0].line, 2);
    ASSERT_TRUE(rig.ask(PA_REQ_NEXT, nullptr, 6, 0));
    EXPECT_EQ(rig.reply(), PA_REP_END);
}

TEST(PA_CPAccessEditor, MainProgramComesFromTheEditorInAutoAndCalledProgramsFromFiles) {
    FeederRig rig(1, 0);
    TextSource source("M98 P100\nM30\n");
    rig.writeFile("NC/O0100.nc", "G00 X1 ;sub\nM99\n");
    rig.setMode(MAP_Layout::kAuto);
    // The requested name has to equal the main program for the editor to be used; O0100 below does
    // not, and is read from its file.
    rig.setMainProg("O0001");
    rig.feeder().PA_vSetMethod(PA_METHOD_DIRECT);
    rig.feeder().PA_vSetEditor(&source);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "O0001"));
    EXPECT_EQ(rig.records(), (std::vector<TRecord>{{"M98 P100", 0, 1, 0}, {"M30", 9, 2, 1}}));
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "O0100"));
    EXPECT_EQ(rig.records(), (std::vector<TRecord>{{"G00 X1 ", 0, 1, 0}, {"M99", 12, 2, 1}}));
    // "MDI" outside MDI operation is a file name like any other.
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, PA_kMdiName));
    // No MDI.nc was written, so the open fails.
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
}

TEST(PA_CPAccessEditor, WithoutAnEditorOrWithAnOverlongLineTheRequestFails) {
    FeederRig rig(1, 0);
    rig.setMode(MAP_Layout::kMdi);
    rig.feeder().PA_vSetMethod(PA_METHOD_DIRECT);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, PA_kMdiName));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    EXPECT_EQ(rig.alarmWord(kbAlarmFile), 1u << 9);

    TextSource source("G00\n" + std::string(PA_kMaxLineLength, 'Y') + "\n");
    rig.feeder().PA_vSetEditor(&source);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, PA_kMdiName));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    // Only bit 11 is tested, since the word was not cleared after the first request set bit 9.
    EXPECT_TRUE(rig.alarmBit(kbAlarmFile, 11));
    // `source` is destroyed before the rig, so the feeder is made to forget it first.
    rig.feeder().PA_vSetEditor(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// DNC operation without a serial source, and the feeder's end

TEST(PA_CPAccessDnc, WithoutASerialSourceReadingFailsButCloseAndResetDoNot) {
    FeederRig rig;
    rig.feeder().PA_vSetMethod(PA_METHOD_DNC);
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, PA_kDncName));
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    EXPECT_TRUE(rig.alarmBit(kbAlarmSerial, 1));
    // These two read nothing from the line, so they succeed without a source; PA_REP_BLOCKS is
    // then a plain acknowledgement.
    for (std::uint8_t code : {PA_REQ_CLOSE, PA_REQ_DNCRESET}) {
        ASSERT_TRUE(rig.ask(code));
        EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    }
}

TEST(PA_CPAccessStop, StoppingReleasesProdSemOnceMoreWithAResetReply) {
    FeederRig rig;
    rig.writeFile("NC/P.nc", "G00\n");
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "P"));
    ASSERT_EQ(rig.reply(), PA_REP_BLOCKS);
    rig.stopFeeder();
    // ask has already consumed the answer to the open, so this count can only come from the stop.
    // No waiting is needed, because the feeder is completely gone by now.
    EXPECT_TRUE(rig.prodSem().tryWait());
    EXPECT_EQ(rig.reply(), PA_REP_RESET);
}

TEST(PA_CPAccessStop, StoppingDuringAChunkAnswersResetNotOldRecords) {
    FeederRig rig(1, 0);
    // This first open leaves PA_REP_BLOCKS and a record in the buffer. A stop that released
    // Prod_Sem without writing its own reply would show up as that old answer.
    rig.writeFile("NC/P.nc", "OLD\n");
    ASSERT_TRUE(rig.ask(PA_REQ_OPEN, "P"));
    TextSource source("G00 X1\n");
    rig.setMode(MAP_Layout::kMdi);
    rig.feeder().PA_vSetMethod(PA_METHOD_DIRECT);
    rig.feeder().PA_vSetEditor(&source);
    source.hold();
    // The request runs on its own thread because it blocks until Prod_Sem is released, which
    // cannot happen while the copy is held.
    auto answer = std::async(std::launch::async, [&] {
        const bool answered = rig.ask(PA_REQ_OPEN, PA_kMdiName);
        return answered ? rig.reply() : -1;
    });
    source.waitForCopy(1);
    // Also on its own thread: the stop waits for the worker, and the worker waits in the copy that
    // this thread has yet to let go.
    auto stop = std::async(std::launch::async, [&] { rig.stopFeeder(); });
    // The stop has told the accessors to give up once it releases Cons_Sem; it cannot finish while the chunk
    // is in progress. Once the copy ends, the chunk gives up.
    while (rig.consSem().count() == 0)
        qv::rt::sleepMs(1);
    // The worker had already taken the request's count from Cons_Sem, so the count seen above came
    // from the stop. Letting the copy go any earlier could let the chunk finish with ordinary
    // blocks.
    source.letGo();
    EXPECT_EQ(answer.get(), PA_REP_RESET);
    stop.get();
}

TEST(PA_CPAccessStop, SemaphoresAreCreatedEmptyWithMaximumOne) {
    FeederRig rig(3, 2);
    auto cons = qv::rt::Semaphore::open("Cons_Sem23");
    auto prod = qv::rt::Semaphore::open("Prod_Sem23");
    ASSERT_TRUE(cons && prod);
    // An empty Prod_Sem makes an interpreter wait for a real answer; a count left at creation
    // would let it read the buffer before any request was served.
    EXPECT_EQ(prod->count(), 0);
    EXPECT_EQ(prod->maximum(), 1);
    EXPECT_EQ(cons->maximum(), 1);
    EXPECT_TRUE(rig.feeder().PA_bIsRunning());
}

} // namespace
