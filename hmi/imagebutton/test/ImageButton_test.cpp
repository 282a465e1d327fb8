// The image push button on an offscreen parent: its looks, its pictures and what a click does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

#include "CImageButton.h"
#include "OPC_Message.h"

namespace {

using Msgs = std::vector<std::pair<std::uint32_t, std::uintptr_t>>;

// Stands in for the window that receives the button's messages and keeps them in order of arrival,
// so that a test can check what was sent and to whom.
class Parent : public QWidget {
public:
    Parent() {
        resize(200, 100);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(p);
    }
    // The type is compared before the cast, since the cast itself checks nothing. Returning true
    // marks the message as handled; other events go to QWidget, without which the widget would not
    // paint or show normally.
    bool event(QEvent* e) override {
        if (e->type() == OPC_CMessageEvent::eventType()) {
            const auto* m = static_cast<OPC_CMessageEvent*>(e);
            got.emplace_back(m->message(), m->wParam());
            return true;
        }
        return QWidget::event(e);
    }
    // Message number and wParam only.
    Msgs got;
};

// A COLORREF is 0x00BBGGRR, the reverse of Qt's QRgb, so red is 0x0000FF here and is compared with
// qRgb(255, 0, 0) in the drawn image. Mixing the two swaps red and blue.
constexpr COLORREF kRed = 0x0000FF, kYellow = 0x00FFFF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr unsigned kPanelStyle = kBS_AutoCheckBox | kBS_PushLike | kBS_Multiline | kBS_Center;

// Paints the button into an image of its own size, without reading the screen. The black start
// makes unpainted areas stand out. The tests also draw before they ask for the picture and caption
// rectangles.
QImage drawn(CImageButton& b) {
    QImage img(b.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    b.render(&img);
    return img;
}

QImage solid(int w, int h, QRgb c) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

// Members are destroyed in reverse order, so the button goes before its parent. Keep parent
// declared first: a Qt parent deletes the children it still has, and b is a member that must not
// be deleted that way.
struct Fixture : ::testing::Test {
    Parent parent;
    CImageButton b;
    void SetUp() override {
        // Registered pictures and menus are kept outside the button and would otherwise carry over
        // from one test to the next.
        IB_vClearResources();
        parent.show();
    }
    // The button is 60 x 40 with id 7200, numbers the tests below calculate with. A failed ASSERT
    // here leaves only this helper, not the calling test. The parent is already visible, so the
    // button has to be shown explicitly.
    void create(unsigned style, const QString& caption = "Go") {
        ASSERT_TRUE(b.ib_bCreate(caption, style, QRect(10, 10, 60, 40), &parent, 7200));
        b.show();
    }
};

TEST_F(Fixture, StyleSelectsCheckBoxModeAndBecomesOwnerDrawn) {
    create(kPanelStyle);
    EXPECT_EQ(b.ib_nCheckBoxMode(), 1);
    EXPECT_EQ(b.ib_nIsDefault(), 0);
    // The type bits are replaced by owner-drawn, so the original kind can no longer be read from
    // the style; the mode and default flags checked here keep it.
    EXPECT_EQ(b.ib_uStyle() & kBS_TypeMask, kBS_OwnerDraw);
    CImageButton d;
    d.ib_bCreate("", kBS_DefPushButton, QRect(0, 0, 10, 10), &parent, 1);
    EXPECT_EQ(d.ib_nIsDefault(), 1);
    EXPECT_EQ(d.ib_nCheckBoxMode(), 0);
}

TEST_F(Fixture, SetUpResultsAndRangeChecks) {
    create(0);
    COLORREF c = 0;
    // The setters answer with a code: 0 for done, 3 for a colour index out of range, 4 for an
    // unknown alignment and 1 for a resource that could not be loaded.
    EXPECT_EQ(b.ib_nSetColour(6, kRed, 1), 3);
    EXPECT_EQ(b.ib_nGetColour(6, &c), 3);
    EXPECT_EQ(b.ib_nSetColour(2, kBlue, 1), 0);
    EXPECT_EQ(b.ib_nGetColour(2, &c), 0);
    EXPECT_EQ(c, kBlue);
    EXPECT_EQ(b.ib_nSetImageAlign(3, 1), 4);
    // Resources nobody registered cannot be loaded; the button stays usable.
    EXPECT_EQ(b.ib_nSetPictures(11, kWhite, 12, kWhite), 1);
    EXPECT_EQ(b.ib_nSetIcons(11, 0), 1);
    EXPECT_EQ(b.ib_nSetCursor(13, 0), 1);
    EXPECT_EQ(b.ib_nSetDropMenu(14, &parent, 0), 1);
    EXPECT_EQ(b.ib_nSetPictures(nullptr, kWhite, nullptr, kWhite), 1);
    // A text is at most 259 bytes.
    const std::string longAddress(400, 'a');
    b.ib_nSetLink(longAddress.c_str());
    // The 400 characters are cut to the buffer size less one byte for the terminator, and a null
    // address empties the link.
    EXPECT_EQ(b.ib_sLink().size(), CImageButton::kLinkBytes - 1);
    b.ib_nSetLink(nullptr);
    EXPECT_TRUE(b.ib_sLink().isEmpty());
    // The tooltip is inactive until a text is set; an unknown text id does nothing.
    b.ib_vSetTipText(99u, 1);
    EXPECT_TRUE(b.ib_sTip().isEmpty());
    b.ib_vSetTipText("Cycle start", 1);
    EXPECT_EQ(b.ib_sTip(), "Cycle start");
    // Switching the tooltip off makes its text read as empty.
    b.ib_vEnableTip(0);
    EXPECT_TRUE(b.ib_sTip().isEmpty());
}

TEST_F(Fixture, CheckBoxModeDrawsPressedUntilClickedAgainOrReset) {
    create(kPanelStyle);
    // Hovering counts only in the flat look, so with it off the pointer left by a click cannot
    // change the face, and the colour depends on the check state alone.
    b.ib_nSetFlatLook(0, 1);
    b.ib_nSetColour(3, kWhite, 1); // text
    b.ib_nSetColour(2, kBlue, 1);  // background
    b.ib_nSetColour(1, kYellow, 1);
    b.ib_nSetColour(0, kRed, 1); // active background
    // Near the corner, away from the centred caption, so the pixel shows pure background.
    const QPoint face(5, 5);
    EXPECT_EQ(drawn(b).pixel(face), qRgb(0, 0, 255));
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(b.ib_nGetCheckState(), 1);
    EXPECT_EQ(drawn(b).pixel(face), qRgb(255, 0, 0));
    ASSERT_FALSE(parent.got.empty());
    // The wParam is the bare control id given at creation. Only the last message is compared, so
    // earlier ones do not matter.
    EXPECT_EQ(parent.got.back(), std::make_pair(kOPC_WmCommand, std::uintptr_t{7200}));
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(b.ib_nGetCheckState(), 0);
    EXPECT_EQ(drawn(b).pixel(face), qRgb(0, 0, 255));
    b.ib_nSetCheckState(1, 1);
    EXPECT_EQ(drawn(b).pixel(face), qRgb(255, 0, 0));
    b.ib_nSetCheckState(0, 1);
    EXPECT_EQ(drawn(b).pixel(face), qRgb(0, 0, 255));
    // Outside check-box mode the check state is not stored.
    CImageButton plain;
    plain.ib_bCreate("", 0, QRect(0, 0, 10, 10), &parent, 2);
    plain.ib_nSetCheckState(1, 0);
    EXPECT_EQ(plain.ib_nGetCheckState(), 0);
}

TEST_F(Fixture, HoverOnlyInTheFlatLook) {
    create(0);
    b.ib_nSetTrackAlways(1);
    b.ib_nSetFlatLook(0, 1);
    QTest::mouseMove(&b, QPoint(20, 20));
    // The move is built by hand and sent directly, so the result does not depend on the platform
    // delivering pointer moves. The same event is sent twice, and only the flat look differs
    // between the two.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), b.mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &move);
    EXPECT_FALSE(b.ib_bHovered());
    b.ib_nSetFlatLook(1, 1);
    QApplication::sendEvent(&b, &move);
    EXPECT_TRUE(b.ib_bHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.ib_bHovered());
}

TEST_F(Fixture, PictureAboveTheCaptionAndItsTransparentColour) {
    create(kPanelStyle);
    b.ib_nSetFlatLook(0, 1);
    // A 20 x 10 picture: white (transparent) left half, red right half; the pressed one all blue.
    QImage normal = solid(20, 10, qRgb(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            normal.setPixel(x, y, qRgb(255, 255, 255));
    IB_vRegisterBitmap(1, solid(20, 10, qRgb(0, 0, 255)));
    IB_vRegisterBitmap(2, normal);
    // The pressed picture comes first and the normal one second, each followed by its transparent
    // colour. Both ids must be registered before this call, or it returns 1.
    ASSERT_EQ(b.ib_nSetPictures(1, kWhite, 2, kWhite), 0);
    ASSERT_EQ(b.ib_nSetImageAlign(1, 1), 0);
    b.ib_nSetColour(2, 0xC0C0C0, 1); // grey face
    const QImage img = drawn(b);
    const QRect pic = b.ib_rcPicture();
    // (60 - 20) / 2 = 20 from the left.
    EXPECT_EQ(pic, QRect(20, 3, 20, 10)); // centred horizontally, top at 3
    EXPECT_EQ(b.ib_rcCaption().top(), 10);
    // Column 2 is in the transparent half and column 15 in the red one.
    EXPECT_EQ(img.pixel(pic.left() + 2, pic.top() + 2), qRgb(192, 192, 192)); // white shows the face
    EXPECT_EQ(img.pixel(pic.left() + 15, pic.top() + 2), qRgb(255, 0, 0));
    b.ib_nSetCheckState(1, 1);
    // The same spot is blue now, since the pressed picture has no white in it.
    EXPECT_EQ(drawn(b).pixel(pic.left() + 2, pic.top() + 2), qRgb(0, 0, 255)); // the pressed picture
    // Alignment 0 without a caption: centred.
    b.setText("");
    b.ib_nSetImageAlign(0, 1);
    // Drawn only for its effect on the picture rectangle, which then gives (40 - 10) / 2 = 15 from
    // the top.
    drawn(b);
    EXPECT_EQ(b.ib_rcPicture(), QRect(20, 15, 20, 10));
}

TEST_F(Fixture, AClickOpensTheAddressOrTheMenu) {
    create(0);
    std::vector<QString> opened;
    // The opener is shared by all buttons and refers to the local list, so it is taken out again
    // at the end of the test.
    IB_vSetLinkOpener([&](const QString& a) { opened.push_back(a); });
    b.ib_nSetLink("help/index.html");
    QTest::mouseClick(&b, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "help/index.html");

    // With a menu, the address is not opened; the chosen command reaches the target.
    Parent target;
    // The entry with id 0 and no text is a separator. It takes a place among the actions, so index
    // 2 is "Second" with id 402.
    IB_vRegisterMenu(40, {{401, "First"}, {0, ""}, {402, "Second"}});
    ASSERT_EQ(b.ib_nSetDropMenu(40, &target, 1), 0);
    bool wasOpen = false;
    // The click does not return while the menu is open, so the choice is queued beforehand and
    // runs from the menu's own event loop. Triggering an action does not close the menu; the close
    // call is what lets the click return.
    QTimer::singleShot(0, [&] {
        wasOpen = b.ib_bMenuOpen();
        QMenu* m = b.ib_pOpenMenu();
        ASSERT_NE(m, nullptr);
        m->actions().at(2)->trigger();
        m->close();
    });
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(b.ib_bMenuOpen());
    // Still the one address from the first click.
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0], std::make_pair(kOPC_WmCommand, std::uintptr_t{402}));
    IB_vSetLinkOpener(nullptr);
}

} // namespace
