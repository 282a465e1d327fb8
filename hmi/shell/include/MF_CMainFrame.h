// The operator shell's main frame: it brings the control up (the two start-up halves), keeps it running
// on its timers, routes every window message to the screens and takes the control down in order.
//
// Start-up part 1 (nPreCreate) runs before the window is shown: the kernel manager, the system map and the
// parameters, the motion board, the block requests, the language. Part 2 (nOnCreate): the ladder program,
// the backup map, the blocks, the block feeders, the HMI base, the real-time processes of rtss.txt, the
// panel and the first screen. A failure on either road shows its message and gives its string number; the
// program then ends with exit code 2, and whatever it started is stopped (the kernel link and the process
// set stop their processes when they go).
//
// Everything runs on the user-interface thread except the heartbeat (a timer thread of its own). Drawing
// goes into a picture of the window that the paint event puts on the screen, so the timers draw as the
// screens expect, outside a paint event.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ScreenPlugin.h"
#include "qv/rt/shared_block.h"

struct MAP_TData;
struct MAP_TBData;
class MAP_CMapMnger;
class CPLCLoader;
class PA_CPAccess;
class CError;
class CBootWnd;
class MF_CAliveCheck;
class MF_CHeartbeat;
class MF_CKernelLink;
class MF_CPanel;
class MF_CProdHistory;
class MF_CRtProcesses;
class MF_CSerialKeys;
class MF_CWardenWatch;
struct MF_TSerialKeyMsg;
class QSystemTrayIcon;
struct GUI_TBitmap;

// Texts of the start-up's failures (string numbers of the shell).
enum MF_EString : int {
    kMF_StrNone = 0,
    kMF_StrEarlierWarden = 129,
    kMF_StrCantRunWarden = 130,
    kMF_StrNoKernelBlocks = 131,
    kMF_StrNoSystemMap = 132,
    kMF_StrNoParameters = 133,
    kMF_StrBMapTimeout = 134,
    kMF_StrSercosTimeout = 135,
    kMF_StrPlcTimeout = 136,
    kMF_StrNoPlcSteps = 137,
    kMF_StrNoBackupMap = 138,
    kMF_StrNoBatteryMap = 139,
    kMF_StrNoBlocks = 140,
    kMF_StrNoModules = 141,
    kMF_StrIdePro = 142,
    kMF_StrNoScreenFolder = 143, // the layout folder of the description files is missing
    kMF_StrNoScreens = 144,      // Wtrans.txt is missing or defines no screen
};
const char* MF_pszString(int id, bool korean);

// The main window's timers.
enum MF_ETimer : int {
    kMF_TimerRefresh = 1, // the current screen's refresh period
    kMF_TimerRequests = 2,
    kMF_TimerBlink = 3,
    kMF_TimerDisplays = 4,
    kMF_TimerReset = 5, // one shot: ends the reset pulse
    kMF_TimerBMapSave = 6,
    kMF_TimerSerialKeys = 7, // the serial key link, while its port is open
    kMF_Timers = 8,          // ids 1-7
};

// The shell's own messages.
enum : UINT { kMF_WmShellShutdown = WM_USER, kMF_WmTrayNotify = 11025 };
inline constexpr UINT kMF_WmQueryEndSession = 17; // the session ends: close at once, without a question

class MF_CMainFrame : public QWidget {
public:
    struct Hooks {
        std::function<void(int ms)> sleep;                         // every wait of the start-up and shut-down
        std::function<std::time_t()> now;                          // calendar seconds of the time counters
        std::function<void(const std::string& path)> openDocument; // the parameter log; none: not opened
        std::function<void()> shutdownSystem;                      // the PC's shut-down; none: not done
    };

    explicit MF_CMainFrame(std::string root, Hooks hooks = {});
    ~MF_CMainFrame() override;

    int nPreCreate(); // kMF_StrNone, or the string of the failure (its message shown)
    int nOnCreate();

    // One timer's work (the timers call it; tests call it by count).
    void vOnTimer(int id);
    bool timerActive(int id) const;
    int timerInterval(int id) const;

    // A window message of the main window, as the screens know them; the result.
    LPARAM lWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // A panel control's command (ids 2024-2042).
    bool bOnCommand(unsigned id);
    void vChangeScreen(int screen, int repaintBack);
    // Selects the main program of path 0 as the PLC's program select does: NAME.nc of the root's NC folder
    // (its case as found). False for a name that is refused or has no file; nothing is changed then.
    bool bSelectMainProgram(const std::string& name);

    // The shut-down in order (once); the process's exit code is 2 afterwards.
    void vShutdown();
    // Asks to close as the operator does (the question and the refusals of a close).
    bool bQueryClose();
    // The end of the session (a log-off, a termination signal): the shell closes in order as Alt+X closes
    // it, without the question and the refusals. Only once the start-up is done; nothing before.
    void vEndSession();

    int currentScreen() const { return m_nScreen; }
    bool startupDone() const { return m_bStartupDone; }
    MAP_TData* systemMap() const;
    MAP_TBData* backupMap() const { return m_tpBMap; }
    // True while the serial key link's port is open.
    bool serialKeysOpen() const;
    // The position loop's buffer (IP_BUF) while the shell has it, else nullptr.
    std::uint8_t* ipoBuffer() const { return m_oIpBuf ? m_oIpBuf->as<std::uint8_t>() : nullptr; }
    MF_CPanel* panel() const { return m_pPanel.get(); }
    CBootWnd* bootWindow() const { return m_pBoot.get(); }
    // The boot window's lines, kept after it is gone.
    struct BootLine {
        int x, y;
        std::string text;
        std::uint32_t colour;
    };
    const std::vector<BootLine>& bootLines() const { return m_vBootLines; }
    const QImage& picture() const { return m_oPicture; }
    int accessKind() const { return m_nAccess; }
    bool hasTrayIcon() const { return m_pTray != nullptr; }
    // The production history while it records (the database opened), else nullptr.
    MF_CProdHistory* prodHistory() const { return m_pHistory.get(); }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // start-up
    int nFail(int id, const char* caption = nullptr);
    int nFailPath(int id, const std::string& path); // a failure whose text names the missing file
    void vBoot(int x, int y, const char* text, std::uint32_t colour);
    void vWindowSize();
    std::string sLayoutFolder() const;
    void vReadVersion(std::string& text) const;
    void vRestoreRtFiles();
    void vStartTimer(int id, int ms);
    void vStopTimer(int id);
    void vRemoveNames(bool wardenDied); // wardenDied: the kernel manager died and removed none of its blocks
    void vWriteAllMapFiles();
    // drawing
    void vWithDc(const std::function<void(OD_CDC&)>& draw);
    void vPaintScreenBack(OD_CDC& dc);
    void vPaintPanelPictures(OD_CDC& dc);
    void vPaintAll();
    // timers
    void vTimerRequests(OD_CDC& dc);
    void vTimerBlink(OD_CDC& dc);
    void vModeToScreen();
    void vWatchPlcSignals();
    void vUpdateProgress();
    void vProgramSelect();
    void vSetMainProgram(const std::string& folder, const std::string& name);
    void vResetEdges();
    void vTimeCounters();
    bool bAlarmPresent() const;
    // routing
    void vOwnKeyDown(UINT key, OD_CDC& dc);
    void vResetKey();
    void vFunctionKeyWord(UINT msg, UINT key);
    void vHandOverEditor();
    bool bSerialKeyToFocus(const MF_TSerialKeyMsg& msg);
    bool bScreenDefined(int screen) const;
    // production history (MF_History.cpp)
    void vOpenProdHistory();
    void vUpdateProdHistory();
    int nSaveProdHistory();
    void vCloseProdHistory();

    std::uint32_t& rWord(std::size_t byte) const;
    double& rDouble(std::size_t byte) const;
    double& rBDouble(std::size_t byte) const;

    std::string m_sRoot;
    Hooks m_tHooks;
    bool m_bKorean = false;

    std::unique_ptr<MF_CKernelLink> m_pKernel;
    std::optional<qv::rt::SharedBlock> m_oBMap, m_oAutoPd, m_oDnc, m_oMdiPd, m_oAutoQue, m_oMdiQue, m_oIpBuf,
        m_oMapIo;
    MAP_TBData* m_tpBMap = nullptr;
    bool m_bBMapOnBoard = false;
    std::unique_ptr<MAP_CMapMnger> m_pMaps;
    std::unique_ptr<CError> m_pError;
    std::unique_ptr<CPLCLoader> m_pLadder;
    std::unique_ptr<PA_CPAccess> m_pAutoFeeder, m_pMdiFeeder;
    std::unique_ptr<MF_CRtProcesses> m_pRt;
    std::unique_ptr<MF_CSerialKeys> m_pSerialKeys;
    std::unique_ptr<MF_CAliveCheck> m_pAlive;
    std::unique_ptr<MF_CHeartbeat> m_pHeartbeat;
    std::unique_ptr<MF_CWardenWatch> m_pWardenWatch; // from the end of start-up to the shut-down
    std::unique_ptr<MF_CPanel> m_pPanel;
    std::unique_ptr<CBootWnd> m_pBoot;
    std::vector<BootLine> m_vBootLines;
    QSystemTrayIcon* m_pTray = nullptr;
    GUI_TBitmap* m_pPanelBottom = nullptr;
    GUI_TBitmap* m_pPanelRight = nullptr;
    std::string m_sLadderPath;
    bool m_bSercosLoaded = false;
    bool m_bHmiCreated = false;

    int m_nAccess = 0;
    double m_dFileBoardFound = 0; // the parameter file's value of the board-found double
    bool m_bPanel = false;
    bool m_bLarge = false;
    int m_nScreenW = 640, m_nScreenH = 480, m_nPanelDx = 0, m_nPanelDy = 0;
    int m_nScreen = -1;
    bool m_bStartupDone = false, m_bShown = false, m_bSaving = false, m_bShutDown = false;
    QImage m_oPicture;
    OD_CDC* m_pActiveDc = nullptr; // the painter's device context while one draws on the picture
    struct TPendingScreen {
        int screen;
        int repaintBack;
    };
    std::optional<TPendingScreen> m_oPendingScreen; // a screen change asked for while painting
    std::array<QTimer, kMF_Timers> m_aTimer;
    std::unique_ptr<MF_CProdHistory> m_pHistory;
    QTimer m_oHistoryTimer; // timer 345

    // timer state
    enum Latch { kLatchAuto, kLatchMdi, kLatchDnc, kLatchZrn, kLatchHandle, kLatchJog, kLatchEdit, kLatches };
    std::array<bool, kLatches> m_abLatch{};
    int m_nBlink = 1;
    bool m_bResetFromKey = false, m_bResetEcho = false, m_bResetEdge = false;
    int m_nBit30 = 0;
    bool m_bAlarmBaseSet = false, m_bEmergency = false, m_bOperation = false;
    std::time_t m_tPowerOnBase = 0, m_tAlarmBase = 0, m_tEmergencyBase = 0, m_tOperationBase = 0,
                m_tCycleBase = 0;
    double m_dAlarmTime = 0, m_dEmergencyTime = 0, m_dOperationTime = 0, m_dSavedCycle = 0,
           m_dSavedCutting = 0;
};
