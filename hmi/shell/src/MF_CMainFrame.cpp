// The main frame's start-up halves and its shut-down.
#include "MF_CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QSystemTrayIcon>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "CBootWnd.h"
#include "CError.h"
#include "CParamRangeDlg.h"
#include "FL_FileList.h"
#include "GUI_Bitmap.h"
#include "KM_Liveness.h"
#include "MAP_CMapMnger.h"
#include "MF_Board.h"
#include "MF_CKernelLink.h"
#include "MF_CNetShare.h"
#include "MF_CPanel.h"
#include "MF_CProdHistory.h"
#include "MF_CRtProcesses.h"
#include "MF_CSerialKeys.h"
#include "MF_CSupervision.h"
#include "MF_MainFrameMap.h"
#include "MF_MessageBox.h"
#include "MF_Registry.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"
#include "PA_CPAccess.h"
#include "PG_TAutoFIFO.h"
#include "PLC_CLoader.h"
#include "SL_DriveParam.h"
#include "ScreenBase.h"
#include "qv/rtframe/machine_names.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/sim_bus.h"

namespace fs = std::filesystem;
using namespace MF_Map;

namespace {

struct TString {
    int id;
    const char* english;
    const char* korean;
};
// The shell's string table, as the system has it.
constexpr TString kStrings[] = {
    {kMF_StrEarlierWarden, "Fail to close the running qvWarden.rtss.",
     "이전에 실행된 qvWarden.rtss를 종료 할 수 없습니다."},
    {kMF_StrCantRunWarden, "Can't run qvWarden.rtss.", "qvWarden.rtss를 실행할 수 없습니다."},
    {kMF_StrNoKernelBlocks, "Fail to open a shared memory.(Kernel Manager)",
     "공유 메모리를 열 수 없습니다.(Kernel Manager)"},
    {kMF_StrNoSystemMap, "Didn't open SYSTEM MAP memory. ", "SYSTEM MAP 메모리를 열지 못하였습니다."},
    {kMF_StrNoParameters, "Can't read a parameter file.", "파라미터 파일을 읽을 수가 없습니다."},
    {kMF_StrBMapTimeout, "Time-over to create BMap. ", "BMap 생성 시간 초과"},
    {kMF_StrSercosTimeout, "Time-over to create the shared memory for SERCOS.",
     "SERCOS 공유 메모리 생성 시간 초과"},
    {kMF_StrPlcTimeout, "Time-over to create the shared memory for PLC.", "PLC 공유 메모리 생성 시간 초과"},
    {kMF_StrNoPlcSteps, "Can't get step counts of PLC file!\n Make sure the PLC file.",
     "PLC 파일의 Step 수를 구할 수 없습니다!\nPLC 파일을 확인하여 주십시요."},
    {kMF_StrNoBackupMap, "Backup MAP memory is not created.", "BACKUP MAP 메모리를 생성하지 못하였습니다."},
    {kMF_StrNoBatteryMap, "Battery Backup MAP memory is not created.",
     "Battery BACKUP MAP 메모리를 생성하지 못하였습니다."},
    {kMF_StrNoBlocks, "Shared memory is not opened.", "공유 메모리를 열지 못하였습니다."},
    {kMF_StrNoModules, "S/W module is not created.", "S/W 모듈을 생성하지 못하였습니다."},
    {kMF_StrIdePro, "In using IDE-PRO, can't utilize a interval of saving, (PP 1416) in BMap.",
     "IDE-PRO를 사용할 경우, BMap 저장간격(PP 1416)을 사용할수 없음"},
    // Our own: the start stops where the operator would get a control without any screen.
    {kMF_StrNoScreenFolder, "The folder of the screen description files is missing:\n%s",
     "화면 설정 파일의 폴더가 없습니다:\n%s"},
    {kMF_StrNoScreens, "No screen is defined: %s is missing or names no screen.",
     "정의된 화면이 없습니다: %s 파일이 없거나 화면이 없습니다."},
};
constexpr const char* kSercosKorean =
    "SERCOS 공유 메모리 생성 시간 초과"; // shown first, whatever the language
constexpr const char* kCaptionError = "ERROR";
constexpr const char* kCaptionErrorMixed = "Error";
// The registry value that marks the machine's disk as an IDE-PRO one.
constexpr const char* kIdeProKey = "System\\CurrentControlSet\\Services\\QV";
constexpr const char* kIdeProValue = "XPE_TYPE";
constexpr const char* kIdePro = "IDE-PRO";
// The colours the screens index (0x00BBGGRR); the rest of the 50 entries are 0.
constexpr COLORREF kColours[] = {0x000000, 0xFFFFFF, 0x606060, 0x808080, 0xA0A0A0, 0xC0C0C0, 0xE0E0E0,
                                 0x000080, 0x0000FF, 0xCEDEFF, 0x008000, 0x66FFB3, 0xC1FFE0, 0x800000,
                                 0x994D00, 0xFF0000, 0xFF7171, 0xFFC8C8, 0x00FFFF, 0x67FFFF, 0xCEFFFF,
                                 0x944A10, 0x00FF00, 0xFFFFC6, 0x0084FF, 0xFF00FF};
constexpr std::uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kRed = 0x0000FF;
constexpr int kBootLinePause = 1000; // "Finish!" stays this long before the boot window goes
constexpr int kRestorePause = 100;   // after the real-time files are put back
constexpr int kFirstProgressLine = 5;
constexpr int kScreens = 200;
constexpr int kSerialKeyPeriod = 100; // ms between two looks at the serial keys

void vDefaultSleep(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

bool bIsOne(double v) {
    return std::fabs(v - 1.0) < 1e-6;
}
bool bIsZero(double v) {
    return std::fabs(v) < 1e-6;
}

} // namespace

const char* MF_pszString(int id, bool korean) {
    for (const TString& s : kStrings)
        if (s.id == id) return korean ? s.korean : s.english;
    return "";
}

MF_CMainFrame::MF_CMainFrame(std::string root, Hooks hooks)
    : QWidget(nullptr), m_sRoot(std::move(root)), m_tHooks(std::move(hooks)) {
    if (!m_sRoot.empty() && m_sRoot.back() != '/') m_sRoot += '/';
    if (!m_tHooks.sleep) m_tHooks.sleep = vDefaultSleep;
    if (!m_tHooks.now) m_tHooks.now = [] { return std::time(nullptr); };
    setWindowTitle("QVStation");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int id = 1; id < kMF_Timers; ++id) {
        m_aTimer[id].setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_aTimer[id], &QTimer::timeout, this, [this, id] { vOnTimer(id); });
    }
    m_aTimer[kMF_TimerReset].setSingleShot(false);
    // Alt+X and Alt+F4 end the shell whatever widget of its window has the focus (a module's grid takes
    // the keys before the window does).
    qApp->installEventFilter(this);
}

MF_CMainFrame::~MF_CMainFrame() {
    vShutdown();
}

MAP_TData* MF_CMainFrame::systemMap() const {
    return m_pKernel ? m_pKernel->systemMap() : nullptr;
}
std::uint32_t& MF_CMainFrame::rWord(std::size_t byte) const {
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(systemMap()) + byte);
}
double& MF_CMainFrame::rDouble(std::size_t byte) const {
    return *reinterpret_cast<double*>(reinterpret_cast<std::uint8_t*>(systemMap()) + byte);
}
double& MF_CMainFrame::rBDouble(std::size_t byte) const {
    return *reinterpret_cast<double*>(reinterpret_cast<std::uint8_t*>(m_tpBMap) + byte);
}

int MF_CMainFrame::nFail(int id, const char* caption) {
    MF_nMessageBox(m_pBoot ? static_cast<QWidget*>(m_pBoot.get()) : nullptr, MF_pszString(id, m_bKorean),
                   caption != nullptr ? caption : "QVStation", kMB_Ok | kMB_IconError);
    return id;
}

int MF_CMainFrame::nFailPath(int id, const std::string& path) {
    char text[1024];
    std::snprintf(text, sizeof text, MF_pszString(id, m_bKorean), path.c_str());
    MF_nMessageBox(m_pBoot ? static_cast<QWidget*>(m_pBoot.get()) : nullptr, text, kCaptionError,
                   kMB_Ok | kMB_IconError);
    return id;
}

void MF_CMainFrame::vBoot(int x, int y, const char* text, std::uint32_t colour) {
    m_vBootLines.push_back({x, y, text, colour});
    if (m_pBoot) {
        m_pBoot->vText(x, y, text, colour);
        // The start-up runs before the event loop: the window is mapped and drawn here, line by line.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_pBoot->repaint();
    } else {
        MF_vBootLine(x, y, text);
    }
}

std::string MF_CMainFrame::sLayoutFolder() const {
    return std::string(MAP_Layout::pszSys(*systemMap(), MAP_Layout::kbDataPath)) +
           (m_bLarge ? "HMIData_L/" : "HMIData_S/");
}

// ---- start-up part 1 ------------------------------------------------------------------------------------

int MF_CMainFrame::nPreCreate() {
    m_bKorean = MAP_CMapMnger::MAP_nGetLanguage() == 1042 || MAP_CMapMnger::MAP_nGetLanguage() == 2066;
    m_pKernel = std::make_unique<MF_CKernelLink>(m_sRoot, m_tHooks.sleep);
    if (!m_pKernel->bStopEarlier()) return nFail(kMF_StrEarlierWarden);
    if (!m_pKernel->bStart()) return nFail(kMF_StrCantRunWarden);
    if (!m_pKernel->bWaitBlocks()) return nFail(kMF_StrNoKernelBlocks);
    MAP_TData* map = systemMap();
    if (map == nullptr) return nFail(kMF_StrNoSystemMap);
    m_pMaps = std::make_unique<MAP_CMapMnger>(map);
    if (!m_pMaps->MAP_bReadSMapFile()) return nFail(kMF_StrNoParameters);

    // The motion board, through the simulated hardware of the installation.
    std::string why;
    if (const std::string hw = qv::sim::simHardwarePath(m_sRoot);
        fs::exists(hw) && !qv::sim::installSimHardware(hw, &why))
        std::fprintf(stderr, "[QVStation] %s: %s\n", hw.c_str(), why.c_str());
    m_dFileBoardFound = MAP_Atomic::dLoad(rDouble(kbBoardFound));
    m_nAccess = MF_nDetectBoard(*map);
    const double found = MAP_Atomic::dLoad(rDouble(kbBoardFound));
    m_bBMapOnBoard = !bIsZero(found) && !bIsZero(rDouble(kbBatteryRamOn));
    if (!m_pKernel->bRequestBackupMap(m_bBMapOnBoard, MAP_Layout::nTrunc(found) != 0))
        return nFail(kMF_StrBMapTimeout);
    if (!m_pKernel->bRequestSercos(MF_CKernelLink::nLastSercosAxis(*map))) {
        MF_nMessageBox(nullptr, kSercosKorean, "QVStation", kMB_Ok | kMB_IconError);
        return nFail(kMF_StrSercosTimeout);
    }
    m_pKernel->vStopPulse();

    const bool korean = m_bKorean;
    MAP_Text::vStore(MAP_Layout::pszSys(*map, MAP_Layout::kbLang), MAP_Layout::kLangCap,
                     korean ? "KOR" : "ENG");
    const std::string data =
        std::string(MAP_Layout::pszSys(*map, MAP_Layout::kbSysRoot)) + (korean ? "Data/KOR/" : "Data/ENG/");
    MAP_Text::vStore(MAP_Layout::pszSys(*map, MAP_Layout::kbDataPath), MAP_Layout::kDataPathCap,
                     data.c_str());

    const MF_TPanelFlag panel = MF_tReadPanelFlag(*map);
    m_bPanel = panel.present;
    m_bLarge = !bIsZero(rDouble(kbLargeLayout));
    m_pPanel = m_bPanel ? std::make_unique<MF_CPanel>(map, panel.firstX) : nullptr;
    vWindowSize();
    return kMF_StrNone;
}

void MF_CMainFrame::vWindowSize() {
    const double w = rDouble(kbWindowWidth), h = rDouble(kbWindowHeight);
    const int minW = m_bLarge ? 800 : 640, minH = m_bLarge ? 600 : 480;
    const int defW = m_bPanel ? (m_bLarge ? 960 : 800) : minW;
    const int defH = m_bPanel ? (m_bLarge ? 720 : 600) : minH;
    const int width = bIsZero(w) ? defW : std::max(minW, MAP_Layout::nTrunc(w, minW));
    const int height = bIsZero(h) ? defH : std::max(minH, MAP_Layout::nTrunc(h, minH));
    m_nScreenW = minW;
    m_nScreenH = minH;
    setFixedSize(width, height);
    m_oPicture = QImage(width, height, QImage::Format_RGB32);
    m_oPicture.fill(Qt::lightGray);
}

// ---- start-up part 2 ------------------------------------------------------------------------------------

void MF_CMainFrame::vReadVersion(std::string& text) const {
    std::ifstream f(sLayoutFolder() + "Version.txt");
    std::string line;
    if (f && std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += " " + line;
    }
}

void MF_CMainFrame::vRestoreRtFiles() {
    for (MF_ERtProc p : {kMF_Ipr, kMF_Ipo, kMF_Pos, kMF_Plc}) {
        const std::string& name = m_pRt->name(p);
        if (!MF_CRtProcesses::bNameAllowed(name)) continue;
        std::error_code ec; // a missing copy leaves the installed file as it is
        if (fs::exists(m_sRoot + "backup/" + name, ec))
            fs::copy_file(m_sRoot + "backup/" + name, m_sRoot + name, fs::copy_options::overwrite_existing,
                          ec);
    }
    m_tHooks.sleep(kRestorePause);
}

int MF_CMainFrame::nOnCreate() {
    MAP_TData* map = systemMap();
    // 1. The ladder program: the first of the root's PLC folder by name.
    const std::string root = MAP_Layout::pszSys(*map, MAP_Layout::kbSysRoot);
    m_sLadderPath = root;
    char** list = nullptr;
    const int n = FL_nGetFileList((root + "PLC/*.#LA").c_str(), &list, 0);
    if (n > 0 && list != nullptr) {
        FL_vSortFileName();
        m_sLadderPath = root + "PLC/" + list[0] + ".#LA";
        MAP_Text::vStore(MAP_Layout::pszSys(*map, MAP_Layout::kbLadderPath), MAP_Layout::kLadderPathCap,
                         m_sLadderPath.c_str());
    }
    if (list != nullptr) FL_vReleaseFileList();

    // 2. The PLC blocks for its step count.
    m_pLadder = std::make_unique<CPLCLoader>();
    unsigned long steps = 0;
    if (m_pLadder->GetStepNum(m_sLadderPath.c_str(), steps) != 0 && steps != 0) {
        if (!m_pKernel->bRequestPlc(static_cast<std::uint32_t>(steps))) return nFail(kMF_StrPlcTimeout);
    } else {
        MF_nMessageBox(nullptr, MF_pszString(kMF_StrNoPlcSteps, m_bKorean), kCaptionErrorMixed,
                       kMB_Ok | kMB_IconError);
        m_pKernel->bRequestPlc(0);
        return kMF_StrNoPlcSteps;
    }

    // 3-4. The backup map: the kernel manager's block, or the board's battery RAM.
    if (!m_bBMapOnBoard) {
        m_oBMap = qv::rt::SharedBlock::open(qv::rtframe::kBackupMapBlock.name);
        if (!m_oBMap || m_oBMap->size() < qv::rtframe::kBackupMapBlock.bytes)
            return nFail(kMF_StrNoBackupMap, kCaptionError);
        m_tpBMap = m_oBMap->as<MAP_TBData>();
    } else {
        m_tpBMap = static_cast<MAP_TBData*>(MF_pMapBatteryRam(m_nAccess));
        if (m_tpBMap == nullptr) return nFail(kMF_StrNoBatteryMap, kCaptionError);
    }
    m_pMaps->MAP_vSetBMap(m_tpBMap);
    m_pMaps->MAP_bReadBMapFile();
    m_pMaps->MAP_vReadMData();
    m_pMaps->MAP_vReadMCvtData();
    MAP_Atomic::vStore(*reinterpret_cast<std::uint8_t*>(MAP_Layout::pszSys(*map, MAP_Layout::kbPosOverrun)),
                       std::uint8_t{0});

    // 5. The boot window.
    m_pBoot = std::make_unique<CBootWnd>(std::string(MAP_Layout::pszSys(*map, MAP_Layout::kbDataPath)) +
                                             "Bmp/Syslogo.bmp",
                                         m_bLarge, m_bPanel);
    m_pBoot->show();
    if (bIsOne(rDouble(kbBoardFound))) {
        vBoot(370, 10, "NC Card is detected!", kYellow);
    } else {
        MF_nMessageBox(m_pBoot.get(), "NC Card isn't detected!", kCaptionError, kMB_Ok | kMB_IconError);
        vBoot(370, 10, "NC Card isn't detected!", kRed);
    }
    char machine[MAP_Layout::kAxisNameCap + 1] = {};
    m_pMaps->MAP_bGetMapData(9, machine);
    std::string version = machine;
    vReadVersion(version);
    vBoot(310, 290, version.c_str(), kYellow);
    vBoot(50, 10, "Success MAP", kWhite);

    // 6. The blocks of the real-time side.
    namespace rtf = qv::rtframe;
    auto open = [](const rtf::BlockSpec& b) {
        auto blk = qv::rt::SharedBlock::open(b.name);
        if (blk && blk->size() < b.bytes) blk.reset();
        return blk;
    };
    m_oAutoPd = open(rtf::kAutoProgDataBlock);
    m_oDnc = open(rtf::kDncBufferBlock);
    m_oMdiPd = open(rtf::kMdiProgDataBlock);
    m_oAutoQue = open(rtf::kAutoRingBlock);
    m_oMdiQue = open(rtf::kMdiRingBlock);
    m_oIpBuf = open(rtf::kIpoBufferBlock);
    m_oMapIo = open(rtf::kIoImageBlock);
    const int sercos = SL_nCreateSCMem(m_pMaps.get());
    m_bSercosLoaded = true;
    if (!m_oAutoPd || !m_oDnc || !m_oMdiPd || !m_oAutoQue || !m_oMdiQue || !m_oIpBuf || !m_oMapIo ||
        sercos != kSL_CreateOk)
        return nFail(kMF_StrNoBlocks, kCaptionError);
    vBoot(50, 30, "Success Shared Memory", kWhite);
    std::memset(m_oIpBuf->data(), 0, rtf::kIpoBufferBlock.bytes);
    std::memset(m_oMapIo->data(), 0, rtf::kIoImageBlock.bytes);

    // 7. The modules of the shell.
    m_pError = std::make_unique<CError>(map);
    m_pAutoFeeder =
        std::make_unique<PA_CPAccess>(m_pMaps.get(), m_oAutoPd->as<PA_TPData>(), m_oDnc->as<PA_TPDNCBuff>(),
                                      0, 0, 1, m_oAutoQue->as<PG_TAFQue>());
    m_pMdiFeeder = std::make_unique<PA_CPAccess>(m_pMaps.get(), m_oMdiPd->as<PA_TPData>(), nullptr, 1, 0, 1,
                                                 m_oMdiQue->as<PG_TAFQue>());
    if (!m_pAutoFeeder->PA_bIsRunning() || !m_pMdiFeeder->PA_bIsRunning())
        return nFail(kMF_StrNoModules, kCaptionError);
    vBoot(50, 50, "Success S/W Module", kWhite);

    // 8-9. The ladder program and the SERCOS drive parameters.
    if (m_pLadder->bLoadLadderFile(m_sLadderPath.c_str()) != 0) {
        vBoot(50, 70, "Success PLC Data", kWhite);
    } else {
        MF_nMessageBox(m_pBoot.get(), "Fail PLC Data", kCaptionError, kMB_Ok | kMB_IconError);
        vBoot(50, 70, "Fail PLC Data", kRed);
    }
    const bool drives = SL_bLoadPD() != 0;
    vBoot(50, 90, drives ? "Success SERCOS Data" : "Fail SERCOS Data", drives ? kWhite : kRed);

    // 10-11. The HMI base; the real-time processes only with every parameter in range. Without its
    // description files the control would come up with nothing to show: the start stops and says what is
    // missing.
    if (!std::filesystem::is_directory(sLayoutFolder()))
        return nFailPath(kMF_StrNoScreenFolder, sLayoutFolder());
    {
        // The HMI base writes its loading progress on the boot window.
        QPainter p(&m_pBoot->overlay());
        OD_CDC boot(&p);
        // Its white lines are drawn opaque: on the black of the boot window's device context.
        boot.vSetBkColor(0x000000);
        OD_vCreateOperData(this, map, m_tpBMap, 0, 0, m_pMaps.get(), &boot, kFirstProgressLine);
    }
    m_pBoot->repaint();
    m_bHmiCreated = true;
    if (OD_nGetFirstScreen() == -1) return nFailPath(kMF_StrNoScreens, sLayoutFolder() + "Wtrans.txt");
    OD_vCloseParamOutOfRangeFile();
    m_pRt = std::make_unique<MF_CRtProcesses>(map, root, m_tHooks.sleep);
    if (OD_bIsParamOutOfRange() == 0) {
        m_pRt->vReadRtssList(sLayoutFolder() + "rtss.txt");
    } else {
        m_pRt->vClearNames();
        CParamRangeDlg(m_pBoot.get(), m_bKorean).nShow();
        if (m_tHooks.openDocument) m_tHooks.openDocument(root + "ParameterLog.txt");
    }
    vRestoreRtFiles();

    // 13. The real-time processes, each waited for; the gate stays shut until the end.
    MAP_Atomic::vStore(*reinterpret_cast<std::uint8_t*>(MAP_Layout::pszSys(*map, MAP_Layout::kbStartGate)),
                       std::uint8_t{0});
    const auto ready = m_pRt->aStartAll();
    if (m_pRt->startFailed()) m_pError->vSetError(CError::kRtStartFailed);
    constexpr int kLineY[kMF_RtProcs] = {35, 60, 85, 110};
    for (MF_ERtProc p : {kMF_Ipr, kMF_Ipo, kMF_Plc, kMF_Pos})
        vBoot(370, kLineY[p], MF_CRtProcesses::sBootText(p, ready[p]).c_str(),
              MF_CRtProcesses::ulBootColour(ready[p]));

    // 15. Colours and plug-ins.
    COLORREF colours[50] = {};
    std::memcpy(colours, kColours, sizeof kColours);
    OD_vSetColor(colours);
    vBoot(50, 250, "Creating ASF", kWhite);
    OD_vCommAsfCreate(this, 0, m_pMaps.get(), 0);
    for (int s = 0; s < kScreens; ++s)
        OD_vAsfCreate(s, this, 0, m_pMaps.get(), 0);

    // 16-17. The panel, in the bands right of and below the screen.
    m_nPanelDx = m_bLarge ? 160 : 0;
    m_nPanelDy = m_bLarge ? 120 : 0;
    if (m_pPanel) {
        const std::string bmp = std::string(MAP_Layout::pszSys(*map, MAP_Layout::kbDataPath)) + "Bmp/";
        GUI_bCreateBitmap((bmp + "Op_b.bmp").c_str(), &m_pPanelBottom);
        GUI_bCreateBitmap((bmp + "Op_r.bmp").c_str(), &m_pPanelRight);
        m_pPanel->bCreate(this, m_nPanelDx, m_nPanelDy);
    }
    vBoot(50, 270, "Success Open HMI", kWhite);

    // 19. The first screen and the timers.
    m_nScreen = OD_nGetFirstScreen();
    MAP_Atomic::vStore(rDouble(kbScreenRequest), static_cast<double>(m_nScreen));
    MAP_Atomic::vStore(rWord(kbCurrentScreen), static_cast<std::uint32_t>(m_nScreen));
    if (m_nScreen != -1) {
        OD_vSetCurScreen(m_nScreen);
        vStartTimer(kMF_TimerRefresh, OD_nGetScrRRate(m_nScreen));
        vStartTimer(kMF_TimerRequests, 100);
        vStartTimer(kMF_TimerBlink, 300);
        vStartTimer(kMF_TimerDisplays, 100);
    }
    // The power-on time counts from here until the window is shown (and from then on).
    m_tPowerOnBase = m_tHooks.now();
    vBoot(50, 290, "Finish!", kYellow);
    m_tHooks.sleep(kBootLinePause);
    m_pBoot.reset();

    // 21. Periodic backup-map saves, only of the block (the battery RAM keeps itself).
    const double period = rDouble(kbBMapSavePeriod);
    if (!m_bBMapOnBoard && !bIsZero(period)) {
        m_bSaving = true;
        vStartTimer(kMF_TimerBMapSave, MAP_Layout::nTrunc(period));
    }
    // On an IDE-PRO disk the backup map is not saved by the period.
    if (MF_sRegistryValue(m_sRoot, kIdeProKey, kIdeProValue) == kIdePro) {
        MF_nMessageBox(this, MF_pszString(kMF_StrIdePro, m_bKorean), "QVStation", kMB_Ok | kMB_IconWarning);
        m_bSaving = false;
        vStopTimer(kMF_TimerBMapSave);
    }

    // 22. The serial key link, when the DNC link has a port number.
    m_pSerialKeys = std::make_unique<MF_CSerialKeys>(
        map, m_pError.get(), [this](const MF_TSerialKeyMsg& msg) { return bSerialKeyToFocus(msg); });
    if (m_pSerialKeys->bStart()) vStartTimer(kMF_TimerSerialKeys, kSerialKeyPeriod);

    // 23. The gate opens last: from now on the position loop's tick runs.
    m_pAlive = std::make_unique<MF_CAliveCheck>(map, m_pError.get());
    m_pAlive->vClear();
    MAP_Atomic::vStore(*reinterpret_cast<std::uint8_t*>(MAP_Layout::pszSys(*map, MAP_Layout::kbStartGate)),
                       std::uint8_t{1});

    // 24. The production history.
    vOpenProdHistory();

    // 25. The history folder shared on the network (where Samba's user shares can be made), the ladder
    // files copied beside it.
    {
        MF_CNetShare share;
        MF_vShareHistoryFolder(m_sRoot, share);
    }

    // 26-28. Start-up done; the heartbeat, the MDI editor, the tray icon.
    m_bStartupDone = true;
    m_pHeartbeat = std::make_unique<MF_CHeartbeat>(m_pKernel->ctrl());
    m_pHeartbeat->bStart();
    m_pWardenWatch = std::make_unique<MF_CWardenWatch>(map);
    vHandOverEditor();
    if (QSystemTrayIcon::isSystemTrayAvailable() && QGuiApplication::platformName() != "offscreen") {
        m_pTray = new QSystemTrayIcon(this);
        m_pTray->setToolTip("QV");
        QObject::connect(m_pTray, &QSystemTrayIcon::activated, this,
                         [this](QSystemTrayIcon::ActivationReason r) {
                             if (r != QSystemTrayIcon::DoubleClick) return;
                             m_pTray->hide();
                             showNormal();
                         });
        if (MAP_Layout::nTrunc(rDouble(kbStartHidden)) == 1) {
            m_pTray->show();
            QTimer::singleShot(0, this, [this] { hide(); });
        }
    }
    return kMF_StrNone;
}

bool MF_CMainFrame::serialKeysOpen() const {
    return m_pSerialKeys && m_pSerialKeys->bOpen();
}

bool MF_CMainFrame::bSerialKeyToFocus(const MF_TSerialKeyMsg& msg) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return false;
    if (focus == this) {
        lWindowProc(msg.message, msg.wParam, 1);
        return true;
    }
    MF_vSendKeyToWidget(focus, msg);
    return true;
}

void MF_CMainFrame::vHandOverEditor() {
    if (m_pMdiFeeder) m_pMdiFeeder->PA_vSetEditor(PA_pEditorFromMap(MAP_Atomic::dLoad(rDouble(kbMdiEditor))));
}

void MF_CMainFrame::vStartTimer(int id, int ms) {
    if (id <= 0 || id >= kMF_Timers) return;
    if (ms <= 0) {
        m_aTimer[id].stop();
        return;
    }
    m_aTimer[id].start(ms);
}
void MF_CMainFrame::vStopTimer(int id) {
    if (id > 0 && id < kMF_Timers) m_aTimer[id].stop();
}
bool MF_CMainFrame::timerActive(int id) const {
    if (id == kMF_TimerHistory) return m_oHistoryTimer.isActive();
    return id > 0 && id < kMF_Timers && m_aTimer[id].isActive();
}
int MF_CMainFrame::timerInterval(int id) const {
    if (id == kMF_TimerHistory) return m_oHistoryTimer.interval();
    return id > 0 && id < kMF_Timers ? m_aTimer[id].interval() : 0;
}

// ---- closing and shut-down ------------------------------------------------------------------------------

void MF_CMainFrame::vWriteAllMapFiles() {
    if (!m_pMaps) return;
    // Whether a board was found is a fact of this start on this PC, written by the detection at every
    // start: the parameter file keeps its own value, so that a run without the detection (a tool, the
    // headless run) never takes a board for present that it has not looked for.
    double& found = rDouble(kbBoardFound);
    const double detected = MAP_Atomic::dLoad(found);
    MAP_Atomic::vStore(found, m_dFileBoardFound);
    m_pMaps->MAP_vWriteAllMapFile();
    MAP_Atomic::vStore(found, detected);
}

void MF_CMainFrame::vRemoveNames(bool wardenDied) {
    // The kernel manager leaves the blocks the shell still mapped, and semaphore counts outlive their
    // users: the one who started the machine removes what nobody maps any more, so no named object is left.
    // A kernel manager that died removed none of its blocks.
    if (wardenDied) {
        KM_vRemoveUnmappedBlocks();
    } else {
        for (const qv::rtframe::BlockSpec& b :
             {qv::rtframe::kKernelControlBlock, qv::rtframe::kSystemMapBlock})
            if (!KM_bMappedElsewhere(b.name)) qv::rt::SharedBlock::remove(b.name);
    }
    qv::rtframe::removeMachineSemaphores();
    // The simulated boards' window files and whatever else the run kept in its run-time folder.
    qv::sim::removeRunFolder();
}

bool MF_CMainFrame::bQueryClose() {
    if (systemMap() == nullptr || !m_bStartupDone) return true;
    if (MAP_Atomic::bTestBit(rWord(kbSignalF18072), kBitSessionEnd)) return true;
    if (bIsOne(MAP_Atomic::dLoad(rDouble(kbNoClose)))) return false;
    QWidget* focus = QApplication::focusWidget();
    bool close = false;
    if (MAP_Atomic::bTestBit(rWord(kbSignalF18080), kBitAutomatic)) {
        MF_nMessageBox(this,
                       m_bKorean ? "자동운전 중에는 종료할 수 없습니다."
                                 : "This Program can't exit on Auto Running.",
                       m_bKorean ? "경고" : "Warnning", kMB_Ok | kMB_IconWarning);
    } else {
        close = MF_nMessageBox(this, m_bKorean ? "정말로 종료 하시겠습니까?" : "Do you want really to exit?",
                               m_bKorean ? "질문" : "Question", kMB_YesNo) == kID_Yes;
    }
    if (focus != nullptr) focus->setFocus();
    return close;
}

void MF_CMainFrame::vEndSession() {
    if (!m_bStartupDone || systemMap() == nullptr) return;
    MAP_Atomic::vSetBit(rWord(kbSignalF18072), kBitSessionEnd, true);
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void MF_CMainFrame::closeEvent(QCloseEvent* e) {
    if (!m_bShutDown && !bQueryClose()) {
        e->ignore();
        return;
    }
    e->accept();
    vShutdown();
    QCoreApplication::exit(2);
}

void MF_CMainFrame::vShutdown() {
    if (m_bShutDown) return;
    m_bShutDown = true;
    MAP_TData* map = systemMap();
    // 1-2. The heartbeat ends; the gate closes, so the position loop's tick stops pacing. The kernel
    // manager's end from here on is the one the shell asks for.
    if (m_pHeartbeat) m_pHeartbeat->vStop();
    const bool wardenDied = m_pWardenWatch && m_pWardenWatch->dead();
    m_pWardenWatch.reset();
    m_bStartupDone = false;
    if (map != nullptr)
        MAP_Atomic::vStore(
            *reinterpret_cast<std::uint8_t*>(MAP_Layout::pszSys(*map, MAP_Layout::kbStartGate)),
            std::uint8_t{0});
    // 3. The last save of the production history.
    vCloseProdHistory();
    vStopTimer(kMF_TimerBMapSave);
    // 5. The serial key link: its transfer aborted, the port disconnected, the engine gone.
    if (m_pSerialKeys) m_pSerialKeys->vStop();
    vStopTimer(kMF_TimerSerialKeys);
    m_pSerialKeys.reset();
    // 6-7. The panel, the timers, the block feeders.
    m_pPanel.reset();
    GUI_vDestroyBitmap(m_pPanelBottom);
    GUI_vDestroyBitmap(m_pPanelRight);
    m_pPanelBottom = m_pPanelRight = nullptr;
    for (int id = 1; id < kMF_Timers; ++id)
        vStopTimer(id);
    m_pAutoFeeder.reset();
    m_pMdiFeeder.reset();
    // 8. The real-time processes: interpreter, position loop, interpolator, PLC executor.
    if (m_pRt) m_pRt->vStopAll();
    // 9. The screens.
    if (m_bHmiCreated) {
        OD_vCommAsfHide();
        if (m_nScreen >= 0) OD_vAsfHide(m_nScreen);
        OD_vCommAsfDestroy();
        for (int s = 0; s < kScreens; ++s)
            OD_vAsfDestroy(s);
        OD_vReleaseOperData();
        m_bHmiCreated = false;
    }
    // 10-11. The ladder program, the map files, the modules.
    if (m_pLadder) m_pLadder->bUnloadLadderFile();
    if (m_tpBMap != nullptr) vWriteAllMapFiles();
    m_pMaps.reset();
    m_pLadder.reset();
    m_pAlive.reset();
    m_pError.reset();
    m_pRt.reset();
    // 12-13. The backup map and the blocks.
    if (m_bBMapOnBoard) MF_vReleaseBatteryRam(m_nAccess);
    m_tpBMap = nullptr;
    m_oBMap.reset();
    m_oAutoPd.reset();
    m_oDnc.reset();
    m_oAutoQue.reset();
    m_oMdiPd.reset();
    m_oMdiQue.reset();
    m_oIpBuf.reset();
    m_oMapIo.reset();
    if (m_bSercosLoaded) SL_vDestroySCMem();
    m_bSercosLoaded = false;
    // 14. The kernel manager last.
    const bool started = m_pKernel && m_pKernel->pid() != 0;
    // A kernel manager that had to be signalled may have left its blocks, as one that died.
    const bool orderly = !m_pKernel || m_pKernel->bStop();
    m_pKernel.reset();
    m_pHeartbeat.reset();
    if (started) vRemoveNames(wardenDied || !orderly);
    delete m_pTray;
    m_pTray = nullptr;
}
