// The entry points of the test-run tool-path screen.
#include "ppd_CScreen.h"

#include "scf_CScreenEntry.h"

SCF_DEFINE_SCREEN_ENTRY_POINTS(ppd::CScreen)

// The screen, for the tests of this plug-in.
ppd::CScreen* ppd_tpScreen() {
    return scf::CScreenEntry<ppd::CScreen>::tpScreen();
}
