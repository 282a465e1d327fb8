#include "MF_CUnattendedRun.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "IPO_TIpBuf.h"
#include "MAP_TData.h"
#include "MF_CMainFrame.h"
#include "MF_CPanel.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "OPC_CPush.h"
#include "OPC_CRotary.h"
#include "PA_TPData.h"

namespace L = MAP_Layout;

namespace {

constexpr const char* kOption = "--run-program";
constexpr const char* kEnvironment = "QV_RUN_PROGRAM";
constexpr int kPath = 0;
// NC-to-PLC signals of the path: F0.0 the interpolator's start-up done, F0.1 servo ready.
constexpr int kwReady = 0;
constexpr std::uint32_t kNcAndServoReady = 0x3;
// Where the finger touches a control.
constexpr QPointF kTouch{5.0, 5.0};
// The shell's and the processes' own alarm group: a process that died or could not start, the PLC stopped
// on a level 1 without end. None of them goes away while the machine is brought up.
constexpr int kOwnAlarmGroup = 800, kCodesPerGroup = 100;

std::vector<int> vOwnAlarms(const MAP_TData& map) {
    std::vector<int> own;
    for (int code : MAP_CRunWatch::vAlarms(map, kPath))
        if (code / kCodesPerGroup == kOwnAlarmGroup) own.push_back(code);
    return own;
}

} // namespace

std::string MF_sRunProgram(int argc, char** argv) {
    const std::size_t n = std::strlen(kOption);
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr || std::strncmp(argv[i], kOption, n) != 0) continue;
        if (argv[i][n] == '=') return argv[i] + n + 1;
        if (argv[i][n] == '\0') return i + 1 < argc && argv[i + 1] != nullptr ? argv[i + 1] : "";
    }
    const char* env = std::getenv(kEnvironment);
    return env != nullptr ? env : "";
}

MF_CUnattendedRun::MF_CUnattendedRun(MF_CMainFrame& frame, std::string program, Bounds bounds, std::FILE* out)
    : m_rFrame(frame), m_sProgram(std::move(program)), m_tBounds(bounds), m_pOut(out) {
    m_oTimer.setInterval(kLookMs);
    QObject::connect(&m_oTimer, &QTimer::timeout, [this] { vLook(); });
}

void MF_CUnattendedRun::vStart() {
    m_oTimer.start();
}

void MF_CUnattendedRun::vPrint(const char* text) {
    std::fprintf(m_pOut, "%s\n", text);
    std::fflush(m_pOut);
}

void MF_CUnattendedRun::vFail(const std::string& why) {
    m_sFailure = why;
    vPrint(("QVStation: " + why + "; the control is shut down").c_str());
    vClose();
}

void MF_CUnattendedRun::vClose() {
    m_oTimer.stop();
    m_eStep = EStep::kClosed;
    // As the operator closes it (Alt+X, the question answered); a shell that refuses the close (while an
    // automatic operation is still on, or where the machine forbids a close) is closed as a session end
    // closes it, at once and in the same order.
    m_rFrame.close();
    if (m_rFrame.startupDone()) m_rFrame.lWindowProc(kMF_WmQueryEndSession, 0, 0);
}

bool MF_CUnattendedRun::bMachineReady() const {
    const MAP_TData& map = *m_rFrame.systemMap();
    const std::uint32_t f0 = MAP_Atomic::ulLoad(L::rulSysWord(map, L::nFPathWord(kPath, kwReady)));
    const std::uint32_t mode = MAP_Atomic::ulLoad(L::rulSysWord(map, L::nModeStatusWord(kPath)));
    return (f0 & kNcAndServoReady) == kNcAndServoReady &&
           (mode & MAP_Atomic::ulBit(L::kModeStatusBit0 + m_nMode)) != 0;
}

bool MF_CUnattendedRun::bCycleRunning() const {
    // The interpreter's own cycle state: 1 from the cycle start until the program's end (M02/M30) or a
    // reset. The cycle start lamp is no end mark: the interpolator keeps it lit after M30 until a reset.
    return MAP_Atomic::dLoad(L::rdSys(*m_rFrame.systemMap(), L::nCycleStart(kPath))) != 0.0;
}

void MF_CUnattendedRun::vReadAlarmTexts() {
    // The screens' language folder (the map's data path) and the PLC's own texts in the root.
    const MAP_TData& map = *m_rFrame.systemMap();
    const std::string data(L::pszSys(map, L::kbDataPath),
                           strnlen(L::pszSys(map, L::kbDataPath), L::kDataPathCap));
    const std::string root(map.szSysRoot, strnlen(map.szSysRoot, sizeof map.szSysRoot));
    m_tTexts.bRead(data + "HMIData_L/Almdata.txt");
    m_tTexts.bRead(root + "PLC/PLCAlmdt.txt");
}

std::vector<int> MF_CUnattendedRun::vPositions() const {
    std::vector<int> at;
    // The shell's own mapping: one of ours would keep the block's name alive past the shut-down.
    std::uint8_t* buffer = m_rFrame.ipoBuffer();
    if (buffer == nullptr) return at;
    auto& ip = *reinterpret_cast<IPO_TIpBuf*>(buffer);
    for (int a : m_vAxes)
        at.push_back(std::atomic_ref<std::int32_t>(ip.tPos.naActualPos[a]).load());
    return at;
}

std::string MF_CUnattendedRun::sPositions(const std::vector<int>& at) const {
    const MAP_TData& map = *m_rFrame.systemMap();
    std::string text;
    for (std::size_t k = 0; k < at.size() && k < m_vAxes.size(); ++k) {
        std::string name(L::pszSys(map, L::bAxisName(m_vAxes[k])),
                         strnlen(L::pszSys(map, L::bAxisName(m_vAxes[k])), L::kAxisNameCap));
        if (name.empty()) name = "axis" + std::to_string(m_vAxes[k]);
        text += " " + name + " " + std::to_string(at[k]);
    }
    return text;
}

void MF_CUnattendedRun::vButton(unsigned id, bool down) {
    OPC_CPush* button = m_rFrame.panel()->push(id);
    QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, kTouch,
                  button->mapToGlobal(kTouch), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(button, &e);
}

void MF_CUnattendedRun::vLook() {
    ++m_nLooks;
    switch (m_eStep) {
    case EStep::kSelect: {
        if (!m_rFrame.startupDone() || m_rFrame.systemMap() == nullptr)
            return vFail("the shell did not start up");
        if (m_rFrame.panel() == nullptr || m_rFrame.panel()->rotary(kMF_Rotary2034) == nullptr)
            return vFail("the machine has no operator panel to run " + m_sProgram + " from");
        // "DNC" names the serial line: the program comes over the port in DNC operation.
        const bool dnc = m_sProgram == PA_kDncName;
        if (!dnc && !m_rFrame.bSelectMainProgram(m_sProgram))
            return vFail("the program " + m_sProgram + " is not in the NC folder (or its name is refused)");
        if (m_rFrame.ipoBuffer() == nullptr) return vFail("the position loop's buffer is missing");
        // The machine axis of each slot of the path: element 73 + axis holds the axis's slot + 1.
        const MAP_TData& map = *m_rFrame.systemMap();
        std::vector<int> axisOfSlot(L::kPathSlots, -1);
        for (int axis = 0; axis < IPO_IpBuf::kAxes; ++axis) {
            const int slot = L::nTrunc(L::rdSys(map, L::nPathAxis(kPath, axis)) + 1e-6) - 1;
            if (slot >= 0 && slot < L::kPathSlots && axisOfSlot[static_cast<std::size_t>(slot)] < 0)
                axisOfSlot[static_cast<std::size_t>(slot)] = axis;
        }
        m_vAxes.clear();
        for (int a : axisOfSlot)
            if (a >= 0) m_vAxes.push_back(a);
        m_nMode = dnc ? L::kDnc : L::kAuto;
        vReadAlarmTexts();
        vPrint(dnc ? "program from the serial line; the mode selector goes to DNC"
                   : ("program " + m_sProgram + " selected; the mode selector goes to AUTO").c_str());
        m_rFrame.panel()->rotary(kMF_Rotary2034)->OPC_bSetSwPos(m_nMode, 1);
        m_eStep = EStep::kSettle;
        m_nLooks = 0;
        return;
    }
    case EStep::kSettle:
        if (m_nLooks < m_tBounds.settleLooks) return;
        vPrint("reset is pressed, as after every power-on");
        vButton(kMF_Push2028, true);
        m_eStep = EStep::kResetHeld;
        m_nLooks = 0;
        m_nResets = 1;
        m_nReadyLooks = 0;
        return;
    case EStep::kResetHeld:
        if (m_nLooks < m_tBounds.holdLooks) return;
        vButton(kMF_Push2028, false);
        m_eStep = EStep::kWaitReady;
        m_nLooks = m_nReadyLooks; // the wait for the ready lamp goes on where it was
        return;
    case EStep::kWaitReady:
        if (const std::vector<int> own = vOwnAlarms(*m_rFrame.systemMap()); !own.empty()) {
            vFail("the machine cannot become ready: alarm " +
                  MAP_CRunWatch::sAlarmText(*m_rFrame.systemMap(), kPath, own, m_tTexts));
        } else if (bMachineReady()) {
            vPrint("machine ready: cycle start is pressed");
            m_eStep = EStep::kPress;
            m_nLooks = 0;
        } else if (m_nResets < m_tBounds.readyResets &&
                   m_nLooks >= m_tBounds.readyLooks / std::max(1, m_tBounds.readyResets) * m_nResets) {
            vPrint("the machine is not ready: reset is pressed again");
            vButton(kMF_Push2028, true);
            ++m_nResets;
            m_eStep = EStep::kResetHeld;
            m_nReadyLooks = m_nLooks; // the ready bound counts on over the presses
            m_nLooks = 0;
        } else if (m_nLooks >= m_tBounds.readyLooks) {
            std::string why = std::string("the machine did not become ready (F0.0, F0.1 and the ") +
                              (m_nMode == L::kDnc ? "DNC" : "AUTO") + " mode) within " +
                              std::to_string(m_tBounds.readyLooks * kLookMs / 1000) + " s";
            const MAP_TData& map = *m_rFrame.systemMap();
            if (const std::vector<int> on = MAP_CRunWatch::vAlarms(map, kPath); !on.empty())
                why += ": alarm " + MAP_CRunWatch::sAlarmText(map, kPath, on, m_tTexts);
            vFail(why);
        }
        return;
    case EStep::kPress:
        m_tWatch.vBegin(*m_rFrame.systemMap(), *m_rFrame.backupMap(), kPath, m_nMode);
        vButton(kMF_Push2025, true);
        m_eStep = EStep::kRelease;
        m_nLooks = 0;
        return;
    case EStep::kRelease:
        if (m_nLooks < m_tBounds.holdLooks) return;
        vButton(kMF_Push2025, false);
        m_vLast = vPositions();
        vPrint(("position (counts):" + sPositions(m_vLast)).c_str());
        m_eStep = EStep::kRun;
        m_nLooks = m_nStill = 0;
        return;
    case EStep::kRun: {
        const bool running = bCycleRunning();
        m_bCycleSeen = m_bCycleSeen || running;
        const std::vector<int> at = vPositions();
        if (at != m_vLast) {
            vPrint(("position (counts):" + sPositions(at)).c_str());
            m_vLast = at;
            m_nStill = 0;
        } else if (!running) {
            ++m_nStill;
        } else {
            m_nStill = 0;
        }
        if (!m_bEnded) {
            const MAP_TData& map = *m_rFrame.systemMap();
            const MAP_CRunWatch::EVerdict v = m_tWatch.eLook(map, *m_rFrame.backupMap());
            if (v != MAP_CRunWatch::EVerdict::kRunning && v != MAP_CRunWatch::EVerdict::kEnded)
                return vFail(m_tWatch.sReason(map, m_tTexts));
            m_bEnded = v == MAP_CRunWatch::EVerdict::kEnded;
        }
        if (m_nStill >= m_tBounds.stillLooks) {
            if (!m_bCycleSeen) return vFail("cycle start did not start the program " + m_sProgram);
            if (!m_bEnded) return; // the cycle's end is judged at the next look
            vPrint(("final position (counts):" + sPositions(at)).c_str());
            vPrint(("program " + m_sProgram + " ended: the control is shut down").c_str());
            return vClose();
        }
        if (m_nLooks >= m_tBounds.runLooks)
            vFail("the program " + m_sProgram + " did not end within " +
                  std::to_string(m_tBounds.runLooks * kLookMs / 1000) + " s");
        return;
    }
    case EStep::kClosed:
        return;
    }
}
