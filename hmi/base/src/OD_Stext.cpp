// Static texts of the screens (Stext.txt).
#include "OD_Internal.h"

#include "MapLayout.h"

#include <vector>

namespace L = MAP_Layout;

namespace OD {

namespace {

constexpr int kdInch = 4768; // PA 0 of channel 0: 1 inch units

struct OD_TStext {
    int nX = 0, nY = 0, nPrio = 0, nAttr = 0;
    std::string sText;
};

std::vector<OD_TStext>* stexts() {
    static std::vector<OD_TStext> lists[kScreens];
    return lists;
}

OD_TStext tRead(FILE* f) {
    OD_TStext t;
    t.nX = nToken(f);
    t.nY = nToken(f);
    t.nPrio = nToken(f);
    const int fg = nToken(f), bg = nToken(f), mode = nToken(f), attr = nToken(f);
    t.nAttr = OD_nMakeAttr(fg, bg, mode, attr);
    t.sText = sReadLine(f);
    return t;
}

} // namespace

void OD_vLoadStext() {
    bLoadScreenLists("Stext.txt", stexts(), tRead);
}

void OD_vFreeStext() {
    for (int s = 0; s < kScreens; ++s)
        stexts()[s].clear();
}

void OD_vDrawStext(OD_CDC* dc, int screen) {
    if (dc == nullptr || !bScreenOk(screen) || st().tpMap == nullptr) return;
    const bool inch = L::rdSys(*st().tpMap, kdInch) != 0.0;
    // Reserved texts stand for the machine's units.
    static const char* const kUnits[3][2] = {{"mm", "in"}, {"mm/min", "in/min"}, {"mm/rev", "in/rev"}};
    for (const OD_TStext& t : stexts()[screen]) {
        if (t.nPrio > st().nSysPrio) continue;
        // The toolkit writes the text between bars; the reserved texts are recognised as drawn.
        std::string text = sStripBars(t.sText);
        if (text == "0" || text == "1" || text == "2") text = kUnits[text[0] - '0'][inch ? 1 : 0];
        vDrawPlain(dc, t.nX, t.nY, 0, t.nAttr, 0, text);
    }
}

} // namespace OD
