// The on-screen keyboard: a full PC keyboard in a window that never takes the focus. A touch on a key
// types it into the widget that had the focus before the touch, as a PC keyboard does (key press and
// release events with the platform's virtual-key numbers), so screen keys, Escape and the rest reach the
// screens and the shell as typed keys do.
//
// Under X11 the keys go through the X server (XTest) to the window that has the focus, in this program or
// another. Elsewhere the keyboard serves the widgets of its own process: an application event filter (the
// "hooks") remembers the focus widget and the active window at each left-button release outside the
// keyboard, gives them back when the keyboard is touched and swallows the touch, so the keyboard window is
// never activated.
//
// The entry points keep their names and ordinals; window handles are 32-bit numbers of this process
// (TK_uHandleOf / TK_pWidgetOf), so the shared record keeps its fields and offsets.
#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

// The record the keyboard and its hooks share: 36 bytes, 32-bit little-endian fields, all zero at start.
struct TK_TSharedData {
    std::uint32_t hKeyboardWnd;
    std::uint32_t hKeyboardWnd2; // written with the first, never read
    std::uint32_t hLastFocus;
    std::uint32_t hLastForeground;
    std::uint32_t uReserved;
    std::int32_t nX, nY, nWidth, nHeight;
};
static_assert(sizeof(TK_TSharedData) == 36);
static_assert(offsetof(TK_TSharedData, hLastFocus) == 8);
static_assert(offsetof(TK_TSharedData, hLastForeground) == 12);
static_assert(offsetof(TK_TSharedData, nX) == 20);
static_assert(offsetof(TK_TSharedData, nHeight) == 32);

// The entry points' ordinals, by which the soft panel binds them.
enum TK_EOrdinal : int {
    kTK_InitKeyboardDLL = 1,
    kTK_InstallHook = 2,
    kTK_UnInstallHook = 3,
    kTK_ShowKeyboard = 4,
    kTK_HideKeyboard = 5,
    kTK_GetShowed = 6,
    kTK_SetWinPos = 7,
};

// The message the hook posts to the keyboard window for a touch on it (WM_USER + 10).
inline constexpr unsigned kWM_KBD_CLICK = 1034;

extern "C" {
// Creates the keyboard window (hidden, 0 x 0, topmost, owned by `owner`): 1, or 0 when it cannot be made
// (no application object). The second window is not used.
int InitKeyboardDLL(QWidget* owner, QWidget* unused);
// Installs the hooks: 1, or 0 before InitKeyboardDLL (nothing installed).
int InstallHook();
// Removes the hooks: 1, or 0 when none were installed.
int UnInstallHook();
// Shows the keyboard at the stored rectangle without activating it; shown := 1.
int ShowKeyboard();
// Hides it (placed at the stored rectangle first); shown := 0.
int HideKeyboard();
int GetShowed();
// Stores the rectangle; it takes effect at the next ShowKeyboard or HideKeyboard. 0.
int SetWinPos(int x, int y, int width, int height);
}

// One layout entry: a character key (normal and shifted character), a special key (normal 0, the kind in
// second) or a row start (both 0, width = the row number). Width in tenths of the unit; negative: the key
// reaches the window's right edge.
struct KeyItem {
    std::uint8_t ucNormal;
    std::uint8_t ucSecond;
    std::int32_t nWidth;
};

// Special key kinds (second value of a special key).
enum TK_EKind : std::uint8_t {
    kKindTab = 2,
    kKindCaps = 3,
    kKindShift = 4,
    kKindCtrl = 5,
    kKindBack = 6,
    kKindEnter = 7,
    kKindAlt = 8,
    kKindWin = 9,
    kKindLeft = 10,
    kKindRight = 11,
    kKindUp = 12,
    kKindDown = 13,
    kKindEsc = 14,
    kKindPgUp = 15,
    kKindPgDn = 16,
    kKindHome = 17,
    kKindEnd = 18,
    kKindIns = 19,
    kKindDel = 20,
    kKindWww = 21,
    kKindF1 = 112, // 112 .. 123: F1 .. F12; up to 127 drawn, nothing sent
};

class CKeyboardWnd : public QWidget {
public:
    explicit CKeyboardWnd(QWidget* owner);

    const std::vector<KeyItem>& kb_layout() const { return m_layout; }
    // Computes row height and unit from the client size.
    void kb_vMetrics();
    int kb_nUnit() const { return m_nUnit; }
    int kb_nRowHeight() const { return m_nRowHeight; }
    // The rectangle of layout entry i (row starts give an empty one).
    QRect kb_rcKey(int i) const;
    // The first key containing the client point, or -1.
    int kb_nKeyAt(const QPoint& client) const;
    // The label a special key kind draws ("#ERR#" for an unknown kind).
    static const char* kb_pszLabel(std::uint8_t kind);
    // The virtual key a layout entry sends, 0 for none.
    static int kb_nVirtualKey(const KeyItem& k);

    // Touch handling at a screen point (what WM_KBD_CLICK runs).
    void kb_vTouch(const QPoint& global);

    int m_nShown = 0;
    int m_nCaps = 0, m_nShift = 0, m_nAlt = 0, m_nCtrl = 0, m_nWin = 0;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void vSendKey(int vk, bool up);
    void vLatch(int vk, int& latch);
    void vReleaseIfDown(int vk, int& latch);
    bool bDown(int vk) const { return vk > 0 && vk < 256 && m_baDown[vk]; }

    std::vector<KeyItem> m_layout;
    int m_nRowHeight = 0;
    int m_nUnit = 0;
    bool m_baDown[256] = {};
    bool m_bCapsToggle = false;
};

// The shared record, the keyboard window, and this process's window handles (0 = none).
TK_TSharedData& TK_shared();
CKeyboardWnd* TK_pKeyboard();
std::uint32_t TK_uHandleOf(QWidget* w);
QWidget* TK_pWidgetOf(std::uint32_t handle);
