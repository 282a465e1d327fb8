// Drawing objects: handles and pick test, intersection, moves, clone, palette, fonts, defaults by kind.
#include "se_CDrawObj.h"

#include "FakeView.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <memory>

namespace {

// 100 by 40 pixels, so the edge middles are whole numbers: (150, 100), (200, 120), (150, 140) and
// (100, 120).
constexpr se_TRect kFrame{100, 100, 200, 140};

// The result depends on the selection: a selected object answers with a handle number from 1 to 8,
// or 9 for its inside; one that is not selected answers 1 for its inside. A handle reaches 3
// pixels from its point, so beside (200, 120) x = 204 already misses, while within the frame the
// inside wins over the handle, as (150, 101) shows.
TEST(DrawObj, PickTestFindsHandlesInsideAndOutside) {
    se_CDrawStext obj(kFrame);
    struct Case {
        int x, y;
        bool selected;
        int expected;
    } cases[] = {
        {100, 100, true, 1},  // on the top-left handle point
        {150, 101, true, 9},  // inner half of the top-middle handle: the inside wins
        {150, 98, true, 2},   // 2 pixels above the top edge at the middle
        {204, 120, true, 0},  // 4 pixels right of the frame, away from every handle
        {150, 120, false, 1}, // not selected: inside
        {150, 98, false, 0},  // not selected: the handles do not count
        {202, 138, true, 5},  // outer half of the bottom-right handle
    };
    for (const Case& c : cases)
        EXPECT_EQ(obj.se_nHitTest(c.x, c.y, nullptr, c.selected), c.expected) << c.x << "," << c.y;
}

TEST(DrawObj, HandlesAndCursors) {
    se_CDrawBox obj(kFrame);
    // Handles count clockwise from the top left: 4 is the middle of the right edge, 6 the middle
    // of the bottom edge, 8 the middle of the left edge.
    EXPECT_EQ(obj.se_cGetHandle(4), (se_TPoint{200, 120}));
    // 42 is no handle; the answer is the top-left corner, the same point as handle 1.
    EXPECT_EQ(obj.se_cGetHandle(42), (se_TPoint{100, 100}));
    EXPECT_EQ(obj.se_rcGetHandleRect(6), (se_TRect{147, 137, 153, 143}));
    EXPECT_EQ(obj.se_hGetHandleCursor(2), se_ECursor::SizeNS);
    EXPECT_EQ(obj.se_hGetHandleCursor(7), se_ECursor::SizeNESW);
    EXPECT_EQ(obj.se_hGetHandleCursor(8), se_ECursor::SizeWE);
    EXPECT_EQ(obj.se_hGetHandleCursor(9), se_ECursor::Resource218);
    EXPECT_EQ(obj.se_hGetHandleCursor(1), se_ECursor::SizeNWSE);
}

TEST(DrawObj, HandleOneDragsAsHandleFiveAndMovesInvalidate) {
    FakeView view;
    se_CDrawBox a(kFrame), b(kFrame);
    // Handle 1 does not move the top-left corner: like handle 5 it sets right and bottom, giving
    // {100, 100, 260, 190} for both boxes.
    a.se_vMoveHandleTo(1, 260, 190, &view);
    b.se_vMoveHandleTo(5, 260, 190, &view);
    EXPECT_EQ(a.m_rcFrame, (se_TRect{100, 100, 260, 190}));
    EXPECT_EQ(a.m_rcFrame, b.m_rcFrame);
    EXPECT_EQ(view.invalidated.size(), 4u); // old and new area of each
    // Bottom left: x = 90 becomes the left edge and y = 200 the bottom, while top 100 and right
    // 260 stay.
    a.se_vMoveHandleTo(7, 90, 200, &view);
    EXPECT_EQ(a.m_rcFrame, (se_TRect{90, 100, 260, 200}));
    view.invalidated.clear();
    a.se_vMoveTo(a.m_rcFrame, &view); // no change, nothing to repaint
    EXPECT_TRUE(view.invalidated.empty());
}

TEST(DrawObj, RubberBandSelectsOnlyEnclosedObjects) {
    FakeView shown, hidden;
    // An alarm or OP box that the view does not show must not be selectable, not even when the
    // band encloses it.
    hidden.showAlmOp = false;
    se_CDrawStext text(kFrame);
    se_CDrawAlmOp op(kFrame, SE_KIND_OP), alarm(kFrame, SE_KIND_ALARM);
    // cutting covers just part of the frame and does not count, enclosing holds it whole, and
    // probe is a single pixel inside it, the size of a click, which does count.
    const se_TRect cutting{150, 90, 300, 200}, enclosing{90, 90, 210, 150}, probe{120, 120, 121, 121};
    EXPECT_FALSE(text.se_bIntersects(cutting, &shown));
    EXPECT_TRUE(text.se_bIntersects(enclosing, &shown));
    EXPECT_TRUE(text.se_bIntersects(probe, &shown));
    EXPECT_TRUE(text.se_bIntersects({210, 150, 90, 90}, &shown)); // normalised first
    for (se_CDrawObj* box : {static_cast<se_CDrawObj*>(&op), static_cast<se_CDrawObj*>(&alarm)}) {
        EXPECT_TRUE(box->se_bIntersects(enclosing, &shown));
        EXPECT_FALSE(box->se_bIntersects(enclosing, &hidden));
        EXPECT_FALSE(box->se_bIntersects(probe, &hidden));
    }
}

TEST(DrawObj, PaletteAndFonts) {
    EXPECT_EQ(se_nGetColorIndex(0x944A10), -1); // entry 21 is not searched
    EXPECT_EQ(se_nGetColorIndex(0x80C8C8), 17);
    EXPECT_EQ(se_crGetColor(17), 0x80C8C8u);
    EXPECT_EQ(se_crGetColor(25), 0xFF00FFu);
    // 25 is the last valid index; the next one, and -1, give kColorNone and not some neighbouring
    // colour.
    EXPECT_EQ(se_crGetColor(26), OD_CDC::kColorNone);
    EXPECT_EQ(se_crGetColor(-1), OD_CDC::kColorNone);

    struct Case {
        int mode, width, height;
    } cases[] = {{0, 6, 12}, {31, 10, 20}, {47, 12, 24}, {53, 35, 70}, {9, 6, 12}, {58, 6, 12}};
    // The last digit of the mode picks the font: 31 gives font 1 with 10 by 20, 47 gives font 7
    // with 12 by 24. Digits 8 and 9 have no size of their own and get the 6 by 12 of font 0.
    for (const Case& c : cases) {
        se_CDrawStext t(kFrame);
        t.m_nMode = c.mode;
        t.se_vInitFontColor();
        EXPECT_EQ(t.m_nFontWidth, c.width) << c.mode;
        EXPECT_EQ(t.m_nFontHeight, c.height) << c.mode;
        EXPECT_EQ(t.m_font.pixelSize(), c.height) << c.mode;
        EXPECT_TRUE(t.m_font.bold());
        EXPECT_FALSE(std::string(t.m_szFaceName).empty());
    }
    // The face is one of the two screen faces, or an installed fixed-pitch Korean face.
    se_CDrawStext t(kFrame);
    t.se_vInitFontColor();
    const QString face = QString::fromUtf8(t.m_szFaceName);
    EXPECT_TRUE(face == "QVFontChe" || face == QString::fromUtf8("굴림체") ||
                QFontDatabase::isFixedPitch(face))
        << t.m_szFaceName;
}

TEST(DrawObj, ColourOutsidePaletteIsNone) {
    se_CDrawStext t(kFrame);
    t.m_nForeColor = 26;
    t.m_nBackColor = -1;
    t.se_vInitFontColor();
    EXPECT_EQ(t.m_crFore, OD_CDC::kColorNone);
    EXPECT_EQ(t.m_crBack, OD_CDC::kColorNone);
}

// After a move the stored values are worked back from the frame. {50, 60, 150, 100} is 100 by 40;
// a text takes off its 5-pixel margin and stores 55, 65, 90 and 30, a box stores the frame as it
// is, and an axis takes 10 off the height alone.
TEST(DrawObj, UpdatePositionByKind) {
    const se_TRect moved{50, 60, 150, 100};
    struct Case {
        const char* name;
        std::unique_ptr<se_CDrawObj> obj;
        int x, y, width, height;
    };
    Case cases[] = {
        {"stext", std::make_unique<se_CDrawStext>(kFrame), 55, 65, 90, 30},
        {"box", std::make_unique<se_CDrawBox>(kFrame), 50, 60, 100, 40},
        {"axis", std::make_unique<se_CDrawAxis>(kFrame, SE_KIND_AXIS_DATA), 50, 60, 100, 30},
        {"kbox", std::make_unique<se_CDrawKBox>(kFrame, SE_KIND_KBOX_KEY), 55, 65, 90, 30},
    };
    for (Case& c : cases) {
        c.obj->se_vMoveTo(moved, nullptr);
        for (int code : {SE_POS_X, SE_POS_Y, SE_POS_WIDTH, SE_POS_HEIGHT})
            c.obj->se_vUpdatePosition(c.obj.get(), code, nullptr);
        EXPECT_EQ(c.obj->m_nX, c.x) << c.name;
        EXPECT_EQ(c.obj->m_nY, c.y) << c.name;
        EXPECT_EQ(c.obj->m_nWidth, c.width) << c.name;
        EXPECT_EQ(c.obj->m_nHeight, c.height) << c.name;
    }
    se_CDrawAlmOp op(kFrame, SE_KIND_OP);
    op.se_vMoveTo(moved, nullptr);
    op.se_vUpdatePosition(&op, SE_POS_WIDTH, nullptr);
    EXPECT_EQ(op.m_nBoxFormat, 90); // the box width, not m_nWidth
    EXPECT_EQ(op.m_nWidth, 0);
    se_CDrawVdata lamp(kFrame);
    // A data object of this type stores the edge of the frame itself, 50, where a text would store
    // 55.
    lamp.m_nVarType = SE_VT_LAMP;
    lamp.se_vMoveTo(moved, nullptr);
    lamp.se_vUpdatePosition(&lamp, SE_POS_X, nullptr);
    EXPECT_EQ(lamp.m_nX, 50);
}

TEST(DrawObj, CloneCarriesTheKindsMembersAndTheMark) {
    se_CDrawKBox key(kFrame, SE_KIND_KBOX_KEY);
    key.m_nKeyInNumber = 7;
    key.m_nUndoMark = 4;
    // The argument decides the undo mark: 0 keeps the original's mark, -1 gives the clone a mark
    // of -1. The caller owns the result.
    std::unique_ptr<se_CDrawObj> kept(key.se_opClone(0)), fresh(key.se_opClone(-1));
    EXPECT_EQ(kept->m_nUndoMark, 4);
    EXPECT_EQ(fresh->m_nUndoMark, -1);
    EXPECT_EQ(kept->m_nKeyInNumber, 7);
    EXPECT_EQ(kept->m_nKind, SE_KIND_KBOX_KEY);
    EXPECT_STREQ(kept->se_szClassName(), "se_CDrawKBox");

    se_CDrawVdata data(kFrame);
    data.m_nAttribute = 2;
    data.m_nVarType = SE_VT_STRING;
    data.m_nStringCount = 250; // from a hand-edited file: more than the 100 slots
    // The clone has to stop at the end of the array rather than at the count, yet still copy the
    // last slot, index 99.
    data.m_strStrings[99] = "last";
    data.m_naStringNum[99] = 99;
    std::unique_ptr<se_CDrawObj> c(data.se_opClone(-1));
    EXPECT_EQ(c->m_nAttribute, 2);
    EXPECT_EQ(c->m_strStrings[99], "last");
    EXPECT_EQ(c->m_naStringNum[99], 99);
    // Not copied: DefaultsByKind shows 1 for a new object and nothing here changes it, so the 3 is
    // set while cloning.
    EXPECT_EQ(c->m_nLineShape, 3);

    se_CDrawAxis axis(kFrame, SE_KIND_AXIS_DATA);
    axis.m_naAxisNo[31] = 5;
    std::unique_ptr<se_CDrawObj> a(axis.se_opClone(-1)); // no document: every entry, and no more
    EXPECT_EQ(a->m_naAxisNo[31], 5);
    // A bitmap in a box: what its property pages set comes back with an undo.
    se_CDrawBoxBmp boxBmp(kFrame, 1);
    boxBmp.m_nWidth = 120;
    boxBmp.m_nHeight = 80;
    boxBmp.m_nInnerMode = 11;
    boxBmp.m_bFitToBox = 1;
    boxBmp.m_crBorder = 0x123456;
    std::unique_ptr<se_CDrawObj> b(boxBmp.se_opClone(-1));
    EXPECT_EQ(b->m_nWidth, 120);
    EXPECT_EQ(b->m_nHeight, 80);
    EXPECT_EQ(b->m_nInnerMode, 11);
    EXPECT_EQ(b->m_bFitToBox, 1);
    EXPECT_EQ(b->m_crBorder, 0x123456u);
    se_CDrawObj base(kFrame);
    // The base class answers null, so code that clones through a base pointer cannot count on
    // getting an object.
    EXPECT_EQ(base.se_opClone(0), nullptr);
}

TEST(DrawObj, DefaultsByKind) {
    struct Case {
        const char* name;
        std::unique_ptr<se_CDrawObj> obj;
        int kind, mode, attribute, fore, back;
        const char* text;
    };
    Case cases[] = {
        {"stext", std::make_unique<se_CDrawStext>(kFrame), 2, 0, 0, 0, 5, "Stext입력"},
        {"ftext", std::make_unique<se_CDrawFtext>(kFrame), 9, 30, 2, 0, 5, ""},
        {"vdata", std::make_unique<se_CDrawVdata>(kFrame), 4, 50, 0, 0, 6, ""},
        {"axis title", std::make_unique<se_CDrawAxis>(kFrame, 7), 7, 1, 0, 16, 5, "Axis Group"},
        {"axis data", std::make_unique<se_CDrawAxis>(kFrame, 8), 8, 0, 0, 0, 5, ""},
        {"kbox title", std::make_unique<se_CDrawKBox>(kFrame, 12), 12, 40, 0, 12, 2, " DATA "},
        {"kbox key", std::make_unique<se_CDrawKBox>(kFrame, 13), 13, 40, 0, 0, 1, ""},
        {"alarm", std::make_unique<se_CDrawAlmOp>(kFrame, 6), 6, 0, 0, 0, 18, ""},
        {"op", std::make_unique<se_CDrawAlmOp>(kFrame, 14), 14, 0, 0, 1, 8, ""},
        {"box", std::make_unique<se_CDrawBox>(kFrame), 11, 5, 0, 0, 5, ""},
        {"bmp", std::make_unique<se_CDrawBmp>(kFrame), 10, 5, 0, 0, 5, ""},
    };
    for (const Case& c : cases) {
        const se_CDrawObj& o = *c.obj;
        EXPECT_EQ(o.m_nKind, c.kind) << c.name;
        EXPECT_EQ(o.m_nMode, c.mode) << c.name;
        EXPECT_EQ(o.m_nAttribute, c.attribute) << c.name;
        EXPECT_EQ(o.m_nForeColor, c.fore) << c.name;
        EXPECT_EQ(o.m_nBackColor, c.back) << c.name;
        EXPECT_EQ(o.m_strText, c.text) << c.name;
        EXPECT_EQ(o.m_nUndoMark, -1) << c.name;
        // The constructor stores the corner of the frame unchanged, 100, even for kinds where
        // se_vUpdatePosition would add the margin and store 105.
        EXPECT_EQ(o.m_nX, kFrame.left) << c.name;
        EXPECT_EQ(o.m_nY, kFrame.top) << c.name;
        for (int n : o.m_naAxisNo)
            EXPECT_EQ(n, -1) << c.name;
    }
    se_CDrawVdata v(kFrame);
    EXPECT_EQ(v.m_strFormat, "%04d");
    EXPECT_EQ(v.m_nVarType, 2);
    EXPECT_EQ(v.m_nUnit, 1);
    EXPECT_EQ(v.m_nLineShape, 1);
    se_CDrawKBox title(kFrame, 12), key(kFrame, 13);
    EXPECT_EQ(title.m_nProtect, 1);
    EXPECT_EQ(key.m_nKeyInNumber, 10);
    se_CDrawAlmOp alarm(kFrame, 6);
    EXPECT_EQ(alarm.m_nEraseColor, 5);
    EXPECT_EQ(alarm.m_nBoxFormat, 625);
    EXPECT_EQ(alarm.m_strFormat, "%c_%4d[%2d/%2d] : %s");
    se_CDrawFtext ftext(kFrame);
    EXPECT_EQ(ftext.m_nWidth, 100);
    EXPECT_EQ(ftext.m_nHeight, 40);
    se_CDrawObj plain(kFrame);
    EXPECT_EQ(plain.m_crBorder, 0x3668F4u);
    EXPECT_STREQ(plain.m_lfText.lfFaceName, "Arial");
    // In a LOGFONT a negative height asks for the height of the characters, here 13, and not of
    // the whole cell.
    EXPECT_EQ(plain.m_lfText.lfHeight, -13);
}

TEST(DrawObj, CreatedByClassName) {
    for (const char* name : {"se_CDrawStext", "se_CDrawBoxBmp", "se_CDrawVdata", "se_CDrawAlmOp",
                             "se_CDrawAxis", "se_CDrawFtext", "se_CDrawBmp", "se_CDrawBox", "se_CDrawKBox"}) {
        // The name asked for must come back from se_szClassName, which ties the factory to what
        // each class calls itself. unique_ptr deletes the object the factory made.
        std::unique_ptr<se_CDrawObj> o(se_opCreateObject(name));
        ASSERT_NE(o, nullptr) << name;
        EXPECT_STREQ(o->se_szClassName(), name);
    }
    // An unknown name and a null name both give null, not an exception, so the result must be
    // checked before use.
    EXPECT_EQ(se_opCreateObject("se_CDrawNothing"), nullptr);
    EXPECT_EQ(se_opCreateObject(nullptr), nullptr);
}

} // namespace
