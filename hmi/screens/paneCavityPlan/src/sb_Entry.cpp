// The entry points of the boring and grooving set-up screen.
#include "sb_CAdmin.h"

namespace {

// Built on the first call and kept for the life of the process. Every entry point that works on an
// admin goes through this one list.
scf::CAdminList<sb_CAdmin>& admins() {
    static scf::CAdminList<sb_CAdmin> list;
    return list;
}

void vNothing() {}

} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    // With no host, or with either map block absent, the call returns before an admin is
    // constructed or added.
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    const scf::TModule module = scf::tMakeModule(host, map);
    sb_CAdmin* admin = admins().tpAdd(std::make_unique<sb_CAdmin>(host, map, module.nLang));
    admin->sb_vInit();
    host->setFocus();
}

ASF_EXPORT void ASF_vDestroy() {
    admins().vDestroyNewest();
}

ASF_EXPORT void ASF_vShow() {
    // A null current admin turns the call into a no-op, and the hide and paint entry points keep
    // the same rule.
    if (sb_CAdmin* a = admins().tpCurrent()) a->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (sb_CAdmin* a = admins().tpCurrent()) a->vHide();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (sb_CAdmin* a = admins().tpCurrent()) a->vPaint(dc);
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    sb_CAdmin* a = admins().tpCurrent();
    // With no admin to take the message the answer is 0.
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
