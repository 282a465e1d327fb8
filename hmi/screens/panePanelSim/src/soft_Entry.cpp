// The entry points of the soft operator panel screen.
#include "soft_CAdmin.h"
#include "soft_Items.h"

#include "scf_Frame.h"

#include <memory>

namespace {

struct TState {
    scf::TModule tModule;
    std::unique_ptr<soft_CAdmin> opAdmin;
    int nRefreshing = 0; // a refresh under way (a message loop inside it starts no second one)
};
TState& st() {
    static TState s;
    return s;
}

} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    s.opAdmin = std::make_unique<soft_CAdmin>(host, map, s.tModule.nLang);
    s.opAdmin->ad_nInitialize();
    s.opAdmin->ad_nLoadFile();
}

ASF_EXPORT void ASF_vDestroy() {
    st().opAdmin.reset();
}

ASF_EXPORT void ASF_vShow() {
    if (soft_CAdmin* a = st().opAdmin.get()) {
        a->ad_vShowButton();
        a->ad_vShowLamp();
        a->ad_vShowRotary();
        a->ad_vShowEStop();
    }
}

ASF_EXPORT void ASF_vHide() {
    if (soft_CAdmin* a = st().opAdmin.get()) {
        a->ad_vHideButton();
        a->ad_vHideLamp();
        a->ad_vHideRotary();
        a->ad_vHideEStop();
        a->ad_vHideOwnKeyWnd();
    }
}

ASF_EXPORT void ASF_vRefresh() {
    TState& s = st();
    if (s.nRefreshing || !s.opAdmin) return;
    s.nRefreshing = 1;
    s.opAdmin->ad_vRefreshButton();
    s.opAdmin->ad_vRefreshLamp();
    s.opAdmin->ad_vRefreshAllVText();
    s.opAdmin->ad_vRefreshRotary();
    s.nRefreshing = 0;
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (soft_CAdmin* a = st().opAdmin.get()) {
        a->ad_vDrawAllBox(dc);
        a->ad_vDrawAll_SText(dc);
        a->ad_vDrawAllVText(dc);
    }
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM, LPARAM) {
    soft_CAdmin* a = st().opAdmin.get();
    if (a != nullptr && message == kWM_KBD_TOGGLE) {
        if (a->ad_vGetShowed() == 1)
            a->ad_vHideKeyWnd();
        else
            a->ad_vShowKeyWnd();
    }
    return 0;
}

namespace {
void vNothing() {}
} // namespace
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}

// The panel's administrator, for the tests of this screen.
soft_CAdmin* soft_tpAdmin() {
    return st().opAdmin.get();
}
