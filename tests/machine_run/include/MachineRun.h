// A headless run of the whole real-time side on the simulated machine, in place of the operator shell:
// starts the kernel manager, answers its requests as the shell does, loads the machine data of the
// installation root into the system map, starts the AUTO block feeder (which creates the feeder's
// semaphores), starts ProgInterpRt, MotionIpo and ServoLoop through the loader RTSSrun, opens the start
// gate last and then plays the PLC: G0.0, the AUTO mode request and one cycle-start pulse. Before the
// processes start it detects the motion board as the shell does, on the simulated hardware of the root.
//
// Used by the end-to-end test and by scripts/run; every wait is a bounded number of looks.
#pragma once

#include "IPO_TIpBuf.h"
#include "MAP_CMapMnger.h"
#include "PA_CPAccess.h"
#include "ShellStandIn.h"
#include "qv/rt/shared_block.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qvtest {

class MachineRun {
public:
    struct Options {
        std::string root;                          // installation root, ending with '/'
        std::string program;                       // program name in the path's NC folder (without ".nc")
        std::string mapFile = "System/QVMill.q2p"; // read by the map manager from the root
        std::string ncFolder;                      // the path's NC folder, ending with '/'; empty: <root>NC/
        // The motion board type the run drives, in place of the machine data's (PP 1410): 1 the analog
        // board, 2 the port-I/O boards, 3 the Lite board of the simulated hardware; -1 as the machine data
        // says.
        int board = -1;
    };
    MachineRun() = default;
    ~MachineRun(); // stops whatever still runs
    MachineRun(const MachineRun&) = delete;
    MachineRun& operator=(const MachineRun&) = delete;

    // The start-up up to the cycle start; false with a message when a step fails.
    bool start(const Options& o, std::string* message);
    // The actual position in counts of the path's axes (IP_BUF), in the path's axis order.
    std::vector<int> axes() const;
    std::vector<int> pathAxes() const { return m_vAxes; }
    // The position loop's alive counter (IP_BUF), -1 before the run has its blocks.
    int servoAlive() const;
    // The shell's stop order: position loop, interpolator, interpreter, then the kernel manager; the
    // feeder and every name go. True when every process ended as it should.
    bool stop(std::string* message = nullptr);

private:
    pid_t spawn(const std::string& program);
    bool waitReady(qv::rtframe::Process p, std::string* message);
    static void removeNames();
    bool detectBoard(MAP_TData& map, std::string* message);

    Options m_tOpt;
    std::vector<pid_t> m_vPids; // qvWarden first
    ShellStandIn m_tShell;
    std::optional<qv::rt::SharedBlock> m_oSMap, m_oBMap, m_oAutoData, m_oAutoRing, m_oIpBuf;
    std::unique_ptr<MAP_CMapMnger> m_pMaps;
    std::unique_ptr<PA_CPAccess> m_pFeeder;
    std::vector<int> m_vAxes;
    std::vector<std::string> m_vSimFiles; // the simulated boards' window files of this instance
    bool m_bStarted = false;
};

} // namespace qvtest
