// The entry points of the test-run tool-path screen.
#include "ppd_CScreen.h"

#include "MAP_CMapMnger.h"

namespace {

struct TState {
    scf::TModule tModule;
    std::unique_ptr<ppd::CScreen> opScreen;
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
    s.opScreen = std::make_unique<ppd::CScreen>(s.tModule);
}

ASF_EXPORT void ASF_vDestroy() {
    st().opScreen.reset();
}

ASF_EXPORT void ASF_vShow() {
    if (ppd::CScreen* sc = st().opScreen.get()) sc->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (ppd::CScreen* sc = st().opScreen.get()) sc->vHide();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (ppd::CScreen* sc = st().opScreen.get()) sc->vPaint(dc);
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ppd::CScreen* sc = st().opScreen.get())
        return static_cast<int>(sc->lWndProc(message, wParam, lParam));
    return 0;
}

// The drawing runs on the timer: the refresh, size and key-data entries have nothing to do.
ASF_EXPORT void ASF_vRefresh() {
    vNothing();
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}

// The screen, for the tests of this plug-in.
ppd::CScreen* ppd_tpScreen() {
    return st().opScreen.get();
}
