/*
 * Turns one boring set into the text of an NC program. sb_sProgramText writes a header, then the
 * bore rows and the groove rows in list order, then the closing lines, all through one CWriter. A
 * row's base tool number picks its writer: vVertical for 11 to 19 and 21 to 25, vSide for 31 to
 * 34, 41 and 42, vGroove for 50 to 52. Mirroring is worked out here, in the coordinates, tool
 * numbers and spindle codes, so the three row writers all take both mirror flags.
 */
#include "sb_Program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kEol = "\r\n";
constexpr double kSpindlePitch = 32.0; // mm between neighbouring spindles of a bank
constexpr int kFirstBankLow = 11, kFirstBankHigh = 19;
constexpr int kSecondBankLow = 21, kSecondBankHigh = 25;
constexpr int kSideMinusX1 = 31, kSideMinusX2 = 32,
              kSidePlusX2 = 34; // 33, the other plus-X tool, pairs with 31
constexpr int kSideMinusY = 41, kSidePlusY = 42;
constexpr int kSawAlongY = 50, kSawAlongX1 = 51, kSawAlongX2 = 52;
constexpr int kSawAlongYSpindle = 41; // the M code that starts the saw along Y
// Side tools pair up across the mirror: 31/32 bore towards minus X, 33/34 towards plus X.
constexpr int kSideMirrorStep = 2;

// "%.3f", independent of the process's locale.
std::string sNum(double v) {
    // Fixed notation of the largest double needs 309 digits before the point, so with sign, point
    // and three decimals it still fits.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0.000");
}
// "%d" of a speed, truncated.
std::string sSpeed(double v) {
    return std::to_string(static_cast<int>(std::trunc(v)));
}

class CWriter {
public:
    void vLine(const std::string& s) { m_sText += s + kEol; }
    std::string m_sText;
};

// The spindles of a bank selected on a row (with its base spindle), ascending.
std::vector<int> aSelected(const CBoreStruct& row, int low, int high) {
    std::vector<int> out;
    for (int s = low; s <= high; ++s) {
        const int f = sb_nFlagOf(s);
        // The base spindle counts as selected even when its flag is not set, so the list is never
        // empty for a base inside the bank; aSpindleCodes and vVertical call back() on it without
        // a test.
        if (s == row.nBase || row.anFlag[static_cast<std::size_t>(f)] == 1) out.push_back(s);
    }
    return out;
}

// The M codes of a selected pattern: ascending, or under the mirror from the last spindle down by the
// gaps of the pattern taken from its lowest end (12, 14, 17 give 17, 15, 12).
std::vector<int> aSpindleCodes(const std::vector<int>& selected, bool mirrored) {
    if (!mirrored) return selected;
    std::vector<int> out;
    int m = selected.back();
    out.push_back(m);
    for (std::size_t i = 0; i + 1 < selected.size(); ++i) {
        // For 12, 14, 17 the gaps are 2 and 3, so m runs 17, 15, 12 and always ends on the lowest
        // selected spindle.
        m -= selected[i + 1] - selected[i];
        out.push_back(m);
    }
    return out;
}

// Expects a base from one of the two vertical banks. The first bank is spread along X and the
// second along Y, so the spindle shift and the change of tool apply only to the mirror of that
// axis; the other axis just changes sign.
void vVertical(CWriter& w, const CBoreStruct& row, const sb_TConditions& c, bool mx, bool my) {
    const int b = row.nBase;
    const bool firstBank = b <= kFirstBankHigh;
    const std::vector<int> sel = firstBank ? aSelected(row, kFirstBankLow, kFirstBankHigh)
                                           : aSelected(row, kSecondBankLow, kSecondBankHigh);
    const int last = sel.back();
    // A single spindle counts from the bank's first one.
    const int first = sel.size() == 1 ? (firstBank ? kFirstBankLow : kSecondBankLow) : sel.front();
    // With 12, 14 and 17 selected the shift is 32 * 5 = 160, so X 100 mirrors to -260 with T17.
    // Spindle 14 alone gives 32 * 3 = 96, so X 100 mirrors to -196 with T14.
    const double shift = kSpindlePitch * (last - first);
    const std::string s = sNum(c.dSafety);
    w.vLine("; basic boring - Base Tool " + std::to_string(b));
    if (firstBank) {
        const double x = mx ? -row.dX - shift : row.dX;
        const double y = my ? -row.dY : row.dY;
        const int t = mx ? last : b;
        w.vLine("G90 G00 X" + sNum(x) + " Y" + sNum(y) + " Z" + s + " T" + std::to_string(t) + " ");
        for (int m : aSpindleCodes(sel, mx))
            w.vLine("M" + std::to_string(m) + " ");
    } else {
        const double x = mx ? -row.dX : row.dX;
        const double y = my ? -row.dY - shift : row.dY;
        const int t = my ? last : b;
        w.vLine("G90 G00 X" + sNum(x) + " Y" + sNum(y) + " Z" + s + " T" + std::to_string(t) + " M" +
                std::to_string(t) + " ");
        for (int m : aSpindleCodes(sel, my))
            w.vLine("M" + std::to_string(m) + " ");
    }
    w.vLine("G01 Z" + sNum(c.dApproach) + " F" + sSpeed(c.dApproachSpeed) + " ");
    // Depth is stored as a positive number and negated here, so Z0 is the level it is measured
    // from.
    w.vLine("G01 Z" + sNum(-row.dDepth) + " F" + sSpeed(c.dCutSpeed) + " ");
    w.vLine("G90 G00 Z" + sNum(c.dApproach) + " ");
    w.vLine("M92 ");
}

// Side boring along X (sign -1: towards minus X, tools 31/32; +1: towards plus X, tools 33/34) or along Y
// (tools 41 towards minus Y, 42 towards plus Y).
void vSide(CWriter& w, const CBoreStruct& row, const sb_TConditions& c, bool mx, bool my) {
    const int b = row.nBase;
    // Relies on the numbering: every tool along X lies below 41.
    const bool alongX = b < kSideMinusY;
    const bool minus = b == kSideMinusX1 || b == kSideMinusX2 || b == kSideMinusY;
    // Positions along the tool's axis: start (safety), approach, cut end, back to the approach.
    const double along = alongX ? row.dX : row.dY;
    const double dir = minus ? 1.0 : -1.0; // the side the tool comes from
    // Tool 31 at X 100 with safety 20, approach 5 and depth 30 starts at 120, approaches to 105
    // and cuts to 70. Tool 33 comes from the other side: 80, 95, 130.
    const double start = along + dir * c.dSafety, approach = along + dir * c.dApproach,
                 cut = along - dir * row.dDepth;
    const bool mirrored = alongX ? mx : my;
    const double sign = mirrored ? -1.0 : 1.0;
    int t = b;
    // Mirroring reverses the boring direction, so the opposite tool must take over: 31 and 33
    // swap, 32 and 34 swap, 41 and 42 swap.
    if (mirrored) {
        if (alongX)
            t = minus ? b + kSideMirrorStep : b - kSideMirrorStep;
        else
            t = minus ? kSidePlusY : kSideMinusY;
    }
    const std::string axis = alongX ? "X" : "Y";
    w.vLine("; side boring - Base Tool " + std::to_string(b));
    const double x = alongX ? sign * start : (mx ? -row.dX : row.dX);
    const double y = alongX ? (my ? -row.dY : row.dY) : sign * start;
    w.vLine("G90 G00 X" + sNum(x) + " Y" + sNum(y) + " T" + std::to_string(t) + " M" + std::to_string(t) +
            " ");
    // Z goes down only after the move to the start position, which lies the safety distance off
    // the bore. Along X the block has no G00 of its own and runs on the modal one from the line
    // before.
    w.vLine(std::string(alongX ? "" : "G00 ") + "Z" + sNum(-row.dZ) + " ");
    w.vLine("G01 " + axis + sNum(sign * approach) + " F" + sSpeed(c.dApproachSpeed) + " ");
    w.vLine("G01 " + axis + sNum(sign * cut) + " F" + sSpeed(c.dCutSpeed) + " ");
    w.vLine("G00 " + axis + sNum(sign * approach) + " ");
    w.vLine("M92 ");
}

void vGroove(CWriter& w, const CGrooveStruct& row, const sb_TConditions& c, bool mx, bool my) {
    const int b = row.nBase;
    const bool alongX = b != kSawAlongY;
    w.vLine("; grooving - Base Tool " + std::to_string(b) + " ");
    double x = mx ? -row.dX : row.dX, y = my ? -row.dY : row.dY;
    // A mirrored groove starts at its far end, so the saw still travels towards plus: X 100 with
    // length 300 cuts from 100 to 400, mirrored from -400 to -100.
    if (alongX && mx) x = -(row.dX + row.dLength);
    if (!alongX && my) y = -(row.dY + row.dLength);
    w.vLine("G90 G00 X" + sNum(x) + " Y" + sNum(y) + " Z" + sNum(c.dSafety) + " T" + std::to_string(b) + " ");
    // Saws 51 and 52 start with the M code of their own number; saw 50 needs M41 instead.
    w.vLine("M" + std::to_string(alongX ? b : kSawAlongYSpindle) + " ");
    w.vLine("G01 Z" + sNum(c.dApproach) + " F" + sSpeed(c.dApproachSpeed) + " ");
    // Has no G code because the G01 of the line before is still in force.
    w.vLine("Z" + sNum(-row.dDepth) + " F" + sSpeed(c.dCutSpeed) + " ");
    if (alongX)
        w.vLine("G01 X" + sNum(mx ? -row.dX : row.dX + row.dLength) + " F" + sSpeed(c.dGrooveSpeed) + " ");
    else
        w.vLine("G01 Y" + sNum(my ? -row.dY : row.dY + row.dLength) + " F" + sSpeed(c.dGrooveSpeed) + " ");
    w.vLine("G00 Z" + sNum(c.dApproach) + " F" + sSpeed(c.dApproachSpeed) + " ");
}

} // namespace

std::string sb_sProgramFileName(const std::string& setName) {
    std::string name = setName;
    if (name.find(".nc") != std::string::npos)
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char ch) { return ch == '.' || ch == 'n' || ch == 'c'; }),
                   name.end());
    return name + ".nc";
}

bool sb_bMirrorX(const sb_TConditions& c) {
    // Only the value 1 switches the mirror on; any other number counts as off.
    return c.nMirrorX == 1;
}
bool sb_bMirrorY(const sb_TConditions& c) {
    return c.nMirrorY == 1;
}

std::string sb_sProgramText(const sb_TSet& set, const std::string& fileName,
                            const sb_TProgramMemory& memory) {
    const sb_TConditions& c = set.tCond;
    const bool mx = sb_bMirrorX(c), my = sb_bMirrorY(c);
    CWriter w;
    w.vLine(";" + fileName + " ");
    if (mx || my) {
        w.vLine(std::string("; Mirror State: ") + (mx && my ? "X/Y" : mx ? "X" : "Y") + " ON ");
        // The unmirrored name is written only for a mirrored program, and only if the memory holds
        // one.
        if (memory.bHas) w.vLine("; Original File Name: " + memory.sUnmirrored + " ");
    } else {
        w.vLine("; Mirror State: None ");
    }
    // The header leaves the control in incremental mode through G91, which is why each row writer
    // opens its first move with G90. Drop that G90 and the first row's coordinates would be taken
    // as distances.
    for (const char* line : {";(scale) ", "G50 ", "M92 ", "M05 ", "G28 G91 Z0 ", "M53 "})
        w.vLine(line);
    for (const CBoreStruct& row : set.aBore) {
        const int b = row.nBase;
        // A base outside the known ranges, such as 0 or 20, matches neither branch and the row
        // adds nothing to the program.
        if ((b >= kFirstBankLow && b <= kFirstBankHigh) || (b >= kSecondBankLow && b <= kSecondBankHigh))
            vVertical(w, row, c, mx, my);
        else if ((b >= kSideMinusX1 && b <= kSidePlusX2) || b == kSideMinusY || b == kSidePlusY)
            vSide(w, row, c, mx, my);
    }
    for (const CGrooveStruct& row : set.aGroove)
        if (row.nBase == kSawAlongY || row.nBase == kSawAlongX1 || row.nBase == kSawAlongX2)
            vGroove(w, row, c, mx, my);
    // G90 follows the incremental home move, so absolute mode is back before M99 returns to the
    // calling program.
    for (const char* line :
         {"G91 G28 Z0 ", "G90 ", "M55 M92 ", "T64 ;Tool Offset Cancel ", "; scale/mirror 복귀 ", "M99 "})
        w.vLine(line);
    return w.m_sText;
}
