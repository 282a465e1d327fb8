// The screen table and the screen transitions (Wtrans.txt).
#include "OD_Internal.h"

#include <vector>

namespace OD {

namespace {

constexpr int kEndMark = -1;
constexpr int kTargetBack = -1;          // back to the previous screen
constexpr int kTargetNone = -2;          // no transition, but the clear flag is handed back
constexpr COLORREF kUndefinedColour = 7; // red 7: a near-black colour, not palette entry 7

struct OD_TTrans {
    int nKey = 0, nTarget = 0, nClear = 0;
};

struct OD_TScrTrans {
    bool bDefined = false;
    int nRate = 0, nPrio = 0, nLink = 0, nColour = 0;
    std::vector<OD_TTrans> vTrans;
};

struct TWtrans {
    bool bLoaded = false;
    OD_TScrTrans at[kScreens];
    int nFirst = -1, nCur = -1, nPrev = -1, nSavedClear = 0;
};

TWtrans& wt() {
    static TWtrans t;
    return t;
}

OD_TTrans tRead(FILE* f) {
    OD_TTrans t;
    t.nKey = nToken(f);
    t.nTarget = nToken(f);
    // The clear flag is the token's low byte as a signed byte.
    t.nClear = static_cast<signed char>(static_cast<unsigned char>(nToken(f) & 0xFF));
    return t;
}

} // namespace

void OD_vLoadWtrans() {
    FILE* f = fpOpenLayoutFile("Wtrans.txt");
    if (f == nullptr) return;
    TWtrans& t = wt();
    std::vector<OD_TTrans> common;
    const bool hasCommon = bReadCommonHead(f);
    if (hasCommon) {
        const int n = nToken(f);
        for (int i = 0; i < n && !std::feof(f); ++i)
            common.push_back(tRead(f));
    }
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == kEndMark) break;
        const int screen = nNumber(number);
        OD_TScrTrans s;
        s.bDefined = true;
        s.nRate = nToken(f);
        s.nPrio = nToken(f);
        s.nLink = nToken(f);
        s.nColour = nToken(f);
        const int commonUsage = nToken(f);
        const int count = nToken(f);
        if (commonUsage != 0 && hasCommon) s.vTrans = common;
        for (int i = 0; i < count && !std::feof(f); ++i)
            s.vTrans.push_back(tRead(f));
        if (!bScreenOk(screen)) continue;
        if (t.nFirst < 0) t.nFirst = t.nCur = screen;
        t.at[screen] = std::move(s);
    }
    std::fclose(f);
    t.bLoaded = true;
}

void OD_vFreeWtrans() {
    wt() = TWtrans{};
}

int OD_nIsScrAllowed(int screen) {
    return (wt().bLoaded && bScreenOk(screen) && st().nSysPrio >= wt().at[screen].nPrio) ? 1 : 0;
}

} // namespace OD

using namespace OD;

extern "C" {

int OD_nGetFirstScreen() {
    return wt().bLoaded ? wt().nFirst : -1;
}

int OD_nGetCurScreen() {
    return wt().bLoaded ? wt().nCur : -1;
}

int OD_vSetCurScreen(int screen) {
    if (!wt().bLoaded) return 0;
    wt().nCur = screen;
    return screen;
}

int OD_nGetScrRRate(int screen) {
    if (!wt().bLoaded || !bScreenOk(screen) || !wt().at[screen].bDefined) return -1;
    return wt().at[screen].nRate;
}

COLORREF OD_tGetScrColor(int screen) {
    if (!wt().bLoaded || !bScreenOk(screen) || !wt().at[screen].bDefined) return kUndefinedColour;
    // A colour index outside the palette gives the colour of an undefined screen: the host always has a
    // background to paint.
    const COLORREF c = OD_nGetColor(wt().at[screen].nColour);
    return c == OD_CDC::kColorNone ? kUndefinedColour : c;
}

int OD_nGetTransScreen(int screen, int key, int* clearFlag) {
    TWtrans& t = wt();
    if (!t.bLoaded || !bScreenOk(screen)) return -1;
    int dummy = 0;
    int& clear = clearFlag != nullptr ? *clearFlag : dummy;
    const OD_TScrTrans& s = t.at[screen];
    if (t.nPrev >= 0 && s.nLink != 0) {
        clear = t.nSavedClear;
        return t.nPrev;
    }
    for (const OD_TTrans& tr : s.vTrans) {
        if (tr.nKey != key) continue;
        const bool special = tr.nTarget == kTargetBack || tr.nTarget == kTargetNone;
        // A target outside the screen table is no screen: the transition is passed over.
        if (!special &&
            !(bScreenOk(tr.nTarget) && t.at[tr.nTarget].bDefined && t.at[tr.nTarget].nPrio <= st().nSysPrio))
            continue;
        clear = tr.nClear;
        if (tr.nTarget == kTargetNone) return -1;
        int target = tr.nTarget;
        if (target == kTargetBack) {
            if (t.nPrev < 0) return -1;
            target = t.nPrev;
        }
        t.nPrev = screen;
        t.nSavedClear = clear;
        t.nCur = target;
        return target;
    }
    return -1;
}

} // extern "C"
