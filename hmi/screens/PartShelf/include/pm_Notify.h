// What the explorer's controls tell their host window, as the host's window procedure receives it.
//
// The list (control 101) sends WM_NOTIFY with wParam = 101 and lParam = a pointer to one of the records below
// (each begins with pm_TNmHdr); the comment editor (10001) and the dummy edit (102) send WM_COMMAND with
// wParam = (notification code << 16) | control id and lParam = the control's widget. The records live only
// for the call.
#pragma once

#include "ScreenPlugin.h"

// Control ids of the explorer's windows.
enum pm_EControlId : int {
    pm_kIdDummy = 102,     // the disabled edit holding the status line
    pm_kIdList = 101,      // the list "Program Explorer"
    pm_kIdPreview = 103,   // the preview list "Preview Window"
    pm_kIdPicture = 104,   // the picture window
    pm_kIdComment = 10001, // the comment editor, also the message line
};

// List notification codes (Windows values).
enum pm_ENotify : int {
    pm_NM_DBLCLK = -3,
    pm_NM_RETURN = -4,
    pm_LVN_ITEMCHANGED = -101,
    pm_LVN_ENDLABELEDIT = -106,
    pm_LVN_KEYDOWN = -155,
};
// Edit notification codes (Windows values).
enum pm_EEditNotify : int {
    pm_EN_SETFOCUS = 0x0100,
    pm_EN_KILLFOCUS = 0x0200,
};
// The numeric pad's "+" (Windows value).
inline constexpr UINT pm_VK_ADD = 0x6B;

struct pm_TNmHdr {
    QWidget* opFrom;
    UINT uIdFrom;
    int nCode;
};
// LVN_ITEMCHANGED, NM_RETURN, NM_DBLCLK: the row concerned (-1 for none).
struct pm_TNmListView {
    pm_TNmHdr hdr;
    int iItem;
};
// LVN_KEYDOWN: the virtual key.
struct pm_TNmLvKeyDown {
    pm_TNmHdr hdr;
    UINT wVKey;
};
// LVN_ENDLABELEDIT: the row and the edited text (null when editing was cancelled).
struct pm_TNmLvDispInfo {
    pm_TNmHdr hdr;
    int iItem;
    const char* pszText;
};

inline WPARAM pm_wCommand(int id, int code) {
    return (static_cast<WPARAM>(static_cast<unsigned>(code) & 0xFFFFu) << 16) |
           (static_cast<unsigned>(id) & 0xFFFFu);
}
inline int pm_nCommandId(WPARAM w) {
    return static_cast<int>(w & 0xFFFFu);
}
inline int pm_nCommandCode(WPARAM w) {
    return static_cast<int>((w >> 16) & 0xFFFFu);
}
