// The entry points of the tool life screen.
#include "tl_CToolMngrAdmin.h"

namespace {

struct TState {
    scf::CAdminList<tl_CToolMngrAdmin> oAdmins;
};
// Built at the first call, so the list exists before an entry point uses it.
TState& st() {
    static TState s;
    return s;
}

// Ticks the current admin alone, and nothing when the list is empty.
void vOnTimer(UINT) {
    if (tl_CToolMngrAdmin* a = st().oAdmins.tpCurrent()) a->vTick();
}

void vNothing() {}

} // namespace

// Does nothing without the host and both maps, since the constructor reads the spindle tool from
// the backup map at once.
ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    st().oAdmins.tpAdd(std::make_unique<tl_CToolMngrAdmin>(scf::tMakeModule(host, map)));
    OD_nSetHostTimer(host, kTlTimer, kTlTimerMs, &vOnTimer);
}

// The order matters: the timer stops with the last admin, and the records are saved while the
// admin still exists. Without that save, the use since the last interval would be lost.
ASF_EXPORT void ASF_vDestroy() {
    TState& s = st();
    if (s.oAdmins.nCount() == 1) OD_nKillHostTimer(kTlTimer);
    if (tl_CToolMngrAdmin* a = s.oAdmins.tpCurrent()) a->vSave();
    s.oAdmins.vDestroyNewest();
}

ASF_EXPORT void ASF_vShow() {
    if (tl_CToolMngrAdmin* a = st().oAdmins.tpCurrent()) a->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (tl_CToolMngrAdmin* a = st().oAdmins.tpCurrent()) a->vHide();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (tl_CToolMngrAdmin* a = st().oAdmins.tpCurrent()) a->vPaint(dc);
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    tl_CToolMngrAdmin* a = st().oAdmins.tpCurrent();
    return a != nullptr ? a->nWndProc(message, wParam, lParam) : 0;
}

ASF_EXPORT void ASF_vRefresh() {
    vNothing();
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
