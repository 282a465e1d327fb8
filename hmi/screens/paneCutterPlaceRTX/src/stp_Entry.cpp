// The entry points of the tool position screen, on the tool screens' skeleton.
#include "stp_CAdmin.h"

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    stp::vCreate(kStpPlace, host, map);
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
