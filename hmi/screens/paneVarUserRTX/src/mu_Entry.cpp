// The entry points of the user macro panel.
#include "mu_CAdmin.h"

namespace {

constexpr int kFontHeight = 12, kFontWidth = 6, kLargeFontHeight = 16, kLargeFontWidth = 8;
constexpr WPARAM kWaActive = 1;
// The screen's soft keys: F1, F2 and F8 (indexes 0, 1, 7).
constexpr int kKeyLeft = 0, kKeyRight = 1, kKeyMacro = 7;

struct TState {
    scf::TModule tModule;
    scf::CAdminList<mcr_CAdmin> oAdmins;
};
// Built on first use and shared by the entry points below.
TState& st() {
    static TState s;
    return s;
}
mcr_CAdmin* tpCur() {
    return st().oAdmins.tpCurrent();
}

} // namespace

// Without a host, a map object or either of its maps no admin is added, and the other entry points
// then find nothing new to work on.
ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    // Each admin keeps its own copy of the module, so overwriting this one leaves earlier admins
    // unchanged.
    s.tModule = scf::tMakeModule(host, map);
    const bool large = s.tModule.nLarge != 0;
    QFont font = scf::oCellFont(large ? kLargeFontHeight : kFontHeight, large ? kLargeFontWidth : kFontWidth,
                                scf::kWeightNormal);
    font.setStyleHint(QFont::Serif);
    // The admin is added even if its layout could not be read; it then has no pages, and showing
    // it does nothing.
    s.oAdmins.tpAdd(std::make_unique<mcr_CAdmin>(s.tModule, font));
}

ASF_EXPORT void ASF_vDestroy() {
    st().oAdmins.vDestroyNewest();
}

ASF_EXPORT void ASF_vShow() {
    mcr_CAdmin* a = tpCur();
    if (a == nullptr) return;
    a->ad_vShowWindow();
    // The bitmaps are painted on the host and not by the grid, so they need a repaint of their
    // own.
    a->ad_vInvaildateBMP();
}

ASF_EXPORT void ASF_vHide() {
    if (mcr_CAdmin* a = tpCur()) a->ad_vHideWindow();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    mcr_CAdmin* a = tpCur();
    if (a == nullptr || dc == nullptr) return;
    OD_vNewDrawFTextData(dc, kKeyLeft, "항목이동~(왼쪽)");
    OD_vNewDrawFTextData(dc, kKeyRight, "항목이동~(오른쪽)");
    OD_vNewDrawFTextData(dc, kKeyMacro, "매 크 로~PG 선 택");
    a->ad_vShowBMP(dc, a->nCurPage());
}

// Returns 1 only for an activation, after giving the grid the focus. Key presses return 0 even
// when they were acted on.
ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    mcr_CAdmin* a = tpCur();
    if (a == nullptr) return 0;
    // The low word of wParam holds the activation state; the high word tells whether the window is
    // minimized and is masked off.
    if (message == WM_ACTIVATE && (wParam & 0xFFFF) == kWaActive) {
        a->vFocusGrid();
        return 1;
    }
    // With no pages the soft keys do nothing.
    if (message != WM_KEYDOWN || a->nPageCount() == 0) return 0;
    if (wParam == VK_F1) a->vStepPage(-1);
    if (wParam == VK_F2) a->vStepPage(+1);
    if (wParam == VK_F8) a->ad_vChooseMacroFile();
    return 0;
}

namespace {
void vNothing() {}
} // namespace
ASF_EXPORT void ASF_vRefresh() {
    vNothing(); // the values are read when a page is shown
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
