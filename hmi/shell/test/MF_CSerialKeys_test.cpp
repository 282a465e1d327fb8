// The serial key link over a pseudo-terminal pair: the test types on the far end.
#include "MF_CSerialKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CError.h"
#include "DNC_CCNCAPI.h"
#include "DNC_TestPorts.h"
#include "MAP_TData.h"
#include "MapLayout.h"

namespace {

// Runs the serial key link against a pseudo-terminal whose slave end is mapped as COM1, so bytes
// written to the pty arrive as if typed on a serial keyboard. The rig writes port and line
// settings into the map, and a test then calls bStart and ticks the link by hand. Messages reach
// the rig's callback, which collects them in got while focus is true. Refused settings and failed
// reads are looked for in the map's error word. The last test needs no rig and sends messages
// straight to a Qt widget.
struct KeysRig {
    CountingClock clock;
    PtyPorts ports{clock};
    PtyPair pty;
    std::unique_ptr<MAP_TData> map = std::make_unique<MAP_TData>();
    CError error{map.get()};
    std::vector<MF_TSerialKeyMsg> got;
    bool focus = true;
    // Declared last so that it is destroyed first, while the map, the error object and the ports
    // it points to still exist.
    std::unique_ptr<MF_CSerialKeys> keys;

    explicit KeysRig(double port = 1) {
        ports.map("COM1", pty.slavePath());
        MAP_Layout::rdSys(*map, MAP_Layout::nKind3(0, 5)) = port;
        settings(1, 9600, 8, 2, 1, 3);
        keys = std::make_unique<MF_CSerialKeys>(
            map.get(), &error,
            [this](const MF_TSerialKeyMsg& m) {
                if (!focus) return false;
                got.push_back(m);
                return true;
            },
            &ports);
    }
    // Parameters of ports 1 and 2 interleave: port 1 takes offsets 1, 3, 5, 7 and 9, port 2 takes
    // 2, 4, 6, 8 and 10. A larger p would land on another setting, as p = 3 puts the baud rate on
    // port 1's parity. Parity precedes data bits in the map, unlike in the argument list.
    void settings(int p, double baud, double dataBits, double parity, double stop, double end) {
        MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 0 + p)) = baud;
        MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 2 + p)) = parity;
        MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 4 + p)) = dataBits;
        MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 6 + p)) = stop;
        MAP_Layout::rdSys(*map, MAP_Layout::nKind1(0, 8 + p)) = end;
    }
    // kbErrorWord is a byte offset, hence the division by 4 to get a word index; error code 5 sets
    // bit 8.
    bool serialError() const { return (MAP_Layout::rulSysWord(*map, CError::kbErrorWord / 4) >> 8) & 1u; }
    // Ticks until n messages came (each tick takes what the link takes in one), at most 1000 ticks.
    void tickUntil(std::size_t n) {
        // Running out of ticks reports nothing here, so callers check got.size() themselves.
        for (int i = 0; i < 1000 && got.size() < n; ++i) {
            keys->vTick();
            waitFor([] { return false; }, 1);
        }
    }
};

} // namespace

TEST(MF_CSerialKeys, BytesBecomeKeysOfTheFocusWindow) {
    struct Case {
        unsigned char byte;
        std::vector<std::pair<UINT, WPARAM>> msgs;
    };
    const Case cases[] = {
        {65, {{WM_KEYDOWN, 65}, {WM_CHAR, 65}}},
        {241, {{WM_KEYDOWN, VK_F1}}},
        {252, {{WM_KEYDOWN, VK_F12}}},
        {193, {{WM_KEYDOWN, VK_NEXT}}},
        {194, {{WM_KEYDOWN, VK_PRIOR}}},
        {195, {{WM_KEYDOWN, VK_DOWN}}},
        {196, {{WM_KEYDOWN, VK_UP}}},
        {197, {{WM_KEYDOWN, VK_RIGHT}}},
        {198, {{WM_KEYDOWN, VK_LEFT}}},
        {199, {{WM_KEYDOWN, VK_HOME}}},
        {200, {{WM_KEYDOWN, VK_END}}},
        {9, {{WM_KEYDOWN, VK_TAB}}},
        {27, {{WM_KEYDOWN, VK_ESCAPE}}},
        {8, {{WM_KEYDOWN, 8}, {WM_KEYDOWN, 18}}},
        {253, {{WM_KEYDOWN, 253}, {WM_CHAR, 253}}},
        {13, {{WM_KEYDOWN, 13}, {WM_CHAR, 13}}},
    };
    for (const Case& c : cases) {
        // Two entries are enough for the cases above, none of which expects more than two
        // messages.
        MF_TSerialKeyMsg out[2];
        const int n = MF_nSerialKeyMessages(c.byte, out);
        std::vector<std::pair<UINT, WPARAM>> msgs;
        for (int i = 0; i < n; ++i)
            msgs.emplace_back(out[i].message, out[i].wParam);
        EXPECT_EQ(msgs, c.msgs) << int(c.byte);
    }

    KeysRig rig;
    ASSERT_TRUE(rig.keys->bStart());
    EXPECT_EQ(rig.pty.read(1), std::string(1, kDNC_Dc1)); // the receive buffer is open
    // A gives a key-down and a character, 0xf1 (241) only the F1 key-down, which makes three
    // messages.
    rig.pty.write("A\xf1");
    rig.tickUntil(3);
    ASSERT_EQ(rig.got.size(), 3u);
    EXPECT_EQ(rig.got[0].message, WM_KEYDOWN);
    EXPECT_EQ(rig.got[0].wParam, 65u);
    EXPECT_EQ(rig.got[1].message, WM_CHAR);
    EXPECT_EQ(rig.got[2].wParam, static_cast<WPARAM>(VK_F1));
    // Without a focus window the keys of a tick are dropped, not kept for later.
    rig.focus = false;
    rig.pty.write("B");
    // Ticks go on while the callback refuses, so that B is consumed before the focus returns.
    for (int i = 0; i < 200; ++i) {
        rig.keys->vTick();
        waitFor([] { return false; }, 1);
    }
    EXPECT_EQ(rig.got.size(), 3u);
    rig.focus = true;
    rig.pty.write("C");
    rig.tickUntil(5);
    ASSERT_EQ(rig.got.size(), 5u);
    // A kept B would show up here as 66 instead of C's 67.
    EXPECT_EQ(rig.got[3].wParam, 67u);
    EXPECT_FALSE(rig.serialError());
}

TEST(MF_CSerialKeys, WithoutAPortNothingIsBuiltAndRefusedSettingsAreError5) {
    {
        KeysRig rig(0);
        EXPECT_FALSE(rig.keys->bStart());
        EXPECT_FALSE(rig.keys->bOpen());
        EXPECT_FALSE(rig.serialError());
    }
    struct Case {
        const char* name;
        double port, baud;
    };
    for (const Case c :
         {Case{"baud 14400", 1, 14400}, Case{"no such port", 2, 9600}, Case{"port 13", 13, 9600}}) {
        SCOPED_TRACE(c.name);
        KeysRig rig(c.port);
        // Port 13 has no slots of its own, so its settings go to port 1's; with a valid baud rate,
        // the refusal comes from the port number.
        rig.settings(static_cast<int>(c.port) <= 12 ? static_cast<int>(c.port) : 1, c.baud, 8, 2, 1, 3);
        EXPECT_FALSE(rig.keys->bStart());
        EXPECT_FALSE(rig.keys->bOpen());
        EXPECT_TRUE(rig.serialError());
    }
}

TEST(MF_CSerialKeys, AFailedReadIsError5AndTheStopLetsThePortGo) {
    {
        KeysRig rig;
        ASSERT_TRUE(rig.keys->bStart());
        rig.pty.write("xy");
        rig.tickUntil(2); // x came; y waits in the port
        ASSERT_EQ(rig.got.size(), 2u);
        // With the master end closed, the slave's next reads fail.
        rig.pty.closeMaster();
        for (int i = 0; i < 1000 && !rig.serialError(); ++i) {
            rig.keys->vTick();
            waitFor([] { return false; }, 1);
        }
        EXPECT_TRUE(rig.serialError());
        EXPECT_EQ(rig.got.size(), 2u);
    }
    KeysRig rig;
    ASSERT_TRUE(rig.keys->bStart());
    rig.keys->vStop();
    EXPECT_FALSE(rig.keys->bOpen());
    rig.keys->vTick(); // nothing after the stop
    // A second owner can open the port only if vStop closed it.
    DNC_CCNCAPI again(1, nullptr, &rig.ports);
    EXPECT_EQ(again.DNC_bOpenPort(), 1);
}

TEST(MF_CSerialKeys, KeysForAnotherWidgetArriveAsItsKeyEvents) {
    // Must precede the QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "serial_keys";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QLineEdit edit;
    for (const MF_TSerialKeyMsg& m :
         {MF_TSerialKeyMsg{WM_KEYDOWN, 'A'}, MF_TSerialKeyMsg{WM_CHAR, 'A'}, MF_TSerialKeyMsg{WM_CHAR, 'b'}})
        MF_vSendKeyToWidget(&edit, m);
    MF_vSendKeyToWidget(&edit, MF_TSerialKeyMsg{WM_KEYDOWN, VK_BACK});
    // Only WM_CHAR inserts text: the key-down of A adds nothing, the characters make "Ab", and
    // backspace removes the b.
    EXPECT_EQ(edit.text(), "A");
}
