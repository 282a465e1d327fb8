// The entry points of the live tool-path screen.
#include "ppl_CScreen.h"

#include "tp_CScreenEntry.h"

TP_DEFINE_SCREEN_ENTRY_POINTS(ppl::CScreen)

// The screen, for the tests of this plug-in.
ppl::CScreen* ppl_tpScreen() {
    return tp::CScreenEntry<ppl::CScreen>::tpScreen();
}
