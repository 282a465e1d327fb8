// Bitmap, box and axis items of the screens, and the painting of a whole screen.
#include "OD_Internal.h"

#include "bh_CModule.h"

#include "GUI_Bitmap.h"
#include "MapLayout.h"
#include "MapText.h"
#include "la_Compare.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace L = MAP_Layout;

namespace OD {

namespace {

constexpr double kNotShown = -999999999.0; // last value of a slot never drawn: the first refresh draws it
constexpr int kTitleGap = 9;               // pixels between rows and after the name column

struct TBmpItem {
    int nX = 0, nY = 0;
    std::shared_ptr<GUI_TBitmap> tpBmp; // a COMMON bitmap is shared by every screen that includes it
};

struct TBoxItem {
    int nX = 0, nY = 0, nW = 0, nH = 0;
    int nColour = 0, nMode = 0, nAttr = 0;
};

struct TItems {
    // The axis groups are held twice: avAxis owns them, and atAxisScreen keeps a raw pointer and
    // count per screen into avAxis. Whoever replaces or clears a list must refresh the matching
    // table entry too, as OD_vLoadAxis and vReleaseItems do, or the entry points at freed groups.
    std::vector<TBmpItem> avBmp[kScreens];
    std::vector<TBoxItem> avBox[kScreens];
    std::vector<OD_TAxisGroup> avAxis[kScreens];
    OD_TAxisScreen atAxisScreen[kScreens] = {}; // the table as callers read it, over avAxis
    bool bBmp = false, bBox = false, bAxis = false;
};

TItems& items() {
    static TItems t;
    return t;
}

// Deleter of the shared pointer, so a bitmap is destroyed when the last item holding it goes away,
// not when a single screen list is cleared.
void vDestroyBmp(GUI_TBitmap* b) {
    GUI_vDestroyBitmap(b);
}

// Reads three tokens whether or not the bitmap can be loaded, so the next item starts at the right
// place in the file. On failure the item is still returned, with an empty tpBmp that
// OD_vDrawAtPaint tests for.
TBmpItem tReadBmp(FILE* f) {
    TBmpItem it;
    it.nX = nToken(f);
    it.nY = nToken(f);
    const std::string name = sReadToken(f);
    // The bitmap name comes from the file: a bare name under the data path's Bmp folder.
    if (!name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
        const std::string path = sFindFile(st().sDataPath, "Bmp/" + name + ".bmp");
        HBITMAP bmp = nullptr;
        if (!path.empty() && GUI_bCreateBitmap(path.c_str(), &bmp) && bmp != nullptr)
            it.tpBmp = std::shared_ptr<GUI_TBitmap>(bmp, vDestroyBmp);
    }
    return it;
}

// The order of the seven reads is the order of the numbers in the file.
TBoxItem tReadBox(FILE* f) {
    TBoxItem it;
    it.nX = nToken(f);
    it.nY = nToken(f);
    it.nW = nToken(f);
    it.nH = nToken(f);
    it.nColour = nToken(f);
    it.nMode = nToken(f);
    it.nAttr = nToken(f);
    return it;
}

// Axis numbers may come from a caller's own slots. One outside the array yields 0, which the title
// code treats like an axis that is not shown.
int nAxisStateOf(int axis) {
    return axis >= 0 && axis < kAxes ? st().anAxisState[axis] : 0;
}

// Position display format: the field width and decimals written as a decimal number (10.3); the default
// when 0, not finite, or outside width 1-20 and decimals 0-9 (a larger field would not fit the display).
std::string sAxisFormat(bool inch) {
    const double setting = L::rdSys(*st().tpMap, 5098 + 2000 * st().nCh);
    const char* def = inch ? "%10.4f" : "%10.3f";
    if (setting == 0.0 || !std::isfinite(setting)) return def;
    char num[64];
    // Going through text splits the number without binary rounding trouble: 10.3 prints as "10.3"
    // and is read back as width 10 and decimals 3. For inch 0.1 is added first, so the same
    // setting gives 10.4 and one more decimal.
    std::snprintf(num, sizeof num, "%.1f", inch ? setting + 0.1 : setting);
    int width = 0, decimals = 0;
    if (std::sscanf(num, "%d.%d", &width, &decimals) != 2 || width < 1 || width > 20 || decimals < 0 ||
        decimals > 9)
        return def;
    char fmt[16];
    // "%%" yields the percent sign itself: width 10 and decimals 3 build "%10.3f". The longest
    // result, such as "%20.9f", fits the buffer because of the limits checked above.
    std::snprintf(fmt, sizeof fmt, "%%%d.%df", width, decimals);
    return fmt;
}

// The group number picks the source of the value, and numbers not listed use the default position.
// A channel is 1000 entries apart in tpBMap but 2000 in tpMap: group 1 on channel 1, axis 2 reads
// 3277 + 1000 + 2 = 4279.
double dAxisValue(int groupId, int axis) {
    const int ch = st().nCh;
    const MAP_TData& m = *st().tpMap;
    const MAP_TBData& b = *st().tpBMap;
    switch (groupId) {
    case 1:
        return L::rdBak(b, 3277 + 1000 * ch + axis);
    case 2:
        return L::rdSys(m, 70515 + 2000 * ch + axis);
    case 3:
        return L::rdBak(b, 3277 + 1000 * ch + axis) + L::rdSys(m, 70383 + 2000 * ch + axis);
    case 4:
        return L::rdSys(m, 70483 + 2000 * ch + axis);
    case 5:
        return L::rdSys(m, 70647 + 2000 * ch + axis);
    case 6:
        return L::rdSys(m, 70679 + 2000 * ch + axis);
    case 7:
        // This position has no channel offset, so it is the same whichever channel is selected.
        return L::rdSys(m, 75155 + axis);
    default:
        return L::rdSys(m, 70351 + 2000 * ch + axis);
    }
}

// A name stored in the map wins; otherwise the axis name code picks a letter. The axis must be
// 0-31, which vWalk ensures, because it indexes anAxisName directly.
std::string sAxisName(int groupId, int axis) {
    char name[L::kAxisNameCap + 1] = {};
    MAP_Text::vFetch(name, sizeof name, L::pszSys(*st().tpMap, L::bAxisName(axis)), L::kAxisNameCap);
    if (name[0] != '\0') return name;
    static const char* const kLetters[] = {"X", "X", "Y", "Z", "A", "B", "C", "U", "V", "W", "S"};
    static const char* const kLathe[] = {"U", "U", "V", "W", "A", "B", "H", "U", "V", "W", "S"};
    const int code = st().anAxisName[axis];
    // A code outside 0-10 falls back to entry 0, the same letter as code 1. Code 6 gives "C", or
    // "H" when the second table applies.
    const int i = code >= 0 && code <= 10 ? code : 0;
    const bool lathe = L::rdSys(*st().tpMap, 42288) == 1.0 && groupId == 3;
    return lathe ? kLathe[i] : kLetters[i];
}

// The axes a group walks: listed axisSlots, or axes 0-31 for a count of 0. A slot's axis outside 0-31 (from a
// caller's own group) is passed over: it has no place in the maps.
template <typename F> void vWalk(int count, OD_TAxisSlot* axisSlots, F f) {
    if (count == 0) {
        // Here the slot index is the axis number itself, so a caller passing count 0 must supply
        // an array of kAxes slots.
        for (int a = 0; a < kAxes; ++a)
            if (nAxisStateOf(a) == 1) f(axisSlots[a], a);
        return;
    }
    for (int i = 0; i < count && i < kAxes; ++i)
        if (axisSlots[i].nAxis >= 0 && axisSlots[i].nAxis < kAxes) f(axisSlots[i], axisSlots[i].nAxis);
}

// Draws the group title and the column of axis names. It also clears nEnabled in the slots of axes
// that are not shown, and vDrawValues relies on that to skip the same rows, so titles have to be
// drawn before values.
void vDrawTitles(OD_CDC* dc, int groupId, int titleOn, int titleX, int titleY, int titleAttr,
                 const char* title, int axisTitleOn, int count, OD_TAxisSlot* axisSlots, int axisX, int axisY,
                 int nameAttr, int dataAttr) {
    if (titleOn != 0 && title != nullptr) vDrawPlain(dc, titleX + 5, titleY + 5, 0, titleAttr, 0, title);
    // Tested after the title is drawn: a group without usable slots can still show its title.
    if (axisTitleOn == 0 || axisSlots == nullptr || count < 0 || count > kAxes) return;
    // The row height comes from the font of the values, not of the names, so that both columns
    // step down by the same amount. The font number is the last decimal digit of bits 16-23: 12
    // gives font 2.
    const int font = ((dataAttr >> 16) & 0xFF) % 10;
    if (!bFontOk(font)) return;
    int row = 0;
    for (int i = 0; i < count; ++i) {
        const int s = nAxisStateOf(axisSlots[i].nAxis);
        // Listed axes are shown in state 1 or 2, whereas a group with count 0 walks state 1 only.
        if (s != 1 && s != 2) axisSlots[i].nEnabled = 0;
    }
    vWalk(count, axisSlots, [&](OD_TAxisSlot& slot, int axis) {
        if (count != 0 && slot.nEnabled == 0) return;
        vDrawPlain(dc, axisX + 5, axisY + 5 + row * (kFontHeight[font] + kTitleGap), 2 * kFontAdvance[font],
                   nameAttr, OD_CDC::kDtLeft, sAxisName(groupId, axis));
        // Only drawn axes count as a row, so a skipped one leaves no gap: with the second of three
        // slots disabled, the third is drawn in row 1.
        ++row;
    });
}

// Draws the value column. With redrawAll 0 only values that changed since the last drawing are
// painted, remembered per slot in dLast.
void vDrawValues(OD_CDC* dc, int groupId, int axisTitleOn, int count, OD_TAxisSlot* axisSlots, int axisX,
                 int axisY, int dataAttr, int redrawAll) {
    if (axisSlots == nullptr || count < 0 || count > kAxes) return;
    const int font = ((dataAttr >> 16) & 0xFF) % 10;
    if (!bFontOk(font)) return;
    const MAP_TData& m = *st().tpMap;
    const int ch = st().nCh;
    int row = 0;
    vWalk(count, axisSlots, [&](OD_TAxisSlot& slot, int axis) {
        if (count != 0 && slot.nEnabled == 0) return;
        double v = dAxisValue(groupId, axis);
        // Doubling needs both the channel's setting and the axis's own flag.
        if (L::rdSys(m, 5097 + 2000 * ch) == 1.0 && L::rdSys(m, 5099 + 2000 * ch + axis) == 1.0) v *= 2.0;
        const bool inch = L::rdSys(m, 4768 + 2000 * ch) == 1.0 && L::rdSys(m, 5142 + 2000 * ch + axis) == 1.0;
        // Millimetres to inches, 1 / 25.4. It happens before the comparison, so dLast holds the
        // number as displayed and a change of unit counts as a change of value.
        if (inch) v *= 0.03937007874015748;
        const int y = axisY + 5 + row * (kFontHeight[font] + kTitleGap);
        // Counted before the early return below, so an unchanged value still keeps its row and the
        // following ones do not move up.
        ++row;
        if (redrawAll != 0) {
            // A full redraw that brings a new value marks the slot, and the next refresh then
            // draws it once more even if it has not changed since.
            slot.nPending = la_bIsEQ(v, slot.dLast) ? 0 : 1;
        } else {
            if (la_bIsEQ(v, slot.dLast) && slot.nPending == 0) return;
            slot.nPending = 0;
        }
        slot.dLast = v;
        // Leaves room for the name column, two characters wide plus the gap. With a character
        // advance of 10 pixels the values start at axisX + 5 + 20 + 9.
        const int x = axisX + 5 + (axisTitleOn != 0 ? 2 * kFontAdvance[font] + kTitleGap : 0);
        char text[64];
        std::snprintf(text, sizeof text, sAxisFormat(inch).c_str(), v);
        vDrawPlain(dc, x, y, 10 * kFontAdvance[font], dataAttr, OD_CDC::kDtRight, text);
    });
}

void vDrawGroupTitles(OD_CDC* dc, OD_TAxisGroup& g) {
    // A group is shown when its priority does not exceed the current one: at system priority 2 a
    // group of priority 2 appears and one of priority 3 does not.
    if (g.nPrio > st().nSysPrio) return;
    vDrawTitles(dc, g.nGroupId, g.nTitleOn, g.nTitleX, g.nTitleY, g.nTitleAttr, g.szTitle, g.nAxisTitleOn,
                g.nAxisCount, g.atSlot, g.nAxisX, g.nAxisY, g.nAxisTitleAttr, g.nAxisDataAttr);
}

void vDrawGroupValues(OD_CDC* dc, OD_TAxisGroup& g, int redrawAll) {
    if (g.nPrio > st().nSysPrio) return;
    vDrawValues(dc, g.nGroupId, g.nAxisTitleOn, g.nAxisCount, g.atSlot, g.nAxisX, g.nAxisY, g.nAxisDataAttr,
                redrawAll);
}

} // namespace

void OD_vLoadBmp() {
    items().bBmp = bLoadScreenLists("Bmp.txt", items().avBmp, tReadBmp);
}

void OD_vLoadBox() {
    items().bBox = bLoadScreenLists("Box.txt", items().avBox, tReadBox);
}

// Needs the map and the axis states in place, since they choose the file: unless the map setting
// is 1, the name carries the number of axes in state 1, so three of them load Axis3.txt. If the
// file cannot be opened, bAxis stays as it was.
void OD_vLoadAxis() {
    TItems& t = items();
    const char* name = "Axis.txt";
    char numbered[32];
    if (L::rdSys(*st().tpMap, 5174 + 2000 * st().nCh) != 1.0) {
        int shown = 0;
        for (int a = 0; a < kAxes; ++a)
            shown += st().anAxisState[a] == 1 ? 1 : 0;
        std::snprintf(numbered, sizeof numbered, "Axis%d.txt", shown);
        name = numbered;
    }
    FILE* f = fpOpenLayoutFile(name);
    if (f == nullptr) return;
    t.bAxis = true;
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == kScreenListEnd) break;
        const int screen = nNumber(number);
        const int groups = nToken(f);
        std::vector<OD_TAxisGroup> list;
        // Tokens read past the end of the file come back as 0, so the end test keeps a group count
        // larger than the file from adding empty groups.
        for (int gi = 0; gi < groups && !std::feof(f); ++gi) {
            OD_TAxisGroup g{};
            g.nPrio = nToken(f);
            g.nTitleOn = nToken(f);
            g.nTitleX = nToken(f);
            g.nTitleY = nToken(f);
            // The tokens go into variables first because declarators are evaluated left to right,
            // while the order of function arguments is unspecified.
            const int tf = nToken(f), tb = nToken(f), tm = nToken(f), ta = nToken(f);
            g.nTitleAttr = OD_nMakeAttr(tf, tb, tm, ta);
            MAP_Text::vStore(g.szTitle, sizeof g.szTitle, sReadLine(f).c_str());
            g.nGroupId = nToken(f);
            g.nAxisTitleOn = nToken(f);
            g.nAxisCount = nToken(f);
            // A group lists at most one slot per axis; a larger count has no axisSlots to fill.
            const bool countOk = g.nAxisCount >= 0 && g.nAxisCount <= kAxes;
            // The axis numbers of a group with too large a count are still read and dropped, so
            // that the fields after them are found. The group itself is rejected only once it has
            // been read to its end.
            for (int i = 0; i < g.nAxisCount && !std::feof(f); ++i) {
                const int axis = nToken(f);
                if (!countOk) continue;
                OD_TAxisSlot& s = g.atSlot[i];
                s.nAxis = axis;
                s.nEnabled = 1;
                s.dLast = kNotShown;
                if (axis < 0 || axis >= kAxes) {
                    vMessage("The axis number of the axis display is not valid", "");
                    s.nEnabled = 0;
                }
            }
            g.nAxisX = nToken(f);
            g.nAxisY = nToken(f);
            const int nf = nToken(f), nb = nToken(f), vf = nToken(f), vb = nToken(f), m = nToken(f),
                      a = nToken(f);
            g.nAxisTitleAttr = OD_nMakeAttr(nf, nb, m, a);
            g.nAxisDataAttr = OD_nMakeAttr(vf, vb, m, a);
            if (!countOk) {
                vMessage("The axis number of the axis display is not valid", "");
                continue;
            }
            // With count 0 the loop above filled nothing, yet vWalk uses the slot of each shown
            // axis, so every slot needs the starting value.
            if (g.nAxisCount == 0)
                for (int a2 = 0; a2 < kAxes; ++a2)
                    g.atSlot[a2].dLast = kNotShown;
            list.push_back(std::move(g));
        }
        // A screen number out of range has its groups read and discarded. A second record for the
        // same screen replaces the first.
        if (bScreenOk(screen)) {
            t.avAxis[screen] = std::move(list);
            // Taken after the move, so that the pointer refers to the vector that stays in avAxis.
            t.atAxisScreen[screen] =
                OD_TAxisScreen{static_cast<int>(t.avAxis[screen].size()), t.avAxis[screen].data()};
        }
    }
    std::fclose(f);
}

void vReleaseItems() {
    TItems& t = items();
    for (int s = 0; s < kScreens; ++s) {
        t.avBmp[s].clear();
        t.avBox[s].clear();
        t.avAxis[s].clear();
        // The cleared vectors no longer hold groups, so the table callers read must drop its
        // pointers as well.
        t.atAxisScreen[s] = OD_TAxisScreen{};
    }
    t.bBmp = t.bBox = t.bAxis = false;
}

} // namespace OD

using namespace OD;

extern "C" {

void OD_vDrawAxisData(OD_CDC* dc, int screen, int redrawAll) {
    if (dc == nullptr || !st().bCreated || !bScreenOk(screen)) return;
    for (OD_TAxisGroup& g : items().avAxis[screen])
        vDrawGroupValues(dc, g, redrawAll);
}

// The result is an array indexed by screen and owned here. The groups it points to last until the
// next load or release.
OD_TAxisScreen* OD_vGetAxisPtr() {
    return items().bAxis ? items().atAxisScreen : nullptr;
}

// Works on slots owned by the caller. Their nEnabled flags are written back, so the same array
// should go on to OD_vExpDrawTextAxisData, which keeps its last values there between calls.
void OD_vExpDrawTextAxisTitle(OD_CDC* dc, int groupId, int titleOn, int titleX, int titleY, int titleAttr,
                              const char* title, int axisTitleOn, int axisCount, OD_TAxisSlot* axisSlots,
                              int axisX, int axisY, int axisTitleAttr, int axisDataAttr) {
    if (dc == nullptr || !st().bCreated) return;
    vDrawTitles(dc, groupId, titleOn, titleX, titleY, titleAttr, title, axisTitleOn, axisCount, axisSlots,
                axisX, axisY, axisTitleAttr, axisDataAttr);
}

void OD_vExpDrawTextAxisData(OD_CDC* dc, int groupId, int axisTitleOn, int axisCount, OD_TAxisSlot* axisSlots,
                             int axisX, int axisY, int axisDataAttr, int redrawAll) {
    if (dc == nullptr || !st().bCreated) return;
    vDrawValues(dc, groupId, axisTitleOn, axisCount, axisSlots, axisX, axisY, axisDataAttr, redrawAll);
}

// Paints in a fixed order, where later items cover earlier ones: texts, boxes, bitmaps, values,
// axis groups, then the key-in box.
void OD_vDrawAtPaint(OD_CDC* dc, int screen) {
    if (dc == nullptr || !st().bCreated || !bScreenOk(screen)) return;
    TItems& t = items();
    vDrawFtextScreen(dc, screen);
    for (const TBoxItem& b : t.avBox[screen]) {
        const QRect r(b.nX, b.nY, b.nW, b.nH);
        // With attribute 0 the inside is left as it is and only the edge is drawn.
        if (b.nAttr != 0) dc->vFill(r, OD_nGetColor(b.nColour));
        vDrawEdge(dc, r, b.nMode * 10);
    }
    for (const TBmpItem& b : t.avBmp[screen]) {
        if (!b.tpBmp) break; // drawing stops at the first item without a bitmap
        dc->vBitmap(b.nX, b.nY, b.tpBmp.get());
    }
    OD_vDrawStext(dc, screen);
    OD_vDrawVData(dc, screen, 1);
    // All titles come before the values because drawing them disables the slots the values must
    // skip.
    for (OD_TAxisGroup& g : t.avAxis[screen])
        vDrawGroupTitles(dc, g);
    OD_vDrawAxisData(dc, screen, 1);
    vDrawKbox(dc, screen);
    vDrawAlmOpCurrent(dc, screen);
    // The built-in module of the screen paints last.
    vPaintModule(dc, screen);
}

} // extern "C"
