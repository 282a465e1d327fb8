// What a part program's run came to, read off the maps as an operator reads the machine: the verdict of an
// unattended run (the shell's --run-program, qv-headless).
//
// A run succeeds only when the program's end was reached: the interpreter's cycle is over and the part
// counter of the path has counted the part, which the interpreter does at M02/M30 (and nowhere else; an MDI
// program, which counts no part, ends with its cycle). Any
// alarm of the system's groups (NC-to-PLC words F800-F909: the interpreter's, the interpolator's, the
// position loop's and the shell's) or of the PLC's machine alarms (PLC-to-NC words G900-G949) ends the run
// at once with its numbers, texts and the line of the block that raised it (the channel's alarm line,
// which the raiser writes). A reset that reaches the NC (G8.0) or a change of the NC's mode before the end
// is a failure with that reason, and so is a cycle that ends without the part being counted.
#pragma once

#include "MAP_TBData.h"
#include "MAP_TData.h"

#include <cstdint>
#include <string>
#include <vector>

// The alarm texts as the operator side lists them: the system alarms' file (Almdata.txt of the screens'
// language folder) and the PLC's (PLC/PLCAlmdt.txt): a count of records, then group, number, log flag and
// the text to the line's end; '#' lines are comments.
class MAP_CAlarmTexts {
public:
    // Reads one file's records; false when the file cannot be read or holds no count.
    bool bRead(const std::string& path);
    // The text of an alarm (group x 100 + bit), empty when no record names it.
    std::string sText(int code) const;

private:
    struct TText {
        int nCode;
        std::string sText;
    };
    std::vector<TText> m_vTexts;
};

class MAP_CRunWatch {
public:
    enum class EVerdict { kRunning, kEnded, kAlarm, kReset, kModeChanged, kCycleOver };
    // The system's alarm groups and the PLC's (the operator side's alarm tables).
    static constexpr int kSysAlarmFirst = 800, kSysAlarmLast = 909, kPlcAlarmFirst = 900, kPlcAlarmLast = 949;
    // The system alarm of a PLC that has stopped on a level 1 without end (the executor's scan watchdog):
    // its text is followed by the failing step.
    static constexpr int kPlcOverrunAlarm = 80010;

    // The alarms of a path that are on, group x 100 + bit: the system's first, then the PLC's.
    static std::vector<int> vAlarms(const MAP_TData& map, int path);
    // "82300 "Soft limit exceeded, axis 1"" for each code (the PLC's overrun with its step), joined by
    // ", ", then " at line N" when the path's alarm line is set.
    static std::string sAlarmText(const MAP_TData& map, int path, const std::vector<int>& codes,
                                  const MAP_CAlarmTexts& texts);

    // At the cycle-start press of a run in the mode (MAP_Layout::EMode) of the run.
    void vBegin(const MAP_TData& map, const MAP_TBData& bmap, int path, int mode);
    // One look; kRunning while the program goes on, else the verdict (kept: later looks give it again).
    EVerdict eLook(const MAP_TData& map, const MAP_TBData& bmap);
    // The interpreter's cycle was seen running since vBegin.
    bool bCycleSeen() const { return m_bCycleSeen; }
    // Why the run failed (empty while it runs or after its end): "alarm 82300 "..." at line 1", "reset
    // (G8.0) before the program's end", "the mode changed to JOG before the program's end", ...
    std::string sReason(const MAP_TData& map, const MAP_CAlarmTexts& texts) const;

private:
    int m_nPath = 0, m_nMode = 0, m_nModeSeen = -1;
    double m_dParts = 0.0;
    bool m_bCycleSeen = false, m_bModeOk = false;
    int m_nAlarmLooks = 0; // looks since alarms were first seen: the raiser's line comes with its bit
    EVerdict m_eVerdict = EVerdict::kRunning;
    std::vector<int> m_vAlarms;
};

// The mode's name as the panel's selector shows it ("AUTO", "MDI", ... "EDIT").
const char* MAP_pszModeName(int mode);
