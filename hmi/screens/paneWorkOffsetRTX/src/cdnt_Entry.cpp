// The entry points of the work offset screen.
#include "cdnt_CAdmin.h"

namespace {

// One state serves all the screens this plug-in has created: the module of the latest create, the
// list of admins, and the work system number that the timer compares from one tick to the next.
struct TState {
    scf::TModule tModule;
    scf::CAdminList<cdnt_CAdmin> oAdmins;
    int nLastWork = 0;
};
TState& st() {
    static TState s;
    return s;
}

void vOnTimer(UINT) {
    TState& s = st();
    if (s.tModule.bValid()) cdnt_vTimer(*s.tModule.tpMap, *s.tModule.tpBMap, s.nLastWork);
}

} // namespace

// The axis list goes in before cdnt_vInitialize because the row count comes from it: three axes
// give 3 + 2 header rows. A host without both maps gets no screen and no timer.
ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    const std::vector<int> axes = scf::aAxisList(*s.tModule.tpMap, kCdntMaxAxes);
    cdnt_CAdmin* admin =
        s.oAdmins.tpAdd(std::make_unique<cdnt_CAdmin>(host, map, s.tModule.nLang, s.tModule.nLarge));
    admin->cdnt_SetAxisData(static_cast<int>(axes.size()), axes.data());
    admin->cdnt_vInitialize();
    scf::vSetSys(*s.tModule.tpMap, kdOffsetState2, 0.0);
    scf::vSetSys(*s.tModule.tpMap, kdOffsetState, 0.0);
    OD_nSetHostTimer(host, kCdntTimer, kCdntTimerMs, &vOnTimer);
}

ASF_EXPORT void ASF_vDestroy() {
    TState& s = st();
    s.oAdmins.vDestroyNewest();
    // One timer serves all listed screens, so it stops only when the last of them is gone.
    if (s.oAdmins.nCount() == 0) OD_nKillHostTimer(kCdntTimer);
}

ASF_EXPORT void ASF_vShow() {
    if (cdnt_CAdmin* a = st().oAdmins.tpCurrent()) a->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (cdnt_CAdmin* a = st().oAdmins.tpCurrent()) a->vHide();
}

ASF_EXPORT void ASF_vRefresh() {
    if (cdnt_CAdmin* a = st().oAdmins.tpCurrent()) a->cdnt_vSetItemText();
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // With no screen listed the message counts as not handled and 0 goes back.
    cdnt_CAdmin* a = st().oAdmins.tpCurrent();
    return a != nullptr ? a->nWndProc(message, wParam, lParam) : 0;
}

namespace {
void vNothing() {}
} // namespace
ASF_EXPORT void ASF_vPaint(OD_CDC*) {
    vNothing();
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
