// The serial transfer screen.
#include "sf_Screen.h"

#include "CDNC_UI.h"
#include "FL_FindNoCase.h"
#include "MapLayout.h"
#include "pm_CFileDlg.h"

#include <QApplication>
#include <QPointer>

namespace sf {

namespace {

// The NC folder under the system folder (found case-insensitively, else the installation's spelling).
constexpr const char* kszNcFolder = "nc";
constexpr const char* kszNcFolderWritten = "NC/";
constexpr int kSysPathCapacity = 400;

// The state number is used directly as the index into abOn, so a new state needs a larger array
// and another column in every row of the table below.
struct TKeyState {
    int nKey;
    bool abOn[4]; // by state 0-3
};
constexpr TKeyState kKeyStates[] = {
    {kKeySend, {true, false, false, false}},
    {kKeyReceive, {true, false, false, false}},
    {kKeyStart, {false, true, true, false}},
    {kKeyStop, {false, true, true, true}},
};

struct TRefusal {
    int nCode;
    int nBit;
};
constexpr TRefusal kRefusals[] = {
    {kDNC_ErrParity, kBitParity},   {kDNC_ErrFrame, kBitFraming}, {kDNC_ErrOverrun, kBitOverrun},
    {kDNC_ErrRecvFile, kBitFile},   {kDNC_ErrSendFile, kBitFile}, {kDNC_ErrRxOver, kBitOverflow},
    {kDNC_ErrPortClosed, kBitPort},
};

} // namespace

// Zero stays zero, which vMessageBit ignores, so callers can pass an engine result straight
// through. A nonzero code without a row falls back to kBitOther: code 5 gives bit 10, code 7 gives
// bit 9.
int nRefusalBit(int code) {
    if (code == 0) return 0;
    for (const TRefusal& r : kRefusals)
        if (r.nCode == code) return r.nBit;
    return kBitOther;
}

// The selection picks both port and parameter set, but only the port follows its value: 0 gives
// COM1 with set 0, 1 gives COM2 with set 1, and 2 would give COM3, still with set 1.
CScreen::CScreen(const scf::TModule& module, DNC_IPortSystem* ports) : m_tModule(module) {
    const MAP_TData& m = *m_tModule.tpMap;
    const double selection = scf::dSys(m, kdDncPort);
    m_nPort = scf::nSysInt(m, kdDncPort) + 1;
    m_nSet = selection == 0.0 ? 0 : 1;
    char sys[kSysPathCapacity] = {};
    m_tModule.opMap->MAP_vGetSysPath(sys, sizeof sys);
    m_sDncFolder =
        FL_bFindFileNoCase(std::string(sys), kszNcFolder).value_or(std::string(sys) + kszNcFolderWritten);
    // The fallback spelling already ends in a slash; a folder found on disk may not. back() is
    // valid because the fallback is never empty.
    if (m_sDncFolder.back() != '/') m_sDncFolder += '/';

    m_opWindow = std::make_unique<CDNC_UI>(m_nPort, m_tModule.nLarge, ports);
    m_opWindow->Create(0, QRect(), m_tModule.opHost, kWindowId);
    m_opWindow->vTimer(kRefreshMs);
    m_opDialog = std::make_unique<pm_CFileDlg>();
    m_opDialog->pm_vSetInitDirectory(m_sDncFolder.c_str());
    pm_CFileDlg::pm_vSetOwnerWnd(m_tModule.opHost, m_tModule.nLarge);
}

// The destructor is defined here because unique_ptr needs the complete window and dialog types,
// which the header only forward-declares.
CScreen::~CScreen() {
    m_opDialog.reset();
    m_opWindow.reset();
}

bool CScreen::bDncMode() const {
    return m_tModule.opMap->MAP_nGetMode(0) == MAP_Layout::kDnc;
}

// Bits are only set here, never cleared.
void CScreen::vMessageBit(int bit) {
    if (bit > 0) scf::vSetSysBit(*m_tModule.tpMap, kbOperatorMsg, bit);
}

// ---- soft keys ----------------------------------------------------------------------------------------

void CScreen::vCaptions(OD_CDC* dc) {
    for (const TKeyState& k : kKeyStates) {
        if (k.abOn[m_nState])
            OD_vEnableFTextData(dc, k.nKey);
        else
            OD_vDisableFTextData(dc, k.nKey);
    }
}

void CScreen::vRedraw() {
    vCaptions(nullptr);
    // The host draws the captions when it paints the screen.
    if (m_tModule.opHost != nullptr) OD_lSendHostMessage(m_tModule.opHost, WM_PAINT, 0, 0);
}

void CScreen::vPaint(OD_CDC* dc) {
    vCaptions(dc);
}

// The state survives vHide, so the captions that vHide enabled are first set back to match it.
void CScreen::vShow() {
    vRedraw();
    m_opWindow->vShow();
}

void CScreen::vHide() {
    // The next screen finds these positions active again.
    for (const TKeyState& k : kKeyStates)
        OD_vEnableFTextData(nullptr, k.nKey);
    m_opWindow->vHide();
}

// ---- keys -----------------------------------------------------------------------------------------------

LPARAM CScreen::lWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_KEYDOWN) return 0;
    switch (wParam) {
    case VK_F3:
        vSend();
        break;
    case VK_F4:
        vReceive();
        break;
    case VK_F5:
        vStart();
        break;
    case VK_F8:
        vStop();
        break;
    default:
        break;
    }
    return 0;
}

void CScreen::vSend() {
    if (bDncMode()) {
        OD_nMessageBox(m_tModule.opHost, kszNoSendInDnc, nullptr, MB_OK);
        return;
    }
    if (m_nState != kIdle) return;
    m_opDialog->pm_vSetDialogType(pm_kDlgOpen);
    // The focused widget may be destroyed while the modal dialog runs; QPointer then becomes null
    // and the restore below is skipped.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (m_opDialog->pm_nDoModal() == IDOK) {
        m_nState = kSendChosen;
        m_sChosen = m_opDialog->pm_caGetFullPath();
        const std::string name = m_opDialog->pm_caGetFileName() + m_opDialog->pm_caGetFileExt();
        m_opWindow->vFnameGet(m_opDialog->pm_caGetPathOnly().c_str(), name.c_str(),
                              m_opDialog->pm_nGetFileSize());
        vRedraw();
        m_opWindow->du_vInitInfo(du_kInfoSend);
        m_opWindow->du_vSetStatus(kDNC_StWaitSend);
    }
    if (focus) focus->setFocus();
}

void CScreen::vReceive() {
    if (bDncMode()) {
        OD_nMessageBox(m_tModule.opHost, kszNoReceiveInDnc, nullptr, MB_OK);
        return;
    }
    if (m_nState != kIdle) return;
    // The window keeps the entered name: vStart later passes vRecv only the folder. A zero result
    // leaves the screen idle.
    if (m_opWindow->bFnameInGet(m_sDncFolder.c_str()) == 0) return;
    m_nState = kReceiveNamed;
    vRedraw();
    m_opWindow->du_vInitInfo(du_kInfoReceive);
    m_opWindow->du_vSetStatus(kDNC_StWaitReceive);
}

bool CScreen::bApplySettings() {
    const MAP_TData& m = *m_tModule.tpMap;
    constexpr int kBad = -1; // a value that is no number lies outside every range
    const int baud = scf::nSysInt(m, kdBaud + m_nSet, kBad);
    const int parity = scf::nSysInt(m, kdParity + m_nSet, kBad);
    const int bits = scf::nSysInt(m, kdDataBits + m_nSet, kBad);
    const int stop = scf::nSysInt(m, kdStopBits + m_nSet, kBad);
    const int end = scf::nSysInt(m, kdEndCode + m_nSet, kBad);
    // Only the limits are tested: 38400 baud is refused, while an odd value such as 1201 passes
    // and is left to vParameter.
    const bool inside = baud >= kBaudMin && baud <= kBaudMax && parity >= 0 && parity <= kParityMax &&
                        stop >= kStopMin && stop <= kStopMax && bits >= kBitsMin && bits <= kBitsMax &&
                        end >= 0 && end <= kEndCodeMax;
    if (!inside) {
        vMessageBit(kBitRange);
        return false;
    }
    // Stop bits come before data bits in this call, unlike the reading order above. All arguments
    // are int, so a swap would still compile.
    if (m_opWindow->vParameter(baud, parity, stop, bits, end) != du_kParamApplied) {
        vMessageBit(kBitPort);
        return false;
    }
    return true;
}

// If opening or applying fails, the state is kept, so the chosen file or name stays pending until
// F8 drops it.
void CScreen::vStart() {
    OD_vDisableFTextData(nullptr, kKeyStart);
    if (m_nState != kSendChosen && m_nState != kReceiveNamed) return;
    if (m_opWindow->vOpen(m_nPort) == 0) {
        vMessageBit(kBitPort);
        return;
    }
    if (!bApplySettings()) {
        m_opWindow->vClose();
        return;
    }
    // Read the direction before the state becomes kRunning; afterwards the comparison would always
    // select receive.
    const bool send = m_nState == kSendChosen;
    m_nState = kRunning;
    vRedraw();
    const int code = send ? m_opWindow->vSend(m_sChosen.c_str()) : m_opWindow->vRecv(m_sDncFolder.c_str());
    // A refused start stays in kRunning with the port open until vStop. A file deleted after it
    // was chosen sets bit 10 this way.
    vMessageBit(nRefusalBit(code));
}

void CScreen::vStop() {
    if (m_nState != kIdle) {
        m_opWindow->vAbort();
        // Only kRunning holds an open port: vStart closes it again when the settings are refused.
        if (m_nState == kRunning) m_opWindow->vClose();
    }
    m_nState = kIdle;
    vRedraw();
}

} // namespace sf
