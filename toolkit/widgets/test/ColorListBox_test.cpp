// The colour list box: its items' records, their heights, and how they are drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <memory>

#include "CColorListBox.h"

namespace {

// Exercises the list box through its public calls and through the pixels its viewport paints. Each
// test gets a fresh, shown list, fills it, lets pending events run so that the layout is current,
// then takes item rectangles and compares exact colours at points inside them. Colours go in as
// 0xBBGGRR numbers but come back as qRgb values, so 0x00FFFF is expected as qRgb(255, 255, 0).
constexpr auto kSystem = CColorListBox::kSystemColour;

// Renders the viewport alone, without the list's outer frame, so pixel coordinates match those of
// visualItemRect(). Whatever the list leaves unpainted stays black.
QImage drawn(CColorListBox& list) {
    QImage img(list.viewport()->size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    list.viewport()->render(&img);
    return img;
}

struct ColorListBox : ::testing::Test {
    // Held by pointer so that a test can destroy the list before the fixture goes.
    std::unique_ptr<CColorListBox> list = std::make_unique<CColorListBox>();
    void SetUp() override {
        list->resize(200, 150);
        QFont f = list->font();
        // Without antialiasing the glyph pixels carry the exact text colour, which the drawing
        // tests search for.
        f.setStyleStrategy(QFont::NoAntialias);
        list->setFont(f);
        list->show();
    }
    QRect itemRect(int row) { return list->visualItemRect(list->item(row)); }
};

TEST_F(ColorListBox, RecordsAddInsertDelete) {
    // An empty list: no record, nothing to delete.
    EXPECT_EQ(list->pGetItemRecord(-1), nullptr);
    EXPECT_EQ(list->pGetItemRecord(0), nullptr);
    EXPECT_EQ(list->bDeleteItem(-1), 0);

    EXPECT_EQ(list->nAddItem("A", 0xFFFFFF, 0, kDT_Left, kDT_VCenter, true, 11), 0);
    EXPECT_EQ(list->nAddItem("C", 0xFFFFFF, 0, kDT_Left, kDT_VCenter, true, 33), 1);
    // The order matters, as the list starts with two items. Index 3 is refused while the count is
    // 2, but after the insert at 1 the count is 3, so the same index appends. The result is A, B,
    // C, B.
    struct Insert {
        int index, result;
    } inserts[] = {{-1, -1}, {3, -1}, {1, 1}, {3, 3}};
    for (const Insert& c : inserts)
        EXPECT_EQ(list->nInsertItem(c.index, "B", 0x00FF00, 0x0000FF, kDT_Right, kDT_Bottom, false, 22),
                  c.result)
            << c.index;
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(1)->text(), "B");
    const CL_TItemRecord* r = list->pGetItemRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->crBackground, 0x00FF00u);
    EXPECT_EQ(r->crText, 0x0000FFu);
    EXPECT_EQ(r->uHorizontalFormat, kDT_Right);
    EXPECT_EQ(r->uVerticalFormat, kDT_Bottom);
    EXPECT_FALSE(r->bNoShading);
    EXPECT_EQ(r->nExtra, 22);
    // C's record moved from row 1 to row 2 together with its item.
    EXPECT_EQ(list->pGetItemRecord(2)->nExtra, 33);

    // -1 without a selection deletes nothing; with one it deletes the selected item.
    EXPECT_EQ(list->nGetCurSel(), -1);
    EXPECT_EQ(list->bDeleteItem(-1), 0);
    EXPECT_EQ(list->count(), 4);
    list->setCurrentRow(2);
    EXPECT_EQ(list->pGetItemRecord(-1)->nExtra, 33);
    EXPECT_EQ(list->bDeleteItem(-1), 1);
    EXPECT_EQ(list->count(), 3);
    // Three items are left, so 3 is one past the end; -2 has no special meaning as -1 has.
    EXPECT_EQ(list->bDeleteItem(3), 0);
    EXPECT_EQ(list->bDeleteItem(-2), 0);
    // An item put in without a record is not the list box's to delete.
    list->addItem("plain");
    EXPECT_EQ(list->pGetItemRecord(3), nullptr);
    EXPECT_EQ(list->bDeleteItem(3), 0);
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->bDeleteItem(0), 1);
    // The rest go with the list (the leak check of the sanitizer build sees to the records).
    list.reset();
}

TEST_F(ColorListBox, ItemHeightIsTheTextHeightPlusSix) {
    list->nAddItem("A", 0xFFFFFF, 0, kDT_Left, kDT_VCenter, true, 0);
    list->nAddItem("B", 0xFFFFFF, 0, kDT_Left, kDT_VCenter, true, 0);
    QApplication::processEvents();
    // Until a text height is set, the font's own height counts.
    EXPECT_EQ(itemRect(0).height(), list->fontMetrics().height() + 6);
    list->vSetTextHeight(11);
    QApplication::processEvents();
    EXPECT_EQ(itemRect(0).height(), 17);
    // Rows follow each other without a gap.
    EXPECT_EQ(itemRect(1).top(), itemRect(0).top() + 17);
}

TEST_F(ColorListBox, ItemsDrawnInTheirColoursFrameSelectionAndShading) {
    list->vSetTextHeight(14);
    list->nAddItem("MMMM", 0x00FFFF, 0xFF0000, kDT_Left, kDT_VCenter, true, 0);   // yellow, blue text
    list->nAddItem("MMMM", 0xFFFFFF, 0x000000, kDT_Right, kDT_VCenter, false, 0); // shaded white
    list->nAddItem("MMMM", 0xFFFFFF, 0x000000, kDT_Left, kDT_VCenter, true, 0);
    list->item(2)->setSelected(true);
    QApplication::processEvents();
    const QImage img = drawn(*list);
    const QRect r0 = itemRect(0), r1 = itemRect(1), r2 = itemRect(2);
    const QRgb frame = qRgb(192, 192, 192);
    EXPECT_EQ(img.pixel(r0.left(), r0.center().y()), frame);
    EXPECT_EQ(img.pixel(r0.center().x(), r0.top()), frame);
    EXPECT_EQ(img.pixel(r0.center().x(), r1.top()), frame); // shared with the next item
    // Left-aligned text leaves the right end free, so this pixel shows the bare background.
    EXPECT_EQ(img.pixel(r0.right() - 3, r0.center().y()), qRgb(255, 255, 0));
    bool blueText = false, blackRight = false;
    // Where a glyph's strokes fall depends on the font, so a stretch of the middle row is searched
    // for one pixel of the text colour.
    for (int x = r0.left(); x < r0.left() + 40; ++x)
        blueText |= img.pixel(x, r0.center().y()) == qRgb(0, 0, 255);
    EXPECT_TRUE(blueText);
    // Shaded: 205/256 of white inside the inset rectangle, the frame and the inset rows untouched.
    EXPECT_EQ(img.pixel(r1.left() + 5, r1.center().y()), qRgb(204, 204, 204));
    EXPECT_EQ(img.pixel(r1.left() + 1, r1.center().y()), qRgb(255, 255, 255));
    for (int x = r1.right() - 40; x < r1.right(); ++x)
        blackRight |= img.pixel(x, r1.center().y()) == qRgb(0, 0, 0);
    EXPECT_TRUE(blackRight); // right-aligned
    // Selected: the pale band inset by 2 at the sides and 1 at the top.
    EXPECT_EQ(img.pixel(r2.right() - 3, r2.center().y()), qRgb(220, 238, 252));
    EXPECT_EQ(img.pixel(r2.left() + 1, r2.center().y()), qRgb(255, 255, 255));
}

TEST_F(ColorListBox, SystemColourFollowsTheSystem) {
    list->nAddItem("M", kSystem, kSystem, kDT_Center, kDT_VCenter, true, 0);
    QApplication::processEvents();
    const QRect r = itemRect(0);
    const QPoint inside(r.left() + 4, r.center().y());
    EXPECT_EQ(drawn(*list).pixel(inside), list->palette().color(QPalette::Base).rgb());

    // The palette belongs to the whole application, so it is kept here and put back at the end.
    // The checks between are EXPECTs, which do not leave the test when they fail, so the restoring
    // line is still reached.
    const QPalette old = QApplication::palette();
    QPalette p = old;
    p.setColor(QPalette::Base, QColor(10, 20, 30));
    p.setColor(QPalette::Text, QColor(250, 240, 0));
    QApplication::setPalette(p);
    QApplication::processEvents();
    const QImage img = drawn(*list);
    // The item was not added again: its stored kSystemColour is resolved against the palette in
    // force when it is drawn.
    EXPECT_EQ(img.pixel(inside), qRgb(10, 20, 30));
    bool text = false;
    for (int x = r.left(); x <= r.right(); ++x)
        text |= img.pixel(x, r.center().y()) == qRgb(250, 240, 0);
    EXPECT_TRUE(text);
    QApplication::setPalette(old);
}

} // namespace
