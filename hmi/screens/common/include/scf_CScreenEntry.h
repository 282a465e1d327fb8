// The entry points' state of a screen plug-in with one screen object made from the module alone
// (`TScreen(const scf::TModule&)`): the object the plug-in's ASF_ exports create, drive and destroy. The
// host's paint call reaches a screen that has vPaint, its refresh call one that has vRefresh; the other
// calls do nothing.
#pragma once

#include "ScreenPlugin.h"
#include "scf_Frame.h"

#include "MAP_CMapMnger.h"

#include <memory>

namespace scf {

template <typename TScreen> class CScreenEntry {
public:
    // A new screen replaces the one before; without a host or with a map manager whose maps are not
    // there, nothing is made (and the screen before stays).
    static void vCreate(QWidget* host, MAP_CMapMnger* map) {
        if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
            map->MAP_tpGetBMap() == nullptr)
            return;
        TState& s = st();
        s.opScreen.reset();
        s.tModule = scf::tMakeModule(host, map);
        s.opScreen = std::make_unique<TScreen>(s.tModule);
    }
    static void vDestroy() { st().opScreen.reset(); }

    static void vShow() {
        if (TScreen* sc = tpScreen()) sc->vShow();
    }
    static void vHide() {
        if (TScreen* sc = tpScreen()) sc->vHide();
    }
    static int nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
        if (TScreen* sc = tpScreen()) return static_cast<int>(sc->lWndProc(message, wParam, lParam));
        return 0;
    }
    static void vPaint(OD_CDC* dc) {
        if constexpr (requires(TScreen & sc, OD_CDC * d) { sc.vPaint(d); }) {
            if (TScreen* sc = tpScreen()) sc->vPaint(dc);
        }
    }
    static void vRefresh() {
        if constexpr (requires(TScreen & sc) { sc.vRefresh(); }) {
            if (TScreen* sc = tpScreen()) sc->vRefresh();
        }
    }
    // Size and key data have nothing to do for these screens.
    static void vSize(UINT, int, int) {}
    static void vKeyData(const char*) {}

    // The screen, for the tests of the plug-in.
    static TScreen* tpScreen() { return st().opScreen.get(); }

private:
    struct TState {
        scf::TModule tModule;
        std::unique_ptr<TScreen> opScreen;
    };
    static TState& st() {
        static TState s;
        return s;
    }
};

} // namespace scf

// The plug-in's ASF_ exports over scf::CScreenEntry<TScreen>; a plug-in states it once in its entry
// file (the exports are C functions, which a template cannot define).
#define SCF_DEFINE_SCREEN_ENTRY_POINTS(TScreen)                                                              \
    ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {                               \
        scf::CScreenEntry<TScreen>::vCreate(host, map);                                                      \
    }                                                                                                        \
    ASF_EXPORT void ASF_vDestroy() {                                                                         \
        scf::CScreenEntry<TScreen>::vDestroy();                                                              \
    }                                                                                                        \
    ASF_EXPORT void ASF_vShow() {                                                                            \
        scf::CScreenEntry<TScreen>::vShow();                                                                 \
    }                                                                                                        \
    ASF_EXPORT void ASF_vHide() {                                                                            \
        scf::CScreenEntry<TScreen>::vHide();                                                                 \
    }                                                                                                        \
    ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {                                \
        return scf::CScreenEntry<TScreen>::nWndProc(message, wParam, lParam);                                \
    }                                                                                                        \
    ASF_EXPORT void ASF_vRefresh() {                                                                         \
        scf::CScreenEntry<TScreen>::vRefresh();                                                              \
    }                                                                                                        \
    ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {                                                                 \
        scf::CScreenEntry<TScreen>::vPaint(dc);                                                              \
    }                                                                                                        \
    ASF_EXPORT void ASF_vSize(UINT type, int width, int height) {                                            \
        scf::CScreenEntry<TScreen>::vSize(type, width, height);                                              \
    }                                                                                                        \
    ASF_EXPORT void ASF_vKeyData(const char* data) {                                                         \
        scf::CScreenEntry<TScreen>::vKeyData(data);                                                          \
    }
