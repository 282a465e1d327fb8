// The entry points of the live tool-path screen.
#include "ppl_CScreen.h"

#include "MAP_CMapMnger.h"

namespace {

struct TState {
    scf::TModule tModule;
    std::unique_ptr<ppl::CScreen> opScreen;
};
TState& st() {
    static TState s;
    return s;
}

void vNothing() {}

} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    s.opScreen.reset();
    s.tModule = scf::tMakeModule(host, map);
    s.opScreen = std::make_unique<ppl::CScreen>(s.tModule);
}

ASF_EXPORT void ASF_vDestroy() {
    st().opScreen.reset();
}

ASF_EXPORT void ASF_vShow() {
    if (ppl::CScreen* sc = st().opScreen.get()) sc->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (ppl::CScreen* sc = st().opScreen.get()) sc->vHide();
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ppl::CScreen* sc = st().opScreen.get())
        return static_cast<int>(sc->lWndProc(message, wParam, lParam));
    return 0;
}

ASF_EXPORT void ASF_vRefresh() {
    if (ppl::CScreen* sc = st().opScreen.get()) sc->vRefresh();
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

// The screen, for the tests of this plug-in.
ppl::CScreen* ppl_tpScreen() {
    return st().opScreen.get();
}
