// The entry points of the alarm list screen.
#include "fl_CFaultList.h"

namespace {
struct TState {
    scf::CAdminList<fl_CFaultList> oLists;
};
// The state is built on first use and is shared by all the entry points.
TState& st() {
    static TState s;
    return s;
}
fl_CFaultList* tpCur() {
    return st().oLists.tpCurrent();
}
} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    // Without a host or either map block no list is added; the other entry points check for a
    // current list themselves.
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    st().oLists.tpAdd(std::make_unique<fl_CFaultList>(scf::tMakeModule(host, map)));
}

ASF_EXPORT void ASF_vDestroy() {
    // Takes away the list added last, so creations and destructions pair up like a stack.
    st().oLists.vDestroyNewest();
}

ASF_EXPORT void ASF_vShow() {
    if (fl_CFaultList* l = tpCur()) l->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (fl_CFaultList* l = tpCur()) l->vHide();
}

ASF_EXPORT void ASF_vRefresh() {
    if (fl_CFaultList* l = tpCur()) l->vRefresh();
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    fl_CFaultList* l = tpCur();
    // 0, the same answer the list gives for messages it does not handle.
    return l != nullptr ? l->nWndProc(message, wParam, lParam) : 0;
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
