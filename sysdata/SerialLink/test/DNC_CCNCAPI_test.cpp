// The transfer engine over pseudo-terminal pairs (the test is the far end) and over the fake line, its
// sleeps counted instead of slept.
#include "DNC_CCNCAPI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "DNC_TestPorts.h"

namespace {

constexpr char kDc4 = 0x14;
constexpr char kXoff = 0x13;

// The numbers are indices into the settings tables: 9600 baud, 8 data bits, no parity, one stop
// bit. By default the end code is DC4 (index 3), a send does not wait for DC1, and LF goes out
// unchanged.
DNC_TCommpara_tag para(std::uint16_t end = 3, std::uint16_t wait = 0, std::uint16_t lineEnd = 0) {
    return {6, 1, 0, 0, kDNC_FlowXon, end, 0, wait, lineEnd};
}

// An engine on COM1, mapped to a pty; connected and set up.
struct PtyRig {
    // Member order matters: the clock comes before the ports that refer to it, and the engine
    // comes last so that it is destroyed first, while its ports, the pty and the stop byte still
    // exist.
    CountingClock clock;
    PtyPorts ports{clock};
    PtyPair pty;
    TempDir dir;
    char stop = 0;
    std::unique_ptr<DNC_CCNCAPI> engine;

    explicit PtyRig(DNC_TCommpara_tag p = para()) {
        ports.map("COM1", pty.slavePath());
        engine = std::make_unique<DNC_CCNCAPI>(1, &stop, &ports);
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(engine->DNC_bOpenPort(), 1);
        EXPECT_EQ(engine->DNC_bPutParameter(&p), 1);
    }
    bool idle(int timeoutMs = 20000) {
        return waitFor([&] { return engine->GetCommand() == kDNC_CmdIdle; }, timeoutMs);
    }
    DNC_TMondata_tag mon() {
        DNC_TMondata_tag m{};
        engine->DNC_bGetMonData(&m);
        return m;
    }
    // A receive into the file: started, and the DC1 it sends taken.
    void startReceive(const std::string& file) {
        // A failed ASSERT leaves only this helper; the calling test goes on. Taking the DC1 here
        // also keeps it out of later comparisons of the wire.
        ASSERT_EQ(engine->DNC_bGetFileData(dir.file(file).c_str()), 1);
        ASSERT_EQ(pty.read(1), std::string(1, kDNC_Dc1));
    }
};

std::string lines(int n, const std::string& each) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += each;
    return s;
}

} // namespace

TEST(DNC_CCNCAPI, SendsFilesInBlocksWithTheEndCodeOnTheLastAndPausesAfterTheEnd) {
    struct Case {
        const char* name;
        std::string file;
        DNC_TCommpara_tag p;
        std::string wire;
        int lines;
    };
    // The wire column holds the exact bytes expected. An empty file sends nothing, not even the
    // end code. 512 bytes are followed directly by DC4. With kDNC_EndCrLf only the LF is
    // rewritten, so the 6 bytes of "CR LF lines" become 8 and DC4 makes 9, while the line count
    // stays 2.
    const Case cases[] = {
        {"empty", "", para(), "", 0},
        {"512 bytes", std::string(511, 'a') + "\n", para(), std::string(511, 'a') + "\n" + kDc4, 1},
        {"end code 0", "G01\n", para(0), "G01\n", 1},
        {"CR LF kind 2", lines(512, "\n"), para(3, 0, kDNC_EndCrLf), lines(512, "\r\n") + kDc4, 512},
        {"CR LF lines", "A\r\nB\r\n", para(3, 0, kDNC_EndCrLf), std::string("A\r\r\nB\r\r\n") + kDc4, 2},
        {"two blocks", std::string(700, 'b'), para(), std::string(700, 'b') + kDc4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyRig rig(c.p);
        writeFile(rig.dir.file("send.nc"), c.file);
        ASSERT_EQ(rig.engine->DNC_bPDiskAidData(rig.dir.file("send.nc").c_str()), 1);
        EXPECT_EQ(rig.engine->DNC_bGetFileData(rig.dir.file("x.nc").c_str()), 0); // busy: nothing changes
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(rig.pty.read(c.wire.size()), c.wire);
        // Nothing may follow the end code.
        EXPECT_EQ(rig.pty.drain(50), "");
        const DNC_TMondata_tag m = rig.mon();
        EXPECT_EQ(m.nStatus, kDNC_StIdle);
        EXPECT_EQ(m.nFileSize, static_cast<int>(c.file.size()));
        EXPECT_EQ(m.nLineCount, c.lines);
        EXPECT_EQ(m.nByteCount, static_cast<int>(c.wire.size()));
        // Still the name of the file sent; the refused receive into x.nc must not have replaced
        // it.
        EXPECT_STREQ(m.szFileName, rig.dir.file("send.nc").c_str());
        EXPECT_EQ(rig.clock.count(1000), 1u); // the pause after the end of the file
        // Only the 700-byte file is longer than 512 bytes. It goes out in two blocks, and the 5 ms
        // sleep is expected twice.
        if (c.file.size() > 512) {
            EXPECT_EQ(rig.clock.count(5), 2u);
        }
    }
}

TEST(DNC_CCNCAPI, ASendThatWaitsForDc1StartsWhenTheFarEndSendsIt) {
    PtyRig rig(para(3, 1));
    writeFile(rig.dir.file("send.nc"), "N1\n");
    ASSERT_EQ(rig.engine->DNC_bPDiskAidData(rig.dir.file("send.nc").c_str()), 1);
    // Two sleeps of 200 ms show that the start wait is polling; up to then nothing may be on the
    // wire.
    ASSERT_TRUE(waitFor([&] { return rig.clock.count(200) >= 2; }));
    EXPECT_EQ(rig.pty.drain(20), "");
    // The wait takes one byte at each poll: the question mark is dropped, and the DC1 behind it
    // starts the send.
    rig.pty.write(std::string("?") + kDNC_Dc1);
    EXPECT_EQ(rig.pty.read(4), std::string("N1\n") + kDc4);
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
}

TEST(DNC_CCNCAPI, ReceivesIntoAFileThroughTheFilterUntilTheEndCode) {
    struct Case {
        const char* name;
        std::vector<std::string> reads; // each written once the engine has taken the one before
        DNC_TCommpara_tag p;
        std::string file;
        int lines;
    };
    // Strings with a NUL inside are built with an explicit length, as the literal would otherwise
    // end there. In "CR then LF" the filter gets the two bytes in separate blocks, does not see
    // the earlier CR and adds its own, giving CR, CR, LF. In the last case 256 bytes grow to 512,
    // the most the filter can produce from them.
    const Case cases[] = {
        {"one read", {std::string("A\nB\r\nC\n\r") + kDc4}, para(), "A\r\nB\r\nC\n\r", 3},
        {"CR then LF", {"A\r", std::string("\nB") + kDc4}, para(), "A\r\r\nB", 1},
        {"behind the end", {std::string("AB") + kDc4 + "CD\n"}, para(), "AB", 0},
        {"NUL with end code 0", {std::string("G1\n\0G2\n", 7)}, para(0), "G1\r\n", 1},
        {"NUL and DC2 dropped",
         {std::string("G\0\x12"
                      "1",
                      4) +
          kDc4},
         para(),
         "G1",
         0},
        {"256 LFs", {lines(256, "\n") + kDc4}, para(), lines(256, "\r\n"), 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyRig rig(c.p);
        rig.startReceive("recv.nc");
        int before = 0;
        for (const std::string& r : c.reads) {
            ASSERT_TRUE(waitFor([&] { return rig.mon().nByteCount >= before; }));
            rig.pty.write(r);
            // Waits until the engine has taken this piece, or has finished, before the next one is
            // written. Otherwise two pieces could arrive as one block and the filter would see the
            // CR next to its LF.
            ASSERT_TRUE(
                waitFor([&] { return rig.mon().nByteCount > before || rig.engine->GetCommand() == 0; }));
            before = rig.mon().nByteCount;
        }
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(readFile(rig.dir.file("recv.nc")), c.file);
        const DNC_TMondata_tag m = rig.mon();
        EXPECT_EQ(m.nStatus, kDNC_StIdle);
        // Bytes are counted after the filter, so the count matches the file and not the wire.
        EXPECT_EQ(m.nByteCount, static_cast<int>(c.file.size()));
        EXPECT_EQ(m.nLineCount, c.lines);
        EXPECT_EQ(m.nFileSize, 0);
    }
}

TEST(DNC_CCNCAPI, BytesBehindTheEndCodeReachOnlyTheMonitorRing) {
    PtyRig rig;
    std::string monitor;
    rig.clock.setOnSleep([&](unsigned) {
        // Reads the ring while the receive is in its closing step, after the end code has been
        // handled and before the engine turns idle. The check for an empty monitor text makes this
        // happen once.
        if (rig.engine && rig.engine->GetCommand() == kDNC_CmdReceive &&
            rig.engine->GetSubState() == kDNC_SubClose && monitor.empty()) {
            char text[64];
            while (true) {
                const int n = rig.engine->DNC_iGetMonLine(text, 32);
                // The loop ends on an empty text and does not use the returned number.
                if (text[0] == '\0') break;
                monitor += text;
                (void)n;
            }
        }
    });
    rig.startReceive("recv.nc");
    rig.pty.write(std::string("AB") + kDc4 + "CD");
    ASSERT_TRUE(rig.idle());
    // The hook refers to the local monitor string, which is destroyed before the rig, so it must
    // be gone before the test returns.
    rig.clock.setOnSleep(nullptr);
    EXPECT_EQ(readFile(rig.dir.file("recv.nc")), "AB");
    EXPECT_EQ(monitor, std::string("AB") + kDc4 + "CD");
}

TEST(DNC_CCNCAPI, MonitorLinesStopBeforeEachLf) {
    PtyRig rig;
    rig.startReceive("recv.nc");
    rig.pty.write("AB\nCD\n");
    // The 6 bytes sent become 8 in the file, as each LF gains a CR.
    ASSERT_TRUE(waitFor([&] { return rig.mon().nByteCount == 8; }));
    char text[16];
    // The ring holds the bytes as they arrived, without the added CRs. Each call stops in front of
    // the next LF, so that LF opens the text of the following call: "AB", then LF and "CD", then
    // the last LF alone.
    EXPECT_EQ(rig.engine->DNC_iGetMonLine(text, 10), 1);
    EXPECT_STREQ(text, "AB");
    EXPECT_EQ(rig.engine->DNC_iGetMonLine(text, 10), 2);
    EXPECT_STREQ(text, "\nCD");
    EXPECT_EQ(rig.engine->DNC_iGetMonLine(text, 10), 1);
    EXPECT_STREQ(text, "\n");
    EXPECT_EQ(rig.engine->DNC_iGetMonLine(text, 10), 0);
    // No end code was sent, so the receive would go on waiting; the abort ends it, and the status
    // is idle rather than error.
    rig.engine->DNC_vCommandAbort();
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
    EXPECT_EQ(readFile(rig.dir.file("recv.nc")), "AB\r\nCD\r\n"); // a partly received file stays
}

TEST(DNC_CCNCAPI, FailuresEndTransfersInTheErrorStepWithTheirCodes) {
    {
        SCOPED_TRACE("receive file not writable");
        PtyRig rig;
        // Linux lets /dev/full be opened but fails writes to it for lack of space. The start
        // therefore succeeds, and the error appears only when data is written.
        ASSERT_EQ(rig.engine->DNC_bGetFileData("/dev/full"), 1);
        ASSERT_EQ(rig.pty.read(1), std::string(1, kDNC_Dc1));
        rig.pty.write("G01 X1\n");
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StError);
        EXPECT_EQ(rig.engine->GetErrorCode(), kDNC_ErrRecvFile);
    }
    {
        SCOPED_TRACE("peer lost during a receive");
        PtyRig rig;
        rig.startReceive("recv.nc");
        rig.pty.write("G01\n");
        // Waits until the line is counted, 4 bytes plus the added CR, so that the file's content
        // is settled before the far end goes away.
        ASSERT_TRUE(waitFor([&] { return rig.mon().nByteCount == 5; }));
        rig.pty.closeMaster();
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StError);
        EXPECT_EQ(rig.engine->GetErrorCode(), kDNC_ErrOther);
        EXPECT_EQ(readFile(rig.dir.file("recv.nc")), "G01\r\n");
    }
    {
        SCOPED_TRACE("names");
        PtyRig rig;
        const std::string base = rig.dir.path() + "/";
        // Fills the path up to exactly 100 characters, one more than the engine accepts.
        const std::string longName = base + std::string(100 - base.size(), 'n');
        EXPECT_EQ(rig.engine->DNC_bGetFileData(longName.c_str()), 0);
        EXPECT_EQ(rig.engine->GetErrorCode(), kDNC_ErrRecvFile);
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StError);
        // A file exists under the first 99 characters of the long name. An engine that cut the
        // name short would find it and start a send; the expected 0 rules that out.
        writeFile(longName.substr(0, 99), "x\n");
        EXPECT_EQ(rig.engine->DNC_bPDiskAidData(longName.c_str()), 0);
        EXPECT_EQ(rig.engine->GetErrorCode(), kDNC_ErrSendFile);
        EXPECT_EQ(rig.engine->DNC_bPDiskAidData((base + "missing.nc").c_str()), 0);
        EXPECT_EQ(rig.engine->GetErrorCode(), kDNC_ErrSendFile);
        EXPECT_EQ(rig.engine->DNC_bPDiskAidData(longName.substr(0, 99).c_str()), 1); // 99 is whole
        ASSERT_TRUE(rig.idle());
        // A send that succeeds also replaces the error status left by the refused calls.
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
    }
}

TEST(DNC_CCNCAPI, OnTheFakeLineAFailedWriteIsCode7AndAnAbortedHeldSendEndsIdle) {
    CountingClock clock;
    FakePorts ports(clock);
    auto line = ports.line("COM1");
    TempDir dir;
    writeFile(dir.file("send.nc"), "G01 X1\n");
    // The engine also runs without a stop byte.
    DNC_CCNCAPI engine(1, nullptr, &ports);
    ASSERT_EQ(engine.DNC_bOpenPort(), 1);
    const DNC_TCommpara_tag p = para();
    ASSERT_EQ(engine.DNC_bPutParameter(&p), 1);
    {
        std::lock_guard g(line->lock);
        line->failWrites = true;
    }
    ASSERT_EQ(engine.DNC_bPDiskAidData(dir.file("send.nc").c_str()), 1);
    ASSERT_TRUE(waitFor([&] { return engine.GetCommand() == kDNC_CmdIdle; }));
    EXPECT_EQ(engine.GetStatus(), kDNC_StError);
    EXPECT_EQ(engine.GetErrorCode(), kDNC_ErrOther);

    {
        std::lock_guard g(line->lock);
        line->failWrites = false;
        // A stuck line keeps its output queued, so the write cannot finish and goes on polling
        // with sleeps of 0 ms until the abort.
        line->stuck = true;
    }
    ASSERT_EQ(engine.DNC_bPDiskAidData(dir.file("send.nc").c_str()), 1);
    ASSERT_TRUE(waitFor([&] { return clock.count(0) > 100; })); // the write polls
    engine.DNC_vCommandAbort();
    ASSERT_TRUE(waitFor([&] { return engine.GetCommand() == kDNC_CmdIdle; }));
    EXPECT_EQ(engine.GetStatus(), kDNC_StIdle);
    // Declared after the engine, this guard is released first, so the engine's destructor does not
    // run with the line locked.
    std::lock_guard g(line->lock);
    EXPECT_TRUE(line->tx.empty()); // discarded
    EXPECT_EQ(line->sent, "");
}

TEST(DNC_CCNCAPI, AnAbortAsTheTransferEndsLeavesTheEngineIdleAndTheNextTransferWhole) {
    PtyRig rig;
    writeFile(rig.dir.file("send.nc"), "N1\n");
    rig.clock.setOnSleep([&](unsigned ms) {
        // The 1000 ms sleep is the pause after the end of the file. The abort thus comes when all
        // data has gone out but the engine still counts as busy, and it is called from inside the
        // engine's own sleep.
        if (ms == 1000) rig.engine->DNC_vCommandAbort();
    });
    ASSERT_EQ(rig.engine->DNC_bPDiskAidData(rig.dir.file("send.nc").c_str()), 1);
    ASSERT_TRUE(rig.idle());
    rig.clock.setOnSleep(nullptr);
    EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
    EXPECT_EQ(rig.pty.read(4), std::string("N1\n") + kDc4);
    // The next send is not ended by that abort.
    writeFile(rig.dir.file("send2.nc"), std::string(600, 'c'));
    ASSERT_EQ(rig.engine->DNC_bPDiskAidData(rig.dir.file("send2.nc").c_str()), 1);
    // 600 bytes and the DC4. An abort left over from the first send would cut this one short.
    EXPECT_EQ(rig.pty.read(601), std::string(600, 'c') + kDc4);
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
    // An abort while idle touches nothing.
    rig.engine->DNC_vCommandAbort();
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
}

TEST(DNC_CCNCAPI, DestructionDuringAnXoffHeldSendEndsTheWorkerAndClosesThePort) {
    PtyRig rig;
    // One MiB is far more than goes out before the XOFF takes effect, so the send is caught in the
    // middle.
    writeFile(rig.dir.file("send.nc"), std::string(1 << 20, 'x'));
    ASSERT_EQ(rig.engine->DNC_bPDiskAidData(rig.dir.file("send.nc").c_str()), 1);
    ASSERT_TRUE(waitFor([&] { return rig.engine->GetStatus() == kDNC_StSending; }));
    rig.pty.write(std::string(1, kXoff));
    // Collects what was sent before the hold; the second drain must then find nothing.
    const std::string before = rig.pty.drain(50);
    ASSERT_TRUE(waitFor([&] { return rig.clock.count(0) > 100; })); // a write waits
    EXPECT_EQ(rig.pty.drain(50), "");                               // held
    EXPECT_LT(before.size(), std::size_t{1} << 20);
    rig.engine.reset(); // returns: the held write gives up on the abort
    // Uses the same port mapping. The device is opened for exclusive use, so this open succeeds
    // only if the destroyed engine has closed it.
    DNC_CCNCAPI again(1, nullptr, &rig.ports);
    EXPECT_EQ(again.DNC_bOpenPort(), 1); // the port was let go
}

TEST(DNC_CCNCAPI, DncRunReadsLinesAcrossPollsUntilTheEndCode) {
    PtyRig rig;
    ASSERT_EQ(rig.engine->DNC_bGetBufDataOpen(), 1);
    EXPECT_EQ(rig.engine->GetStatus(), kDNC_StDncRun);
    EXPECT_EQ(rig.pty.read(1), std::string(1, kDNC_Dc1));
    EXPECT_EQ(rig.engine->DNC_bGetBufDataOpen(), 0); // already in DNC run
    const auto me = std::this_thread::get_id();
    int polls = 0;
    rig.clock.setOnSleep([&](unsigned ms) {
        // Counts only the 1 ms sleeps of the thread that runs the test, which is the one reading.
        // The rest of the line arrives at its fifth poll, so the read has to keep "N10" until then
        // and return it joined to the rest.
        if (ms == 1 && std::this_thread::get_id() == me && ++polls == 5) rig.pty.write("G01\r\n");
    });
    rig.pty.write("N10");
    char text[304];
    EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkLines);
    EXPECT_STREQ(text, "N10G01\r\n");
    EXPECT_GE(polls, 5);
    rig.clock.setOnSleep(nullptr);

    // Lines that fit the text area are delivered; one byte more is too long.
    for (int n : {300, 301}) {
        rig.pty.write(std::string(static_cast<std::size_t>(n), 'x') + "\n");
        const int r = rig.engine->DNC_nGetBlkBufData(text, 1, 302);
        EXPECT_EQ(r, n == 300 ? kDNC_BlkLines : kDNC_BlkTooLong) << n;
        EXPECT_EQ(std::strlen(text), 301u) << n;
    }
    // Discards any rest of the line that was too long, so that the next read starts with N2.
    rig.engine->InBufClear();
    // The NUL and the DC2 are dropped, so the second read gives "N3" and ends at DC4. "N4" is
    // never delivered, because the run is over and the next read returns kDNC_BlkStopped.
    rig.pty.write(std::string("N2\n\0\x12N3", 7) + kDc4 + "N4\n");
    EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkLines);
    EXPECT_STREQ(text, "N2\n");
    EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkEnd);
    EXPECT_STREQ(text, "N3");
    EXPECT_EQ(rig.engine->GetCommand(), kDNC_CmdIdle);
    EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
    EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkStopped);
}

TEST(DNC_CCNCAPI, DncRunReadsGiveUpOnTheStopByteTheAbortAPortErrorOrASilentLine) {
    {
        SCOPED_TRACE("silent line");
        PtyRig rig;
        ASSERT_EQ(rig.engine->DNC_bGetBufDataOpen(), 1);
        EXPECT_EQ(rig.pty.read(1), std::string(1, kDNC_Dc1));
        // A byte now and then, each one a second inside the bound after the one before, keeps the read
        // going; then the line falls silent in the middle of a block. Each step waits for the engine to
        // have taken the bytes before it.
        const auto me = std::this_thread::get_id();
        const auto taken = [&] {
            DNC_TMondata_tag mon{};
            rig.engine->DNC_bGetMonData(&mon);
            return mon.nByteCount;
        };
        int step = 0;
        rig.clock.setOnSleep([&](unsigned ms) {
            if (ms != 1 || std::this_thread::get_id() != me) return;
            // The count runs on across blocks: 1 after "N", 2 after "1", 3 after the LF, and 9
            // once the six characters of "N2 G01" are in. Only then is the clock moved by the
            // whole bound, which ends the read.
            if ((step == 0 && taken() >= 1) || (step == 1 && taken() >= 2)) {
                rig.clock.advance(kDNC_RunSilenceMs - 1000);
                rig.pty.write(step == 0 ? "1" : "\n");
                ++step;
            } else if (step == 2 && taken() >= 9) {
                rig.clock.advance(kDNC_RunSilenceMs);
            }
        });
        rig.pty.write("N");
        char text[64];
        EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkLines);
        EXPECT_STREQ(text, "N1\n");
        rig.pty.write("N2 G01");
        EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkSilent);
        rig.clock.setOnSleep(nullptr);
        // The unfinished block is handed over together with the silence result.
        EXPECT_STREQ(text, "N2 G01");
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StRunError);
        EXPECT_EQ(rig.engine->GetCommand(), kDNC_CmdIdle);
        EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkStopped);
    }
    {
        SCOPED_TRACE("stop byte");
        PtyRig rig;
        ASSERT_EQ(rig.engine->DNC_bGetBufDataOpen(), 1);
        const auto me = std::this_thread::get_id();
        rig.clock.setOnSleep([&](unsigned ms) {
            // Sets the stop byte while the read is already polling, so the test covers a stop
            // during the wait and not one before it.
            if (ms == 1 && std::this_thread::get_id() == me) rig.stop = 1;
        });
        char text[64];
        EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkStopped);
        rig.clock.setOnSleep(nullptr);
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
    }
    {
        SCOPED_TRACE("abort");
        PtyRig rig;
        ASSERT_EQ(rig.engine->DNC_bGetBufDataOpen(), 1);
        std::thread other([&] {
            // The abort comes from a second thread, since this one is inside the read. The number
            // of sleeps serves as the sign that the read is waiting.
            waitFor([&] { return rig.clock.total() > 200; });
            rig.engine->DNC_vCommandAbort();
        });
        char text[64];
        EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkStopped);
        other.join();
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StIdle);
    }
    {
        SCOPED_TRACE("peer lost");
        PtyRig rig;
        ASSERT_EQ(rig.engine->DNC_bGetBufDataOpen(), 1);
        rig.pty.closeMaster();
        char text[64];
        // The closed far end makes the port fail, which ends the run with an error status, unlike
        // the stop byte and the abort, which leave it idle.
        EXPECT_EQ(rig.engine->DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkPortError);
        EXPECT_EQ(rig.engine->GetStatus(), kDNC_StRunError);
        EXPECT_EQ(rig.engine->GetError(), kDNC_ErrOther);
        EXPECT_EQ(rig.engine->GetCommand(), kDNC_CmdIdle);
    }
}

TEST(DNC_CCNCAPI, DncRunReadOfWhatHasArrivedFiltersAtMost130Bytes) {
    PtyRig rig;
    // Room for the worst case: each byte taken is an LF that gains a CR, plus the closing zero.
    char text[2 * kDNC_BufDataMax + 1];
    int length = -1;
    EXPECT_EQ(rig.engine->DNC_nGetBufData(text, 10, &length), kDNC_BufNotRun);
    ASSERT_EQ(rig.engine->DNC_bGetBufDataOpen(), 1);
    rig.pty.write(lines(131, "\n"));
    // All 131 bytes must be waiting, or the read below could come back short of its limit for lack
    // of data.
    ASSERT_TRUE(waitFor([&] { return rig.engine->InBufCnt() == 131; }));
    EXPECT_EQ(rig.engine->DNC_nGetBufData(text, 0, &length), kDNC_BufText);
    EXPECT_EQ(length, 0);
    // 131 bytes are asked for but 130 are taken, and they become 260. One LF stays queued; with
    // "X" and DC4 it makes the 3 bytes awaited below, which yield CR, LF and "X".
    EXPECT_EQ(rig.engine->DNC_nGetBufData(text, 131, &length), kDNC_BufText);
    EXPECT_EQ(length, 260);
    EXPECT_EQ(std::string(text), lines(130, "\r\n"));
    rig.pty.write(std::string("X") + kDc4);
    ASSERT_TRUE(waitFor([&] { return rig.engine->InBufCnt() == 3; }));
    EXPECT_EQ(rig.engine->DNC_nGetBufData(text, 130, &length), kDNC_BufEnd);
    EXPECT_STREQ(text, "\r\nX");
    EXPECT_EQ(rig.engine->GetCommand(), kDNC_CmdIdle);
}

TEST(DNC_CCNCAPI, AnInjectedFramingErrorEndsTheDncRunWithStatusMinusOne) {
    CountingClock clock;
    FakePorts ports(clock);
    auto line = ports.line("COM1");
    DNC_CCNCAPI engine(1, nullptr, &ports);
    ASSERT_EQ(engine.DNC_bOpenPort(), 1);
    ASSERT_EQ(engine.DNC_bGetBufDataOpen(), 1);
    // Two good bytes are waiting when the error is set. The read must still fail, because a line
    // error is reported before the data.
    line->arrive("N1");
    {
        std::lock_guard g(line->lock);
        line->errors = kDNC_LineFrame;
    }
    char text[64];
    EXPECT_EQ(engine.DNC_nGetBlkBufData(text, 1, sizeof text), kDNC_BlkPortError);
    EXPECT_EQ(engine.GetStatus(), kDNC_StRunError);
    EXPECT_EQ(engine.GetError(), kDNC_ErrFrame);
    EXPECT_EQ(engine.GetErrorCode(), 0); // the error code is not changed
}
