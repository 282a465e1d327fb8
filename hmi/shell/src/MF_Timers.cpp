// The main frame's timers and the map request protocols they serve.
#include "MF_CMainFrame.h"

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "FL_FindNoCase.h"
#include "MAP_CMapMnger.h"
#include "MF_CPanel.h"
#include "MF_CProdHistory.h"
#include "MF_CSerialKeys.h"
#include "MF_CSupervision.h"
#include "MF_MainFrameMap.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PA_CPAccess.h"
#include "ScreenBase.h"

using namespace MF_Map;

namespace {

constexpr int kPath = 0;

// Mode of path 0 to screen: the latch that makes each change of mode act once, the feeder's source and the
// screen shown.
enum EFeeder { kNoFeeder, kAutoFeeder, kMdiFeeder };
struct TModeRow {
    int mode;
    int latch;
    EFeeder feeder;
    int method;
    int screen;
};
enum {
    kModeAuto = 0,
    kModeMdi = 1,
    kModeDnc = 2,
    kModeZrn = 3,
    kModeJog = 4,
    kModeMpg = 5,
    kModeStep = 6,
    kModeEdit = 7
};
enum { kLAuto, kLMdi, kLDnc, kLZrn, kLHandle, kLJog, kLEdit };
constexpr TModeRow kModeRows[] = {
    {kModeAuto, kLAuto, kAutoFeeder, PA_METHOD_FILE, 0}, {kModeMdi, kLMdi, kMdiFeeder, PA_METHOD_DIRECT, 5},
    {kModeDnc, kLDnc, kAutoFeeder, PA_METHOD_DNC, 3},    {kModeZrn, kLZrn, kNoFeeder, 0, 1},
    {kModeEdit, kLEdit, kAutoFeeder, PA_METHOD_FILE, 4},
};
constexpr int kHandleScreen = 95, kJogScreen = 2;

// F24: the key a reset from the machine is echoed as, so that the screens see it as the reset key.
constexpr UINT kVkF24 = 135;

// Alarm summary bits and their groups of alarm words (byte, count).
struct TGroup {
    std::size_t byte;
    int words;
};
struct TSummary {
    int bit;
    TGroup groups[2];
};
constexpr TSummary kSummary[] = {
    {2, {{21248, 20}, {0, 0}}},
    {0, {{21328, 10}, {0, 0}}},
    {1, {{21408, 10}, {0, 0}}},
    {3, {{21368, 10}, {5648, 50}}},
};

} // namespace

void MF_CMainFrame::vWithDc(const std::function<void(OD_CDC&)>& draw) {
    // One painter on the picture at a time: drawing asked for while it paints (a message routed from a
    // timer, a key handled inside another) goes through the painter already open.
    if (m_pActiveDc != nullptr) {
        draw(*m_pActiveDc);
        return;
    }
    QRect touched;
    {
        QPainter p(&m_oPicture);
        OD_CDC dc(&p);
        m_pActiveDc = &dc;
        draw(dc);
        m_pActiveDc = nullptr;
        p.end();
        touched = dc.oTouched();
    }
    // Only what was drawn is shown again: a repaint of the whole window would repaint every control on
    // it, and a control that asks the window for its colours while it paints would start the next round.
    if (!touched.isEmpty()) update(touched);
    // A screen change asked for while painting is carried out now, with a painter of its own; the last
    // request wins, as it would have had the changes run one after the other.
    while (m_oPendingScreen) {
        const TPendingScreen next = *m_oPendingScreen;
        m_oPendingScreen.reset();
        vChangeScreen(next.screen, next.repaintBack);
    }
}

void MF_CMainFrame::vOnTimer(int id) {
    if (!m_bStartupDone || m_nScreen == -1 || systemMap() == nullptr) return;
    if (id == kMF_TimerHistory) { // draws nothing
        nSaveProdHistory();
        return;
    }
    vWithDc([&](OD_CDC& dc) {
        switch (id) {
        case kMF_TimerRefresh:
            if (m_bShown) {
                OD_vCommAsfRefresh();
                OD_vAsfRefresh(m_nScreen);
            }
            break;
        case kMF_TimerRequests:
            vTimerRequests(dc);
            break;
        case kMF_TimerBlink:
            vTimerBlink(dc);
            break;
        case kMF_TimerDisplays:
            if (m_bShown) {
                OD_vDrawVData(&dc, m_nScreen, 0);
                OD_vDrawAxisData(&dc, m_nScreen, 0);
                OD_vRefresh(m_nScreen);
            }
            break;
        case kMF_TimerReset:
            MAP_Atomic::vSetBit(rWord(kbSignalF18072), kBitResetKey, false);
            vStopTimer(kMF_TimerReset);
            break;
        case kMF_TimerBMapSave:
            if (m_pMaps) m_pMaps->MAP_bUpdateBMapFile();
            break;
        case kMF_TimerSerialKeys:
            if (m_pSerialKeys) m_pSerialKeys->vTick();
            break;
        default:
            break;
        }
    });
}

bool MF_CMainFrame::bAlarmPresent() const {
    for (int i = 0; i < kAlarmWordsA; ++i)
        if (MAP_Atomic::ulLoad(rWord(kbAlarmWordsA + 4 * i)) != 0) return true;
    for (int i = 0; i < kAlarmWordsB; ++i)
        if (MAP_Atomic::ulLoad(rWord(kbAlarmWordsB + 4 * i)) != 0) return true;
    return false;
}

void MF_CMainFrame::vTimerRequests(OD_CDC& dc) {
    if (m_pWardenWatch) m_pWardenWatch->bLook(); // before the alarm check, which then shows its alarm
    OD_vCheckAlmOpData(&dc, m_nScreen);
    vWatchPlcSignals();
    // Alarm time.
    const std::time_t now = m_tHooks.now();
    if (!m_bAlarmBaseSet) {
        m_tAlarmBase = now;
        m_bAlarmBaseSet = true;
    }
    if (bAlarmPresent()) m_dAlarmTime += std::difftime(now, m_tAlarmBase);
    m_tAlarmBase = now;

    vModeToScreen();
    // The screen request of the map.
    const int requested = MAP_Layout::nTrunc(MAP_Atomic::dLoad(rDouble(kbScreenRequest)), -1);
    if (requested != m_nScreen) vChangeScreen(requested, 1);
    // The PLC's screen request: a level handshake.
    std::uint32_t& ack = rWord(kbPlcScreenAck);
    const bool req = MAP_Atomic::bTestBit(rWord(kbPlcScreenReq), 0);
    if (req && !MAP_Atomic::bTestBit(ack, 0)) {
        vChangeScreen(static_cast<int>(MAP_Atomic::ulLoad(rWord(kbPlcScreen))), 1);
        MAP_Atomic::vSetBit(ack, 0, true);
    } else if (!req && MAP_Atomic::bTestBit(ack, 0)) {
        MAP_Atomic::vSetBit(ack, 0, false);
    }
    // The interpreter's save request (element + 1 in the map, so element 0 can be saved too).
    if (m_pMaps) m_pMaps->MAP_bServeWriteRequest();
    vProgramSelect();
    // Shut-down requests of the PLC and of the position loop.
    const bool plcShutdown = MAP_Atomic::bTestBit(rWord(kbShutdownReq), kBitShutdownReq);
    const bool posShutdown = MAP_Atomic::ucLoad(*reinterpret_cast<const std::uint8_t*>(
                                 MAP_Layout::pszSys(*systemMap(), MAP_Layout::kbPosOverrun))) != 0;
    if (plcShutdown || posShutdown) {
        vWriteAllMapFiles();
        lWindowProc(kMF_WmShellShutdown, 0, 0);
        // No question: the request is the machine's.
        MAP_Atomic::vSetBit(rWord(kbSignalF18072), kBitSessionEnd, true);
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    vUpdateProgress();
    vResetEdges();
    // Emergency time.
    const bool notEmergency = MAP_Atomic::bTestBit(rWord(kbSignalF18048), kBitNotEmergency);
    if (!m_bEmergency && !notEmergency) {
        m_bEmergency = true;
        m_tEmergencyBase = now;
    } else if (m_bEmergency && notEmergency) {
        m_dEmergencyTime += std::difftime(now, m_tEmergencyBase);
        m_bEmergency = false;
    }
}

void MF_CMainFrame::vModeToScreen() {
    const int mode = m_pMaps ? m_pMaps->MAP_nGetMode(kPath) : -1;
    const bool modePicks = std::fabs(MAP_Atomic::dLoad(rDouble(kbModeScreens))) < 1e-6;
    // On the soft operator panel the operator turns its mode selector, often by several positions: the
    // panel stays, so that every mode can be reached from it (the mode's screen is F9 away).
    const bool onSoftPanel = m_nScreen == kMF_SoftPanelScreen;
    auto act = [&](int latch, int screen, bool always) {
        if (m_abLatch[static_cast<std::size_t>(latch)]) return;
        m_abLatch.fill(false);
        m_abLatch[static_cast<std::size_t>(latch)] = true;
        if ((modePicks || always) && !onSoftPanel) vChangeScreen(screen, 1);
    };
    if (mode == kModeJog || mode == kModeMpg || mode == kModeStep) {
        const auto handle =
            *reinterpret_cast<const std::uint8_t*>(MAP_Layout::pszSys(*systemMap(), kbHandleScreen));
        if ((MAP_Atomic::ucLoad(handle) & 1u) != 0)
            act(kLHandle, kHandleScreen, true);
        else
            act(kLJog, kJogScreen, false);
        return;
    }
    for (const TModeRow& r : kModeRows) {
        if (r.mode != mode) continue;
        if (m_abLatch[static_cast<std::size_t>(r.latch)]) return;
        if (r.feeder == kAutoFeeder && m_pAutoFeeder) m_pAutoFeeder->PA_vSetMethod(r.method);
        if (r.feeder == kMdiFeeder && m_pMdiFeeder) m_pMdiFeeder->PA_vSetMethod(r.method);
        act(r.latch, r.screen, false);
        return;
    }
}

void MF_CMainFrame::vWatchPlcSignals() {
    std::uint32_t& summary = rWord(kbAlarmSummary);
    if (MAP_Atomic::ulLoad(summary) == 0) return;
    for (const TSummary& s : kSummary) {
        bool zero = true;
        for (const TGroup& g : s.groups)
            for (int i = 0; i < g.words; ++i)
                zero = zero && MAP_Atomic::ulLoad(rWord(g.byte + 4 * static_cast<std::size_t>(i))) == 0;
        if (zero) MAP_Atomic::vSetBit(summary, s.bit, false);
    }
}

void MF_CMainFrame::vUpdateProgress() {
    double& main = rDouble(kbProgressMain);
    double& sub = rDouble(kbProgressSub);
    if (!MAP_Atomic::bTestBit(rWord(kbSignalF18080), kBitAutomatic) || !m_pMaps) {
        MAP_Atomic::vStore(main, 0.0);
        MAP_Atomic::vStore(sub, 0.0);
        return;
    }
    char name[MAP_Layout::kProgNameCap] = {};
    std::uint32_t line = 0;
    std::int32_t pos = 0;
    m_pMaps->MAP_vGetAutoBlkData(kPath, name, sizeof name, line, pos);
    char folder[MAP_Layout::kNCPathCap] = {};
    m_pMaps->MAP_vGetNCPath(kPath, folder, sizeof folder);
    char mainName[MAP_Layout::kProgNameCap] = {};
    m_pMaps->MAP_vGetMainProg(kPath, mainName, sizeof mainName);
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::string(folder) + name + ".nc", ec);
    const int percent =
        ec || size == 0 ? 0 : static_cast<int>(static_cast<double>(pos) / static_cast<double>(size) * 100.0);
    MAP_Atomic::vStore(std::string(name) == mainName ? main : sub, static_cast<double>(percent));
}

void MF_CMainFrame::vProgramSelect() {
    std::uint32_t& ack = rWord(kbProgSelectAck);
    const bool req = MAP_Atomic::bTestBit(rWord(kbProgSelectReq), kBitProgSelect);
    if (req && !MAP_Atomic::bTestBit(ack, kBitProgSelect) &&
        !MAP_Atomic::bTestBit(rWord(kbSignalF18080), kBitAutomatic)) {
        const std::string root = MAP_Layout::pszSys(*systemMap(), MAP_Layout::kbSysRoot);
        char number[16];
        std::snprintf(number, sizeof number, "%04d",
                      static_cast<int>(MAP_Atomic::ulLoad(rWord(kbProgNumber))));
        const std::string path = root + "NC/" + number + ".NC";
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            vSetMainProgram(root + "NC/", number);
            MAP_Atomic::vSetBit(ack, kBitProgSelect, true);
            std::fclose(f);
        } else {
            MAP_Atomic::vSetBit(rWord(kbProgSelectError), kBitProgSelectError, true);
        }
    } else if (!req && MAP_Atomic::bTestBit(ack, kBitProgSelect)) {
        MAP_Atomic::vSetBit(ack, kBitProgSelect, false);
    }
}

void MF_CMainFrame::vSetMainProgram(const std::string& folder, const std::string& name) {
    m_pMaps->MAP_vSetNCPath(kPath, folder.c_str());
    m_pMaps->MAP_vSetMainProg(kPath, name.c_str());
    m_pMaps->MAP_vSetSubProg(kPath, name.c_str());
    m_pMaps->MAP_vSetAutoBlkData(kPath, name.c_str(), 0, 0);
}

bool MF_CMainFrame::bSelectMainProgram(const std::string& name) {
    if (!m_pMaps || systemMap() == nullptr) return false;
    // The name becomes a file name in the NC folder: nothing that could lead out of it, nothing the
    // program fields could not hold.
    if (name.empty() || name.size() >= MAP_Layout::kProgNameCap ||
        name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    const std::string folder = std::string(MAP_Layout::pszSys(*systemMap(), MAP_Layout::kbSysRoot)) + "NC/";
    // The feeder finds "<name>.nc" whatever the case of its spelling; so does this check.
    if (!FL_bFindFileNoCase(folder, name + ".nc")) return false;
    vSetMainProgram(folder, name);
    return true;
}

void MF_CMainFrame::vResetEdges() {
    const bool reset = MAP_Atomic::bTestBit(rWord(kbSignalF18072), kBitResetRunning);
    std::uint32_t& kept = rWord(kbKeptAlarm);
    if (!m_bResetEdge && reset) {
        m_bResetEdge = true;
        // A reset from the machine reaches the screens as the reset key, without a second pulse.
        if (!m_bResetFromKey) {
            m_bResetEcho = true;
            lWindowProc(WM_KEYDOWN, kVkF24, 1);
        }
        m_bResetFromKey = false;
    } else if (m_bResetEdge && !reset) {
        m_bResetEdge = false;
        if (m_nBit30 == 0 && MAP_Atomic::bTestBit(kept, kBitKeptAlarm)) m_nBit30 = 1;
        OD_vResetAlmData();
        OD_vResetOpData();
        MAP_Atomic::ulClearBits(rWord(kbAlarmSummary), 0xFu);
        if (m_nBit30 == 1) {
            MAP_Atomic::vSetBit(kept, kBitKeptAlarm, true);
            m_nBit30 = 2;
        } else if (m_nBit30 == 2) {
            m_nBit30 = 0;
        }
    }
}

void MF_CMainFrame::vTimerBlink(OD_CDC& dc) {
    if (m_bShown) {
        OD_vDrawCursor(&dc, m_nScreen, m_nBlink % 2);
        switch (m_nBlink % 4) {
        case 1:
            OD_vDrawAlmOpData(&dc, m_nScreen, 1);
            ++m_nBlink;
            break;
        case 0:
            OD_vDrawAlmOpData(&dc, m_nScreen, 0);
            m_nBlink = 1;
            break;
        default:
            ++m_nBlink;
            break;
        }
    }
    vTimeCounters();
    // Once the kernel manager died the shell itself stopped the real-time processes: their silence is not
    // reported as four more deaths.
    if (m_pAlive && !(m_pWardenWatch && m_pWardenWatch->dead())) m_pAlive->vTick();
}

void MF_CMainFrame::vTimeCounters() {
    if (m_tpBMap == nullptr) return;
    const std::time_t now = m_tHooks.now();
    double& powerOn = rBDouble(kbPowerOnTime);
    double& cutting = rBDouble(kbCuttingTime);
    double& cycle = rBDouble(kbCycleTime);
    if (MAP_Atomic::dLoad(powerOn) > kPowerOnLimit) {
        MAP_Atomic::vStore(powerOn, 0.0);
        MAP_Atomic::vStore(cutting, 0.0);
    } else {
        MAP_Atomic::vStore(powerOn, MAP_Atomic::dLoad(powerOn) + std::difftime(now, m_tPowerOnBase));
    }
    m_tPowerOnBase = now;
    const bool automatic = MAP_Atomic::bTestBit(rWord(kbSignalF18080), kBitAutomatic);
    if (automatic && !m_bOperation) {
        m_tOperationBase = m_tCycleBase = now;
        m_dSavedCycle = 0;
        m_dSavedCutting = MAP_Atomic::dLoad(cutting);
        MAP_Atomic::vStore(cycle, 0.0);
        m_bOperation = true;
    } else if (automatic) {
        m_dOperationTime += std::difftime(now, m_tOperationBase);
        m_tOperationBase = now;
        if (MAP_Atomic::bTestBit(rWord(kbSignalF18080), kBitCycleRunning)) {
            const double run = std::difftime(now, m_tCycleBase);
            MAP_Atomic::vStore(cycle, m_dSavedCycle + run);
            MAP_Atomic::vStore(cutting, m_dSavedCutting + run);
        } else {
            m_tCycleBase = now;
            m_dSavedCycle = MAP_Atomic::dLoad(cycle);
            m_dSavedCutting = MAP_Atomic::dLoad(cutting);
        }
    } else {
        m_bOperation = false;
    }
}
