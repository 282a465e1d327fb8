// Variable displays (Vdata.txt), their write-back into the maps and the start-up values of Init.txt.
//
// Every (area, channel, index, axis) an item names comes from a text file: it is checked against its map
// area before the map is touched, so a wrong number has no place (nothing shown, writes refused) instead of
// reaching a neighbouring area or past the end of a map. Typed values are parsed whole; a text that is not a
// number, or a result that is not finite, is refused like a value out of range.
#include "OD_Internal.h"

#include "GUI_Bitmap.h"
#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"
#include "la_Compare.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace L = MAP_Layout;
namespace A = MAP_Atomic;

namespace OD {

namespace {

// In Vdata.txt this number stands where the next screen number would be and ends the list of
// screens.
constexpr int kEndMark = -1;
// bReadItem refuses a list longer than this, so the loops over nListCnt stay inside the item's
// arrays.
constexpr int kListMax = 50;
constexpr int kListTextCap = 50;
constexpr int kFormatCap = 52;
constexpr int kTextValueCap = 60;
constexpr int kLamps = 10;

// Area codes.
enum EArea : int {
    kAreaX = 0,
    kAreaY = 1,
    kAreaT = 2,
    kAreaC = 3,
    kAreaRSys = 4,
    kAreaD = 5,
    kAreaG = 6,
    kAreaF = 7,
    kAreaPA = 8,
    kAreaPI = 9,
    kAreaPM = 10,
    kAreaPP = 11,
    kAreaPS = 12,
    kAreaSV = 13,
    kAreaSN = 14,
    kAreaML = 15,
    kAreaMGV = 16,
    kAreaMGN = 17,
    kAreaB = 18,
    kAreaPU = 19,
    kAreaRBat = 20,
};

// Integer areas: map, first word, words a channel (0: no channel), words in the area, bit access.
struct TIntArea {
    int nCode;
    bool bBackup;
    int nBase;
    int nStride;
    int nCount;
    bool bBits; // set and clear of single bits apply
};
constexpr TIntArea kIntAreas[] = {
    {kAreaX, false, L::kwX, 0, L::kXWords, true},        {kAreaY, false, L::kwY, 0, L::kYWords, true},
    {kAreaT, true, L::kwT, 0, L::kTWords, false},        {kAreaC, true, L::kwC, 0, L::kCWords, false},
    {kAreaRSys, false, L::kwR, 0, L::kRSysWords, true},  {kAreaD, true, L::kwD, 0, L::kDWords, false},
    {kAreaG, false, L::kwG, 1000, 1000, true},           {kAreaF, false, L::kwF, 1000, 1000, true},
    {kAreaRBat, true, L::kwRKeep + 1024, 0, 1024, true},
};

// Double areas: map, first double, doubles a channel (or an axis for PS), doubles in the area, the map kind
// it is saved as (-1: not saved).
struct TDblArea {
    // The code by which items in the text files name the area; tpDblArea searches for it.
    int nCode;
    bool bBackup;
    int nBase;
    int nStride;
    int nCount;
    int nMapKind;
};
constexpr TDblArea kDblAreas[] = {
    {kAreaPA, false, 4768, 2000, 2000, 0},    {kAreaPI, false, 10768, 500, 500, 1},
    {kAreaPM, false, 12268, 10000, 10000, 2}, {kAreaPP, false, 42268, 2000, 2000, 3},
    {kAreaPS, false, 54268, 500, 500, 5},     {kAreaSV, false, 70268, 2000, 2000, -1},
    {kAreaSN, true, 3072, 1000, 1000, 6},     {kAreaMGV, false, 79268, 100, 100, -1},
    {kAreaMGN, true, 6072, 500, 500, 7},      {kAreaB, false, 79568, 0, L::kdSysEnd - 79568, -1},
    {kAreaPU, false, 48268, 2000, 2000, 4},
};
// The copy of MGV lies 200 doubles above its base, so index 5 of channel 0 is at both 79273 and
// 79473. nWriteDouble has to store to both places or they drift apart.
constexpr int kdMGVChannel0 = 79468; // MGV of channel 0 is kept twice
constexpr int kdMGNChannel0 = 7072;  // and so is MGN (backup map)

// Display kinds.
enum EKind : int {
    kKindBits = 0,
    kKindInt = 2,
    kKindDouble = 3,
    kKindScaled = 4,
    kKindScaledOld = 5,
    kKindList = 6,
    kKindHMS = 7,
    kKindMS = 8,
    kKindS = 9,
    kKindClock = 10,
    kKindMasked = 11,
    kKindText = 100,
    kKindLamp = 101,
    kKindLampOld = 102,
};

// Range checks.
constexpr int kChkNone = 0, kChkInt = 1, kChkDouble = 2, kChkDiscrete = 3;

// Protections.
constexpr int kdNoUserWrite = 70279; // + 2000 ch: PI and PU writes are forbidden when 1
// Combined with kLevelFree in nWriteDouble: a guarded write passes when this bit is set or when
// the access level is above 3.
constexpr int kwG8 = 520;            // + 1000 ch: bit 2 allows PP and PS writes below access level 4
constexpr int kG8WriteBit = 2;
constexpr int kLevelFree = 3; // levels above this write protected parameters
// These are channel 0 places in the double areas: 4768 is PA 0, 5097 is PA 329 and 42269 is PP 1.
// Another channel adds 2000 for each step.
constexpr int kdInch = 4768, kdDiameter = 5097, kdSoftPanel = 42269;

constexpr int kErrRange = 0;  // bad value or out of range
constexpr int kErrLocked = 1; // write protected

// One screen's items in file order. nSel is an index into vItems, or -1 when nothing is selected,
// so the order of the items must stay fixed while a screen is loaded.
struct OD_TVarScreen {
    int nSelFg = 0, nSelBg = 0;
    std::vector<OD_TVarData> vItems;
    int nSel = -1;
};

// All state of the variable displays. The public functions test bLoaded before they use the
// screens, so until a load has finished they do nothing.
struct TVdata {
    bool bLoaded = false;
    OD_TVarScreen at[kScreens];
    int nCommonCount = 0;
    HBITMAP atOn[kLamps] = {}, atOff[kLamps] = {};
};

TVdata& vd() {
    static TVdata t;
    return t;
}

// A null result is how the callers tell integer areas from double areas: a code that is only in
// kDblAreas is not found here.
const TIntArea* tpIntArea(int code) {
    for (const TIntArea& a : kIntAreas)
        if (a.nCode == code) return &a;
    return nullptr;
}

const TDblArea* tpDblArea(int code) {
    for (const TDblArea& a : kDblAreas)
        if (a.nCode == code) return &a;
    return nullptr;
}

// The top byte of nAttr can fix the channel. From 100 upwards its tens digit is the channel, so
// 112 means channel 1 whatever channel is shown; below 100 the item follows the current channel
// st().nCh.
int OD_nVDataChannel(const OD_TVarData& it) {
    const int attr = (it.nAttr >> 24) & 0xFF;
    return attr >= 100 ? (attr / 10) % 10 : st().nCh;
}

// Finds the map word of an integer item, or null when the area is not an integer area, the index
// is outside it or the channel does not exist. The channel matters only for areas with a stride: G
// index 520 in channel 1 is word kwG + 1520, while X ignores the channel.
std::uint32_t* pulPlace(const OD_TVarData& it) {
    const TIntArea* a = tpIntArea(it.nArea);
    const int ch = OD_nVDataChannel(it);
    if (a == nullptr || it.nIndex < 0 || it.nIndex >= a->nCount || (a->nStride != 0 && ch >= L::kPaths))
        return nullptr;
    const int word = a->nBase + a->nStride * ch + it.nIndex;
    return a->bBackup ? &L::rulBakWord(*st().tpBMap, word) : &L::rulSysWord(*st().tpMap, word);
}

// Finds the place of a double, or null when any part of the address is out of range. PP index 1 in
// channel 1 is 42268 + 2000 + 1 = 44269.
double* pdPlaceOf(int area, int ch, int axis, int index) {
    const TDblArea* a = tpDblArea(area);
    if (a == nullptr || index < 0 || index >= a->nCount) return nullptr;
    int first = ch;
    // PS is laid out by axis instead of channel, so the axis takes the place of the channel in the
    // address and is the one that is range checked.
    if (area == kAreaPS) {
        if (axis < 0 || axis >= kAxes) return nullptr;
        first = axis;
    } else if (a->nStride != 0 && (ch < 0 || ch >= L::kPaths)) {
        return nullptr;
    }
    const int d = a->nBase + a->nStride * first + index;
    return a->bBackup ? &L::rdBak(*st().tpBMap, d) : &L::rdSys(*st().tpMap, d);
}

double* pdPlace(const OD_TVarData& it) {
    return pdPlaceOf(it.nArea, OD_nVDataChannel(it), it.nAxis, it.nIndex);
}

// Factor and offset of the scaled kind: SV, SN or B of that index in the item's channel; other areas none.
bool bScaleVar(int area, int index, int ch, double& out) {
    if (area != kAreaSV && area != kAreaSN && area != kAreaB) return false;
    const double* p = pdPlaceOf(area, ch, 0, index);
    if (p == nullptr) return false;
    // The output is written only on success. Callers rely on this and preset the neutral value
    // they want to keep when the area or index does not fit.
    out = A::dLoad(*p);
    return true;
}

// Reads an integer area directly. With truncDoubles a double area may be read too, cut to a whole
// number: only B by default, and PA, PI, PM and PP as well with listDoubles. On false v is left
// untouched, which the drawing code uses to keep the last value.
bool bReadIntValue(const OD_TVarData& it, int& v, bool truncDoubles, bool listDoubles) {
    if (const std::uint32_t* p = pulPlace(it)) {
        v = static_cast<int>(A::ulLoad(*p));
        return true;
    }
    if (!truncDoubles) return false;
    const bool ok = listDoubles ? (it.nArea == kAreaPA || it.nArea == kAreaPI || it.nArea == kAreaPM ||
                                   it.nArea == kAreaPP || it.nArea == kAreaB)
                                : it.nArea == kAreaB;
    if (!ok) return false;
    const double* d = pdPlace(it);
    if (d == nullptr) return false;
    v = L::nTrunc(A::dLoad(*d));
    return true;
}

// Two conditions must hold: PA 0 of the item's channel is 1, and the ones digit of nUnit is 1. The
// tens digit belongs to bDiameter, so nUnit 11 takes part in both conversions, 1 only in inches
// and 10 only in diameters.
bool bInch(const OD_TVarData& it) {
    if (OD_nVDataChannel(it) >= L::kPaths) return false;
    return L::rdSys(*st().tpMap, kdInch + 2000 * OD_nVDataChannel(it)) == 1.0 && it.nUnit % 10 == 1;
}
bool bDiameter(const OD_TVarData& it) {
    if (OD_nVDataChannel(it) >= L::kPaths) return false;
    return L::rdSys(*st().tpMap, kdDiameter + 2000 * OD_nVDataChannel(it)) == 1.0 &&
           (it.nUnit / 10) % 10 == 1;
}

// The format with its decimals one higher ("%10.3f" shows inches as "%10.4f"); unchanged without ".".
std::string sInchFormat(const char* fmt) {
    const char* dot = std::strrchr(fmt, '.');
    if (dot == nullptr) return fmt;
    // atoi stops at the first character that is not a digit, and the format is rebuilt with a
    // plain "f", so anything that followed the decimals is dropped.
    const int decimals = std::atoi(dot + 1);
    return std::string(fmt, static_cast<std::size_t>(dot - fmt + 1)) + std::to_string(decimals + 1) + "f";
}

// One letter for each value that OD_vDrawOneVData passes for the kind, in that order. bReadItem
// compares the format from the file with these letters, so a change to the values passed when
// drawing must be made here too.
const char* pszArgKinds(int kind) {
    switch (kind) {
    case kKindBits:
        return "s";
    case kKindInt:
        return "d";
    case kKindDouble:
    case kKindScaled:
        return "f";
    case kKindList:
    case kKindMasked:
    case kKindText:
        return "s";
    case kKindHMS:
        return "ddd";
    case kKindMS:
        return "dd";
    case kKindS:
        return "d";
    case kKindClock:
        return "ddd";
    default:
        return "";
    }
}

// Numbers, times and bit strings are right aligned; the list, masked and text kinds are left
// aligned.
UINT uAlign(int kind) {
    switch (kind) {
    case kKindBits:
    case kKindInt:
    case kKindDouble:
    case kKindScaled:
    case kKindHMS:
    case kKindMS:
    case kKindS:
    case kKindClock:
        return OD_CDC::kDtRight;
    default:
        return OD_CDC::kDtLeft;
    }
}

// The skip rule of every kind but the times and the clock; true when the item is to be drawn.
template <typename T> bool bChanged(OD_TVarData& it, int redraw, bool equal) {
    // A normal pass (redraw 0) skips an unchanged item unless nChanged is pending. A forced pass
    // always draws, and when the value was new it sets nChanged so that the next normal pass draws
    // it once more. A value going from 5 to 6 in a forced pass is thus drawn there, again in the
    // next normal pass, and then left alone.
    if (redraw == 0) {
        if (equal && it.nChanged <= 0) return false;
        if (it.nChanged > 0) it.nChanged = 0;
    } else {
        if (!equal)
            it.nChanged = 1;
        else if (it.nChanged > 0)
            it.nChanged = 0;
    }
    return true;
}

// The variable arguments must fit fmt exactly, and fmt comes from a text file. It may therefore
// only be called with a format that bFormatMatches has accepted for the item's kind. Output is cut
// at 299 characters.
void vDrawFormatted(OD_CDC* dc, const OD_TVarData& it, int attr, const char* fmt, ...) {
    char text[300];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    vDrawPlain(dc, it.nX, it.nY, 0, attr, uAlign(it.nKind), text);
}

// Reads the value of one item, compares it with the last one kept in the item and draws it when
// needed. The item is changed by drawing, as it remembers what was shown. Kinds without a case
// here draw nothing.
void OD_vDrawOneVData(OD_CDC* dc, OD_TVarData& it, int redraw, int attr) {
    if (dc == nullptr || it.nPrio > st().nSysPrio) return;
    // Lamps draw a bitmap and use no format, so they are exempt from the format check.
    if (it.nFmtOk == 0 && it.nKind != kKindLamp) return;
    const char* fmt = it.szFormat;
    switch (it.nKind) {
    case kKindBits:
    case kKindInt: {
        // Starting from the last value makes a place that cannot be read look unchanged instead of
        // showing a random number.
        int v = it.nLastInt;
        bReadIntValue(it, v, false, false);
        if (!bChanged<int>(it, redraw, v == it.nLastInt)) return;
        it.nLastInt = v;
        if (it.nKind == kKindInt) {
            vDrawFormatted(dc, it, attr, fmt, v);
            return;
        }
        // Sized exactly: 32 digits, 3 dashes and the terminator. The value 5 gives
        // 00000000-00000000-00000000-00000101.
        char bits[36];
        int k = 0;
        for (int b = 31; b >= 0; --b) {
            bits[k++] = (static_cast<std::uint32_t>(v) >> b) & 1u ? '1' : '0';
            if (b % 8 == 0 && b != 0) bits[k++] = '-';
        }
        bits[k] = '\0';
        vDrawFormatted(dc, it, attr, fmt, bits);
        return;
    }
    case kKindDouble:
    case kKindScaled: {
        double v = it.dLastDouble;
        if (const double* p = pdPlace(it)) {
            v = A::dLoad(*p);
            if (it.nKind == kKindScaled) {
                // Keeps the raw map value, before factor, offset and units are applied.
                it.dReplaced = v;
                double factor = 0, offset = 0;
                if (bScaleVar(it.nMulArea, it.nMulIndex, OD_nVDataChannel(it), factor)) v *= factor;
                if (bScaleVar(it.nAddArea, it.nAddIndex, OD_nVDataChannel(it), offset)) v += offset;
            }
            if (bDiameter(it)) v *= 2.0;
        }
        std::string f = fmt;
        if (bInch(it)) {
            // When the place does not exist, v is still the last shown value, which has already
            // been converted; dividing it again would shrink it on every pass.
            if (pdPlace(it) != nullptr) v *= 1.0 / 25.4;
            f = sInchFormat(fmt);
            // The rebuilt format is not the one checked at load, so it is checked again before it
            // reaches the variable arguments.
            if (!bFormatMatches(f.c_str(), "f")) return;
        }
        if (!bChanged<double>(it, redraw, la_bIsEQ(v, it.dLastDouble, 0.0001))) return;
        // The converted value is remembered, not the raw one, so switching between millimetres and
        // inches counts as a change and the item is redrawn.
        it.dLastDouble = v;
        // The channel digits are removed from the top byte and only its ones digit is passed on,
        // so 112 becomes 2. The channel has already been used to find the value.
        const int a = (attr & 0x00FFFFFF) | ((((attr >> 24) & 0xFF) % 10) << 24);
        vDrawFormatted(dc, it, a, f.c_str(), v);
        return;
    }
    case kKindList:
    case kKindMasked: {
        int v = 0;
        // An item whose place cannot be read has no list entry to show and is skipped before its
        // change state is touched.
        if (!bReadIntValue(it, v, true, it.nKind == kKindList)) return;
        // The shift is done unsigned, so a negative word brings in zeros and not copies of the
        // sign bit. Word 0x2C with shift 2 and mask 3 gives 11, then 3. Limiting the shift to
        // 0..31 keeps it defined.
        if (it.nKind == kKindMasked)
            v = static_cast<int>((static_cast<std::uint32_t>(v) >> (it.nShift & 31)) &
                                 static_cast<std::uint32_t>(it.nMask));
        if (!bChanged<int>(it, redraw, v == it.nLastInt)) return;
        // The first matching entry wins when a value is listed twice. A value that is not in the
        // list draws nothing and leaves nLastInt alone, so it is still seen as new on the next
        // pass.
        for (int i = 0; i < it.nListCnt; ++i)
            if (it.anListValue[i] == v) {
                it.nLastInt = v;
                vDrawFormatted(dc, it, attr, fmt, it.aszListText[i]);
                return;
            }
        return;
    }
    case kKindHMS:
    case kKindMS:
    case kKindS: {
        // Times are whole seconds taken from SN or B; other areas draw nothing.
        if (it.nArea != kAreaSN && it.nArea != kAreaB) return;
        const double* p = pdPlace(it);
        if (p == nullptr) return;
        const int secs = L::nTrunc(A::dLoad(*p));
        if (redraw == 0 && secs == it.nLastInt) return;
        it.nLastInt = secs;
        // 3725 seconds give h = 1, r = 125, m = 2 and s = 5. The HMS kind prints all three, MS
        // prints 2 and 5, and S prints only 5.
        const int h = secs / 3600, r = secs - 3600 * h, m = r / 60, s = r - 60 * m;
        if (it.nKind == kKindHMS)
            vDrawFormatted(dc, it, attr, fmt, h, m, s);
        else if (it.nKind == kKindMS)
            vDrawFormatted(dc, it, attr, fmt, m, s);
        else
            vDrawFormatted(dc, it, attr, fmt, s);
        return;
    }
    case kKindClock: {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        int v[3];
        // For the clock nIndex is no map index: 0 chooses the date, any other number the time of
        // day.
        if (it.nIndex == 0) {
            // The C library counts years from 1900 and months from 0.
            v[0] = tm.tm_year + 1900, v[1] = tm.tm_mon + 1, v[2] = tm.tm_mday;
        } else {
            v[0] = tm.tm_hour, v[1] = tm.tm_min, v[2] = tm.tm_sec;
        }
        if (redraw == 0 && std::memcmp(v, it.nLastTime, sizeof v) == 0) return;
        std::memcpy(it.nLastTime, v, sizeof v);
        vDrawFormatted(dc, it, attr, fmt, v[0], v[1], v[2]);
        return;
    }
    case kKindText: {
        const int ch = OD_nVDataChannel(it);
        // The channel goes into the text offsets below without passing through pulPlace or
        // pdPlaceOf, so it has to be checked here.
        if (ch >= L::kPaths) return;
        const char* src = nullptr;
        std::size_t cap = 0;
        // nIndex chooses the source text. Each source comes with its own length, because vFetch
        // needs the limit of the field as well as that of the buffer.
        switch (it.nIndex) {
        case 0:
            src = L::pszSys(*st().tpMap, L::bMainProg(ch)), cap = L::kProgNameCap;
            break;
        case 1:
            src = L::pszSys(*st().tpMap, L::bSubProg(ch)), cap = L::kProgNameCap;
            break;
        case 11:
            src = L::pszBak(*st().tpBMap, L::kbBakEvent + 400 * ch), cap = 400;
            break;
        case 12:
            src = L::pszBak(*st().tpBMap, L::kbBakText600 + 200 * ch), cap = 200;
            break;
        default:
            return;
        }
        char text[kTextValueCap];
        MAP_Text::vFetch(text, sizeof text, src, cap);
        if (!bChanged<int>(it, redraw, std::strcmp(text, it.szLastText) == 0)) return;
        // Copies the whole buffer, so szLastText must hold at least kTextValueCap bytes.
        std::memcpy(it.szLastText, text, sizeof text);
        vDrawFormatted(dc, it, attr, fmt, text);
        return;
    }
    case kKindLamp: {
        const int ch = OD_nVDataChannel(it);
        if (ch >= L::kPaths) return;
        // While this value is 0, lamps that lie beyond the 640 x 480 area, or 800 x 600 in the
        // other layout, are not drawn.
        if (L::rdSys(*st().tpMap, kdSoftPanel + 2000 * ch) == 0.0) {
            const int w = st().nLayout != 0 ? 800 : 640, h = st().nLayout != 0 ? 600 : 480;
            if (it.nX > w || it.nY > h) return;
        }
        // A lamp uses these two fields in its own way: nShift is the number of the bitmap pair and
        // nMask is the number of the bit to test. Both come from the file and are checked before
        // they index an array or shift a word.
        if (it.nShift < 0 || it.nShift >= kLamps || it.nMask < 0 || it.nMask > 31) return;
        int v = 0;
        if (!bReadIntValue(it, v, false, false)) return;
        const bool on = (static_cast<std::uint32_t>(v) >> it.nMask) & 1u;
        if (!bChanged<int>(it, redraw, on == (it.nLastInt != 0))) return;
        it.nLastInt = on ? 1 : 0;
        HBITMAP b = on ? vd().atOn[it.nShift] : vd().atOff[it.nShift];
        dc->vBitmap(it.nX, it.nY, b);
        return;
    }
    default:
        return;
    }
}

// Replaces only the two colour bytes. The upper half must survive because it carries the font and
// the channel: with foreground 3 and background 5 the lower half becomes 0x0503.
int nSelAttr(const OD_TVarScreen& s, const OD_TVarData& it) {
    return (it.nAttr & ~0xFFFF) | (s.nSelFg & 0xFF) | ((s.nSelBg & 0xFF) << 8);
}

// Draws the selected item in the selection colours. The screen number is used as an index
// directly, so it has to be valid already; the callers in this code check it first.
void OD_vDrawSelVData(OD_CDC* dc, int screen, int redraw) {
    OD_TVarScreen& s = vd().at[screen];
    if (s.nSel < 0 || s.nSel >= static_cast<int>(s.vItems.size())) return;
    OD_TVarData& it = s.vItems[static_cast<std::size_t>(s.nSel)];
    if (it.nRW != 0 && it.nPrio <= st().nSysPrio) OD_vDrawOneVData(dc, it, redraw, nSelAttr(s, it));
}

// Repaints the selected item in its own colours. It must run before nSel is changed, otherwise the
// old item keeps its highlight.
void vDrawUnsel(OD_CDC* dc, int screen) {
    OD_TVarScreen& s = vd().at[screen];
    if (s.nSel < 0 || s.nSel >= static_cast<int>(s.vItems.size())) return;
    OD_TVarData& it = s.vItems[static_cast<std::size_t>(s.nSel)];
    OD_vDrawOneVData(dc, it, 1, it.nAttr);
}

// The cursor stops only on items that can be written and that the current access level may see.
bool bSelectable(const OD_TVarData& it) {
    return it.nRW != 0 && it.nPrio <= st().nSysPrio;
}

// Selects the first selectable item in file order, or -1 when there is none. The result depends on
// the access level at the time of the call.
void OD_vInitVDataSel(int screen) {
    OD_TVarScreen& s = vd().at[screen];
    s.nSel = -1;
    for (std::size_t i = 0; i < s.vItems.size(); ++i)
        if (bSelectable(s.vItems[i])) {
            s.nSel = static_cast<int>(i);
            return;
        }
}

// Reads an item; false when it is refused (its tokens are read all the same, so the file stays in step).
bool bReadItem(FILE* f, OD_TVarData& it) {
    bool ok = true;
    it = OD_TVarData{};
    it.nX = nToken(f);
    it.nY = nToken(f);
    it.nPrio = nToken(f);
    const int fg = nToken(f), bg = nToken(f), mode = nToken(f), attr = nToken(f);
    it.nAttr = OD_nMakeAttr(fg, bg, mode, attr);
    it.nKind = nToken(f);
    it.nMask = nToken(f);
    it.nShift = nToken(f);
    it.nUnit = nToken(f);
    it.nListCnt = nToken(f);
    it.nArea = nToken(f);
    it.nIndex = nToken(f);
    const std::string fmt = sReadToken(f);
    // A format that is too long refuses the item; the copy below is then cut short, but the item
    // is dropped by the caller.
    if (static_cast<int>(fmt.size()) >= kFormatCap) ok = false;
    std::snprintf(it.szFormat, sizeof it.szFormat, "%s", fmt.c_str());
    it.nRW = nToken(f);
    it.nAxis = nToken(f);
    const int k = it.nKind;
    if (k == kKindList || k == kKindMasked) {
        if (it.nListCnt < 1 || it.nListCnt > kListMax) ok = false;
        // Runs over the full count from the file even when it is above kListMax, because the
        // surplus pairs must still be consumed. The test of i inside keeps them out of the arrays,
        // and the end of the file stops a count that is too large.
        for (int i = 0; i < it.nListCnt && !std::feof(f); ++i) {
            const int value = nToken(f);
            const std::string text = sReadToken(f);
            if (i >= kListMax || static_cast<int>(text.size()) >= kListTextCap) {
                ok = false;
                continue;
            }
            it.anListValue[i] = value;
            std::snprintf(it.aszListText[i], kListTextCap, "%s", text.c_str());
        }
    } else if (!(k == kKindBits || (k >= kKindHMS && k <= kKindClock) ||
                 (k >= kKindText && k <= kKindLampOld))) {
        // Only kinds that are not bits, times, clock, text, lamps or lists have limits in the
        // file. Which tokens follow depends on the kind alone, so a new kind must be added to this
        // choice or the rest of the file is read out of step.
        it.nUpChk = nToken(f);
        it.dUpVal = dToken(f);
        it.nLowChk = nToken(f);
        it.dLowVal = dToken(f);
        if (k == kKindScaled || k == kKindScaledOld) {
            it.nMulArea = nToken(f);
            it.nMulIndex = nToken(f);
            it.nAddArea = nToken(f);
            it.nAddIndex = nToken(f);
        }
    }
    it.nLastInt = 0;
    it.dLastDouble = 0;
    // A format that does not fit its kind does not refuse the item. It stays in the list, so later
    // items keep their positions, but it is not drawn.
    it.nFmtOk = bFormatMatches(it.szFormat, pszArgKinds(k)) ? 1 : 0;
    return ok;
}

// ---- write-back ------------------------------------------------------------------------------------------

bool bParseDouble(const char* text, double& v) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(v);
}

// The characters are checked first because strtoll alone would also take leading spaces, a plus
// sign and "0x". A minus is accepted only at the start of a decimal; a lone "-" passes the loop
// but leaves end on it and fails.
bool bParseLong(const char* text, int base, long long& v) {
    if (text == nullptr || *text == '\0') return false;
    for (const char* p = text; *p; ++p)
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(*p))
                         : (std::isdigit(static_cast<unsigned char>(*p)) || (p == text && *p == '-'))))
            return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(text, &end, base);
    return *end == '\0' && errno == 0;
}

// Sets the input error and returns 0, so that a writer can report and refuse in one statement.
int nFail(int code) {
    OD_vSetInputError(code);
    return 0;
}

// For this check the two limits are indexes into area B, not values. With limits 10 and 12 the
// typed value must equal B 10, B 11 or B 12. It is cut to a whole number first, so 2.7 is compared
// as 2.
bool OD_nCheckDiscrete(const OD_TVarData& it, double v) {
    const int lo = L::nTrunc(it.dLowVal), hi = L::nTrunc(it.dUpVal);
    const double value = L::nTrunc(v);
    for (int k = lo; k <= hi; ++k) {
        // The limits come from the file, so indexes outside B are passed over instead of read.
        if (k < 0 || 79568 + k >= L::kdSysEnd) continue;
        if (la_bIsEQ(value, L::rdSys(*st().tpMap, 79568 + k))) return true;
    }
    return false;
}

// Both limits are inclusive. A discrete check is chosen by the upper check alone, and the lower
// check is then not looked at. A check type meant for doubles refuses every value.
bool OD_nCheckIntRange(const OD_TVarData& it, long long v) {
    if (it.nUpChk == kChkDiscrete) return OD_nCheckDiscrete(it, static_cast<double>(v));
    if (it.nUpChk == kChkInt && v > L::nTrunc(it.dUpVal)) return false;
    if (it.nUpChk == kChkDouble) return false;
    if (it.nLowChk == kChkInt && v < L::nTrunc(it.dLowVal)) return false;
    if (it.nLowChk != kChkNone && it.nLowChk != kChkInt) return false;
    return true;
}

// The counterpart for doubles: here it is the integer check type that refuses every value.
bool OD_nCheckDoubleRange(const OD_TVarData& it, double v) {
    if (it.nUpChk == kChkDiscrete) return OD_nCheckDiscrete(it, v);
    if (it.nUpChk == kChkDouble && v > it.dUpVal) return false;
    if (it.nUpChk == kChkInt) return false;
    if (it.nLowChk == kChkDouble && v < it.dLowVal) return false;
    if (it.nLowChk != kChkNone && it.nLowChk != kChkDouble) return false;
    return true;
}

// Saves a single value to its map file. Areas with map kind -1 live only in the map, and without a
// map manager nothing is saved.
void OD_vSaveVData(const OD_TVarData& it) {
    const TDblArea* a = tpDblArea(it.nArea);
    if (a == nullptr || a->nMapKind < 0 || st().opMap == nullptr) return;
    // Follows the same rule as pdPlaceOf: PS is addressed by axis, the other areas by channel.
    const int first = it.nArea == kAreaPS ? it.nAxis : OD_nVDataChannel(it);
#if defined(QV_TABLEKEEPER_PLAIN)
    st().opMap->MAP_bWriteOneMapFile(a->nMapKind, first, it.nIndex);
#else
    st().opMap->MAP_bWriteOneMapFile(a->nMapKind, first, it.nIndex, 0);
#endif
}

// Accepts four forms: H with hexadecimal digits, D with a decimal number, S or R with a bit
// number, or plain binary digits.
int nWriteBits(OD_TVarData& it, const char* text) {
    std::uint32_t* p = pulPlace(it);
    if (p == nullptr) return nFail(kErrRange);
    const TIntArea* area = tpIntArea(it.nArea);
    long long v = 0;
    // H has to be tested before D, because D is also a hexadecimal digit: "H1D" means 29 and would
    // otherwise be taken for a decimal.
    if (const char* h = std::strpbrk(text, "Hh")) {
        if (!bParseLong(h + 1, 16, v) || std::strlen(h + 1) > 8) return nFail(kErrRange);
        A::vStore(*p, static_cast<std::uint32_t>(v));
        return 1;
    }
    if (const char* d = std::strpbrk(text, "Dd")) {
        // The range covers signed and unsigned 32-bit numbers, so -1 and 4294967295 both store a
        // word with all bits set.
        if (!bParseLong(d + 1, 10, v) || v < INT32_MIN || v > UINT32_MAX) return nFail(kErrRange);
        A::vStore(*p, static_cast<std::uint32_t>(v));
        return 1;
    }
    const char* s = std::strpbrk(text, "Ss");
    const char* r = std::strpbrk(text, "Rr");
    if (s != nullptr || r != nullptr) {
        const char* num = (s != nullptr ? s : r) + 1;
        // The bit number is hexadecimal: S1F sets bit 31 and R10 clears bit 16. If both letters
        // occur, S is the one that counts.
        if (!bParseLong(num, 16, v) || v > 31) return nFail(kErrRange);
        // Single bits only where the area is made of signal bits; the word is shared with other writers.
        if (!area->bBits) return nFail(kErrRange);
        if (s != nullptr)
            A::ulOrBits(*p, A::ulBit(static_cast<int>(v)));
        else
            A::ulClearBits(*p, A::ulBit(static_cast<int>(v)));
        return 1;
    }
    const std::size_t n = std::strlen(text);
    // Only 0 and 1 are accepted, so the dashes shown on the display may not be typed. A short text
    // fills from the right and clears the bits above it: "101" stores 5.
    if (n == 0 || n > 32 || std::strspn(text, "01") != n) return nFail(kErrRange);
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < n; ++i)
        bits = (bits << 1) | static_cast<std::uint32_t>(text[i] - '0');
    A::vStore(*p, bits);
    return 1;
}

int nWriteInt(OD_TVarData& it, const char* text) {
    std::uint32_t* p = pulPlace(it);
    if (p == nullptr) return nFail(kErrRange);
    long long v = 0;
    const char* h = std::strpbrk(text, "Hh");
    // With an H the text after it is read as up to 8 hexadecimal digits, otherwise the whole text
    // must be a decimal.
    if (h != nullptr ? !bParseLong(h + 1, 16, v) || std::strlen(h + 1) > 8 : !bParseLong(text, 10, v))
        return nFail(kErrRange);
    if (v < INT32_MIN || v > UINT32_MAX) return nFail(kErrRange);
    // The range check sees the number as typed, before it becomes a 32-bit word: HFFFFFFFF is
    // checked as 4294967295 although it is shown later as -1.
    if (!OD_nCheckIntRange(it, v)) return nFail(kErrRange);
    A::vStore(*p, static_cast<std::uint32_t>(v));
    return 1;
}

// Converts the typed number to the unit of the map, checks limits and protection, then stores and
// saves it. Nothing is changed in the map until every check has passed.
int nWriteDouble(OD_TVarData& it, const char* text) {
    double* p = pdPlace(it);
    if (p == nullptr) return nFail(kErrRange);
    double v = 0;
    if (!bParseDouble(text, v)) return nFail(kErrRange);
    const int ch = OD_nVDataChannel(it);
    if (it.nKind == kKindScaled) {
        // The neutral values stay in force when an item names no usable factor or offset. With
        // factor 2 and offset 10, a typed 30 gives 10.
        double factor = 1, offset = 0;
        bScaleVar(it.nMulArea, it.nMulIndex, ch, factor);
        bScaleVar(it.nAddArea, it.nAddIndex, ch, offset);
        v = (v - offset) / factor;
    }
    if (bDiameter(it)) v *= 0.5;
    if (bInch(it)) v *= 25.4;
    // A factor of 0 makes the division above infinite or not a number, and this is where such a
    // result is stopped.
    if (!std::isfinite(v)) return nFail(kErrRange);
    // Limits apply to the map value, not the typed one: a diameter of 50 is checked as 25, and 2
    // inches as 50.8.
    if (!OD_nCheckDoubleRange(it, v)) return nFail(kErrRange);
    const int a = it.nArea;
    if ((a == kAreaPI || a == kAreaPU) && L::rdSys(*st().tpMap, kdNoUserWrite + 2000 * ch) == 1.0)
        return nFail(kErrLocked);
    // PM is protected only when it is shown through the scaled kind; PP and PS are protected in
    // either kind.
    const bool guarded = a == kAreaPP || a == kAreaPS || (it.nKind == kKindScaled && a == kAreaPM);
    if (guarded && !A::bTestBit(L::rulSysWord(*st().tpMap, kwG8 + 1000 * ch), kG8WriteBit) &&
        st().nSysPrio <= kLevelFree)
        return nFail(kErrLocked);
    // Keeps the previous value, so it must be read before the store below.
    it.dReplaced = A::dLoad(*p);
    A::vStore(*p, v);
    if (ch == 0 && a == kAreaMGV) A::vStore(L::rdSys(*st().tpMap, kdMGVChannel0 + it.nIndex), v);
    if (ch == 0 && a == kAreaMGN) A::vStore(L::rdBak(*st().tpBMap, kdMGNChannel0 + it.nIndex), v);
    // The save call is given only the address and not the value, so the map has to hold the new
    // value first.
    OD_vSaveVData(it);
    return 1;
}

// Common entry for typed values and for Init.txt; returns 1 when the value was stored and 0 when
// not. Before st().bCreated is set it returns 0 without reporting an error.
int nWrite(OD_TVarData* it, const char* text) {
    if (it == nullptr || text == nullptr || !st().bCreated) return 0;
    switch (it->nKind) {
    case kKindBits:
        return nWriteBits(*it, text);
    case kKindInt:
        return nWriteInt(*it, text);
    case kKindDouble:
    case kKindScaled:
        return nWriteDouble(*it, text);
    default:
        return nFail(kErrRange); // nothing can be written there
    }
}

} // namespace

// Reads the lamp bitmaps, the common items and then each screen. If the file cannot be opened
// bLoaded is not set here, and a lamp without a bitmap file keeps its null handle.
void OD_vLoadVdata() {
    FILE* f = fpOpenLayoutFile("Vdata.txt");
    if (f == nullptr) return;
    TVdata& t = vd();
    for (int n = 0; n < kLamps; ++n) {
        const std::string on = sFindFile(st().sDataPath, "Bmp/lamp" + std::to_string(n) + "_on.bmp");
        const std::string off = sFindFile(st().sDataPath, "Bmp/lamp" + std::to_string(n) + "_off.bmp");
        if (!on.empty()) GUI_bCreateBitmap(on.c_str(), &t.atOn[n]);
        if (!off.empty()) GUI_bCreateBitmap(off.c_str(), &t.atOff[n]);
    }
    std::vector<OD_TVarData> common;
    const bool hasCommon = bReadCommonHead(f);
    if (hasCommon) {
        const int n = nToken(f);
        for (int i = 0; i < n && !std::feof(f); ++i) {
            OD_TVarData it;
            if (bReadItem(f, it)) common.push_back(it);
        }
    }
    t.nCommonCount = static_cast<int>(common.size());
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == kEndMark) break;
        const int screen = nNumber(number);
        OD_TVarScreen s;
        s.nSelFg = nToken(f);
        s.nSelBg = nToken(f);
        const int commonUsage = nToken(f);
        const int count = nToken(f);
        // Each screen gets its own copies, as an item remembers what was last drawn. They go in
        // first, so on such a screen the common items have positions 0 to nCommonCount - 1.
        if (commonUsage != 0 && hasCommon) s.vItems = common;
        for (int i = 0; i < count && !std::feof(f); ++i) {
            OD_TVarData it;
            if (bReadItem(f, it)) s.vItems.push_back(it);
        }
        // The screen number is tested only after its items have been read, so that an unusable
        // section is dropped and the next one still starts at the right token.
        if (!bScreenOk(screen)) continue;
        // If a screen number occurs twice, the later section replaces the earlier one.
        t.at[screen] = std::move(s);
        OD_vInitVDataSel(screen);
    }
    std::fclose(f);
    t.bLoaded = true;
}

// Empties the screens and destroys the bitmaps; the handles are set to null so that a second call
// finds nothing old. Item pointers handed out earlier are no longer valid afterwards.
void OD_vReleaseVData() {
    TVdata& t = vd();
    for (OD_TVarScreen& s : t.at)
        s = OD_TVarScreen{};
    for (int n = 0; n < kLamps; ++n) {
        GUI_vDestroyBitmap(t.atOn[n]);
        GUI_vDestroyBitmap(t.atOff[n]);
        t.atOn[n] = t.atOff[n] = nullptr;
    }
    t.bLoaded = false;
    t.nCommonCount = 0;
}

void OD_vEnterVData(OD_CDC* dc, int screen, const char* text) {
    OD_TVarData* it = OD_tpGetSelVarData(screen);
    if (it == nullptr) return;
    // Redrawn at once only when the write succeeded; a refused text leaves the display as it is
    // and the input error set by the writer.
    if (nWrite(it, text) != 0) OD_vDrawSelVData(dc, screen, 1);
}

// Init.txt: start-up values written through the write-back, before any screen is shown.
void OD_vLoadInit() {
    FILE* f = fpOpenLayoutFile("Init.txt");
    if (f == nullptr) return;
    constexpr int kInitSkip = 1; // a write kind that is read and skipped
    for (;;) {
        const std::string count = sReadToken(f);
        // The file is a row of blocks, each a count followed by that many entries of four tokens.
        // A negative count or the end of the file stops the reading.
        if (count.empty() || nNumber(count) < 0) break;
        const int n = nNumber(count);
        for (int i = 0; i < n && !std::feof(f); ++i) {
            OD_TVarData it{};
            it.nKind = nToken(f);
            it.nArea = nToken(f);
            it.nIndex = nToken(f);
            const std::string value = sReadToken(f);
            // Skipped only after all four tokens are read, so the next entry starts at the right
            // place.
            if (it.nKind == kInitSkip) continue;
            nWrite(&it, value.c_str());
        }
    }
    std::fclose(f);
}

} // namespace OD

using namespace OD;

extern "C" {

void OD_vDrawVData(OD_CDC* dc, int screen, int redraw) {
    if (dc == nullptr || !vd().bLoaded || !bScreenOk(screen)) return;
    OD_TVarScreen& s = vd().at[screen];
    for (std::size_t i = 0; i < s.vItems.size(); ++i) {
        OD_TVarData& it = s.vItems[i];
        OD_vDrawOneVData(dc, it, redraw,
                         static_cast<int>(i) == s.nSel && bSelectable(it) ? nSelAttr(s, it) : it.nAttr);
    }
}

// Moves the selection by position on the screen: 0 up, 1 down, 2 left, 3 right. If nothing lies in
// that direction the nearest selectable item anywhere is taken, and if there is no other one the
// selection stays.
void OD_vMoveVData(OD_CDC* dc, int screen, UINT direction) {
    if (!vd().bLoaded || !bScreenOk(screen)) return;
    OD_TVarScreen& s = vd().at[screen];
    if (s.vItems.empty() || s.nSel < 0 || s.nSel >= static_cast<int>(s.vItems.size())) return;
    vDrawUnsel(dc, screen);
    const OD_TVarData& cur = s.vItems[static_cast<std::size_t>(s.nSel)];
    double best = 1e30, nearest = 1e30;
    int bestIdx = -1, nearestIdx = s.nSel;
    for (std::size_t i = 0; i < s.vItems.size(); ++i) {
        if (static_cast<int>(i) == s.nSel || !bSelectable(s.vItems[i])) continue;
        const OD_TVarData& it = s.vItems[i];
        const double dx = it.nX - cur.nX, dy = it.nY - cur.nY;
        const double dist = std::sqrt(dx * dx + dy * dy);
        if (la_bIsLT(dist, nearest)) nearest = dist, nearestIdx = static_cast<int>(i);
        bool candidate = false;
        switch (direction) {
        case 0:
            // Up and down accept a sideways offset of up to 50; left and right accept only 15 in
            // height. Going up from (100, 100), an item at (140, 60) is chosen over one at (152,
            // 95), which is closer but 52 to the side.
            candidate = it.nY < cur.nY && la_bIsLE(std::fabs(dx), 50);
            break;
        case 1:
            candidate = it.nY > cur.nY && la_bIsLE(std::fabs(dx), 50);
            break;
        case 2:
            candidate = it.nX < cur.nX && la_bIsLE(std::fabs(dy), 15);
            break;
        case 3:
            candidate = it.nX > cur.nX && la_bIsLE(std::fabs(dy), 15);
            break;
        default:
            break;
        }
        if (candidate && la_bIsLT(dist, best)) best = dist, bestIdx = static_cast<int>(i);
    }
    s.nSel = bestIdx >= 0 ? bestIdx : nearestIdx;
    if (dc != nullptr) OD_vDrawSelVData(dc, screen, 1);
}

// Steps through the items in file order, not by position: 0 goes back, anything else forward.
// Items that cannot be selected are passed over, and at either end the selection stays without
// wrapping round.
void OD_vMoveUpDnVData(OD_CDC* dc, int screen, int direction) {
    if (!vd().bLoaded || !bScreenOk(screen)) return;
    OD_TVarScreen& s = vd().at[screen];
    if (s.nSel < 0 || s.nSel >= static_cast<int>(s.vItems.size())) return;
    int next = -1;
    if (direction == 0) {
        for (int i = s.nSel - 1; i >= 0 && next < 0; --i)
            if (bSelectable(s.vItems[static_cast<std::size_t>(i)])) next = i;
    } else {
        for (int i = s.nSel + 1; i < static_cast<int>(s.vItems.size()) && next < 0; ++i)
            if (bSelectable(s.vItems[static_cast<std::size_t>(i)])) next = i;
    }
    if (next < 0) return;
    vDrawUnsel(dc, screen);
    s.nSel = next;
    OD_vDrawSelVData(dc, screen, 1);
}

// Selects the first selectable item whose field contains the point and returns 1, or -1 when none
// does. Where fields overlap, the earlier item in the list wins.
int OD_nGetMouseVData(OD_CDC* dc, int screen, int x, int y) {
    if (!vd().bLoaded || !bScreenOk(screen)) return -1;
    OD_TVarScreen& s = vd().at[screen];
    for (std::size_t i = 0; i < s.vItems.size(); ++i) {
        const OD_TVarData& it = s.vItems[i];
        if (!bSelectable(it)) continue;
        // The ones digit of the font byte is the index into the font tables, so it is checked
        // before they are read.
        const int font = ((it.nAttr >> 16) & 0xFF) % 10;
        if (font >= kFontCount) continue;
        std::string fmt = it.szFormat;
        const std::size_t dot = fmt.rfind('.');
        if (dot != std::string::npos) fmt.resize(dot);
        const std::size_t pct = fmt.find('%');
        // The field width comes from the format: "%10.3f" is cut to "%10" and gives 10 characters,
        // multiplied below by the advance of the font. A margin of 5 is added on every side.
        const int width = pct != std::string::npos ? std::atoi(fmt.c_str() + pct + 1) : 0;
        if (x >= it.nX - 5 && x <= it.nX + width * kFontAdvance[font] + 5 && y >= it.nY - 5 &&
            y <= it.nY + kFontHeight[font] + 5) {
            vDrawUnsel(dc, screen);
            s.nSel = static_cast<int>(i);
            OD_vDrawSelVData(dc, screen, 1);
            return 1;
        }
    }
    return -1;
}

void OD_vMoveSelVData(OD_CDC* dc, int screen, int item) {
    if (!vd().bLoaded || !bScreenOk(screen)) return;
    OD_TVarScreen& s = vd().at[screen];
    if (item < 0 || item >= static_cast<int>(s.vItems.size())) return;
    vDrawUnsel(dc, screen);
    // Only the position is checked. An item that cannot be selected may become the current one,
    // but is then drawn in its own colours.
    s.nSel = item;
    OD_vDrawSelVData(dc, screen, 1);
}

void OD_vSetStartPosition(int screen) {
    if (!vd().bLoaded || !bScreenOk(screen) || vd().at[screen].nSel < 0) return;
    // With no item selectable at the current level the selection stays where it is.
    const int old = vd().at[screen].nSel;
    OD_vInitVDataSel(screen);
    if (vd().at[screen].nSel < 0) vd().at[screen].nSel = old;
}

void OD_vSetAllStartPosition() {
    for (int s = 0; s < kScreens; ++s)
        OD_vSetStartPosition(s);
}

// The pointer leads into the screen's own list, so it stays valid only until the screens are
// loaded again or released.
OD_TVarData* OD_tpGetSelVarData(int screen) {
    if (!vd().bLoaded || !bScreenOk(screen)) return nullptr;
    OD_TVarScreen& s = vd().at[screen];
    if (s.nSel < 0 || s.nSel >= static_cast<int>(s.vItems.size())) return nullptr;
    return &s.vItems[static_cast<std::size_t>(s.nSel)];
}

OD_TVarData* OD_tpGetVarData(int screen, int n) {
    if (!vd().bLoaded || !bScreenOk(screen)) return nullptr;
    OD_TVarScreen& s = vd().at[screen];
    if (n < 0 || n >= static_cast<int>(s.vItems.size())) return nullptr;
    return &s.vItems[static_cast<std::size_t>(n)];
}

int OD_nGetSelPosition(int screen) {
    if (!vd().bLoaded || !bScreenOk(screen)) return -1;
    return vd().at[screen].nSel;
}

int OD_nGetCommCnt() {
    return vd().nCommonCount;
}

// Finds the first screen and item that show a given value. Screens without a selection or not
// allowed are passed over, as are items above the access level. The axis counts only for PS. Each
// output may be null, and none is written when 0 is returned.
int OD_nSchPara(int area, int index, int axis, int* screen, int* item, int* writable) {
    if (!vd().bLoaded) return 0;
    for (int sc = 0; sc < kScreens; ++sc) {
        const OD_TVarScreen& s = vd().at[sc];
        if (s.nSel < 0 || !OD_nIsScrAllowed(sc)) continue;
        for (std::size_t i = 0; i < s.vItems.size(); ++i) {
            const OD_TVarData& it = s.vItems[i];
            if (it.nPrio > st().nSysPrio || it.nArea != area || it.nIndex != index) continue;
            if (area == kAreaPS && it.nAxis != axis) continue;
            if (screen) *screen = sc;
            if (item) *item = static_cast<int>(i);
            if (writable) *writable = it.nRW;
            return 1;
        }
    }
    return 0;
}

// Writes without redrawing; the new value appears with the next drawing pass.
int OD_nWriteCNCVData(OD_TVarData* item, const char* text) {
    return nWrite(item, text);
}

int OD_nCalcHexToDec(const char* text) {
    // Characters that are not hexadecimal digits count as 0 (the digits keep their places).
    unsigned value = 0;
    if (text == nullptr) return 0;
    for (const char* p = text; *p; ++p) {
        const int c = static_cast<unsigned char>(*p);
        const unsigned d = std::isdigit(c)    ? static_cast<unsigned>(c - '0')
                           : std::isxdigit(c) ? static_cast<unsigned>(std::toupper(c) - 'A' + 10)
                                              : 0u;
        // "1G2" gives 1 * 256 + 0 * 16 + 2 = 258. The unsigned arithmetic wraps, so of a longer
        // text only the last eight digits count, and FFFFFFFF comes back as -1.
        value = value * 16 + d;
    }
    return static_cast<int>(value);
}

} // extern "C"
