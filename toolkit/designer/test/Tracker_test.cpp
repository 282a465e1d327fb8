// The selection tracker: the hatched band round the frame and the navy handles, solid on the object drawn
// last with state 3 (the last selected of a multiple selection, the alignment commands' reference), with
// white centres on the other selected objects; nothing for other states.
#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "FakeView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QColor kGround(0x40, 0x40, 0x40), kNavy(0, 0, 128), kWhite(Qt::white), kBlack(Qt::black);

class Tracker : public ::testing::Test {
protected:
    void SetUp() override {
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
        doc.vAddView(&view);
        image.fill(kGround);
    }
    se_CDrawObj* box(int x, int y) {
        auto* o = new se_CDrawBox({x, y, x + 40, y + 20});
        o->se_vInitFontColor();
        doc.vAddObject(o, -1);
        return o;
    }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
    FakeTree tree;
    FakeView view;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    QImage image{640, 480, QImage::Format_RGB32};
};

TEST_F(Tracker, BandAndSolidHandlesOfASingleSelection) {
    se_CDrawObj* o = box(100, 100); // frame (100, 100, 140, 120)
    view.selected = {o};
    {
        QPainter p(&image);
        doc.vDrawObjects(&p, &view);
    }
    // The band above: white, with the dots of its three rows.
    EXPECT_EQ(at(110, 99), kWhite);
    EXPECT_EQ(at(110, 100), kBlack); // (c, t)
    EXPECT_EQ(at(111, 98), kBlack);  // (c + 1, t - 2)
    EXPECT_EQ(at(110, 96), kBlack);  // (c, t - 4)
    EXPECT_EQ(at(111, 96), kWhite);
    // Below, left and right.
    EXPECT_EQ(at(111, 122), kBlack);
    EXPECT_EQ(at(96, 104), kBlack);
    EXPECT_EQ(at(97, 105), kWhite);
    EXPECT_EQ(at(142, 104), kBlack);
    EXPECT_EQ(at(144, 116), kBlack);
    EXPECT_EQ(at(150, 110), kGround) << "nothing beyond the band";
    // Handles: 5 x 5 navy squares outward from their points, solid: 1 at (96..100, 96..100), 5 at
    // (140..144, 120..124), 2 from (118, 96).
    for (const QPoint& p :
         {QPoint(98, 98), QPoint(96, 96), QPoint(100, 100), QPoint(142, 122), QPoint(120, 98)})
        EXPECT_EQ(at(p.x(), p.y()), kNavy) << p.x() << "," << p.y();
    EXPECT_EQ(at(101, 99), kWhite) << "handle 1 ends at its point";
}

TEST_F(Tracker, TheLastOfThreeSelectedHasSolidHandlesTheOthersHollow) {
    se_CDrawObj* a = box(100, 100);
    se_CDrawObj* b = box(200, 100);
    se_CDrawObj* c = box(300, 100);
    view.selected = {a, b, c};
    {
        QPainter p(&image);
        doc.vDrawObjects(&p, &view);
    }
    for (int x : {100, 200}) { // handle 1 of a and b: white centre, navy rim
        EXPECT_EQ(at(x - 2, 98), kWhite) << x;
        EXPECT_EQ(at(x - 4, 96), kNavy) << x;
        EXPECT_EQ(at(x + 40, 120 + 4), kNavy) << x;
        EXPECT_EQ(at(x + 40 + 2, 120 + 2), kWhite) << x;
    }
    EXPECT_EQ(at(298, 98), kNavy) << "the last selected: solid";
    EXPECT_EQ(at(342, 122), kNavy);
}

TEST_F(Tracker, OtherStatesDrawNothing) {
    se_CDrawObj* o = box(100, 100);
    {
        QPainter p(&image);
        for (int state : {0, 4, -1})
            o->se_vDrawTracker(&p, state);
        o->se_vDrawTracker(nullptr, 1);
    }
    for (int y = 90; y < 130; ++y)
        for (int x = 90; x < 150; ++x)
            ASSERT_EQ(at(x, y), kGround) << x << "," << y;
}

} // namespace
