// The entry points of the event journal: no window, no drawing, no keys.
#include "evl_Journal.h"

namespace {

evl_CJournal& journal() {
    static evl_CJournal j;
    return j;
}

void vOnTimer(UINT) {
    journal().evl_vTick();
}

void vNothing() {}

} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr) return;
    evl_CJournal& j = journal();
    if (j.bIsOpen()) return; // listed once; a second create keeps the running journal
    if (!j.bOpen(scf::tMakeModule(host, map))) return;
    OD_nSetHostTimer(host, kEvlTimer, kEvlTimerMs, &vOnTimer);
}

ASF_EXPORT void ASF_vDestroy() {
    OD_nKillHostTimer(kEvlTimer);
    journal().vClose();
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
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM) {
    return 0;
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
