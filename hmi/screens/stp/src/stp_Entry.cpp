// The entry points of a tool screen plug-in, on the tool screens' skeleton: each plug-in compiles this one
// source with the screen it is (STP_SCREEN: kStpPlace, the tool positions; kStpOffset, the tool offsets).
#include "stp_CAdmin.h"

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    stp::vCreate(STP_SCREEN, host, map);
}
ASF_EXPORT void ASF_vDestroy() {
    stp::vDestroy();
}
ASF_EXPORT void ASF_vShow() {
    stp::vShow();
}
ASF_EXPORT void ASF_vHide() {
    stp::vHide();
}
ASF_EXPORT void ASF_vRefresh() {
    stp::vRefresh();
}
ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return stp::nWndProc(message, wParam, lParam);
}
// The grid screens have no use for painting, sizing or typed text.
ASF_EXPORT void ASF_vPaint(OD_CDC*) {}
ASF_EXPORT void ASF_vSize(UINT, int, int) {}
ASF_EXPORT void ASF_vKeyData(const char*) {}
