// The entry points of the access-level screen.
#include "pw_CLevelDlg.h"

#include <memory>

namespace {
// One module record is shared by all dialogs: each successful ASF_vCreate overwrites tModule,
// while oDialogs collects the dialogs, so the keys and the wrong-code message use the host and map
// of the latest create.
struct TState {
    scf::TModule tModule;
    scf::CAdminList<PW_CLevelDlg> oDialogs;
};
TState& st() {
    static TState s;
    return s;
}
PW_CLevelDlg* tpCur() {
    return st().oDialogs.tpCurrent();
}
} // namespace

// The wrong-code message: set when the flag's low byte is 0.
ASF_EXPORT void PW_vSetError(int flag) {
    MAP_TData* map = st().tModule.tpMap;
    // Only the low byte counts: 0 and 256 both set the bit, 1 leaves it alone.
    if ((flag & 0xFF) == 0 && map != nullptr) scf::vSetSysBit(*map, kPwbMessageWord, kPwBitWrongCode);
}

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    // Checked before the shared state is touched, so a refused create leaves the module and the
    // dialogs as they were.
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    st().tModule = scf::tMakeModule(host, map);
    st().oDialogs.tpAdd(std::make_unique<PW_CLevelDlg>(st().tModule));
}

ASF_EXPORT void ASF_vDestroy() {
    st().oDialogs.vDestroyNewest();
}

ASF_EXPORT void ASF_vShow() {
    PW_CLevelDlg* d = tpCur();
    if (d == nullptr) return;
    // The labels, lamps and colours are brought to the current level before the dialog becomes
    // visible.
    d->vUpdate(OD_nGetSysPrio());
    d->show();
    if (st().tModule.opHost != nullptr) st().tModule.opHost->setFocus();
}

ASF_EXPORT void ASF_vHide() {
    if (PW_CLevelDlg* d = tpCur()) d->hide();
}

ASF_EXPORT void ASF_vRefresh() {
    if (PW_CLevelDlg* d = tpCur()) d->vSetLamps(OD_nGetSysPrio());
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_KEYDOWN || tpCur() == nullptr) return 0;
    const scf::TModule& m = st().tModule;
    if (wParam == VK_F2 && m.opHost != nullptr) m.opHost->window()->showMinimized();
    // At level 2 the key does nothing; from level 3 on the map is asked to restore.
    if (wParam == VK_F3 && OD_nGetSysPrio() >= kPwRestoreLevel && m.opMap != nullptr)
        m.opMap->MAP_vReadBMapFileToBackup();
    return 0;
}

ASF_EXPORT void ASF_vKeyData(const char* text) {
    if (PW_CLevelDlg* d = tpCur()) d->vKeyData(text);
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
