// The entry points of the test-run tool-path screen.
#include "ppd_CScreen.h"

#include "tp_CScreenEntry.h"

TP_DEFINE_SCREEN_ENTRY_POINTS(ppd::CScreen)

// The screen, for the tests of this plug-in.
ppd::CScreen* ppd_tpScreen() {
    return tp::CScreenEntry<ppd::CScreen>::tpScreen();
}
