// The entry points of the block display screen.
#include "blk_Screen.h"

#include "bd_CMain.h"
#include "scf_Frame.h"

#include "MapLayout.h"

#include <QLineEdit>
#include <QPalette>

#include <memory>

namespace {

// The display's arguments of one layout.
struct TLayout {
    // The two rows below fill these by position, so a field added or moved here has to be added or
    // moved in both rows.
    int nLeft, nTop, nWidth, nCaptionLeft, nCaptionLift, nLineCaptionWidth, nBlockCaptionRight, nRowHeight;
};
constexpr TLayout kLayouts[2] = {
    {5, 85, 325, 5, 0, 70, 625, 14}, // 640 x 480
    {6, 94, 406, 6, 6, 88, 781, 18}, // 800 x 600
};
constexpr unsigned long kBlack = 0x000000;
constexpr int kOn = 1;

struct TState {
    // Kept after ASF_vDestroy, map pointer included; whether the screen is alive is told by
    // opDisplay alone.
    scf::TModule tModule;
    std::unique_ptr<bd_CMain> opDisplay;
    // These two brushes live as long as the state, so pointers to them from opBrushFromHandle stay
    // valid. The display's own brush is valid only while the display exists.
    QBrush oGrey{OD_CDC::oColor(blk::kLightGrey)};
    QBrush oWhite{OD_CDC::oColor(blk::kWhite)};
};
TState& st() {
    static TState s;
    return s;
}

// A control's palette from the screen's colour answer, so the painted colours are the answered ones.
void vApplyColours(QWidget* control, UINT message) {
    if (control == nullptr) return;
    // A context without a painter, used just to collect the colours; the font step of
    // lColourAnswer is therefore left out here.
    OD_CDC dc(nullptr);
    const LPARAM brush = blk::lColourAnswer(message, &dc);
    QPalette pal = control->palette();
    const QColor text = OD_CDC::oColor(dc.ulTextColor());
    // Both roles are set, here and for the background, because edits and lists draw with Text and
    // Base while labels use WindowText and Window.
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    if (const QBrush* b = blk::opBrushFromHandle(brush)) {
        pal.setBrush(QPalette::Base, *b);
        pal.setBrush(QPalette::Window, *b);
    }
    control->setPalette(pal);
    control->setAutoFillBackground(true);
}

// The AUTO block of path 0 into the display: shown or refreshed, unless the mode is DNC.
void vFollow(bool show) {
    TState& s = st();
    // Show and refresh may arrive before a successful create or after the destroy; both then do
    // nothing.
    if (!s.opDisplay || s.tModule.opMap == nullptr) return;
    MAP_CMapMnger& mm = *s.tModule.opMap;
    char name[200] = {}, folder[400] = {}, main[200] = {}, system[400] = {};
    std::uint32_t line = 0;
    std::int32_t offset = 0;
    mm.MAP_vGetAutoBlkData(blk::kPath, name, sizeof name, line, offset);
    mm.MAP_vGetNCPath(blk::kPath, folder, sizeof folder);
    mm.MAP_vGetMainProg(blk::kPath, main, sizeof main);
    mm.MAP_vGetSysPath(system, sizeof system);
    // The flag tells whether the executing block belongs to the main program: 1 when both names
    // are equal, 0 inside a sub-program of another name. The paths are updated in DNC mode too, as
    // this comes before the mode check.
    s.opDisplay->bd_vSetFullPath(folder, system, std::string(name) == main ? 1 : 0);
    // In DNC operation the DNC block display follows the program; this list stays as it is.
    if (mm.MAP_nGetMode(blk::kPath) == MAP_Layout::kDnc) return;
    if (show)
        s.opDisplay->bd_vShowDisplay(name, line, offset);
    else
        s.opDisplay->bd_vRefresh(name, line, offset);
}

} // namespace

namespace blk {

const QBrush* opBrushFromHandle(LPARAM handle) {
    TState& s = st();
    switch (handle) {
    case kBrushWhite:
        return &s.oWhite;
    case kBrushGrey:
        return &s.oGrey;
    case kBrushDisplay:
        // Null once the display is gone, so a caller has to test the pointer before using it.
        return s.opDisplay ? s.opDisplay->bd_tGetBrush() : nullptr;
    default:
        return nullptr;
    }
}

// The handle comes back even without a dc, so a caller can ask for the brush alone. Colours are
// set only when there is a dc to take them.
LPARAM lColourAnswer(UINT message, OD_CDC* dc) {
    TState& s = st();
    switch (message) {
    case WM_CTLCOLOREDIT: // the block caption
        if (dc) {
            dc->vSetTextColor(kBlockText);
            dc->vSetBkColor(kWhite);
        }
        return kBrushWhite;
    case WM_CTLCOLORLISTBOX: // the list
        // The list's colours belong to the display, so there is no answer before create or after
        // destroy.
        if (!s.opDisplay) return kBrushNone;
        if (dc) {
            dc->vSetTextColor(static_cast<COLORREF>(s.opDisplay->bd_tGetTextColor()));
            dc->vSetBkColor(static_cast<COLORREF>(s.opDisplay->bd_tGetBkColor()));
            if (dc->painter() && s.opDisplay->bd_tGetFont())
                dc->painter()->setFont(*s.opDisplay->bd_tGetFont());
        }
        return kBrushDisplay;
    case WM_CTLCOLORSTATIC: // the line caption
        if (dc) {
            dc->vSetTextColor(kLineText);
            dc->vSetBkColor(kLightGrey);
        }
        return kBrushGrey;
    default:
        return kBrushNone;
    }
}

bd_CMain* opDisplay() {
    return st().opDisplay.get();
}

} // namespace blk

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    // Leaving early creates no display, and the other entry points test for that.
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr) return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    const TLayout& l = kLayouts[s.tModule.nLarge ? 1 : 0];
    s.opDisplay = std::make_unique<bd_CMain>();
    // Has to come before the styling below, which works on the controls the display holds.
    s.opDisplay->bd_vInit(host, blk::kRows, l.nLeft, l.nTop, l.nWidth, l.nCaptionLeft, l.nCaptionLift,
                          l.nLineCaptionWidth, l.nBlockCaptionRight, kBlack, blk::kWhite, l.nRowHeight, kOn,
                          kOn, s.tModule.nLarge);
    OD_TLogFont lf{};
    OD_nGetQVLogFont(&lf);
    // The name is passed on as a C string, so its last byte is forced to NUL in case it fills the
    // whole array.
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    s.opDisplay->bd_vSetFont(l.nRowHeight, blk::kFontWeight, lf.lfCharSet, lf.lfFaceName);
    s.opDisplay->bd_vSetLineDisplay(0);
    vApplyColours(s.opDisplay->bd_opGetBlockCaption(), WM_CTLCOLOREDIT);
    vApplyColours(s.opDisplay->bd_opGetListBox(), WM_CTLCOLORLISTBOX);
    vApplyColours(s.opDisplay->bd_opGetLineCaption(), WM_CTLCOLORSTATIC);
    // vApplyColours carries no font, so the list box gets the display's font here, after
    // bd_vSetFont.
    if (s.opDisplay->bd_tGetFont()) s.opDisplay->bd_opGetListBox()->setFont(*s.opDisplay->bd_tGetFont());
}

ASF_EXPORT void ASF_vDestroy() {
    // Only the display goes. A later create builds a new one on the same state and renews the
    // module.
    st().opDisplay.reset();
}

ASF_EXPORT void ASF_vShow() {
    vFollow(true);
}

ASF_EXPORT void ASF_vRefresh() {
    vFollow(false);
}

ASF_EXPORT void ASF_vHide() {
    if (st().opDisplay) st().opDisplay->bd_vHideDisplay();
}

// The handles run from 0 to 3, so narrowing the answer to int loses nothing. Messages other than
// the three colour ones give 0.
ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    // wParam of a colour message is the OD_CDC the control draws with (or 0).
    return static_cast<int>(blk::lColourAnswer(message, reinterpret_cast<OD_CDC*>(wParam)));
}

namespace {
void vNothing() {}
} // namespace
ASF_EXPORT void ASF_vPaint(OD_CDC*) {
    vNothing();
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
