/*
 * Builds the parameter grids, filling them from a fixed table of files, and keeps their values in
 * step with the map. Loading counts the rows of the files, allocates the headers, reads the
 * records into member vectors and then inserts grid rows that hold raw pointers to those records.
 * Refreshing, input and access checks go back from a row to its record through these pointers, so
 * the vectors must stay put while the grids are in use. During the first fill, values outside
 * their limits are also written to a log file shared by the whole process.
 */
#include "bh_CAdminParam.h"

#include "bh_Dialogs.h"
#include "bh_Values.h"

#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace L = MAP_Layout;

namespace {

// The parameter log of this process: opened by each parameter table's construction, closed by the shell.
FILE* g_fpLog = nullptr;
// Becomes 1 as soon as a value fails its limit check during a load, even if the log file could not
// be opened.
int g_nOutOfRange = 0;
std::string g_sPrintFolder;
std::string g_sLastPrint;

// The files of the screen in their reading order, with the grid each fills (-1: the axis lists).
enum EFile : int {
    kProgram,
    kUser,
    kMach1,
    kMach2,
    kSystem,
    kMacro,
    kAxisSvsp,
    kAxisServo,
    kAxisSpindle,
    kIoModule,
    kUserDefine,
    kHmi,
    kFiles
};
struct TFile {
    const char* pszName;
    int nGrid;
};
// Indexed by EFile, so the entries must keep the order of the enum. An entry with grid -1 must not
// be used as an index into m_apGrid; the load handles those files through the axis lists instead.
constexpr TFile kFileTable[kFiles] = {
    {"program", 0},       {"user", 1},       {"mach1", 2},       {"mach2", 3},
    {"system", 4},        {"macro", 5},      {"axis_svsp", -1},  {"axis_servo", -1},
    {"axis_spindle", -1}, {"io_module", 38}, {"userdefine", 39}, {"hmi", 40},
};

} // namespace

using namespace bh_ListColour;

extern "C" {
// Does nothing while no log is open, so a failed fopen costs only the log lines. Axis parameters
// print their axis counted from 1: name "PS", group 2 and number 15 give "PS   15(3축)".
void OD_vWriteParamOutOfRange(const char* name, int group, int number, double value, double min, double max) {
    if (g_fpLog == nullptr || name == nullptr) return;
    if (std::strcmp(name, "PS") == 0)
        std::fprintf(g_fpLog, "%s %4d(%d축)\tValue: %16.5lf\t\tMin: %16.5lf\tMax: %16.5lf\n", name, number,
                     group + 1, value, min, max);
    else
        std::fprintf(g_fpLog, "%s %4d\t\tValue: %16.5lf\t\tMin: %16.5lf\tMax: %16.5lf\n", name, number, value,
                     min, max);
}
int OD_bIsParamOutOfRange() {
    return g_nOutOfRange;
}
// Resets the pointer after closing, so a second call does nothing and later writes are dropped
// instead of reaching a closed file.
void OD_vCloseParamOutOfRangeFile() {
    if (g_fpLog != nullptr) std::fclose(g_fpLog);
    g_fpLog = nullptr;
}
}

void bh_vSetPrintFolder(const std::string& folder) {
    g_sPrintFolder = folder;
}
std::string bh_sLastPrintFile() {
    return g_sLastPrint;
}

// Falls back to the system root when no print folder is set, and adds the slash if it is needed.
// With folder "/tmp" and title "A/B C" the result is "/tmp/A_B_C.pdf"; an empty title gives
// "grid.pdf". The path is remembered here, when it is built, not when printing ends.
std::string bh_sPrintPath(const std::string& title) {
    std::string folder = g_sPrintFolder.empty() ? OD::st().sRoot : g_sPrintFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // The page title names the file; characters a file name should not hold become "_".
    std::string name;
    for (char c : title)
        name += (c == '/' || c == ' ' || c == '\\') ? '_' : c;
    g_sLastPrint = folder + (name.empty() ? std::string("grid") : name) + ".pdf";
    return g_sLastPrint;
}

bh_CAdminParam::bh_CAdminParam(QWidget* parent, MAP_CMapMnger* map, int language)
    : bh_CAdminBase(parent, map, language) {
    // An earlier table may still have the shared log open; closing it first keeps that handle from
    // being lost when the pointer is overwritten below.
    OD_vCloseParamOutOfRangeFile();
    // The extra zeroed byte ends the string even when szSysRoot fills its whole capacity without a
    // terminator. With no map the root stays empty and the log goes to the current directory.
    char root[L::kSysRootCap + 1] = {};
    if (m_tpMap != nullptr) std::memcpy(root, m_tpMap->szSysRoot, L::kSysRootCap);
    std::string path = root;
    if (!path.empty() && path.back() != '/') path += '/';
    path += "ParameterLog.txt";
    // Mode "w" empties the log, so it holds the findings of the latest construction only.
    g_fpLog = std::fopen(path.c_str(), "w");
    m_oCellFont = QFont("Arial");
    m_oCellFont.setWeight(QFont::Normal);
}

bh_CAdminParam::~bh_CAdminParam() {
    // Taken by reference so that the array slot itself is cleared, not a copy of the pointer.
    for (bh_CGridCtrl*& g : m_apGrid) {
        delete g;
        g = nullptr;
    }
    OD_vCloseParamOutOfRangeFile();
}

void bh_CAdminParam::bh_vInitialize() {
    const int s10 = OD_nScale(10), s30 = OD_nScale(30), s590 = OD_nScale(590), s293 = OD_nScale(293);
    const bool large = OD::st().nLayout != 0;
    const int widths[4] = {OD_nScale(65), OD_nScale(70), OD_nScale(85), large ? OD_nScale(350) + 4 : 350};
    for (int i = 0; i < kGrids; ++i)
        m_apGrid[i] =
            bh_opNewValueList(kGridId + i, s10, s30, s590, s293, widths, large ? &m_oCellFont : nullptr);
    // The grids must exist before this call, because loading inserts rows into them.
    bh_nLoadData();
    // Set only after the first fill: while it is 0, bh_dGetData checks each value against its
    // limits. Setting it earlier would leave the log empty, and leaving it at 0 would log again on
    // each refresh.
    m_nLoaded = 1;
}

// Works in two passes: the first counts rows and headers over the whole set of files, the second
// reads them once the storage has its final size. Returns the result of the last read made, or 0
// when no file has rows.
int bh_CAdminParam::bh_nLoadData() {
    int headers = 0;
    int counts[kFiles] = {};
    for (int f = 0; f < kFiles; ++f) {
        counts[f] = bh_nCountData(bh_sFilePath(kFileTable[f].pszName), &headers);
        // The common axis file is read twice, once for each axis list.
        if (f == kAxisSvsp) bh_nCountData(bh_sFilePath(kFileTable[f].pszName), &headers);
    }
    bh_vAllocHeaders(headers);
    // Grid rows keep the addresses of these records, so each inner vector is sized before its grid
    // is filled and must not grow afterwards.
    m_vFiles.assign(kFiles, {});
    int result = 0;
    auto read = [&](int f) {
        m_vFiles[f].assign(static_cast<std::size_t>(counts[f]), bh_TpmrData{});
        result = bh_nReadData(bh_sFilePath(kFileTable[f].pszName), m_vFiles[f].data(), 0);
    };
    for (int f = kProgram; f <= kMacro; ++f)
        if (counts[f] != 0) {
            read(f);
            bh_vFillGrid(m_apGrid[kFileTable[f].nGrid], m_vFiles[f].data(), counts[f], 0);
        }
    // Each list reads the common file into its own records, so the two lists never share a row's record.
    auto list = [&](std::vector<bh_TpmrData>& out, int second) {
        // Holds the common records first and the type's own records behind them. With 10 common
        // and 5 servo rows the vector has 15 entries, and the second read starts at index 10.
        out.assign(static_cast<std::size_t>(counts[kAxisSvsp] + counts[second]), bh_TpmrData{});
        if (out.empty()) return;
        if (counts[kAxisSvsp] != 0)
            result = bh_nReadData(bh_sFilePath(kFileTable[kAxisSvsp].pszName), out.data(), 0);
        if (counts[second] != 0)
            result = bh_nReadData(bh_sFilePath(kFileTable[second].pszName), out.data(), counts[kAxisSvsp]);
    };
    list(m_vServo, kAxisServo);
    list(m_vSpindle, kAxisSpindle);
    for (int a = 0; a < L::kAxes; ++a) {
        // Type 2.0 takes the spindle list; any other value, 0.0 included, takes the servo list.
        // Axes of the same type share one set of records, and only the group stored in the row,
        // here the axis index, tells their values apart.
        std::vector<bh_TpmrData>& l = bh_dAxisType(m_tpMap, a) == 2.0 ? m_vSpindle : m_vServo;
        if (!l.empty()) bh_vFillGrid(m_apGrid[kFirstAxisGrid + a], l.data(), static_cast<int>(l.size()), a);
    }
    for (int f = kIoModule; f <= kHmi; ++f)
        if (counts[f] != 0) {
            read(f);
            bh_vFillGrid(m_apGrid[kFileTable[f].nGrid], m_vFiles[f].data(), counts[f], 0);
        }
    return result;
}

// Hands the shared list filler two callbacks, one for heading rows and one for value rows; the
// latter also gets the index within a repeated record.
void bh_CAdminParam::bh_vFillGrid(bh_CGridCtrl* grid, bh_TpmrData* records, int count, int group) {
    bh_vFillList(
        grid, records, count, [&](bh_TtxtData* h) { bh_vFillGridText(grid, h); },
        [&](bh_TpmrData* r, int index) { bh_vSetItemText(grid, r, group, index); });
}

// Name kinds are text in the map and skip number formatting, limits and unit conversion. The other
// kinds go through bh_dGetData, so calling this during the first load can also write to the log.
std::string bh_CAdminParam::sValueText(bh_TpmrData* r, int group, int index) {
    if (r->nKind == bh_kAxisName || r->nKind == bh_kMachName)
        return bh_caReadText(nullptr, r->nKind, 0, r->nNumber + index);
    // Ten bytes are required, since bh_dGetData copies its full ten-byte buffer whatever the
    // length of the name.
    char name[10];
    return bh_sFormatDouble(r->szFormat, bh_dGetData(name, r, group, index));
}

// Adds one row for one element of a record. The number shown is nNumber plus index: 100 and 3 give
// " PS 0103" for a kind named PS, or "*PS 0103" when the record is marked. bh_opFindItem compares
// against exactly these two forms, so a change to the format must be made in both places.
void bh_CAdminParam::bh_vSetItemText(bh_CGridCtrl* grid, bh_TpmrData* r, int group, int index) {
    const int n = index + r->nNumber;
    const int row = grid->InsertRow();
    char text[400];
    const bh_TKindInfo& k = bh_tKindInfo(r->nKind);
    if (r->nKind == bh_kMachName)
        std::snprintf(text, sizeof text, "%s", "Machine");
    else
        std::snprintf(text, sizeof text, r->nMarked != 0 ? "*%s %04d" : " %s %04d",
                      k.pszName != nullptr ? k.pszName : "", n);
    grid->SetItemText(row, bh_kColName, QString::fromUtf8(text));
    grid->SetItemText(row, bh_kColValue, QString::fromStdString(sValueText(r, group, index)));
    if (m_tpMap != nullptr) grid->SetItemText(row, bh_kColUnit, QString::fromUtf8(bh_pszUnit(*m_tpMap, *r)));
    grid->SetItemText(row, bh_kColComment, QString::fromStdString(bh_sRowComment(*r, index)));
    // Record, index and group together are what a later refresh needs to read the same value
    // again.
    grid->SetItemData(row, bh_kColRecord, reinterpret_cast<LPARAM>(r));
    grid->SetItemData(row, bh_kColIndex, index);
    grid->SetItemData(row, bh_kColGroup, group);
    // A broken record stays read-only whatever the level: it has no sound way back into the map.
    bh_vSetValueRowLook(grid, row, r->nEditable == 0 || r->nBroken != 0);
    if (OD::st().nLayout != 0) {
        // Works on a copy, so the member font keeps its own size.
        QFont f = m_oCellFont;
        f.setPixelSize(m_nLanguage == 0 ? 14 : 16);
        for (int c = 0; c < 4; ++c)
            grid->SetItemFont(row, c, f);
    }
}

// Reads the raw map value, checks it while the table is loading, and returns it converted for
// display. The name may be null; otherwise it must have room for ten bytes.
double bh_CAdminParam::bh_dGetData(char* name, bh_TpmrData* r, int group, int index) {
    const int n = index + r->nNumber;
    char kindName[10] = {};
    double v = bh_dReadValue(kindName, r->nKind, group, n);
    if (name != nullptr) std::memcpy(name, kindName, sizeof kindName);
    if (m_nLoaded == 0) {
        // An axis parameter is checked only if its axis has a type other than 0.0; other kinds are
        // checked regardless of the group.
        const bool check = std::strcmp(kindName, "PS") != 0 || bh_dAxisType(m_tpMap, group) != 0.0;
        // Compares the raw value, before conversion, with the record's limits. Zero is exempt even
        // if it lies outside them: with limits 1 to 10, a 12 is logged but a 0 is not.
        if (check && (v > r->dMax || v < r->dMin) && v != 0.0) {
            g_nOutOfRange = 1;
            OD_vWriteParamOutOfRange(kindName, group, n, v, r->dMin, r->dMax);
        }
    }
    if (m_tpMap == nullptr) return v;
    return bh_dToShown(*r, bh_tConversions(*m_tpMap, m_opMap, *r, group, index), v);
}

void bh_CAdminParam::bh_vFillGridText(bh_CGridCtrl* grid, bh_TtxtData* header) {
    bh_vFillListHeaders(grid, header, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine, nullptr);
}

// Applies an access level to the value cells without reloading. A row the level may edit stays
// white even when readOnly locks it, while grey marks rows closed by their level or by the record
// itself.
void bh_CAdminParam::bh_vConfirmPrior(int level, int readOnly) {
    for (bh_CGridCtrl* g : m_apGrid) {
        if (g == nullptr) continue;
        for (int row = 1; row < g->GetRowCount(); ++row) {
            const bh_TpmrData* r = g->tpRecord(row);
            if (r == nullptr) continue;
            // Only the read-only bit is cleared, so other state, such as the modified mark,
            // survives a change of level.
            const unsigned s = g->GetItemState(row, bh_kColValue) & ~unsigned(bh_kStReadOnly);
            if (level >= r->nLevel && r->nEditable != 0 && r->nBroken == 0) {
                g->SetItemState(row, bh_kColValue, readOnly != 0 ? (s | bh_kStReadOnly) : s);
                g->SetItemBkColour(row, bh_kColValue, kWhite);
            } else {
                g->SetItemState(row, bh_kColValue, s | bh_kStReadOnly);
                g->SetItemBkColour(row, bh_kColValue, kGrey);
            }
        }
    }
}

// Covers at most kRefreshRows rows from the first scrolled-in row, which bounds the cost of a call
// on a long list. Rows further down catch up once they are scrolled into range.
void bh_CAdminParam::bh_vRefresh(bh_CGridCtrl* grid) {
    if (grid == nullptr) return;
    const int first = grid->GetTopleftNonFixedRow();
    for (int row = first; row < first + kRefreshRows && row < grid->GetRowCount(); ++row) {
        bh_TpmrData* r = grid->tpRecord(row);
        if (r == nullptr) continue;
        const QString text =
            QString::fromStdString(sValueText(r, static_cast<int>(grid->GetItemData(row, bh_kColGroup)),
                                              static_cast<int>(grid->GetItemData(row, bh_kColIndex))));
        // Comparing the texts first avoids repainting cells whose value has not changed.
        if (text != grid->GetItemText(row, bh_kColValue)) {
            grid->SetItemText(row, bh_kColValue, text);
            grid->RedrawCell(row, bh_kColValue);
        }
    }
}

// Asks for a new value for the focused cell and writes it through the grid. The cell text changes
// only if bh_bDataUpdate returns nonzero, so a rejected entry leaves the old text in place.
void bh_CAdminParam::bh_vInputData(bh_CGridCtrl* grid) {
    if (grid == nullptr) return;
    const int row = grid->GetFocusRow(), col = grid->GetFocusCol();
    bh_TpmrData* r = grid->tpRecord(row);
    if (col != bh_kColValue || row == 0 || r == nullptr || grid->bCellReadOnly(row, col)) return;
    bh_CInputDlg dlg(m_opParent != nullptr ? m_opParent->window() : nullptr);
    dlg.vSetPrompt(grid->GetItemText(row, bh_kColName) + "\r\n\r\n" + grid->GetItemText(row, bh_kColComment));
    if (bh_nRunModal(&dlg) == QDialog::Accepted) {
        const QString entry = dlg.sEntry();
        // Accepting the dialog with the text unchanged writes nothing and sets no modified mark.
        if (entry != grid->GetItemText(row, bh_kColValue)) {
            double v = 0.0;
            // A text that is no finite number is refused as a value outside the limits.
            if (!bh_bParseNumber(entry.toStdString(), v)) {
                bh_vRefuse(m_tpMap, bh_kOutOfLimits);
            } else if (grid->bh_bDataUpdate(row, v) != 0) {
                // Shows the parsed number in the record's own format rather than the text as
                // typed.
                grid->SetItemText(row, bh_kColValue,
                                  QString::fromStdString(bh_sFormatDouble(r->szFormat, v)));
                grid->SetItemState(row, bh_kColValue, grid->GetItemState(row, bh_kColValue) | bh_kStModified);
                grid->RedrawCell(row, bh_kColValue);
            }
        }
    }
    grid->setFocus();
}

// Returns the grid holding the named row, after scrolling to it, or null. Axis counts from 1 here,
// unlike the group stored in rows: axis 1 searches kFirstAxisGrid itself.
bh_CGridCtrl* bh_CAdminParam::bh_opFindItem(const char* name, int number, int axis) {
    if (name == nullptr) return nullptr;
    char plain[40], marked[40];
    std::snprintf(plain, sizeof plain, " %s %04d", name, number);
    std::snprintf(marked, sizeof marked, "*%s %04d", name, number);
    auto search = [&](bh_CGridCtrl* g) -> bool {
        if (g == nullptr) return false;
        for (int row = 1; row < g->GetRowCount(); ++row) {
            const QString t = g->GetItemText(row, bh_kColName);
            if (t == QLatin1String(plain) || t == QLatin1String(marked)) {
                g->bh_vAfterFindScroll(row);
                return true;
            }
        }
        return false;
    };
    // PS skips the common grids and is looked up only on the grid of the given axis. Other names
    // try the common grids first and then that axis too.
    if (strcasecmp(name, "PS") != 0) {
        for (int i : {0, 1, 2, 3, 4, 5, 6, kIoGrid, kSpecificGrid, kHmiGrid})
            if (search(m_apGrid[i])) return m_apGrid[i];
    }
    // The range check comes before the search, so an axis such as 0 never forms an array index.
    if (axis >= 1 && axis <= L::kAxes && search(m_apGrid[kFirstAxisGrid - 1 + axis]))
        return m_apGrid[kFirstAxisGrid - 1 + axis];
    return nullptr;
}

void bh_CAdminParam::bh_vPrint(bh_CGridCtrl* grid) {
    if (grid == nullptr) return;
    grid->bPrintToFile(QString::fromStdString(bh_sPrintPath(grid->windowTitle().toStdString())));
    grid->setFocus();
}
