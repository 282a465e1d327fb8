/*
 * Builds the diagnosis grids, fills them from their parameter files and keeps their values
 * current. bh_vInitialize creates the grids and then loads the records, which bh_vFillGrid spreads
 * over pairs of a number cell and a value cell. The number cell holds the address of the record
 * and the value cell the entry's index, and refresh, input and the user list find their value
 * through these two. The records in m_vFiles must therefore stay where they are as long as a grid
 * shows them.
 */
#include "bh_CAdminDiag.h"

#include "bh_CAdminParam.h"
#include "bh_Dialogs.h"
#include "bh_Values.h"

#include "OD_Internal.h"

#include "MapAtomic.h"

#include <cstdio>
#include <cstring>

namespace {

// The column count is twice the number of pairs in a row: 4 for two bit patterns, 10 for five
// numbers. The entry without a file is the user list, which the load loops leave out.
struct TGridDef {
    const char* pszFile;
    int nCols;
};
constexpr TGridDef kGridDefs[bh_CAdminDiag::kGrids] = {{"xy", 4}, {"gf", 4}, {"r", 4},    {"t", 10},
                                                       {"c", 10}, {"d", 10}, {nullptr, 4}};
constexpr int kBitPairs = 2;          // pairs of a bit tab's row
constexpr int kNumberPairs = 5;       // pairs of a number tab's row
constexpr int kKeepRelayShown = 1024; // keep relays are shown with their R numbers

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kTextBk = 0xE0FFFF;
constexpr COLORREF kGrey = 0xDCDCDC;
constexpr COLORREF kFixedText = 0x303030;
constexpr COLORREF kNumberBk = 0xDCDCC0;
constexpr COLORREF kFocusBk = 0xFF0000;
constexpr COLORREF kFocusText = 0xFFFFFF;
// Upper limit for the rows that one call of bh_vRefresh reads again, counted from the topmost row
// in view.
constexpr int kRefreshRows = 22;

// The user list marks each entry's area by colour.
struct TKindColour {
    // Kinds that are not listed keep the ordinary background of a number cell.
    int nKind;
    COLORREF tColour;
};
constexpr TKindColour kUserColours[] = {
    {bh_kX, 0xDCC0C0}, {bh_kR, 0xC0DCC0}, {bh_kKeepR, 0xC0DCC0}, {bh_kG, 0xC0C0DC}};

const char kBitHeadEn[] = "0x18-      0x10-      0x08-      0x00";
const char kBitHeadKo[] = "0x18-    0x10-    0x08-    0x00";

} // namespace

bh_CAdminDiag::bh_CAdminDiag(QWidget* parent, MAP_CMapMnger* map, int language)
    : bh_CAdminBase(parent, map, language) {
    m_oCellFont = QFont("Arial");
}

// The grids go before the records that their cells point to, since members are destroyed after
// this body. Deleting a Qt child takes it off its parent, so the parent does not delete it again;
// this object must, however, be destroyed before that parent.
bh_CAdminDiag::~bh_CAdminDiag() {
    for (bh_CGridCtrlDiag*& g : m_apGrid) {
        delete g;
        g = nullptr;
    }
}

// Gives the pairs per row by the grid's type; the user list counts as a bit grid.
int bh_CAdminDiag::nPairs(const bh_CGridCtrlDiag* grid) const {
    return grid->bNumberGrid() ? kNumberPairs : kBitPairs;
}

// Creates the grids with their heading rows, all hidden, and then loads the data. It is meant to
// run once for an object, as it overwrites the grid pointers without looking at their old
// contents.
void bh_CAdminDiag::bh_vInitialize() {
    const bool large = OD::st().nLayout != 0;
    for (int i = 0; i < kGrids; ++i) {
        auto* g = new bh_CGridCtrlDiag(0, 0, 0, 0);
        g->SetInitData(m_opMap, m_nLanguage);
        g->setParent(m_opParent);
        g->setObjectName(QString::number(kGridId + i));
        g->setGeometry(OD_nScale(10), OD_nScale(30), OD_nScale(600), OD_nScale(293));
        // Set before the heading loop, which asks the grid for its type. The user list is kept a
        // bit grid whatever its id, because it takes entries from bit tabs only.
        g->vSetNumberGrid(kGridId + i >= kFirstNumberId && i != kUserGrid);
        g->SetEditable(true);
        g->SetColumnCount(kGridDefs[i].nCols);
        g->SetRowCount(1);
        g->SetFixedRowCount(1);
        // No column is fixed as a whole, because number cells recur in every second column. They
        // are marked as fixed cell by cell in bh_vSetRowStyle.
        g->SetFixedColumnCount(0);
        g->SetTextBkColor(kTextBk);
        g->SetFixedBkColor(kGrey);
        g->SetFixedTextColor(kFixedText);
        for (int c = 0; c < kGridDefs[i].nCols; ++c) {
            if (c % 2 == 0) {
                g->SetItemText(0, c, bh_pszHead(bh_kHeadNo, m_nLanguage));
                g->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
                g->SetColumnWidth(c, large ? OD_nScale(60) - 5 : 60);
            } else if (!g->bNumberGrid()) {
                g->SetItemText(0, c, m_nLanguage == 0 ? kBitHeadKo : kBitHeadEn);
                g->SetItemFormat(0, c, bh_kDtRight | bh_kDtVCenter | bh_kDtSingleLine);
                g->SetColumnWidth(c, large ? OD_nScale(235) : 230);
            } else {
                g->SetItemText(0, c, bh_pszHead(bh_kHeadValue, m_nLanguage));
                g->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
                g->SetColumnWidth(c, large ? OD_nScale(61) : 56);
            }
            g->SetItemState(0, c, bh_kStFixed | bh_kStReadOnly);
            if (large) g->SetItemFont(0, c, m_oCellFont);
        }
        g->hide();
        m_apGrid[i] = g;
    }
    // All grids must exist by now, as the load writes rows into them. The flag after it is set
    // whatever the load returns.
    bh_nLoadData();
    m_nLoaded = 1;
}

// Counts all files first, because the header table is shared and must have its final size before
// the first record points into it. The return value is that of the last file that had records, or
// 0 if none had.
int bh_CAdminDiag::bh_nLoadData() {
    int headers = 0;
    int counts[kUserGrid] = {};
    for (int i = 0; i < kUserGrid; ++i)
        counts[i] = bh_nCountData(bh_sFilePath(kGridDefs[i].pszFile), &headers);
    bh_vAllocHeaders(headers);
    m_vFiles.assign(kUserGrid, {});
    int result = 0;
    for (int i = 0; i < kUserGrid; ++i) {
        // A count of 0 also covers a file that could not be opened, so its grid just keeps its
        // heading row.
        if (counts[i] == 0) continue;
        // The array gets its full size before reading and filling, because the cells store the
        // addresses of its elements.
        m_vFiles[i].assign(static_cast<std::size_t>(counts[i]), bh_TpmrData{});
        result = bh_nReadData(bh_sFilePath(kGridDefs[i].pszFile), m_vFiles[i].data(), 0);
        bh_vFillGrid(m_apGrid[i], m_vFiles[i].data(), counts[i], 0, 0);
    }
    return result;
}

// The kind is passed separately because a two-value row names its second entry with nScaled
// instead of nKind. Entry 12 of X reads "X 0012". Keep relay 5 reads "R 1029", a shift of the
// shown number only; the value is still read at 5.
QString bh_CAdminDiag::sEntryName(const bh_TpmrData& r, int kind, int index) const {
    const bh_TKindInfo& k = bh_tKindInfo(kind);
    char text[40];
    std::snprintf(text, sizeof text, "%s %04d", k.pszName != nullptr ? k.pszName : "",
                  r.nNumber + index + (kind == bh_kKeepR ? kKeepRelayShown : 0));
    return QString::fromUtf8(text);
}

QString bh_CAdminDiag::sValueText(const bh_CGridCtrlDiag* grid, const bh_TpmrData& r, int kind, int index) {
    const double v = bh_dReadValue(nullptr, kind, 0, r.nNumber + index);
    // The integer part of the value as the word holds it (an unsigned word keeps all 32 bits).
    const int word = static_cast<int>(static_cast<std::int64_t>(v));
    if (grid->bNumberGrid()) return QString::fromStdString(bh_sFormatInt(r.szFormat, word));
    char bits[bh_kBitPatternLen + 1];
    bh_CGridCtrlDiag::bh_vDECtoBIN(word, bits);
    return QString::fromLatin1(bits);
}

// Appends the records as rows, with the layout chosen by nRepeat. Pairs run on across records of
// the same layout: seven numbers make one row of five and one of two. A nonzero single shows just
// the first entry of each record. The record addresses are stored in the cells, so the array must
// outlive the rows.
void bh_CAdminDiag::bh_vFillGrid(bh_CGridCtrlDiag* grid, bh_TpmrData* records, int count, int group,
                                 int single) {
    if (grid == nullptr || records == nullptr) return;
    (void)group;
    const bool large = OD::st().nLayout != 0;
    QFont cell = m_oCellFont;
    cell.setPixelSize(m_nLanguage == 0 ? 14 : 16);
    int slot = 0;
    int row = grid->GetRowCount() - 1;
    for (int i = 0; i < count; ++i) {
        bh_TpmrData& r = records[i];
        if (r.nRepeat == bh_kBitPairs || r.nRepeat == bh_kNumbers) {
            const int perRow = r.nRepeat == bh_kBitPairs ? kBitPairs : kNumberPairs;
            const int entries = single != 0 ? 1 : r.nCount;
            for (int e = 0; e < entries; ++e) {
                if (slot >= perRow) slot = 0;
                if (slot == 0) {
                    row = grid->InsertRow();
                    // A new row starts with all its pairs empty. Pairs that no entry fills keep
                    // record data 0, and bh_vRefresh and bh_vInputData pass over them by that.
                    for (int p = 0; p < perRow; ++p) {
                        grid->SetItemData(row, 2 * p, 0);
                        bh_vSetValueCell(grid, row, 2 * p + 1, 1);
                    }
                    bh_vSetRowStyle(grid, row, r.nRepeat);
                }
                const int c = 2 * slot;
                grid->SetItemText(row, c, sEntryName(r, r.nKind, e));
                grid->SetItemText(row, c + 1, sValueText(grid, r, r.nKind, e));
                // The record goes with the number cell and the entry's index with the value cell;
                // the code that reads them back relies on this split.
                grid->SetItemData(row, c, reinterpret_cast<LPARAM>(&r));
                grid->SetItemData(row, c + 1, e);
                bh_vSetValueCell(grid, row, c + 1, r.nEditable == 0);
                if (large) {
                    grid->SetItemFont(row, c, cell);
                    grid->SetItemFont(row, c + 1, cell);
                }
                ++slot;
            }
        } else if (r.nRepeat == bh_kTwoBitValues) {
            const int entries = single != 0 ? 1 : r.nCount;
            for (int e = 0; e < entries; ++e) {
                row = grid->InsertRow();
                grid->SetItemText(row, 0, sEntryName(r, r.nKind, e));
                grid->SetItemText(row, 1, sValueText(grid, r, r.nKind, e));
                // In this layout nScaled is not a scale but the kind of the second value, and
                // nConfirm is its edit flag. Both values use the same number.
                grid->SetItemText(row, 2, sEntryName(r, r.nScaled, e));
                grid->SetItemText(row, 3, sValueText(grid, r, r.nScaled, e));
                grid->SetItemData(row, 0, reinterpret_cast<LPARAM>(&r));
                grid->SetItemData(row, 2, reinterpret_cast<LPARAM>(&r));
                grid->SetItemData(row, 1, e);
                grid->SetItemData(row, 3, e);
                // The style comes first, since it paints both value cells grey; bh_vSetValueCell
                // then turns the editable ones white.
                bh_vSetRowStyle(grid, row, bh_kTwoBitValues);
                bh_vSetValueCell(grid, row, 1, r.nEditable == 0);
                bh_vSetValueCell(grid, row, 3, r.nConfirm == 0);
            }
            // Makes a following record of pairs begin a row of its own instead of writing into
            // this one.
            slot = 0;
        } else if (r.nRepeat >= 0 && r.nRepeat < bh_kBitPairs) {
            OD::vMessage(m_nLanguage == 0 ? "잘못된 진단 파라미터 Flag1 이 존재합니다."
                                          : "There is a fault in diagnosis parameters(Flag1).",
                         "Error !!");
            if (m_opParent != nullptr) m_opParent->setFocus();
            break;
        }
    }
    grid->SetFocusCell(1, 1);
}

void bh_CAdminDiag::bh_vSetValueCell(bh_CGridCtrlDiag* grid, int row, int col, int notEditable) {
    // Each value cell is read-only for the grid itself, because input goes through the dialog of
    // bh_vInputData. The flag changes only the background and the focus display; the right to edit
    // is checked there against the record.
    unsigned s = grid->GetItemState(row, col) | bh_kStReadOnly;
    if (notEditable != 0) {
        grid->SetItemBkColour(row, col, kGrey);
        s &= ~unsigned(bh_kStFocusShown);
    } else {
        grid->SetItemBkColour(row, col, kWhite);
        s |= bh_kStFocusShown;
    }
    grid->SetItemState(row, col, s);
}

// Styles the cells up to column 9 for numbers and up to column 3 for the other layouts, so the
// grid must have that many columns. It overwrites the backgrounds, so special colours have to be
// set after it.
void bh_CAdminDiag::bh_vSetRowStyle(bh_CGridCtrlDiag* grid, int row, int display) {
    const int pairs = display == bh_kNumbers ? kNumberPairs : kBitPairs;
    for (int p = 0; p < pairs; ++p) {
        grid->SetItemBkColour(row, 2 * p, kNumberBk);
        grid->SetItemState(row, 2 * p, bh_kStReadOnly | bh_kStFixed);
        grid->SetItemFormat(row, 2 * p, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
        grid->SetItemBkColour(row, 2 * p + 1, kGrey);
        grid->SetItemFocusColours(row, 2 * p + 1, kFocusBk, kFocusText);
        grid->SetItemFormat(row, 2 * p + 1, bh_kDtRight | bh_kDtVCenter | bh_kDtSingleLine);
    }
    grid->SetRowHeight(row, OD_nScale(15));
}

// Reads the values in view again from the maps. Cells are written and redrawn only when their text
// has changed, which spares the repainting of steady values. It works on the user list too, since
// its cells carry the same record and index.
void bh_CAdminDiag::bh_vRefresh(bh_CGridCtrlDiag* grid) {
    if (grid == nullptr) return;
    const int pairs = nPairs(grid);
    const int first = grid->GetTopleftNonFixedRow();
    for (int row = first; row < first + kRefreshRows && row < grid->GetRowCount(); ++row)
        for (int p = 0; p < pairs && 2 * p + 1 < grid->GetColumnCount(); ++p) {
            const auto* r = reinterpret_cast<const bh_TpmrData*>(grid->GetItemData(row, 2 * p));
            if (r == nullptr) continue;
            // The second pair of a two-value row takes its kind from nScaled; in the other layouts
            // each pair has a record of its own.
            const int kind = (r->nRepeat == bh_kTwoBitValues && p == 1) ? r->nScaled : r->nKind;
            const int index = static_cast<int>(grid->GetItemData(row, 2 * p + 1));
            const QString text = sValueText(grid, *r, kind, index);
            if (text != grid->GetItemText(row, 2 * p + 1)) {
                grid->SetItemText(row, 2 * p + 1, text);
                grid->RedrawCell(row, 2 * p + 1);
            }
        }
}

// Asks for a new value for the focused cell and writes it through the grid's update methods. On a
// bit tab the first letter selects the form: S or R sets or resets one bit, D is followed by a
// decimal and H by a hexadecimal number, and anything else is read as a bit pattern.
void bh_CAdminDiag::bh_vInputData(bh_CGridCtrlDiag* grid) {
    if (grid == nullptr) return;
    const int row = grid->GetFocusRow(), col = grid->GetFocusCol();
    if (row < 1 || col < 0) return;
    if (col % 2 == 0) {
        OD::vMessage("If you want to modify the data, input the data\n\non the item of value", "HELP");
        grid->setFocus();
        return;
    }
    const auto* r = reinterpret_cast<const bh_TpmrData*>(grid->GetItemData(row, col - 1));
    if (r == nullptr) return;
    // Column 3 of a two-value row has its own edit flag, nConfirm.
    const bool second = r->nRepeat == bh_kTwoBitValues && col == 3;
    if ((second ? r->nConfirm : r->nEditable) == 0) return;
    // Editing follows the access level as on the parameter tabs.
    if (OD_nGetSysPrio() < r->nLevel) {
        bh_vRefuse(m_tpMap, bh_kLocked);
        return;
    }
    const QString value = grid->GetItemText(row, col);
    QString shown = value;
    if (!grid->bNumberGrid()) {
        const QString bits = value.trimmed();
        shown = bits.left(18) + "\r\n" + bits.mid(18);
    }
    bh_CInputDlg dlg(m_opParent != nullptr ? m_opParent->window() : nullptr);
    dlg.vSetPrompt(grid->GetItemText(row, col - 1) + "\r\n\r\n" + shown);
    // Cancelling or an empty entry changes nothing. The test also guarantees the first character
    // that is looked at below.
    if (bh_nRunModal(&dlg) == QDialog::Accepted && !dlg.sEntry().isEmpty()) {
        const std::string entry = dlg.sEntry().toStdString();
        int ok = 0;
        int v = 0;
        if (grid->bNumberGrid()) {
            double d = 0.0;
            if (!bh_bParseNumber(entry, d)) {
                bh_vRefuse(m_tpMap, bh_kOutOfLimits);
            } else {
                // The fraction is cut off towards zero: 12.7 is written as 12.
                v = static_cast<int>(d);
                ok = grid->bh_bDataUpdate(row, col, v);
            }
        } else {
            const QByteArray bits = value.trimmed().toLatin1();
            int current = 0;
            // The pattern shown in the cell must convert before an entry is accepted; otherwise ok
            // stays 0 and the cell is left alone.
            if (grid->bh_bBINtoDEC(bits.constData(), current) != 0) {
                const char first = entry[0];
                const std::string rest = entry.substr(1);
                if (first == 'S' || first == 's' || first == 'R' || first == 'r') {
                    // The bit number is hexadecimal: "S1F" sets bit 31 and "r0A" clears bit 10. A
                    // number outside 0 to 31 names no bit, and the value shown in the cell is
                    // passed to the update as it is.
                    const int b = bh_CGridCtrlDiag::bh_nHEXtoDEC(rest.c_str());
                    if (b >= 0 && b <= 31)
                        ok = grid->bh_bBitUpdate(row, col, b, first == 'S' || first == 's');
                    else
                        ok = grid->bh_bDataUpdate(row, col, current);
                } else {
                    if (first == 'D' || first == 'd') {
                        double d = 0.0;
                        if (!bh_bParseNumber(rest, d)) {
                            bh_vRefuse(m_tpMap, bh_kOutOfLimits);
                            grid->setFocus();
                            return;
                        }
                        v = static_cast<int>(d);
                    } else if (first == 'H' || first == 'h') {
                        v = bh_CGridCtrlDiag::bh_nHEXtoDEC(rest.c_str());
                    } else {
                        // Without a known letter the whole entry is the pattern, including its
                        // first character.
                        v = bh_CGridCtrlDiag::bh_nBINtoDEC(dlg.sEntry());
                    }
                    ok = grid->bh_bDataUpdate(row, col, v);
                }
            }
        }
        if (ok != 0) {
            // A number is shown at once in the record's format. A bit cell is emptied instead,
            // since v is not set for a single bit; the next bh_vRefresh finds the text different
            // and fills in the value from the map.
            grid->SetItemText(row, col,
                              grid->bNumberGrid() ? QString::fromStdString(bh_sFormatInt(r->szFormat, v))
                                                  : QString());
            grid->SetItemState(row, col, grid->GetItemState(row, col) | bh_kStModified);
            grid->RedrawCell(row, col);
        }
    }
    grid->setFocus();
}

// Works in two directions: on a bit tab it copies the focused entry to the user list, and on the
// user list it removes the focused row. The focus must be on a value cell, as the record is looked
// up in the column to its left.
void bh_CAdminDiag::bh_vAddUserData(bh_CGridCtrlDiag* grid) {
    if (grid == nullptr) return;
    const int row = grid->GetFocusRow(), col = grid->GetFocusCol();
    if (col < 0 || col % 2 == 0) return;
    bh_CGridCtrlDiag* user = m_apGrid[kUserGrid];
    if (grid == user) {
        if (row != 0 && row > 0) {
            user->DeleteRow(row);
            user->viewport()->update();
        }
        // The focus moves to the row above the deleted one: after row 3 it is row 2. After row 1
        // it goes to the new row 1, if any row is left.
        if (row - 1 >= 1)
            user->SetFocusCell(row - 1, 1);
        else if (user->GetRowCount() > 1)
            user->SetFocusCell(1, 1);
        return;
    }
    // Number tabs are left out because the user list has the columns of a bit grid.
    if (grid->bNumberGrid() || row < 1) return;
    auto* r = reinterpret_cast<bh_TpmrData*>(grid->GetItemData(row, col - 1));
    if (r == nullptr) return;
    const int index = static_cast<int>(grid->GetItemData(row, col));
    // One row for the entry, built like a row of its own tab.
    const int newRow = user->InsertRow();
    const bool two = r->nRepeat == bh_kTwoBitValues;
    bh_vSetRowStyle(user, newRow, two ? bh_kTwoBitValues : bh_kBitPairs);
    user->SetItemText(newRow, 0, sEntryName(*r, r->nKind, index));
    user->SetItemData(newRow, 0, reinterpret_cast<LPARAM>(r));
    user->SetItemData(newRow, 1, index);
    bh_vSetValueCell(user, newRow, 1, 1);
    if (two) {
        user->SetItemText(newRow, 2, sEntryName(*r, r->nScaled, index));
        user->SetItemData(newRow, 2, reinterpret_cast<LPARAM>(r));
        user->SetItemData(newRow, 3, index);
        bh_vSetValueCell(user, newRow, 3, 1);
    }
    // Must follow bh_vSetRowStyle, which would paint over it. Both number cells take the colour of
    // the record's first kind.
    for (const TKindColour& k : kUserColours) {
        if (k.nKind == r->nKind) user->SetItemBkColour(newRow, 0, k.tColour);
        if (two && k.nKind == r->nKind) user->SetItemBkColour(newRow, 2, k.tColour);
    }
    // The zero-padded names make the text order follow the numbers: "R 0005" comes before "R
    // 0012". Sorting may move the new row, so newRow must not be used after this.
    user->SortTextItems(0);
    user->SetFocusCell(user->GetRowCount() - 1, 1);
}

void bh_CAdminDiag::bh_vPrint(bh_CGridCtrlDiag* grid) {
    if (grid == nullptr) return;
    // The name of the print file is derived from the grid's window title.
    grid->bPrintToFile(QString::fromStdString(bh_sPrintPath(grid->windowTitle().toStdString())));
    grid->setFocus();
}
