// The serial transfer screen: sends a program file to, or receives one from, an external device over the
// serial line, with the DNC window (SerialPanel) doing the transfer and showing it.
//
// A small state machine over four soft keys: F3 chooses the file to send (the program file dialog), F4
// asks for the name of a file to receive, F5 opens the port, applies the port settings of the map and
// starts the transfer, F8 stops it. The DNC window sends F8 itself when a transfer has ended, so a
// finished transfer returns the screen to its idle state and closes the port. The port is open only from
// F5 to the end of the transfer. In DNC mode the line belongs to the machine's DNC run: F3 and F4 refuse.
//
// Refusals are operator-message bits (the word at byte 21728); errors the engine meets during a running
// transfer show in the DNC window's status field.
#pragma once

#include "scf_Frame.h"

#include <memory>
#include <string>

class CDNC_UI;
class pm_CFileDlg;
class DNC_IPortSystem;

namespace sf {

// Cells of the system map.
inline constexpr int kdDncPort = 42270; // the DNC port: COM<value + 1>, and the parameter set (0 or 1)
inline constexpr int kdBaud = 10769;    // + set: baud rate
inline constexpr int kdParity = 10771;  // + set: 0 none, 1 odd, 2 even
inline constexpr int kdDataBits = 10773;
inline constexpr int kdStopBits = 10775;
inline constexpr int kdEndCode = 10777;
inline constexpr int kbOperatorMsg = 21728; // NC-to-PLC word 920: the operator-message word

// Operator-message bits.
enum EMsgBit : int {
    kBitParity = 3,
    kBitFraming = 4,
    kBitOverrun = 5,
    kBitOverflow = 6,
    kBitRange = 7, // a port setting outside its range
    kBitPort = 8,  // the port cannot be opened, or it refused the settings, or it is not open
    kBitOther = 9,
    kBitFile = 10, // the file to send cannot be opened, the file to receive cannot be created
};
// The bit of an engine error code that refused a send or receive (0: none).
int nRefusalBit(int code);

// The ranges the port settings must lie in (whole numbers).
inline constexpr int kBaudMin = 1200, kBaudMax = 19200;
inline constexpr int kParityMax = 2;
inline constexpr int kStopMin = 1, kStopMax = 2;
inline constexpr int kBitsMin = 7, kBitsMax = 8;
inline constexpr int kEndCodeMax = 3;

// Soft-key caption indexes (0 is F1).
inline constexpr int kKeySend = 2, kKeyReceive = 3, kKeyStart = 4, kKeyStop = 7;

enum EState : int { kIdle = 0, kSendChosen = 1, kReceiveNamed = 2, kRunning = 3 };

// The DNC window's id on the host and its refresh period.
inline constexpr int kWindowId = 16;
inline constexpr unsigned kRefreshMs = 500;

// The refusals in DNC mode (the same text in either language).
inline constexpr const char* kszNoSendInDnc = "DNC 모드에서는 파일 송신을 할 수 없습니다.";
inline constexpr const char* kszNoReceiveInDnc = "DNC 모드에서는 파일 수신을 할 수 없습니다.";

class CScreen {
public:
    // ports: the port system of the DNC window's engine (the installation's by default).
    explicit CScreen(const scf::TModule& module, DNC_IPortSystem* ports = nullptr);
    ~CScreen();

    void vShow();
    void vHide();
    void vPaint(OD_CDC* dc);
    LPARAM lWndProc(UINT message, WPARAM wParam, LPARAM lParam);

    int nState() const { return m_nState; }
    int nPort() const { return m_nPort; }
    int nParameterSet() const { return m_nSet; }
    const std::string& sDncFolder() const { return m_sDncFolder; }
    const std::string& sChosen() const { return m_sChosen; }
    CDNC_UI* opWindow() const { return m_opWindow.get(); }
    pm_CFileDlg* opDialog() const { return m_opDialog.get(); }

private:
    void vSend();
    void vReceive();
    void vStart();
    void vStop();
    // Checks set k and hands it to the DNC window; false (with its operator-message bit) when refused.
    bool bApplySettings();
    void vCaptions(OD_CDC* dc);
    void vRedraw();
    void vMessageBit(int bit);
    bool bDncMode() const;

    scf::TModule m_tModule;
    std::unique_ptr<CDNC_UI> m_opWindow;
    std::unique_ptr<pm_CFileDlg> m_opDialog;
    std::string m_sDncFolder;
    std::string m_sChosen; // full path of the file to send
    int m_nState = kIdle;
    int m_nPort = 1;
    int m_nSet = 0;
};

} // namespace sf
