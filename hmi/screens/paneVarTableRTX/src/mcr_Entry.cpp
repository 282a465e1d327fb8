// The entry points of the common macro variable screen.
#include "mcr_CAdmin.h"

#include <QTabBar>

namespace {

constexpr int kTabX = 30, kTabY = 75, kTabW = 590, kTabH = 345;
constexpr WPARAM kWaActive = 1; // WM_ACTIVATE's low word when the window becomes active
constexpr const char* kCaption[kMcrPages][2] = {
    {" 매크로(비저장형 변수) ", " Macro Variable(Non-Save) "},
    {" 매크로(저장형 변수) ", " Macro Variable(Save) "},
};

// Members are destroyed in reverse order, so the admin and its grids go before the tab control.
// Keep this order.
struct TScreen {
    std::unique_ptr<mcr_CTabCtrl> opTab;
    std::unique_ptr<mcr_CAdmin> opAdmin;
};
// tModule is overwritten by each ASF_vCreate, while every admin works on the copy it was given.
struct TState {
    scf::TModule tModule;
    scf::CAdminList<TScreen> oScreens;
};
TState& st() {
    static TState s;
    return s;
}
// Callers test the result for null, as an entry point may be called with no screen created.
TScreen* tpCur() {
    return st().oScreens.tpCurrent();
}

void vFocusCurrentGrid(TScreen& s) {
    if (mcr_CGridCtrl* g = s.opAdmin->opGrid(s.opTab->nCurPage())) g->setFocus();
}

} // namespace

// With a null host or map nothing is created, and the other entry points then find no screen. The
// tab control must exist before the admin, whose grids become its children, and the grids must
// exist before they are inserted as pages.
ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& state = st();
    state.tModule = scf::tMakeModule(host, map);
    auto screen = std::make_unique<TScreen>();
    screen->opTab = std::make_unique<mcr_CTabCtrl>(host);
    mcr_CTabCtrl& tab = *screen->opTab;
    // In the large layout the width 590 becomes 738 and the height 345 becomes 431.
    const int large = state.tModule.nLarge;
    tab.setGeometry(scf::nScale(large, kTabX), scf::nScale(large, kTabY), scf::nScale(large, kTabW),
                    scf::nScale(large, kTabH));
    if (const QFont* font = OD_vGetQVFont()) tab.setFont(*font);
    screen->opAdmin = std::make_unique<mcr_CAdmin>(state.tModule, &tab);
    screen->opAdmin->mcr_vInitialize();
    // Any language other than Korean gets the English captions.
    const int lang = state.tModule.nLang == scf::kKorean ? 0 : 1;
    for (int p = 0; p < kMcrPages; ++p)
        tab.vInsertPage(p, QString::fromUtf8(kCaption[p][lang]), screen->opAdmin->opGrid(p));
    tab.vSelectPage(0);
    state.oScreens.tpAdd(std::move(screen));
    // Selecting page 0 put the focus on its grid although the control is still hidden, so the host
    // takes it back until ASF_vShow.
    host->setFocus();
}

ASF_EXPORT void ASF_vDestroy() {
    // The admin (and its grids) before the tab control the grids live in.
    if (TScreen* s = tpCur()) s->opAdmin.reset();
    st().oScreens.vDestroyNewest();
}

// Values are reloaded before the control appears, so it does not open with old ones.
ASF_EXPORT void ASF_vShow() {
    TScreen* s = tpCur();
    if (s == nullptr) return;
    s->opAdmin->mcr_vSetItemText();
    s->opTab->show();
}

ASF_EXPORT void ASF_vHide() {
    TScreen* s = tpCur();
    if (s == nullptr) return;
    s->opTab->hide();
    if (st().tModule.opHost != nullptr) st().tModule.opHost->setFocus();
}

ASF_EXPORT void ASF_vRefresh() {
    if (TScreen* s = tpCur()) s->opAdmin->mcr_vSetItemText();
}

// Returns 1 only for the activation it handles; F8 switches the page but still returns 0. With two
// pages F8 wraps: (1 + 1) % 2 = 0.
ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    TScreen* s = tpCur();
    if (s == nullptr) return 0;
    // Only the low word is compared, because WM_ACTIVATE carries the minimized state in the high
    // word.
    if (message == WM_ACTIVATE && (wParam & 0xFFFF) == kWaActive) {
        vFocusCurrentGrid(*s);
        return 1;
    }
    if (message == WM_KEYDOWN && wParam == VK_F8) {
        const int pages = s->opTab->nPageCount();
        if (pages > 0) s->opTab->vSelectPage((s->opTab->nCurPage() + 1) % pages);
    }
    return 0;
}

namespace {
void vNothing() {}
} // namespace
ASF_EXPORT void ASF_vPaint(OD_CDC*) {
    vNothing();
}
// The geometry is set once in ASF_vCreate, so a change of the host's size moves nothing.
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
