// Reading the parameter description files and the values they name.
//
// The files come from the installation and are edited by hand: every text is copied into its field with a
// width limit (cut at a character boundary), never with an unbounded scanf. A line that does not read
// cleanly is reported with its record number and kept, so that the rows after it keep their places; the
// record is marked broken and its row is never written back.
#include "bh_CAdminBase.h"

#include "bh_CGridCtrl.h"

#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace L = MAP_Layout;

namespace {

using K = bh_TKindInfo;
// One row ties a kind to the place of its values. An index is nBase + nGroupStride * group + n,
// counted in words or in doubles by the element type: G with group 2 and n 5 is word 512 + 2000 +
// 5 = 2517. The flag after the element type selects the backup map, so the same base may occur in
// both maps.
struct TKindRow {
    int nKind;
    bh_TKindInfo tInfo;
};
// The area kinds: where each value lies (word or double index of its map) and the group stride.
constexpr TKindRow kKinds[] = {
    {bh_kX, {"X", K::kWord, false, 0, 0}},
    {bh_kY, {"Y", K::kWord, false, 256, 0}},
    {bh_kT, {"T", K::kInt, true, 0, 0}},
    {bh_kC, {"C", K::kInt, true, 512, 0}},
    {bh_kR, {"R", K::kWord, false, 8512, 0}},
    {bh_kD, {"D", K::kInt, true, 1024, 0}},
    {bh_kG, {"G", K::kWord, false, 512, 1000}},
    {bh_kF, {"F", K::kWord, false, 4512, 1000}},
    {bh_kPA, {"PA", K::kDouble, false, 4768, 2000}},
    {bh_kPI, {"PI", K::kDouble, false, 10768, 500}},
    {bh_kPM, {"PM", K::kDouble, false, 12268, 10000}},
    {bh_kPP, {"PP", K::kDouble, false, 42268, 2000}},
    {bh_kPS, {"PS", K::kDouble, false, 54268, 500}},
    {bh_kSV, {"SV", K::kDouble, false, 70268, 2000}},
    {bh_kSN, {"SN", K::kDouble, true, 3072, 1000}},
    {bh_kPU, {"PU", K::kDouble, false, 48268, 2000}},
    {bh_kKeepR, {"R", K::kWord, true, 5120, 0}},
    {bh_kAxisName, {"Ax", K::kText, false, 0, 0}},
    {bh_kMachName, {"Machine", K::kText, false, 0, 0}},
};
// Stands in for a kind that is not in the table. Its element type matches neither bh_pulWord nor
// bh_pdDouble, so both give nullptr and a value of such a kind reads as 0.0.
constexpr bh_TKindInfo kUndefined{nullptr, K::kNone, false, 0, 0};

// The format allows 299 characters a line; a longer line is still read whole, so that each of its fields
// is cut to its own width instead of the line losing its closing braces.
constexpr int kLineMax = 4095;
constexpr int kTextKindAxis = 8; // text kinds of the map manager
constexpr int kTextKindMachine = 9;

// The leading integer of a line. The two header values are also stored as the header's nLevel, and
// bh_vFillListHeaders picks the colours by that, so they cannot be renumbered on their own.
enum ELineType : int { kLineEnd = -1, kLineParam = 0, kLineHeader1 = 1, kLineHeader2 = 2 };

// Reads one line (without its end) into out, at most kLineMax characters kept; false at the end of file.
bool bReadLine(FILE* f, std::string& out) {
    out.clear();
    int c = std::fgetc(f);
    // Only an end of file before the first character ends the reading. A last line without a
    // newline is still delivered, and a blank line counts as a line with empty text.
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        // Dropping the carriage return lets files with either line ending read alike, as they are
        // opened in binary mode. Characters past the limit are consumed but not kept, so the next
        // call starts on the next line.
        if (c != '\r' && static_cast<int>(out.size()) < kLineMax) out.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
    return true;
}

// The leading integer of a line; false when it has none.
bool bLineType(const std::string& line, int& type) {
    const char* p = line.c_str();
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // strtol leaves end at the start when it finds no digits, which tells a text line or blank
    // line from a real 0. That matters because 0 is the type of a parameter record.
    if (end == p) return false;
    type = static_cast<int>(v);
    return true;
}

// The brace text that starts at or after pos: its contents and the position after its "}".
bool bBraceText(const std::string& line, std::size_t& pos, std::string& text) {
    // With pos 0, "{mm} {inch}" gives "mm" and moves pos to 4, just after the brace. The first
    // closing brace ends the text, so braces do not nest. On failure both pos and text stay as
    // they were.
    const std::size_t open = line.find('{', pos);
    if (open == std::string::npos) return false;
    const std::size_t close = line.find('}', open + 1);
    if (close == std::string::npos) return false;
    text = line.substr(open + 1, close - open - 1);
    pos = close + 1;
    return true;
}

// A field text: "!" alone is the empty text; cut to the field at a character boundary.
void vStoreText(char* field, std::size_t cap, const std::string& text) {
    MAP_Text::vStore(field, cap, text == "!" ? "" : text.c_str());
}

} // namespace

// Gives a reference to constant data that lives as long as the program, so callers may keep it and
// need no null test. The name inside it can still be null for an unknown kind.
const bh_TKindInfo& bh_tKindInfo(int kind) {
    for (const TKindRow& r : kKinds)
        if (r.nKind == kind) return r.tInfo;
    return kUndefined;
}

// A null manager is accepted: the map pointers are then not fetched, and the readers below test
// them before each access.
bh_CAdminBase::bh_CAdminBase(QWidget* parent, MAP_CMapMnger* map, int language)
    : m_opMap(map), m_opParent(parent), m_nLanguage(language) {
    if (map != nullptr) {
        m_tpMap = map->MAP_tpGetMap();
        m_tpBMap = map->MAP_tpGetBMap();
    }
}

bh_CAdminBase::~bh_CAdminBase() = default;

// The axis type decides whether an axis takes part in the lists: bh_vForEachRow skips those with
// 0.0. A missing map or an axis out of range also gives 0.0 and so counts as not present.
double bh_dAxisType(const MAP_TData* map, int axis) {
    return map != nullptr && axis >= 0 && axis < MAP_Layout::kAxes
               ? MAP_Atomic::dLoad(MAP_Layout::rdSys(*map, bh_kdAxisType + bh_kAxisStride * axis))
               : 0.0;
}

// Expands one record into its list rows and hands each row's index to the callback. The index is 0
// for a single row, the running number for counted rows, the axis for axis rows, and 2 * axis or 2
// * axis + 1 for double rows. Any other repeat value yields no rows.
void bh_CAdminBase::bh_vForEachRow(const bh_TpmrData& r, const std::function<void(int index)>& row) const {
    switch (r.nRepeat) {
    case bh_kOneRow:
        row(0);
        break;
    case bh_kCountRows:
        for (int k = 0; k < r.nCount; ++k)
            row(k);
        break;
    case bh_kAxisRows:
    case bh_kTwoAxisRows:
        for (int a = 0; a < MAP_Layout::kAxes; ++a) {
            // Skipped axes leave gaps and the index is not closed up, because it also addresses
            // the value. With axes 0 and 2 present, double rows get the indices 0, 1, 4 and 5.
            if (bh_dAxisType(m_tpMap, a) == 0.0) continue;
            if (r.nRepeat == bh_kAxisRows) {
                row(a);
            } else {
                row(2 * a);
                row(2 * a + 1);
            }
        }
        break;
    default:
        break;
    }
}

// Undoes the index coding of bh_vForEachRow for the reader, counting from 1. Index 5 of a double
// row becomes "#2 (3 Axis)": 5 % 2 + 1 is 2 and 5 / 2 + 1 is 3.
std::string bh_CAdminBase::bh_sRowComment(const bh_TpmrData& r, int index) const {
    char text[400];
    const char* axisWord = m_nLanguage == 0 ? "축" : "Axis";
    switch (r.nRepeat) {
    case bh_kCountRows:
        std::snprintf(text, sizeof text, "%s (#%d)", r.szComment, index + 1);
        break;
    case bh_kAxisRows:
        std::snprintf(text, sizeof text, "%s (%d %s)", r.szComment, index + 1, axisWord);
        break;
    case bh_kTwoAxisRows:
        std::snprintf(text, sizeof text, "%s #%d (%d %s)", r.szComment, index % 2 + 1, index / 2 + 1,
                      axisWord);
        break;
    default:
        std::snprintf(text, sizeof text, "%s", r.szComment);
        break;
    }
    return text;
}

// Turns a base name such as "xy" into the path of parameter/xy.txt below the data folder. Without
// a manager the folder is empty and the path is relative.
std::string bh_CAdminBase::bh_sFilePath(const char* base) const {
    char data[L::kDataPathCap] = {};
    if (m_opMap != nullptr) m_opMap->MAP_vGetDataPath(data, sizeof data);
    std::string folder = data;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string relative = std::string("parameter/") + base + ".txt";
    const std::string found = OD::sFindFile(folder, relative);
    // When the search finds nothing, the plainly joined path is returned, so the caller still has
    // a name to open or to show.
    return found.empty() ? folder + relative : found;
}

// The table gets its full size before any reading, because records and headers keep raw pointers
// into it. Growing or reassigning it later would leave those pointers dangling. A count of zero or
// less gives an empty table.
void bh_CAdminBase::bh_vAllocHeaders(int count) {
    m_vHeaders.assign(static_cast<std::size_t>(count > 0 ? count : 0), bh_TtxtData{});
}

// First of two passes: the result sizes the array that bh_nReadData fills. Both passes must skip
// and stop at the same lines, or the sizes no longer fit. The header count is added to, not set,
// so that several files can be summed into one table. A file that cannot be opened counts as 0
// records.
int bh_CAdminBase::bh_nCountData(const std::string& path, int* headers) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    int records = 0;
    std::string line;
    while (bReadLine(f, line)) {
        // A '#' anywhere drops the whole line, even when it stands inside a brace text.
        // bh_nReadData applies the same test.
        if (line.find('#') != std::string::npos) continue;
        int type = 0;
        if (!bLineType(line, type)) continue;
        if (type == kLineEnd) break;
        if (type == kLineParam)
            ++records;
        else if ((type == kLineHeader1 || type == kLineHeader2) && headers != nullptr)
            ++*headers;
    }
    std::fclose(f);
    return records;
}

// Second pass: fills the records from start onwards. The array must have room for start plus the
// count found by bh_nCountData, and bh_vAllocHeaders must have run before. Returns 1 only when the
// file cannot be opened; broken records are reported one by one and still give 0.
int bh_CAdminBase::bh_nReadData(const std::string& path, bh_TpmrData* records, int start) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 1;
    int index = 0; // record within the file
    std::string line;
    while (bReadLine(f, line)) {
        if (line.find('#') != std::string::npos) continue;
        int type = 0;
        if (!bLineType(line, type)) continue;
        if (type == kLineEnd) break;
        if (type == kLineHeader1 || type == kLineHeader2) {
            // A header counted in another pass than this one (the file changed in between) finds no slot.
            if (m_nLastHeader + 1 >= static_cast<int>(m_vHeaders.size())) continue;
            // The header index runs on from file to file, since the files of one load share the
            // header table.
            ++m_nLastHeader;
            bh_TtxtData& h = m_vHeaders[static_cast<std::size_t>(m_nLastHeader)];
            h = bh_TtxtData{};
            h.nLevel = type;
            std::size_t pos = 0;
            std::string text;
            if (bBraceText(line, pos, text)) MAP_Text::vStore(h.szText, sizeof h.szText, text.c_str());
            // Headers that follow each other with no record between them are chained backwards. A
            // level 1 line, a level 2 line and then a record give the record the level 2 header,
            // whose tpPrev leads to the level 1 header.
            if (m_nPending != 0 && m_nLastHeader > 0)
                h.tpPrev = &m_vHeaders[static_cast<std::size_t>(m_nLastHeader - 1)];
            m_nPending = 1;
            continue;
        }
        if (type != kLineParam) continue;

        bh_TpmrData& r = records[start + index];
        // Resetting first leaves the defaults in each field that the line fails to supply.
        r = bh_TpmrData{};
        bool ok = true;
        int lineType = 0;
        char format[10] = {};
        // The width 9 leaves room for the terminating zero in format. All six fields must convert;
        // after the first that fails, the rest keep their defaults.
        if (std::sscanf(line.c_str(), "%d %d %d %9s %lf %lf", &lineType, &r.nKind, &r.nNumber, format,
                        &r.dMin, &r.dMax) < 6)
            ok = false;
        vStoreText(r.szFormat, sizeof r.szFormat, format);
        std::size_t pos = 0;
        std::string unit, inch, comment, warning;
        // The brace texts are taken strictly in order, each search starting after the last closing
        // brace. A failed search leaves pos alone, so the later ones fail too, and the missing
        // comment then marks the record as broken.
        if (bBraceText(line, pos, unit)) vStoreText(r.szUnit, sizeof r.szUnit, unit);
        if (bBraceText(line, pos, inch)) vStoreText(r.szInchUnit, sizeof r.szInchUnit, inch);
        if (bBraceText(line, pos, comment)) {
            vStoreText(r.szComment, sizeof r.szComment, comment);
            // The numbers lie between the comment's closing brace and the warning's opening one.
            // All eleven are required, and a scale of 0 also makes the record broken.
            const int got = std::sscanf(line.c_str() + pos, "%d %d %d %d %d %d %d %d %d %d %lf", &r.nEditable,
                                        &r.nRepeat, &r.nScaled, &r.nConfirm, &r.nLevel, &r.nInch,
                                        &r.nDiameter, &r.nMarked, &r.nReserved, &r.nCount, &r.dScale);
            if (got < 11 || r.dScale == 0.0) ok = false;
            if (bBraceText(line, pos, warning)) {
                // A record is a single line, so the warning text writes its line breaks as '~'.
                for (char& c : warning)
                    if (c == '~') c = '\n';
                vStoreText(r.szWarning, sizeof r.szWarning, warning);
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        // Only the first record after a header takes it. Clearing the mark also stops the next
        // header from being chained to this one.
        if (m_nPending != 0 && m_nLastHeader >= 0) {
            r.tpHeader = &m_vHeaders[static_cast<std::size_t>(m_nLastHeader)];
            m_nPending = 0;
        }
        if (!ok) {
            r.nBroken = 1;
            bh_nSyntaxError(path, index);
        }
        // Broken records advance the index as well, which matches bh_nCountData: it counts lines
        // of type 0 without checking their fields.
        ++index;
    }
    std::fclose(f);
    return 0;
}

// The number shown counts parameter records from 1 within their file. Comments and headers are not
// counted, so it is not the line number in the file.
void bh_CAdminBase::bh_nSyntaxError(const std::string& path, int index) {
    char text[600];
    if (m_nLanguage == 0)
        std::snprintf(text, sizeof text, "%s 의 \n\n%d번째 데이터에 잘못된 구문이 있습니다.", path.c_str(),
                      index + 1);
    else
        std::snprintf(text, sizeof text, "%d th data is out of order in \n\n%s", index + 1, path.c_str());
    OD::vMessage(text, "Error !!");
}

// Gives the address of a word in the live map, or nullptr for a kind not made of words, a missing
// map or an index outside the map. The limit is that of the whole map, not of the kind's own area:
// X with n 256 lands on the first word of Y.
std::uint32_t* bh_CAdminBase::bh_pulWord(int kind, int group, int n) const {
    const bh_TKindInfo& k = bh_tKindInfo(kind);
    if (k.eElem != K::kWord && k.eElem != K::kInt) return nullptr;
    const long w = static_cast<long>(k.nBase) + static_cast<long>(k.nGroupStride) * group + n;
    if (w < 0) return nullptr;
    if (k.bBackup) {
        if (m_tpBMap == nullptr || w >= L::kwBakEnd) return nullptr;
        return &L::rulBakWord(*m_tpBMap, static_cast<int>(w));
    }
    if (m_tpMap == nullptr || w >= L::kwSysEnd) return nullptr;
    return &L::rulSysWord(*m_tpMap, static_cast<int>(w));
}

// The counterpart for doubles; base, stride and limit count doubles here, not words. PS with group
// 1 and n 3 is double 54268 + 500 + 3 = 54771.
double* bh_CAdminBase::bh_pdDouble(int kind, int group, int n) const {
    const bh_TKindInfo& k = bh_tKindInfo(kind);
    if (k.eElem != K::kDouble) return nullptr;
    const long d = static_cast<long>(k.nBase) + static_cast<long>(k.nGroupStride) * group + n;
    if (d < 0) return nullptr;
    if (k.bBackup) {
        if (m_tpBMap == nullptr || d >= L::kdBakEnd) return nullptr;
        return &L::rdBak(*m_tpBMap, static_cast<int>(d));
    }
    if (m_tpMap == nullptr || d >= L::kdSysEnd) return nullptr;
    return &L::rdSys(*m_tpMap, static_cast<int>(d));
}

// Reads one value of any numeric kind as a double. The name buffer, if given, must hold 10 bytes.
// A kind or index without a place in the maps reads as 0.0, which the caller cannot tell from a
// stored zero.
double bh_CAdminBase::bh_dReadValue(char* name, int kind, int group, int n) {
    const bh_TKindInfo& k = bh_tKindInfo(kind);
    if (name != nullptr) MAP_Text::vStore(name, 10, k.pszName != nullptr ? k.pszName : "");
    double v = 0.0;
    // At most one of the two lookups succeeds, since each accepts only its own element types.
    if (std::uint32_t* w = bh_pulWord(kind, group, n)) {
        const std::uint32_t raw = MAP_Atomic::ulLoad(*w);
        // The same 32 bits mean different numbers by type: 0xFFFFFFFF is 4294967295 as a word and
        // -1 as an integer.
        v = k.eElem == K::kWord ? static_cast<double>(raw)
                                : static_cast<double>(static_cast<std::int32_t>(raw));
    } else if (double* d = bh_pdDouble(kind, group, n)) {
        v = MAP_Atomic::dLoad(*d);
    }
    // Only the shown value is clamped: showing a screen must not change what the control works with.
    if (v > bh_kValueBound) v = bh_kValueBound;
    if (v < -bh_kValueBound) v = -bh_kValueBound;
    return v;
}

// The result points into a member that the next call overwrites, so it has to be copied if it is
// kept. Clearing it first makes any other kind, or a missing manager, give an empty text. The name
// buffer must hold at least 8 bytes.
const char* bh_CAdminBase::bh_caReadText(char* name, int kind, int /*unused*/, int n) {
    m_szText[0] = '\0';
    if (kind == bh_kAxisName) {
        if (name != nullptr) std::strcpy(name, "Ax");
        if (m_opMap != nullptr) m_opMap->MAP_bGetMapData(kTextKindAxis, n, m_szText, sizeof m_szText);
    } else if (kind == bh_kMachName) {
        if (name != nullptr) std::strcpy(name, "Machine");
        if (m_opMap != nullptr) m_opMap->MAP_bGetMapData(kTextKindMachine, m_szText);
    }
    return m_szText;
}

// ---- the parameter-style lists ----------------------------------------------------------------------------

void bh_CAdminBase::bh_vFillList(bh_CGridCtrl* grid, bh_TpmrData* records, int count,
                                 const std::function<void(bh_TtxtData* header)>& header,
                                 const std::function<void(bh_TpmrData* record, int index)>& row) const {
    if (grid == nullptr || records == nullptr) return;
    for (int i = 0; i < count; ++i) {
        bh_TpmrData* r = &records[i];
        // The header is passed on before the rows, so it stands above them. It is passed on even
        // if the record then yields no row, for instance when no axis is present.
        if (r->tpHeader != nullptr) header(r->tpHeader);
        bh_vForEachRow(*r, [&](int index) { row(r, index); });
    }
    grid->SetFocusCell(1, 1);
}

void bh_CAdminBase::bh_vFillListHeaders(bh_CGridCtrl* grid, bh_TtxtData* header, int commentFormat,
                                        const QFont* font) const {
    using namespace bh_ListColour;
    std::vector<bh_TtxtData*> chain;
    // The chain leads from the innermost header outwards, while the list needs the outermost
    // first, so it is collected here and inserted in reverse. The size limit ends the walk even if
    // the links should form a ring.
    for (bh_TtxtData* h = header; h != nullptr && chain.size() < m_vHeaders.size() + 1; h = h->tpPrev)
        chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        bh_TtxtData* h = *it;
        const int row = grid->InsertRow();
        // A zero in the record column keeps the heading row from being tied to a parameter record.
        grid->SetItemData(row, bh_kColRecord, 0);
        grid->SetItemText(row, bh_kColComment, QString::fromUtf8(h->szText));
        grid->SetItemFormat(row, bh_kColComment, commentFormat);
        if (font != nullptr) grid->SetItemFont(row, bh_kColComment, *font);
        for (int c = 1; c <= 3; ++c)
            grid->SetItemState(row, c, bh_kStReadOnly | bh_kStFixed);
        // A header is of level 1 or 2 (the reader makes no other): level 2 spans the name column too.
        grid->SetRowHeight(row, OD_nScale(15));
        for (int c = h->nLevel == 2 ? 0 : 1; c <= 3; ++c)
            grid->SetItemBkColour(row, c, h->nLevel == 2 ? kHeader2Bk : kHeader1Bk);
    }
}

void bh_CAdminBase::bh_vSetValueRowLook(bh_CGridCtrl* grid, int row, bool readOnly) {
    using namespace bh_ListColour;
    grid->SetItemBkColour(row, bh_kColValue, kWhite);
    grid->SetItemBkColour(row, bh_kColUnit, kUnitBk);
    grid->SetItemFocusColours(row, bh_kColValue, kFocusBk, kFocusText);
    grid->SetRowHeight(row, OD_nScale(15));
    // The grey must come after the white set above. The state bit is only added here: passing
    // false does not make a read-only row editable again.
    if (readOnly) {
        grid->SetItemState(row, bh_kColValue, grid->GetItemState(row, bh_kColValue) | bh_kStReadOnly);
        grid->SetItemBkColour(row, bh_kColValue, kGrey);
    }
    grid->SetItemState(row, bh_kColUnit, bh_kStReadOnly | bh_kStFixed);
    grid->SetItemState(row, bh_kColComment, bh_kStReadOnly | bh_kStFixed);
    grid->SetItemFormat(row, bh_kColValue, bh_kDtRight | bh_kDtVCenter | bh_kDtSingleLine);
    grid->SetItemFormat(row, bh_kColUnit, bh_kDtLeft | bh_kDtVCenter | bh_kDtSingleLine);
    grid->SetItemFormat(row, bh_kColComment, bh_kDtLeft | bh_kDtVCenter | bh_kDtSingleLine);
}

// Leaves the grid with a single fixed row for the headings; data rows are inserted below it later.
void bh_CAdminBase::bh_vSetupListGrid(bh_CGridBase* grid, int cols) {
    using namespace bh_ListColour;
    grid->SetEditable(true);
    grid->SetColumnCount(cols);
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetTextBkColor(kTextBk);
    grid->SetFixedBkColor(kGrey);
    grid->SetFixedTextColor(kFixedText);
}

bh_CGridCtrl* bh_CAdminBase::bh_opNewValueList(int id, int x, int y, int w, int h, const int (&widths)[4],
                                               const QFont* headFont) const {
    auto* g = new bh_CGridCtrl(0, 0, 0, 0);
    g->SetInitData(m_opMap, m_nLanguage);
    // Qt moves a widget to (0, 0) and hides it when its parent is set, so the geometry has to
    // follow. The parent then deletes the grid; with a null parent the caller has to.
    g->setParent(m_opParent);
    g->setObjectName(QString::number(id));
    g->setGeometry(x, y, w, h);
    bh_vSetupListGrid(g, 4);
    for (int c = 0; c < 4; ++c) {
        // The column number is used directly as the heading number, so the first four values of
        // bh_EHead must stay in the order of the columns.
        g->SetItemText(0, c, bh_pszHead(static_cast<bh_EHead>(c), m_nLanguage));
        g->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
        g->SetColumnWidth(c, widths[c]);
        if (headFont != nullptr) g->SetItemFont(0, c, *headFont);
    }
    g->hide();
    return g;
}
