#include "MachineRun.h"

#include "BRD_BoardDetect.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/instance.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/battery_ram.h"
#include "qv/sim/sim_bus.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qvtest {

using namespace MAP_Layout;
namespace rtf = qv::rtframe;

namespace {

// PLC-to-NC signals of path 0 that the PLC gives for a cycle start: G0.0 (the machine ready signal the
// PLC holds), the AUTO request in G1 and the cycle-start button G9.0, pressed and released.
constexpr int kwReady = 0, kReadyBit = 0;
constexpr int kwCycleStart = 9, kCycleStartBit = 0;
// The panel's first X word in the default machine data (I/O slot 1).
constexpr int kPanelFirstX = 4;
// The interpreter's map-file save requests are looked at as often as the shell serves them (it looks every
// 100 ms); the interpreter waits a second for a request to be taken.
constexpr std::chrono::milliseconds kRequestLook{50};
// A press is held over several PLC scans (one every interpolation period), as a finger holds a button.
constexpr std::chrono::milliseconds kPressHold{100};
// The machine's contacts are read within a few ticks after the start gate opens.
constexpr std::chrono::milliseconds kPowerOnSettle{200};
constexpr std::uint32_t kNcAndServoReady = 0x3; // F0.0 start-up done, F0.1 servo ready
constexpr int kPath = 0;
constexpr int kBoardTypeElement = 1410; // path parameter: the motion board type
// The board types as the machine data numbers them (PP 1410) and their names in a refusal.
struct TBoardName {
    int nType;
    const char* pszName;
};
constexpr TBoardName kBoardNames[] = {{BRD_Detect::kSercosPci, "the SERCOS card"},
                                      {BRD_Detect::kAnalog, "the analog board"},
                                      {BRD_Detect::kPortIo, "the port-I/O boards"},
                                      {BRD_Detect::kLite, "the Lite board"},
                                      {BRD_Detect::kSercosIsa, "the ISA SERCOS card"}};
const char* boardName(int type) {
    for (const TBoardName& b : kBoardNames)
        if (b.nType == type) return b.pszName;
    return "no board type of the machine data";
}
// The ISA SERCOS card is taken as found by the detection (it has no bus to be found on): the run looks for
// the simulated hardware's SERCOS card instead.
// Detects the map's board kind on the bus (true when found).
bool holdsBoard(MAP_TData& map, qv::sim::SimBus& bus, int type) {
    const bool found = BRD_bDetectMotionBoard(map, bus);
    return type == BRD_Detect::kSercosIsa ? found && bus.sercosCard() != nullptr : found;
}
constexpr int kAxisInUse = 1, kAxisDriveKind = 3; // axis parameters: type + 1 (0 not in use), drive kind
constexpr char kChannel = 0, kMdiChannel = 1;
// F1 of path 0: bits 16-23 show the active mode.
constexpr int kwModeStatus = 1, kModeStatusBit0 = 16;
// Stop bytes are looked at every 100 ms; a generous bound for each process to end.
constexpr int kEndLooks = 600;
// The reset presses a start makes at most while the machine does not become ready.
constexpr int kReadyResets = 3;
constexpr std::chrono::milliseconds kLook{10};

// word: a word index of the system map (the signal words' helpers count from the map's start).
void setBit(std::uint8_t* map, int word, int bit, bool on) {
    MAP_Atomic::vSetBit(rulSysWord(*reinterpret_cast<MAP_TData*>(map), word), bit, on);
}

bool bEnded(pid_t pid, int* status) {
    return waitpid(pid, status, WNOHANG) == pid;
}

} // namespace

MachineRun::~MachineRun() {
    if (m_bStarted || !m_vPids.empty()) stop();
}

void MachineRun::removeNames() {
    for (const rtf::BlockSpec& b : rtf::kBasicBlocks)
        qv::rt::SharedBlock::remove(b.name);
    qv::rt::SharedBlock::remove(rtf::kKernelControlBlock.name);
    qv::rt::SharedBlock::remove(rtf::kBackupMapBlock.name);
    // The semaphores and locks the processes make (their counts and holders outlive them): whoever starts
    // or tears down a machine removes them.
    qv::rt::SharedBlock::remove(kPLCLdrBlockName);
    qv::rt::SharedBlock::remove(kPLCRunBlockName);
    for (const char* s :
         {"Cons_Sem00", "Prod_Sem00", "Cons_Sem01", "Prod_Sem01", "SemaPOS", "SemaIPO", "SemaPLC",
          "SEMAPHORE", "AUTO_ATOM0", "AUTO_ATOM1", "AUTO_ATOM2", "MDI_ATOM0", "MDI_ATOM1", "MDI_ATOM2"})
        qv::rt::Semaphore::remove(s);
}

// The board type of the option in place of the machine data's, then the shell's detection on the root's
// simulated hardware (the processes load the same description). The windows' files that the description
// makes for this instance are noted, so that stop() takes them away again.
bool MachineRun::detectBoard(MAP_TData& map, std::string* message) {
    if (m_tOpt.board >= 0)
        MAP_Atomic::vStore(rdSys(map, nKind3(kPath, kBoardTypeElement)), static_cast<double>(m_tOpt.board));
    const std::string description = qv::sim::simHardwarePath(m_tOpt.root);
    std::error_code ec;
    std::unique_ptr<qv::sim::SimBus> bus;
    if (std::filesystem::exists(description, ec)) {
        std::string error;
        bus = qv::sim::loadSimBus(description, &error);
        if (!bus) {
            if (message) *message = error;
            return false;
        }
        for (std::size_t i = 0; bus->windowBoard(i) != nullptr; ++i) {
            for (int w = 0; w < qv::sim::WindowBoard::kWindows; ++w)
                if (!bus->windowBoard(i)->file(w).empty())
                    m_vSimFiles.push_back(bus->windowBoard(i)->file(w));
            if (const std::string f = bus->windowBoard(i)->wheelFile(); !f.empty()) {
                m_vSimFiles.push_back(f);
                m_vWheelFiles.push_back(f);
            }
        }
        if (const qv::sim::SercosCard* card = bus->sercosCard();
            card != nullptr && !card->wheelFile().empty())
            m_vSimFiles.insert(m_vSimFiles.end(), {card->wheelFile(), card->wheelWindowFile()});
    }
    qv::rt::EmptyHardware none;
    const bool found = bus ? holdsBoard(map, *bus, BRD_nBoardKind(map)) : BRD_bDetectMotionBoard(map, none);
    if (!found && m_tOpt.board >= 0 && !m_tOpt.missingBoardRuns) {
        // A board asked for is there, or the run is refused: the position loop would drive its own
        // simulation in its place and the run would say nothing of the board it never saw.
        if (message) {
            *message = "board " + std::to_string(m_tOpt.board) + " (" + boardName(m_tOpt.board) +
                       ") is not in the simulated hardware " + description;
            const std::string variant = variantWithBoard(m_tOpt.board);
            *message += variant.empty() ? "; no machine of the installation has one"
                                        : "; the machine " + variant + " has one (--machine " + variant + ")";
        }
        return false;
    }
    return true;
}

// The machine of the root's Machines folder whose simulated hardware holds the board, empty when none does.
std::string MachineRun::variantWithBoard(int board) const {
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_tOpt.root + "Machines", ec)) {
        const std::string file = e.path().filename().string();
        constexpr std::string_view kTail = ".SimHardware.txt";
        if (file.size() > kTail.size() && file.compare(file.size() - kTail.size(), kTail.size(), kTail) == 0)
            names.push_back(file.substr(0, file.size() - kTail.size()));
    }
    std::sort(names.begin(), names.end());
    auto scratch = std::make_unique<MAP_TData>();
    for (const std::string& name : names) {
        std::unique_ptr<qv::sim::SimBus> bus =
            qv::sim::loadSimBus(m_tOpt.root + "Machines/" + name + ".SimHardware.txt");
        if (!bus) continue;
        MAP_Atomic::vStore(rdSys(*scratch, nKind3(kPath, kBoardTypeElement)), static_cast<double>(board));
        if (holdsBoard(*scratch, *bus, board)) return name;
    }
    return {};
}

// The map manager reads the first parameter file of a root's System folder. A file of the options is read
// from a copy in a private root (the map manager's later writes go to that copy); the map then names the
// installation root again, where the processes find their programs and macros.
bool MachineRun::readMachineData(MAP_CMapMnger& maps, MAP_TData& map, std::string* message) {
    if (m_tOpt.mapFile.empty()) {
        if (maps.MAP_bReadSMapFile()) return true;
        if (message) *message = "the machine data of the root cannot be read: " + m_tOpt.root + "System/";
        return false;
    }
    std::error_code ec;
    char pattern[] = "/tmp/qvmap_XXXXXX";
    const bool copied = !m_sMapCopyRoot.empty();
    const char* made = copied                                                 ? m_sMapCopyRoot.c_str()
                       : std::filesystem::is_regular_file(m_tOpt.mapFile, ec) ? mkdtemp(pattern)
                                                                              : nullptr;
    bool ok = made != nullptr;
    if (ok && !copied) {
        m_sMapCopyRoot = std::string(made) + "/";
        const std::filesystem::path target = std::filesystem::path(m_sMapCopyRoot) / "System" /
                                             std::filesystem::path(m_tOpt.mapFile).filename();
        ok = std::filesystem::create_directories(target.parent_path(), ec) &&
             std::filesystem::copy_file(m_tOpt.mapFile, target, ec);
    }
    if (ok) {
        setenv("QV_ROOT", m_sMapCopyRoot.c_str(), 1);
        ok = maps.MAP_bReadSMapFile() != 0;
        setenv("QV_ROOT", m_tOpt.root.c_str(), 1);
    }
    if (!ok) {
        if (message) *message = "the machine data cannot be read: " + m_tOpt.mapFile;
        return false;
    }
    if (m_tOpt.root.size() >= sizeof map.szSysRoot) {
        if (message) *message = "the installation root's path is too long: " + m_tOpt.root;
        return false;
    }
    std::memset(map.szSysRoot, 0, sizeof map.szSysRoot);
    std::memcpy(map.szSysRoot, m_tOpt.root.data(), m_tOpt.root.size());
    return true;
}

pid_t MachineRun::spawn(const std::string& program) {
    const std::string loader = m_tOpt.root + "RTSSrun";
    // The interpreter of the machine's kind, as the shell starts it, unless the options name another.
    const double machineType =
        m_oSMap ? MAP_Atomic::dLoad(rdSys(*m_oSMap->as<MAP_TData>(), qv::rtframe::kSysMachineType)) : 0.0;
    const std::string file = program == qv::rtframe::kInterpreterProcess && !m_tOpt.interpreter.empty()
                                 ? m_tOpt.interpreter
                                 : m_tOpt.root + qv::rtframe::processFile(program, machineType);
    char* argv[] = {const_cast<char*>(loader.c_str()), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, loader.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    m_vPids.push_back(pid);
    m_vNames.push_back(program);
    m_vEndStatus.push_back(-1);
    m_vAsked.push_back(false);
    return pid;
}

bool MachineRun::waitReady(rtf::Process p, std::string* message) {
    // A process that cannot open the system map ends without a byte to report through: its end is the
    // answer then, not the bound.
    const std::string name(rtf::traits(p).name);
    std::size_t k = m_vPids.size();
    for (std::size_t i = 0; i < m_vPids.size(); ++i)
        if (m_vNames[i] == name) k = i;
    const auto ended = [&] {
        if (k == m_vPids.size()) return false;
        int status = 0;
        if (m_vEndStatus[k] < 0 && bEnded(m_vPids[k], &status)) m_vEndStatus[k] = status;
        return m_vEndStatus[k] >= 0;
    };
    const bool ok = waitUntil([&] { return m_tShell.readyByte(p) != rtf::kReadyNone || ended(); });
    if (ok && m_tShell.readyByte(p) == rtf::kReadyRunning) return true;
    if (message) {
        *message = name + " did not report ready";
        if (ended()) {
            const int status = m_vEndStatus[k];
            *message += WIFEXITED(status)
                            ? " (it ended with exit code " + std::to_string(WEXITSTATUS(status)) + ")"
                            : " (it ended on signal " + std::to_string(WTERMSIG(status)) + ")";
        }
    }
    return false;
}

bool MachineRun::start(const Options& o, std::string* message) {
    m_tOpt = o;
    if (m_tOpt.mapFile.empty())
        if (const char* built = std::getenv("QV_DEFAULT_Q2P"); built != nullptr && built[0] != '\0')
            m_tOpt.mapFile = built;
    setenv("QV_ROOT", o.root.c_str(), 1);
    if (!o.simHardware.empty()) setenv(qv::sim::kSimHardwareSetting, o.simHardware.c_str(), 1);
    removeNames();
    // The simulated hardware's description, and so its run-time folder and window files, is checked before
    // any process of the control starts: a folder or file refused is named here, and no process runs on it.
    if (const std::string description = qv::sim::simHardwarePath(o.root);
        std::filesystem::exists(description)) {
        std::string error;
        if (!qv::sim::loadSimBus(description, &error)) {
            if (message) *message = error;
            return false;
        }
    }
    if (spawn("qvWarden") < 0) {
        if (message) *message = "qvWarden cannot be started";
        return false;
    }
    m_bStarted = true;
    // The shell asks the kernel manager for PLC blocks of the ladder's size.
    ShellStandIn::StartUp su;
    const std::string ladder = !o.ladder.empty() && o.ladder[0] == '/' ? o.ladder : o.root + o.ladder;
    if (o.plc) {
        m_pLadder = std::make_unique<CPLCLoader>();
        unsigned long steps = 0;
        if (!m_pLadder->GetStepNum(ladder.c_str(), steps) || steps == 0) {
            if (message) *message = "the PLC program cannot be read: " + ladder;
            return false;
        }
        su.plcSteps = static_cast<std::uint32_t>(steps);
    }
    // The shell reads the machine data before its requests and asks for the SERCOS drives' parameter
    // block up to the last axis with a SERCOS drive (in use, drive kind 0): read here into a map of its own.
    {
        auto scratch = std::make_unique<MAP_TData>();
        MAP_CMapMnger maps(scratch.get());
        if (!readMachineData(maps, *scratch, message)) return false;
        for (int a = MAP_Layout::kAxes - 1; a >= 0 && su.lastSercosAxis < 0; --a)
            if (scratch->dKind5[a][kAxisInUse] != 0.0 && scratch->dKind5[a][kAxisDriveKind] == 0.0)
                su.lastSercosAxis = a;
    }
    if (!m_tShell.startUp(su)) {
        if (message) {
            if (o.plc && m_tShell.plcAnswer() == KM_kAnsFailed)
                *message = "the kernel manager refused the PLC blocks for the " +
                           std::to_string(su.plcSteps) + " steps of " + ladder + " (at most " +
                           std::to_string(KM_kPlcStepsMax) + ")";
            else
                *message = "the kernel manager did not answer";
        }
        return false;
    }
    m_oSMap = qv::rt::SharedBlock::open(rtf::kSystemMapBlock.name);
    m_oBMap = qv::rt::SharedBlock::open(rtf::kBackupMapBlock.name);
    m_oAutoData = qv::rt::SharedBlock::open(rtf::kAutoProgDataBlock.name);
    m_oAutoRing = qv::rt::SharedBlock::open(rtf::kAutoRingBlock.name);
    m_oIpBuf = qv::rt::SharedBlock::open(rtf::kIpoBufferBlock.name);
    if (!m_oSMap || !m_oBMap || !m_oAutoData || !m_oAutoRing || !m_oIpBuf) {
        if (message) *message = "a block of the kernel manager is missing";
        return false;
    }
    MAP_TData& map = *m_oSMap->as<MAP_TData>();
    readAlarmTexts();
    m_pMaps = std::make_unique<MAP_CMapMnger>(&map, m_oBMap->as<MAP_TBData>());
    if (!readMachineData(*m_pMaps, map, message)) return false;
    // The M-code lists of the root's System folder, as the shell reads them after the machine data: the
    // interpreter checks every M code against the list (an empty map would refuse M30 itself).
    m_pMaps->MAP_vReadMData();
    m_pMaps->MAP_vReadMCvtData();
    for (const auto& [index, value] : o.machineData)
        rdSys(map, index) = value;
    if (o.plc && !m_pLadder->bLoadLadderFile(ladder.c_str())) {
        if (message) *message = "the PLC program cannot be loaded: " + ladder;
        return false;
    }
    if (!detectBoard(map, message)) return false;
    const std::string nc = o.ncFolder.empty() ? o.root + "NC/" : o.ncFolder;
    m_pMaps->MAP_vSetNCPath(kPath, nc.c_str());
    m_pMaps->MAP_vSetMainProg(kPath, o.program.c_str());
    m_pMaps->MAP_vSetSubProg(kPath, o.program.c_str());
    // The machine axis of each program slot, as the interpolator reads the path's parameters: element
    // 73 + axis is the axis's slot + 1 (0: no slot).
    m_vAxes.clear();
    std::vector<int> axisOfSlot(kPathSlots, -1);
    for (int axis = 0; axis < IPO_IpBuf::kAxes; ++axis) {
        const int slot = nTrunc(rdSys(map, nPathAxis(kPath, axis)) + 1e-6) - 1;
        if (slot >= 0 && slot < kPathSlots && axisOfSlot[slot] < 0) axisOfSlot[slot] = axis;
    }
    for (int a : axisOfSlot)
        if (a >= 0) m_vAxes.push_back(a);
    m_pFeeder = std::make_unique<PA_CPAccess>(m_pMaps.get(), m_oAutoData->as<PA_TPData>(), nullptr, kChannel,
                                              kPath, 1, m_oAutoRing->as<PG_TAFQue>());
    if (!m_pFeeder->PA_bIsRunning()) {
        if (message) *message = "the block feeder cannot start";
        return false;
    }
    const bool mdi = !o.mdiText.empty();
    // The MDI feeder runs beside the AUTO one, as in the shell (whose MDI screen's editor it reads, empty
    // unless the run is an MDI program): the interpreter's MDI channel asks it as the AUTO channel asks
    // its own, and a request without a feeder is the interpreter's alarm "Program text request not
    // answered".
    {
        m_oMdiData = qv::rt::SharedBlock::open(rtf::kMdiProgDataBlock.name);
        m_oMdiRing = qv::rt::SharedBlock::open(rtf::kMdiRingBlock.name);
        if (!m_oMdiData || !m_oMdiRing) {
            if (message) *message = "the MDI blocks of the kernel manager are missing";
            return false;
        }
        m_pMdiFeeder = std::make_unique<PA_CPAccess>(m_pMaps.get(), m_oMdiData->as<PA_TPData>(), nullptr,
                                                     kMdiChannel, kPath, 1, m_oMdiRing->as<PG_TAFQue>());
        if (!m_pMdiFeeder->PA_bIsRunning()) {
            if (message) *message = "the MDI block feeder cannot start";
            return false;
        }
        m_pMdiText = std::make_unique<MdiText>(o.mdiText);
        m_pMdiFeeder->PA_vSetEditor(m_pMdiText.get());
        m_pMdiFeeder->PA_vSetMethod(PA_METHOD_DIRECT); // as the shell sets it in MDI
    }
    // The shell's order: interpreter, position loop, interpolator, PLC executor (rtss.txt), each once ready.
    for (auto [p, name] :
         {std::pair{rtf::Process::ProgInterpRt, "ProgInterpRt"},
          std::pair{rtf::Process::ServoLoop, "ServoLoop"}, std::pair{rtf::Process::MotionIpo, "MotionIpo"},
          std::pair{rtf::Process::LadderRunner, "LadderRunner"}}) {
        if (p == rtf::Process::LadderRunner && !o.plc) continue;
        m_tShell.prepareStart(p);
        if (spawn(name) < 0) {
            if (message) *message = std::string(name) + " cannot be started";
            return false;
        }
        if (!waitReady(p, message)) return false;
    }
    // The interpreter's save requests are taken from here on: the map is whole (the machine data was read
    // into it above, a write the thread must not meet) and the interpreter runs.
    m_bRequestsEnd = false;
    m_tRequests = std::thread([this] { takeSaveRequests(); });
    // The gate last: the tick does nothing until it has once seen it.
    m_tShell.setStartGate(1);
    std::uint8_t* m = m_oSMap->as<std::uint8_t>();
    if (o.plc) {
        // The panel as the shell creates it: its two 16-position switches (feed and spindle override)
        // at code 10.
        panelWord(kFeedOverrideWord, kSwitchStart);
        panelWord(kSpindleOverrideWord, kSwitchStart);
        selectMode(mdi ? kMdi : kAuto);
        // The operator's reset after power-on: the PLC latches the emergency stop while the machine's
        // contacts are not yet read (a board's inputs come with its first cycles) and keeps it until reset.
        std::this_thread::sleep_for(kPowerOnSettle);
        press(kReset);
    } else {
        setBit(m, nGPathWord(kPath, kwReady), kReadyBit, true);
        MAP_Atomic::vStore(rulSysWord(*reinterpret_cast<MAP_TData*>(m), nModeRequestWord(kPath)),
                           1u << (kModeRequestBit0 + (mdi ? kMdi : kAuto)));
    }
    // Cycle start counts only on a ready machine: the interpolator's start-up (F0.0) and the servo-ready
    // chain of its drives (F0.1) come first, as an operator waits for the ready lamp.
    // On a loaded host the PLC's first scans can come after the reset press and latch the emergency stop
    // behind it: then reset is pressed again, as an operator does while the ready lamp stays dark.
    bool ready = false;
    for (int attempt = 0; attempt < kReadyResets && !ready; ++attempt) {
        if (attempt > 0 && o.plc) press(kReset);
        ready = waitUntil([&] { return machineReady(); }, kEndLooks / kReadyResets, kLook);
    }
    if (!ready) {
        if (message) {
            *message = "the machine does not become ready (F0.0 and F0.1)";
            // What stands in its way, as the operator's alarm list shows it (a PLC that has stopped).
            if (const std::vector<int> on = alarms(); !on.empty()) *message += ": alarm " + alarmText(on);
        }
        return false;
    }
    if (o.reference && !referenceAxes(message)) return false;
    if (!o.cycleStart) return true;
    // A press held over a few interpolation periods, then the release that makes the request.
    std::this_thread::sleep_for(kPressHold);
    beginWatch();
    if (o.plc) {
        press(kCycleStart);
    } else {
        setBit(m, nGPathWord(kPath, kwCycleStart), kCycleStartBit, true);
        std::this_thread::sleep_for(kPressHold);
        setBit(m, nGPathWord(kPath, kwCycleStart), kCycleStartBit, false);
    }
    return true;
}

void MachineRun::panel(PanelBit b, bool on) {
    if (!m_oSMap || b.word < 0 || b.word > 3) return;
    setBit(m_oSMap->as<std::uint8_t>(), nXWord(kPanelFirstX + b.word), b.bit, on);
}

void MachineRun::selectMode(int position) {
    for (int p = 0; p < kSelectorPositions; ++p)
        panel({kModeAuto.word, kModeAuto.bit + p}, p == position);
}

int MachineRun::activeMode() const {
    for (int m = 0; m < kSelectorPositions; ++m)
        if (fSignal(kwModeStatus, kModeStatusBit0 + m)) return m;
    return -1;
}

void MachineRun::panelWord(int word, std::uint32_t value) {
    if (!m_oSMap || word < 0 || word > 3) return;
    MAP_Atomic::vStore(rulSysWord(*m_oSMap->as<MAP_TData>(), nXWord(kPanelFirstX + word)), value);
}

std::uint32_t MachineRun::outputWord(int word) const {
    if (!m_oSMap) return 0;
    return MAP_Atomic::ulLoad(rulSysWord(*m_oSMap->as<MAP_TData>(), nYWord(word)));
}

void MachineRun::feedOverride(int code) {
    if (code < 0 || code > 31) return;
    panelWord(kFeedOverrideWord, static_cast<std::uint32_t>(code));
}

void MachineRun::press(PanelBit b) {
    panel(b, true);
    std::this_thread::sleep_for(kPressHold);
    panel(b, false);
    std::this_thread::sleep_for(kPressHold);
}

namespace {
bool bitOf(const std::optional<qv::rt::SharedBlock>& smap, int word, int bit) {
    if (!smap) return false;
    return (MAP_Atomic::ulLoad(rulSysWord(*smap->as<MAP_TData>(), word)) >> bit & 1u) != 0;
}
} // namespace

bool MachineRun::gSignal(int word, int bit) const {
    return bitOf(m_oSMap, nGPathWord(kPath, word), bit);
}

bool MachineRun::fSignal(int word, int bit) const {
    return bitOf(m_oSMap, nFPathWord(kPath, word), bit);
}

bool MachineRun::output(int word, int bit) const {
    return bitOf(m_oSMap, nYWord(word), bit);
}

bool MachineRun::machineReady() const {
    if (!m_oSMap) return false;
    const auto& fReady = rulSysWord(*m_oSMap->as<MAP_TData>(), nFPathWord(kPath, kwReady));
    return (MAP_Atomic::ulLoad(fReady) & kNcAndServoReady) == kNcAndServoReady;
}

bool MachineRun::handWheel(std::int32_t pulses) {
    bool any = false;
    for (const std::string& f : m_vWheelFiles) {
        auto wheel = qv::sim::BatteryRam::map(f, sizeof(std::int32_t));
        if (!wheel) continue;
        // One aligned word (the mapping starts on a page), as the board reads it; little-endian host.
        std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(wheel->data()))
            .store(static_cast<std::uint32_t>(pulses));
        any = true;
    }
    return any;
}

std::vector<int> MachineRun::axes() const {
    std::vector<int> v;
    if (!m_oIpBuf) return v;
    const IPO_TIpBuf& ip = *m_oIpBuf->as<IPO_TIpBuf>();
    for (int a : m_vAxes)
        v.push_back(
            a >= 0 && a < IPO_IpBuf::kAxes
                ? std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(ip.tPos.naActualPos[a])).load()
                : 0);
    return v;
}

std::vector<int> MachineRun::alarms() const {
    if (!m_oSMap) return {};
    return MAP_CRunWatch::vAlarms(*m_oSMap->as<MAP_TData>(), kPath);
}

std::string MachineRun::alarmText(const std::vector<int>& codes) const {
    if (!m_oSMap) return {};
    return MAP_CRunWatch::sAlarmText(*m_oSMap->as<MAP_TData>(), kPath, codes, m_tTexts);
}

int MachineRun::alarmLine() const {
    if (!m_oSMap) return 0;
    return nTrunc(MAP_Atomic::dLoad(rdSys(*m_oSMap->as<MAP_TData>(), nAlarmLine(kPath))) + 1e-6);
}

void MachineRun::beginWatch() {
    if (!m_oSMap || !m_oBMap) return;
    m_tWatch.vBegin(*m_oSMap->as<MAP_TData>(), *m_oBMap->as<MAP_TBData>(), kPath,
                    m_tOpt.mdiText.empty() ? kAuto : kMdi);
}

MAP_CRunWatch::EVerdict MachineRun::look() {
    if (!m_oSMap || !m_oBMap) return MAP_CRunWatch::EVerdict::kRunning;
    return m_tWatch.eLook(*m_oSMap->as<MAP_TData>(), *m_oBMap->as<MAP_TBData>());
}

std::string MachineRun::reason() const {
    if (!m_oSMap) return {};
    return m_tWatch.sReason(*m_oSMap->as<MAP_TData>(), m_tTexts);
}

void MachineRun::readAlarmTexts() {
    // The screens' language as the shell takes it from LANG: Korean for ko_KR, else English.
    const char* lang = std::getenv("LANG");
    const bool korean = lang != nullptr && std::strncmp(lang, "ko_KR", 5) == 0;
    m_tTexts = MAP_CAlarmTexts{};
    m_tTexts.bRead(m_tOpt.root + (korean ? "Data/KOR" : "Data/ENG") + "/HMIData_L/Almdata.txt");
    m_tTexts.bRead(m_tOpt.root + "PLC/PLCAlmdt.txt");
}

void MachineRun::takeSaveRequests() {
    MAP_TData& map = *m_oSMap->as<MAP_TData>();
    while (!m_bRequestsEnd.load()) {
        if (MAP_Atomic::dLoad(rdSys(map, kdWriteReqElement)) != 0.0) {
            MAP_Atomic::vStore(rdSys(map, kdWriteReqKind), 0.0);
            MAP_Atomic::vStore(rdSys(map, kdWriteReqElement), 0.0);
        }
        std::this_thread::sleep_for(kRequestLook);
    }
}

bool MachineRun::cycleRunning() const {
    return m_oSMap && MAP_Atomic::dLoad(rdSys(*m_oSMap->as<MAP_TData>(), nCycleStart(kPath))) != 0.0;
}

bool MachineRun::signal(rtf::Process p, int sig) {
    for (std::size_t i = 0; i < m_vPids.size(); ++i) {
        if (m_vNames[i] != rtf::traits(p).name || m_vEndStatus[i] >= 0) continue;
        m_vAsked[i] = true;
        return ::kill(m_vPids[i], sig) == 0;
    }
    return false;
}

bool MachineRun::ended(std::string_view name) {
    bool any = false;
    for (std::size_t i = 0; i < m_vPids.size(); ++i) {
        if (m_vNames[i] != name) continue;
        int status = 0;
        if (m_vEndStatus[i] < 0 && bEnded(m_vPids[i], &status)) m_vEndStatus[i] = status;
        if (m_vEndStatus[i] < 0) return false;
        any = true;
    }
    return any;
}

std::string MachineRun::endedProcess() {
    for (std::size_t i = 0; i < m_vPids.size(); ++i) {
        int status = 0;
        if (m_vEndStatus[i] < 0 && bEnded(m_vPids[i], &status)) m_vEndStatus[i] = status;
        if (m_vEndStatus[i] >= 0 && !m_vAsked[i]) return m_vNames[i];
    }
    return {};
}

int MachineRun::servoAlive() const {
    if (!m_oIpBuf) return -1;
    IPO_TIpBuf& ip = *m_oIpBuf->as<IPO_TIpBuf>();
    return std::atomic_ref<std::int32_t>(ip.tPos.nAlive).load();
}

bool MachineRun::stop(std::string* message) {
    bool ok = true;
    if (m_tRequests.joinable()) {
        m_bRequestsEnd = true;
        m_tRequests.join();
    }
    if (m_oSMap) {
        // The shell's stop order: interpreter, position loop, interpolator, PLC executor.
        for (rtf::Process p : {rtf::Process::ProgInterpRt, rtf::Process::ServoLoop, rtf::Process::MotionIpo,
                               rtf::Process::LadderRunner}) {
            if (m_tShell.readyByte(p) != rtf::kReadyRunning) continue;
            endedProcess();
            bool gone = false; // a process that has ended acknowledges nothing
            for (std::size_t i = 0; i < m_vPids.size(); ++i) {
                if (m_vNames[i] != rtf::traits(p).name) continue;
                gone = gone || m_vEndStatus[i] >= 0;
                m_vAsked[i] = m_vEndStatus[i] < 0;
            }
            if (gone) continue;
            m_tShell.askStop(p);
            if (!waitUntil([&] { return m_tShell.stopByte(p) == rtf::kStopNone; }, kEndLooks, kLook)) {
                ok = false;
                if (message) *message = std::string(rtf::traits(p).name) + " did not stop";
            }
        }
        m_tShell.setStartGate(0);
    }
    m_pFeeder.reset();
    m_pMdiFeeder.reset();
    m_pMdiText.reset();
    m_pLadder.reset();
    if (m_tShell.opened()) m_tShell.requestStop();
    for (std::size_t i = 0; i < m_vPids.size(); ++i)
        if (m_vNames[i] == "qvWarden") m_vAsked[i] = true;
    for (std::size_t i = m_vPids.size(); i-- > 0;) {
        const pid_t* it = &m_vPids[i];
        int status = m_vEndStatus[i];
        if (status >= 0 && !m_vAsked[i]) {
            // A process that ended before it was asked to.
            ok = false;
            if (message && message->empty()) *message = m_vNames[i] + " ended before its stop";
            continue;
        }
        if (status < 0 && !waitUntil([&] { return bEnded(*it, &status); }, kEndLooks, kLook)) {
            kill(*it, SIGKILL);
            waitpid(*it, &status, 0);
            ok = false;
            if (message && message->empty()) *message = "a process had to be killed";
        } else if (WIFSIGNALED(status)) {
            // A process that ends on a signal of its own (an abort, a crash) did not end as it should.
            ok = false;
            if (message && message->empty())
                *message = "a process ended on signal " + std::to_string(WTERMSIG(status));
        }
    }
    m_vPids.clear();
    m_vNames.clear();
    m_vEndStatus.clear();
    m_vAsked.clear();
    m_pMaps.reset();
    m_oIpBuf.reset();
    m_oAutoRing.reset();
    m_oAutoData.reset();
    m_oMdiRing.reset();
    m_oMdiData.reset();
    m_oBMap.reset();
    m_oSMap.reset();
    removeNames();
    for (const std::string& f : m_vSimFiles) {
        std::error_code ec;
        std::filesystem::remove(f, ec);
    }
    m_vSimFiles.clear();
    if (!m_sMapCopyRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_sMapCopyRoot, ec);
        m_sMapCopyRoot.clear();
    }
    qv::sim::removeRunFolder();
    m_bStarted = false;
    return ok;
}

int namedObjectsOfInstance() {
    const std::string prefix = qv::rt::instanceName() + ".";
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/shm", ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

namespace {
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}
} // namespace

HeadlessResult runHeadless(const std::vector<std::string>& args, std::chrono::seconds bound,
                           const std::function<void()>& during, std::chrono::milliseconds look) {
    HeadlessResult r;
    const ScratchDir files;
    if (files.path.empty()) return r;
    const std::string tool = rtf::installRoot() + "tools/qv-headless";
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string out = files.path + "out.txt", err = files.path + "err.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    if (!spawned) return r;
    int status = 0;
    bool ended = false;
    for (auto until = std::chrono::steady_clock::now() + bound;
         !ended && std::chrono::steady_clock::now() < until;) {
        if (during) during();
        if (look.count() > 0) std::this_thread::sleep_for(look);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    }
    r.out = fileText(out);
    r.err = fileText(err);
    return r;
}

ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/qvrun_XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? std::string(made) + "/" : std::string();
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

bool MachineRun::referenceAxes(std::string* message) {
    // The panel's second word X5 as the default PLC program reads it: the mode selector (bit = mode: 0 AUTO,
    // 3 ZRN), the axis selector (bits 12-14) and jog + (bit 20); F17 bit a: axis a stands on its reference.
    constexpr int kSelectorWord = 1, kAxisSelectBit = 12, kRefDoneWord = 17;
    constexpr std::uint32_t kModeAuto = 1u << 0, kModeZrn = 1u << 3, kJogPlus = 1u << 20;
    // Long enough for an axis to run from one end of its travel to its dog at the reference speed.
    constexpr int kRefLooks = 60000 / 5;
    for (std::size_t a = 0; a < m_vAxes.size(); ++a) {
        const std::uint32_t sel = kModeZrn | 1u << (kAxisSelectBit + a);
        panelWord(kSelectorWord, sel | kJogPlus);
        std::this_thread::sleep_for(kPressHold);
        panelWord(kSelectorWord, sel); // let go: the return goes on
        if (!waitUntil([&] { return fSignal(kRefDoneWord, static_cast<int>(a)); }, kRefLooks,
                       std::chrono::milliseconds(5))) {
            if (message) *message = "axis " + std::to_string(a + 1) + " does not reach its reference";
            panelWord(kSelectorWord, kModeAuto);
            return false;
        }
    }
    panelWord(kSelectorWord, kModeAuto);
    std::this_thread::sleep_for(kPressHold);
    return true;
}

MachineRun::Options standingOptions() {
    MachineRun::Options o;
    o.root = rtf::installRoot();
    o.cycleStart = false;
    return o;
}

MachineRun::Options ScratchDir::program(const std::string& name, const std::string& text) const {
    std::ofstream(path + name + ".nc") << text;
    MachineRun::Options o;
    o.root = qv::rtframe::installRoot();
    o.program = name;
    o.ncFolder = path;
    return o;
}

} // namespace qvtest
