// The port layer: names and settings, reads and writes under line errors and flow control, on the fake
// line and on pseudo-terminals.
#include "DNC_CComm.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DNC_CCNCAPI.h"
#include "DNC_TestPorts.h"

namespace {

// The protected members, for the tests.
class TestComm : public DNC_CComm {
public:
    using DNC_CComm::bSendBufTest;
    using DNC_CComm::DNC_CComm;
    using DNC_CComm::GetAbortFlag;
    using DNC_CComm::rcvdBufTest;
    using DNC_CComm::ReadCommBlock;
    using DNC_CComm::sendStartProc;
    using DNC_CComm::SetAbortFlag;
    using DNC_CComm::SetupConnection;
    using DNC_CComm::WriteCommBlock;
};

// Every argument is a table index, not a value: baud 4 stands for 2400 and 12 for 256000, data 0
// for seven bits and 1 for eight, stop 1 for one and a half. The return fills the struct by
// position, so the parameter order must match the field order of DNC_TCommpara_tag.
DNC_TCommpara_tag para(std::uint16_t baud, std::uint16_t data, std::uint16_t parity, std::uint16_t stop = 0,
                       std::uint16_t flow = kDNC_FlowXon, std::uint16_t end = 3, std::uint16_t start = 0,
                       std::uint16_t wait = 1, std::uint16_t lineEnd = 0) {
    return {baud, data, parity, stop, flow, end, start, wait, lineEnd};
}

// Members are built in the order written: ports takes a reference to clock, and com1 comes from
// ports. Moving one above another would use an object that is not yet constructed. COM1 is the one
// line the rig asks for, so tests that need a dead port use another number.
struct FakeRig {
    CountingClock clock;
    FakePorts ports{clock};
    std::shared_ptr<FakeLine> com1 = ports.line("COM1");
};

} // namespace

TEST(DNC_CComm, PortNumbersOutsideTheTableOpenCom1AndAnUnlistedNameStaysClosed) {
    FakeRig rig;
    struct Case {
        int number;
        bool opens;
    };
    // Numbers outside the table at either end (-1 and 13) fall back to COM1. 0 and 2 do not fall
    // back, and their ports cannot be opened on this rig.
    for (const Case c : {Case{-1, true}, Case{13, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        TestComm comm(c.number, &rig.ports);
        EXPECT_EQ(comm.IsOpen(), false) << c.number; // left closed after construction
        // PortConnection returns null on failure, and IsOpen has to agree with it on the next
        // line.
        EXPECT_EQ(comm.PortConnection() != nullptr, c.opens) << c.number;
        EXPECT_EQ(comm.IsOpen(), c.opens) << c.number;
    }
}

TEST(DNC_CComm, ATransferOnAPortThatDidNotOpenIsErrorCode8) {
    FakeRig rig;
    // Port number 0 is one that does not open here, as the test above shows, so each engine call
    // below meets a closed port.
    DNC_CCNCAPI engine(0, nullptr, &rig.ports);
    EXPECT_EQ(engine.DNC_bOpenPort(), 0);
    TempDir dir;
    // The file really exists, so the refusal below comes from the closed port and not from a
    // missing file.
    writeFile(dir.file("a.nc"), "G01\n");
    EXPECT_EQ(engine.DNC_bPDiskAidData(dir.file("a.nc").c_str()), 0);
    EXPECT_EQ(engine.GetErrorCode(), kDNC_ErrPortClosed);
    EXPECT_EQ(engine.GetStatus(), kDNC_StError);
    EXPECT_EQ(engine.DNC_bGetBufDataOpen(), 0);
    EXPECT_EQ(engine.GetErrorCode(), kDNC_ErrPortClosed);
    // A refused transfer must leave no command running, or the engine would still look busy
    // afterwards.
    EXPECT_EQ(engine.GetCommand(), kDNC_CmdIdle);
}

TEST(DNC_CComm, SettingsAreTakenOverFieldByFieldUpToTheFirstOutOfRange) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    // Defaults: 9600 7E1, XON/XOFF, DC4, wait for DC1, LF.
    EXPECT_EQ(comm.GetBaud(), 9600u);
    EXPECT_EQ(comm.GetByteSize(), 7);
    EXPECT_EQ(comm.GetParity(), kDNC_ParEven);
    EXPECT_EQ(comm.GetStopBits(), 0);
    EXPECT_EQ(comm.GetEot(), 0x14);
    EXPECT_EQ(comm.GetStartWait(), 1);
    EXPECT_EQ(comm.GetFlow(), kDNC_FlowXon);

    // Only the parity index 5 is out of range here. Baud 4 and data 1 come before it and are
    // stored; the stop, flow, end, start, wait and line end values after it are valid but never
    // reached.
    DNC_TCommpara_tag p = para(4, 1, 5, 2, kDNC_FlowNone, 1, 2, 0, 3);
    // A result of 0 does not mean that nothing changed: the object now holds a mix of new and old
    // settings, and there is no rollback.
    EXPECT_EQ(comm.ParameterSet(&p), 0);
    EXPECT_EQ(comm.GetBaud(), 2400u); // taken
    EXPECT_EQ(comm.GetByteSize(), 8); // taken
    EXPECT_EQ(comm.GetParity(), kDNC_ParEven);
    EXPECT_EQ(comm.GetStopBits(), 0);
    EXPECT_EQ(comm.GetEot(), 0x14);
    EXPECT_EQ(comm.GetStartWait(), 1);
    EXPECT_EQ(comm.GetFlow(), kDNC_FlowXon);
    EXPECT_EQ(comm.GetLineEnd(), kDNC_EndLf);

    struct Case {
        DNC_TCommpara_tag p;
        int result;
    };
    // The first eight rows each put one field one step above its highest index, such as baud 13 or
    // start 5, and leave the others valid. The last row sets every field to its highest index and
    // must be accepted. Parity 5 was covered above.
    const Case cases[] = {
        {para(13, 0, 0), 0},
        {para(0, 2, 0), 0},
        {para(0, 0, 0, 3), 0},
        {para(0, 0, 0, 0, 4), 0},
        {para(0, 0, 0, 0, 0, 4), 0},
        {para(0, 0, 0, 0, 0, 0, 5), 0},
        {para(0, 0, 0, 0, 0, 0, 0, 2), 0},
        {para(0, 0, 0, 0, 0, 0, 0, 0, 4), 0},
        {para(12, 1, 4, 2, 3, 3, 4, 1, 3), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comm.ParameterSet(&c.p), c.result) << c.p.wBaud << c.p.wDataBits << c.p.wStopBits;
    // These values mostly differ from the row accepted last, so a getter that still returned the
    // earlier setting would show up. Index 10 gives 56000 baud, end index 2 gives 0x04 and start
    // index 3 gives 0x11.
    DNC_TCommpara_tag q = para(10, 1, 2, 2, kDNC_FlowCts, 2, 3, 0, 2);
    ASSERT_EQ(comm.ParameterSet(&q), 1);
    EXPECT_EQ(comm.GetBaud(), 56000u);
    EXPECT_EQ(comm.GetParity(), kDNC_ParOdd);
    EXPECT_EQ(comm.GetStopBits(), 2);
    EXPECT_EQ(comm.GetEot(), 0x04);
    EXPECT_EQ(comm.GetStartCode(), 0x11);
    EXPECT_EQ(comm.GetStartWait(), 0);
    EXPECT_EQ(comm.GetLineEnd(), kDNC_EndCrLf);
}

TEST(DNC_CComm, SettingsReachThePtyEveryRateCarriesATransferAndOneAndAHalfStopBitsAreRefused) {
    CountingClock clock;
    PtyPorts ports(clock);
    PtyPair pty;
    ports.map("COM1", pty.slavePath());
    TestComm comm(1, &ports);
    ASSERT_NE(comm.PortConnection(), nullptr);
    termios t{};
    // Terminal settings belong to the device, not to a descriptor, so what the port sets through
    // its own descriptor can be read back through the pair's.
    ASSERT_EQ(tcgetattr(pty.slaveFd(), &t), 0);
    // 7E1 by default: a pseudo-terminal keeps whole bytes without parity, but the speed.
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_iflag & INPCK);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF)); // the port does XON/XOFF itself

    // Index 8 is 19200 baud, followed by eight data bits, no parity and two stop bits. The port is
    // already open, so SetupConnection is called to bring the new settings to the line.
    DNC_TCommpara_tag eightNone = para(8, 1, 0, 2);
    ASSERT_EQ(comm.ParameterSet(&eightNone), 1);
    ASSERT_NE(comm.SetupConnection(), 0);
    ASSERT_EQ(tcgetattr(pty.slaveFd(), &t), 0);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));

    // 1.5 stop bits: refused with the reason, the port stays closed.
    DNC_TCommpara_tag oneAndHalf = para(6, 1, 0, 1);
    // ParameterSet checks only the index range and accepts 1. The refusal comes later, when the
    // settings are to be applied to the line, so a result of 1 here does not promise a usable
    // port.
    ASSERT_EQ(comm.ParameterSet(&oneAndHalf), 1);
    EXPECT_EQ(comm.SetupConnection(), 0);
    EXPECT_EQ(comm.PortConnection(), nullptr);
    EXPECT_FALSE(comm.IsOpen());
    // The reason can be asked for without a port: the function judges a settings struct and
    // returns null when there is nothing to refuse. The stop bits use the same coding as the
    // parameters, so 1 means one and a half.
    DNC_TLineSettings s;
    s.ucStopBits = 1;
    ASSERT_NE(DNC_pszLineRefusal(s), nullptr);
    EXPECT_NE(std::string(DNC_pszLineRefusal(s)).find("1.5 stop bits: Linux serial drivers offer one or two"),
              std::string::npos);
    s.ucStopBits = 2;
    EXPECT_EQ(DNC_pszLineRefusal(s), nullptr);
    // The rates termios names go through it; 14400, 56000, 128000 and 256000 by their number.
    const std::uint32_t rates[] = {110,   300,   600,   1200,  2400,   4800,  9600,
                                   14400, 19200, 38400, 56000, 128000, 256000};
    for (std::uint16_t i = 0; i < std::size(rates); ++i) {
        SCOPED_TRACE(rates[i]);
        DNC_TCommpara_tag p = para(i, 1, 0, 0, kDNC_FlowNone);
        ASSERT_EQ(comm.ParameterSet(&p), 1);
        ASSERT_NE(comm.PortConnection(), nullptr);
        // The rate is compared as a number because termios has no B constant for some of these,
        // such as 14400 and 56000.
        EXPECT_EQ(DNC_ulReadRate(pty.slaveFd()), rates[i]);
        const std::string out = "N" + std::to_string(rates[i]) + " G01 X1.\n";
        std::vector<unsigned char> bytes(out.begin(), out.end());
        EXPECT_EQ(comm.TTYputs(bytes.data(), static_cast<int>(bytes.size())), 1);
        EXPECT_EQ(pty.read(out.size()), out);
        pty.write("%\n");
        // TTYgets does not wait for missing bytes, so the test first waits until both have crossed
        // the pseudo-terminal. An early call could consume one byte and return 0.
        EXPECT_TRUE(waitFor([&] { return comm.InBufCnt() == 2; }));
        unsigned char in[3] = {};
        EXPECT_EQ(comm.TTYgets(in, 2), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(in)), "%\n");
        // Closing here makes the next round open the port afresh with its own rate.
        comm.PortDisconnection();
    }
    TestComm closed(1, &ports);
    EXPECT_EQ(closed.SetupConnection(), 0); // closed port
}

TEST(DNC_CComm, ABusyPortCannotBeOpenedAndAReconnectionDisconnectsFirst) {
    CountingClock clock;
    PtyPorts ports(clock);
    PtyPair pty;
    ports.map("COM1", pty.slavePath());
    // /dev/null is not a directory, so no path below it can exist and the open must fail.
    ports.map("COM2", "/dev/null/none");
    TestComm first(1, &ports);
    ASSERT_NE(first.PortConnection(), nullptr);
    // A second object on the same device is refused while the first holds it, and gets the port
    // once the first has disconnected. Failing to open does not spoil it for a later attempt.
    TestComm second(1, &ports);
    EXPECT_EQ(second.PortConnection(), nullptr);
    ASSERT_NE(first.PortConnection(), nullptr); // its own reconnection is not "busy"
    first.PortDisconnection();
    EXPECT_NE(second.PortConnection(), nullptr);
    TestComm missing(2, &ports);
    EXPECT_EQ(missing.PortConnection(), nullptr);
}

TEST(DNC_CComm, ReadsTakeOnlyWhatWaitsAndNeverMoreThanTheMaximum) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    ASSERT_NE(comm.PortConnection(), nullptr);
    char buf[700] = {};
    // With an empty line the result is 0, not -1: nothing to read is not an error.
    EXPECT_EQ(comm.ReadCommBlock(buf, 10), 0);
    EXPECT_EQ(rig.com1->reads, 0); // nothing waited: no read issued

    rig.com1->arrive(std::string(600, 'x'));
    EXPECT_EQ(comm.InBufCnt(), 600);
    EXPECT_EQ(comm.ReadCommBlock(buf, -1), 0); // a maximum below 1 reads nothing
    EXPECT_EQ(comm.ReadCommBlock(buf, 0), 0);
    EXPECT_EQ(comm.InBufCnt(), 600);
    // 600 bytes wait and 256 are taken, so 344 remain for the next call.
    EXPECT_EQ(comm.ReadCommBlock(buf, 256), 256);
    EXPECT_EQ(comm.InBufCnt(), 344);
    comm.InBufClear();
    EXPECT_EQ(comm.InBufCnt(), 0);

    unsigned char text[16] = {};
    rig.com1->arrive("abcd");
    // Ten bytes are asked for and four wait. The result is 0, yet the four have left the queue and
    // lie in the buffer, so a caller that ignores the buffer after a 0 loses them.
    EXPECT_EQ(comm.TTYgets(text, 10), 0);
    EXPECT_EQ(comm.InBufCnt(), 0); // the four were consumed
    EXPECT_EQ(std::memcmp(text, "abcd", 4), 0);
    rig.com1->arrive("wxyz");
    EXPECT_EQ(comm.TTYgets(text, 4), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "wxyz");
    unsigned char c = 0;
    EXPECT_EQ(comm.TTYgetc(&c), 0);
    rig.com1->arrive("K");
    EXPECT_EQ(comm.TTYgetc(&c), 1);
    EXPECT_EQ(c, 'K');
}

TEST(DNC_CComm, LineErrorsBecomePortErrorsInTheirOrderAndStayPendingForTheNextRead) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    ASSERT_NE(comm.PortConnection(), nullptr);
    struct Case {
        std::uint32_t errors;
        unsigned long code;
    };
    // When several errors are set together, one code is reported: frame before parity, parity
    // before overrun, overrun before receive overflow. The first three rows each pair neighbours
    // in that order. Break and other errors share one code.
    const Case cases[] = {
        {kDNC_LineFrame | kDNC_LineParity, kDNC_ErrFrame},
        {kDNC_LineParity | kDNC_LineOverrun, kDNC_ErrParity},
        {kDNC_LineOverrun | kDNC_LineRxOver, kDNC_ErrOverrun},
        {kDNC_LineRxOver, kDNC_ErrRxOver},
        {kDNC_LineBreak, kDNC_ErrOther},
        {kDNC_LineOther, kDNC_ErrOther},
    };
    char buf[8];
    for (const Case& c : cases) {
        rig.com1->arrive("ab");
        {
            // The fake line's fields are changed under its lock, here and in the tests below.
            std::lock_guard g(rig.com1->lock);
            rig.com1->errors = c.errors;
        }
        EXPECT_EQ(comm.InBufCnt(), 2);
        // The error wins over the two waiting bytes, but does not discard them: the next read
        // returns both.
        EXPECT_EQ(comm.ReadCommBlock(buf, 8), -1) << c.errors; // InBufCnt kept it pending
        EXPECT_EQ(comm.GetError(), c.code) << c.errors;
        EXPECT_EQ(comm.ReadCommBlock(buf, 8), 2); // reported once
        EXPECT_EQ(comm.GetError(), c.code);       // the code stays until a clear
        // InBufClear also resets the stored code, so the next row starts from 0 and cannot pass on
        // an old error.
        comm.InBufClear();
        EXPECT_EQ(comm.GetError(), 0u);
    }
    {
        std::lock_guard g(rig.com1->lock);
        rig.com1->errors = kDNC_LineParity;
    }
    // An error pending on the line also stops a write, before a byte goes out.
    EXPECT_EQ(comm.WriteCommBlock("x", 1, 1), -1); // nothing written
    EXPECT_EQ(rig.com1->takeSent(), "");
    {
        std::lock_guard g(rig.com1->lock);
        rig.com1->errors = kDNC_LineParity;
    }
    // OutBufClear discards the pending error as well, which is why the same write now succeeds.
    comm.OutBufClear();
    EXPECT_EQ(comm.WriteCommBlock("x", 1, 1), 1);
    EXPECT_EQ(rig.com1->takeSent(), "x");
}

TEST(DNC_CComm, MarkedBytesDecodeToTheErrorCharAcrossReads) {
    struct Case {
        std::string in;
        std::string out;
        int errors;
    };
    // 0xff opens a mark. Doubled, it is one real 0xff; followed by 0 and a byte, it is a damaged
    // byte, which becomes 0x80 and counts as one error. So a, ff, 00, x gives a, 80 and one error.
    // An 0xff followed by anything else passes through with that byte. The explicit lengths keep
    // the NUL bytes, at which a plain literal would end.
    const Case cases[] = {
        {"ab", "ab", 0},
        {std::string("\xff\xff", 2), "\xff", 0},
        {std::string("a\xff\0x", 4), "a\x80", 1},
        {std::string("\xff\0\0\xff\0y", 6), "\x80\x80", 2},
        {std::string("\xffq", 2), "\xffq", 0},
    };
    for (const Case& c : cases) {
        // Whole, and byte by byte (each mark split over reads).
        for (bool split : {false, true}) {
            // The state remembers an unfinished mark between calls, so one stream needs one state
            // object, and a new stream needs a new one.
            DNC_TMarkState st;
            std::string out;
            int errors = 0;
            unsigned char buf[16];
            if (!split) {
                const int n = DNC_nDecodeMarks(st, reinterpret_cast<const unsigned char*>(c.in.data()),
                                               static_cast<int>(c.in.size()), buf, errors);
                out.assign(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
            } else {
                for (char ch : c.in) {
                    const auto b = static_cast<unsigned char>(ch);
                    // While a mark is incomplete the call returns 0 and writes nothing. The error
                    // count is added to, not set, so the total over the single-byte calls equals
                    // that of the whole read.
                    const int n = DNC_nDecodeMarks(st, &b, 1, buf, errors);
                    out.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
                }
            }
            EXPECT_EQ(out, c.out) << split;
            EXPECT_EQ(errors, c.errors) << split;
        }
    }
}

TEST(DNC_CComm, ALastBlockHeldByXoffIsReleasedOnlyWithFewerThanFiveQueued) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    ASSERT_NE(comm.PortConnection(), nullptr);
    {
        std::lock_guard g(rig.com1->lock);
        rig.com1->held = true;
    }
    // The last argument says whether more data follows; 0 marks the last block. Three bytes are
    // queued, fewer than five, so the write lets them go although the line is still held.
    EXPECT_EQ(comm.WriteCommBlock("abc", 3, 0), 1); // released
    EXPECT_EQ(rig.com1->takeSent(), "abc");

    // Five held: the write waits; XON from the far end ends it after some polls.
    {
        std::lock_guard g(rig.com1->lock);
        rig.com1->held = true;
    }
    unsigned long polls = 0;
    // The write polls with sleeps of 0 ms while it waits. Lifting the hold at the twentieth poll
    // proves that it kept waiting and did not release the five bytes itself.
    rig.clock.setOnSleep([&](unsigned ms) {
        if (ms == 0 && ++polls == 20) {
            std::lock_guard g(rig.com1->lock);
            rig.com1->held = false;
        }
    });
    EXPECT_EQ(comm.WriteCommBlock("abcde", 5, 0), 1);
    EXPECT_GE(polls, 20u);
    EXPECT_EQ(rig.com1->takeSent(), "abcde");
    // A block with more to follow is never released; the abort flag gives it up with the data queued.
    {
        std::lock_guard g(rig.com1->lock);
        rig.com1->held = true;
    }
    polls = 0;
    // Two bytes would be few enough to release, but the last argument is 1 this time, so only the
    // abort raised at the tenth poll ends the wait.
    rig.clock.setOnSleep([&](unsigned ms) {
        if (ms == 0 && ++polls == 10) comm.SetAbortFlag(1);
    });
    // Giving up returns 0, which keeps an abort apart from a line error, reported as -1.
    EXPECT_EQ(comm.WriteCommBlock("ab", 2, 1), 0);
    EXPECT_EQ(comm.GetAbortFlag(), 0); // cleared by whoever gave up
    EXPECT_EQ(rig.com1->takeSent(), "");
    rig.clock.setOnSleep(nullptr);
    // The aborted write left its bytes in the queue. Without this clear they could still go out
    // once the hold ends.
    comm.OutBufClear();
    std::lock_guard g(rig.com1->lock);
    EXPECT_TRUE(rig.com1->tx.empty());
}

TEST(DNC_CComm, AFailedWriteIsPortError7) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    ASSERT_NE(comm.PortConnection(), nullptr);
    {
        std::lock_guard g(rig.com1->lock);
        rig.com1->failWrites = true;
    }
    EXPECT_EQ(comm.WriteCommBlock("abc", 3, 1), -1);
    EXPECT_EQ(comm.GetError(), kDNC_ErrOther);
    // The single-byte call reports failure as 0, where WriteCommBlock returns -1.
    EXPECT_EQ(comm.TTYputc('a'), 0);
    comm.PortDisconnection();
    EXPECT_EQ(comm.WriteCommBlock("abc", 3, 1), -1); // closed port
}

TEST(DNC_CComm, TheSendStartWaitsForDc1OrTheAbortFlagWithOutputFlowOff) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    ASSERT_NE(comm.PortConnection(), nullptr);
    // The start wait pauses 200 ms between looks at the line, so other sleeps are ignored. The
    // bytes arrive in the third pause: x is read and dropped, a fourth pause follows, and then DC1
    // ends the wait.
    rig.clock.setOnSleep([&](unsigned ms) {
        if (ms != 200) return;
        bool flow;
        {
            std::lock_guard g(rig.com1->lock);
            flow = rig.com1->outputFlow;
        }
        EXPECT_FALSE(flow); // a DC1 must reach the wait
        if (rig.clock.count(200) == 3) rig.com1->arrive(std::string("x") + kDNC_Dc1);
    });
    EXPECT_EQ(comm.sendStartProc(), 1);
    EXPECT_EQ(rig.clock.count(200), 4u); // the other byte is dropped, then one more pause
    {
        std::lock_guard g(rig.com1->lock);
        EXPECT_TRUE(rig.com1->outputFlow);
    }
    rig.clock.setOnSleep([&](unsigned ms) {
        // The clock keeps counting across calls. Four pauses were used above, so the fifth is the
        // first one of this call.
        if (ms == 200 && rig.clock.count(200) == 5) comm.SetAbortFlag(1);
    });
    EXPECT_EQ(comm.sendStartProc(), 0);
    EXPECT_EQ(comm.GetAbortFlag(), 0);
    rig.clock.setOnSleep([&](unsigned ms) {
        if (ms == 200) {
            std::lock_guard g(rig.com1->lock);
            rig.com1->errors = kDNC_LineFrame;
        }
    });
    // A line error ends the wait with 0, just as an abort does; GetError tells the two apart.
    EXPECT_EQ(comm.sendStartProc(), 0);
    EXPECT_EQ(comm.GetError(), kDNC_ErrFrame);
    rig.clock.setOnSleep(nullptr);
    {
        std::lock_guard g(rig.com1->lock);
        // Output flow control must be back on after a failed wait too, or later writes would
        // ignore the far end's XOFF.
        EXPECT_TRUE(rig.com1->outputFlow);
    }
}

TEST(DNC_CComm, ReceiveFilterDropsNulAndDc2AddsCrToALoneLfAndStopsAtTheEndCode) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    struct Case {
        std::string in;
        std::string out;
        int end;
        unsigned long lines;
    };
    const std::string dc4 = "\x14";
    // A lone LF gains a CR in front, while CR LF and LF CR pairs stay as they are; all three count
    // as one line. In the DC4 row, neither the end code nor what follows is stored, and the LF
    // behind it is not counted. The literal with 0x12 is split because the c after it would
    // otherwise be read as another hex digit.
    const Case cases[] = {
        {"A\nB\r\nC\n\r", "A\r\nB\r\nC\n\r", 0, 3},
        {"\n", "\r\n", 0, 1}, // a CR that ended the read before does not count
        {std::string("a\0b\x12"
                     "c",
                     5),
         "abc", 0, 0},
        {"ab" + dc4 + "cd\n", "ab", 1, 0},
        {std::string(256, '\n'),
         [] {
             std::string s;
             for (int i = 0; i < 256; ++i)
                 s += "\r\n";
             return s;
         }(),
         0, 256},
    };
    for (const Case& c : cases) {
        // A lone LF becomes two bytes, so output can be twice as long as input: 256 LFs give 512
        // bytes.
        char out[1024];
        unsigned long n = 0, lines = 0;
        EXPECT_EQ(comm.rcvdBufTest(c.in.size(), c.in.data(), &n, out, &lines), c.end);
        EXPECT_EQ(std::string(out, n), c.out);
        EXPECT_EQ(lines, c.lines);
    }
    // End code 0: a NUL ends it.
    DNC_TCommpara_tag p = para(6, 0, 1, 0, kDNC_FlowXon, 0);
    ASSERT_EQ(comm.ParameterSet(&p), 1);
    char out[16];
    unsigned long n = 0, lines = 0;
    EXPECT_EQ(comm.rcvdBufTest(4, std::string("ab\0c", 4).data(), &n, out, &lines), 1);
    EXPECT_EQ(std::string(out, n), "ab");
}

TEST(DNC_CComm, SendFilterWritesEachLfByTheLineEndKind) {
    FakeRig rig;
    TestComm comm(1, &rig.ports);
    const std::string in = "A\r\nB\n";
    // Indexed by line end kind: LF, CR, CR LF, LF CR. Only the LF is replaced, and a CR already in
    // the input is kept, so kind 2 turns CR LF into CR CR LF. The line count follows the LFs in
    // the input and is 2 for each kind.
    const char* expected[] = {"A\r\nB\n", "A\r\rB\r", "A\r\r\nB\r\n", "A\r\n\rB\n\r"};
    for (std::uint16_t kind = 0; kind < 4; ++kind) {
        DNC_TCommpara_tag p = para(6, 0, 1, 0, kDNC_FlowXon, 3, 0, 1, kind);
        ASSERT_EQ(comm.ParameterSet(&p), 1);
        char out[32];
        unsigned long n = 0, lines = 0;
        EXPECT_EQ(comm.bSendBufTest(in.size(), in.data(), &n, out, &lines), 1);
        EXPECT_EQ(std::string(out, n), expected[kind]) << kind;
        EXPECT_EQ(lines, 2u);
    }
}

TEST(DNC_CComm, XonXoffOverAPtyHoldsTheOutputAndTheFarEndsDc1ReachesTheStartWait) {
    CountingClock clock;
    PtyPorts ports(clock);
    PtyPair pty;
    ports.map("COM1", pty.slavePath());
    TestComm comm(1, &ports);
    ASSERT_NE(comm.PortConnection(), nullptr);
    pty.write(std::string(1, kDNC_Xoff));
    EXPECT_TRUE(waitFor([&] { return comm.InBufCnt() == 0; }));
    // Held: five bytes of a last block wait; the far end's XON lets them go.
    std::thread farEnd([&] {
        waitFor([&] { return clock.count(0) > 50; });
        pty.write(std::string(1, kDNC_Xon));
    });
    EXPECT_EQ(comm.WriteCommBlock("hello", 5, 0), 1);
    farEnd.join();
    EXPECT_EQ(pty.read(5), "hello");
    // Control characters are data while the start wait has the output flow off.
    pty.write(std::string("z") + kDNC_Dc1);
    EXPECT_EQ(comm.sendStartProc(), 1);
    // The far end lost: reads and writes report port error 7.
    pty.closeMaster();
    char buf[4];
    EXPECT_EQ(comm.ReadCommBlock(buf, 4), -1);
    EXPECT_EQ(comm.GetError(), kDNC_ErrOther);
    EXPECT_EQ(comm.WriteCommBlock("x", 1, 1), -1);
}
