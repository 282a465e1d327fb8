// The DNC source of the block feeder: requests served as the feeder's worker serves them, with a
// pseudo-terminal pair's master as the far end of the serial line (or the serial engine's fake line).
#include "PA_CDNCAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DNC_TestPorts.h"
#include "MAP_CMapMnger.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PA_CError.h"
#include "PA_CPAccess.h"
#include "PA_TPDNCBuff.h"
#include "PG_AFQueLayout.h"

namespace {

constexpr char kDc4 = 0x14;
constexpr std::size_t kbAlarmSerial = 21336;
constexpr std::size_t kbAlarmFile = 21332;

static_assert(PA_kbRingWriterAbort == PG_AFQueLayout::kbWriterAbort);

struct DncRig {
    CountingClock clock;
    PtyPorts ports{clock};
    PtyPair pty;
    std::unique_ptr<MAP_TData> map = std::make_unique<MAP_TData>();
    std::unique_ptr<PA_TPData> data = std::make_unique<PA_TPData>();
    std::vector<std::uint8_t> ring = std::vector<std::uint8_t>(PG_AFQueLayout::kBytes);
    std::unique_ptr<PA_TPDNCBuff> buff = std::make_unique<PA_TPDNCBuff>();
    std::unique_ptr<PA_CError> error;
    std::unique_ptr<PA_CDNCAccess> dnc;
    TempDir dir;

    DncRig() {
        ports.map("COM1", pty.slavePath());
        ports.map("COM2", pty.slavePath());
        std::filesystem::create_directories(dir.file("NC"));
        std::snprintf(MAP_Layout::pszSys(*map, MAP_Layout::bNCPath(0)), MAP_Layout::kNCPathCap, "%s/NC/",
                      dir.path().c_str());
        setDouble(MAP_Layout::nKind3(0, 2), 0); // port 1
        settings(1, 9600, 2, 7, 1, 3);
        error = std::make_unique<PA_CError>(map.get(), 0, 0);
        dnc =
            std::make_unique<PA_CDNCAccess>(map.get(), data.get(), reinterpret_cast<PG_TAFQue*>(ring.data()),
                                            buff.get(), 0, 0, error.get(), &ports);
    }
    ~DncRig() { dnc.reset(); }

    void setDouble(int index, double v) { MAP_Layout::rdSys(*map, index) = v; }
    void settings(int port, double baud, double parity, double dataBits, double stop, double end) {
        setDouble(MAP_Layout::nKind1(0, 0 + port), baud);
        setDouble(MAP_Layout::nKind1(0, 2 + port), parity);
        setDouble(MAP_Layout::nKind1(0, 4 + port), dataBits);
        setDouble(MAP_Layout::nKind1(0, 6 + port), stop);
        setDouble(MAP_Layout::nKind1(0, 8 + port), end);
    }
    std::uint32_t alarms(std::size_t byte) const {
        return MAP_Layout::rulSysWord(*map, static_cast<int>(byte / 4));
    }

    // One request, served on a thread of its own as the feeder's worker serves it; the far end acts
    // meanwhile.
    void ask(std::uint8_t code, const char* name = nullptr, int line = 1,
             const std::function<void()>& farEnd = {}) {
        data->bRequest = code;
        if (name) std::snprintf(data->szProgName, sizeof data->szProgName, "%s", name);
        data->lReqLine = line;
        data->lReqPosition = 0;
        auto served = std::async(std::launch::async, [this] { dnc->PA_vProcess(); });
        if (farEnd) farEnd();
        ASSERT_EQ(served.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    }
    // Opens "DNC": the far end takes the DC1 and sends the text.
    void start(const std::string& text) {
        ask(PA_REQ_OPEN, PA_kDncName, 1, [&] {
            EXPECT_EQ(pty.read(1), std::string(1, kDNC_Dc1));
            pty.write(text);
        });
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (int k = 0; k < PA_nBlockCount(*data); ++k)
            out.push_back(data->atBlock[k].szText);
        return out;
    }
    int reply() const { return data->bReply; }
};

std::string numbered(int first, int last) {
    std::string s;
    for (int n = first; n <= last; ++n)
        s += "N" + std::to_string(n) + "\n";
    return s;
}

} // namespace

TEST(PA_CDNCAccess, SerialSettingsComeFromTheMapOfThePortAndOthersAreRefused) {
    struct Case {
        const char* name;
        double port, baud, parity, dataBits, stop, end;
        int reply;
        std::uint8_t parityCode, byteSize, stopCode, eot;
        std::uint32_t baudRate;
    };
    const Case cases[] = {
        {"7E1 DC4", 0, 9600, 2, 7, 1, 3, PA_REP_BLOCKS, kDNC_ParEven, 7, 0, 0x14, 9600},
        {"8O2 ETX", 0, 19200, 1, 8, 2, 1, PA_REP_BLOCKS, kDNC_ParOdd, 8, 2, 0x03, 19200},
        {"port 2", 1, 1200, 0, 8, 1, 2, PA_REP_BLOCKS, kDNC_ParNone, 8, 0, 0x04, 1200},
        {"parity 3", 0, 9600, 3, 7, 1, 3, PA_REP_ERROR, 0, 0, 0, 0, 0},
        {"baud 14400", 0, 14400, 2, 7, 1, 3, PA_REP_ERROR, 0, 0, 0, 0, 0},
        {"baud 0", 0, 0, 2, 7, 1, 3, PA_REP_ERROR, 0, 0, 0, 0, 0},
        {"port 3", 2, 9600, 2, 7, 1, 3, PA_REP_ERROR, 0, 0, 0, 0, 0},
        {"end code 4", 0, 9600, 2, 7, 1, 4, PA_REP_ERROR, 0, 0, 0, 0, 0},
        {"9600.5", 0, 9600.5, 2, 7, 1, 3, PA_REP_ERROR, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DncRig rig;
        rig.setDouble(MAP_Layout::nKind3(0, 2), c.port);
        const int k = static_cast<int>(c.port) + 1;
        rig.settings(k, c.baud, c.parity, c.dataBits, c.stop, c.end);
        if (c.reply == PA_REP_ERROR) {
            rig.ask(PA_REQ_OPEN, PA_kDncName);
            EXPECT_EQ(rig.reply(), PA_REP_ERROR);
            EXPECT_TRUE(rig.alarms(kbAlarmSerial) & (1u << 1)); // feeder error 5
            EXPECT_FALSE(rig.dnc->PA_rGetEngine().IsOpen());
            continue;
        }
        rig.start(std::string("G01\n") + static_cast<char>(c.eot));
        EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
        const DNC_CCNCAPI& e = rig.dnc->PA_rGetEngine();
        EXPECT_EQ(e.GetPortNumber(), k);
        EXPECT_EQ(e.GetParity(), c.parityCode);
        EXPECT_EQ(e.GetByteSize(), c.byteSize);
        EXPECT_EQ(e.GetStopBits(), c.stopCode);
        EXPECT_EQ(e.GetEot(), c.eot);
        EXPECT_EQ(e.GetBaud(), c.baudRate);
        EXPECT_EQ(e.GetFlow(), kDNC_FlowXon);
        EXPECT_EQ(e.GetStartWait(), 0);
        EXPECT_EQ(e.GetLineEnd(), kDNC_EndLf);
    }
}

TEST(PA_CDNCAccess, CallCodesAreWordsOutsideComments) {
    DncRig rig;
    rig.setDouble(MAP_Layout::nKind1(0, 85), 65.1);
    rig.setDouble(MAP_Layout::nKind1(0, 86), 66);
    rig.setDouble(MAP_Layout::nKind1(0, 87), 3); // below 4: not a call code
    rig.setDouble(MAP_Layout::nKind1(0, 95), 30);
    rig.setDouble(MAP_Layout::nKind1(0, 96), 6);
    struct Case {
        const char* text;
        bool call;
    };
    const Case cases[] = {
        {"N10 M98 P1234", true}, {"M98P1234", true},    {"(M98) G01 X1", false}, {"G01 (CALL M98 P1)", false},
        {"M980", false},         {"N5 G65.1 P9", true}, {"G65 P9", false},       {"G66 P9010", true},
        {"G66.1 P9", false},     {"G03 X1", false},     {"N20 M30", false},      {"T1 M06", false},
        {"T1 M6", true},         {"X1.M98", true},      {"G1M98", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.dnc->PA_bIsCallBlock(c.text), c.call) << c.text;
    rig.setDouble(MAP_Layout::nKind1(0, 85), 65);
    EXPECT_TRUE(rig.dnc->PA_bIsCallBlock("G65 P9"));
    EXPECT_FALSE(rig.dnc->PA_bIsCallBlock("G65.1 P9"));
}

TEST(PA_CDNCAccess, ACallEndsTheChunkWithTheFillerAndTheLinesGoOnAfterTheCalledProgram) {
    DncRig rig;
    std::ofstream(rig.dir.file("NC/1234.nc")) << "N1 G01 X1\nM99\n";
    rig.start("N10 G01 X1\n(M98) N20\nN30 M98 P1234\nN40 X2\n");
    ASSERT_EQ(rig.reply(), PA_REP_BLOCKS);
    EXPECT_EQ(rig.texts(),
              (std::vector<std::string>{"N10 G01 X1", "(M98) N20", "N30 M98 P1234", PA_kDncFiller}));
    EXPECT_EQ(rig.data->atBlock[2].lLine, 3);
    EXPECT_EQ(rig.data->atBlock[3].lLine, 4); // the serial line counter
    // The called program from its file, then back to the serial line.
    rig.ask(PA_REQ_OPEN, "1234");
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    EXPECT_EQ(rig.texts(), (std::vector<std::string>{"N1 G01 X1", "M99"}));
    rig.ask(PA_REQ_OPEN, PA_kDncName, 4, [&] { rig.pty.write(std::string(1, kDc4)); });
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    ASSERT_FALSE(rig.texts().empty());
    EXPECT_EQ(rig.texts()[0], "N40 X2");
    EXPECT_EQ(rig.data->atBlock[0].lLine, 4);
    // The display ring holds every serial block, cleaned, with its line.
    EXPECT_STREQ(rig.buff->atEntry[2].szText, "N30 M98 P1234");
    EXPECT_EQ(rig.buff->atEntry[2].lLine, 3);
    EXPECT_STREQ(rig.buff->atEntry[4].szText, " "); // the end
    EXPECT_EQ(rig.buff->lWriteIdx, 5);
}

TEST(PA_CDNCAccess, FullChunksCarryTheirLastFiveRecordsOverAndAFreshStartDoesNot) {
    DncRig rig;
    rig.start(numbered(1, 60));
    ASSERT_EQ(rig.reply(), PA_REP_BLOCKS);
    ASSERT_EQ(rig.data->bBlockCount, 50);
    EXPECT_EQ(rig.texts()[49], "N50");
    rig.ask(PA_REQ_NEXT, nullptr, 46, [&] { rig.pty.write(std::string(1, kDc4)); });
    ASSERT_EQ(rig.reply(), PA_REP_BLOCKS);
    std::vector<std::string> expected;
    for (int n = 46; n <= 60; ++n)
        expected.push_back("N" + std::to_string(n));
    expected.push_back(" ");
    EXPECT_EQ(rig.texts(), expected);
    EXPECT_EQ(rig.data->atBlock[0].lLine, 46);
    EXPECT_EQ(rig.data->atBlock[15].bLastLine, 1);
    rig.ask(PA_REQ_NEXT, nullptr, 61);
    EXPECT_EQ(rig.reply(), PA_REP_END);

    // A second start begins at record 0, so does one after a called program's full chunk of a file.
    rig.start(numbered(1, 50));
    ASSERT_EQ(rig.data->bBlockCount, 50);
    rig.start(std::string("N7\n") + kDc4);
    EXPECT_EQ(rig.texts()[0], "N7");
    EXPECT_EQ(rig.data->atBlock[0].lLine, 1);
    std::ofstream(rig.dir.file("NC/50.nc")) << numbered(1, 50);
    rig.ask(PA_REQ_OPEN, "50");
    ASSERT_EQ(rig.data->bBlockCount, 50);
    rig.ask(PA_REQ_DNCRESET);
    rig.start(std::string("N8\n") + kDc4);
    EXPECT_EQ(rig.texts()[0], "N8");
}

TEST(PA_CDNCAccess, TheDisplayRingWrapsAndEveryStartClearsIt) {
    DncRig rig;
    rig.buff->lWriteIdx = 398;
    rig.buff->lDisplay = 77;
    rig.start("N1\nN2\nM98 P1\n");
    // The start cleared the index before the first block.
    EXPECT_EQ(rig.buff->lWriteIdx, 3);
    EXPECT_EQ(rig.buff->lDisplay, 0);
    rig.buff->lWriteIdx = 399;
    rig.ask(PA_REQ_NEXT, nullptr, 4, [&] { rig.pty.write("N4\n(x)\nM98 P2\n"); });
    EXPECT_STREQ(rig.buff->atEntry[399].szText, "N4");
    EXPECT_STREQ(rig.buff->atEntry[0].szText, "(x)");
    EXPECT_EQ(rig.buff->lWriteIdx, 2);
    rig.buff->lDisplay = 5;
    rig.start(std::string("N9\n") + kDc4);
    EXPECT_STREQ(rig.buff->atEntry[0].szText, "N9");
    EXPECT_EQ(rig.buff->lWriteIdx, 2);
    EXPECT_EQ(rig.buff->lDisplay, 0);
}

TEST(PA_CDNCAccess, TheWriterAbortByteRepositionAndLongLinesAnswerAsTheFeederDoes) {
    {
        SCOPED_TRACE("writer abort");
        DncRig rig;
        rig.ask(PA_REQ_OPEN, PA_kDncName, 1, [&] {
            EXPECT_EQ(rig.pty.read(1), std::string(1, kDNC_Dc1));
            std::atomic_ref<std::uint8_t>(rig.ring[PG_AFQueLayout::kbWriterAbort]).store(1);
        });
        EXPECT_EQ(rig.reply(), PA_REP_RESET);
    }
    {
        SCOPED_TRACE("reposition");
        DncRig rig;
        rig.start(std::string("N1\n") + kDc4);
        rig.ask(PA_REQ_SEEK, PA_kDncName);
        EXPECT_EQ(rig.reply(), PA_REP_ERROR);
        EXPECT_TRUE(rig.alarms(kbAlarmSerial) & (1u << 2)); // feeder error 6
    }
    {
        SCOPED_TRACE("301 and 302 characters");
        DncRig rig;
        rig.start(std::string(300, 'X') + "\n" + std::string(301, 'Y') + "\n");
        EXPECT_EQ(rig.reply(), PA_REP_ERROR);
        EXPECT_TRUE(rig.alarms(kbAlarmFile) & (1u << 11)); // feeder error 4
        EXPECT_EQ(std::strlen(rig.data->atBlock[0].szText), 300u);
        EXPECT_EQ(rig.buff->lWriteIdx, 1); // the long line was never delivered
    }
}

TEST(PA_CDNCAccess, AResetDisconnectsAndANewStartFollowsAtOnce) {
    DncRig rig;
    rig.start("N1 M98 P1\n");
    ASSERT_TRUE(rig.dnc->PA_rGetEngine().IsOpen());
    rig.ask(PA_REQ_DNCRESET);
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    EXPECT_FALSE(rig.dnc->PA_rGetEngine().IsOpen());
    EXPECT_EQ(rig.dnc->PA_rGetEngine().GetCommand(), kDNC_CmdIdle);
    rig.start("N2 M98 P2\n");
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    EXPECT_EQ(rig.texts()[0], "N2 M98 P2");
    // A reset while a chunk waits for the line: the read gives up, the port closes after it.
    auto waiting = std::async(std::launch::async, [&] {
        rig.data->bRequest = PA_REQ_NEXT;
        rig.dnc->PA_vProcess();
    });
    ASSERT_TRUE(waitFor([&] { return rig.clock.count(1) > 50; }));
    rig.dnc->PA_vSetExitResetOn();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(rig.reply(), PA_REP_RESET);
}

TEST(PA_CDNCAccess, AFramingErrorOnTheLineIsTheSerialReceiveErrorAndNoBlock) {
    CountingClock clock;
    FakePorts ports(clock);
    auto line = ports.line("COM1");
    auto map = std::make_unique<MAP_TData>();
    auto data = std::make_unique<PA_TPData>();
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 1)) = 9600;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 3)) = 2;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 5)) = 7;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 7)) = 1;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 9)) = 3;
    PA_CError error(map.get(), 0, 0);
    PA_CDNCAccess dnc(map.get(), data.get(), nullptr, nullptr, 0, 0, &error, &ports);
    line->arrive("N1 G01");
    {
        std::lock_guard g(line->lock);
        line->errors = kDNC_LineFrame;
    }
    data->bRequest = PA_REQ_OPEN;
    std::snprintf(data->szProgName, sizeof data->szProgName, "%s", PA_kDncName);
    // The start discards what waited; the error comes with the next bytes, once, at the first poll of the
    // run's read in this thread (however many sleeps the engine's worker made before).
    const auto me = std::this_thread::get_id();
    bool injected = false;
    clock.setOnSleep([&](unsigned ms) {
        if (ms != 1 || std::this_thread::get_id() != me || injected ||
            dnc.PA_rGetEngine().GetCommand() != kDNC_CmdDncRun)
            return;
        injected = true;
        line->arrive("N1 G01\n");
        std::lock_guard g(line->lock);
        line->errors = kDNC_LineFrame;
    });
    dnc.PA_vProcess();
    clock.setOnSleep(nullptr);
    EXPECT_EQ(data->bReply, PA_REP_ERROR);
    EXPECT_EQ(error.PA_nGetLastError(), PA_ERR_SERIAL_RECV);
    EXPECT_EQ(dnc.PA_rGetEngine().GetStatus(), kDNC_StRunError);
    EXPECT_EQ(dnc.PA_rGetEngine().GetError(), kDNC_ErrFrame);
}

// Half a program, then the far end stops sending: the chunk ends with the serial receive error once the
// line has been silent for the engine's bound, and the blocks before it had been delivered.
TEST(PA_CDNCAccess, ALineThatFallsSilentEndsWithTheSerialReceiveError) {
    DncRig rig;
    rig.start(numbered(1, 50) + "N51 G01 X");
    ASSERT_EQ(rig.reply(), PA_REP_BLOCKS);
    ASSERT_EQ(rig.data->bBlockCount, 50);
    // Every poll of the read finds the bound passed since the last byte.
    rig.clock.setOnSleep([&](unsigned ms) {
        if (ms == 1) rig.clock.advance(kDNC_RunSilenceMs);
    });
    rig.ask(PA_REQ_NEXT, nullptr, 46);
    rig.clock.setOnSleep(nullptr);
    EXPECT_EQ(rig.reply(), PA_REP_ERROR);
    EXPECT_EQ(rig.error->PA_nGetLastError(), PA_ERR_SERIAL_RECV);
    EXPECT_TRUE(rig.alarms(kbAlarmSerial) & (1u << 3)); // feeder error 7
    EXPECT_EQ(rig.dnc->PA_rGetEngine().GetStatus(), kDNC_StRunError);
    EXPECT_EQ(rig.buff->lWriteIdx, 50); // every whole line before the silence was shown
    // A reset and a new start work as before.
    rig.ask(PA_REQ_DNCRESET);
    rig.start(std::string("N9\n") + kDc4);
    EXPECT_EQ(rig.reply(), PA_REP_BLOCKS);
    EXPECT_EQ(rig.texts()[0], "N9");
}

// Through the feeder's handshake: the AUTO feeder with the display ring serves DNC operation, and its end
// while a serial read waits lets the waiting interpreter go with a reset.
TEST(PA_CDNCAccess, TheFeederWithTheDisplayRingServesDncAndEndsWhileAReadWaits) {
    CountingClock clock;
    PtyPorts ports(clock);
    PtyPair pty;
    auto map = std::make_unique<MAP_TData>();
    auto data = std::make_unique<PA_TPData>();
    auto buff = std::make_unique<PA_TPDNCBuff>();
    MAP_CMapMnger maps(map.get());
    std::snprintf(MAP_Layout::pszSys(*map, MAP_Layout::kbSysRoot), MAP_Layout::kSysRootCap, "%s/",
                  ports.folder().c_str());
    ports.map("COM1", pty.slavePath());
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 1)) = 9600;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 3)) = 2;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 5)) = 7;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 7)) = 1;
    MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 9)) = 3;
    char cons[PA_kSemNameSize], prod[PA_kSemNameSize];
    PA_vFormatSemNames(0, 0, cons, prod);
    qv::rt::Semaphore::remove(cons); // counts an earlier run of this instance left
    qv::rt::Semaphore::remove(prod);
    auto feeder = std::make_unique<PA_CPAccess>(&maps, data.get(), buff.get(), 0, 0, 1, nullptr);
    feeder->PA_vSetMethod(PA_METHOD_DNC);
    auto consSem = qv::rt::Semaphore::open(cons);
    auto prodSem = qv::rt::Semaphore::open(prod);
    ASSERT_TRUE(consSem && prodSem);
    data->bRequest = PA_REQ_OPEN;
    std::snprintf(data->szProgName, sizeof data->szProgName, "%s", PA_kDncName);
    data->lReqLine = 1;
    consSem->release();
    ASSERT_EQ(pty.read(1), std::string(1, kDNC_Dc1));
    pty.write("N1 G01 X1\nN2 M98 P5\n");
    ASSERT_EQ(prodSem->wait(std::chrono::seconds(30)), qv::rt::WaitResult::Acquired);
    EXPECT_EQ(data->bReply, PA_REP_BLOCKS);
    ASSERT_EQ(data->bBlockCount, 3);
    EXPECT_STREQ(data->atBlock[2].szText, PA_kDncFiller);
    EXPECT_EQ(buff->lWriteIdx, 2);
    // The next chunk waits for lines that do not come; the feeder's end ends it.
    data->bRequest = PA_REQ_NEXT;
    consSem->release();
    waitFor([] { return false; }, 200); // the read has begun (the feeder's own ports sleep for real)
    feeder.reset();
    ASSERT_EQ(prodSem->wait(std::chrono::seconds(30)), qv::rt::WaitResult::Acquired);
    EXPECT_EQ(MAP_Atomic::ucLoad(data->bReply), PA_REP_RESET);
    qv::rt::Semaphore::remove(cons);
    qv::rt::Semaphore::remove(prod);
}
