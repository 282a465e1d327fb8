/*
 * Shows and edits the work offsets of G54 to G59 on two pages of three systems each, with a
 * relative-coordinate column beside them. The admin builds one data grid per page from its axis
 * list, fills the cells from the shared map in display units, and converts accepted input back
 * before storing it. A data grid moves its own focus, then sends the key and any edge report to
 * the admin's message handler, which turns the page. The axis list must be set before
 * cdnt_vInitialize, and that must run before anything is shown, because the later methods use the
 * grids unchecked. The free timer function works on the map alone and meets the screen through the
 * offset state cell.
 */
#include "cdnt_CAdmin.h"

#include "MapLayout.h"

#include <QKeyEvent>

#include <cmath>

namespace {

// The screen's texts: Korean, English.
struct TRes {
    // Lookup key for sRes. The numbers have gaps, so it is not an index into kRes.
    int nId;
    const char* szKor;
    const char* szEng;
};
constexpr TRes kRes[] = {
    {1, "작업물 좌표계 (0/1)", "Work Coordinate (0/1)"},
    {2, "좌표계 Shift", "Coord. Shift"},
    {3, "상대좌표 ", "Set Relative"},
    {6, "0: 유지", "0: Remain"},
    {7, "1: 취소", "1: Cancel"},
    {8, "설정 / 표시", ""}, // the English table has no text 8
};
// The outer index is page - 1. The first entry heads the label column, the other three head
// columns 1 to 3.
constexpr const char* kPageTitles[2][4] = {{"1/2", "G54", "G55", "G56"}, {"2/2", "G57", "G58", "G59"}};

// Columns of a data grid.
constexpr int kColumns = 7;
// The widths add up to kGridW: 30 + 3 x 93 + 0 + 30 + 93 = 432. The title positions below rest on
// the same sums, so a change here must be carried over to them.
constexpr int kColWidth[kColumns] = {30, 93, 93, 93, 0, 30, 93};
constexpr int kColLabel = 0, kColSeparator = 4, kColLabel2 = 5, kColRelative = 6;
constexpr int kGridX = 15, kGridY = 75, kGridW = 432, kGridH = 340;
constexpr COLORREF kBlack = 0x000000;

// True for the three columns that hold a page's coordinate systems. The relative column is
// editable too but is stored differently, so callers test for it separately.
bool bOffsetColumn(int col) {
    return col >= 1 && col <= 3;
}

// Title grids: 0 text 1, 1 text 2 (never shown), 2 text 3, 3 and 4 the systems of page 1 and 2, 5 text 8.
enum ETitle : int {
    kTitleWork = 0,
    kTitleShift = 1,
    kTitleRel = 2,
    kTitlePage1 = 3,
    kTitlePage2 = 4,
    kTitleSet = 5
};

} // namespace

// ---- the data grid ----------------------------------------------------------------------------------------

cdnt_CGridCtrl::cdnt_CGridCtrl(int page, int rows, int cols, QWidget* host, cdnt_CAdmin* admin)
    : scf::CGridCtrl(rows, cols, page == 0 ? 1 : kCdntFirstRow, page == 0 ? 0 : 1, host), m_nPage(page),
      m_opAdmin(admin) {
    // Page 0 marks a title grid: it takes neither input nor focus and returns before any key is
    // registered for forwarding.
    if (page == 0) {
        SetEditable(false);
        setFocusPolicy(Qt::NoFocus);
        return;
    }
    // The work offset grid sends its cursor keys on as well; Home and End turn the page.
    for (UINT k : {UINT(VK_HOME), UINT(VK_END), UINT(VK_PRIOR), UINT(VK_NEXT)})
        vForwardKey(k, false);
    for (UINT k : {UINT(VK_LEFT), UINT(VK_UP), UINT(VK_RIGHT), UINT(VK_DOWN)})
        vForwardKey(k, true);
}

// Copies the list and clamps the count to 0..kCdntMaxAxes: a count of -1 gives an empty list, and
// 15 keeps the first 12 entries.
void cdnt_CGridCtrl::cdnt_SetAxisData(int count, const int* list) {
    m_aAxes.assign(list, list + std::max(0, std::min(count, kCdntMaxAxes)));
}

// Hands the finished edit to the admin along with this grid, so that vEndEdit can write the
// accepted text back. Title grids are built with a null admin and stop here.
void cdnt_CGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    if (m_opAdmin != nullptr) m_opAdmin->vEndEdit(this, row, col, text);
}

// The grid's own cursor movement: the data cells only (rows 2 up, columns 1-3 and 6).
void cdnt_CGridCtrl::vMove(UINT key) {
    const int last = rowCount() - 1;
    // A focus in the header or label area is first raised to row 2 and column 1, so Up from row 0
    // lands on the first data row.
    int row = std::max(GetFocusRow(), kCdntFirstRow), col = GetFocusCol() < 1 ? 1 : GetFocusCol();
    switch (key) {
    case VK_UP:
        row = std::max(kCdntFirstRow, row - 1);
        break;
    case VK_DOWN:
        row = std::min(last, row + 1);
        break;
    case VK_PRIOR:
        row = kCdntFirstRow;
        break;
    case VK_NEXT:
        row = last;
        break;
    case VK_LEFT:
        // Columns 4 and 5 are the separator and the second label, both read-only, so Left from 6
        // goes straight to 3 and Right from 3 straight to 6.
        col = col == kColRelative ? 3 : std::max(1, col - 1);
        break;
    case VK_RIGHT:
        col = col == 3 ? kColRelative : std::min(kColRelative, col + 1);
        break;
    default:
        return;
    }
    // With no axes the last row is 1, while Up and Page Up would ask for row 2; the test keeps the
    // focus on an existing row.
    if (row <= last) SetFocusCell(row, col);
}

void cdnt_CGridCtrl::OnKeyDown(UINT key, QKeyEvent* e) {
    const int before = GetFocusRow();
    const int beforeCol = GetFocusCol();
    // A focus moved since the last key by other means (a click, a page turn) is the row that key saw.
    if (before != m_nLastRow) m_nPrevRow = before;
    const bool cursor = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                        key == VK_LEFT || key == VK_RIGHT;
    // Home and End fall through vMove without moving the focus. They are still accepted here and
    // take effect when the host receives them.
    if (cursor || key == VK_HOME || key == VK_END) {
        // (0, 3) and (1, 6) lead to each other with Right and Left.
        if (key == VK_RIGHT && before == 0 && beforeCol == 3)
            SetFocusCell(1, kColRelative);
        else if (key == VK_LEFT && before == 1 && beforeCol == kColRelative)
            SetFocusCell(0, 3);
        else
            vMove(key);
        if (e != nullptr) e->accept();
    } else if (e != nullptr) {
        vDefaultKey(e);
    }
    const int row = GetFocusRow();
    // vEndEdit sets m_bEdited. Up, Down, Page Up and Page Down are not in this list and leave it
    // as it is.
    if (key == VK_CONTROL || key == VK_ESCAPE || key == VK_END || key == VK_HOME || key == VK_LEFT ||
        key == VK_RIGHT || (key >= VK_F1 && key <= VK_F9))
        m_bEdited = false;
    // The key goes to the host first (its page turn sees the previous row of the last key), then the edge
    // of the page is reported; a grid that the key took off the screen reports nothing.
    if (bForwardsDown(key)) {
        // Sending the key before the edge report means that reaching the edge does not turn the
        // page yet. From row 3, Up moves to row 2 and the host sees its flag still unset; the
        // report below then arms it, and the next Up turns the page.
        vSend(WM_KEYDOWN, key);
        if (e != nullptr) e->accept();
    }
    // isVisible() is also false while a parent is hidden, so the grid of the current page counts
    // as shown even then. After a page turn tpShown() is the other grid, and this one stays
    // silent.
    const bool shown = isVisible() || m_opAdmin == nullptr || m_opAdmin->tpShown() == this;
    const int last = rowCount() - 1;
    if (key == VK_UP) {
        // Reports the step from row 3 to row 2. A further Up on row 2 starts with before == 2 and
        // sends no second report.
        if (shown && before == kCdntFirstRow + 1 && row == kCdntFirstRow) vSend(WM_CDNT_GRIDTOP, key);
        m_nPrevRow = row;
    } else if (key == VK_DOWN) {
        if (shown && before == kCdntFirstRow + kCdntMaxAxes - 1 && row == kCdntFirstRow + kCdntMaxAxes &&
            row == last)
            vSend(WM_CDNT_GRIDBOTTOM, key);
        m_nPrevRow = row;
    } else if (key == VK_PRIOR) {
        if (row == kCdntFirstRow && m_nPrevRow != kCdntFirstRow) {
            if (shown) vSend(WM_CDNT_GRIDTOP, key);
            m_nPrevRow = row;
        } else {
            // Any row other than the first would do: with m_nPrevRow off the top, the next Page Up
            // that finds the focus on row 2 reports the edge again.
            m_nPrevRow = kCdntFirstRow + kCdntMaxAxes - 2; // 12
        }
    } else if (key == VK_NEXT) {
        const int bottom = kCdntFirstRow + kCdntMaxAxes - 1; // 13
        if (row == bottom && m_nPrevRow != bottom) {
            if (shown) vSend(WM_CDNT_GRIDBOTTOM, key);
            m_nPrevRow = row;
        } else {
            m_nPrevRow = kCdntFirstRow + 1; // 3
        }
    } else {
        m_nPrevRow = row;
    }
    // Compared with the focus at the next key press, which is how a focus moved by a click or a
    // page turn is noticed.
    m_nLastRow = GetFocusRow();
}

// ---- the admin
// ----------------------------------------------------------------------------------------------

cdnt_CAdmin::cdnt_CAdmin(QWidget* parent, MAP_CMapMnger* map, int language, int large)
    : m_opParent(parent), m_opMap(map), m_tpMap(map->MAP_tpGetMap()), m_tpBMap(map->MAP_tpGetBMap()),
      m_nLang(language), m_nLarge(large) {
    // The map pointers are fetched once in the constructor and used from then on, so the map must
    // outlive the admin. m_tModule is the context passed to each m_oPersist.bWrite.
    m_tModule = scf::tMakeModule(parent, map);
    m_tModule.nLang = language;
    m_tModule.nLarge = large;
}

cdnt_CAdmin::~cdnt_CAdmin() = default;

// Any language other than Korean gets the English text, and an unknown id gives an empty string.
QString cdnt_CAdmin::sRes(int id) const {
    for (const TRes& r : kRes)
        if (r.nId == id) return QString::fromUtf8(m_nLang == scf::kKorean ? r.szKor : r.szEng);
    return QString();
}

// Call this before cdnt_vInitialize: the grids get their row count from the list there, while the
// later loops run over the list's current size.
void cdnt_CAdmin::cdnt_SetAxisData(int count, const int* list) {
    m_aAxes.assign(list, list + std::max(0, std::min(count, kCdntMaxAxes)));
}

void cdnt_CAdmin::cdnt_vInitialize() {
    const int n = static_cast<int>(m_aAxes.size());
    const int rows = n + kCdntFirstRow;
    const int height = nScale(kGridH);
    const int rowH = height / rows;
    // The first row takes the remainder of the division so that the rows fill the height exactly.
    // With height 340 and 6 axes there are 8 rows: rowH is 42 and row0 is 340 - 7 x 42 = 46.
    const int row0 = height - rowH * (rows - 1);
    for (int p = 1; p <= 2; ++p) {
        auto grid = std::make_unique<cdnt_CGridCtrl>(p, rows, kColumns, m_opParent, this);
        grid->setObjectName(QStringLiteral("cdnt_grid%1").arg(p));
        // Both pages carry the same control id; the object name tells them apart.
        grid->setProperty("controlId", kCdntGridId);
        grid->SetInitData(m_opMap, m_nLang);
        grid->cdnt_SetAxisData(n, m_aAxes.data());
        grid->setGeometry(nScale(kGridX), nScale(kGridY), nScale(kGridW), height);
        for (int c = 0; c < kColumns; ++c)
            grid->SetColumnWidth(c, nScale(kColWidth[c]));
        for (int r = 0; r < rows; ++r)
            grid->SetRowHeight(r, r == 0 ? row0 : rowH);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                if (r < kCdntFirstRow || c == kColLabel || c == kColSeparator || c == kColLabel2)
                    grid->SetItemState(r, c, bh_kStReadOnly | bh_kStFixed);
                if (c == kColLabel || c == kColLabel2)
                    grid->SetItemFormat(r, c, bh_kDtCenter | bh_kDtVCenter);
                if (c >= 1 && c <= 3) grid->SetItemFormat(r, c, bh_kDtRight | bh_kDtVCenter);
                if (c == kColRelative) grid->SetItemFormat(r, c, bh_kDtRight | bh_kDtVCenter);
            }
        grid->vApplyLook();
        for (int r = 0; r < rows; ++r) {
            grid->SetItemBkColour(r, kColSeparator, kBlack);
            grid->SetItemBkColour(r, kColLabel2, scf::kFixedBk);
        }
        // Cell (0, 3) shows the offset state text, so it is centred in place of the right
        // alignment given to its column above.
        grid->SetItemFormat(0, 3, bh_kDtCenter | bh_kDtVCenter);
        // Machine type 1 affects the second label column alone; the first one passes false
        // whatever the type.
        const bool turning = scf::bSysIs(*m_tpMap, scf::kdMachineType, 1.0);
        for (int k = 0; k < n; ++k) {
            const int s = m_aAxes[static_cast<std::size_t>(k)];
            grid->SetItemText(k + kCdntFirstRow, kColLabel,
                              scf::sAxisLabel(*m_opMap, *m_tpMap, s, false, scf::kLabelsAll));
            grid->SetItemText(k + kCdntFirstRow, kColLabel2,
                              scf::sAxisLabel(*m_opMap, *m_tpMap, s, turning, scf::kLabelsAll));
        }
        grid->SetFocusCell(2, 1);
        m_aGrid[static_cast<std::size_t>(p - 1)] = std::move(grid);
    }
    // The title grids over the header rows.
    auto title = [&](int x, int y, int w, int h, const std::vector<std::pair<int, QString>>& cells) {
        auto t = std::make_unique<cdnt_CGridCtrl>(0, 1, static_cast<int>(cells.size()), m_opParent, nullptr);
        t->setGeometry(nScale(x), nScale(y), nScale(w), h);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            t->SetColumnWidth(c, nScale(cells[static_cast<std::size_t>(c)].first));
            t->SetItemText(0, c, cells[static_cast<std::size_t>(c)].second);
            t->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter);
        }
        t->SetRowHeight(0, h);
        t->vApplyLook();
        return t;
    };
    // 216 is 30 + 93 + 93, so the title covers columns 0 to 2 and leaves the state text in cell
    // (0, 3) visible. The extra pixel of height makes the title overlap the row below.
    m_aTitle[kTitleWork] = title(kGridX, kGridY, 216, row0 + 1, {{216, sRes(1)}});
    m_aTitle[kTitleShift] = title(kGridX, kGridY, 216, row0 + 1, {{216, sRes(2)}});
    // 324 is kGridX + 309, the left edge of the second label column, and 123 is 30 + 93, that
    // column plus the relative one.
    m_aTitle[kTitleRel] = title(324, kGridY, 123, row0 + 1, {{123, sRes(3)}});
    for (int p = 0; p < 2; ++p)
        m_aTitle[static_cast<std::size_t>(kTitlePage1 + p)] = title(kGridX, kGridY, 309, rowH + 1,
                                                                    {{30, kPageTitles[p][0]},
                                                                     {93, kPageTitles[p][1]},
                                                                     {93, kPageTitles[p][2]},
                                                                     {93, kPageTitles[p][3]}});
    m_aTitle[kTitleSet] = title(324, kGridY, 123, rowH + 1, {{123, sRes(8)}});
    // The second header row sits below the first (its top in the scaled grid).
    for (int i : {int(kTitlePage1), int(kTitlePage2), int(kTitleSet)}) {
        QWidget* t = m_aTitle[static_cast<std::size_t>(i)].get();
        t->move(t->x(), nScale(kGridY) + row0);
    }
}

// Fonts shrink as axes are added, because the rows share a fixed height. Four axes get data cells
// of 16 x 7 and titles of 14 x 7; from five on both are 12 x 6.
void cdnt_CAdmin::cdnt_vChangeFont() {
    const int n = static_cast<int>(m_aAxes.size());
    const int dataH = n <= 3 ? 18 : n == 4 ? 16 : 12, dataW = n <= 4 ? 7 : 6;
    const int titleH = n >= 5 ? 12 : 14, titleW = n >= 5 ? 6 : 7;
    const QFont data = scf::oCellFont(dataH, dataW, scf::kWeightEmphasis);
    const QFont title = scf::oCellFont(titleH, titleW, scf::kWeightEmphasis);
    for (auto& g : m_aGrid)
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                g->SetItemFont(r, c, r < kCdntFirstRow ? title : data);
    for (auto& t : m_aTitle)
        for (int c = 0; c < t->columnCount(); ++c)
            t->SetItemFont(0, c, title);
}

// The larger set, used when m_nLarge is not 0. Four axes get 18 x 9 for data and 16 x 8 for
// titles.
void cdnt_CAdmin::cdnt_vChangeFont2() {
    const int n = static_cast<int>(m_aAxes.size());
    const int dataH = n <= 2 ? 22 : n == 3 ? 20 : n == 4 ? 18 : 14, dataW = n <= 4 ? 9 : 7;
    const int titleH = n <= 3 ? 18 : n == 4 ? 16 : 14, titleW = n <= 3 ? 9 : n == 4 ? 8 : 7;
    const QFont data = scf::oCellFont(dataH, dataW, scf::kWeightEmphasis);
    const QFont title = scf::oCellFont(titleH, titleW, scf::kWeightEmphasis);
    for (auto& g : m_aGrid)
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                g->SetItemFont(r, c, r < kCdntFirstRow ? title : data);
    for (auto& t : m_aTitle)
        for (int c = 0; c < t->columnCount(); ++c)
            t->SetItemFont(0, c, title);
}

// Factor from stored to shown value. Both the general switch and the axis's own cell must be 1 for
// it to be 2; otherwise it is 1 and has no effect.
double cdnt_CAdmin::dDiameter(int slot) const {
    return scf::bSysIs(*m_tpMap, kdDiameterOn, 1.0) && scf::bSysIs(*m_tpMap, kdDiameterAxis + slot, 1.0)
               ? 2.0
               : 1.0;
}
// Divisor from stored to shown value, again needing both the general and the axis cell. Stored
// values are millimetres, so a stored 25.4 on an inch axis shows as 1.
double cdnt_CAdmin::dInch(int slot) const {
    return scf::bSysIs(*m_tpMap, kdInchDisplay, 1.0) && scf::bSysIs(*m_tpMap, kdInchAxis + slot, 1.0) ? 25.4
                                                                                                      : 1.0;
}
scf::TFormat cdnt_CAdmin::tFormat(int slot) const {
    scf::TFormat f = scf::tReadFormat(scf::dSys(*m_tpMap, scf::kdNumberFormat));
    // One inch unit covers 25.4 times the distance of a millimetre, so an inch axis gets one more
    // decimal to keep a comparable resolution.
    if (dInch(slot) != 1.0) ++f.nDecimals;
    return f;
}

// Maps a grid cell to its map cell and to the kind and index used for persisting it. The system
// comes from m_nPage and not from a grid, so m_nPage must match the grid in question. The outputs
// are set only when it returns true.
bool cdnt_CAdmin::bOffsetCell(int row, int col, int& cell, int& kind, int& index) const {
    const int k = row - kCdntFirstRow;
    if (k < 0 || k >= static_cast<int>(m_aAxes.size()) || !bOffsetColumn(col)) return false;
    // Page 2, column 1 gives 1 x 3 + 0 = 3, which is G57.
    const int system = (m_nPage - 1) * 3 + (col - 1); // 0 G54 ... 5 G59
    if (k < kCdntFirstBlockRows) {
        // Nine values per system by the axis name code 1-9; any other code would reach the external shift.
        const int c = scf::nAxisCode(*m_tpMap, m_aAxes[static_cast<std::size_t>(k)]);
        if (c < 1 || c > kCdntFirstBlockRows) return false;
        // The code counts from 1, so G57 with axis code 2 lies at kdWorkFirst + 9 x 3 + 2, that is
        // kdWorkFirst + 29. The place depends on the axis name and not on the row.
        cell = kdWorkFirst + kCdntFirstBlockRows * system + c;
        kind = kCdntKindFirst;
        index = kCdntIndexFirst + kCdntFirstBlockRows * system + c;
    } else {
        // From the tenth axis on, the list position counts instead of the axis code. k is not
        // reduced by 9, so the first cell used is kdWorkSecond + 9, and G55 with k = 10 is
        // kdWorkSecond + 13.
        cell = kdWorkSecond + 3 * system + k;
        kind = kCdntKindSecond;
        index = kCdntIndexSecond + 3 * system + k;
    }
    return true;
}

// Writes and redraws only on a change, so a repeated refresh with the same values does not repaint
// the cells.
void cdnt_CAdmin::vSetText(cdnt_CGridCtrl* grid, int row, int col, const QString& text) {
    if (grid->GetItemText(row, col) != text) {
        grid->SetItemText(row, col, text);
        grid->RedrawCell(row, col);
    }
}

void cdnt_CAdmin::cdnt_vSetItemText() {
    // bOffsetCell reads m_nPage, so it is switched for each page while both grids are filled and
    // put back at the end. An early return in between would leave the wrong page current.
    const int savedPage = m_nPage;
    for (int p = 1; p <= 2; ++p) {
        m_nPage = p;
        cdnt_CGridCtrl* g = tpGrid(p);
        for (int k = 0; k < static_cast<int>(m_aAxes.size()); ++k) {
            const int s = m_aAxes[static_cast<std::size_t>(k)];
            const double h = dDiameter(s), t = dInch(s);
            const scf::TFormat f = tFormat(s);
            const int row = k + kCdntFirstRow;
            for (int col = 1; col <= 3; ++col) {
                int cell = 0, kind = 0, index = 0;
                vSetText(g, row, col,
                         bOffsetCell(row, col, cell, kind, index)
                             ? scf::sFormat(f, scf::dSys(*m_tpMap, cell) * h / t)
                             : QString());
            }
            // The origin is kept by list position k, the machine position by axis slot s. vEndEdit
            // uses the same pairing when it stores.
            const double rel = scf::dSys(*m_tpMap, kdRelOrigin + k) + scf::dBak(*m_tpBMap, kbMachPos + s);
            vSetText(g, row, kColRelative, scf::sFormat(f, rel * h / t));
        }
        const double state = scf::dSys(*m_tpMap, kdOffsetState);
        // A state other than 0 or 1 shows as blanks.
        vSetText(g, 0, 3, state == 0.0 ? sRes(6) : state == 1.0 ? sRes(7) : QStringLiteral("    "));
    }
    m_nPage = savedPage;
}

void cdnt_CAdmin::vEndEdit(cdnt_CGridCtrl* grid, int row, int col, const QString& typed) {
    // An untouched cell ends here, so its stored value is not replaced by the rounded number on
    // display.
    if (grid->bUnchanged(row, col, typed)) return;
    const int k = row - kCdntFirstRow;
    if (k < 0 || k >= static_cast<int>(m_aAxes.size()) || (!bOffsetColumn(col) && col != kColRelative))
        return;
    const int s = m_aAxes[static_cast<std::size_t>(k)];
    QString text = typed.trimmed();
    bool position = false, add = false;
    if (text.startsWith(QLatin1Char('I'), Qt::CaseInsensitive)) {
        position = true;
        text.remove(0, 1);
    }
    if (text.startsWith(QLatin1Char('U'), Qt::CaseInsensitive)) {
        add = true;
        text.remove(0, 1);
    }
    int cell = 0, kind = 0, index = 0;
    double v = 0.0;
    // The relative column has no offset cell and needs just a readable number. An offset column
    // also fails when bOffsetCell finds no cell for the axis.
    if (!scf::bReadNumber(text, v) || (bOffsetColumn(col) && !bOffsetCell(row, col, cell, kind, index))) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    grid->m_bEdited = true;
    const double h = dDiameter(s), t = dInch(s);
    const scf::TFormat f = tFormat(s);
    // Values in display units (the typed one, the work position, the shown one), rounded to the display's
    // decimals; stored as value x t / h.
    auto rounded = [&](double x) {
        double r = 0.0;
        // If the formatted text cannot be read back, the unrounded value is kept.
        return scf::bReadNumber(scf::sFormat(f, x), r) ? r : x;
    };
    double value = rounded(v);
    auto inRange = [&](double x) { return cdnt_CGridCtrl::vCheckValue(x * t); };
    if (!(position && add) && !inRange(value)) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    // With a diameter axis at stored position 10, I5 gives 5 + 10 x 2 = 25 on display, and 25 / 2
    // = 12.5 is stored.
    if (position) value = rounded(value + scf::dSys(*m_tpMap, kdWorkPos + s) * h / t);
    if (add) {
        double shown = 0.0;
        // An empty or unreadable cell counts as 0, so U then behaves like plain input.
        if (!scf::bReadNumber(grid->GetItemText(row, col), shown)) shown = 0.0;
        value = rounded(value + shown);
    }
    if (!inRange(value)) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    const double stored = value * t / h;
    if (col == kColRelative) {
        // The reverse of the sum in cdnt_vSetItemText: the origin is chosen so that origin plus
        // machine position gives the typed value. At machine position 100, entering 0 stores -100.
        // This value goes to the map without a bWrite.
        scf::vSetSys(*m_tpMap, kdRelOrigin + k, stored - scf::dBak(*m_tpBMap, kbMachPos + s));
        grid->SetItemText(row, col, scf::sFormat(f, value));
        grid->SetItemState(row, col, grid->GetItemState(row, col) | bh_kStModified);
        return;
    }
    const double before = scf::dSys(*m_tpMap, cell);
    // bWrite gets a kind and an index but no value, so the map must hold the new one before the
    // call.
    scf::vSetSys(*m_tpMap, cell, stored);
    if (!m_oPersist.bWrite(m_tModule, kind, 0, index, 0)) {
        scf::vSetSys(*m_tpMap, cell, before); // the file keeps the old value: so does the map
        return;
    }
    grid->SetItemText(row, col, scf::sFormat(f, value));
    grid->SetItemState(row, col, grid->GetItemState(row, col) | bh_kStModified);
}

void cdnt_CAdmin::cdnt_vShowTitle() {
    m_aTitle[kTitleWork]->show();
    m_aTitle[kTitleRel]->show();
    m_aTitle[kTitleSet]->show();
    m_aTitle[kTitlePage1]->setVisible(m_nPage == 1);
    m_aTitle[kTitlePage2]->setVisible(m_nPage == 2);
    // The titles lie over the header rows of the data grid and must be above it in the stacking
    // order. Call this after showing a grid, as vShow and vShowPage do.
    for (auto& t : m_aTitle)
        if (t->isVisible()) t->raise();
}

void cdnt_CAdmin::cdnt_vHideTitle() {
    for (auto& t : m_aTitle)
        t->hide();
}

void cdnt_CAdmin::vShow() {
    cdnt_vSetItemText();
    if (m_nLarge != 0)
        cdnt_vChangeFont2();
    else
        cdnt_vChangeFont();
    // 3 - m_nPage swaps 1 and 2, giving the page that is not current.
    tpGrid(3 - m_nPage)->hide();
    tpShown()->show();
    cdnt_vShowTitle();
    tpShown()->setFocus();
}

void cdnt_CAdmin::vHide() {
    for (auto& g : m_aGrid)
        g->hide();
    cdnt_vHideTitle();
    // The hidden grid can no longer take keys, so the focus goes back to the parent.
    if (m_opParent != nullptr) m_opParent->setFocus();
}

// Leaves the current page and opens the given one at row and col. The cell being left is
// remembered for Home and End, which return to it.
void cdnt_CAdmin::vShowPage(int page, int row, int col) {
    cdnt_CGridCtrl* from = tpShown();
    m_aFocus[static_cast<std::size_t>(m_nPage - 1)] = {from->GetFocusRow(), from->GetFocusCol()};
    // tpShown() follows m_nPage, so the old grid is fetched before this line and the new one after
    // it. The old grid also relies on the change to see that it is off the screen and must not
    // report an edge.
    m_nPage = page;
    cdnt_CGridCtrl* to = tpShown();
    from->hide();
    to->SetFocusCell(std::min(row, to->rowCount() - 1), col);
    to->show();
    to->setFocus();
    cdnt_vShowTitle();
}

int cdnt_CAdmin::nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_ACTIVATE) {
        // The low word 1 is WA_ACTIVE. Deactivation and activation by a mouse click return 0 and
        // leave the focus alone.
        if ((wParam & 0xFFFF) != 1) return 0;
        tpShown()->setFocus();
        return 1;
    }
    if (message == WM_CDNT_GRIDTOP) {
        m_bTopArmed = true;
        return 0;
    }
    if (message == WM_CDNT_GRIDBOTTOM) {
        m_bBottomArmed = true;
        return 0;
    }
    if (message != WM_KEYDOWN) return 0;
    cdnt_CGridCtrl* g = tpShown();
    const int other = 3 - m_nPage;
    // The column is kept across a page turn, so leaving from G55 arrives at G58. A focus in the
    // label column counts as column 1.
    const int col = std::max(1, g->GetFocusCol());
    const int top = kCdntFirstRow, bottom = g->rowCount() - 1;
    switch (wParam) {
    case VK_HOME:
    case VK_END: {
        // Home and End do the same: they swap pages and restore the cell last left on the other
        // one.
        const auto f = m_aFocus[static_cast<std::size_t>(other - 1)];
        vShowPage(other, f.first, f.second);
        break;
    }
    case VK_UP:
        // The flag alone is not enough: the last key must also have ended on the top row. After
        // stepping down to row 3, the next Up finds m_nPrevRow at 3, so it just moves to row 2,
        // where the grid arms the flag anew.
        if (m_bTopArmed && g->m_nPrevRow == top) vShowPage(other, bottom, col);
        m_bTopArmed = false;
        break;
    case VK_PRIOR:
        if (m_bTopArmed) vShowPage(other, bottom, col);
        m_bTopArmed = false;
        break;
    case VK_DOWN:
        if (m_bBottomArmed && g->m_nPrevRow == bottom) vShowPage(other, top, col);
        m_bBottomArmed = false;
        break;
    case VK_NEXT:
        if (m_bBottomArmed) vShowPage(other, top, col);
        m_bBottomArmed = false;
        break;
    default:
        break;
    }
    return 0;
}

// ---- the timer
// ----------------------------------------------------------------------------------------------

namespace {
// Several of these are the first cell of a run: the offset, shift and active groups are indexed 0
// to 8, and kdG54Second holds three values per system. kdRowOffsetsZ lies 6 cells after
// kdRowOffsets, not next to its second value.
enum ETimerCell : int {
    kbAutoRunning = 18080,
    kBitAutoRunning = 2, // NC-to-PLC word 8 bit 2
    kbResetKey = 18072,  // NC-to-PLC word 6 bits 1 and 0
    kbEmergency = 2080,  // PLC-to-NC word 8 bits 2 and 0
    kdExtShiftEnable = 6200,
    kdOffsetCancel = 10924,
    kdOffsetActive = 70319,
    kdShiftBase = 6136,
    kdToolAxes = 49779,
    kdRowOffsets = 70328,
    kdRowOffsetsZ = 70334,
    kdG54Second = 50218,
    kbActive = 3184,
    kbShift = 3174,
    kbToolZ = 3193,
    kbToolZShift = 3183,
};
constexpr double kCancelTolerance = 0.0001;
constexpr double kOffsetStateCancel = 1.0; // the state cell's "1: Cancel"
} // namespace

// Meant for repeated calls: lastWork belongs to the caller and carries the work number from one
// call to the next. During automatic running a changed work number refreshes the row offsets; a
// reset or emergency stop can cancel the offsets.
void cdnt_vTimer(MAP_TData& map, MAP_TBData& bmap, int& lastWork) {
    using scf::dSys;
    using scf::vSetSys;
    const int w = MAP_Layout::nTrunc(scf::dBak(bmap, kbWorkNumber));
    if (scf::bSysBit(map, kbAutoRunning, kBitAutoRunning)) {
        for (int i = 0; i < 9; ++i) {
            // An axis counts as cancelled when its active value is the negative of its cancel
            // value. The first axis that differs is enough: the offsets are refreshed at most once
            // and the loop ends.
            if (std::fabs(dSys(map, kdOffsetCancel + i) + dSys(map, kdOffsetActive + i)) < kCancelTolerance)
                continue;
            if (w != lastWork && w >= 54 && w <= 59) {
                // G55 gives 50218 + 3 x 1 = 50221, the first of its three values.
                const int base = kdG54Second + 3 * (w - 54);
                vSetSys(map, kdRowOffsets, dSys(map, base) - dSys(map, kdToolAxes));
                vSetSys(map, kdRowOffsets + 1, dSys(map, base + 1) - dSys(map, kdToolAxes + 1));
                vSetSys(map, kdRowOffsetsZ, dSys(map, base + 2) - dSys(map, kdToolAxes + 2));
            }
            break;
        }
    }
    // Updated on every call, also outside automatic running, so the test above sees only a change
    // since the previous call.
    lastWork = w;
    // A reset or an emergency stop cancels the work offsets only when the screen's state reads "Cancel":
    // with "Remain" the offset in force (G54 X set on this screen and taken by the program) stays, so the
    // work position and the next MDI move still count from it, as the path generator's reset keeps it.
    if (dSys(map, kdOffsetState) != kOffsetStateCancel) return;
    if (scf::bSysBit(map, kbResetKey, 1) || scf::bSysBit(map, kbResetKey, 0) ||
        scf::bSysBit(map, kbEmergency, 2) || scf::bSysBit(map, kbEmergency, 0)) {
        vSetSys(map, kdExtShiftEnable, 1.0);
        for (int i = 0; i < 9; ++i) {
            // The negated cancel value brings the sum tested above to 0, so the axis then counts
            // as cancelled. The cancel cells themselves are not written, so repeating this while
            // the signal stays on gives the same result.
            const double v = -dSys(map, kdOffsetCancel + i);
            vSetSys(map, kdOffsetActive + i, v);
            scf::vSetBak(bmap, kbActive + i, v);
            vSetSys(map, kdShiftBase + i, v);
            scf::vSetBak(bmap, kbShift + i, 0.0);
        }
        scf::vSetBak(bmap, kbToolZ, -dSys(map, kdToolAxes));
        scf::vSetBak(bmap, kbToolZShift, 0.0);
        // The same formula as in the automatic branch with a work offset of 0, leaving just the
        // negated tool values.
        vSetSys(map, kdRowOffsets, -dSys(map, kdToolAxes));
        vSetSys(map, kdRowOffsets + 1, -dSys(map, kdToolAxes + 1));
        vSetSys(map, kdRowOffsetsZ, -dSys(map, kdToolAxes + 2));
    }
}
