// The image button in the configuration toolkit's look: its set-up calls, faces, caption colours, icons,
// check-box mode, disabled look and tooltip, on an active offscreen window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <memory>

#include "CImageButton.h"

namespace {

constexpr UINT kHotIcon = 501, kNormalIcon = 502;
const QRgb kHotRgb = qRgb(0, 160, 0), kNormalRgb = qRgb(0, 0, 200);
const QRgb kHotFace = qRgb(196, 215, 232), kRestFace = qRgb(214, 227, 239), kHotText = qRgb(255, 80, 80);

IB_TIcon icon(QRgb colour) {
    // A 16 x 16 icon (its hot spot is its middle) with a transparent corner.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(colour);
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return {img, QPoint(8, 8)};
}

QImage drawn(QWidget& w) {
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

bool holds(const QImage& img, const QRect& r, QRgb c) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) == c) return true;
    return false;
}

struct ToolkitButton : ::testing::Test {
    QWidget window;
    std::unique_ptr<CImageButton> b, next;

    void SetUp() override {
        IB_vClearResources();
        IB_vRegisterIcon(kHotIcon, icon(kHotRgb));
        IB_vRegisterIcon(kNormalIcon, icon(kNormalRgb));
        window.resize(240, 120);
        b = std::make_unique<CImageButton>();
        next = std::make_unique<CImageButton>();
    }
    void make(unsigned style, const QString& caption, UINT normal = kNormalIcon) {
        ASSERT_TRUE(b->Create(caption, style, QRect(10, 10, 100, 40), &window, 1025));
        ASSERT_TRUE(next->Create("Next", 0, QRect(120, 10, 100, 40), &window, 1026));
        ASSERT_EQ(b->nSetIcons(kHotIcon, normal), 0);
        QFont f = b->font();
        f.setStyleStrategy(QFont::NoAntialias); // the caption's pixels in its own colour
        f.setPixelSize(14);
        b->setFont(f);
        b->show();
        next->show();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void hover(CImageButton& w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 20), w.mapToGlobal(QPointF(50, 20)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
    }
    void leave(CImageButton& w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&w, &e);
    }
    QRgb iconPixel() {
        const QImage img = drawn(*b);
        const QRect pic = b->ib_rcPicture();
        return img.pixel(pic.center());
    }
    // The top-left corner of a 3-D border: the palette's highlight when raised, its shadow when pressed.
    QRgb corner() { return drawn(*b).pixel(0, 0); }
};

TEST_F(ToolkitButton, SetUpCallsMapOntoThePanelsAndKeepTheirRanges) {
    make(0, "OK");
    EXPECT_EQ(b->ib_eLook(), IB_ELook::Toolkit);
    COLORREF before[6], after[6];
    for (int i = 0; i < 6; ++i)
        b->ib_nGetColour(static_cast<std::uint8_t>(i), &before[i]);
    // Index 6, a negative one and one a byte would wrap to 0 are refused and change nothing.
    for (int index : {6, -1, 256})
        EXPECT_EQ(b->nSetColor(index, 0x123456, 1), 3) << index;
    for (int i = 0; i < 6; ++i) {
        b->ib_nGetColour(static_cast<std::uint8_t>(i), &after[i]);
        EXPECT_EQ(after[i], before[i]) << i;
    }
    EXPECT_EQ(b->nSetColor(3, 0x0000FF, 1), 0);
    b->ib_nGetColour(3, &after[3]);
    EXPECT_EQ(after[3], 0x0000FFu);
    EXPECT_EQ(b->nSetDefaultColors(1), 0);
    b->ib_nGetColour(3, &after[3]);
    EXPECT_EQ(after[3], before[3]);
    // An icon that cannot be loaded clears both and gives 1.
    EXPECT_EQ(b->nSetIcons(999, 0), 1);
    drawn(*b);
    EXPECT_TRUE(b->ib_rcPicture().isNull());
    // No text, no tooltip; a text sets it.
    b->vSetTooltipText("", 1);
    EXPECT_TRUE(b->ib_sTip().isEmpty());
    b->vSetTooltipText("모든 작업을 완료하고\r\n속성창을 닫습니다!", 1);
    EXPECT_EQ(b->ib_sTip(), "모든 작업을 완료하고\r\n속성창을 닫습니다!");
}

TEST_F(ToolkitButton, FacesCaptionAndIconByState) {
    make(0, "Cancel");
    b->nSetColor(3, 0x000000, 1); // black caption at rest
    next->setFocus();             // the window gave its first button the focus
    const QRect caption = b->ib_rcCaption();
    struct Case {
        const char* state;
        std::function<void()> enter;
        QRgb face, text, icon;
    } cases[] = {
        {"rest", [] {}, kRestFace, qRgb(0, 0, 0), kNormalRgb},
        {"hovered", [&] { hover(*b); }, kHotFace, kHotText, kHotRgb},
        {"held down", [&] { b->setDown(true); }, kHotFace, kHotText, kHotRgb},
        {"focused", [&] { b->setFocus(); }, kHotFace, qRgb(0, 0, 0), kNormalRgb},
    };
    for (const Case& c : cases) {
        c.enter();
        const QImage img = drawn(*b);
        EXPECT_EQ(img.pixel(b->width() / 2, 2), c.face) << c.state;
        EXPECT_TRUE(holds(img, caption, c.text)) << c.state;
        EXPECT_EQ(img.pixel(b->ib_rcPicture().center()), c.icon) << c.state;
        // The icon's transparent corner shows the face.
        EXPECT_EQ(img.pixel(b->ib_rcPicture().topLeft()), c.face) << c.state;
        leave(*b);
        b->setDown(false);
        next->setFocus();
    }
    // Hovered the border is raised, held down sunken; at rest there is none.
    const QRgb highlight = b->palette().color(QPalette::Light).rgb();
    const QRgb shadow = b->palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(corner(), kRestFace);
    hover(*b);
    EXPECT_EQ(corner(), highlight);
    b->setDown(true);
    EXPECT_EQ(corner(), shadow);
    // The icon sits 3 pixels from the left, centred vertically, and moves by 1, 1 while held down.
    EXPECT_EQ(b->ib_rcPicture(), QRect(4, 13, 16, 16));
    b->setDown(false);
    drawn(*b);
    EXPECT_EQ(b->ib_rcPicture(), QRect(3, 12, 16, 16));
    // Without a caption it is centred.
    b->setText("");
    drawn(*b);
    EXPECT_EQ(b->ib_rcPicture(), QRect(42, 12, 16, 16));
}

TEST_F(ToolkitButton, HoverNeedsItsWindowActive) {
    make(0, "OK");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    hover(*b);
    EXPECT_FALSE(b->ib_bHovered());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    hover(*b);
    EXPECT_TRUE(b->ib_bHovered());
    // Losing the focus or being disabled ends it.
    b->setFocus();
    next->setFocus();
    EXPECT_FALSE(b->ib_bHovered());
}

TEST_F(ToolkitButton, CheckBoxStyleTogglesAndDrawsPressedWhileChecked) {
    make(kBS_AutoCheckBox, "Grid");
    ASSERT_EQ(b->ib_nCheckBoxMode(), 1);
    const QRgb shadow = b->palette().color(QPalette::Dark).rgb();
    for (int click = 1; click <= 4; ++click) {
        QTest::mouseClick(b.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
        const bool checked = click % 2 == 1;
        EXPECT_EQ(b->ib_nGetCheckState(), checked ? 1 : 0) << click;
        const QImage img = drawn(*b);
        // Checked: a sunken border and the hot icon, not moved; unchecked: no border, the normal icon.
        EXPECT_EQ(img.pixel(0, 0), checked ? shadow : kHotFace) << click; // focused after the click
        EXPECT_EQ(img.pixel(b->ib_rcPicture().center()), checked ? kHotRgb : kNormalRgb) << click;
        EXPECT_EQ(b->ib_rcPicture().topLeft(), QPoint(3, 12)) << click;
    }
}

TEST_F(ToolkitButton, DisabledDrawsGreyedAndEmbossedAndPassesTheFocusOn) {
    make(0, "Cancel");
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    b->setEnabled(false);
    EXPECT_TRUE(next->hasFocus());
    const QImage img = drawn(*b);
    const QRgb px = img.pixel(b->ib_rcPicture().center());
    EXPECT_EQ(qRed(px), qGreen(px));
    EXPECT_EQ(qGreen(px), qBlue(px));
    EXPECT_NE(px, kNormalRgb);
    EXPECT_EQ(img.pixel(b->ib_rcPicture().topLeft()), kRestFace); // still transparent where it was
    const QRect caption = b->ib_rcCaption();
    EXPECT_TRUE(holds(img, caption, b->palette().color(QPalette::Light).rgb()));
    EXPECT_TRUE(holds(img, caption, b->palette().color(QPalette::Dark).rgb()));
    COLORREF text = 0;
    b->ib_nGetColour(3, &text);
    EXPECT_FALSE(holds(img, caption, qRgb(text & 0xFF, (text >> 8) & 0xFF, (text >> 16) & 0xFF)));
}

TEST_F(ToolkitButton, DisabledWithoutANextTabItemGivesTheFocusToItsParent) {
    make(0, "Cancel");
    next->setEnabled(false);
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    b->setEnabled(false);
    EXPECT_TRUE(window.hasFocus());
}

TEST_F(ToolkitButton, WithoutANormalIconTheHotOneInEveryState) {
    make(kBS_AutoCheckBox, "Grid", 0);
    const std::function<void()> states[] = {
        [] {},
        [&] { hover(*b); },
        [&] {
            leave(*b);
            b->setDown(true);
        },
        [&] {
            b->setDown(false);
            b->ib_nSetCheckState(1, 1);
        },
        [&] {
            b->ib_nSetCheckState(0, 1);
            b->setFocus();
        },
    };
    int n = 0;
    for (const auto& enter : states) {
        enter();
        EXPECT_EQ(iconPixel(), kHotRgb) << "state " << n++;
    }
}

TEST_F(ToolkitButton, TooltipShowsWhileHovered) {
    make(0, "OK");
    b->vSetTooltipText("모든 작업을 완료하고\r\n속성창을 닫습니다!", 1);
    hover(*b);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
    EXPECT_TRUE(QToolTip::text().contains("속성창을 닫습니다!"));
    QToolTip::hideText();
    leave(*b);
    b->vSetTooltipText("모든 작업을 완료하고", 0);
    EXPECT_TRUE(b->ib_sTip().isEmpty());
}

} // namespace
