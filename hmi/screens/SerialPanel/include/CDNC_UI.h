// The DNC window: the operator's view of a program transfer over the serial line.
//
// It owns one serial engine (DNC_CCNCAPI), offers the serial transfer screen a small set of calls (open
// and close the port, set the port parameters, send a file, receive into a file, abort), shows the
// engine's progress in its status dialog (21000), refreshed by its timer 10001, and asks the operator for
// the name of a file to receive (21001). The engine's worker thread does the transfer; this window only
// starts, stops and watches it, from the user-interface thread.
//
// When a transfer has ended (the engine is idle again after a transfer state) the window sends a key-down
// of F8 to the host window, which ends the transfer on the screen. It does so only while its status
// dialog is shown: a transfer that ends while another screen is up would otherwise press that screen's F8;
// the key-down then follows on the first refresh after the dialog is shown again. A transfer counts from
// the moment the engine accepted it, so one that ends between two refreshes (a short program received at
// once) still ends with its F8.
#pragma once

#include "DNC_CCNCAPI.h"
#include "du_CStatusDlg.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

// The refresh timer of the window.
inline constexpr unsigned du_kRefreshTimer = 10001;
// The default constructor's port.
inline constexpr int du_kDefaultPort = 2;
// Bytes of the last transferred line taken from the engine's monitor ring.
inline constexpr int du_kLastLineMax = 99;
// Where the status dialog stands on the host (small layout pixels; the large layout x 1.25).
inline constexpr int du_kStatusX = 10, du_kStatusY = 80, du_kStatusW = 620, du_kStatusH = 330;

// Results of vParameter.
enum du_EParamResult : int { du_kParamApplied = 0, du_kParamRefused = 1 };
// The receive / send kinds of du_vInitInfo.
enum du_EInfoKind : int { du_kInfoSend = 0, du_kInfoReceive = 1 };

class CDNC_UI : public QWidget {
public:
    // port: the engine's COM port; large: the large layout. ports: the port system (the installation's
    // by default).
    CDNC_UI(int port, int large, DNC_IPortSystem* ports = nullptr);
    // The engine only, on COM port 2.
    CDNC_UI();
    ~CDNC_UI() override;

    // Makes the window (hidden) and the status dialog, a child of the parent (the host it reports to); 0
    // on failure (no parent). The window itself is not one of the host's children: its owner deletes it,
    // and both it and the dialog may outlive the host without a second deletion.
    int Create(unsigned style, const QRect& rect, QWidget* parent, int id, void* context = nullptr);
    void vShow();
    void vHide();
    // Starts the refresh timer with the period in ms; 1.
    int vTimer(unsigned milliseconds);
    // Shows folder, file name and size in the status dialog; 1.
    int vFnameGet(const char* folder, const char* name, long long size);
    // Asks for the name of a file to receive; 1 when one was entered (it becomes the shown file name, the
    // folder the shown path).
    int bFnameInGet(const char* folder);
    // Converts the map's settings into the engine's settings record: 0 applied, 1 refused.
    int vParameter(int baud, int parity, int stopBits, int dataBits, int endCode);
    int vOpen(int port); // the port of the construction; 1 when open
    int vClose();
    // Starts a send of the file / a receive into folder + the shown file name; 0 or the engine's error code.
    int vSend(const char* path);
    int vRecv(const char* folder);
    int vAbort();
    void du_vInitInfo(int kind);
    void du_vSetStatus(int status);

    // One refresh: the timer's work over the engine's monitor record (timer id du_kRefreshTimer).
    void vOnTimer(unsigned id);
    // The refresh over a given monitor record.
    void vRefresh(const DNC_TMondata_tag& mon);

    // The engine's settings record as vParameter makes it (also for the tests).
    static DNC_TCommpara_tag tMakeParameter(int baud, int parity, int stopBits, int dataBits, int endCode);
    // The rate in percent of a transfer: 0 for an empty file; in 64 bits, so that files beyond 21 MB
    // do not overflow; at most 100 (the bytes sent count the end code and the line ends written).
    static int nRate(long long transferred, long long size);
    // A line of the monitor ring as the status dialog shows it: a leading tab, CR or LF and a trailing CR
    // or CR LF removed.
    static std::string sShownLine(const std::string& ring);
    // The status text of a monitor status (with its error code), English or Korean.
    static std::string sStatusText(int status, int error, bool korean);

    DNC_CCNCAPI* opEngine() const { return m_opEngine.get(); }
    du_CStatusDlg* opStatusDlg() const { return m_opStatus; }
    QWidget* opHost() const { return m_opHost; }
    bool bKorean() const { return m_bKorean; }
    bool bBusy() const { return m_bBusy; }
    unsigned uTimerPeriod() const { return m_uPeriod; }
    const std::string& sShownName() const { return m_sName; }
    const std::string& sShownPath() const { return m_sPath; }
    // The tests' seam: with manual refreshes the timer is never started (vTimer keeps the period) and the
    // test calls vOnTimer itself.
    static void vSetManualRefresh(bool manual);

private:
    void vShowProgress(const DNC_TMondata_tag& mon);
    int nLayout(int measure) const;

    std::unique_ptr<DNC_CCNCAPI> m_opEngine;
    QPointer<QWidget> m_opHost;
    QPointer<du_CStatusDlg> m_opStatus;
    QTimer m_oTimer;
    unsigned m_uPeriod = 0;
    int m_nLarge = 0;
    bool m_bKorean = false;
    bool m_bBusy = false;
    bool m_bShown = false;
    std::string m_sName, m_sPath;
};
