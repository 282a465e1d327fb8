// The entry points of the launcher: only ASF_nWndProc acts (F7); the others have one empty body.
#include "al_Launcher.h"

namespace {
void vNothing() {}
} // namespace

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int) {
    vNothing();
}
ASF_EXPORT void ASF_vDestroy() {
    al_vReap();
}
ASF_EXPORT void ASF_vShow() {
    vNothing();
}
ASF_EXPORT void ASF_vHide() {
    vNothing();
}
ASF_EXPORT void ASF_vRefresh() {
    vNothing();
}
ASF_EXPORT void ASF_vPaint(OD_CDC*) {
    vNothing();
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_KEYDOWN && wParam == VK_F7) {
        // The programs of the last press that have ended are reaped first.
        al_vReap();
        al_aLaunch();
    }
    return 0;
}
