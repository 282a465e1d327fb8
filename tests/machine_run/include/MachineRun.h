// A headless run of the whole real-time side on the simulated machine, in place of the operator shell:
// starts the kernel manager, answers its requests as the shell does, loads the machine data of the
// installation root into the system map and the machine's PLC program into the PLC blocks, starts the
// AUTO block feeder (which creates the feeder's semaphores), starts ProgInterpRt, ServoLoop, MotionIpo and
// LadderRunner through the loader RTSSrun and opens the start gate last. Before the processes start it
// detects the motion board as the shell does, on the simulated hardware of the root. Then it operates the
// machine as an operator at the shell's panel would: the mode selector to AUTO, and one press of cycle start
// once the machine is ready (after the reset an operator gives at power-on); the PLC program does the rest.
// Without the PLC (Options::plc false) it plays the PLC itself: G0.0, the AUTO mode request and one
// cycle-start pulse.
//
// Used by the end-to-end test and by scripts/run; every wait is a bounded number of looks.
#pragma once

#include "IPO_TIpBuf.h"
#include "MAP_CMapMnger.h"
#include "MAP_CRunWatch.h"
#include "PA_CPAccess.h"
#include "PA_IEditorText.h"
#include "PLC_CLoader.h"
#include "ShellStandIn.h"
#include "qv/rt/shared_block.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace qvtest {

class MachineRun {
public:
    struct Options {
        std::string root;    // installation root, ending with '/'
        std::string program; // program name in the path's NC folder (without ".nc")
        // The machine's parameter file: empty, the default machine's as built ($QV_DEFAULT_Q2P, never the
        // root's own, which a run of the control rewrites; the root's only where that is not set); else a
        // file the run reads in place of it. Either is read from a private copy, so the file itself never
        // changes (the machines the installation carries besides its default, Machines/<name>.q2p).
        std::string mapFile;
        std::string ncFolder;                  // the path's NC folder, ending with '/'; empty: <root>NC/
        bool plc = true;                       // run the machine's PLC program (LadderRunner)
        std::string ladder = "PLC/QVMill.#LA"; // its ladder file in the root, or a file by its full path
        bool cycleStart = true;                // select AUTO and press cycle start at the end of start()
        // An MDI program: with a text the run selects MDI instead of AUTO and the cycle start runs this
        // text, which the MDI feeder reads as the MDI screen's editor would hand it over.
        std::string mdiText;
        // Before the cycle start, return the path's axes to their references at the panel (mode ZRN, jog +
        // on each axis in turn), as an operator does after power-on.
        bool reference = false;
        // The motion board type the run drives, in place of the machine data's (PP 1410), numbered as the
        // machine data number them: 0 the SERCOS card, 1 the analog board, 2 the port-I/O boards, 3 the Lite
        // board of the simulated hardware, 10 the ISA SERCOS card; -1 as the machine data says. A board the
        // simulated hardware does not hold is refused (start() fails naming the variant that has one).
        int board = -1;
        // A board asked for that the simulated hardware does not hold is taken as no board found, the
        // position loop driving its own simulation (what a test of that simulation asks for), not refused.
        bool missingBoardRuns = false;
        // The simulated hardware's description the machine reads in place of the root's SimHardware.txt
        // (a variant with hardware of its own, Machines/<name>.SimHardware.txt): set as QV_SIM_HARDWARE
        // for this process and the control's; empty: as the environment says.
        std::string simHardware;
        // System map doubles set over the machine data once it is read (index, value): a fixture's tool
        // radius, without a machine data file of its own.
        std::vector<std::pair<int, double>> machineData;
        // The interpreter process file that runs in place of the root's ProgInterpRt (the process built
        // for another dialect family); empty: the root's.
        std::string interpreter;
    };
    // The operator panel's input words as the PLC program reads them (X4-X7: the panel's I/O slot of the
    // default machine data) and the controls the default program wires there.
    struct PanelBit {
        int word; // 0-3: X4 + word
        int bit;
    };
    static constexpr PanelBit kCycleStart{0, 0}, kFeedHold{0, 1}, kReset{0, 2}, kEmergencyStop{0, 3};
    static constexpr PanelBit kModeAuto{1, 0}, kModeMdi{1, 1};
    // The mode selector's positions (X5.0-X5.7), in the order of the NC's modes.
    static constexpr int kSelectorPositions = 8;
    // The panel's whole words of its 16-position switches (feed override X6, spindle override X7), and the
    // code they stand at when the shell starts.
    static constexpr int kFeedOverrideWord = 2, kSpindleOverrideWord = 3;
    static constexpr std::uint32_t kSwitchStart = 10;
    MachineRun() = default;
    ~MachineRun(); // stops whatever still runs
    MachineRun(const MachineRun&) = delete;
    MachineRun& operator=(const MachineRun&) = delete;

    // The start-up up to the cycle start; false with a message when a step fails.
    bool start(const Options& o, std::string* message);
    // The reference return of every axis of the path at the panel: mode ZRN, jog + pressed on each axis in
    // turn until F17 shows its reference; then the mode selector back at AUTO. False with a message when an
    // axis does not reach its reference in time.
    bool referenceAxes(std::string* message);
    // The actual position in counts of the path's axes (IP_BUF), in the path's axis order.
    std::vector<int> axes() const;
    // The panel's hand wheel turned to a count of pulses from the start (the simulated boards' wheel files:
    // the wheel of each board with window files). False when no board has one.
    bool handWheel(std::int32_t pulses);
    std::vector<int> pathAxes() const { return m_vAxes; }
    // The position loop's alive counter (IP_BUF), -1 before the run has its blocks.
    int servoAlive() const;
    // The operator at the panel: a control held (on) or let go, and a press (held over a few PLC scans,
    // then let go).
    void panel(PanelBit b, bool on);
    void press(PanelBit b);
    // The mode selector turned to a position (0 AUTO, 1 MDI, 2 DNC, ... 7 EDIT).
    void selectMode(int position);
    // The NC's active mode (F1 bits 16-23 of path 0), -1 when none is shown.
    int activeMode() const;
    // A switch word of the panel (0-3: X4 + word) set to a code.
    void panelWord(int word, std::uint32_t value);
    // The feed override switch (the panel's word X6): the code 0-31 the PLC hands on (0 and 10 are 100 %).
    void feedOverride(int code);
    // Signals of path 0 and outputs as the PLC and the NC see them.
    bool gSignal(int word, int bit) const;
    bool fSignal(int word, int bit) const;
    bool output(int word, int bit) const;
    std::uint32_t outputWord(int word) const;
    // The alarms that are on, as the operator side numbers them (group x 100 + bit): the system's alarm
    // words F800-F909 (interpreter, interpolator, position loop) and the PLC's machine alarms G900-G949 of
    // path 0.
    std::vector<int> alarms() const;
    // The alarms with their texts (the root's Almdata.txt of the language, PLC/PLCAlmdt.txt) and the line
    // of the block that raised them: "82300 "Soft limit exceeded, axis 1" at line 1".
    std::string alarmText(const std::vector<int>& codes) const;
    // The run's verdict from the cycle-start press on (MAP_CRunWatch): beginWatch() at the press (start()
    // makes it when it presses cycle start), look() at every look, reason() once it is not kRunning.
    void beginWatch();
    MAP_CRunWatch::EVerdict look();
    std::string reason() const;
    // The channel's current line (system double 71135), which an alarm text names.
    int alarmLine() const;
    // The interpreter's cycle state (system double nCycleStart of path 0): on from the cycle start until
    // the program's end or a reset.
    bool cycleRunning() const;
    // A process of the run that has ended without being asked to (its name), empty while all run.
    std::string endedProcess();
    // Sends a signal to a process of the run (false when it has none of that name); a process killed so
    // counts as asked to stop, so that stop() does not report it again.
    bool signal(qv::rtframe::Process p, int sig);
    // The named process of the run has ended (reaped here), whoever ended it.
    bool ended(std::string_view name);
    // The machine is ready: F0.0 (the interpolator's start-up done) and F0.1 (servo ready).
    bool machineReady() const;
    // The shell's stop order: interpreter, position loop, interpolator, PLC executor, then the kernel
    // manager; the feeder and every name go. True when every process ended as it should.
    bool stop(std::string* message = nullptr);

private:
    pid_t spawn(const std::string& program);
    bool waitReady(qv::rtframe::Process p, std::string* message);
    static void removeNames();
    bool detectBoard(MAP_TData& map, std::string* message);
    bool readMachineData(MAP_CMapMnger& maps, MAP_TData& map, std::string* message);
    std::string variantWithBoard(int board) const;
    void readAlarmTexts();
    // The shell serves the interpreter's map-file save requests; the run takes them and drops them (its
    // machine data is a private copy that nothing keeps), so that the interpreter never waits for a shell.
    void takeSaveRequests();

    Options m_tOpt;
    std::vector<pid_t> m_vPids;        // qvWarden first
    std::vector<std::string> m_vNames; // the program of each pid
    std::vector<int> m_vEndStatus;     // its wait status once reaped, else -1
    std::vector<bool> m_vAsked;        // asked to stop
    ShellStandIn m_tShell;
    std::optional<qv::rt::SharedBlock> m_oSMap, m_oBMap, m_oAutoData, m_oAutoRing, m_oIpBuf;
    std::unique_ptr<MAP_CMapMnger> m_pMaps;
    std::unique_ptr<PA_CPAccess> m_pFeeder, m_pMdiFeeder;
    std::optional<qv::rt::SharedBlock> m_oMdiData, m_oMdiRing;
    // The MDI text as the MDI screen's editor hands it to the feeder.
    class MdiText : public PA_IEditorText {
    public:
        explicit MdiText(std::string text) : m_sText(std::move(text)) {}
        void PA_vSnapshot(std::vector<PA_TEditorLine>& lines) const override {
            PA_vSplitEditorText(m_sText, lines);
        }

    private:
        std::string m_sText;
    };
    std::unique_ptr<MdiText> m_pMdiText;
    std::unique_ptr<CPLCLoader> m_pLadder;
    std::vector<int> m_vAxes;
    std::vector<std::string> m_vSimFiles;   // the simulated boards' window files of this instance
    std::vector<std::string> m_vWheelFiles; // their wheel files (also among m_vSimFiles)
    std::string m_sMapCopyRoot;             // the private root of Options::mapFile's copy, removed by stop()
    MAP_CAlarmTexts m_tTexts;
    MAP_CRunWatch m_tWatch;
    std::thread m_tRequests; // takeSaveRequests() until stop()
    std::atomic<bool> m_bRequestsEnd{false};
    bool m_bStarted = false;
};

// Named objects of this process's instance in /dev/shm (what a run must not leave behind).
int namedObjectsOfInstance();

// A run of the root's tools/qv-headless as a program: its exit code (-1 when it did not end within the
// bound and was killed, or ended on a signal) and what it wrote to its standard output and error.
struct HeadlessResult {
    int exitCode = -1;
    std::string out, err;
};
// Runs qv-headless with the arguments, in this process's instance. `during`, when given, is called while it
// runs (an operator at the panel, over the instance's blocks), with `look` between calls; a `during` that
// waits itself (a tracer's look at the next tick) takes a look of 0.
HeadlessResult runHeadless(const std::vector<std::string>& args, std::chrono::seconds bound,
                           const std::function<void()>& during = {},
                           std::chrono::milliseconds look = std::chrono::milliseconds(50));

// The options of a run of the root's machine that brings the control up and presses no cycle start (the
// machine at power-on, for the operator's manual modes).
MachineRun::Options standingOptions();

// A scratch folder for a run's NC programs, removed with everything in it.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // Writes NAME.nc with the text; the options that run it from here.
    MachineRun::Options program(const std::string& name, const std::string& text) const;
    std::string path; // ending with '/'
};

} // namespace qvtest
