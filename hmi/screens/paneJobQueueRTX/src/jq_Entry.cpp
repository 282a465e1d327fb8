// The entry points of the schedule screen.
#include "jq_Screen.h"

#include "MAP_CMapMnger.h"

namespace {

struct TState {
    scf::TModule tModule;
    std::unique_ptr<jq::CScreen> opScreen;
};
TState& st() {
    static TState s;
    return s;
}

// Runs on the host timer's ticks; the null check makes a tick do nothing while no screen exists.
void vStepProc(UINT) {
    if (jq::CScreen* sc = st().opScreen.get()) sc->vStep();
}

void vNothing() {}

} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    // A null host, map or map pointer ends the call before any state changes. After a failed first
    // call there is no screen, and the show, hide, paint and message entries do nothing.
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    // The old screen goes first: the assignment alone would build the new widgets under the host
    // while the old ones still existed.
    s.opScreen.reset();
    s.opScreen = std::make_unique<jq::CScreen>(s.tModule);
    OD_nSetHostTimer(host, jq::kStepTimer, jq::kStepPeriod, &vStepProc);
}

ASF_EXPORT void ASF_vDestroy() {
    // Stops the ticks before the screen they step is destroyed.
    OD_nKillHostTimer(jq::kStepTimer);
    st().opScreen.reset();
}

ASF_EXPORT void ASF_vShow() {
    if (jq::CScreen* sc = st().opScreen.get()) sc->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (jq::CScreen* sc = st().opScreen.get()) sc->vHide();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (jq::CScreen* sc = st().opScreen.get()) sc->vPaint(dc);
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (jq::CScreen* sc = st().opScreen.get()) return static_cast<int>(sc->lWndProc(message, wParam, lParam));
    return 0;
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

// The screen, for the tests of this plug-in.
jq::CScreen* jq_tpScreen() {
    return st().opScreen.get();
}
