// The event journal: no window, no drawing. A host timer compares a fixed set of fields of the system map
// and the backup map with the values seen before and appends one text line per event to the current
// journal file System/EVLOGnnn.TXT; the files form a ring of S[42289] files, a file grown past 20000 bytes
// is closed and the next one emptied and continued. Every line is also copied into the backup map's
// last-line text (channel 0), which description items can show.
//
// Everything runs on the shell's user-interface thread (create, the timer, destroy); the map fields are
// read whole (atomically) while the real-time side writes them.
#pragma once

#include "scf_Frame.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// The host timer of the journal and its period.
inline constexpr UINT kEvlTimer = 110;
inline constexpr UINT kEvlTimerMs = 200;
// A file past this many bytes is closed at the next check.
inline constexpr long kEvlFileBytes = 20000;
// File numbers have three digits ("%03d").
inline constexpr int kEvlMaxFiles = 999;
inline constexpr const char* kEvlFolder = "System"; // under the system root

// Map places of the journal (channel 0).
enum evl_ECell : int {
    kdEvlFileCount = 42289,  // kind 3, index 21: number of journal files (below 2: no journal)
    kdEvlFileNumber = 42290, // kind 3, index 22: the current file number
    kdEvlFeedOvr = 15159,    // + switch index: feed override percentage
    kdEvlSpindleOvr = 15512, // + switch index: spindle override percentage
    kdEvlPortFirst = 70309,  // + i (0-9): axis port number
    kdEvlWorkFirst = 6136,   // + 9 g + i: shift (g 0) and G54-G59 (g 1-6)
    kdEvlWorkPos = 70351,    // + axis: work position
    kdEvlDistPos = 70515,    // + axis: distance to go
    kbdEvlCutTime = 3073,    // backup: seconds of the current run
    kbdEvlOffsets = 3174,    // backup: four groups of 9 offsets, 10 apart
    kbdEvlMachPos = 3277,    // backup, + axis: machine position
    kbdEvlEncPos = 3523,     // backup, + axis: encoder position
    kbdEvlG4142 = 3797,      // backup: modal values
    kbdEvlG4344 = 3803,
    kbdEvlG5459 = 3804,
    kbdEvlG1789 = 3806,
};
inline constexpr int kEvlFileCountKind = 3, kEvlFileNumberIndex = 22;
inline constexpr std::size_t kbEvlTool = 2048;      // backup map int32: the tool in the spindle
inline constexpr std::size_t kbEvlLastLine = 60576; // backup map: channel 0's last-line text
inline constexpr std::size_t kEvlLastLineCap = 400; // bytes, NUL included

// The watched signal words: G word n (PLC to NC) and F word n (NC to PLC) of channel 0, with their bits.
enum evl_ESignal : int {
    kGwEvlState = 8,       // bit 2 emergency stop, bit 8 shut-down request
    kGwEvlFeedOvr = 37,    // switch index
    kGwEvlSpindleOvr = 38, // switch index
    kFwEvlRun = 8,         // bit 2 cycle running, bit 1 feed hold
    kFwEvlReset = 6,       // bit 1 reset key
    kFwEvlMStrobe = 37,    // bit 0
    kFwEvlMCode = 38,
    kFwEvlSStrobe = 45, // bit 0
    kFwEvlSValue = 46,
    kFwEvlSpindle = 48, // bits 0-2 stop, CW, CCW; bit 3 orientation
};
inline constexpr int kEvlBitEmg = 2, kEvlBitShutdown = 8, kEvlBitCycle = 2, kEvlBitHold = 1, kEvlBitReset = 1;
inline constexpr int kEvlBitStrobe = 0, kEvlBitOrient = 3;
inline constexpr std::uint32_t kEvlSpindleBits = 0x7;

// The alarm and warning words, in the order a tick looks at them.
struct evl_TAlarmRange {
    bool bG;               // a G word range (else F)
    int nFirst;            // first word
    int nCount;            // words
    int nTable;            // message table of OD_vExtSearchData
    const char* sz;        // the line's kind
    bool bPositions;       // position lines after an occurrence
    const char* szPosTail; // text format's tail of the position lines
};
inline constexpr int kEvlAlarmWords = 110 + 50 + 90 + 50;

// The local time the journal stamps (the tests inject theirs).
typedef void (*evl_TClock)(std::tm& out);
void evl_vSetClock(evl_TClock clock); // null restores the local time

// The last-line text of channel 0: the whole field replaced, cut to 399 bytes at a character boundary.
void evl_vStoreLastLine(MAP_TBData& bmap, const std::string& text);

class evl_CJournal {
public:
    // Sets up from the maps (ASF_vCreate's work without the timer); false when the journal is off.
    bool bOpen(const scf::TModule& module);
    // The closing lines and the file closed.
    void vClose();
    bool bIsOpen() const { return m_fp != nullptr; }

    // The roll-over check with the stamp of this moment: -1 the file cannot go on (or the next one cannot
    // be created), 0 the file goes on, 1 a new file was started.
    int evl_nStamp(char* stamp, std::size_t cap);
    void evl_vTick();

    const std::string& sPath() const { return m_sPath; }
    int nFile() const { return m_nFile; }

private:
    // The event: the file line (stamp, TAB, text, line end) and the last-line text (stamp, sep, text).
    void vWrite(const char* stamp, const std::string& fileText, const std::string& lineText);
    void vEvent(const char* stamp, const std::string& text) {
        vWrite(stamp, "\t" + text + "\n", "  " + text);
    }
    void vPositions(const char* tail);
    void vAlarms(const char* stamp);
    std::uint32_t ulG(int n) const;
    std::uint32_t ulF(int n) const;
    std::string sProg(bool sub) const;
    bool bKorean() const { return m_tModule.nLang == scf::kKorean; }

    scf::TModule m_tModule;
    std::FILE* m_fp = nullptr;
    std::string m_sPath;
    int m_nCount = 0;
    int m_nFile = 1;

    bool m_bSeen = false; // the watches that record on their first tick have recorded
    int m_nEmg = 0;
    std::string m_sMain, m_sSub;
    int m_nCycle = 0, m_nHold = 0;
    int m_nFeedOvr = 0, m_nSpindleOvr = 0, m_nMode = 0;
    bool m_bMStrobe = false, m_bSStrobe = false;
    std::int32_t m_nMCode = 0, m_nSValue = 0;
    std::array<double, 36> m_adOffsets{};
    std::array<double, 10> m_adPorts{};
    std::array<int, 4> m_anModal{};
    std::int32_t m_nTool = 0;
    std::uint32_t m_ulSpindle = 0;
    int m_nOrient = 0, m_nReset = 0;
    std::array<double, 63> m_adWork{};
    std::array<std::uint32_t, kEvlAlarmWords> m_aulAlarms{};
};
