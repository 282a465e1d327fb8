/*
 * Turns a text file of panel items into live controls and keeps them in step with a shared data
 * map. ad_nLoadFile picks the file, ad_nLoadFrom reads a kind number and that kind's fields, and
 * the create and add methods check each item and store it in a fixed-size table. Area letters, a
 * channel and an index are resolved to map addresses through one table of area shapes, used both
 * for checking items and for reading values. Items with their own window are shown, hidden and
 * refreshed per kind, while frames and texts are painted on a device context the caller passes in.
 * A refused item is reported and skipped, and loading goes on.
 */
#include "soft_CAdmin.h"

#include "soft_Items.h"

#include "GUI_Bitmap.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "TouchKeys.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace L = MAP_Layout;

namespace {

// The two item sizes an area can have. soft_dGetAreaValue tests nItemBytes against kDoubleBytes
// and reads a 32-bit word in the other case, so a third size would need its own branch there.
constexpr int kWordBytes = 4, kDoubleBytes = 8;
// Value texts are redrawn when their value moved by at least this much.
constexpr double kRedrawStep = 1e-5;

// The areas by code (index = code; code 15 and the unknown codes have no shape).
struct TAreaRow {
    // Rows are matched on this code, not on their place in the array, so the order of the rows has
    // no effect on the lookup.
    int nCode;
    TSoftAreaShape tShape;
};
constexpr std::size_t kSignalBlockBytes = static_cast<std::size_t>(L::kSignalBlockWords) * kWordBytes;
// Each shape gives: backup map or main map, base byte offset, byte stride per channel, number of
// channels, items per channel, bytes per item. A stride of 0 means the channel plays no part in
// the address. Where there is a stride it must equal items times item size, or neighbouring
// channels would overlap or leave gaps: for PA, 2000 items of 8 bytes give 16000.
const TAreaRow kAreas[] = {
    {kAreaX, {false, L::kbX, 0, 1, 256, kWordBytes}},
    {kAreaY, {false, L::kbY, 0, 1, 256, kWordBytes}},
    {kAreaT, {true, 0, 0, 1, 512, kWordBytes}},
    {kAreaC, {true, 2048, 0, 1, 512, kWordBytes}},
    {kAreaR, {false, L::kbR, 0, 1, 1024, kWordBytes}},
    {kAreaD, {true, 4096, 0, 1, 5120, kWordBytes}},
    {kAreaG, {false, L::kbG, kSignalBlockBytes, L::kSignalBlocks, L::kSignalBlockWords, kWordBytes}},
    {kAreaF, {false, L::kbF, kSignalBlockBytes, L::kSignalBlocks, L::kSignalBlockWords, kWordBytes}},
    {kAreaPA, {false, L::kbKind0, 16000, L::kPaths, 2000, kDoubleBytes}},
    {kAreaPI, {false, L::kbKind1, 4000, L::kPaths, 500, kDoubleBytes}},
    {kAreaPM, {false, L::kbKind2, 80000, L::kPaths, 10000, kDoubleBytes}},
    {kAreaPP, {false, L::kbKind3, 16000, L::kPaths, 2000, kDoubleBytes}},
    {kAreaPS, {false, L::kbKind5, 4000, L::kAxes, 500, kDoubleBytes}},
    {kAreaSV, {false, L::kbPathRun, 16000, L::kPaths, 2000, kDoubleBytes}},
    {kAreaSN, {true, L::kbBakKind6, 8000, L::kPaths, 1000, kDoubleBytes}},
    {kAreaMV, {false, L::kbRuntime, 800, L::kPaths, 100, kDoubleBytes}},
    {kAreaMN, {true, L::kbBakKind7, 4000, L::kPaths, 500, kDoubleBytes}},
    {kAreaB, {false, L::kbShell, 0, 1, 3000, kDoubleBytes}},
    {kAreaPU, {false, L::kbKind4, 16000, L::kPaths, 2000, kDoubleBytes}},
};

// A decimal number as the layout file writes it: an optional sign and the leading digits (0 when there are
// none); held within the int range.
int nNumber(const std::string& t) {
    // Reading stops at the first character that is not a digit, so "12abc" gives 12, "22.5" gives
    // 22 and "-" gives 0. There is no error result: a malformed number can't be told from a real
    // 0.
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    long long v = 0;
    // Capping at 2^31 on every digit keeps v * 10 far inside long long however many digits follow.
    // The cap is one above INT32_MAX, so that the negative side can still reach INT32_MIN exactly;
    // the final clamp brings a positive value back to INT32_MAX.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (t[i] - '0'), 1LL << 31);
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// A text cut to at most max bytes without splitting a character (UTF-8).
std::string sCut(const std::string& s, std::size_t max) {
    if (s.size() <= max) return s;
    // s[n] is the first byte that would be dropped. While it is a continuation byte (10xxxxxx) the
    // cut would fall inside a character, so it moves back. With the three bytes of "aé" and max 2,
    // s[2] is a continuation byte, n becomes 1, s[1] is a lead byte, and "a" remains.
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

// Fills a fixed char array and always terminates it. cap is the full size of the array and must be
// at least 1, because cap - 1 is what is left for the text once the terminating zero has its
// place.
void vCopy(char* dst, std::size_t cap, const std::string& s) {
    const std::string c = sCut(s, cap - 1);
    std::memcpy(dst, c.c_str(), c.size() + 1);
}

// Selects the scanner for a field in ad_nLoadFrom: kPlain goes through ad_vFScanItemStr, kText
// through ad_vFScanFormatStr, which also accepts blanks between bars.
enum EField : int { kPlain = 0, kText = 1 };
// One item kind and its fields in file order, not counting the kind number that precedes them.
struct TKindFields {
    int nKind;
    std::vector<EField> aFields;
};
// Built once, on the first call. The position of a field here is the index ad_nLoadFrom uses for
// it, so a field added or moved must be changed in both places. A button, for example, has ten
// plain fields and then its caption, which is therefore field 10.
const std::vector<TKindFields>& kindTable() {
    static const std::vector<TKindFields> t = [] {
        std::vector<TKindFields> k;
        auto plain = [](int n) { return std::vector<EField>(static_cast<std::size_t>(n), kPlain); };
        auto join = [](std::vector<EField> a, const std::vector<EField>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        const std::vector<EField> button = join(plain(10), {kText});
        k.push_back({kKindButton, button});
        // Extends the button's eleven fields to twenty: four colours (11 to 14), then the first
        // picture and its transparent colour (15, 16), the second pair (17, 18) and the alignment
        // (19).
        k.push_back(
            {kKindPictureButton, join(join(button, plain(4)), {kText, kPlain, kText, kPlain, kPlain})});
        k.push_back({kKindLamp, join(plain(6), {kText, kText})});
        k.push_back({kKindBox, plain(5)});
        // The number format is the ninth field and is read as a plain one, so it cannot contain a
        // blank.
        k.push_back({kKindValueText, plain(9)});
        k.push_back({kKindStaticText, join(plain(5), {kText})});
        const std::vector<EField> rotary = join(join(plain(11), {kText}), plain(2));
        k.push_back({kKindRotaryBits, rotary});
        k.push_back({kKindRotaryWord, rotary});
        k.push_back({kKindEStop, join(join(plain(7), {kText}), plain(2))});
        k.push_back({kKindKeyboard, join(plain(9), {kText})});
        k.push_back({kKindProgram, join(plain(5), {kText, kText})});
        return k;
    }();
    return t;
}

// The colours of the plain buttons (kinds 0, 70, 80).
constexpr unsigned long kPlainText = 0, kPlainBack = 0xC0C0C0, kPlainActiveText = 0xFF0000,
                        kPlainActiveBack = 0xFFFFFF;

} // namespace

// ---- areas
// -------------------------------------------------------------------------------------------------

bool soft_bAreaShape(int code, TSoftAreaShape& shape) {
    // On an unknown code the result is false and shape keeps whatever the caller had in it.
    for (const TAreaRow& r : kAreas)
        if (r.nCode == code) {
            shape = r.tShape;
            return true;
        }
    return false;
}

// An area without a stride accepts every channel from 0 up, since the channel does not enter its
// address; X with channel 5 and word 255 passes, word 256 does not. With a stride the channel must
// also be below the area's channel count.
bool soft_bInArea(int code, int channel, int n) {
    TSoftAreaShape s{};
    if (!soft_bAreaShape(code, s) || channel < 0 || n < 0 || n >= s.nCount) return false;
    return s.uChannelStride == 0 || channel < s.nChannels;
}

// Only the deciding characters are looked at, and case matters: "X12" is still area X, while "x"
// is none. For P and S the second character is at worst the terminating zero, which ends in
// kAreaNone.
int soft_nGetAreaCode(const char* name) {
    if (name == nullptr || name[0] == '\0') return kAreaNone;
    switch (name[0]) {
    case 'X':
        return kAreaX;
    case 'Y':
        return kAreaY;
    case 'T':
        return kAreaT;
    case 'C':
        return kAreaC;
    case 'R':
        return kAreaR;
    case 'D':
        return kAreaD;
    case 'G':
        return kAreaG;
    case 'F':
        return kAreaF;
    case 'B':
        return kAreaB;
    case 'P':
        switch (name[1]) {
        case 'A':
            return kAreaPA;
        case 'I':
            return kAreaPI;
        case 'M':
            return kAreaPM;
        case 'P':
            return kAreaPP;
        case 'S':
            return kAreaPS;
        case 'U':
            return kAreaPU;
        default:
            return kAreaNone;
        }
    case 'S':
        return name[1] == 'V' ? kAreaSV : name[1] == 'N' ? kAreaSN : kAreaNone;
    case 'M': // the third character decides
        // This has to come before name[2], which for a one-character name would lie beyond the
        // terminating zero.
        if (name[1] == '\0') return kAreaNone;
        return name[2] == 'V' ? kAreaMV : name[2] == 'N' ? kAreaMN : kAreaNone;
    default:
        return kAreaNone;
    }
}

// Reads one item as a double whatever its stored type. Anything outside its area gives 0.0, the
// same as a stored zero, so a caller that must know the difference has to ask soft_bInArea itself.
double soft_dGetAreaValue(const MAP_TData& map, const MAP_TBData& bmap, int code, int channel, int index) {
    TSoftAreaShape s{};
    if (!soft_bInArea(code, channel, index) || !soft_bAreaShape(code, s)) return 0.0;
    // Base, plus channel times stride, plus index times item size. SV with channel 1 and index 10
    // lies at kbPathRun + 16000 + 80.
    const std::size_t byte =
        s.uBase + (s.uChannelStride != 0 ? s.uChannelStride * static_cast<std::size_t>(channel) : 0) +
        static_cast<std::size_t>(s.nItemBytes) * static_cast<std::size_t>(index);
    const char* base = s.bBackup ? reinterpret_cast<const char*>(&bmap) : reinterpret_cast<const char*>(&map);
    if (s.nItemBytes == kDoubleBytes) return MAP_Atomic::dLoad(*reinterpret_cast<const double*>(base + byte));
    const std::uint32_t w = MAP_Atomic::ulLoad(*reinterpret_cast<const std::uint32_t*>(base + byte));
    // Words of the backup map count as signed, those of the main map as unsigned: the bits
    // 0xFFFFFFFF read from D give -1, from R 4294967295.
    return s.bBackup ? static_cast<double>(static_cast<std::int32_t>(w)) : static_cast<double>(w);
}

// Numbers the words of X, Y, G and F in one continuous row: X from 0, Y from 256, G from 512, F
// from 4512. Other areas and places outside an area give -1.
int soft_nSignalWord(int code, int channel, int n) {
    if (!soft_bInArea(code, channel, n)) return -1;
    switch (code) {
    case kAreaX:
        return n;
    case kAreaY:
        return 256 + n;
    case kAreaG:
        return 512 + L::kSignalBlockWords * channel + n;
    // F starts at a fixed 4512, so the G numbers stay clear of it only while kSignalBlocks times
    // kSignalBlockWords is at most 4000.
    case kAreaF:
        return 4512 + L::kSignalBlockWords * channel + n;
    default:
        return -1;
    }
}

// Changes the word through MAP_Atomic instead of a plain read and write back, so that a change to
// another bit of the same word is not overwritten. A null word or a bit outside 0..31 does
// nothing.
void soft_vSetBit(std::uint32_t* word, int bit) {
    if (word != nullptr && bit >= 0 && bit < 32) MAP_Atomic::ulOrBits(*word, MAP_Atomic::ulBit(bit));
}

void soft_vClearBit(std::uint32_t* word, int bit) {
    if (word != nullptr && bit >= 0 && bit < 32) MAP_Atomic::ulClearBits(*word, MAP_Atomic::ulBit(bit));
}

// A bit outside 0..31 reads as 0; without the range test the shift itself would be undefined for
// 32 and above.
int soft_nGetBit(std::uint32_t word, int bit) {
    return bit >= 0 && bit < 32 ? static_cast<int>((word >> bit) & 1u) : 0;
}

// Reads "red,green,blue" into the order of a COLORREF, red in the lowest byte: "255,128,0" gives
// 0x0080FF. Missing parts stay 0, and a null or empty text gives 0.
unsigned long soft_lParseRGB(const char* text) {
    unsigned long n[3] = {0, 0, 0};
    int k = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == ',') {
            if (++k > 2) break; // text after a third comma is ignored
        } else if (*p >= '0' && *p <= '9') {
            // Characters other than digits and commas are passed over, so blanks and signs have no
            // effect. The mask stops a long run of digits from overflowing and leaves the low
            // eight bits right.
            n[k] = (n[k] * 10 + static_cast<unsigned long>(*p - '0')) & 0xFFFFFFu;
        }
    }
    // Only the low eight bits of each part survive, so 256 counts as 0 and does not spill into the
    // next colour.
    return (n[0] & 0xFF) | ((n[1] << 8) & 0xFFFF) | ((n[2] << 16) & 0xFFFFFF);
}

// ---- the administrator
// -------------------------------------------------------------------------------------

soft_CAdmin::soft_CAdmin(QWidget* parent, MAP_CMapMnger* map, int language)
    : m_opMap(map), m_tpMap(map != nullptr ? map->MAP_tpGetMap() : nullptr),
      m_tpBMap(map != nullptr ? map->MAP_tpGetBMap() : nullptr), m_opParent(parent), m_nLanguage(language) {
    // Without a map the path stays empty, and both map pointers are null; the loading and the
    // drawing of values test for that.
    char data[L::kDataPathCap] = {};
    if (map != nullptr) map->MAP_vGetDataPath(data, sizeof data);
    m_sDataPath = data;
    // The other methods append "Bmp/" or a layout folder directly, so a path that is not empty
    // must end in a slash. An empty one is left alone, as a slash would turn it into the root
    // directory.
    if (!m_sDataPath.empty() && m_sDataPath.back() != '/') m_sDataPath += '/';
}

// The resets are written out because the members would otherwise be destroyed in the reverse order
// of their declaration.
soft_CAdmin::~soft_CAdmin() {
    // In the order buttons, lamps, boxes, value texts, static texts, rotary items, E-stop items.
    for (auto& p : m_apButton)
        p.reset();
    for (auto& p : m_apLamp)
        p.reset();
    for (auto& p : m_apBox)
        p.reset();
    for (auto& p : m_apVText)
        p.reset();
    for (auto& p : m_apSText)
        p.reset();
    for (auto& p : m_apRotary)
        p.reset();
    for (auto& p : m_apEStop)
        p.reset();
}

int soft_CAdmin::ad_nInitialize() {
    InitKeyboardDLL(m_opParent, m_opParent);
    InstallHook();
    return 0;
}

// Gives an empty path for "no picture", which the layout file writes as "!" or as an empty name.
// Otherwise "lamp1" becomes "Bmp/lamp1.bmp" under the data path.
std::string soft_CAdmin::sPicturePath(const char* name) const {
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "!") == 0) return {};
    return m_sDataPath + "Bmp/" + name + ".bmp";
}

// Keeps the message in m_aReports and also prints it. The text says the item is left out, so a
// caller must then really drop it. A message longer than the buffer is cut by snprintf.
void soft_CAdmin::vReport(const char* why) {
    char line[300];
    std::snprintf(line, sizeof line, "%s line %d: %s; the item is left out.", m_sFile.c_str(), m_nItemLine,
                  why);
    m_aReports.emplace_back(line);
    std::fprintf(stderr, "%s\n", line);
}

// Every create method with an area calls this before it makes the item. An unrecognised area name
// is not refused: kAreaNone skips the area test, and only the signs and the bits are checked.
// firstBit and lastBit are the lowest and highest bit the item will touch, with bit itself lying
// between them.
bool soft_CAdmin::bCheck(int code, int channel, int word, int bit, int firstBit, int lastBit,
                         const char* what) {
    if (channel < 0 || word < 0) {
        vReport((std::string(what) + ": a negative word, index or channel").c_str());
        return false;
    }
    if (code != kAreaNone && !soft_bInArea(code, channel, word)) {
        vReport((std::string(what) + ": the word, index or channel lies outside its area").c_str());
        return false;
    }
    if (bit < 0 || firstBit < 0 || lastBit > 31) {
        vReport((std::string(what) + ": a bit outside 0..31").c_str());
        return false;
    }
    return true;
}

// The table is passed only so that its size N can be deduced. count is both the number of items
// and the next free place, since the tables are filled from the front without gaps.
template <typename T, std::size_t N>
bool soft_CAdmin::bRoom(const std::array<std::unique_ptr<T>, N>& table, int count, const char* what) {
    (void)table;
    if (count < static_cast<int>(N)) return true;
    vReport((std::string("the table of ") + what + " is full").c_str());
    return false;
}

// Reads the next word, skipping blanks, line ends and comments ahead of it. An empty result means
// the end was reached first.
void soft_CAdmin::ad_vFScanItemStr(std::FILE* f, std::string& out) {
    out.clear();
    bool comment = false;
    for (;;) {
        const int c = std::fgetc(f);
        // The byte 0xFF ends the token just as the end of the file does; it never occurs in valid
        // UTF-8 text.
        if (c == EOF || c == 0xFF) break;
        if (c == ' ' || c == '\t') {
            if (!out.empty() && !comment) break;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Only '\n' counts, so a "\r\n" pair adds one line. If the '\r' already ended the
            // token, the '\n' is left in the file and is counted by the next call.
            if (c == '\n') ++m_nLine;
            if (!out.empty() && !comment) break;
            comment = false;
            continue;
        }
        if (c == '#') {
            comment = true;
            continue;
        }
        // Collected up to a little past the limit, then cut at a character boundary.
        if (!comment && out.size() < static_cast<std::size_t>(kTokenBytes) + 4)
            out.push_back(static_cast<char>(c));
    }
    // The rest of an overlong word has been read and dropped by now, so the next call starts at
    // the next word. The few bytes kept beyond the limit let sCut see whether a character
    // continues across it.
    out = sCut(out, kTokenBytes);
}

// Reads a text that may stand between bars: |Cycle~Start| gives "Cycle", a line break and "Start",
// and || gives an empty text. Without bars it ends at the first blank, like a plain word.
void soft_CAdmin::ad_vFScanFormatStr(std::FILE* f, std::string& out) {
    out.clear();
    bool comment = false, quoted = false;
    auto add = [&](char c) {
        if (!comment && out.size() < static_cast<std::size_t>(kTokenBytes) + 4) out.push_back(c);
    };
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == 0xFF) break;
        if (c == '|') { // counts inside a comment too
            if (quoted) break;
            quoted = true;
            continue;
        }
        // This holds between bars as well, so a caption cannot contain '#'.
        if (c == '#') {
            comment = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\n') ++m_nLine;
            // A line end closes the text even when its second bar has not come, once at least one
            // character is there.
            if (!out.empty() && !comment) break;
            comment = false;
            continue;
        }
        if (c == ' ' || c == '\t') {
            // Between bars blanks belong to the text, leading ones included.
            if (quoted) {
                add(static_cast<char>(c));
                continue;
            }
            if (!out.empty() && !comment) break;
            continue;
        }
        add(c == '~' ? '\n' : static_cast<char>(c));
    }
    out = sCut(out, kTokenBytes);
}

// Returns 1 when there is no map or the file can't be opened, and 0 once it has been read, even if
// items in it were refused.
int soft_CAdmin::ad_nLoadFile() {
    if (m_tpMap == nullptr) return 1;
    // The setting is cut to its whole part first: 0.7 still selects the small layout, 1 the large
    // one.
    const bool large = std::trunc(MAP_Atomic::dLoad(L::rdSys(*m_tpMap, L::kdScreenLayout))) != 0.0;
    const std::string path = m_sDataPath + (large ? "HMIData_L/SoftOP.txt" : "HMIData_S/SoftOP.txt");
    // Binary mode hands over the line ends unchanged; the scanners deal with '\r' themselves.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 1;
    const int r = ad_nLoadFrom(f, "SoftOP.txt");
    std::fclose(f);
    return r;
}

// Reads items until the end of the file or an unknown kind and always returns 0. The stream stays
// the caller's to close. Items are added behind those already in the tables, so a second call does
// not replace the first one's.
int soft_CAdmin::ad_nLoadFrom(std::FILE* f, const std::string& name) {
    m_sFile = name;
    m_nLine = 1;
    std::string token;
    const auto& kinds = kindTable();
    for (;;) {
        // The kind number of the next item.
        if (std::feof(f)) break;
        ad_vFScanItemStr(f, token);
        // Blank lines or comments after the last item end up here. Without this test nNumber would
        // turn the empty token into kind 0.
        if (token.empty() && std::feof(f)) break;
        m_nItemLine = m_nLine;
        const int kind = nNumber(token);
        const auto k =
            std::find_if(kinds.begin(), kinds.end(), [&](const TKindFields& t) { return t.nKind == kind; });
        if (k == kinds.end()) break; // an unknown kind ends the reading; what was made stays

        std::vector<std::string> v;
        bool whole = true;
        for (std::size_t i = 0; i < k->aFields.size(); ++i) {
            // Tested ahead of each field, not after it, so an item whose last field runs right up
            // to the end of the file still counts as whole.
            if (std::feof(f)) {
                whole = false;
                break;
            }
            if (k->aFields[i] == kText)
                ad_vFScanFormatStr(f, token);
            else
                ad_vFScanItemStr(f, token);
            // One entry per field read, so v[i] is field i of the kind's list.
            v.push_back(token);
            // The keyboard rectangle takes its values as they are read.
            if (kind == kKindKeyboard && i >= 5 && i <= 8) m_naKeyRect[i - 5] = nNumber(token);
            // A program button is made once its caption is read; its command line follows.
            if (kind == kKindProgram && i == 5) {
                // Fields 0 to 4 are the rectangle and the font height, field 5 the caption.
                // Because the button is made here, it stays even if the file ends before its
                // command line.
                ad_nCreateButton(kind, "", 0, 0, 0, 0, nNumber(v[0]), nNumber(v[1]), nNumber(v[2]),
                                 nNumber(v[3]), nNumber(v[4]), v[5].c_str(), kPlainText, kPlainBack,
                                 kPlainActiveText, kPlainActiveBack, "", 0, "", 0, 0, nullptr);
            }
        }
        // A program item that was cut short goes on to the switch, where whole is tested again
        // before v[6] is touched; v may be too short for it. The break after the switch then ends
        // the reading.
        if (!whole && kind != kKindProgram) break; // the end of the file inside an item drops it
        auto n = [&](std::size_t i) { return nNumber(v[i]); };
        // The pointers lead into v and hold only for this pass of the loop, so whoever keeps a
        // text must copy it.
        auto s = [&](std::size_t i) { return v[i].c_str(); };
        switch (kind) {
        case kKindButton:
            // Fields 0 to 4 are area, channel, word, bit and pulse offset, 5 to 8 the rectangle, 9
            // the font height and 10 the caption. Colours and pictures are not in the file for
            // this kind.
            ad_nCreateButton(kind, s(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), s(10),
                             kPlainText, kPlainBack, kPlainActiveText, kPlainActiveBack, "", 0, "", 0, 0,
                             nullptr);
            break;
        case kKindPictureButton:
            ad_nCreateButton(kind, s(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), s(10),
                             soft_lParseRGB(s(11)), soft_lParseRGB(s(12)), soft_lParseRGB(s(13)),
                             soft_lParseRGB(s(14)), s(15), soft_lParseRGB(s(16)), s(17),
                             soft_lParseRGB(s(18)), n(19), nullptr);
            break;
        case kKindLamp:
            ad_nCreateLamp(kind, s(0), n(1), n(2), n(3), n(4), n(5), s(6), s(7));
            break;
        case kKindBox:
            ad_vAddBox(n(0), n(1), n(2), n(3), n(4));
            break;
        case kKindValueText:
            ad_vAddVText(s(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), s(8));
            break;
        case kKindStaticText:
            ad_vAdd_SText(n(0), n(1), n(2), n(3), n(4), s(5));
            break;
        case kKindRotaryBits:
        case kKindRotaryWord:
            // The two angles (fields 9 and 10) pass through nNumber, so they arrive as whole
            // numbers although the parameters are doubles.
            ad_nCreateRotary(kind, s(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), n(10), s(11),
                             n(12), n(13));
            break;
        case kKindEStop:
            ad_nCreateEStop(kind, s(0), n(1), n(2), n(3), n(4), n(5), n(6), s(7), n(8), n(9));
            break;
        case kKindKeyboard:
            // Fields 5 to 8 are missing from this call because they describe the keyboard window,
            // not the button, and already went into m_naKeyRect.
            ad_nCreateButton(kind, "", 0, 0, 0, 0, n(0), n(1), n(2), n(3), n(4), s(9), kPlainText, kPlainBack,
                             kPlainActiveText, kPlainActiveBack, "", 0, "", 0, 0, nullptr);
            break;
        case kKindProgram:
            // The button was stored while the fields were being read, so it is the last one in the
            // table. The kind test keeps the command from being set on a button of another kind.
            if (whole && m_nButtons > 0 && m_apButton[m_nButtons - 1] &&
                m_apButton[m_nButtons - 1]->pb_nKind() == kKindProgram)
                m_apButton[m_nButtons - 1]->pb_vSetCommand(v[6]);
            break;
        default:
            break;
        }
        if (!whole) break;
    }
    return 0;
}

// Returns 0 whether the button was made or refused; a refusal shows only in the reports. The last
// parameter is not used.
int soft_CAdmin::ad_nCreateButton(int kind, const char* area, int channel, int word, int bit, int pulseOffset,
                                  int x, int y, int width, int height, int fontHeight, const char* caption,
                                  unsigned long textColour, unsigned long backColour,
                                  unsigned long activeTextColour, unsigned long activeBackColour,
                                  const char* picture1, unsigned long transparent1, const char* picture2,
                                  unsigned long transparent2, int alignment, const char*) {
    if (!bRoom(m_apButton, m_nButtons, "buttons")) return 0;
    TSoftBinding b;
    b.nKind = kind;
    // Keyboard and program buttons have no place in the map. Their binding keeps only the kind,
    // the area check is skipped and the pulse offset is passed as 0.
    const bool bound = kind != kKindKeyboard && kind != kKindProgram;
    if (bound) {
        vCopy(b.szArea, sizeof b.szArea, sCut(area, kAreaBytes));
        b.nChannel = channel, b.nWord = word, b.nBit = bit;
        b.nArea = soft_nGetAreaCode(b.szArea);
        // The button's own bit and the one at the pulse offset must both exist, and the offset may
        // be negative. Bit 3 with offset -2 is checked as 1..3; bit 30 with offset 2 reaches 32
        // and is refused.
        if (!bCheck(b.nArea, channel, word, bit, std::min(bit, bit + pulseOffset),
                    std::max(bit, bit + pulseOffset), "a push button"))
            return 0;
    }
    // The place in the table also gives the control's id, kButtonIdBase + index, so it must be
    // taken before m_nButtons is raised.
    const int index = m_nButtons;
    auto button = std::make_unique<soft_CPanelButton>(m_tpMap, m_tpBMap, index, b, bound ? pulseOffset : 0,
                                                      m_nLanguage);
    button->ib_bCreate(QString::fromUtf8(caption != nullptr ? caption : ""),
                       kBS_AutoCheckBox | kBS_PushLike | kBS_Multiline | kBS_Center,
                       QRect(x, y, width, height), m_opParent, kButtonIdBase + static_cast<unsigned>(index));
    // The host font is copied and only the copy is changed. QFont does not accept a pixel size of
    // 0 or less, hence the lower limit of 1. Without a host font the button keeps the one it has.
    if (const QFont* host = OD_vGetQVFont()) {
        QFont font(*host);
        font.setPixelSize(std::max(1, fontHeight));
        font.setWeight(QFont::Bold);
        button->setFont(font);
    }
    if (kind == kKindKeyboard || kind == kKindProgram) button->pb_vSetHost(m_opParent);
    button->ib_nSetFlatLook(0, 1);
    // Slots 3 and 2 take the normal text and background, slots 1 and 0 the active text and
    // background.
    button->ib_nSetColour(3, static_cast<COLORREF>(textColour), 1);
    button->ib_nSetColour(2, static_cast<COLORREF>(backColour), 1);
    button->ib_nSetColour(1, static_cast<COLORREF>(activeTextColour), 1);
    button->ib_nSetColour(0, static_cast<COLORREF>(activeBackColour), 1);
    // Any other number in the file leaves the alignment of the button as it is.
    if (alignment >= 0 && alignment <= 2) button->ib_nSetImageAlign(static_cast<std::uint8_t>(alignment), 1);
    // Pictures come only as a pair: a '!' at the start of either name leaves the button with its
    // caption alone.
    if (kind == kKindPictureButton && picture1 != nullptr && picture2 != nullptr && picture1[0] != '!' &&
        picture2[0] != '!') {
        HBITMAP p1 = nullptr, p2 = nullptr;
        const std::string f1 = m_sDataPath + "Bmp/" + picture1 + ".bmp";
        const std::string f2 = m_sDataPath + "Bmp/" + picture2 + ".bmp";
        const int ok1 = GUI_bCreateBitmap(f1.c_str(), &p1), ok2 = GUI_bCreateBitmap(f2.c_str(), &p2);
        if (ok1 && ok2) {
            // The second picture goes in first, each with its own transparent colour. The bitmaps
            // are handed to the button here and are not destroyed by this method.
            button->ib_nSetPictures(p2, static_cast<COLORREF>(transparent2), p1,
                                    static_cast<COLORREF>(transparent1));
        } else {
            // One of the two may have loaded although the other failed, so both handles are
            // released; they start as null for that reason.
            GUI_vDestroyBitmap(p1);
            GUI_vDestroyBitmap(p2);
        }
    }
    // The counter rises only when the button is complete, so a refused item leaves no gap in the
    // table.
    m_apButton[static_cast<std::size_t>(m_nButtons++)] = std::move(button);
    return 0;
}

// Follows the same steps as a button: room, binding, check, creation, storing. A picture name of
// "!" reaches lp_vLoad as an empty path.
int soft_CAdmin::ad_nCreateLamp(int kind, const char* area, int channel, int word, int bit, int x, int y,
                                const char* offPicture, const char* onPicture) {
    if (!bRoom(m_apLamp, m_nLamps, "lamps")) return 0;
    TSoftBinding b;
    b.nKind = kind;
    vCopy(b.szArea, sizeof b.szArea, sCut(area, kAreaBytes));
    b.nChannel = channel, b.nWord = word, b.nBit = bit;
    b.nArea = soft_nGetAreaCode(b.szArea);
    if (!bCheck(b.nArea, channel, word, bit, bit, bit, "a lamp")) return 0;
    auto lamp = std::make_unique<soft_CLamp>(m_opParent, m_tpMap, m_nLamps, b);
    const std::string off = sPicturePath(offPicture), on = sPicturePath(onPicture);
    lamp->lp_vLoad(off, on, x, y);
    m_apLamp[static_cast<std::size_t>(m_nLamps++)] = std::move(lamp);
    return 0;
}

// No style is refused here; one outside 1..6 is stored but draws nothing in ad_vDrawOneBox.
void soft_CAdmin::ad_vAddBox(int x, int y, int width, int height, int style) {
    if (!bRoom(m_apBox, m_nBoxes, "frames")) return;
    m_apBox[static_cast<std::size_t>(m_nBoxes++)] =
        std::make_unique<BOX_DATA>(BOX_DATA{x, y, width, height, style});
}

void soft_CAdmin::ad_vAddVText(const char* area, int channel, int index, int x, int y, int fg, int bg,
                               int mode, const char* format) {
    if (!bRoom(m_apVText, m_nVTexts, "value texts")) return;
    auto t = std::make_unique<V_TEXT>();
    t->nArea = soft_nGetAreaCode(sCut(area, kAreaBytes).c_str());
    // A value text has no bit, so zeros stand in for the bit arguments and only channel and index
    // are really tested.
    if (!bCheck(t->nArea, channel, index, 0, 0, 0, "a value text")) return;
    // Cut before it is checked, so that the check sees the text that will be used. Cutting a
    // checked format could chop a conversion in half.
    const std::string fmt = sCut(format != nullptr ? format : "", kFormatBytes);
    // The format is the file's: it is used only when it takes the one double it is given.
    if (OD_nFormatMatches(fmt.c_str(), "f") == 0 || fmt.find('%') == std::string::npos) {
        vReport("a value text: its format does not take one number");
        return;
    }
    t->nChannel = channel, t->nIndex = index, t->nX = x, t->nY = y, t->nFg = fg, t->nBg = bg, t->nMode = mode;
    vCopy(t->szFormat, sizeof t->szFormat, fmt);
    // With bDrawn false the first refresh asks for a repaint whatever the value is; dLast alone
    // would make a value of 0 look already drawn.
    t->dLast = 0.0;
    t->bDrawn = false;
    m_apVText[static_cast<std::size_t>(m_nVTexts++)] = std::move(t);
}

void soft_CAdmin::ad_vAdd_SText(int x, int y, int fg, int bg, int mode, const char* text) {
    if (!bRoom(m_apSText, m_nSTexts, "static texts")) return;
    auto t = std::make_unique<S_TEXT>();
    t->nX = x, t->nY = y, t->nFg = fg, t->nBg = bg, t->nMode = mode;
    // A text longer than the array is shortened at a character boundary, and a null one becomes
    // empty.
    vCopy(t->szText, sizeof t->szText, text != nullptr ? text : "");
    m_apSText[static_cast<std::size_t>(m_nSTexts++)] = std::move(t);
}

int soft_CAdmin::ad_nCreateRotary(int kind, const char* area, int channel, int word, int bit, int x, int y,
                                  int size, int count, int position, double firstAngle, double angleStep,
                                  const char* picture, int windowX, int windowY) {
    if (!bRoom(m_apRotary, m_nRotaries, "rotary switches")) return 0;
    TSoftBinding b;
    b.nKind = kind;
    vCopy(b.szArea, sizeof b.szArea, sCut(area, kAreaBytes));
    b.nChannel = channel, b.nWord = word, b.nBit = bit;
    b.nArea = soft_nGetAreaCode(b.szArea);
    // Must come before the bit range is worked out, since with no positions its last bit would lie
    // below its first.
    if (count < 1) {
        vReport("a rotary switch: no positions");
        return 0;
    }
    // A switch writing a bit per position needs a bit for each of them.
    const int last = kind == kKindRotaryBits ? bit + count - 1 : bit;
    // For the kind with a bit per position, bit 28 with 4 positions ends at 31 and passes, while 5
    // positions would need bit 32 and are refused. The other kind is checked for its single bit
    // only.
    if (!bCheck(b.nArea, channel, word, bit, bit, last, "a rotary switch")) return 0;
    auto item = std::make_unique<soft_CRotaryItem>(m_opParent, m_tpMap, m_nRotaries, b);
    item->ro_vCreate(sPicturePath(picture), x, y, size, count, position, firstAngle, angleStep, windowX,
                     windowY);
    m_apRotary[static_cast<std::size_t>(m_nRotaries++)] = std::move(item);
    return 0;
}

// The initial state is handed on to es_vCreate without a check here.
int soft_CAdmin::ad_nCreateEStop(int kind, const char* area, int channel, int word, int bit, int x, int y,
                                 int initialState, const char* picture, int windowX, int windowY) {
    if (!bRoom(m_apEStop, m_nEStops, "emergency stops")) return 0;
    TSoftBinding b;
    b.nKind = kind;
    vCopy(b.szArea, sizeof b.szArea, sCut(area, kAreaBytes));
    b.nChannel = channel, b.nWord = word, b.nBit = bit;
    b.nArea = soft_nGetAreaCode(b.szArea);
    if (!bCheck(b.nArea, channel, word, bit, bit, bit, "an emergency stop")) return 0;
    auto item = std::make_unique<soft_CEStopItem>(m_opParent, m_tpMap, m_nEStops, b);
    item->es_vCreate(sPicturePath(picture), x, y, windowX, windowY, initialState);
    m_apEStop[static_cast<std::size_t>(m_nEStops++)] = std::move(item);
    return 0;
}

// ---- per kind
// ----------------------------------------------------------------------------------------------

namespace {
// Every item window of a table shown (or hidden); empty places are passed over.
template <typename Table> void vShowAll(Table& table, bool show) {
    for (auto& item : table)
        if (item) item->setVisible(show);
}
} // namespace

void soft_CAdmin::ad_vShowButton() {
    vShowAll(m_apButton, true);
}
void soft_CAdmin::ad_vHideButton() {
    vShowAll(m_apButton, false);
}
void soft_CAdmin::ad_vRefreshButton() {
    for (auto& b : m_apButton)
        if (b) b->pb_vRefresh();
}
void soft_CAdmin::ad_vShowLamp() {
    vShowAll(m_apLamp, true);
}
void soft_CAdmin::ad_vHideLamp() {
    vShowAll(m_apLamp, false);
}
void soft_CAdmin::ad_vRefreshLamp() {
    for (auto& l : m_apLamp)
        if (l) l->lp_vRefresh();
}
void soft_CAdmin::ad_vRefreshRotary() {
    for (auto& r : m_apRotary)
        if (r) r->ro_vFollowMap();
}
void soft_CAdmin::ad_vShowRotary() {
    // Done before the windows appear, so that a switch does not first show a position from before
    // it was hidden.
    ad_vRefreshRotary();
    vShowAll(m_apRotary, true);
}
void soft_CAdmin::ad_vHideRotary() {
    vShowAll(m_apRotary, false);
}
void soft_CAdmin::ad_vShowEStop() {
    vShowAll(m_apEStop, true);
}
void soft_CAdmin::ad_vHideEStop() {
    vShowAll(m_apEStop, false);
}

// Frames have no window of their own, so they are visible only if the host calls this while
// painting. The same goes for the value texts and static texts.
void soft_CAdmin::ad_vDrawAllBox(OD_CDC* dc) {
    for (auto& b : m_apBox)
        if (b) ad_vDrawOneBox(dc, b.get());
}

void soft_CAdmin::ad_vDrawOneBox(OD_CDC* dc, const BOX_DATA* b) {
    if (dc == nullptr || b == nullptr) return;
    const QRect r(b->nX, b->nY, b->nWidth, b->nHeight);
    switch (b->nStyle) {
    case 1:
        dc->vEdge(r, OD_CDC::kEdgeBump);
        break;
    case 2:
        dc->vEdge(r, OD_CDC::kEdgeEtched);
        break;
    case 3:
        dc->vEdge(r, OD_CDC::kEdgeRaised);
        break;
    case 4:
        dc->vEdge(r, OD_CDC::kEdgeSunken);
        break;
    case 5:
        dc->vFrame(r, 0x000000);
        break;
    case 6:
        dc->vFrame(r, 0xFFFFFF);
        break;
    default:
        break;
    }
}

void soft_CAdmin::ad_vDrawAllVText(OD_CDC* dc) {
    for (auto& t : m_apVText)
        if (t) ad_vDrawOneVText(dc, t.get());
}

// Draws the current value and notes it for ad_bRefreshOneVText. Without both maps nothing is drawn
// and nothing is noted.
void soft_CAdmin::ad_vDrawOneVText(OD_CDC* dc, V_TEXT* t) {
    if (dc == nullptr || t == nullptr || m_tpMap == nullptr || m_tpBMap == nullptr) return;
    const double v = soft_dGetAreaValue(*m_tpMap, *m_tpBMap, t->nArea, t->nChannel, t->nIndex);
    const int attr = OD_nMakeAttr(t->nFg, t->nBg, t->nMode, 0);
    // The format was checked when it was read: it takes exactly this one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    OD_vDrawText(dc, t->nX, t->nY, 0, attr, 2, t->szFormat, v);
#pragma GCC diagnostic pop
    // The noted value is the one just drawn, not a fresh reading, so a change in the map since
    // then is still noticed at the next refresh.
    t->dLast = v;
    t->bDrawn = true;
}

// Only compares and never updates dLast, so slow changes add up against the value last drawn.
// Steps of 0.000004 stay unnoticed twice, and the third, 0.000012 in all, asks for a repaint.
bool soft_CAdmin::ad_bRefreshOneVText(V_TEXT* t) {
    if (t == nullptr || m_tpMap == nullptr || m_tpBMap == nullptr) return false;
    const double v = soft_dGetAreaValue(*m_tpMap, *m_tpBMap, t->nArea, t->nChannel, t->nIndex);
    if (t->bDrawn && std::fabs(v - t->dLast) < kRedrawStep) return false;
    return true;
}

// However many texts changed, one paint message is sent. Nothing is marked as done here: until a
// text has actually been redrawn, each further call asks again.
void soft_CAdmin::ad_vRefreshAllVText() {
    bool changed = false;
    for (auto& t : m_apVText)
        if (t && ad_bRefreshOneVText(t.get())) changed = true;
    // The host repaints the screen, and with it every value text (which records what it drew).
    if (changed && m_opParent != nullptr) OD_lSendHostMessage(m_opParent, WM_PAINT, 0, 0);
}

void soft_CAdmin::ad_vDrawAll_SText(OD_CDC* dc) {
    for (auto& t : m_apSText)
        if (t) ad_vDrawOne_SText(dc, t.get());
}

void soft_CAdmin::ad_vDrawOne_SText(OD_CDC* dc, const S_TEXT* t) {
    if (dc == nullptr || t == nullptr) return;
    // The text is passed as an argument to "%s" and not as the format, so a percent sign in the
    // layout file is printed as it stands.
    OD_vDrawText(dc, t->nX, t->nY, 0, OD_nMakeAttr(t->nFg, t->nBg, t->nMode, 0), 1, "%s", t->szText);
}

// Places the window by the rectangle from the keyboard item of the layout file, before it is
// shown. The flag records that this object opened it.
void soft_CAdmin::ad_vShowKeyWnd() {
    SetWinPos(m_naKeyRect[0], m_naKeyRect[1], m_naKeyRect[2], m_naKeyRect[3]);
    ShowKeyboard();
    m_bKeyboardShown = true;
}

void soft_CAdmin::ad_vHideKeyWnd() {
    HideKeyboard();
    m_bKeyboardShown = false;
}

// Hides the keyboard only if ad_vShowKeyWnd opened it and it was not hidden through this object
// since, whereas ad_vHideKeyWnd hides it in every case.
void soft_CAdmin::ad_vHideOwnKeyWnd() {
    if (m_bKeyboardShown) ad_vHideKeyWnd();
}

// Asks the keyboard itself instead of m_bKeyboardShown, which knows only about the calls made
// through this object.
int soft_CAdmin::ad_vGetShowed() {
    return GetShowed();
}
