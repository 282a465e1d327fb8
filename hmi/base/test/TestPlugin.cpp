// A screen plug-in for the tests: every entry point logs its call. Built several times under other names;
// TEST_PLUGIN_NO_KEYDATA leaves ASF_vKeyData out, as some real plug-ins do.
#include "ScreenPlugin.h"

#include "AsfTestLog.h"

#ifndef TEST_PLUGIN_NAME
#error "TEST_PLUGIN_NAME names the plug-in"
#endif

ASF_EXPORT void ASF_vCreate(QWidget* wnd, int a, MAP_CMapMnger* map, int b) {
    asf_vLog(TEST_PLUGIN_NAME, "Create", a, b, (wnd != nullptr ? 1 : 0) + (map != nullptr ? 2 : 0), nullptr);
}
ASF_EXPORT void ASF_vDestroy() {
    asf_vLog(TEST_PLUGIN_NAME, "Destroy", 0, 0, 0, nullptr);
}
ASF_EXPORT void ASF_vShow() {
    asf_vLog(TEST_PLUGIN_NAME, "Show", 0, 0, 0, nullptr);
}
ASF_EXPORT void ASF_vHide() {
    asf_vLog(TEST_PLUGIN_NAME, "Hide", 0, 0, 0, nullptr);
}
ASF_EXPORT void ASF_vRefresh() {
    asf_vLog(TEST_PLUGIN_NAME, "Refresh", 0, 0, 0, nullptr);
}
ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    asf_vLog(TEST_PLUGIN_NAME, "Paint", dc != nullptr, 0, 0, nullptr);
    // Plug-ins draw after the static items; the recorder sees it.
    if (dc != nullptr) dc->vFill(QRect(600, 400, 10, 10), 0x0000FF);
}
ASF_EXPORT void ASF_vSize(UINT type, int cx, int cy) {
    asf_vLog(TEST_PLUGIN_NAME, "Size", static_cast<long>(type), cx, cy, nullptr);
}
ASF_EXPORT int ASF_nWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    asf_vLog(TEST_PLUGIN_NAME, "WndProc", static_cast<long>(msg), static_cast<long>(wParam),
             static_cast<long>(lParam), nullptr);
    return asf_nWndResult();
}
#ifndef TEST_PLUGIN_NO_KEYDATA
ASF_EXPORT void ASF_vKeyData(const char* text) {
    asf_vLog(TEST_PLUGIN_NAME, "KeyData", 0, 0, 0, text);
}
#endif
