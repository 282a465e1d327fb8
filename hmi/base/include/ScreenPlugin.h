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

#include <cstddef>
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

    // What has been drawn through this context: the primitives add their area, and code that draws on
    // painter() itself adds its own. The host shows only this area again; nothing drawn, nothing shown.
    void vTouch(const QRect& r) { m_oTouched = m_oTouched.united(r); }
    QRect oTouched() const { return m_oTouched; }

private:
    void vRecord(int kind, const QRect& r, const QString& text, COLORREF fg, COLORREF bg, int flags);

    QRect m_oTouched;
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
// Whether a format read from a file may be given to OD_vDrawText with arguments of these kinds, in order
// ('c' char, 'd' int, 'f' double, 's' string): 1 when each of its conversions takes the next argument's kind
// (fewer conversions than arguments are harmless), else 0.
int OD_nFormatMatches(const char* fmt, const char* argKinds);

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

// ---- what the screens of the machine-data, program and graphics screens ask of the host -------------------
// The host's operator font as a Windows LOGFONT (60 bytes): a plug-in takes its character set and face name
// for fonts of its own.
struct OD_TLogFont {
    std::int32_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    std::uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
        lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(OD_TLogFont) == 60);
static_assert(offsetof(OD_TLogFont, lfItalic) == 20);
static_assert(offsetof(OD_TLogFont, lfFaceName) == 28);

// ---- records the alarm-list screen reads in place (byte layout of System/Almlog.dat) ---------------------
struct OD_TAlmLogPtr {
    std::int32_t nOldest; // slot of the oldest entry
    std::int32_t nNext;   // slot the next entry is written to, 0-129
    std::int32_t nCount;  // entries, at most 129
};
struct OD_TAlmLog {
    std::int32_t nState;  // 0 cleared or empty, 1 active, 2 was active when the log was loaded
    std::int32_t nSource; // 'F' NC alarm, 'G' PLC alarm, ' ' otherwise
    std::int32_t nCode;   // group x 100 + bit
    std::int32_t nYear;
    std::uint8_t ucMonth, ucDay, ucHour, ucMinute, ucSecond;
    char szText[151];
};
static_assert(sizeof(OD_TAlmLogPtr) == 12);
static_assert(sizeof(OD_TAlmLog) == 172);
static_assert(offsetof(OD_TAlmLog, nCode) == 8);
static_assert(offsetof(OD_TAlmLog, nYear) == 12);
static_assert(offsetof(OD_TAlmLog, ucMonth) == 16);
static_assert(offsetof(OD_TAlmLog, ucSecond) == 20);
static_assert(offsetof(OD_TAlmLog, szText) == 21);

inline constexpr int OD_kAlmLogSlots = 130;
inline constexpr int OD_kAlmLogMax = 129; // the ring holds at most 129 entries in its 130 slots

// Message numbers beyond the key and mouse messages: activation, control notifications and the colour
// requests of a plug-in's own controls (Windows values).
enum : UINT {
    WM_ACTIVATE = 0x0006,
    WM_NOTIFY = 0x004E,
    WM_CTLCOLOREDIT = 0x0133,    // 307
    WM_CTLCOLORLISTBOX = 0x0134, // 308
    WM_CTLCOLORSTATIC = 0x0138,  // 312
};

// Message boxes: the type bits and the answers (Windows values).
enum : UINT {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class bh_CModuleBase;

extern "C" {
// Fonts, access level, key mapping state.
int OD_nGetQVLogFont(void* logFont60); // copies the OD_TLogFont of the host font; its byte count
void OD_vSetSysPrio(int level);
// The edit-screen variant of the key mapping: a non-null marker while the edit or MDI screen is shown.
void OD_vSetEditScreen(void* marker);
void OD_vSetEditStart(void* flag); // the caret at the start of an input field (non-null, non-zero int)

// Alarm and message texts, the alarm log.
void OD_vExtSearchData(int table, int group, int number, int* logFlag, char* text); // text: 200 bytes
OD_TAlmLog* OD_tpGetAlmLog();
OD_TAlmLogPtr* OD_tpGetAlmLogPtr();
int OD_nIsAlmChange();
void OD_vClearAlmChange();
void OD_vClearAlmLog();
// The built-in screen modules, one per screen number (200, null where none).
bh_CModuleBase** OD_opGetParamMngr();

// Timers on the host window. Their identifiers are one name space shared by the shell and every plug-in;
// the shell's own (1-7, 111, 345) are refused. A timer with a callback runs it on the user-interface
// thread; one without is delivered as WM_TIMER (wParam = id) to the host window, which hands it to the
// plug-ins through ASF_nWndProc. Setting an id again restarts it with the new period and callback.
typedef void (*OD_TTimerProc)(UINT id);
int OD_nSetHostTimer(QWidget* host, UINT id, UINT milliseconds, OD_TTimerProc proc); // 1 set, 0 refused
int OD_nKillHostTimer(UINT id);                                                      // 1 when it ran
// The period of a running host timer, 0 when none runs; and one tick of it now (for the tests).
UINT OD_uHostTimerPeriod(UINT id);
int OD_nFireHostTimer(UINT id);

// A message sent synchronously to the host window; the host's result (0 without a host). Keys a plug-in's
// controls do not use and its private messages (such as 1037 and 1038) come back through ASF_nWndProc.
LPARAM OD_lSendHostMessage(QWidget* host, UINT message, WPARAM wParam, LPARAM lParam);

// Dialogs of the plug-ins keep their resource ids: every control carries its id (the dialog its own), and
// the dialog finds a control by it. Positions and sizes of a dialog template are dialog units: a
// horizontal unit is a quarter of the host font's average character width, a vertical one an eighth of its
// height.
void OD_vSetResourceId(QWidget* widget, int id);
int OD_nGetResourceId(const QWidget* widget); // -1 without one
QWidget* OD_opGetDlgItem(QWidget* dialog, int id);
void OD_vDialogUnitsToPixels(int x, int y, int cx, int cy, QRect* out);

// A modal message box over the host with the system's caption; the answer (IDOK, IDCANCEL, IDYES, IDNO).
// A hook, when set, answers instead of the operator (the test host's seam); null restores the box.
typedef int (*OD_TMessageBoxHook)(const char* text, const char* caption, UINT type);
void OD_vSetMessageBoxHook(OD_TMessageBoxHook hook);
int OD_nMessageBox(QWidget* owner, const char* text, const char* caption, UINT type);
}
