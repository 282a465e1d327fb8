// The shared record of the drawing objects: defaults, palette, fonts, handles, pick test, moves.
#include "se_CDrawObj.h"

#include "FL_Text.h"
#include "ScreenBase.h" // OD_oMakeFixedFont, OD_bHasScalableFace, OD_sKoreanFixedFace
#include "se_IView.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The objects keep positions in this table (m_nForeColor, m_nBackColor), so moving an entry
// recolours every object that uses its index. Each value has red in the low byte: 0x0000FF is red
// and 0xFF0000 is blue.
constexpr COLORREF kPalette[SE_PALETTE_SIZE] = {
    0x000000, 0xFFFFFF, 0x606060, 0x808080, 0xA0A0A0, 0xC0C0C0, 0xE0E0E0, 0x000080, 0x0000FF,
    0xCEDEFF, 0x008000, 0x66FFB3, 0xC1FFE0, 0x800000, 0x994D00, 0xFF0000, 0xFF7171, 0x80C8C8,
    0x00FFFF, 0x67FFFF, 0xCEFFFF, 0x944A10, 0x00FF00, 0xFFFFC6, 0x0084FF, 0xFF00FF};
static_assert(sizeof kPalette / sizeof kPalette[0] == SE_PALETTE_SIZE);

// Character cells of the font numbers, in the order of the property list ("6x12 Font!10x20 Font!...").
constexpr int kFontCell[SE_FONT_COUNT][2] = {{6, 12},  {10, 20}, {16, 33}, {35, 70},
                                             {20, 40}, {25, 50}, {8, 16},  {12, 24}};

constexpr const char* kFaceProduct = "QVFontChe";
constexpr const char* kFaceKorean = "굴림체";
constexpr int kWeightBold = 700;
constexpr int kHandleHalf = 3;        // a handle's square reaches 3 pixels round its point
constexpr int kTextMargin = 5;        // text kinds: the frame is the drawn area grown by this
constexpr int kAxisBottomMargin = 10; // axis kinds: the stored area ends this far above the frame's bottom
constexpr int kPenInsideFrame = 6;
constexpr COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr COLORREF kDefaultBorder = 0x3668F4;
constexpr COLORREF kBoxBmpBack = 0xC0C0C0;
// A negative height in a log font asks for the height of the characters, a positive one for the
// height of the whole cell.
constexpr int kLfDefaultHeight = -13;

// Once the product face was found it stays chosen for the life of the program.
bool g_bProductFaceFound = false;

} // namespace

se_TRect se_TRect::normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// An index outside the table gives kColorNone, which se_vSetDCColors turns into a transparent pen
// or background.
COLORREF se_crGetColor(int index) {
    return index >= 0 && index < SE_PALETTE_SIZE ? kPalette[index] : OD_CDC::kColorNone;
}

// Looks at the first SE_PALETTE_SEARCHED entries and returns the first match. The result -1 means
// not found, and se_crGetColor maps that back to kColorNone.
int se_nGetColorIndex(COLORREF color) {
    for (int i = 0; i < SE_PALETTE_SEARCHED; ++i)
        if (kPalette[i] == color) return i;
    return -1;
}

// The last decimal digit of the mode is the font number, so mode 15 gives font 5 and mode 30 gives
// font 0. A negative mode has a negative remainder in C++ and falls back to font 0.
int se_nFontNumber(int mode) {
    const int font = mode % 10;
    return font >= 0 && font < SE_FONT_COUNT ? font : 0;
}

// Either pointer may be null when the caller needs one measure. Font 5 gives 25 by 50 pixels; a
// number out of range gets the 6 by 12 cell of font 0.
void se_vGetFontCell(int font, int* width, int* height) {
    const int f = font >= 0 && font < SE_FONT_COUNT ? font : 0;
    if (width != nullptr) *width = kFontCell[f][0];
    if (height != nullptr) *height = kFontCell[f][1];
}

// ---- construction ----------------------------------------------------------------------------------------

se_CDrawObj::se_CDrawObj() {
    m_lpPen = {kPenInsideFrame, 1, 1, kBlack};
    m_lbBrush = {0, kWhite, 0};
    m_lfText = OD_TLogFont{};
    m_lfText.lfHeight = kLfDefaultHeight;
    std::snprintf(m_lfText.lfFaceName, sizeof m_lfText.lfFaceName, "%s", "Arial");
    m_crBorder = kDefaultBorder;
    // -1 marks an unused axis entry. The axis clone relies on it for the entries it does not copy.
    std::fill(std::begin(m_naAxisNo), std::end(m_naAxisNo), -1);
}

// Delegates first, so the defaults are in place before the frame is stored. The position starts at
// the upper left corner; width and height are left to the kinds that keep them.
se_CDrawObj::se_CDrawObj(const se_TRect& rc) : se_CDrawObj() {
    m_rcFrame = rc;
    m_nX = rc.left;
    m_nY = rc.top;
}

se_CDrawObj::~se_CDrawObj() = default;

// ---- palette, fonts -------------------------------------------------------------------------------------

void se_CDrawObj::se_vInitFontColor() {
    // Derives the font and both colours from m_nMode, m_nForeColor and m_nBackColor. Colours
    // written straight into m_crFore or m_crBack are overwritten here, so a lasting change has to
    // go through the indices.
    se_vCreateFont();
    m_crFore = se_crGetColor(m_nForeColor);
    m_crBack = se_crGetColor(m_nBackColor);
    if (m_nKind == SE_KIND_VDATA) se_vSetLineShape();
}

// Drops the present font before building a new one, for use after the font number in m_nMode has
// changed.
void se_CDrawObj::se_vResetFont() {
    m_font = QFont();
    se_vCreateFont();
}

// Chooses the face in three steps: the product face, the Korean face, then a fixed-pitch system
// face. Until the product face is found it is looked for again on each call; after that the flag
// spares the search.
void se_CDrawObj::se_vCreateFont() {
    if (!g_bProductFaceFound) g_bProductFaceFound = OD_bHasScalableFace(kFaceProduct);
    const char* face = g_bProductFaceFound ? kFaceProduct : kFaceKorean;
    // Neither face installed: a fixed-pitch Korean face of the system, stretched to the cell.
    const QString fallback =
        g_bProductFaceFound || OD_bHasScalableFace(kFaceKorean) ? QString() : OD_sKoreanFixedFace();
    // The bytes need a named variable because face points into them until FL_nCopyText has copied
    // the name into the object.
    const QByteArray fallbackUtf8 = fallback.toUtf8();
    if (!fallback.isEmpty()) face = fallbackUtf8.constData();
    FL_nCopyText(m_szFaceName, sizeof m_szFaceName, face);
    se_vGetFontCell(se_nFontNumber(m_nMode), &m_nFontWidth, &m_nFontHeight);
    m_font = OD_oMakeFixedFont(m_szFaceName, m_nFontWidth, m_nFontHeight, kWeightBold);
}

// Must run again whenever m_nVarType changes, since the shape is derived from it.
// se_vInitFontColor does this for objects of kind SE_KIND_VDATA.
void se_CDrawObj::se_vSetLineShape() {
    switch (m_nVarType) {
    case SE_VT_INTEGER:
    case SE_VT_DOUBLE3:
        m_nLineShape = 1; // 21 fields
        break;
    case SE_VT_DOUBLE4:
        m_nLineShape = 2; // 25 fields
        break;
    case SE_VT_STRING:
    case SE_VT_BITSTRING:
        m_nLineShape = 3; // 17 fields and the String Part
        break;
    default:
        m_nLineShape = 0; // 17 fields
        break;
    }
}

// Takes palette indices, not colours, and returns the index used as background after a possible
// swap. With a null painter it sets nothing and just works out that index.
int se_CDrawObj::se_vSetDCColors(QPainter* dc, int fore, int back, int attribute) const {
    constexpr int kReverse = 1, kTransparent = 2;
    const int a = attribute % 10;
    // The last digit of the attribute decides. With attribute 21, fore 16 and back 5 the digit is
    // 1, so the text gets colour 5, the background colour 16, and 16 is returned. Attribute 2
    // keeps the order and draws without a background.
    const int text = a == kReverse ? back : fore;
    const int bg = a == kReverse ? fore : back;
    if (dc != nullptr) {
        const COLORREF t = se_crGetColor(text), b = se_crGetColor(bg);
        // Red sits in the low byte of a COLORREF, while QColor expects red, green, blue in that
        // order; passing the value unsplit would exchange red and blue.
        auto qc = [](COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
        QPen pen = dc->pen();
        pen.setColor(t == OD_CDC::kColorNone ? QColor(Qt::transparent) : qc(t));
        dc->setPen(pen);
        dc->setBackgroundMode(a == kTransparent || b == OD_CDC::kColorNone ? Qt::TransparentMode
                                                                           : Qt::OpaqueMode);
        if (b != OD_CDC::kColorNone) dc->setBackground(qc(b));
    }
    return bg;
}

// An object that belongs to no document has no views to tell, so the call does nothing.
void se_CDrawObj::se_vUpdateAllViews() {
    if (m_pDocument != nullptr) m_pDocument->vUpdateAllViews(1, this);
}

// ---- handles, pick test, intersection
// ----------------------------------------------------------------------

int se_CDrawObj::se_nGetHandleCount() const {
    return 8;
}

// The handles run clockwise from the upper left corner: odd numbers are corners, even numbers are
// the middles of the sides. In a frame from (10, 20) to (110, 60) handle 4 is (110, 40). Any
// number outside 2 to 8 gives the upper left corner.
se_TPoint se_CDrawObj::se_cGetHandle(int n) const {
    const se_TRect& r = m_rcFrame;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (n) {
    case 2:
        return {cx, r.top};
    case 3:
        return {r.right, r.top};
    case 4:
        return {r.right, cy};
    case 5:
        return {r.right, r.bottom};
    case 6:
        return {cx, r.bottom};
    case 7:
        return {r.left, r.bottom};
    case 8:
        return {r.left, cy};
    default:
        return {r.left, r.top};
    }
}

// Works from se_cGetHandle, so the square follows the handle point: (110, 40) becomes 107, 37,
// 113, 43.
se_TRect se_CDrawObj::se_rcGetHandleRect(int n) const {
    const se_TPoint p = se_cGetHandle(n);
    return {p.x - kHandleHalf, p.y - kHandleHalf, p.x + kHandleHalf, p.y + kHandleHalf};
}

// Opposite handles share one cursor because they stretch along the same line. Number 9 is no
// handle here but the answer of se_nHitTest for the inside of a selected object; 1 and 5 take the
// default.
se_ECursor se_CDrawObj::se_hGetHandleCursor(int n) const {
    switch (n) {
    case 2:
    case 6:
        return se_ECursor::SizeNS;
    case 3:
    case 7:
        return se_ECursor::SizeNESW;
    case 4:
    case 8:
        return se_ECursor::SizeWE;
    case 9:
        return se_ECursor::Resource218;
    case 10:
        return se_ECursor::Resource220;
    default:
        return se_ECursor::SizeNWSE;
    }
}

// The meaning of the result depends on selected. Unselected, 1 means a hit anywhere inside;
// selected, 1 to 8 name a handle, 9 means the inside, and 0 is a miss in both cases. The caller
// must therefore read 1 according to the flag it passed.
int se_CDrawObj::se_nHitTest(int x, int y, se_IView*, bool selected) const {
    const bool inside = m_rcFrame.bContains(x, y);
    if (!selected) return inside ? 1 : 0;
    // Handle 1 wins over the inside, the inside over handles 2 to 8: outside the frame, handles 2 to 8
    // are found by their outer halves.
    for (int n = 1; n <= se_nGetHandleCount(); ++n) {
        if (se_rcGetHandleRect(n).bContains(x, y)) return n;
        if (inside) return 9;
    }
    return 0;
}

// Both rectangles are normalized first, because a drag may leave left beyond right. The
// comparisons are strict, so a frame ending at x = 10 does not meet a rectangle starting at x =
// 10.
bool se_CDrawObj::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    const se_TRect a = rc.normalized(), f = m_rcFrame.normalized();
    return a.left < f.right && f.left < a.right && a.top < f.bottom && f.top < a.bottom;
}

// Serves two gestures with one rectangle. A 1 by 1 probe stands for a point and needs a mere
// overlap; anything larger is a selection area that must enclose the whole frame, shared edges
// included. A frame from 10 to 50 is taken by an area from 0 to 60, but not by one from 0 to 40.
bool se_CDrawObj::bTextIntersects(const se_TRect& rc) const {
    const se_TRect a = rc.normalized(), f = m_rcFrame.normalized();
    const bool probe = a.right - a.left == 1 && a.bottom - a.top == 1;
    if (probe) return a.left < f.right && f.left < a.right && a.top < f.bottom && f.top < a.bottom;
    return f.left >= a.left && f.top >= a.top && f.right <= a.right && f.bottom <= a.bottom;
}

// ---- moves
// --------------------------------------------------------------------------------------------------

void se_CDrawObj::se_vMoveTo(const se_TRect& rc, se_IView* view) {
    // An unchanged frame returns early and so causes no repaint.
    if (rc == m_rcFrame) return;
    // The area is invalidated before and after the change: the first call covers the old place,
    // the second the new one. Without the first, the old picture could stay on the screen. With no
    // view given, the document tells all its views instead.
    if (view != nullptr) {
        view->vInvalidateObject(this);
        m_rcFrame = rc;
        view->vInvalidateObject(this);
    } else {
        se_vUpdateAllViews();
        m_rcFrame = rc;
        se_vUpdateAllViews();
    }
}

// Changes just the edges that belong to the handle and leaves the rest to se_vMoveTo, repaint
// included. The result is not normalized: pulling handle 4 left of the frame's left edge stores
// right < left, which the intersection tests allow for.
void se_CDrawObj::se_vMoveHandleTo(int n, int x, int y, se_IView* view) {
    se_TRect r = m_rcFrame;
    switch (n) {
    case 2:
        r.top = y;
        break;
    case 3:
        r.right = x;
        r.top = y;
        break;
    case 4:
        r.right = x;
        break;
    case 6:
        r.bottom = y;
        break;
    case 7:
        r.left = x;
        r.bottom = y;
        break;
    case 8:
        r.left = x;
        break;
    default: // 1 opens a new object towards the lower right, as 5 does
        r.right = x;
        r.bottom = y;
        break;
    }
    se_vMoveTo(r, view);
}

// Copies one measure of this object into target, which may be another object, and leaves its other
// values alone. The rectangle comes from rcPositionSource, so kinds with a margin report their
// inner area and not the frame. An unknown code changes nothing.
se_CDrawObj* se_CDrawObj::se_vUpdatePosition(se_CDrawObj* target, int code, se_IView*) {
    if (target == nullptr) return target;
    const se_TRect q = rcPositionSource();
    switch (code) {
    case SE_POS_X:
        target->m_nX = q.left;
        break;
    case SE_POS_Y:
        target->m_nY = q.top;
        break;
    case SE_POS_WIDTH:
        target->m_nWidth = q.right - q.left;
        break;
    case SE_POS_HEIGHT:
        target->m_nHeight = q.bottom - q.top;
        break;
    default:
        break;
    }
    return target;
}

// ---- the rest of the base
// ------------------------------------------------------------------------------------

void se_CDrawObj::se_vDraw(QPainter*) {}
// The base has nothing to measure and leaves the frame as it is, so shared code such as
// opFinishClone can call this for any object.
void se_CDrawObj::se_vRecalcRect(int, int, int, int) {}

// The base object cannot be cloned, so a caller holding a plain se_CDrawObj gets null.
se_CDrawObj* se_CDrawObj::se_opClone(int) const {
    return nullptr;
}

// The object must come from new, and no pointer to it may be used after this call.
void se_CDrawObj::se_vRemove() {
    delete this;
}

// Copies the indices and the mode from which opFinishClone later derives colours and font, so it
// has to run before that call.
void se_CDrawObj::vCopyPlacement(se_CDrawObj* copy) const {
    copy->m_nX = m_nX;
    copy->m_nY = m_nY;
    copy->m_nForeColor = m_nForeColor;
    copy->m_nBackColor = m_nBackColor;
    copy->m_nMode = m_nMode;
    copy->m_nAttribute = m_nAttribute;
}

// Last step of each clone. The kind is set before se_vInitFontColor, which tests it to choose the
// line shape. Mark 0 hands on the undo mark of the source; any other mark gives the copy -1. The
// document pointer is not passed on here.
se_CDrawObj* se_CDrawObj::opFinishClone(se_CDrawObj* copy, int mark) const {
    copy->m_nKind = m_nKind;
    copy->m_nUndoMark = mark == 0 ? m_nUndoMark : -1;
    copy->se_vInitFontColor();
    copy->se_vRecalcRect(0, 0, 0, 0);
    return copy;
}

namespace {
// Takes off the margin on all four sides, so both measures lose twice the amount: a frame of 60 by
// 22 shrunk by 5 leaves 50 by 12.
se_TRect rcShrunk(const se_TRect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}
} // namespace

// ---- the nine classes
// ----------------------------------------------------------------------------------------

se_CDrawStext::se_CDrawStext(const se_TRect& rc) : se_CDrawObj(rc) {
    m_nKind = SE_KIND_STEXT;
    m_strText = "Stext입력";
    m_nBackColor = 5;
}
bool se_CDrawStext::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
// Reports the text area: a frame starting at x = 20 gives the position 25.
se_TRect se_CDrawStext::rcPositionSource() const {
    return rcShrunk(m_rcFrame, kTextMargin);
}
// The constructor supplies the frame and the defaults, then the copied values replace them. The
// same pattern serves the other kinds.
se_CDrawObj* se_CDrawStext::se_opClone(int mark) const {
    auto* c = new se_CDrawStext(m_rcFrame);
    vCopyPlacement(c);
    c->m_bCommon = m_bCommon;
    c->m_nPriority = m_nPriority;
    c->m_crFore = m_crFore;
    c->m_strText = m_strText;
    c->m_crBorder = m_crBorder;
    c->m_crBack = m_crBack;
    return opFinishClone(c, mark);
}

// Mode 30 selects font 0, the 6 by 12 cell, and attribute 2 means text without a background. Width
// and height are stored apart from the frame, so the clone has to copy them as well.
se_CDrawFtext::se_CDrawFtext(const se_TRect& rc) : se_CDrawObj(rc) {
    m_nKind = SE_KIND_FTEXT;
    m_nMode = 30;
    m_nAttribute = 2;
    m_nBackColor = 5;
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
}
bool se_CDrawFtext::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
se_CDrawObj* se_CDrawFtext::se_opClone(int mark) const {
    auto* c = new se_CDrawFtext(m_rcFrame);
    vCopyPlacement(c);
    c->m_bCommon = m_bCommon;
    c->m_nWidth = m_nWidth;
    c->m_nHeight = m_nHeight;
    c->m_nPriority = m_nPriority;
    c->m_bOn = m_bOn;
    c->m_crFore = m_crFore;
    c->m_strText = m_strText;
    c->m_crBack = m_crBack;
    return opFinishClone(c, mark);
}

se_CDrawBox::se_CDrawBox(const se_TRect& rc) : se_CDrawObj(rc) {
    m_nKind = SE_KIND_BOX;
    m_nMode = 5;
    m_nBackColor = 5;
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
}
bool se_CDrawBox::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
se_CDrawObj* se_CDrawBox::se_opClone(int mark) const {
    auto* c = new se_CDrawBox(m_rcFrame);
    vCopyPlacement(c);
    c->m_bCommon = m_bCommon;
    c->m_nWidth = m_nWidth;
    c->m_nHeight = m_nHeight;
    c->m_crBack = m_crBack;
    return opFinishClone(c, mark);
}

se_CDrawBmp::se_CDrawBmp(const se_TRect& rc) : se_CDrawObj(rc) {
    m_nKind = SE_KIND_BMP;
    m_nMode = 5;
    m_nBackColor = 5;
}
bool se_CDrawBmp::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
se_CDrawObj* se_CDrawBmp::se_opClone(int mark) const {
    auto* c = new se_CDrawBmp(m_rcFrame);
    vCopyPlacement(c);
    c->m_bCommon = m_bCommon;
    c->m_strText = m_strText;
    c->m_strFile = m_strFile;
    c->m_crBack = m_crBack;
    return opFinishClone(c, mark);
}

// The box number has to be given at construction, which is why the clone passes its own m_nBoxBmp
// here rather than assigning it afterwards.
se_CDrawBoxBmp::se_CDrawBoxBmp(const se_TRect& rc, int boxBmp) : se_CDrawObj(rc) {
    m_nKind = SE_KIND_BOXBMP;
    m_nBoxBmp = boxBmp;
    m_nBoxMode = 15;
    m_crBack = kBoxBmpBack;
}
bool se_CDrawBoxBmp::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
se_CDrawObj* se_CDrawBoxBmp::se_opClone(int mark) const {
    // The clone carries the frame and everything its property pages and its file line hold (an undo or a
    // Cancel all gives them back).
    auto* c = new se_CDrawBoxBmp(m_rcFrame, m_nBoxBmp);
    c->m_bCommon = m_bCommon;
    c->m_nX = m_nX;
    c->m_nY = m_nY;
    c->m_nWidth = m_nWidth;
    c->m_nHeight = m_nHeight;
    c->m_nBoxMode = m_nBoxMode;
    c->m_nInnerMode = m_nInnerMode;
    c->m_bFitToBox = m_bFitToBox;
    c->m_crBorder = m_crBorder;
    c->m_crBack = m_crBack;
    c->m_strFile = m_strFile;
    return opFinishClone(c, mark);
}

// Colours and line shape are worked out at once, so they agree with the indices before
// se_vInitFontColor is called. The font is not made here.
se_CDrawVdata::se_CDrawVdata(const se_TRect& rc) : se_CDrawObj(rc) {
    m_nKind = SE_KIND_VDATA;
    m_nMode = 50;
    m_nBackColor = 6;
    m_strFormat = "%04d";
    m_crFore = se_crGetColor(m_nForeColor);
    m_crBack = se_crGetColor(m_nBackColor);
    se_vSetLineShape();
}
bool se_CDrawVdata::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
// A lamp has no text margin, so its frame is its drawn area; the other variable types give up 5
// pixels on each side.
se_TRect se_CDrawVdata::rcPositionSource() const {
    return m_nVarType == SE_VT_LAMP ? m_rcFrame : rcShrunk(m_rcFrame, kTextMargin);
}
// m_nLineShape is not copied. opFinishClone derives it again from m_nVarType, so the type has to
// be copied before that call.
se_CDrawObj* se_CDrawVdata::se_opClone(int mark) const {
    auto* c = new se_CDrawVdata(m_rcFrame);
    vCopyPlacement(c);
    c->m_bCommon = m_bCommon;
    c->m_nPriority = m_nPriority;
    c->m_nVarType = m_nVarType;
    c->m_nMask = m_nMask;
    c->m_nShift = m_nShift;
    c->m_nUnit = m_nUnit;
    c->m_nVarName = m_nVarName;
    c->m_nVarIndex = m_nVarIndex;
    c->m_strFormat = m_strFormat;
    c->m_nReadWrite = m_nReadWrite;
    c->m_nRefresh = m_nRefresh;
    c->m_nUpperVarType = m_nUpperVarType;
    c->m_nLowerVarType = m_nLowerVarType;
    c->m_nUpperValue = m_nUpperValue;
    c->m_nLowerValue = m_nLowerValue;
    c->m_nMulVarName = m_nMulVarName;
    c->m_nMulIndex = m_nMulIndex;
    c->m_nAddVarName = m_nAddVarName;
    c->m_nAddIndex = m_nAddIndex;
    c->m_nStringCount = m_nStringCount;
    // The count may come from a file: never more slots than there are.
    const int used = std::clamp(m_nStringCount, 0, SE_STRING_SLOTS);
    // The clamp limits the loop alone; m_nStringCount itself is copied unchanged. Slots beyond the
    // count keep the defaults of a new object.
    for (int i = 0; i < used; ++i) {
        c->m_naStringNum[i] = m_naStringNum[i];
        c->m_strStrings[i] = m_strStrings[i];
    }
    return opFinishClone(c, mark);
}

// One class serves two kinds. Any kind other than SE_KIND_AXIS_TITLE takes the second branch, so a
// new axis kind would start with those defaults.
se_CDrawAxis::se_CDrawAxis(const se_TRect& rc, int kind) : se_CDrawObj(rc) {
    m_nKind = kind;
    m_nBackColor = 5;
    if (kind == SE_KIND_AXIS_TITLE) {
        m_strText = "Axis Group";
        m_nMode = 1;
        m_nForeColor = 16;
        m_bTitleOn = 1;
    } else {
        m_bAxisTitleOn = 1;
        m_nDataBackColor = 5;
    }
    m_crFore = se_crGetColor(m_nForeColor);
    m_crBack = se_crGetColor(m_nBackColor);
}
bool se_CDrawAxis::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
// Left, top and right equal the frame; the bottom alone is raised. A frame 110 high therefore
// reports a height of 100.
se_TRect se_CDrawAxis::rcPositionSource() const {
    return {m_rcFrame.left, m_rcFrame.top, m_rcFrame.right, m_rcFrame.bottom - kAxisBottomMargin};
}
se_CDrawObj* se_CDrawAxis::se_opClone(int mark) const {
    auto* c = new se_CDrawAxis(m_rcFrame, m_nKind);
    vCopyPlacement(c);
    c->m_bCommon = m_bCommon;
    c->m_nGroupId = m_nGroupId;
    c->m_bTitleOn = m_bTitleOn;
    c->m_nPriority = m_nPriority;
    c->m_strText = m_strText;
    c->m_bAxisTitleOn = m_bAxisTitleOn;
    c->m_nAxisCount = m_nAxisCount;
    // As many axis numbers as the screen set displays, never more than there are entries.
    const int shown = m_pDocument != nullptr ? m_pDocument->nShownAxisCount() : SE_AXIS_SLOTS;
    const int n = std::clamp(shown, 0, SE_AXIS_SLOTS);
    // Entries from n on keep the -1 of the constructor. If the document shows 3 axes, entries 0 to
    // 2 are copied and the later ones count as unused in the clone.
    std::copy(m_naAxisNo, m_naAxisNo + n, c->m_naAxisNo);
    c->m_nDataForeColor = m_nDataForeColor;
    c->m_nDataBackColor = m_nDataBackColor;
    return opFinishClone(c, mark);
}

// Serves the title and the input box. The title starts protected with a width of 0; the other
// branch sets the number of keys to 10.
se_CDrawKBox::se_CDrawKBox(const se_TRect& rc, int kind) : se_CDrawObj(rc) {
    m_nKind = kind;
    m_nMode = 40;
    if (kind == SE_KIND_KBOX_TITLE) {
        m_strText = " DATA ";
        m_nForeColor = 12;
        m_nBackColor = 2;
        m_nProtect = 1;
        m_nWidth = 0;
    } else {
        m_nBackColor = 1;
        m_nKeyInNumber = 10;
    }
}
bool se_CDrawKBox::se_bIntersects(const se_TRect& rc, const se_IView*) const {
    return bTextIntersects(rc);
}
se_TRect se_CDrawKBox::rcPositionSource() const {
    return rcShrunk(m_rcFrame, kTextMargin);
}
// Passing m_nKind makes the constructor take the same branch as the source; the copies that follow
// then replace its defaults.
se_CDrawObj* se_CDrawKBox::se_opClone(int mark) const {
    auto* c = new se_CDrawKBox(m_rcFrame, m_nKind);
    vCopyPlacement(c);
    c->m_strText = m_strText;
    c->m_nKeyInNumber = m_nKeyInNumber;
    c->m_nKBoxWidth = m_nKBoxWidth;
    c->m_nProtect = m_nProtect;
    return opFinishClone(c, mark);
}

// m_nBoxFormat holds a width in pixels, 625 at first; se_vUpdatePosition writes the same field.
se_CDrawAlmOp::se_CDrawAlmOp(const se_TRect& rc, int kind) : se_CDrawObj(rc) {
    m_nKind = kind;
    if (kind == SE_KIND_OP) {
        m_nForeColor = 1;
        m_nBackColor = 8;
    } else {
        m_nBackColor = 18;
    }
    m_nEraseColor = 5;
    m_nBoxFormat = 625;
    m_strFormat = "%c_%4d[%2d/%2d] : %s";
}
// Without a view, or while the view hides these boxes, the object cannot be picked, even if the
// rectangle covers it.
bool se_CDrawAlmOp::se_bIntersects(const se_TRect& rc, const se_IView* view) const {
    if (view == nullptr || !view->bShowAlmOp()) return false;
    return bTextIntersects(rc);
}
se_TRect se_CDrawAlmOp::rcPositionSource() const {
    return rcShrunk(m_rcFrame, kTextMargin);
}
// The width goes to m_nBoxFormat instead of m_nWidth for this kind. The other codes, and a null
// target, pass to the base method.
se_CDrawObj* se_CDrawAlmOp::se_vUpdatePosition(se_CDrawObj* target, int code, se_IView* view) {
    if (target != nullptr && code == SE_POS_WIDTH) {
        const se_TRect q = rcPositionSource();
        target->m_nBoxFormat = q.right - q.left; // the box's width
        return target;
    }
    return se_CDrawObj::se_vUpdatePosition(target, code, view);
}
se_CDrawObj* se_CDrawAlmOp::se_opClone(int mark) const {
    auto* c = new se_CDrawAlmOp(m_rcFrame, m_nKind);
    vCopyPlacement(c);
    c->m_nEraseColor = m_nEraseColor;
    c->m_nBoxFormat = m_nBoxFormat;
    c->m_strFormat = m_strFormat;
    return opFinishClone(c, mark);
}

// ---- creation by class name
// ------------------------------------------------------------------------------------

namespace {
struct TClassRow {
    const char* szName;
    se_CDrawObj* (*create)();
};
// The lambdas of the derived classes name their return type because a function pointer must match
// it exactly; otherwise they would return a pointer to the derived class and not fit the table.
const TClassRow kClasses[] = {
    {"se_CDrawObj", [] { return new se_CDrawObj; }},
    {"se_CDrawStext", []() -> se_CDrawObj* { return new se_CDrawStext; }},
    {"se_CDrawBoxBmp", []() -> se_CDrawObj* { return new se_CDrawBoxBmp; }},
    {"se_CDrawVdata", []() -> se_CDrawObj* { return new se_CDrawVdata; }},
    {"se_CDrawAlmOp", []() -> se_CDrawObj* { return new se_CDrawAlmOp; }},
    {"se_CDrawAxis", []() -> se_CDrawObj* { return new se_CDrawAxis; }},
    {"se_CDrawFtext", []() -> se_CDrawObj* { return new se_CDrawFtext; }},
    {"se_CDrawBmp", []() -> se_CDrawObj* { return new se_CDrawBmp; }},
    {"se_CDrawBox", []() -> se_CDrawObj* { return new se_CDrawBox; }},
    {"se_CDrawKBox", []() -> se_CDrawObj* { return new se_CDrawKBox; }},
};
} // namespace

// The comparison is exact, case included. A null or unknown name gives null; otherwise the caller
// receives a new object built with the default arguments of its constructor.
se_CDrawObj* se_opCreateObject(const char* className) {
    if (className == nullptr) return nullptr;
    for (const TClassRow& row : kClasses)
        if (std::strcmp(row.szName, className) == 0) return row.create();
    return nullptr;
}
