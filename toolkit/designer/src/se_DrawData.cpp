// How the variable data, axis group title and axis data objects draw and size themselves in the designer:
// nothing is live here, each draws a sample of the size the running screen gives it.
#include "se_CDrawObj.h"

#include "GUI_Bitmap.h"
#include "MAP_TData.h"
#include "ScreenPlugin.h" // OD_nFormatMatches
#include "se_CScreenManager.h"
#include "se_DrawKinds.h"
#include "se_IView.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Distance between a text's data area and the frame stored for it. Axis objects also use it as the
// inset of their first row from m_nY.
constexpr int kTextMargin = 5;
constexpr int kRowGap = 9;          // between the rows of an axis data object
constexpr int kAxisValueChars = 10; // the value box of an axis row
// Use 1 draws the axis in either mode; use 2 draws it only when the object carries its own axis
// list.
constexpr int kUseShown = 1, kUseWhenListed = 2;
constexpr int kMachineLathe = 1; // machine type whose relative positions are named U, V, W, H
constexpr int kGroupRelative = 3;
constexpr int kSampleMax = 300;

// Byte places in the system map the axis data objects read (double n lies at byte 8 n).
constexpr std::size_t kMapMachineType = 338304; // double 42288
constexpr std::size_t kMapValueFormat = 40784;  // double 5098: width.precision of the position values
constexpr std::size_t kMapInchSystem = 38144;   // double 4768: the control works in inches (1.0)
constexpr std::size_t kMapInchAxis = 41136;     // + 8 x axis: the axis works in inches (1.0)
// The places above are plain numbers, so these checks stop the build if a change to MAP_TData
// moves a field they point at.
static_assert(offsetof(MAP_TData, dKind0) == kMapInchSystem);
static_assert(offsetof(MAP_TData, dKind0) + 8 * 330 == kMapValueFormat);
static_assert(offsetof(MAP_TData, dKind0) + 8 * 374 == kMapInchAxis);
static_assert(offsetof(MAP_TData, dKind3) + 8 * 20 == kMapMachineType);
static_assert(offsetof(MAP_TData, szAxisName) == 661773);

// Null means the system time is used.
se_TSampleClock g_clock = nullptr;

// A null map reads as 0.0, which callers take as not inch, not a lathe and no format set. The copy
// avoids reading a double through a pointer of another type.
double dMap(const MAP_TData* map, std::size_t byte) {
    if (map == nullptr) return 0.0;
    double d;
    std::memcpy(&d, reinterpret_cast<const unsigned char*>(map) + byte, sizeof d);
    return d;
}

// The decimal number at the start of text (0 when it starts with no digit).
int nLeading(const std::string& text) {
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Stopping here also keeps the next multiplication from overflowing an int.
        if (n > 100000) break; // far beyond any width: the format check refuses it anyway
    }
    return n;
}

// N(letter) of a text: the text after its first character, without that trailing letter, as a number.
int nCharsOf(const std::string& text, char letter) {
    // "%10.3f" with 'f' becomes "10.3" and gives 10; "%d" leaves nothing and gives 0.
    if (text.size() < 2) return 0;
    std::string rest = text.substr(1);
    if (!rest.empty() && rest.back() == letter) rest.pop_back();
    return nLeading(rest);
}

// Starts with one empty part, so even an empty text returns one element.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string sWithout(const std::string& text, const char* letters) {
    std::string out;
    for (char c : text)
        if (std::strchr(letters, c) == nullptr) out += c;
    return out;
}

// Cuts the result at 299 characters. A format that does not fit its arguments is undefined
// behaviour, so call bMatches on the same string first.
template <class... A> std::string sPrint(const std::string& format, A... args) {
    char buffer[kSampleMax];
    // The format was checked against these very arguments (OD_nFormatMatches) before it gets here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, format.c_str(), args...);
#pragma GCC diagnostic pop
    return buffer;
}

// kinds holds one letter per argument, in order: "ddd" stands for three integers.
bool bMatches(const std::string& format, const char* kinds) {
    return OD_nFormatMatches(format.c_str(), kinds) == 1;
}

} // namespace

void se_vSetSampleClock(se_TSampleClock clock) {
    g_clock = clock;
}

std::time_t se_tSampleTime() {
    return g_clock != nullptr ? g_clock() : std::time(nullptr);
}

// Gives the text to show and the number of character cells it needs. A refused format or a count
// below 1 returns an empty sample, which draws no text and has width 0.
se_TVdataSample se_tVdataSample(int varType, const std::string& format, int varIndex, int stringCount,
                                const std::string& firstString) {
    se_TVdataSample s;
    std::tm now{};
    // The time is read once, so hour, minute and second belong to the same moment.
    const std::time_t t = se_tSampleTime();
    localtime_r(&t, &now);
    switch (varType) {
    case SE_VT_BYTE:
    case SE_VT_INTEGER: {
        // Zero printed as a floating number of no decimals, zero-padded: "%04d" prints "0000".
        std::string f = format;
        // "%4d" turns into "%4", "%4.0f" and then "%04.0f", which prints "0000" in 4 cells.
        if (!f.empty() && f.back() == 'd') f.pop_back();
        f += ".0f";
        if (const std::size_t pc = f.find('%'); pc != std::string::npos) f.insert(pc + 1, "0");
        // The stored format must take an integer, and the rewritten one must take the double that
        // is really printed.
        if (!bMatches(format, "d") || !bMatches(f, "f")) return {};
        s.nChars = nCharsOf(format, 'd');
        s.strText = sPrint(f, 0.0);
        break;
    }
    case SE_VT_DOUBLE3: {
        // A leading G moves the percent sign one place on, so the zero goes in at index 2 instead
        // of 1: "G%2.0f" becomes "G%02.0f" and prints "G00", hence the fixed 3 cells.
        const bool g = !format.empty() && format[0] == 'G';
        std::string f = format;
        const std::size_t at = g ? 2 : 1;
        // The length is tested first, so f[at] is read only when it exists. A format already
        // padded with zero is left alone.
        if (f.size() >= at && (f.size() == at || f[at] != '0')) f.insert(at, "0");
        if (!bMatches(f, "f")) return {};
        s.nChars = g ? 3 : nCharsOf(format, 'f');
        s.strText = sPrint(f, 0.0);
        s.bLeft = true;
        break;
    }
    case SE_VT_STRING:
    case SE_VT_PROGRAM:
        if (!bMatches(format, "s")) return {};
        // "%32s" is reduced to "32", giving 32 cells whatever the length of the string shown.
        s.nChars = nLeading(sWithout(format, "%s"));
        s.strText = stringCount != 0 ? firstString : "test.nc";
        break;
    case 7: { // Time(H:M:S)
        if (!bMatches(format, "ddd")) return {};
        for (const std::string& part : split(format, ':'))
            s.nChars += nCharsOf(part, 'd');
        // Two cells for the colons: "%02d:%02d:%02d" needs 2 + 2 + 2 + 2 = 8.
        s.nChars += 2;
        s.strText = sPrint(format, now.tm_hour, now.tm_min, now.tm_sec);
        break;
    }
    case 8: { // Time(M:S)
        if (!bMatches(format, "dd")) return {};
        for (const std::string& part : split(format, ':'))
            s.nChars += nCharsOf(part, 'd');
        s.nChars += 1;
        s.strText = sPrint(format, now.tm_min, now.tm_sec);
        break;
    }
    case 9: // Time(S)
        if (!bMatches(format, "d")) return {};
        s.nChars = nCharsOf(format, 'd');
        s.strText = sPrint(format, now.tm_sec);
        break;
    case 10: { // RTime: a clock time, or the date with index 0
        if (!bMatches(format, "ddd")) return {};
        // Here the percent signs and letters go first, so "%04d-%02d-%02d" becomes "04-02-02" and
        // counts 4 + 2 + 2, plus 2 separators, or 10 cells.
        const std::string digits = sWithout(format, "%d");
        const char sep = digits.find(':') != std::string::npos ? ':' : '-';
        for (const std::string& part : split(digits, sep))
            s.nChars += nLeading(part);
        s.nChars += 2;
        // tm_year counts from 1900 and tm_mon from 0, hence the additions.
        s.strText = varIndex != 0 ? sPrint(format, now.tm_hour, now.tm_min, now.tm_sec)
                                  : sPrint(format, now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
        break;
    }
    default: // Double(4), Bit String, Lamp and unknown types: no sample
        return {};
    }
    // A width is required for a single value: "%d" counts 0 cells and so gives no sample.
    if (s.nChars < 1) return {};
    return s;
}

// ---- variable data -----------------------------------------------------------------------------------

namespace {
// Uses the stored size, so m_nWidth and m_nHeight must be set before the call.
se_TRect rcData(const se_CDrawObj& o) {
    return {o.m_nX, o.m_nY, o.m_nX + o.m_nWidth, o.m_nY + o.m_nHeight};
}
se_TRect rcGrown(const se_TRect& r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}
QString sText(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
const se_CScreenManager* opSet(const se_CDrawObj& o) {
    return o.m_pDocument != nullptr ? o.m_pDocument->opScreenSet() : nullptr;
}
// Drawing and measuring both go through here, so they agree on the width.
se_TVdataSample tSample(const se_CDrawObj& o) {
    return se_tVdataSample(o.m_nVarType, o.m_strFormat, o.m_nVarIndex, o.m_nStringCount, o.m_strStrings[0]);
}
constexpr const char* kLampFile = "Data/KOR/Bmp/Lamp0_on.bmp"; // the lamp picture of every language
} // namespace

// Relies on se_vRecalcRect having set the font cell and, for a lamp, the picture path. The size is
// worked out again here, but m_rcFrame is not touched.
void se_CDrawVdata::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    if (m_nVarType == SE_VT_LAMP) {
        HBITMAP bmp = se_hReadBitmap(m_strText);
        if (bmp == nullptr) return;
        m_nWidth = bmp->oImage.width();
        m_nHeight = bmp->oImage.height();
        GUI_vDrawBitmap(dc, bmp, m_nX, m_nY);
        GUI_vDestroyBitmap(bmp);
        return;
    }
    const se_TVdataSample s = tSample(*this);
    // Each cell is one pixel wider than the font: 8 characters of width 8 take 72.
    m_nWidth = s.nChars * (m_nFontWidth + 1);
    m_nHeight = m_nFontHeight;
    se_vDrawTextBox(*this, dc, rcData(*this), sText(s.strText),
                    (s.bLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop | Qt::TextSingleLine,
                    m_nForeColor, m_nBackColor);
}

void se_CDrawVdata::se_vRecalcRect(int, int, int, int) {
    se_vGetFontCell(se_nFontNumber(m_nMode), &m_nFontWidth, &m_nFontHeight);
    if (m_nVarType == SE_VT_LAMP) {
        // Without a screen set the path already in m_strText is kept.
        if (const se_CScreenManager* set = opSet(*this)) m_strText = set->m_strRootFolder + kLampFile;
        HBITMAP bmp = se_hReadBitmap(m_strText);
        if (bmp == nullptr) return; // reported; the frame stays
        m_nWidth = bmp->oImage.width();
        m_nHeight = bmp->oImage.height();
        GUI_vDestroyBitmap(bmp);
        // A picture has no border round it, so its frame is the bare data area, unlike the text
        // frame below.
        m_rcFrame = rcData(*this);
        return;
    }
    m_nWidth = tSample(*this).nChars * (m_nFontWidth + 1);
    m_nHeight = m_nFontHeight;
    m_rcFrame = rcGrown(rcData(*this), kTextMargin);
}

// ---- axis group title and axis data ------------------------------------------------------------------

std::string se_sAxisValueFormat(const MAP_TData* map, int axis) {
    // Both the control and the axis must be set to inches. An axis outside the slots is judged by
    // the flag of slot 0.
    const bool inch = dMap(map, kMapInchSystem) == 1.0 &&
                      dMap(map, kMapInchAxis + 8 * static_cast<std::size_t>(
                                                       axis >= 0 && axis < SE_AXIS_SLOTS ? axis : 0)) == 1.0;
    double x = dMap(map, kMapValueFormat);
    if (x == 0.0) return inch ? "%10.4f" : "%10.3f";
    // Adds one decimal for inches: 10.3 becomes 10.4.
    if (inch) x += 0.1;
    char number[64];
    // 10.3 prints as " 10.3", making "% 10.3f"; the space is a valid printf flag that keeps a
    // column for the sign.
    std::snprintf(number, sizeof number, "%5.1lf", x);
    return std::string("%") + number + "f";
}

// Tries the name in the map first, then the letter for the machine address; an address outside 0
// to 10 returns the previous name.
std::string se_sAxisName(const MAP_TData* map, int machineAddress, int groupId, int axis,
                         const std::string& previous) {
    if (map != nullptr && axis >= 0 && axis < SE_AXIS_SLOTS) {
        const char* name = map->szAxisName[axis];
        // The length is bounded because a name may fill its field with no terminating zero.
        const std::size_t n = strnlen(name, sizeof map->szAxisName[axis]);
        if (n != 0) return std::string(name, n);
    }
    static constexpr const char* kLetters[] = {"X", "X", "Y", "Z", "A", "B", "C", "U", "V", "W", "S"};
    if (machineAddress < 0 || machineAddress > 10) return previous;
    // Addresses not listed here, such as 4, still take their letter from the table.
    if (dMap(map, kMapMachineType) == kMachineLathe && groupId == kGroupRelative) {
        switch (machineAddress) {
        case 0:
        case 1:
            return "U";
        case 2:
            return "V";
        case 3:
            return "W";
        case 6:
            return "H";
        default:
            break;
        }
    }
    return kLetters[machineAddress];
}

void se_CDrawAxis::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    const int fw = m_nFontWidth, fh = m_nFontHeight;
    if (m_nKind == SE_KIND_AXIS_TITLE) {
        m_nWidth = (fw + 1) * se_nTextCells(m_strText);
        m_nHeight = fh;
        // se_vDrawTextBox puts the border 5 outside the data area, so this inset brings its top
        // left corner to m_nX, m_nY.
        const se_TRect data{m_nX + kTextMargin, m_nY + kTextMargin, m_nX + m_nWidth + kTextMargin,
                            m_nY + m_nHeight + kTextMargin};
        se_vDrawTextBox(*this, dc, data, m_bTitleOn != 0 ? sText(m_strText) : QString(),
                        Qt::AlignLeft | Qt::AlignTop, m_nForeColor, m_nBackColor);
        return;
    }
    const se_CScreenManager* set = opSet(*this);
    const MAP_TData* map = set != nullptr ? set->m_pSystemMap : nullptr;
    // A count of 0 walks all slots; otherwise it limits how many list entries are taken, and a
    // negative count draws nothing.
    const int steps = m_nAxisCount != 0 ? std::clamp(m_nAxisCount, 0, SE_AXIS_SLOTS) : SE_AXIS_SLOTS;
    std::string name;
    int rows = 0, next = 0;
    for (int i = 0; i < steps; ++i) {
        int a;
        if (m_nAxisCount == 0) {
            a = i;
        } else {
            // Entries of -1 are gaps and use up no step: with a count of 2, the list -1, 2, -1, 0
            // yields axes 2 and 0.
            while (next < SE_AXIS_SLOTS && m_naAxisNo[next] == -1)
                ++next;
            if (next >= SE_AXIS_SLOTS) break;
            a = m_naAxisNo[next++];
            if (a < 0 || a >= SE_AXIS_SLOTS) continue;
        }
        const int use = set != nullptr ? set->m_anAxisShown[a] : 0;
        // With no screen set use is 0, so this test also guarantees that set is not null below.
        if (!(use == kUseShown || (m_nAxisCount != 0 && use == kUseWhenListed))) continue;
        // name carries over from row to row as the fallback for an axis without a valid address.
        name = se_sAxisName(map, set->m_anAxisAddress[a], m_nGroupId, a, name);
        const std::string format = se_sAxisValueFormat(map, a);
        const std::string value = bMatches(format, "f") ? sPrint(format, 0.0) : std::string();
        // Counts drawn rows, not axes, so a skipped axis leaves no hole. With a font height of 16
        // the rows start 5, 30 and 55 below m_nY.
        const int top = m_nY + (fh + kRowGap) * rows + kTextMargin;
        int left = m_nX;
        if (m_bAxisTitleOn != 0) {
            se_vDrawTextBox(*this, dc, {m_nX + 5, top, m_nX + 2 * fw + 7, top + fh}, sText(name),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_nForeColor, m_nBackColor);
            left = m_nX + 2 * fw + 11;
        }
        se_vDrawTextBox(*this, dc, {left, top, left + kAxisValueChars * fw + 10, top + fh}, sText(value),
                        Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, m_nDataForeColor,
                        m_nDataBackColor);
        ++rows;
    }
}

void se_CDrawAxis::se_vRecalcRect(int, int, int, int) {
    se_vGetFontCell(se_nFontNumber(m_nMode), &m_nFontWidth, &m_nFontHeight);
    if (m_nKind == SE_KIND_AXIS_TITLE) {
        m_nWidth = (m_nFontWidth + 1) * se_nTextCells(m_strText);
        m_nHeight = m_nFontHeight;
    } else {
        // The titled width matches the drawing: the value box starts at 2 cells + 11 and is 10
        // cells + 10 wide, together 12 cells + 21.
        m_nWidth = m_bAxisTitleOn == 1 ? 12 * m_nFontWidth + 21 : 10 * m_nFontWidth + 19;
        int rows = m_nAxisCount;
        if (rows == 0) {
            const se_CScreenManager* set = opSet(*this);
            rows = set != nullptr ? std::max(set->m_nShownAxisCount, 0) : 0;
        }
        // The last row has no gap after it: 3 rows of height 16 take 3 x 25 - 9 = 66.
        m_nHeight = rows * (m_nFontHeight + kRowGap) - kRowGap;
    }
    // The height takes two margins because the content starts one margin below m_nY.
    m_rcFrame = {m_nX, m_nY, m_nX + m_nWidth + kTextMargin, m_nY + m_nHeight + 2 * kTextMargin};
}
