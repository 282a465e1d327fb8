// The entry points of the edit screen, and ASF_vError beside them (exported, not bound by the loader).
#include "pt_Screen.h"

#include "scf_CScreenEntry.h"

SCF_DEFINE_SCREEN_ENTRY_POINTS(pt::CScreen)

ASF_EXPORT void ASF_vError(unsigned char code) {
    if (pt::CScreen* sc = scf::CScreenEntry<pt::CScreen>::tpScreen()) sc->vError(code);
}

// The screen, for the tests of this plug-in.
pt::CScreen* pt_tpScreen() {
    return scf::CScreenEntry<pt::CScreen>::tpScreen();
}
