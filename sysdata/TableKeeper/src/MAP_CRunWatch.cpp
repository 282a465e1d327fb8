/*
 * Watches one program run through the shared maps and decides how it ended: by alarm, reset, mode
 * change, a finished program or a cycle that stopped early. vBegin records the starting state,
 * repeated calls of eLook compare the maps with it until a verdict falls, and sReason puts that
 * verdict into words. The alarm texts come from a file read beforehand by MAP_CAlarmTexts.
 */
#include "MAP_CRunWatch.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace L = MAP_Layout;
namespace A = MAP_Atomic;

namespace {

// An alarm code is group * 100 + bit, so bit 5 of group 10 is 1005. With 32 bits to a word, codes
// of different groups cannot collide.
constexpr int kBitsPerWord = 32, kCodePerGroup = 100;
// G8.0: the reset (and emergency stop) that reaches the NC.
constexpr int kwReset = 8, kResetBit = 0;
// An alarm's line comes with its bit, written by the raiser in the same cycle: the verdict is given one
// look after the bits were first seen, so that the line is the raiser's.
constexpr int kAlarmSettleLooks = 1;
// The index is the mode number, that is, the offset of the mode's status bit, so order and length
// must follow L::kModes.
constexpr const char* kModeNames[L::kModes] = {"AUTO", "MDI", "DNC", "ZRN", "JOG", "MPG", "STEP", "EDIT"};

int nLine(const MAP_TData& map, int path) {
    const double d = A::dLoad(L::rdSys(map, L::nAlarmLine(path)));
    // The small addend lifts a line stored as 11.9999999 to 12 before truncation. NaN, zero,
    // negative and too large values give 0, which callers take as no line.
    return d > 0.0 && d < 2147483647.0 ? static_cast<int>(d + 1e-6) : 0;
}

// Returns the lowest mode whose status bit is set, or -1 when none is, as after MAP_vSetMode has
// cleared the word.
int nActiveMode(const MAP_TData& map, int path) {
    const std::uint32_t w = A::ulLoad(L::rulSysWord(map, L::nModeStatusWord(path)));
    for (int m = 0; m < L::kModes; ++m)
        if ((w >> (L::kModeStatusBit0 + m) & 1u) != 0) return m;
    return -1;
}

} // namespace

// The first line that starts with a number is taken as the count and opens the records; its value
// is not used. A record such as "10 5 1 Door open" is stored as code 1005 with the text "Door
// open". A line without three leading numbers ends the reading as the -1 does. A second call adds
// to the texts already held.
bool MAP_CAlarmTexts::bRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bool counted = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int group = 0, number = 0, log = 0;
        if (!counted) {
            counted = static_cast<bool>(fields >> group);
            continue;
        }
        if (!(fields >> group >> number >> log) || group < 0) break; // -1 ends the records
        std::string text;
        std::getline(fields >> std::ws, text);
        m_vTexts.push_back({group * kCodePerGroup + number, text});
    }
    return counted;
}

std::string MAP_CAlarmTexts::sText(int code) const {
    // The first match in reading order wins if a code occurs twice.
    for (const TText& t : m_vTexts)
        if (t.nCode == code) return t.sText;
    return {};
}

const char* MAP_pszModeName(int mode) {
    return mode >= 0 && mode < L::kModes ? kModeNames[mode] : "none";
}

std::vector<int> MAP_CRunWatch::vAlarms(const MAP_TData& map, int path) {
    std::vector<int> codes;
    auto scan = [&](int first, int last, bool plc) {
        for (int group = first; group <= last; ++group) {
            const int word = plc ? L::nGPathWord(path, group) : L::nFPathWord(path, group);
            const std::uint32_t w = A::ulLoad(L::rulSysWord(map, word));
            for (int bit = 0; bit < kBitsPerWord; ++bit)
                if ((w >> bit & 1u) != 0) codes.push_back(group * kCodePerGroup + bit);
        }
    };
    // System alarms come from the F words and PLC alarms from the G words, so the list holds the
    // system codes first.
    scan(kSysAlarmFirst, kSysAlarmLast, false);
    scan(kPlcAlarmFirst, kPlcAlarmLast, true);
    return codes;
}

std::string MAP_CRunWatch::sAlarmText(const MAP_TData& map, int path, const std::vector<int>& codes,
                                      const MAP_CAlarmTexts& texts) {
    std::string out;
    for (int code : codes) {
        if (!out.empty()) out += ", ";
        out += std::to_string(code);
        const std::string text = texts.sText(code);
        out += text.empty() ? std::string(" (no text)") : " \"" + text + "\"";
        if (code == kPlcOverrunAlarm) {
            // kbPLCFailStep is a byte offset and rulSysWord takes a word index, hence the division
            // by 4.
            const std::uint32_t step = A::ulLoad(L::rulSysWord(map, L::kbPLCFailStep / sizeof step));
            out += " at step " + std::to_string(step);
        }
    }
    if (const int line = nLine(map, path); line > 0) out += " at line " + std::to_string(line);
    return out;
}

// Call this before the run starts: the part counter read here is the mark against which eLook
// judges the end.
void MAP_CRunWatch::vBegin(const MAP_TData& map, const MAP_TBData& bmap, int path, int mode) {
    m_nPath = path;
    m_nMode = mode;
    m_nModeSeen = nActiveMode(map, path);
    m_bModeOk = m_nModeSeen == mode;
    m_dParts = A::dLoad(L::rdBak(bmap, L::nPartCounter(path)));
    m_bCycleSeen = false;
    m_nAlarmLooks = 0;
    m_eVerdict = EVerdict::kRunning;
    m_vAlarms.clear();
}

MAP_CRunWatch::EVerdict MAP_CRunWatch::eLook(const MAP_TData& map, const MAP_TBData& bmap) {
    // A verdict is final until the next vBegin, even if the alarm or reset has gone since.
    if (m_eVerdict != EVerdict::kRunning) return m_eVerdict;
    // Alarms are tested first, so a cycle stopped by one is not reported as merely over. The first
    // look with an alarm raises the counter from 0 to 1 and still returns kRunning; the second
    // gives kAlarm with the codes of that look.
    if (std::vector<int> alarms = vAlarms(map, m_nPath); !alarms.empty()) {
        m_vAlarms = std::move(alarms);
        if (m_nAlarmLooks++ >= kAlarmSettleLooks) m_eVerdict = EVerdict::kAlarm;
        return m_eVerdict;
    }
    m_nAlarmLooks = 0;
    const bool running = A::dLoad(L::rdSys(map, L::nCycleStart(m_nPath))) != 0.0;
    m_bCycleSeen = m_bCycleSeen || running;
    if (A::bTestBit(L::rulSysWord(map, L::nGPathWord(m_nPath, kwReset)), kResetBit))
        return m_eVerdict = EVerdict::kReset;
    // The mode of the run once the NC shows it; any other after that is a change.
    const int mode = nActiveMode(map, m_nPath);
    // Until the requested mode has shown once, a different mode is just the switch still under
    // way.
    m_bModeOk = m_bModeOk || mode == m_nMode;
    if (m_bModeOk && mode != m_nMode) {
        m_nModeSeen = mode;
        return m_eVerdict = EVerdict::kModeChanged;
    }
    // Before the cycle has been seen running, a stopped cycle means not yet started. With 41 parts
    // at the start, a count of 42 gives kEnded and 41 gives kCycleOver; MDI needs no count.
    if (m_bCycleSeen && !running) {
        const bool counted =
            m_nMode == L::kMdi || A::dLoad(L::rdBak(bmap, L::nPartCounter(m_nPath))) > m_dParts;
        return m_eVerdict = counted ? EVerdict::kEnded : EVerdict::kCycleOver;
    }
    return EVerdict::kRunning;
}

// An empty text stands for both a run still going and a normal end. For an alarm the line and step
// are read from the map now, not at the look that gave the verdict, so ask soon after it.
std::string MAP_CRunWatch::sReason(const MAP_TData& map, const MAP_CAlarmTexts& texts) const {
    switch (m_eVerdict) {
    case EVerdict::kRunning:
    case EVerdict::kEnded:
        return {};
    case EVerdict::kAlarm:
        return "alarm " + sAlarmText(map, m_nPath, m_vAlarms, texts);
    case EVerdict::kReset:
        return "reset (G8.0) before the program's end";
    case EVerdict::kModeChanged:
        return std::string("the mode changed to ") + MAP_pszModeName(m_nModeSeen) +
               " before the program's end";
    case EVerdict::kCycleOver:
        return "the cycle ended before the program's end (no M02/M30 reached)";
    }
    return {};
}
