// A module that is no screen plug-in: it lacks ASF_vPaint, which the loader binds.
#include "ScreenPlugin.h"

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int) {}
ASF_EXPORT void ASF_vDestroy() {}
ASF_EXPORT void ASF_vShow() {}
ASF_EXPORT void ASF_vHide() {}
ASF_EXPORT void ASF_vRefresh() {}
ASF_EXPORT void ASF_vSize(UINT, int, int) {}
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM) {
    return 0;
}
