// What every part of the program editor shares: the key-mapping function, the sizes of partial loads and
// of the copies, the swap file and the message numbers the editor's windows use among themselves.
#pragma once

#include "ScreenPlugin.h"

// Maps a key of a key-down, character or system-key-down message: the result is the key to use, and the
// function may turn the message into another one. OD_wKeyMapping has this form.
typedef UINT (*PE_TKeyMapping)(UINT* message, UINT key);

namespace pe {

// A file above the size limit is edited by one part of this size: its head or its tail.
inline constexpr long long kPartSize = 0x100000; // 1,048,576 bytes
// Program files are copied in blocks of this size (one event dispatch between two blocks).
inline constexpr int kCopyBlock = 4096;
// The file a save or Replace All builds beside the program before it replaces it.
inline constexpr const char* kSwapName = "_swap.tmp";

// The load modes of a text: the whole file, its first or its last part.
enum ELoadMode : int { kLoadWhole = 0, kLoadHead = 1, kLoadTail = 2 };

// The find dialog tells its view that a button was pressed (WM_USER + 500).
inline constexpr UINT kWmFindReplace = WM_USER + 500;

// Language index of the editor's texts.
enum ELang : int { kLangKoreanIndex = 0, kLangEnglishIndex = 1 };

// A question answered Yes, No or Cancel (the Windows value of MB_YESNOCANCEL, which the host's message box
// takes).
inline constexpr UINT kMbYesNoCancel = 0x03;

// Dialog resources.
inline constexpr int kIdOk = 1, kIdCancel = 2;
inline constexpr int kDlgLineSearch = 4004;
inline constexpr int kDlgFindKorean = 4005, kDlgFindEnglish = 4006;

// Bookmark strip at the left edge of the text: the text starts kTextLeft pixels from the edge, the strip is
// kStripWidth wide.
inline constexpr int kTextLeft = 19;
inline constexpr int kStripWidth = 17;
inline constexpr COLORREF kStripColour = 0xDCDCDC; // RGB(220, 220, 220)
inline constexpr COLORREF kMarkColour = 0xFFFF00;  // RGB(0, 255, 255)
inline constexpr int kMarkCorner = 5;              // corner size of a mark's rounded rectangle

// The view's timer: its identifier is kTimerBase + the view number (one name space with the host's
// timers), its period kTimerMs.
inline constexpr UINT kTimerBase = 7654;
inline constexpr UINT kTimerMs = 100;

// The keys the editor passes on to the screen: Esc, F1-F9, F11 and F12 as key-downs, Alt and F10 as system
// key-downs.
inline bool bScreenKey(UINT message, UINT key) {
    if (message == WM_KEYDOWN)
        return key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) || key == VK_F11 || key == VK_F12;
    return message == WM_SYSKEYDOWN && (key == VK_MENU || key == VK_F10);
}

// The scaling of the large layout: v * 1.25 + 0.5, truncated.
inline int nScale(int v, bool large) {
    return large ? static_cast<int>(v * 1.25 + 0.5) : v;
}

} // namespace pe
