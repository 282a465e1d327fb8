// The panel controls on an offscreen parent that records the messages they send.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "OPC_CEStop.h"
#include "OPC_CMPGCtrl.h"
#include "OPC_CPush.h"
#include "OPC_CRotary.h"
#include "OPC_CToggle.h"
#include "OPC_Message.h"

namespace {

using Msg = std::pair<std::uint32_t, std::uintptr_t>;
using Msgs = std::vector<Msg>;
constexpr std::uint32_t kCmd = kOPC_WmCommand;

// Stands in for the panel: stores each control message in order of arrival and passes other events
// on to QWidget, so that showing and painting still work.
class Recorder : public QWidget {
public:
    Recorder() { resize(400, 300); }
    bool event(QEvent* e) override {
        if (e->type() == OPC_CMessageEvent::eventType()) {
            const auto* m = static_cast<OPC_CMessageEvent*>(e);
            got.emplace_back(m->message(), m->wParam());
            return true;
        }
        return QWidget::event(e);
    }
    // Hands over the messages so far and leaves the list empty, so each check sees only what came
    // since the last take.
    Msgs take() { return std::exchange(got, {}); }
    Msgs got;
};

// Press and release at (5, 5), a point inside even the narrowest control (24 wide) and the lowest
// one (26 high).
void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(w, b, Qt::NoModifier, QPoint(5, 5));
}

// Pins the message order: the stop button, toggle and rotary send WM_COMMAND before the id
// message, the push button after it. Then checks that program calls change the state silently
// unless a notification is asked for.
TEST(PanelKnobs, EachControlSendsItsStateInItsOrder) {
    // Declared before the controls and so destroyed after them: a QWidget deletes the children it
    // still has, which must not happen to objects on the stack.
    Recorder parent;
    OPC_CEStop estop;
    OPC_CToggle toggle;
    OPC_CPush push;
    OPC_CRotary rotary;
    ASSERT_NE(estop.OPC_bCreate(0, 0, &parent, 2024), 0);
    ASSERT_NE(toggle.OPC_bCreate(100, 0, &parent, 2035), 0);
    ASSERT_NE(push.OPC_bCreate(1, 150, 0, &parent, 2025), 0);
    // Without this table the rotary would have no positions and refuse the click below.
    rotary.OPC_vSwDataSet(6, 0, 90, 36);
    ASSERT_NE(rotary.OPC_bCreate(200, 0, 45, &parent, 2029), 0);

    click(&estop);
    EXPECT_EQ(parent.take(), (Msgs{{kCmd, 2024}, {2024, 1}}));
    click(&estop);
    EXPECT_EQ(parent.take(), (Msgs{{kCmd, 2024}, {2024, 0}}));
    click(&toggle);
    EXPECT_EQ(parent.take(), (Msgs{{kCmd, 2035}, {2035, 1}}));
    QTest::mousePress(&push, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(parent.take(), (Msgs{{2025, 1}, {kCmd, 2025}})); // a push button: its own message first
    QTest::mouseRelease(&push, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(parent.take(), (Msgs{{2025, 0}, {kCmd, 2025}}));
    click(&rotary, Qt::RightButton);
    EXPECT_EQ(parent.take(), (Msgs{{kCmd, 2029}, {2029, 1}}));
    EXPECT_EQ(rotary.OPC_nGetPreState(), 0);

    // Set from the program: drawn, but nothing is sent unless asked.
    estop.OPC_vSetOnState(1);
    toggle.OPC_vSetOnState(0, 0);
    push.OPC_vSetOnState(1);
    EXPECT_EQ(rotary.OPC_bSetSwPos(3, 0), 1);
    EXPECT_TRUE(parent.take().empty());
    toggle.OPC_vSetOnState(1, 1);
    EXPECT_EQ(rotary.OPC_bSetSwPos(4, 1), 1);
    EXPECT_EQ(parent.take(), (Msgs{{kCmd, 2035}, {2035, 1}, {kCmd, 2029}, {2029, 4}}));
    EXPECT_EQ(estop.OPC_bGetState(), 1);
    EXPECT_EQ(push.OPC_bGetState(), 1);
}

// Covers both ends of a three-position switch, then the delayed mode, where the timer's tick is
// called by hand so that the test need not wait 300 ms.
TEST(PanelKnobs, RotaryStopsAtItsEndsAndDelaysItsMessageUntilTurningStops) {
    Recorder parent;
    OPC_CRotary rotary;
    rotary.OPC_vSwDataSet(3, 0, 30, 20);
    ASSERT_NE(rotary.OPC_bCreate(0, 0, 50, &parent, 2033), 0);
    EXPECT_EQ(rotary.OPC_nGetMaxPos(), 3);
    click(&rotary, Qt::LeftButton); // already at 0
    EXPECT_TRUE(parent.take().empty());
    EXPECT_EQ(rotary.OPC_bSetSwPos(2, 0), 1);
    click(&rotary, Qt::RightButton); // already at the last
    EXPECT_TRUE(parent.take().empty());
    EXPECT_EQ(rotary.OPC_bSetSwPos(3, 1), 0); // the count itself is outside
    EXPECT_EQ(rotary.OPC_bSetSwPos(-1, 1), 0);
    EXPECT_EQ(rotary.OPC_nGetState(), 2);

    rotary.OPC_vSetJumpMsg(1);
    click(&rotary, Qt::LeftButton);
    click(&rotary, Qt::LeftButton);
    click(&rotary, Qt::LeftButton); // at 0: no step, so not counted
    EXPECT_TRUE(parent.take().empty());
    EXPECT_TRUE(rotary.OPC_bDelaying());
    rotary.OPC_vDelayTick();
    EXPECT_EQ(parent.take(), (Msgs{{kCmd, 2033}, {2033, 0}}));
    // The start of the whole turn, not position 1, which was passed on the way.
    EXPECT_EQ(rotary.OPC_nGetPreState(), 2);
    EXPECT_FALSE(rotary.OPC_bDelaying());
}

// Follows a repeat button through press, two ticks and slide-off, then an alternate button that
// sends nothing and keeps its picture. The picture numbers are image ids: 194 and 195 for set 0,
// 13010 and 13009 for set 2.
TEST(PanelKnobs, PushButtonKindsRepeatsTargetsAndFixedPictures) {
    Recorder parent;
    int target = -1;
    OPC_CPush repeat;
    ASSERT_NE(repeat.OPC_bCreate(7, 0, 0, &parent, 2030), 0); // an unknown set draws set 0
    EXPECT_EQ(repeat.OPC_nPicture(), 194);
    repeat.OPC_vSetBtnType(OPC_CPush::kRepeat);
    repeat.OPC_vSetDirectType(&target, 1);
    QTest::mousePress(&repeat, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(repeat.OPC_nPicture(), 195);
    EXPECT_TRUE(repeat.OPC_bRepeating());
    // Overwritten to show that a tick writes the target again, not just the press.
    target = 7;
    repeat.OPC_vRepeatTick();
    EXPECT_EQ(target, 1);
    repeat.OPC_vRepeatTick();
    // One pair of messages from the press and one from each of the two ticks.
    EXPECT_EQ(parent.take(),
              (Msgs{{2030, 1}, {kCmd, 2030}, {2030, 1}, {kCmd, 2030}, {2030, 1}, {kCmd, 2030}}));
    // Sliding off the button lets it go: state 0 once, no more repeats.
    QTest::mouseMove(&repeat, QPoint(60, 5));
    // The move has already let the button go; this release and the tick after it must add nothing,
    // hence the single 0 below.
    QTest::mouseRelease(&repeat, Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
    repeat.OPC_vRepeatTick();
    EXPECT_EQ(parent.take(), (Msgs{{2030, 0}, {kCmd, 2030}}));
    EXPECT_EQ(target, 0);
    EXPECT_FALSE(repeat.OPC_bRepeating());
    EXPECT_EQ(repeat.OPC_nPicture(), 194);

    // Alternate, silent, fixed picture: the target still follows every click.
    OPC_CPush alt;
    ASSERT_NE(alt.OPC_bCreate(2, 50, 0, &parent, 2026), 0);
    alt.OPC_vSetBtnType(OPC_CPush::kAlternate);
    alt.OPC_vSetDirectType(&target, 0);
    alt.OPC_vSetFixState(1);
    click(&alt);
    EXPECT_EQ(target, 1);
    EXPECT_EQ(alt.OPC_bGetState(), 1);
    EXPECT_EQ(alt.OPC_nPicture(), 13010); // fixed: clicks leave the picture
    click(&alt);
    EXPECT_EQ(target, 0);
    EXPECT_TRUE(parent.take().empty());
    alt.OPC_vSetOnState(1); // the program still shows it
    EXPECT_EQ(alt.OPC_nPicture(), 13009);
}

// The ticks are called by hand, so the picture sequence does not hang on real time. Switching off
// from the program must end the blinking and bring back the released picture.
TEST(PanelKnobs, EmergencyStopBlinksWhilePressed) {
    Recorder parent;
    OPC_CEStop estop;
    ASSERT_NE(estop.OPC_bCreate(0, 0, &parent, 2024), 0);
    EXPECT_EQ(estop.OPC_nPicture(), 285);
    EXPECT_FALSE(estop.OPC_bBlinking());
    click(&estop);
    EXPECT_TRUE(estop.OPC_bBlinking());
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        estop.OPC_vBlinkTick();
        seen.push_back(estop.OPC_nPicture());
    }
    EXPECT_EQ(seen, (std::vector<int>{287, 13013, 287, 13013}));
    estop.OPC_vSetOnState(0);
    EXPECT_FALSE(estop.OPC_bBlinking());
    EXPECT_EQ(estop.OPC_nPicture(), 285);
}

// Drives the wheel by calling its routine directly: first with the left button and a target, then
// with the right button and no target, up to the count limit.
TEST(PanelKnobs, HandWheelStepsPulsesAfterAHoldOffAndStopsOnRelease) {
    Recorder parent;
    int target = 0;
    // Held by pointer so that the wheel can be destroyed at a chosen moment, with its timer still
    // active and its parent alive.
    auto wheel = std::make_unique<OPC_CMPGCtrl>();
    ASSERT_NE(wheel->OPC_bCreate(0, 0, &parent, 2043), 0);
    EXPECT_TRUE(wheel->OPC_bRunning());
    wheel->OPC_vSetDirectType(&target, 1);
    wheel->OPC_vSetMPGVel(-1.0); // ignored
    wheel->OPC_vSetMPGVel(0.5);
    EXPECT_EQ(wheel->OPC_dGetMPGVel(), 0.5);

    wheel->OPC_vMPGRoutine(); // no button: nothing
    EXPECT_TRUE(parent.take().empty());
    QTest::mousePress(wheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    wheel->OPC_vMPGRoutine();
    EXPECT_EQ(wheel->OPC_nCount(), -1);
    EXPECT_DOUBLE_EQ(wheel->OPC_dAngle(), 93.6);
    EXPECT_EQ(target, -1);
    EXPECT_EQ(parent.take(), (Msgs{{kCmd, 2043}}));
    // These 100 calls only run the hold-off down to 0; the call after them is the first to count
    // again.
    for (int i = 0; i < OPC_CMPGCtrl::kFirstHoldSteps; ++i)
        wheel->OPC_vMPGRoutine();
    EXPECT_EQ(wheel->OPC_nCount(), -1); // held off
    wheel->OPC_vMPGRoutine();
    EXPECT_EQ(wheel->OPC_nCount(), -2);
    EXPECT_EQ(target, -3); // each step adds the count so far
    EXPECT_DOUBLE_EQ(wheel->OPC_dGetMPGMove(), -1.0);
    wheel->OPC_vMsgSendRoutine();
    // The count of -2 is added once more, -3 - 2 = -5, and then cleared.
    EXPECT_EQ(target, -5);
    EXPECT_EQ(wheel->OPC_nCount(), 0);
    QTest::mouseRelease(wheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(wheel->OPC_nDirection(), 0);

    // The other way, past the angle's wrap and the count's limit.
    wheel->OPC_vSetDirectType(nullptr, 0);
    QTest::mousePress(wheel.get(), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    // 30101 calls: the first counts to 1, the next 100 are held off, and the other 30000 bring the
    // count to 30001, past the limit, so it restarts at 10 on the very last call.
    for (int i = 0; i < OPC_CMPGCtrl::kCountLimit + OPC_CMPGCtrl::kFirstHoldSteps + 1; ++i)
        wheel->OPC_vMPGRoutine();
    EXPECT_EQ(wheel->OPC_nCount(), OPC_CMPGCtrl::kCountRestart);
    // 30001 steps of 3.6 degrees make just over 300 turns, so the angle has wrapped many times and
    // must still lie in range.
    EXPECT_GE(wheel->OPC_dAngle(), 0.0);
    EXPECT_LT(wheel->OPC_dAngle(), 360.0);
    // Leaving the wheel while held lets it go.
    QTest::mouseMove(wheel.get(), QPoint(200, 50));
    EXPECT_EQ(wheel->OPC_nDirection(), 0);
    EXPECT_EQ(wheel->OPC_nCount(), 0);
    wheel.reset(); // destroyed while stepping: nothing to wait for
}

// Grabs the parent before and after changing four of the controls and compares each one's
// rectangle. The wheel is left alone, so its area must stay identical.
TEST(PanelKnobs, ControlsDrawTheirStates) {
    Recorder parent;
    parent.resize(330, 130);
    OPC_CEStop estop;
    OPC_CToggle toggle;
    OPC_CPush push;
    OPC_CRotary rotary;
    OPC_CMPGCtrl wheel;
    estop.OPC_bCreate(5, 5, &parent, 2024);
    toggle.OPC_bCreate(95, 5, &parent, 2035);
    push.OPC_bCreate(2, 130, 5, &parent, 2025);
    // Position 4 stands at 90 + 4 x 30 = 210 degrees; the later move to 0 turns the pointer to 90,
    // a visible change.
    rotary.OPC_vSwDataSet(8, 4, 90, 30);
    rotary.OPC_bCreate(125, 40, 55, &parent, 2034);
    wheel.OPC_bCreate(200, 5, &parent, 2043);
    parent.show();
    const QImage before = parent.grab().toImage();
    estop.OPC_vSetOnState(1);
    toggle.OPC_vSetOnState(1, 0);
    push.OPC_vSetOnState(1);
    rotary.OPC_bSetSwPos(0, 0);
    const QImage after = parent.grab().toImage();
    // The variable holds a path prefix under which both images are kept for a look by eye; when it
    // is unset, nothing is written.
    if (const char* shot = std::getenv("QV_PANEL_SHOT")) {
        before.save(QString(shot) + "-before.png");
        after.save(QString(shot) + "-after.png");
    }
    // Each control's own area changed.
    for (QWidget* w : std::vector<QWidget*>{&estop, &toggle, &push, &rotary})
        EXPECT_NE(before.copy(w->geometry()), after.copy(w->geometry())) << w->x();
    EXPECT_EQ(before.copy(wheel.geometry()), after.copy(wheel.geometry()));
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is built, since that is when Qt picks its platform plugin; a
    // value already in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
