// The entry points of the calendar screen (no ASF_vKeyData: the panels take their keys themselves).
#include "cal_Panels.h"

namespace {

struct TState {
    scf::CAdminList<cal_CAdmin> oAdmins;
};
TState& st() {
    static TState s;
    return s;
}

void vOnTimer(UINT) {
    if (cal_CAdmin* a = st().oAdmins.tpCurrent()) a->tpCalendar()->vOnTimer();
}

void vNothing() {}

} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    const scf::TModule m = scf::tMakeModule(host, map);
    cal_CAdmin* a = st().oAdmins.tpAdd(std::make_unique<cal_CAdmin>(host, map, m.nLarge));
    // The calendar panel's own timer, running also while the screen is hidden.
    OD_nSetHostTimer(a->tpCalendar(), kCalTimer, kCalTimerMs, &vOnTimer);
}

ASF_EXPORT void ASF_vDestroy() {
    TState& s = st();
    if (s.oAdmins.nCount() == 1) OD_nKillHostTimer(kCalTimer);
    s.oAdmins.vDestroyNewest();
}

ASF_EXPORT void ASF_vShow() {
    if (cal_CAdmin* a = st().oAdmins.tpCurrent()) {
        a->tpCalendar()->show();
        a->tpCount()->show();
        a->tpCount()->tpTarget()->setFocus(); // the count panel's first field
    }
}

ASF_EXPORT void ASF_vHide() {
    if (cal_CAdmin* a = st().oAdmins.tpCurrent()) {
        a->tpCount()->vStore();
        a->tpCalendar()->hide();
        a->tpCount()->vHideWithScreen();
    }
}

ASF_EXPORT void ASF_vRefresh() {
    if (cal_CAdmin* a = st().oAdmins.tpCurrent()) a->tpCount()->vRefresh();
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
