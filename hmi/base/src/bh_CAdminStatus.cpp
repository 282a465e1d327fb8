/*
 * Shows machine status in several value lists and one grid of bit patterns, each filled from its
 * own file. Initialization creates the grids, then counts, reads and inserts the records, whose
 * addresses stay in the rows for later use. From then on the refresh methods read the map again
 * for the rows near the scroll position and repaint only cells whose text differs. The access
 * level decides separately which list values may be edited.
 */
#include "bh_CAdminStatus.h"

#include "bh_Values.h"

#include "OD_Internal.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include <cstdio>

namespace {
// The value serves as the index into kFileNames, m_vFiles and, for all but kStatus3, m_apList.
// kStatus3 therefore has to stay behind the list files, since it has its own grid and no slot in
// m_apList.
enum EFile : int { kStatus1, kStatus2, kSpecific, kMonitor, kStatus3, kFiles };
constexpr const char* kFileNames[kFiles] = {"status1", "status2", "stspecific", "stmonitor", "status3"};
} // namespace

using namespace bh_ListColour;

bh_CAdminStatus::bh_CAdminStatus(QWidget* parent, MAP_CMapMnger* map, int language)
    : bh_CAdminBase(parent, map, language) {
    m_oCellFont = QFont("Arial");
}

bh_CAdminStatus::~bh_CAdminStatus() {
    for (bh_CGridCtrl*& g : m_apList) {
        delete g;
        g = nullptr;
    }
    delete m_opBits;
    m_opBits = nullptr;
}

// Creates the lists and the bit grid first and loads last, because loading inserts rows straight
// into them. Sizes pass through OD_nScale for the large layout, while the lists of the other
// layout use the plain numbers.
void bh_CAdminStatus::bh_vInitialize() {
    const bool large = OD::st().nLayout != 0;
    const int widths[4] = {OD_nScale(60), OD_nScale(70), OD_nScale(85), large ? OD_nScale(355) + 4 : 355};
    for (int i = 0; i < kLists; ++i) {
        if (large)
            m_apList[i] = bh_opNewValueList(kListId + i, OD_nScale(10), OD_nScale(30), OD_nScale(590),
                                            OD_nScale(293) - 2, widths, &m_oCellFont);
        else
            m_apList[i] = bh_opNewValueList(kListId + i, 10, 30, 590, 293, widths, nullptr);
    }
    // Built with an empty rectangle; parent, name and geometry follow once the map and language
    // have been handed over.
    m_opBits = new bh_CGridCtrlStatus3(0, 0, 0, 0);
    m_opBits->SetInitData(m_opMap, m_nLanguage);
    m_opBits->setParent(m_opParent);
    m_opBits->setObjectName(QString::number(kBitsId));
    m_opBits->setGeometry(OD_nScale(10), OD_nScale(30), OD_nScale(590), OD_nScale(293));
    bh_vSetupListGrid(m_opBits, 3);
    static const bh_EHead kBitHeads[3] = {bh_kHeadNo, bh_kHeadValue, bh_kHeadComment};
    const int bitWidths[3] = {large ? OD_nScale(80) - 17 : 80, large ? OD_nScale(220) + 17 : 220,
                              large ? OD_nScale(270) + 4 : 270};
    for (int c = 0; c < 3; ++c) {
        // Row 0 carries the headings, which is why loops over the rows elsewhere start at 1 or at
        // the first non-fixed row.
        m_opBits->SetItemText(0, c, bh_pszHead(kBitHeads[c], m_nLanguage));
        m_opBits->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
        m_opBits->SetColumnWidth(c, bitWidths[c]);
        if (large) m_opBits->SetItemFont(0, c, m_oCellFont);
    }
    m_opBits->hide();
    bh_nLoadData();
    m_nLoaded = 1;
}

// Counts the whole set of files before reading any, because the headers of all of them are
// allocated in one step. A file without rows is skipped and leaves its grid with headings only.
// The return value comes from the last file read, or is 0 if none had rows.
int bh_CAdminStatus::bh_nLoadData() {
    int headers = 0;
    int counts[kFiles] = {};
    for (int f = 0; f < kFiles; ++f)
        counts[f] = bh_nCountData(bh_sFilePath(kFileNames[f]), &headers);
    bh_vAllocHeaders(headers);
    m_vFiles.assign(kFiles, {});
    int result = 0;
    for (int f = 0; f < kFiles; ++f) {
        if (counts[f] == 0) continue;
        // Sized once, before the rows take the addresses of these records; resizing later would
        // leave the rows pointing at freed memory.
        m_vFiles[f].assign(static_cast<std::size_t>(counts[f]), bh_TpmrData{});
        result = bh_nReadData(bh_sFilePath(kFileNames[f]), m_vFiles[f].data(), 0);
        if (f == kStatus3)
            bh_vFillStatusBits(m_opBits, m_vFiles[f].data(), counts[f], 0);
        else
            bh_vFillGrid(m_apList[f], m_vFiles[f].data(), counts[f], 0);
    }
    return result;
}

void bh_CAdminStatus::bh_vFillGrid(bh_CGridCtrl* grid, bh_TpmrData* records, int count, int group) {
    bh_vFillList(
        grid, records, count, [&](bh_TtxtData* h) { bh_vFillGridText(grid, h); },
        [&](bh_TpmrData* r, int index) { bh_vSetItemText(grid, r, group, index); });
}

// Reads the value for nNumber plus index and converts it for display. Without a map the value is
// returned unconverted. Unlike the parameter table, no limits are checked here.
double bh_CAdminStatus::bh_dGetData(char* name, bh_TpmrData* r, int group, int index) {
    const double v = bh_dReadValue(name, r->nKind, group, index + r->nNumber);
    if (m_tpMap == nullptr) return v;
    return bh_dToShown(*r, bh_tConversions(*m_tpMap, m_opMap, *r, group, index), v);
}

// Adds one list row. The number is written without padding or mark, so nNumber 7 with index 2
// shows as 9 behind the kind's name.
void bh_CAdminStatus::bh_vSetItemText(bh_CGridCtrl* grid, bh_TpmrData* r, int group, int index) {
    const int n = index + r->nNumber;
    const int row = grid->InsertRow();
    const bh_TKindInfo& k = bh_tKindInfo(r->nKind);
    char text[400];
    std::snprintf(text, sizeof text, "%s %d", k.pszName != nullptr ? k.pszName : "", n);
    grid->SetItemText(row, bh_kColName, QString::fromUtf8(text));
    // The text kinds have no value form on these lists.
    if (r->nKind != bh_kAxisName && r->nKind != bh_kMachName)
        grid->SetItemText(
            row, bh_kColValue,
            QString::fromStdString(bh_sFormatDouble(r->szFormat, bh_dGetData(nullptr, r, group, index))));
    if (m_tpMap != nullptr) grid->SetItemText(row, bh_kColUnit, QString::fromUtf8(bh_pszUnit(*m_tpMap, *r)));
    grid->SetItemText(row, bh_kColComment, QString::fromStdString(bh_sRowComment(*r, index)));
    // bh_vRefresh and bh_vConfirmPrior find the record through this pointer; index and group let
    // the refresh read the same element again.
    grid->SetItemData(row, bh_kColRecord, reinterpret_cast<LPARAM>(r));
    grid->SetItemData(row, bh_kColIndex, index);
    grid->SetItemData(row, bh_kColGroup, group);
    // A list value is edited in place when its record allows it and the access level reaches the record's.
    // The access level is applied each time the screen is shown (bh_vConfirmPrior).
    const bool editable = r->nEditable != 0 && r->nBroken == 0 && OD_nGetSysPrio() >= r->nLevel;
    bh_vSetValueRowLook(grid, row, !editable);
}

void bh_CAdminStatus::bh_vFillGridText(bh_CGridCtrl* grid, bh_TtxtData* header) {
    bh_vFillListHeaders(grid, header, bh_kDtCenter, OD::st().nLayout != 0 ? &m_oCellFont : nullptr);
}

// Adds one row per record, with name, bit pattern and comment. Unlike the lists, a record is not
// expanded by its repeat count, which must equal bh_kBitPairs here.
void bh_CAdminStatus::bh_vFillStatusBits(bh_CGridCtrlStatus3* grid, bh_TpmrData* records, int count,
                                         int group) {
    if (grid == nullptr || records == nullptr) return;
    QFont cell = m_oCellFont;
    cell.setPixelSize(m_nLanguage == 0 ? 14 : 16);
    for (int i = 0; i < count; ++i) {
        bh_TpmrData* r = &records[i];
        // The first record with another repeat count ends the fill after a message: rows already
        // added stay, and the records behind it are not shown.
        if (r->nRepeat != bh_kBitPairs) {
            OD::vMessage(m_nLanguage == 0 ? "상태정보3의 파라미터 Flag1은 4이어야 합니다."
                                          : "There is a fault in diagnosis parameters(Flag1).",
                         "Error !!");
            if (m_opParent != nullptr) m_opParent->setFocus();
            break;
        }
        const int row = grid->InsertRow();
        grid->SetRowHeight(row, OD_nScale(15));
        grid->SetItemBkColour(row, 1, kGrey);
        grid->SetItemFormat(row, 2, bh_kDtLeft | bh_kDtTop);
        grid->SetItemData(row, 1, 0);
        if (OD::st().nLayout != 0)
            for (int c = 0; c < 3; ++c)
                grid->SetItemFont(row, c, cell);
        char name[10] = {};
        // Fills name as well as returning the value, so it must run before the row text is built.
        const double v = bh_dReadValue(name, r->nKind, group, r->nNumber);
        char text[40];
        std::snprintf(text, sizeof text, "%s %4d", name, r->nNumber);
        grid->SetItemText(row, 0, QString::fromUtf8(text));
        char bits[bh_kBitPatternLen + 1];
        // Going through 64 bits keeps the low 32 bits of a value too large for int. For example
        // 4294967295.0 becomes -1, which has all 32 bits set, whereas a direct cast from double to
        // int would be undefined for it.
        bh_CGridCtrlDiag::bh_vDECtoBIN(static_cast<int>(static_cast<std::int64_t>(v)), bits);
        grid->SetItemText(row, 1, QString::fromLatin1(bits));
        grid->SetItemText(row, 2, QString::fromUtf8(r->szComment));
        grid->SetItemState(row, 1, grid->GetItemState(row, 1) | bh_kStReadOnly);
        // Replaces the whole state of the comment cell, while the line above adds read-only to
        // whatever the pattern cell already has.
        grid->SetItemState(row, 2, bh_kStFixed | bh_kStReadOnly);
        // bh_vRefreshStatusBits fetches the record from column 0, so both places must use the same
        // column.
        grid->SetItemData(row, 0, reinterpret_cast<LPARAM>(r));
    }
    grid->SetFocusCell(1, 1);
}

// Reads each row near the scroll position again with group 0, the group the load uses for this
// grid.
void bh_CAdminStatus::bh_vRefreshStatusBits() {
    bh_CGridCtrlStatus3* grid = m_opBits;
    if (grid == nullptr) return;
    const int first = grid->GetTopleftNonFixedRow();
    for (int row = first; row < first + kRefreshRows && row < grid->GetRowCount(); ++row) {
        const auto* r = reinterpret_cast<const bh_TpmrData*>(grid->GetItemData(row, 0));
        if (r == nullptr) continue;
        const double v = bh_dReadValue(nullptr, r->nKind, 0, r->nNumber);
        char bits[bh_kBitPatternLen + 1];
        bh_CGridCtrlDiag::bh_vDECtoBIN(static_cast<int>(static_cast<std::int64_t>(v)), bits);
        char text[48];
        // Pads the pattern on the left to 35 characters; a longer one is not cut by the width,
        // only by the buffer at 47 characters.
        std::snprintf(text, sizeof text, "%35s", bits);
        const QString t = QString::fromLatin1(text);
        if (t != grid->GetItemText(row, 1)) {
            grid->SetItemText(row, 1, t);
            grid->RedrawCell(row, 1);
        }
    }
}

// Updates only read-only records with a numeric value. The name kinds are left out because
// bh_vSetItemText gives them no value text to compare with.
void bh_CAdminStatus::bh_vRefresh(bh_CGridCtrl* grid) {
    if (grid == nullptr) return;
    const int first = grid->GetTopleftNonFixedRow();
    for (int row = first; row < first + kRefreshRows && row < grid->GetRowCount(); ++row) {
        bh_TpmrData* r = grid->tpRecord(row);
        // An editable row keeps what the operator typed.
        if (r == nullptr || r->nEditable != 0 || r->nKind == bh_kAxisName || r->nKind == bh_kMachName)
            continue;
        const QString text = QString::fromStdString(bh_sFormatDouble(
            r->szFormat, bh_dGetData(nullptr, r, static_cast<int>(grid->GetItemData(row, bh_kColGroup)),
                                     static_cast<int>(grid->GetItemData(row, bh_kColIndex)))));
        // An unchanged value costs a read and a comparison but no repaint.
        if (text != grid->GetItemText(row, bh_kColValue)) {
            grid->SetItemText(row, bh_kColValue, text);
            grid->RedrawCell(row, bh_kColValue);
        }
    }
}

// Run again whenever the access level changes, since the rows keep the state they were last given.
// A record of level 3 turns grey and read-only at level 2 and white at level 3, provided it is
// editable and not broken.
void bh_CAdminStatus::bh_vConfirmPrior(int level) {
    for (bh_CGridCtrl* g : m_apList) {
        if (g == nullptr) continue;
        for (int row = 1; row < g->GetRowCount(); ++row) {
            const bh_TpmrData* r = g->tpRecord(row);
            if (r == nullptr) continue;
            // Starts from the state without the read-only bit, so a row can be opened again after
            // a lower level had closed it, and its other bits are kept.
            const unsigned s = g->GetItemState(row, bh_kColValue) & ~unsigned(bh_kStReadOnly);
            const bool editable = r->nEditable != 0 && r->nBroken == 0 && level >= r->nLevel;
            g->SetItemState(row, bh_kColValue, editable ? s : (s | bh_kStReadOnly));
            g->SetItemBkColour(row, bh_kColValue, editable ? kWhite : kGrey);
        }
    }
}
