// The contract between the HMI base and the screen plug-ins: the only host header a plug-in includes.
//
// A screen plug-in is a shared module loaded with dlopen as <root><name>.so. It exports, with C linkage and
// by name, the entry points of ASF_TEntry below (ASF_vKeyData may be left out); the host binds them once at
// load time and calls them through the stored addresses. Window messages reach a plug-in as the numbers the
// screens were written against (the WM_ and VK_ values below, with their Windows values): the main window
// translates its Qt events into them (OD_nTranslateEvent).
//
// Drawing: the host hands a plug-in an OD_CDC, a thin wrapper around the QPainter of the window or image
// being painted. The HMI base draws every item through the wrapper's few primitives, so that a recorder
// attached to it sees each text, fill, edge and bitmap with its colours (the test host compares those calls,
// not pixels). A plug-in may draw with the painter directly.
//
// Nothing of this interface throws: an exception never crosses the C interface.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdint>

class QWidget;
class QEvent;
class MAP_CMapMnger;
struct GUI_TBitmap;

// ---- the Windows scalar types of the interface --------------------------------------------------------
typedef std::uint32_t UINT;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::uint32_t COLORREF; // 0x00BBGGRR

// ---- window messages the screens use (Windows values) ---------------------------------------------------
enum : UINT {
    WM_CREATE = 0x0001,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_USER = 0x0400,
};

// ---- virtual-key codes (Windows values) -------------------------------------------------------------------
enum : UINT {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12, // Alt
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21, // Page Up
    VK_NEXT = 0x22,  // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
    // The operator keyboard's own key that stands for Escape (mapped by OD_wKeyMapping).
    VK_QV_PANEL_ESCAPE = 135,
};

// One window message as the plug-ins receive it.
struct ASF_TMsg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// ---- the drawing wrapper ----------------------------------------------------------------------------------
// One drawing primitive, as a recorder sees it. Colours are COLORREF values, the rectangle in window pixels.
struct OD_TDrawCall {
    enum EKind : int {
        kText = 0,   // text drawn into rect with format flags, colours fg (text) and bg (opaque background)
        kFill = 1,   // rect filled with fg
        kEdge = 2,   // 3-D edge around rect; flags = OD_CDC::EEdge
        kFrame = 3,  // one-pixel hollow rectangle in fg
        kBitmap = 4, // bitmap drawn at rect's top left, at its own size (rect carries that size)
    };
    int nKind;
    QRect oRect;
    QString sText;
    COLORREF ulFg;
    COLORREF ulBg;
    int nFlags;
    bool bOpaque; // kText: the background was filled behind the glyphs
};

class OD_IDrawRecorder {
public:
    virtual ~OD_IDrawRecorder() = default;
    virtual void vRecord(const OD_TDrawCall& call) = 0;
};

class OD_CDC {
public:
    // Text format flags of the interface (Windows values).
    enum : UINT { kDtLeft = 0, kDtCenter = 1, kDtRight = 2, kDtVCenter = 4, kDtSingleLine = 32 };
    enum EEdge : int { kEdgeBump = 1, kEdgeEtched = 2, kEdgeRaised = 3, kEdgeSunken = 4 };
    // The colour of a palette index outside the palette: nothing is drawn in it (no fill, no glyphs, no
    // opaque background), so a wrong index in a file shows as missing rather than as some other colour.
    static constexpr COLORREF kColorNone = 0xFFFFFFFFu;

    explicit OD_CDC(QPainter* painter, OD_IDrawRecorder* recorder = nullptr)
        : m_opPainter(painter), m_opRecorder(recorder) {}

    QPainter* painter() const { return m_opPainter; }
    OD_IDrawRecorder* recorder() const { return m_opRecorder; }

    // Current text state, as a device context keeps it between calls.
    void vSetTextColor(COLORREF c) { m_ulText = c; }
    void vSetBkColor(COLORREF c) { m_ulBack = c; }
    void vSetOpaque(bool opaque) { m_bOpaque = opaque; }
    COLORREF ulTextColor() const { return m_ulText; }
    COLORREF ulBkColor() const { return m_ulBack; }
    bool bOpaque() const { return m_bOpaque; }

    // The primitives; each is drawn on the painter (when there is one) and recorded (when recorded).
    void vFill(const QRect& r, COLORREF c);
    void vFrame(const QRect& r, COLORREF c);
    void vEdge(const QRect& r, EEdge edge);
    void vText(const QRect& r, const QString& text, UINT flags);
    void vBitmap(int x, int y, GUI_TBitmap* bmp);

    static QColor oColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

private:
    void vRecord(int kind, const QRect& r, const QString& text, COLORREF fg, COLORREF bg, int flags);

    QPainter* m_opPainter;
    OD_IDrawRecorder* m_opRecorder;
    COLORREF m_ulText = 0;
    COLORREF m_ulBack = 0xFFFFFF;
    bool m_bOpaque = true;
};

// ---- the plug-in entry points (exported by name by every plug-in, C linkage) ------------------------------
extern "C" {
typedef void (*ASF_PCreate)(QWidget* mainWnd, int reserved1, MAP_CMapMnger* map, int reserved2);
typedef void (*ASF_PVoid)();
typedef void (*ASF_PPaint)(OD_CDC* dc);
typedef void (*ASF_PSize)(UINT type, int cx, int cy);
typedef int (*ASF_PWndProc)(UINT message, WPARAM wParam, LPARAM lParam);
typedef void (*ASF_PKeyData)(const char* text);
}

// Names of the entry points in the order the host binds them.
inline constexpr const char* ASF_kEntryNames[9] = {"ASF_vCreate", "ASF_vDestroy", "ASF_vShow",
                                                   "ASF_vHide",   "ASF_vRefresh", "ASF_vPaint",
                                                   "ASF_vSize",   "ASF_nWndProc", "ASF_vKeyData"};
inline constexpr int ASF_kRequiredEntries = 8; // ASF_vKeyData is optional

// A plug-in marks each entry point with this, so that it is exported from a module built with hidden
// visibility (qv_plugin).
#define ASF_EXPORT extern "C" __attribute__((visibility("default")))

// ---- axis position displays -------------------------------------------------------------------------------
// One axis of a group: its number, whether it is shown, the value drawn last and whether a redraw is due.
struct OD_TAxisSlot {
    int nAxis;
    int nEnabled;
    double dLast; // -999999999.0 before the first draw
    int nPending;
};
// A group of axis displays (Axis.txt); the two attributes share their mode and attribute bytes.
struct OD_TAxisGroup {
    int nPrio, nTitleOn, nTitleX, nTitleY, nTitleAttr;
    char szTitle[100];
    int nGroupId;     // the value shown: 0 work position, 1 machine position, 2-7 further kinds
    int nAxisTitleOn; // a column of axis names left of the values
    int nAxisCount;   // 0: every shown axis, in axis order (axisSlots by axis); else the listed axisSlots
    OD_TAxisSlot atSlot[32];
    int nAxisX, nAxisY, nAxisTitleAttr, nAxisDataAttr;
};
struct OD_TAxisScreen {
    int nCount;
    OD_TAxisGroup* tpGroup;
};

// ---- what the HMI base exports for the plug-ins -----------------------------------------------------------
extern "C" {
// Palette, attributes and text drawing.
int OD_nMakeAttr(int fg, int bg, int mode, int attribute);
int OD_nStrLen(const char* text);
COLORREF OD_nGetColor(int index); // OD_CDC::kColorNone outside 0-49
// Draws an attributed text. The format and its arguments are formatted with vsnprintf into at most 299
// characters; a format is the caller's own text, never one read from a file.
void OD_vDrawText(OD_CDC* dc, int x, int y, int width, int attr, UINT format, const char* fmt, ...)
    __attribute__((format(printf, 7, 8)));
void OD_vGetQVFontName(char* buffer); // at least 32 bytes
const class QFont* OD_vGetQVFont();

// Axis displays: the table of the screens (200 records; null before start-up or without an axis file), and
// the drawing of a caller's own group (titles and names; values, only those that changed unless redrawAll).
OD_TAxisScreen* OD_vGetAxisPtr();
void OD_vExpDrawTextAxisTitle(OD_CDC* dc, int groupId, int titleOn, int titleX, int titleY, int titleAttr,
                              const char* title, int axisTitleOn, int axisCount, OD_TAxisSlot* axisSlots,
                              int axisX, int axisY, int axisTitleAttr, int axisDataAttr);
void OD_vExpDrawTextAxisData(OD_CDC* dc, int groupId, int axisTitleOn, int axisCount, OD_TAxisSlot* axisSlots,
                             int axisX, int axisY, int axisDataAttr, int redrawAll);

// Soft keys of the current soft-key screen.
void OD_vDisableFTextData(OD_CDC* dc, int index);
void OD_vEnableFTextData(OD_CDC* dc, int index);
void OD_vNewDrawFTextData(OD_CDC* dc, int index, const char* text);
void OD_vSelectFTextData(OD_CDC* dc, int index, int on);

// Key mapping and the key-in box.
UINT OD_wKeyMapping(UINT* message, UINT key);
int OD_nIsChar();

// Access level, channel and screens.
int OD_nGetSysPrio();
int OD_nGetCurScreen();

// A Qt event into the window messages the screens know: msgs (room for 2) receives them, the result is their
// count. A key press gives its key-down (system key-down with Alt) and, when it makes a character, the
// character (system character with Alt), in that order; mouse buttons, moves and timers one message.
int OD_nTranslateEvent(const QEvent* event, ASF_TMsg* msgs);
}
