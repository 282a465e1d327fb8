// The entry points of the MDI screen.
#include "mdi_Screen.h"

#include "MAP_CMapMnger.h"
#include "scf_Frame.h"

#include <memory>

namespace {

struct TState {
    scf::TModule tModule;
    std::unique_ptr<mdi::CScreen> opScreen;
    int nInputLine = 0; // set once S[10944] was 1 at a creation; stays set
};
// The function-local static is built on first use and is the one state all entry points share.
TState& st() {
    static TState s;
    return s;
}

} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    // A missing host or map ends the call before the state is touched, so a screen created earlier
    // stays as it is.
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    if (scf::bSysIs(*map->MAP_tpGetMap(), mdi::kdInputLine, 1.0)) s.nInputLine = 1;
    // The old screen must be gone before the new one is built. Its destructor writes 0 to the map
    // cell of the text source; run after the new constructor, as a plain assignment would do, it
    // would wipe the address just published.
    s.opScreen.reset();
    s.opScreen =
        std::make_unique<mdi::CScreen>(host, map, s.tModule.nLarge, s.tModule.nLang, s.nInputLine != 0);
}

ASF_EXPORT void ASF_vDestroy() {
    st().opScreen.reset();
}

ASF_EXPORT void ASF_vShow() {
    // Before a creation and after ASF_vDestroy there is no screen, and the call does nothing.
    if (mdi::CScreen* sc = st().opScreen.get()) sc->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (mdi::CScreen* sc = st().opScreen.get()) sc->vHide();
}

ASF_EXPORT void ASF_vRefresh() {
    if (mdi::CScreen* sc = st().opScreen.get()) sc->vRefresh();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (mdi::CScreen* sc = st().opScreen.get()) sc->vPaint(dc);
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (mdi::CScreen* sc = st().opScreen.get())
        return static_cast<int>(sc->lWndProc(message, wParam, lParam));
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

// The screen, for the tests of this plug-in.
mdi::CScreen* mdi_tpScreen() {
    return st().opScreen.get();
}
