// The shell's operator panel on a frame that hands the controls' commands to it, as the main window does.
#include "MF_CPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "OPC_CEStop.h"
#include "OPC_CPush.h"
#include "OPC_CRotary.h"
#include "OPC_CToggle.h"
#include "OPC_Message.h"
#include "TouchKeys.h"

namespace {

// Copies the bytes in with memcpy, so the offset need not suit a double's alignment. The offset
// counts bytes from the start of the map, and the caller must keep all eight bytes inside it.
void putDouble(MAP_TData& map, std::size_t byte, double v) {
    std::memcpy(reinterpret_cast<unsigned char*>(&map) + byte, &v, sizeof v);
}

// Stands in for the main window: a control's command arrives as an event, and its wParam, the
// control's id, goes on to the panel's bOnCommand. Without this hop a click would change the
// control but not the X words.
class Frame : public QWidget {
public:
    MF_CPanel* panel = nullptr;
    bool event(QEvent* e) override {
        if (e->type() == OPC_CMessageEvent::eventType()) {
            const auto* m = static_cast<OPC_CMessageEvent*>(e);
            // The panel may still be null: the creation test never sets it on its own frame, and
            // commands are then swallowed.
            if (m->message() == kOPC_WmCommand && panel != nullptr)
                panel->bOnCommand(static_cast<unsigned>(m->wParam()));
            return true;
        }
        return QWidget::event(e);
    }
};

// All-zero bytes make every double in the map read as 0.0, so each case starts with no slot typed
// and the panel off.
std::unique_ptr<MAP_TData> blankMap() {
    auto map = std::make_unique<MAP_TData>();
    std::memset(map.get(), 0, sizeof(MAP_TData));
    return map;
}

TEST(ShellPanel, ThePanelWordsComeFromTheIoSlotsAndMustLieInsideTheXArea) {
    struct Case {
        double on;
        int slot; // the slot of type 5, -1 for none
        double word;
        bool present;
        int firstX;
    };
    // A start of 252 is accepted and 253 refused, which fits four panel words in an area of 256:
    // 252 to 255 fit, 253 would need 256. With no panel slot at all the panel is present at word
    // 0. The 200 in the refused cases is a filler that is not compared.
    const Case cases[] = {
        {0.0, 2, 10, false, 200}, {1.0, -1, 0, true, 200},   {1.0, 3, 10, true, 10},
        {1.0, 0, 0, true, 0},     {1.0, 7, 252, true, 252},  {1.0, 7, 253, false, 200},
        {1.0, 1, -1, false, 200}, {1.0, 1, NAN, false, 200}, {1.0, 1, 1e12, false, 200},
    };
    for (const auto& c : cases) {
        auto map = blankMap();
        putDouble(*map, kbMF_PanelOn, c.on);
        if (c.slot >= 0) {
            // Types and words are two parallel rows of doubles, hence the step of 8 bytes: slot 3
            // lies 24 bytes past the start of each row.
            putDouble(*map, kbMF_IoSlotType + 8 * c.slot, kMF_PanelSlotType);
            putDouble(*map, kbMF_IoSlotWord + 8 * c.slot, c.word);
        }
        putDouble(*map, kbMF_IoSlotType + 8 * 6, 4); // another kind of slot earlier or later
        const MF_TPanelFlag f = MF_tReadPanelFlag(*map);
        EXPECT_EQ(f.present, c.present) << c.word;
        if (f.present) {
            EXPECT_EQ(f.firstX, c.firstX) << c.word;
        }
    }
}

class ShellPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map comes first because the panel is given a raw pointer to it.
        map_ = blankMap();
        // Bits of the panel's bit words that others own: they must survive every change the panel makes.
        for (int k = 0; k < 2; ++k)
            map_->ulX[kFirst + k] = 0x80000000u;
        panel_ = std::make_unique<MF_CPanel>(map_.get(), kFirst);
        frame_.resize(960, 720);
        // Set before bCreate, so that a command arriving during creation already finds the panel.
        frame_.panel = panel_.get();
        ASSERT_NE(panel_->bCreate(&frame_, 160, 120), 0);
        frame_.show();
        // Creation leaves the controls hidden, so they are shown here before a test clicks them.
        panel_->vShowAll(true);
    }
    // Reads a panel word without bit 31, the foreign mark set in SetUp, so tests can compare the
    // panel's own bits exactly.
    std::uint32_t x(int k) const { return map_->ulX[kFirst + k] & 0x7FFFFFFFu; }
    static void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(w, b, Qt::NoModifier, QPoint(5, 5));
    }
    static constexpr int kFirst = 40;
    // Members are destroyed in reverse order: the panel goes first, while the frame and the map it
    // was given still exist.
    std::unique_ptr<MAP_TData> map_;
    Frame frame_;
    std::unique_ptr<MF_CPanel> panel_;
};

TEST_F(ShellPanelTest, CreationPlacesTheControlsHiddenAndWritesTheSwitchesInitialValues) {
    MF_CPanel fresh(map_.get(), kFirst);
    // Clears what the fixture's own panel wrote, and its foreign marks. What the words hold after
    // bCreate therefore comes from the fresh panel alone.
    std::memset(map_->ulX, 0, sizeof map_->ulX);
    Frame f;
    ASSERT_NE(fresh.bCreate(&f, 160, 120), 0);
    for (unsigned id = kMF_FirstControl; id <= kMF_LastControl; ++id) {
        ASSERT_NE(fresh.control(id), nullptr) << id;
        EXPECT_TRUE(fresh.control(id)->isHidden()) << id;
    }
    EXPECT_EQ(fresh.control(kMF_EStop)->geometry(), QRect(841, 39, 80, 80));
    EXPECT_EQ(fresh.control(kMF_Rotary2034)->geometry(), QRect(63, 649, 55, 55));
    EXPECT_EQ(fresh.control(kMF_Push2026)->pos(), QPoint(894, 155));
    EXPECT_EQ(map_->ulX[kFirst + 0], 0u);
    // Bit 12 is the resting position of rotary 2029 and bit 4 that of rotary 2034; the test of the
    // single controls steps on from these.
    EXPECT_EQ(map_->ulX[kFirst + 1], (1u << 12) | (1u << 4));
    EXPECT_EQ(map_->ulX[kFirst + 2], 10u);
    EXPECT_EQ(map_->ulX[kFirst + 3], 10u);
    // The words on both sides, 39 and 44, stay zero: creation writes nothing outside its four.
    EXPECT_EQ(map_->ulX[kFirst - 1], 0u);
    EXPECT_EQ(map_->ulX[kFirst + 4], 0u);
    EXPECT_EQ(fresh.push(kMF_Mode2040)->OPC_nPicture(), 195); // shown on
}

// The keyboard key shows the on-screen keyboard across the frame's lower third and hides it again; it
// writes no input of the PLC and goes with the other controls when they are hidden.
TEST_F(ShellPanelTest, TheKeyboardKeyShowsAndHidesTheKeyboard) {
    OPC_CPush* key = panel_->keyboardKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->pos(), QPoint(860, 199));
    const std::uint32_t before[] = {x(0), x(1), x(2), x(3)};
    click(key);
    EXPECT_EQ(GetShowed(), 1);
    ASSERT_NE(TK_pKeyboard(), nullptr);
    // The keyboard's geometry is compared in screen coordinates, so the frame's origin is mapped
    // first. Of 720 rows the lower third is 240 high and starts at 480.
    const QPoint origin = frame_.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(TK_pKeyboard()->geometry(), QRect(origin.x(), origin.y() + 480, 960, 240));
    click(key);
    EXPECT_EQ(GetShowed(), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(x(k), before[k]) << k;
    panel_->vShowAll(false);
    EXPECT_TRUE(key->isHidden());
}

TEST_F(ShellPanelTest, EachControlDrivesItsBits) {
    // Momentary buttons follow the finger, but a click shorter than a PLC scan keeps the bit until a scan
    // has seen it; alternate ones latch.
    std::int64_t now = 1000;
    // The panel now takes its time from this variable, so a press lasts as long as the test says,
    // however slow the machine is.
    panel_->vSetClock([&now] { return now; });
    struct Push {
        unsigned id;
        int word, bit;
    };
    for (const Push p : {Push{kMF_Push2025, 0, 0}, Push{kMF_Push2027, 0, 1}, Push{kMF_Push2028, 0, 2},
                         Push{kMF_Push2030, 1, 20}, Push{kMF_Push2032, 1, 21}}) {
        // Press and release are sent apart so that the clock can be moved between them.
        QTest::mousePress(panel_->control(p.id), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(x(p.word) & (1u << p.bit)) << p.id;
        // Exactly the minimum hold: reaching the limit already counts as long enough, and the
        // release clears the bit itself.
        now += kMF_MinPressMs;
        QTest::mouseRelease(panel_->control(p.id), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_FALSE(x(p.word) & (1u << p.bit)) << p.id << ": held long enough, cleared at once";
        // A quick click: still set after the release, cleared later.
        QTest::mousePress(panel_->control(p.id), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        now += 3;
        QTest::mouseRelease(panel_->control(p.id), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(x(p.word) & (1u << p.bit)) << p.id << ": a 3 ms click";
        // The test's clock stands still here, so the clearing must come from the event loop, which
        // qWait keeps running. The wait is bounded at 200 looks of 10 ms, about two seconds.
        for (int look = 0; look < 200 && (x(p.word) & (1u << p.bit)) != 0; ++look)
            QTest::qWait(10);
        EXPECT_FALSE(x(p.word) & (1u << p.bit)) << p.id;
    }
    // The latching controls: the first click sets the bit and the second clears it, so each leaves
    // its word as it found it for the exact comparison below.
    for (const Push p :
         {Push{kMF_Push2026, 0, 4}, Push{kMF_Push2031, 1, 22}, Push{kMF_Toggle2035, 1, 23},
          Push{kMF_Toggle2036, 1, 24}, Push{kMF_Toggle2037, 1, 25}, Push{kMF_Toggle2038, 1, 26}}) {
        click(panel_->control(p.id));
        EXPECT_TRUE(x(p.word) & (1u << p.bit)) << p.id;
        click(panel_->control(p.id));
        EXPECT_FALSE(x(p.word) & (1u << p.bit)) << p.id;
    }
    // Rotary switches: a moving bit in X(1), or a value in X(2)/X(3).
    click(panel_->control(kMF_Rotary2029), Qt::RightButton);
    click(panel_->control(kMF_Rotary2029), Qt::RightButton);
    click(panel_->control(kMF_Rotary2034), Qt::LeftButton);
    // Two right clicks take 2029 from bit 12 to 14, and one left click takes 2034 from bit 4 to 3.
    // Equality also proves that the old position bits are gone.
    EXPECT_EQ(x(1), (1u << 14) | (1u << 3));
    // Both value switches start at 10: a right click gives 11 and a left click 9.
    click(panel_->control(kMF_Rotary2033), Qt::RightButton);
    click(panel_->control(kMF_Rotary2042), Qt::LeftButton);
    EXPECT_EQ(map_->ulX[kFirst + 2], 11u); // the switch's value is the whole word
    EXPECT_EQ(map_->ulX[kFirst + 3], 9u);
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(map_->ulX[kFirst + k] & 0x80000000u) << k; // the others' bit is still there
}

TEST_F(ShellPanelTest, ModeButtonsShowOneAndTheEmergencyStopAndResetReturnToRest) {
    OPC_CPush* m39 = panel_->push(kMF_Mode2039);
    OPC_CPush* m40 = panel_->push(kMF_Mode2040);
    OPC_CPush* m41 = panel_->push(kMF_Mode2041);
    QTest::mousePress(m41, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(x(1) & (1u << 29));
    // Each mode button has a pair of pictures: 194 and 195 for 2040, 319 and 320 for the other
    // two, the higher one meaning chosen.
    EXPECT_EQ(m41->OPC_nPicture(), 320);
    EXPECT_EQ(m40->OPC_nPicture(), 194);
    QTest::mouseRelease(m41, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(x(1) & (1u << 29));
    EXPECT_EQ(m41->OPC_nPicture(), 320); // the chosen mode stays shown
    EXPECT_EQ(m39->OPC_nPicture(), 319);

    // Latched first, so that the emergency stop has something to drop.
    click(panel_->push(kMF_Push2026));
    click(panel_->push(kMF_Push2031));
    ASSERT_TRUE(x(0) & (1u << 4));
    ASSERT_TRUE(x(1) & (1u << 22));
    click(panel_->estop());
    EXPECT_TRUE(x(0) & (1u << 3));
    EXPECT_FALSE(x(0) & (1u << 4));
    EXPECT_FALSE(x(1) & (1u << 22));
    // The button's own state is checked besides the bit: a button left on would take the next
    // click as switching off.
    EXPECT_EQ(panel_->push(kMF_Push2026)->OPC_bGetState(), 0);
    EXPECT_EQ(panel_->push(kMF_Push2031)->OPC_bGetState(), 0);
    EXPECT_EQ(m40->OPC_nPicture(), 195);
    EXPECT_EQ(m41->OPC_nPicture(), 319);
    click(panel_->estop());
    EXPECT_FALSE(x(0) & (1u << 3));

    click(panel_->push(kMF_Push2026));
    // Held down without a release, so bit 27 must outlast the reset although the picture goes back
    // to 2040.
    QTest::mousePress(m39, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    panel_->vOnResetKey();
    EXPECT_FALSE(x(0) & (1u << 4));
    EXPECT_EQ(m40->OPC_nPicture(), 195);
    EXPECT_EQ(m39->OPC_nPicture(), 319);
    EXPECT_TRUE(x(1) & (1u << 27)); // the reset shows the modes; the bits are the buttons'
    EXPECT_FALSE(panel_->bOnCommand(2043));
    EXPECT_FALSE(panel_->bOnCommand(2023));
}

TEST_F(ShellPanelTest, TheSoftPanelScreenHidesThePanelAndLeavingItReadsTheSwitchesBack) {
    click(panel_->push(kMF_Push2026));
    click(panel_->push(kMF_Push2031));
    panel_->vEnterSoftPanel();
    EXPECT_FALSE(x(0) & (1u << 4));
    EXPECT_FALSE(x(1) & (1u << 22));
    EXPECT_EQ(panel_->push(kMF_Push2026)->OPC_bGetState(), 0);
    for (unsigned id = kMF_FirstControl; id <= kMF_LastControl; ++id)
        EXPECT_TRUE(panel_->control(id)->isHidden()) << id;
    // The soft panel worked the same bits meanwhile.
    MAP_Atomic::ulWriteField(map_->ulX[kFirst + 1], 0xFFu | (1u << 23), (1u << 5) | (1u << 6) | (1u << 23));
    panel_->vLeaveSoftPanel();
    // Bits 5 and 6 are both set in the switch's field, and the lower one is taken as its position.
    EXPECT_EQ(panel_->rotary(kMF_Rotary2034)->OPC_nGetState(), 5);
    EXPECT_EQ(panel_->toggle(kMF_Toggle2035)->OPC_bGetState(), 1);
    for (unsigned id = kMF_FirstControl; id <= kMF_LastControl; ++id)
        EXPECT_FALSE(panel_->control(id)->isHidden()) << id;
    // The step clears the remembered bit 5 and sets bit 6, leaving 6 alone. With the old position
    // 4 still remembered, bit 5 would stay behind.
    click(panel_->control(kMF_Rotary2034), Qt::RightButton); // the remembered bit is 5 now
    EXPECT_EQ(x(1) & 0xFFu, (1u << 6));
}

TEST_F(ShellPanelTest, BitChangesLoseNoBitThatAnotherWriterSetsMeanwhile) {
    std::atomic<bool> stop{false};
    std::uint32_t& word = map_->ulX[kFirst + 1];
    // Another process's bit 30, flipped as fast as it can while the panel flips bit 23.
    std::thread other([&] {
        bool on = false;
        while (!stop.load()) {
            on = !on;
            MAP_Atomic::vSetBit(word, 30, on);
        }
        // Leaves bit 30 set wherever the loop happened to stop, so the check after the join has
        // one possible outcome.
        MAP_Atomic::vSetBit(word, 30, true);
    });
    OPC_CToggle* t = panel_->toggle(kMF_Toggle2035);
    for (int i = 0; i < 20000; ++i) {
        // State and command are given directly, without mouse or events, to make the changes
        // dense. Odd rounds switch bit 23 on, even ones off.
        t->OPC_vSetOnState(i % 2, 0);
        panel_->bOnCommand(kMF_Toggle2035);
        ASSERT_EQ(MAP_Atomic::bTestBit(word, 23), i % 2 == 1) << i;
        ASSERT_TRUE(MAP_Atomic::bTestBit(word, 31)) << i;
    }
    stop = true;
    other.join();
    EXPECT_TRUE(MAP_Atomic::bTestBit(word, 30));
    EXPECT_TRUE(MAP_Atomic::bTestBit(word, 12));
}

} // namespace

int main(int argc, char** argv) {
    // The platform is chosen while QApplication is constructed, so the variable must be set before
    // it. A value already in the environment wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Must exist before any widget, and the fixture builds its frame inside RUN_ALL_TESTS.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
