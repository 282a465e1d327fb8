// The entry points of the serial transfer screen (no ASF_vKeyData: the screen takes no key data).
#include "sf_Screen.h"

#include "CDNC_UI.h"

namespace {

struct TState {
    scf::TModule tModule;
    std::unique_ptr<sf::CScreen> opScreen;
    DNC_IPortSystem* opPorts = nullptr;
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
    s.opScreen.reset();
    s.opScreen = std::make_unique<sf::CScreen>(s.tModule, s.opPorts);
}

ASF_EXPORT void ASF_vDestroy() {
    st().opScreen.reset();
}

ASF_EXPORT void ASF_vShow() {
    if (sf::CScreen* sc = st().opScreen.get()) sc->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (sf::CScreen* sc = st().opScreen.get()) sc->vHide();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (sf::CScreen* sc = st().opScreen.get()) sc->vPaint(dc);
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (sf::CScreen* sc = st().opScreen.get()) return static_cast<int>(sc->lWndProc(message, wParam, lParam));
    return 0;
}

ASF_EXPORT void ASF_vRefresh() {}
ASF_EXPORT void ASF_vSize(UINT, int, int) {}

// For the tests of this plug-in: the screen, and the port system the next ASF_vCreate's engine uses.
sf::CScreen* sf_tpScreen() {
    return st().opScreen.get();
}
void sf_vSetPorts(DNC_IPortSystem* ports) {
    st().opPorts = ports;
}
