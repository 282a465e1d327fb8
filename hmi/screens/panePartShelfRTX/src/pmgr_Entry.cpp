// The entry points of the program manager screen, and ASF_vError beside them (exported, not bound by the
// loader).
#include "pmgr_CAdmin.h"

namespace {

// Shared by all the entry points. Each pmgr_CAdmin keeps its own copy of the module, so a later
// create does not change screens already made.
struct TState {
    scf::TModule tModule;
    scf::CAdminList<pmgr_CAdmin> oAdmins;
};
// Built on the first call, so no entry point depends on the order of static initialisation.
TState& st() {
    static TState s;
    return s;
}

} // namespace

// Without a host or either map, no screen is added.
ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    s.oAdmins.tpAdd(std::make_unique<pmgr_CAdmin>(s.tModule));
}

ASF_EXPORT void ASF_vDestroy() {
    st().oAdmins.vDestroyNewest();
}

ASF_EXPORT void ASF_vShow() {
    if (pmgr_CAdmin* a = st().oAdmins.tpCurrent()) a->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (pmgr_CAdmin* a = st().oAdmins.tpCurrent()) a->vHide();
}

// Answers 0 when there is no current screen.
ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    pmgr_CAdmin* a = st().oAdmins.tpCurrent();
    return a != nullptr ? a->nWndProc(message, wParam, lParam) : 0;
}

ASF_EXPORT void ASF_vError(unsigned code) {
    if (pmgr_CAdmin* a = st().oAdmins.tpCurrent()) a->vError(code);
}

namespace {
// The explorer consists of widgets that draw themselves, so the entry points below have no work
// here.
void vNothing() {}
} // namespace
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
