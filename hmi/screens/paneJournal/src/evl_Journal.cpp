/*
 * Compares the machine maps with the last seen values on a timer tick and writes the differences
 * as time-stamped lines to a text file, with the latest line also kept in the backup map. Opening
 * picks the numbered file, writes the power-on line and stores the values that later ticks compare
 * with. A tick first asks for its stamp, and that call also moves on to the next file of the ring
 * once the current one is too large. The file pointer decides whether the journal runs: while it
 * is null, ticks, writes and closing do nothing.
 */
#include "evl_Journal.h"

#include "FL_FindNoCase.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <optional>

namespace L = MAP_Layout;

namespace {

void vLocalTime(std::tm& out) {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &out);
}
// Kept as a function-local static so that it is initialised on first use, even when another static
// object asks for the clock during start-up.
evl_TClock& clockFn() {
    static evl_TClock c = &vLocalTime;
    return c;
}

std::string sf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 1023 characters is cut, not overrun. The format attribute on the declaration lets
// the compiler check the arguments where the format is a literal.
std::string sf(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Axis letters by index; the tenth axis port is the spindle's.
constexpr char kLetters[] = "XYZABCUVWS";
constexpr int kLetterCount = 10;
// An index outside the table gives '?', so a bad axis number still yields a readable line.
char cLetter(int index) {
    return index >= 0 && index < kLetterCount ? kLetters[index] : '?';
}

constexpr const char* kOffsetNames[4] = {"WorkOffset", "WorkShiftOffset", "LengthOffset", "LocalOffset"};
// The map keeps ten cells per offset group but only nine are read, while m_adOffsets is packed by
// nine. Group 2, axis 3 is cell +23 in the map and element 21 in the array.
constexpr int kOffsetGroupStride = 10;
constexpr int kOffsetAxes = 9;
constexpr int kWorkGroups = 7;    // the shift, then G54-G59
constexpr int kWorkCodeBase = 53; // group g is G(53 + g)
constexpr int kPorts = 10;
constexpr int kModalIndex[4] = {kbdEvlG4142, kbdEvlG4344, kbdEvlG5459, kbdEvlG1789};
constexpr const char* kModalNames[4] = {"G4142", "G4344", "G5459", "G1789"};
// A value change at or below this is not an edit.
constexpr double kChangeMin = 0.001;
// Has to match the number of texts below; the mode number is checked against it before it is used
// as an index.
constexpr int kModeCount = 8;
constexpr const char* kModeTexts[kModeCount] = {"AUTO MODE Changed", "MDI  MODE Changed", "DNC  MODE Changed",
                                                "ZRN  MODE Changed", "JOG  MODE Changed", "MPG  MODE Changed",
                                                "STEP MODE Changed", "EDIT MODE Changed"};
constexpr int kModeMpg = 5;
constexpr const char* kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int kPositionSlots = 9;
constexpr int kSecondsHour = 3600, kSecondsMinute = 60;

// The ranges are walked in this order, and the running position across them is the index into
// m_aulAlarms. Changing a count therefore shifts the stored copies of the later ranges, and the
// array must hold the sum, 110 + 50 + 90 + 50 = 300 words. The two alarm ranges also log the axis
// positions; the warnings do not.
constexpr evl_TAlarmRange kAlarmRanges[4] = {
    {false, 800, 110, 0, "System Alarm F_", true, ""},
    {true, 900, 50, 2, "Machine Alarm G_", true, " "},
    {false, 910, 90, 1, "System Warning F_", false, ""},
    {true, 950, 50, 3, "PLC Warning G_", false, ""},
};

} // namespace

// Null brings back the local time of the system.
void evl_vSetClock(evl_TClock clock) {
    clockFn() = clock != nullptr ? clock : &vLocalTime;
}

std::uint32_t evl_CJournal::ulG(int n) const {
    return MAP_Atomic::ulLoad(L::rulSysWord(*m_tModule.tpMap, L::nGWord(n)));
}
std::uint32_t evl_CJournal::ulF(int n) const {
    return MAP_Atomic::ulLoad(L::rulSysWord(*m_tModule.tpMap, L::nFWord(n)));
}

std::string evl_CJournal::sProg(bool sub) const {
    char name[L::kProgNameCap] = {};
    if (sub)
        m_tModule.opMap->MAP_vGetSubProg(0, name, sizeof name);
    else
        m_tModule.opMap->MAP_vGetMainProg(0, name, sizeof name);
    return name;
}

namespace {
// byte is an offset from the start of the backup map, not an index. It has to be a multiple of
// four, since the cell is read as one aligned 32-bit word.
std::int32_t nBakInt(const MAP_TBData& bmap, std::size_t byte) {
    return static_cast<std::int32_t>(MAP_Atomic::ulLoad(
        *reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(&bmap) + byte)));
}
// The switch word is an index into a table of percentages in the system map, so the result is the
// table's entry and not the word itself. The caller has to look at valid, as 0 is also a possible
// percentage.
int nOvr(const MAP_TData& map, int table, std::uint32_t word, bool& valid) {
    const auto index = static_cast<std::int32_t>(word);
    // The switch index comes from the PLC: a cell outside the map's doubles is no percentage.
    valid = index >= 0 && index < L::kdSysEnd - table;
    return valid ? L::nTrunc(scf::dSys(map, table + index)) : 0;
}
} // namespace

// Returns false and leaves no file open when the module is invalid, fewer than two files are
// configured, or the file cannot be opened or measured. The caller starts the timer only on
// success.
bool evl_CJournal::bOpen(const scf::TModule& module) {
    m_tModule = module;
    if (!module.bValid() || module.opMap == nullptr) return false;
    const MAP_TData& map = *module.tpMap;
    m_nCount = std::min(scf::nSysInt(map, kdEvlFileCount), kEvlMaxFiles);
    // The ring needs a second file: with one, moving on would reopen and empty the file just
    // filled.
    if (m_nCount < 2) return false;
    m_nFile = scf::nSysInt(map, kdEvlFileNumber);
    if (m_nFile < 1) m_nFile = 1;
    // A stored number beyond the ring, for instance after the count was lowered, starts again at
    // file 1 and is corrected in the map too.
    if (m_nFile > m_nCount) {
        m_nFile = 1;
        scf::vSetSys(*module.tpMap, kdEvlFileNumber, 1.0);
    }
    m_sMain = sProg(false);
    m_sSub = sProg(true);
    // Until the first tick has run, the emergency stop, overrides, mode and spindle have no
    // earlier value, and the tick uses this flag to store them without a line.
    m_bSeen = false;
    // These start as "off" and are not read from the map, so a cycle already running when the
    // journal opens is logged as a start on the first tick.
    m_nCycle = m_nHold = m_nReset = 0;
    m_bMStrobe = m_bSStrobe = false;
    m_nMCode = static_cast<std::int32_t>(ulF(kFwEvlMCode));
    m_nSValue = static_cast<std::int32_t>(ulF(kFwEvlSValue));
    m_nTool = nBakInt(*module.tpBMap, kbEvlTool);
    // Zero and not the current words: alarms already standing at start then count as new and are
    // logged on the first tick.
    m_aulAlarms.fill(0);

    char root[L::kSysRootCap] = {};
    module.opMap->MAP_vGetSysPath(root, sizeof root);
    // The folder as it is spelt on the disk ("System" or "system").
    const std::optional<std::string> folder = FL_bFindFileNoCase(std::string(root), kEvlFolder);
    m_sPath = (folder ? *folder : std::string(root) + kEvlFolder) + sf("/EVLOG%03d.TXT", m_nFile);
    // Append mode keeps the lines of earlier sessions and creates the file if it is absent.
    m_fp = std::fopen(m_sPath.c_str(), "ab");
    if (m_fp == nullptr) m_fp = std::fopen(m_sPath.c_str(), "wb");
    if (m_fp == nullptr) return false;
    char stamp[32];
    // The size check inside may already move on to the next file, so the power-on line lands in
    // whichever file is open afterwards.
    if (evl_nStamp(stamp, sizeof stamp) < 0) {
        if (m_fp != nullptr) std::fclose(m_fp);
        m_fp = nullptr;
        return false;
    }
    vEvent(stamp, "POWER ON(QV SYSTEM START)");
    std::fflush(m_fp);

    const MAP_TBData& bmap = *module.tpBMap;
    // From here on the starting values are taken, so that offsets, ports and modal codes found at
    // power-on are not reported as edits.
    for (int g = 0; g < kWorkGroups; ++g)
        for (int i = 0; i < kOffsetAxes; ++i)
            m_adWork[static_cast<std::size_t>(g * kOffsetAxes + i)] =
                scf::dSys(map, kdEvlWorkFirst + kOffsetAxes * g + i);
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < kOffsetAxes; ++i)
            m_adOffsets[static_cast<std::size_t>(g * kOffsetAxes + i)] =
                scf::dBak(bmap, kbdEvlOffsets + kOffsetGroupStride * g + i);
    for (int i = 0; i < kPorts; ++i)
        m_adPorts[static_cast<std::size_t>(i)] = scf::dSys(map, kdEvlPortFirst + i);
    for (int k = 0; k < 4; ++k)
        m_anModal[static_cast<std::size_t>(k)] = L::nTrunc(scf::dBak(bmap, kModalIndex[k]));
    return true;
}

// May be called when the journal never opened or is already closed. The stamp call can replace the
// file or lose it, hence the second look at m_fp before fclose.
void evl_CJournal::vClose() {
    if (m_fp == nullptr) return;
    char stamp[32];
    if (evl_nStamp(stamp, sizeof stamp) >= 0 && m_fp != nullptr) {
        if (MAP_Atomic::bTestBit(L::rulSysWord(*m_tModule.tpMap, L::nGWord(kGwEvlState)), kEvlBitShutdown))
            vEvent(stamp, "SYSTEM OFF SHUTDOWN");
        vEvent(stamp, "POWER OFF(QV SYSTEM END)");
    }
    if (m_fp != nullptr) std::fclose(m_fp);
    m_fp = nullptr;
}

// Fills in the stamp and makes sure there is a file with room. Returns 0 when the current file
// goes on, 1 when a new one was started and -1 when there is none to write to. The size is checked
// here and not per line, so the lines of one tick stay together and a file may pass the limit by
// that much.
int evl_CJournal::evl_nStamp(char* stamp, std::size_t cap) {
    std::tm t{};
    clockFn()(t);
    const int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
    std::snprintf(stamp, cap, "%3s %4d/%02d/%02d %02d:%02d:%02d ", kWeekdays[wday], t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    if (m_fp == nullptr) return -1;
    // A stream opened for appending need not report its end as the position before the first
    // write, so ftell would not give the size without this seek.
    if (std::fseek(m_fp, 0, SEEK_END) != 0) return -1;
    const long at = std::ftell(m_fp);
    if (at < 0) return -1;
    if (at <= kEvlFileBytes) return 0;
    // The pointer is cleared at once, so a failed reopen below leaves the journal closed and not
    // holding a freed stream.
    std::fclose(m_fp);
    m_fp = nullptr;
    // The number wraps after the last file: with m_nCount = 5, file 5 is followed by file 1.
    if (++m_nFile > m_nCount) m_nFile = 1;
    scf::vSetSys(*m_tModule.tpMap, kdEvlFileNumber, static_cast<double>(m_nFile));
    // Saves the new number outside the running map as well, so that the next start can carry on
    // with this file.
    m_tModule.opMap->MAP_bWriteOneMapFile(kEvlFileCountKind, 0, kEvlFileNumberIndex, 0);
    // The three digits before ".TXT".
    m_sPath.replace(m_sPath.size() - 7, 3, sf("%03d", m_nFile));
    // Opening with "wb" empties the file, which is how the oldest journal gets dropped once the
    // ring has gone round.
    m_fp = std::fopen(m_sPath.c_str(), "wb");
    return m_fp != nullptr ? 1 : -1;
}

// The two texts carry the same event in different layouts: fileText brings its own tab and
// newline, lineText is the single line kept in the map. Each call replaces the line stored before
// it, so after several events in a tick only the last remains there.
void evl_CJournal::vWrite(const char* stamp, const std::string& fileText, const std::string& lineText) {
    if (m_fp == nullptr) return;
    // The journal is a text file of CR LF lines.
    std::string bytes = stamp;
    for (char c : fileText) {
        // The stream is in binary mode, so the CR is added here by hand; callers pass a plain
        // newline.
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), m_fp);
    if (m_tModule.tpBMap != nullptr) evl_vStoreLastLine(*m_tModule.tpBMap, std::string(stamp) + lineText);
}

void evl_vStoreLastLine(MAP_TBData& bmap, const std::string& text) {
    char* field = reinterpret_cast<char*>(&bmap) + kbEvlLastLine;
    // The whole field is cleared first, so nothing of a longer earlier line is left behind the new
    // text.
    std::memset(field, 0, kEvlLastLineCap);
    MAP_Text::vStore(field, kEvlLastLineCap, text.c_str());
}

// Writes one line per axis found for channel 0, without a stamp, as they belong to the alarm line
// just above. tail is appended only to the line for the map.
void evl_CJournal::vPositions(const char* tail) {
    const MAP_TData& map = *m_tModule.tpMap;
    const MAP_TBData& bmap = *m_tModule.tpBMap;
    for (int slot = 0; slot < kPositionSlots; ++slot) {
        int a = -1;
        // a is an index into the position tables, so a slot without an axis or with a number out
        // of range is skipped before anything is read.
        if (m_tModule.opMap->MAP_bFindAxis(0, slot, a) == 0 || a < 0 || a >= L::kAxes) continue;
        const double enc = scf::dBak(bmap, kbdEvlEncPos + a);
        const std::string line = sf("Pos(%c) Work=%10.3f, Mach=%10.3f, Dist=%9.3f, Enc=%10d", cLetter(a),
                                    scf::dSys(map, kdEvlWorkPos + a), scf::dBak(bmap, kbdEvlMachPos + a),
                                    scf::dSys(map, kdEvlDistPos + a), L::nTrunc(enc));
        vWrite("", "\t" + line + "\n", "  " + line + tail);
    }
}

// Compares each alarm word with its stored copy and logs the bits that went on or off. The number
// in the text is the word followed by the two-digit bit: word 800, bit 5 gives "System Alarm
// F_80005".
void evl_CJournal::vAlarms(const char* stamp) {
    std::size_t copy = 0;
    // copy is advanced together with w, also when the word is unchanged and the body is left by
    // continue; otherwise the later words would be compared with the wrong copies.
    for (const evl_TAlarmRange& r : kAlarmRanges)
        for (int w = r.nFirst; w < r.nFirst + r.nCount; ++w, ++copy) {
            const std::uint32_t now = r.bG ? ulG(w) : ulF(w);
            const std::uint32_t old = m_aulAlarms[copy];
            if (now == old) continue;
            m_aulAlarms[copy] = now;
            for (int b = 0; b < 32; ++b) {
                const bool was = (old >> b & 1u) != 0, is = (now >> b & 1u) != 0;
                if (was && !is) {
                    const std::string t = sf("%s%3d%02d Canceled!", r.sz, w, b);
                    vWrite(stamp, "\t" + t + "\n", "  " + t);
                } else if (!was && is) {
                    char text[200] = {};
                    int attr = 0;
                    OD_vExtSearchData(r.nTable, w, b, &attr, text);
                    // Ends the text whatever the lookup wrote into the last byte, since it is
                    // printed with %s below.
                    text[sizeof text - 1] = '\0';
                    const std::string t = sf("%s%3d%02d %s Occured!", r.sz, w, b, text);
                    vWrite(stamp, "\t" + t + " \n", "  " + t);
                    if (r.bPositions) vPositions(r.szPosTail);
                }
            }
        }
}

// One polling step. What goes on and off again between two ticks leaves no trace, as only the
// values at the tick are compared.
void evl_CJournal::evl_vTick() {
    if (m_fp == nullptr) return;
    char stamp[32];
    // Has to come before any line is written, because it may switch files. On failure the stored
    // values stay as they are.
    if (evl_nStamp(stamp, sizeof stamp) < 0) return;
    const MAP_TData& map = *m_tModule.tpMap;
    const MAP_TBData& bmap = *m_tModule.tpBMap;
    const bool first = !m_bSeen;
    m_bSeen = true;
    const bool kor = bKorean();

    // Emergency stop.
    const int emg = (ulG(kGwEvlState) >> kEvlBitEmg) & 1;
    // On the first tick the state is only stored; m_nEmg holds nothing to compare with before
    // that.
    if (!first && emg != m_nEmg) vEvent(stamp, emg != 0 ? "EMG-STOP State" : "EMG-STOP Cancel");
    m_nEmg = emg;

    // Program selection.
    const std::string main = sProg(false);
    if (main != m_sMain) {
        const std::string t = sf(kor ? "프로그램 선택 %s.NC" : "Program Select %s.NC", main.c_str());
        vWrite(stamp, "\t" + t + " \n", "  " + t);
        m_sMain = main;
    }

    // Cycle start and end.
    const std::uint32_t run = ulF(kFwEvlRun);
    const int cycle = (run >> kEvlBitCycle) & 1;
    if (cycle == 1 && m_nCycle != 1) {
        vEvent(stamp, "AUTO_RUN(CYCLE) START");
        m_nCycle = 1;
        // Takes the subprogram selected at the start as the reference, so that the check further
        // down does not report it as a call.
        m_sSub = sProg(true);
    } else if (cycle == 0 && m_nCycle != 0) {
        const double t = scf::dBak(bmap, kbdEvlCutTime);
        // A NaN or infinite time is shown as zero, since converting it to an integer would have no
        // defined result. For 3725 seconds the split below gives 1 hour, 2 minutes and 5 seconds.
        const int secs = std::isfinite(t) ? L::nTrunc(t) : 0;
        const int h = secs / kSecondsHour, m = (secs - kSecondsHour * h) / kSecondsMinute;
        const int s = secs - kSecondsHour * h - kSecondsMinute * m;
        const std::string line = sf("AUTO_RUN END. CUT_TIME=%3d:%02d:%02d", h, m, s);
        vWrite(stamp, "\t" + line + "\n", "  " + line);
        m_nCycle = 0;
    }

    // Shut-down request, every tick while it is held.
    if (((ulG(kGwEvlState) >> kEvlBitShutdown) & 1) != 0) vEvent(stamp, "SYSTEM SHUTDOWN");

    // Feed hold, only during a cycle.
    if (cycle == 1) {
        const int hold = (run >> kEvlBitHold) & 1;
        if (hold == 1 && m_nHold == 0) vEvent(stamp, "SPL 1(Feed Hold STOP)");
        if (hold == 0 && m_nHold != 0) vEvent(stamp, "SPL 0(Re Start)");
        m_nHold = hold;
    }

    // Overrides.
    const auto ovr = [&](int word, int table, int& stored, const char* name) {
        const int index = static_cast<std::int32_t>(ulG(word));
        if (!first && index != stored) {
            bool valid = false;
            const int pct = nOvr(map, table, static_cast<std::uint32_t>(index), valid);
            if (valid) {
                const std::string t = sf("%s Override %3d %%", name, pct);
                vWrite(stamp, "\t" + t + " \n", "  " + t);
            }
        }
        stored = index;
    };
    ovr(kGwEvlFeedOvr, kdEvlFeedOvr, m_nFeedOvr, "FEED");
    ovr(kGwEvlSpindleOvr, kdEvlSpindleOvr, m_nSpindleOvr, "SPINDLE");

    // Operating mode.
    const int mode = m_tModule.opMap->MAP_nGetMode(0);
    // An unknown mode number is stored but not logged, as it would index past the texts.
    if (!first && mode != m_nMode && mode >= 0 && mode < kModeCount)
        vWrite(stamp, sf("\t%s\n", kModeTexts[mode]),
               sf(mode == kModeMpg ? " %s" : "  %s", kModeTexts[mode]));
    m_nMode = mode;

    // Subprogram, M and S codes and the tool offsets are followed only during a cycle. Offsets
    // edited while the machine stands still are thus reported on the first tick of the next cycle,
    // against the values of the last one or of opening.
    if (cycle == 1) {
        const std::string sub = sProg(true);
        if (sub != m_sSub) {
            // A subprogram name equal to the main program's means that the call has ended, so it
            // is logged as a return.
            const std::string t = sub != main ? sf("SubProgram(%s.NC) Call", sub.c_str())
                                              : sf("Return to MainProgram(%s.NC)", sub.c_str());
            vWrite(stamp, "\t" + t + " \n", "  " + t);
            m_sSub = sub;
        }
        const char* command = kor ? "지령" : "COMMAND";
        const auto strobe = [&](int strobeWord, int valueWord, bool& flag, std::int32_t& last,
                                const char* fmt) {
            const std::int32_t value = static_cast<std::int32_t>(ulF(valueWord));
            const auto line = [&] {
                const std::string t = sf(fmt, last, command);
                vWrite(stamp, "\t" + t + " \n", "  " + t);
            };
            if (((ulF(strobeWord) >> kEvlBitStrobe) & 1) != 0) {
                last = value;
                // Only the rising strobe writes a line, so a strobe held over many ticks gives
                // one, while the same code strobed again gives another. Code 8 comes out as "M08
                // COMMAND".
                if (!flag) line();
                flag = true;
            } else {
                flag = false;
            }
            if (value != last) {
                last = value;
                line();
            }
        };
        strobe(kFwEvlMStrobe, kFwEvlMCode, m_bMStrobe, m_nMCode, "M%02d %s");
        strobe(kFwEvlSStrobe, kFwEvlSValue, m_bSStrobe, m_nSValue, "S%d %s");
        for (int g = 0; g < 4; ++g)
            for (int i = 0; i < kOffsetAxes; ++i) {
                double& stored = m_adOffsets[static_cast<std::size_t>(g * kOffsetAxes + i)];
                const double now = scf::dBak(bmap, kbdEvlOffsets + kOffsetGroupStride * g + i);
                if (std::fabs(stored - now) > kChangeMin) {
                    const std::string t = sf("%s %c Axis' value = %10.4f", kOffsetNames[g], cLetter(i), now);
                    vWrite(stamp, "\t " + t + " \n", "  " + t);
                }
                // Stored even when the change was too small to log, so the comparison is with the
                // previous tick: a value creeping by 0.0005 per tick is never reported.
                stored = now;
            }
    }

    // Axis port numbers.
    for (int i = 0; i < kPorts; ++i) {
        double& stored = m_adPorts[static_cast<std::size_t>(i)];
        const double now = scf::dSys(map, kdEvlPortFirst + i);
        if (std::fabs(stored - now) > kChangeMin) {
            const std::string t = sf("(%c) Axis Port Number is changed %.3f", cLetter(i), now);
            vWrite(stamp, "\t " + t + " \n", " " + t);
        }
        stored = now;
    }

    // Modal groups.
    for (int k = 0; k < 4; ++k) {
        const int now = L::nTrunc(scf::dBak(bmap, kModalIndex[k]));
        int& stored = m_anModal[static_cast<std::size_t>(k)];
        if (now != stored) {
            const std::string t = sf("%s Modal = %d", kModalNames[k], now);
            vWrite(stamp, "\t " + t + " \n", "  " + t);
            stored = now;
        }
    }

    // Tool change.
    const std::int32_t tool = nBakInt(bmap, kbEvlTool);
    if (tool != m_nTool) {
        m_nTool = tool;
        const std::string t = sf("Tool %d %s", tool, "Change");
        vWrite(stamp, "\t" + t + " \n", "  " + t);
    }

    // Spindle state and orientation.
    const std::uint32_t sp = ulF(kFwEvlSpindle);
    const std::uint32_t bits = sp & kEvlSpindleBits;
    if (!first && bits != m_ulSpindle) {
        const char* t = nullptr;
        // When several bits are set, the first match wins, so a turning direction goes before the
        // stop bit. With none of the three set no line is written, but the state is stored.
        if ((bits & 2u) != 0)
            t = kor ? "Spindle 정방향 회전" : "Spindle  CW State";
        else if ((bits & 4u) != 0)
            t = kor ? "Spindle 역방향 회전" : "Spindle CCW State";
        else if ((bits & 1u) != 0)
            t = kor ? "Spindle 정지" : "Spindle Stop State";
        if (t != nullptr) vWrite(stamp, sf("\t%s \n", t), sf("  %s", t));
    }
    m_ulSpindle = bits;
    const int orient = (sp >> kEvlBitOrient) & 1;
    if (!first && orient != m_nOrient) {
        const char* t = orient != 0 ? (kor ? "Orientation 완료 상태" : "Orientation State")
                                    : (kor ? "Orientation 해제" : "Orientation Cancel");
        vWrite(stamp, sf("\t%s \n", t), sf("  %s", t));
    }
    m_nOrient = orient;

    // Reset key.
    const int reset = (ulF(kFwEvlReset) >> kEvlBitReset) & 1;
    // Logged on the press only; holding the key adds nothing until it has been seen released.
    if (reset == 1 && m_nReset == 0) vWrite(stamp, "\tRESET KEY \n", "  RESET KEY");
    m_nReset = reset;

    // Work offsets.
    for (int g = 0; g < kWorkGroups; ++g)
        for (int i = 0; i < kOffsetAxes; ++i) {
            double& stored = m_adWork[static_cast<std::size_t>(g * kOffsetAxes + i)];
            const double now = scf::dSys(map, kdEvlWorkFirst + kOffsetAxes * g + i);
            if (std::fabs(stored - now) > kChangeMin) {
                // Group 0 is the common shift. The others take their code from the group number,
                // so g = 1 is G54 and g = 6 is G59.
                const std::string t = g == 0
                                          ? sf("Shift %c = %9.3f", cLetter(i), now)
                                          : sf("G%d Offset %c = %9.3f", kWorkCodeBase + g, cLetter(i), now);
                vWrite(stamp, "\t" + t + " \n", "  " + t);
            }
            stored = now;
        }

    vAlarms(stamp);
    // A reader of the journal (or a shell that ends without its close) sees every line of the tick.
    if (m_fp != nullptr) std::fflush(m_fp);
}
