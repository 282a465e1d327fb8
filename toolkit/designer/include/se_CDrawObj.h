// Drawing objects of the screen designer: the one record every kind shares, its nine classes, the kind
// numbers, the palette, the font table and the geometry the editor's tools use (handles, pick test,
// intersection, moves, clone).
//
// An object belongs to the document that it was added to (CPanelForgeDoc); a clone kept by an undo record
// belongs to that record. Colour indices and font digits may come from hand-edited files: an index outside
// the palette means "no colour" (nothing is drawn in it) and a font digit outside the table selects font 0.
#pragma once

#include "ScreenPlugin.h" // COLORREF, OD_TLogFont

#include <QFont>

#include <cstdint>
#include <ctime>
#include <string>

class se_IDocument;
struct MAP_TData;
class se_IView;
class QPainter;

// Object kinds (m_nKind). 1 marks screen transition entries and 100 the screen page: no object has them.
enum se_EKind : std::int32_t {
    SE_KIND_TRANSITION = 1,
    SE_KIND_STEXT = 2,
    SE_KIND_BOXBMP = 3,
    SE_KIND_VDATA = 4,
    SE_KIND_VSTRING = 5,
    SE_KIND_ALARM = 6,
    SE_KIND_AXIS_TITLE = 7,
    SE_KIND_AXIS_DATA = 8,
    SE_KIND_FTEXT = 9,
    SE_KIND_BMP = 10,
    SE_KIND_BOX = 11,
    SE_KIND_KBOX_TITLE = 12,
    SE_KIND_KBOX_KEY = 13,
    SE_KIND_OP = 14,
    SE_KIND_SCREEN = 100,
};

// Variable types (m_nVarType) that decide the line shape and the position rule.
enum se_EVarType : std::int32_t {
    SE_VT_BYTE = 0,
    SE_VT_INTEGER = 2,
    SE_VT_DOUBLE3 = 3,
    SE_VT_DOUBLE4 = 4,
    SE_VT_STRING = 6,
    SE_VT_BITSTRING = 11,
    SE_VT_PROGRAM = 100,
    SE_VT_LAMP = 101,
};

// Update-position codes (se_vUpdatePosition).
enum se_EPosCode : int { SE_POS_X = 2, SE_POS_Y = 3, SE_POS_WIDTH = 8, SE_POS_HEIGHT = 9 };

// Cursors of the handles: the standard sizing cursors and two of the program's own cursor resources.
enum class se_ECursor { SizeNWSE, SizeNS, SizeNESW, SizeWE, Resource218, Resource220 };

inline constexpr int SE_PALETTE_SIZE = 26;     // colour indices 0..25
inline constexpr int SE_PALETTE_SEARCHED = 21; // colour choosers offer (and the reverse look-up finds) 0..20
inline constexpr int SE_FONT_COUNT = 8;        // font numbers 0..7
inline constexpr int SE_STRING_SLOTS = 100;    // string slots of a variable data object
inline constexpr int SE_AXIS_SLOTS = 32;       // axis numbers of an axis object
inline constexpr int SE_FACE_SIZE = 100;       // m_szFaceName

// A rectangle of canvas pixels; a point lies in it when left <= x < right and top <= y < bottom.
struct se_TRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const se_TRect&) const = default;
    bool bContains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    se_TRect normalized() const;
    bool bEmpty() const { return right <= left || bottom <= top; }
};
struct se_TPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const se_TPoint&) const = default;
};

// The pen and brush records the bitmap-in-box object draws its box with.
struct se_TPen {
    std::int32_t nStyle, nWidthX, nWidthY;
    COLORREF crColor;
};
struct se_TBrush {
    std::uint32_t nStyle;
    COLORREF crColor;
    std::int32_t nHatch;
};

COLORREF se_crGetColor(int index);     // the palette entry; OD_CDC::kColorNone outside 0..25
int se_nGetColorIndex(COLORREF color); // first of entries 0..20 with that value, else -1
int se_nFontNumber(int mode);          // mode % 10, 0 for a digit outside the table
void se_vGetFontCell(int font, int* width, int* height);

// The clock whose local time the time samples of the variable data objects show (null: the PC's clock).
typedef std::time_t (*se_TSampleClock)();
void se_vSetSampleClock(se_TSampleClock clock);
std::time_t se_tSampleTime();

// The sample a variable data object draws in the designer: its width in characters (0: none) and text.
// A Format whose conversions do not take the sample's arguments (or with %n, or a width or precision
// above 20) gives no sample.
struct se_TVdataSample {
    int nChars = 0;
    std::string strText;
    bool bLeft = false; // left-aligned (Double(3)); else right-aligned
};
se_TVdataSample se_tVdataSample(int varType, const std::string& format, int varIndex, int stringCount,
                                const std::string& firstString);
// The value format of an axis row: from the map's double 5098 (width.precision, a tenth more for an axis
// in inches), else "%10.3f" or, in inches, "%10.4f".
std::string se_sAxisValueFormat(const MAP_TData* map, int axis);
// The name an axis row shows: the map's name of the axis, else the letter of its address code (U, V, W, H
// for the relative positions of a lathe), else (a code above 10) the previous row's name.
std::string se_sAxisName(const MAP_TData* map, int machineAddress, int groupId, int axis,
                         const std::string& previous);

class se_CDrawObj {
public:
    se_CDrawObj();
    explicit se_CDrawObj(const se_TRect& rc);
    virtual ~se_CDrawObj();
    se_CDrawObj(const se_CDrawObj&) = delete;
    se_CDrawObj& operator=(const se_CDrawObj&) = delete;

    // The class name the object was created by (se_opCreateObject).
    virtual const char* se_szClassName() const { return "se_CDrawObj"; }

    virtual int se_nGetHandleCount() const;
    virtual se_TPoint se_cGetHandle(int n) const;
    virtual se_ECursor se_hGetHandleCursor(int n) const;
    virtual void se_vDraw(QPainter* dc);
    virtual void se_vDrawTracker(QPainter* dc, int state);
    virtual void se_vMoveTo(const se_TRect& rc, se_IView* view);
    virtual int se_nHitTest(int x, int y, se_IView* view, bool selected) const;
    virtual bool se_bIntersects(const se_TRect& rc, const se_IView* view) const;
    virtual void se_vMoveHandleTo(int n, int x, int y, se_IView* view);
    // mark -1: the clone's undo mark is -1; 0: it keeps this object's mark. Null for the base.
    virtual se_CDrawObj* se_opClone(int mark) const;
    virtual void se_vRemove();
    virtual void se_vRecalcRect(int, int, int, int);
    virtual se_CDrawObj* se_vUpdatePosition(se_CDrawObj* target, int code, se_IView* view);

    se_TRect se_rcGetHandleRect(int n) const;
    void se_vInitFontColor();
    void se_vResetFont();
    void se_vCreateFont();
    void se_vSetLineShape();
    int se_vSetDCColors(QPainter* dc, int fore, int back, int attribute) const;
    void se_vUpdateAllViews();

    // ---- members of every kind (each kind uses a subset) ----
    se_TRect m_rcFrame;
    se_IDocument* m_pDocument = nullptr; // the owning document, set when it adds the object
    std::int32_t m_nUndoMark = -1;
    std::int32_t m_bPen = 1;
    se_TPen m_lpPen;
    std::int32_t m_bBrush = 1;
    se_TBrush m_lbBrush;
    QFont m_font;
    char m_szFaceName[SE_FACE_SIZE] = {};
    std::int32_t m_nFontWidth = 0, m_nFontHeight = 0;
    std::int32_t m_nKind = 0;
    std::int32_t m_bCommon = 0;
    std::int32_t m_nX = 0, m_nY = 0;
    std::int32_t m_nPriority = 0;
    std::int32_t m_nForeColor = 0, m_nBackColor = 0;
    std::int32_t m_nMode = 0, m_nAttribute = 0;
    std::string m_strText;
    COLORREF m_crFore = 0, m_crBorder = 0, m_crBack = 0;
    std::int32_t m_nBoxUse = 1, m_nStrPriority = 0;
    OD_TLogFont m_lfText;
    std::int32_t m_nWidth = 0, m_nHeight = 0;
    std::int32_t m_nInnerMode = 0, m_nBoxMode = 0;
    std::int32_t m_bOn = 0, m_nBoxBmp = 0;
    std::string m_strFile;
    std::int32_t m_bFitToBox = 0;
    // variable data
    std::int32_t m_nVarType = SE_VT_INTEGER, m_nMask = 0, m_nShift = 0, m_nUnit = 1, m_nVarName = 0,
                 m_nVarIndex = 0;
    std::string m_strFormat;
    std::int32_t m_nReadWrite = 0, m_nRefresh = 0, m_nLineShape = 0;
    std::int32_t m_nUpperVarType = 0, m_nLowerVarType = 0, m_nUpperValue = 0, m_nLowerValue = 0;
    std::int32_t m_nMulVarName = 0, m_nMulIndex = 0, m_nAddVarName = 0, m_nAddIndex = 0;
    std::int32_t m_naStringNum[SE_STRING_SLOTS] = {};
    std::string m_strStrings[SE_STRING_SLOTS];
    std::int32_t m_nStringCount = 0;
    // axes
    std::int32_t m_nGroupId = 0, m_bTitleOn = 0, m_nAxisCount = 0;
    std::int32_t m_naAxisNo[SE_AXIS_SLOTS];
    std::int32_t m_nDataForeColor = 0, m_nDataBackColor = 0, m_bAxisTitleOn = 0;
    // key-in box
    std::int32_t m_nKeyInNumber = 0, m_nKBoxWidth = 0, m_nProtect = 1;
    // OP and alarm box
    std::int32_t m_nEraseColor = 5, m_nBoxFormat = 625;

protected:
    // The rectangle the stored position is taken from (se_vUpdatePosition).
    virtual se_TRect rcPositionSource() const { return m_rcFrame; }
    // Copies the stored position, the two colour indices, Mode and Attribute (every kind's clone has them).
    void vCopyPlacement(se_CDrawObj* copy) const;
    // Copies what every clone of a kind carries, then gives the clone its mark, font and colours.
    se_CDrawObj* opFinishClone(se_CDrawObj* copy, int mark) const;
    // The text kinds' intersection: a point probe that hits, or a rectangle that encloses the frame.
    bool bTextIntersects(const se_TRect& rc) const;
};

// Creates an object by its class name with the class's default constructor; null for an unknown name.
se_CDrawObj* se_opCreateObject(const char* className);

class se_CDrawStext : public se_CDrawObj {
public:
    se_CDrawStext() = default;
    explicit se_CDrawStext(const se_TRect& rc);
    const char* se_szClassName() const override { return "se_CDrawStext"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;

protected:
    se_TRect rcPositionSource() const override;
};

class se_CDrawFtext : public se_CDrawObj {
public:
    se_CDrawFtext() = default;
    explicit se_CDrawFtext(const se_TRect& rc);
    const char* se_szClassName() const override { return "se_CDrawFtext"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;
};

class se_CDrawBox : public se_CDrawObj {
public:
    se_CDrawBox() = default;
    explicit se_CDrawBox(const se_TRect& rc);
    const char* se_szClassName() const override { return "se_CDrawBox"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;
};

class se_CDrawBmp : public se_CDrawObj {
public:
    se_CDrawBmp() = default;
    explicit se_CDrawBmp(const se_TRect& rc);
    const char* se_szClassName() const override { return "se_CDrawBmp"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;
};

class se_CDrawBoxBmp : public se_CDrawObj {
public:
    se_CDrawBoxBmp() = default;
    se_CDrawBoxBmp(const se_TRect& rc, int boxBmp);
    const char* se_szClassName() const override { return "se_CDrawBoxBmp"; }
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;
};

class se_CDrawVdata : public se_CDrawObj {
public:
    se_CDrawVdata() = default;
    explicit se_CDrawVdata(const se_TRect& rc);
    const char* se_szClassName() const override { return "se_CDrawVdata"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;

protected:
    se_TRect rcPositionSource() const override;
};

class se_CDrawAxis : public se_CDrawObj {
public:
    se_CDrawAxis() = default;
    se_CDrawAxis(const se_TRect& rc, int kind);
    const char* se_szClassName() const override { return "se_CDrawAxis"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;

protected:
    se_TRect rcPositionSource() const override;
};

class se_CDrawKBox : public se_CDrawObj {
public:
    se_CDrawKBox() = default;
    se_CDrawKBox(const se_TRect& rc, int kind);
    const char* se_szClassName() const override { return "se_CDrawKBox"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;

protected:
    se_TRect rcPositionSource() const override;
};

class se_CDrawAlmOp : public se_CDrawObj {
public:
    se_CDrawAlmOp() = default;
    se_CDrawAlmOp(const se_TRect& rc, int kind);
    const char* se_szClassName() const override { return "se_CDrawAlmOp"; }
    void se_vDraw(QPainter* dc) override;
    void se_vRecalcRect(int, int, int, int) override;
    bool se_bIntersects(const se_TRect& rc, const se_IView* view) const override;
    se_CDrawObj* se_opClone(int mark) const override;
    se_CDrawObj* se_vUpdatePosition(se_CDrawObj* target, int code, se_IView* view) override;

protected:
    se_TRect rcPositionSource() const override;
};
