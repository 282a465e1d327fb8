// Soft-key captions of the screens (Ftext.txt).
#include "OD_Internal.h"

#include <vector>

namespace OD {

namespace {

// Loads the soft keys of the screens, draws them, redraws single ones and finds the one under the
// mouse. Loading fills one key list per screen, with the COMMON items in front where the screen
// asks for them. vDrawFtextScreen paints a whole list and makes that screen the current one, on
// which the run-time calls then work through tpKey. In that drawing a key shows its caption only
// while its position is enabled and its priority does not exceed the system priority; otherwise
// only its box is painted.
constexpr int kEndMark = -1;
constexpr int kMaxKeys = 20; // a screen's list, COMMON items included; each position has an enabled flag
constexpr int kCaptionMax = 299;
constexpr int kLabelOnColour = 8;   // key label colour index when the key is on
constexpr int kLabelOffColour = 14; // and when it is off

struct TKey {
    // nAttr packs one byte each of foreground, background, mode and attribute, from the lowest
    // byte up; nOn is the state the file gives the key.
    int nOn = 0, nX = 0, nY = 0, nW = 0, nH = 0, nPrio = 0, nAttr = 0;
    std::string sText;
};

struct TKeyScreen {
    int nSelFg = 0, nSelBg = 0, nCommon = 0;
    std::vector<TKey> vKeys;
};

struct TFtext {
    bool bLoaded = false;
    TKeyScreen atScreen[kScreens];
    int nCommonCount = 0;
    int nCurScreen = 0;
    // Flags belong to list positions, not to screens: a position disabled on one screen stays
    // disabled after a change to another, until it is enabled again or the file is reloaded.
    int anEnabled[kMaxKeys] = {};
};

TFtext& ft() {
    static TFtext t;
    return t;
}

TKey tReadKey(FILE* f) {
    TKey k;
    k.nX = nToken(f);
    k.nY = nToken(f);
    k.nW = nToken(f);
    k.nH = nToken(f);
    k.nPrio = nToken(f);
    // Read into named values first, because C++ leaves the evaluation order of function arguments
    // open and the tokens must be taken in file order.
    const int fg = nToken(f), bg = nToken(f), mode = nToken(f), attr = nToken(f);
    k.nAttr = OD_nMakeAttr(fg, bg, mode, attr);
    k.nOn = nToken(f);
    k.sText = sReadLine(f);
    return k;
}

// Paints background and border and leaves the text colours set in dc for the caption that follows.
// The font must already have passed bFontOk, since it indexes kFontHeight without a check.
void vBox(OD_CDC* dc, const TKeyScreen& s, const TKey& k, int on, QRect& box, int& font, int& h) {
    const int mode = (k.nAttr >> 16) & 0xFF;
    box = QRect(k.nX, k.nY, k.nW, k.nH);
    dc->vSetOpaque(true);
    if (on != 0) {
        dc->vSetTextColor(OD_nGetColor(s.nSelFg));
        dc->vSetBkColor(OD_nGetColor(s.nSelBg));
        dc->vFill(box, OD_nGetColor(s.nSelBg));
    } else {
        const int fill = OD_nSetTextColors(dc, k.nAttr & 0xFF, (k.nAttr >> 8) & 0xFF, (k.nAttr >> 24) & 0xFF);
        dc->vFill(box, OD_nGetColor(fill));
    }
    // The mode is border plus font: 32 gives font 2 and border 30, the edge that looks pressed
    // when the key is on. Other values than 10, 20, 30 and 40 draw no border.
    const int border = mode - font;
    if (border == 30)
        dc->vEdge(box, on != 0 ? OD_CDC::kEdgeSunken : OD_CDC::kEdgeRaised);
    else if (border == 10 || border == 20 || border == 40)
        vDrawEdge(dc, box, border);
    h = kFontHeight[font];
}

// Splits a caption into a corner label and one or two centred lines: "F1.Axis~left" gives label
// "F1", first line "Axis" and second line "left".
void vDrawCaption(OD_CDC* dc, const TKeyScreen& s, const TKey& k, int on, const std::string& caption) {
    const int mode = (k.nAttr >> 16) & 0xFF;
    int font = mode % 10;
    if (!bFontOk(font)) return;
    std::string text = sStripBars(caption.substr(0, kCaptionMax));
    std::string first = text, second;
    bool two = false;
    // The last tilde separates the lines, so an earlier one stays in the first line as text.
    const std::size_t tilde = text.rfind('~');
    if (tilde != std::string::npos) {
        first = text.substr(0, tilde);
        second = text.substr(tilde + 1);
        two = true;
    }
    std::string label;
    // Only the first line is searched, and only its first dot counts; a dot in the second line is
    // plain text. A leading dot gives an empty label, which is not drawn.
    const std::size_t dot = first.find('.');
    if (dot != std::string::npos) {
        label = first.substr(0, dot);
        first = first.substr(dot + 1);
    }
    QPainter* p = dc->painter();
    if (p != nullptr) {
        p->save();
        p->setFont(oBoldFont(font));
    }
    QRect box;
    int h = 0;
    vBox(dc, s, k, on, box, font, h);
    QRect line = box;
    // The space for two lines is centred even when there is only one, so single captions sit in
    // the upper line. With a key height of 40 and a font height of 16 the first line starts (40 -
    // 32 + 1) / 2 = 4 below the top and the second 17 further down.
    line.setTop(box.top() + (k.nH - 2 * h + 1) / 2);
    line.setHeight(h);
    dc->vText(line, QString::fromUtf8(first.c_str()), OD_CDC::kDtCenter);
    if (two) {
        line.translate(0, h + 1);
        dc->vText(line, QString::fromUtf8(second.c_str()), OD_CDC::kDtCenter);
    }
    if (!label.empty()) {
        dc->vSetOpaque(true);
        // The label has its own colour, so it comes after the caption lines, which need the
        // colours vBox has set.
        dc->vSetTextColor(OD_nGetColor(on != 0 ? kLabelOnColour : kLabelOffColour));
        const QString l = QString::fromUtf8(label.c_str());
        dc->vText(QRect(k.nX + 2, k.nY + 2, kFontAdvance[font] * l.size(), h), l, OD_CDC::kDtLeft);
    }
    if (p != nullptr) p->restore();
}

void vDrawEmpty(OD_CDC* dc, const TKeyScreen& s, const TKey& k) {
    int font = ((k.nAttr >> 16) & 0xFF) % 10;
    if (!bFontOk(font)) return;
    QRect box;
    int h = 0;
    vBox(dc, s, k, k.nOn, box, font, h);
}

// The item at a run-time index of the current soft-key screen (the screen's own items are counted from
// 0; a screen that uses the COMMON block has those first); null when the index is outside the list.
TKey* tpKey(int index, int* position) {
    TFtext& t = ft();
    if (!t.bLoaded || !bScreenOk(t.nCurScreen)) return nullptr;
    TKeyScreen& s = t.atScreen[t.nCurScreen];
    // With 3 COMMON items, index 0 is position 3 on a screen that uses them and position 0 on one
    // that does not.
    const int pos = index + (s.nCommon != 0 ? t.nCommonCount : 0);
    if (index < 0 || pos < 0 || pos >= static_cast<int>(s.vKeys.size())) return nullptr;
    *position = pos;
    return &s.vKeys[static_cast<std::size_t>(pos)];
}

} // namespace

// Without the file nothing changes. bLoaded is set last, and the drawing and lookup functions do
// nothing until then.
void OD_vLoadFtext() {
    TFtext& t = ft();
    FILE* f = fpOpenLayoutFile("Ftext.txt");
    if (f == nullptr) return;
    std::vector<TKey> common;
    const bool hasCommon = bReadCommonHead(f);
    if (hasCommon) {
        const int n = nToken(f);
        for (int i = 0; i < n && !std::feof(f); ++i) {
            // An item past the limit is still read, because the next one can only be found by
            // consuming this one.
            TKey k = tReadKey(f);
            if (static_cast<int>(common.size()) < kMaxKeys) common.push_back(k);
        }
    }
    t.nCommonCount = static_cast<int>(common.size());
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == kEndMark) break;
        TKeyScreen s;
        const int screen = nNumber(number);
        s.nSelFg = nToken(f);
        s.nSelBg = nToken(f);
        s.nCommon = nToken(f);
        const int count = nToken(f);
        if (s.nCommon != 0 && hasCommon) s.vKeys = common;
        if (!hasCommon) s.nCommon = 0; // nothing to add in front of its own items
        for (int i = 0; i < count && !std::feof(f); ++i) {
            TKey k = tReadKey(f);
            // Positions past 20 would have no enabled flag: such items are refused.
            if (static_cast<int>(s.vKeys.size()) < kMaxKeys) s.vKeys.push_back(k);
        }
        // A record with a screen number outside the table is read in full and dropped, so the
        // records after it stay in step; a repeated number replaces the earlier list.
        if (bScreenOk(screen)) t.atScreen[screen] = std::move(s);
    }
    std::fclose(f);
    for (int& e : t.anEnabled)
        e = 1;
    t.bLoaded = true;
}

void vReleaseFtext() {
    TFtext& t = ft();
    for (TKeyScreen& s : t.atScreen)
        s = TKeyScreen{};
    t.bLoaded = false;
    t.nCommonCount = 0;
    t.nCurScreen = 0;
}

void vDrawFtextScreen(OD_CDC* dc, int screen) {
    TFtext& t = ft();
    if (!t.bLoaded || !bScreenOk(screen)) return;
    // Must be set before any run-time call by index, which has no screen argument and relies on
    // this one.
    t.nCurScreen = screen;
    const TKeyScreen& s = t.atScreen[screen];
    for (std::size_t i = 0; i < s.vKeys.size(); ++i) {
        const TKey& k = s.vKeys[i];
        if (t.anEnabled[i] != 0 && k.nPrio <= st().nSysPrio)
            vDrawCaption(dc, s, k, k.nOn, k.sText);
        else
            vDrawEmpty(dc, s, k);
    }
}

} // namespace OD

using namespace OD;

extern "C" {

void OD_vDisableFTextData(OD_CDC* dc, int index) {
    int pos = 0;
    TKey* k = tpKey(index, &pos);
    if (k == nullptr) return;
    ft().anEnabled[pos] = 0;
    // A key above the system priority already shows as an empty box, so only its flag changes.
    if (dc != nullptr && k->nPrio <= st().nSysPrio) vDrawEmpty(dc, ft().atScreen[ft().nCurScreen], *k);
}

void OD_vEnableFTextData(OD_CDC* dc, int index) {
    int pos = 0;
    TKey* k = tpKey(index, &pos);
    if (k == nullptr) return;
    ft().anEnabled[pos] = 1;
    if (dc != nullptr && k->nPrio <= st().nSysPrio)
        vDrawCaption(dc, ft().atScreen[ft().nCurScreen], *k, k->nOn, k->sText);
}

// Enables the key and draws the given text in place of its caption. The text is not stored: the
// next full drawing shows the caption from the file again.
void OD_vNewDrawFTextData(OD_CDC* dc, int index, const char* text) {
    int pos = 0;
    TKey* k = tpKey(index, &pos);
    if (k == nullptr) return;
    ft().anEnabled[pos] = 1;
    if (dc != nullptr && k->nPrio <= st().nSysPrio)
        vDrawCaption(dc, ft().atScreen[ft().nCurScreen], *k, k->nOn, text != nullptr ? text : "");
}

// The on state applies to this drawing only; nOn and the enabled flag stay as they are.
void OD_vSelectFTextData(OD_CDC* dc, int index, int on) {
    int pos = 0;
    TKey* k = tpKey(index, &pos);
    if (k == nullptr) return;
    if (dc != nullptr && k->nPrio <= st().nSysPrio)
        vDrawCaption(dc, ft().atScreen[ft().nCurScreen], *k, on, k->sText);
}

// Returns the position in the screen's whole list, COMMON items counted, or -1. The screen is the
// caller's and need not be the current one.
int OD_nGetMouseFText(int screen, int x, int y) {
    TFtext& t = ft();
    if (!t.bLoaded || !bScreenOk(screen)) return -1;
    const TKeyScreen& s = t.atScreen[screen];
    for (std::size_t i = 0; i < s.vKeys.size(); ++i) {
        const TKey& k = s.vKeys[i];
        // Both edges count: a key at x 10 with width 60 takes 10 to 70. Where keys touch or
        // overlap, the earlier one in the list wins.
        if (t.anEnabled[i] != 0 && k.nPrio <= st().nSysPrio && x >= k.nX && x <= k.nX + k.nW && y >= k.nY &&
            y <= k.nY + k.nH)
            return static_cast<int>(i);
    }
    return -1;
}

} // extern "C"
