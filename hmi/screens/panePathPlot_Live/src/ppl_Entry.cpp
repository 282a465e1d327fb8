// The entry points of the live tool-path screen.
#include "ppl_CScreen.h"

#include "scf_CScreenEntry.h"

SCF_DEFINE_SCREEN_ENTRY_POINTS(ppl::CScreen)

// The screen, for the tests of this plug-in.
ppl::CScreen* ppl_tpScreen() {
    return scf::CScreenEntry<ppl::CScreen>::tpScreen();
}
