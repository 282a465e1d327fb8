// What the panes of the G-code help window send to it: the keys it acts on (as WM_KEYDOWN or WM_SYSKEYDOWN
// with the marker below), and the request to show the page of the list's selection.
#pragma once

#include "ScreenPlugin.h"

// WM_USER + 110: show the page of the selected list entry.
inline constexpr UINT HLP_WM_HELPCALL = WM_USER + 110;
// The lParam of the keys a pane hands to the help window.
inline constexpr LPARAM HLP_kPaneKey = 100071;
// The lParam of the Alt system key-down the parent window receives.
inline constexpr LPARAM HLP_kAltKey = VK_MENU;

// Control ids of the panes.
enum HLP_EControlId : int {
    HLP_kIdList = 100,
    HLP_kIdInput = 101,
    HLP_kIdView = 256, // the browser view fills the HTML frame
};

// The key-downs and system key-downs the input, the list and the HTML frame hand on.
inline bool HLP_bHandedOn(UINT key) {
    return key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) || key == VK_F11 || key == VK_F12;
}
inline bool HLP_bHandedOnSys(UINT key) {
    return key == VK_MENU || key == VK_F10;
}
// A key press as the key mapping gives it: message (WM_KEYDOWN or WM_SYSKEYDOWN) and key; false for none.
class QKeyEvent;
bool HLP_bMappedKey(QKeyEvent* e, UINT& message, UINT& key);
