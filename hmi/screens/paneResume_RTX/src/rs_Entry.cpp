// The entry points of the restart screen: no screen area of its own; Ctrl+S or the PLC's request opens the
// restart dialog over the host window.
#include "rs_CRestartDlg.h"
#include "rs_Screen.h"

#include "scf_Frame.h"

#include "MapLayout.h"

#include <QGuiApplication>

namespace {

// The PLC's request to open the dialog: PLC-to-NC word at byte 2084 (G word 9), bit 10, on its rising edge.
constexpr int kbRequestWord = 2084;
constexpr int kBitRequest = 10;
// Automatic operation running: NC-to-PLC word at byte 18080, bit 2.
constexpr int kbAutoWord = 18080;
constexpr int kBitAutoRunning = 2;
constexpr unsigned char kChannel = 0;
constexpr UINT kKeyS = 'S';

struct TState {
    scf::TModule tModule;
    bool bBusy = false; // the dialog is being opened or shown: never a second one
    bool bPrevRequest = false;
};
TState& st() {
    static TState s;
    return s;
}

void vOpen() {
    TState& s = st();
    s.bBusy = true;
    MAP_CMapMnger& mm = *s.tModule.opMap;
    if (scf::bSysBit(*s.tModule.tpMap, kbAutoWord, kBitAutoRunning)) {
        rs::vShowMessage(s.tModule.opHost, s.tModule.nLang, rs::kMsgCycleRunning);
    } else if (mm.MAP_nGetMode(kChannel) != MAP_Layout::kAuto) {
        rs::vShowMessage(s.tModule.opHost, s.tModule.nLang, rs::kMsgNotAuto);
    } else {
        rs_CRestartDlg dialog(s.tModule.opHost, &mm, s.tModule.nLang);
        rs_nRun(dialog);
    }
    s.bBusy = false;
}

} // namespace

namespace rs {
bool bBusy() {
    return st().bBusy;
}
} // namespace rs

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    // Without a callback: the ticks come back as WM_TIMER through ASF_nWndProc.
    OD_nSetHostTimer(host, rs::kTimerId, rs::kTimerMs, nullptr);
}

ASF_EXPORT void ASF_vDestroy() {
    OD_nKillHostTimer(rs::kTimerId);
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    TState& s = st();
    if (!s.tModule.bValid()) return 0;
    if (message == WM_KEYDOWN && wParam == kKeyS &&
        (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0 && !s.bBusy) {
        vOpen();
    } else if (message == WM_TIMER && wParam == rs::kTimerId) {
        const bool request = scf::bSysBit(*s.tModule.tpMap, kbRequestWord, kBitRequest);
        if (request && !s.bPrevRequest && !s.bBusy) vOpen();
        s.bPrevRequest = request;
    }
    return 0;
}

namespace {
void vNothing() {}
} // namespace
ASF_EXPORT void ASF_vShow() {
    vNothing();
}
ASF_EXPORT void ASF_vHide() {
    vNothing();
}
ASF_EXPORT void ASF_vRefresh() {
    vNothing();
}
ASF_EXPORT void ASF_vPaint(OD_CDC*) {
    vNothing();
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
