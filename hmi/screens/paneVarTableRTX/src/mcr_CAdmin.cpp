/*
 * Fills two grids with the common macro variables and writes accepted edits back to the map. The
 * admin builds both grids for the normal or the large layout, then loads their value cells from
 * the map; a later refresh runs the same loading step. An edit goes from its grid to the admin's
 * module and persistence object, and the new text enters the cell only after the write succeeded.
 * One formula ties a cell to its variable number and serves labels, loading and edits alike.
 */
#include "mcr_CAdmin.h"

#include <cstdio>

namespace {
constexpr int kRowHeight = 20;
constexpr int kGridX = 10, kGridY = 32, kGridW = 570, kGridH = 300;
// In the normal layout five pairs of 45 + 65 take 550 of the grid's 570 pixels. Column widths do
// not go through nModify, so the large layout needs its own set.
constexpr int kLabelWidth = 45, kValueWidth = 65;
// The large layout's columns fill its grid exactly: labels 56, values 83, 83, 83, 82, 82.
constexpr int kLargeLabelWidth = 56;
constexpr int kLargeValueWidth[kMcrPairs] = {83, 83, 83, 82, 82};
constexpr int kFontHeight = 12, kFontWidth = 6, kLargeFontHeight = 14, kLargeFontWidth = 7;
constexpr COLORREF kTextBk = scf::ulRgb(255, 255, 224);
constexpr COLORREF kLabelBk[kMcrPages] = {scf::ulRgb(192, 220, 220), scf::ulRgb(220, 220, 192)};
constexpr int kFirstVar[kMcrPages] = {scf::kVarNonSaveFirst, scf::kVarSaveFirst};
constexpr unsigned kCellFormat = bh_kDtVCenter | bh_kDtSingleLine;
} // namespace

// The width of 10 pads on the left: 1.235 becomes five blanks and "1.235". Refresh compares cells
// by this exact text, so loading and editing must both format through here.
QString mcr_sFormat(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%10.3lf", value);
    return QString::fromLatin1(text);
}

// ---- the grid -------------------------------------------------------------------------------------------

mcr_CGridCtrl::mcr_CGridCtrl(int page, QWidget* parent, mcr_CAdmin* admin)
    : scf::CGridCtrl(kMcrRows[page], kMcrCols, 0, 0, parent), m_nPage(page), m_opAdmin(admin) {
    OD_vSetResourceId(this, kMcrGridId[page]);
    SetMsgTarget(parent); // keys go up through the tab control
    vForwardKey(VK_BACK, false);
    vForwardKey(VK_RETURN, false);
}

// Numbers run down a column pair first, then on to the next pair. On page 0, row 10 and column 5
// give 100 + 10 + 20 * 2 = 150. Even columns hold labels and return 0, which callers take as "no
// variable".
int mcr_CGridCtrl::nVariable(int row, int col) const {
    if (row < 0 || row >= kMcrRows[m_nPage] || col < 1 || col >= kMcrCols || col % 2 == 0) return 0;
    return kFirstVar[m_nPage] + row + kMcrRows[m_nPage] * (col / 2);
}

// The limit is checked on the number as typed, before rounding, so 9999.001 is refused. Refused
// text raises the input error and leaves cell and map as they were.
void mcr_CGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    const int number = nVariable(row, col);
    if (number == 0 || bUnchanged(row, col, text)) return;
    const scf::TModule& module = m_opAdmin->tModule();
    if (!module.bValid()) return;
    double value = 0.0;
    // A zero is taken only as typed with a leading "0": " 0" and "-0" are refused with the rest.
    const bool ok = scf::bReadNumber(text, value) && !(value == 0.0 && !text.startsWith(QLatin1Char('0'))) &&
                    value >= -kMcrLimit && value <= kMcrLimit;
    if (!ok) {
        scf::vSetInputError(*module.tpMap);
        return;
    }
    // Formatting and reading back rounds the value: 1.23456 is stored as 1.235, so the map holds
    // what the cell displays.
    const QString shown = mcr_sFormat(value);
    scf::bReadNumber(shown, value); // the value carries the three decimals shown
    // The page is the tab control's selection, as the cell's own grid is the one shown.
    if (m_opAdmin->nCurPage() != m_nPage) return;
    if (!scf::bWriteCommonVar(module, m_opAdmin->oPersist(), number, value)) {
        // After a failed write the cell is filled from the map again, so it does not keep text
        // that was not stored.
        SetItemText(row, col, mcr_sFormat(scf::dCommonVar(module, number)));
        RedrawCell(row, col);
        return;
    }
    // The flag is OR-ed in to keep the cell's other state bits.
    SetItemState(row, col, GetItemState(row, col) | bh_kStModified);
    SetItemText(row, col, shown);
    RedrawCell(row, col);
}

// ---- the admin ------------------------------------------------------------------------------------------

mcr_CAdmin::mcr_CAdmin(const scf::TModule& module, mcr_CTabCtrl* parent)
    : m_tModule(module), m_opTab(parent) {
    // Each grid is held by a unique_ptr here and is also a Qt child of the tab control. The admin
    // must therefore go first; otherwise the parent deletes the grids and the pointers delete them
    // again.
    for (int p = 0; p < kMcrPages; ++p)
        m_apGrid[p] = std::make_unique<mcr_CGridCtrl>(p, parent, this);
    m_oCellFont = module.nLarge != 0 ? scf::oCellFont(kLargeFontHeight, kLargeFontWidth, scf::kWeightNormal)
                                     : scf::oCellFont(kFontHeight, kFontWidth, scf::kWeightNormal);
}

mcr_CAdmin::~mcr_CAdmin() = default;

void mcr_CAdmin::vBuildGrid(int page) {
    mcr_CGridCtrl& g = *m_apGrid[page];
    g.SetInitData(m_tModule.opMap, m_tModule.nLang);
    g.setGeometry(nModify(kGridX), nModify(kGridY), nModify(kGridW), nModify(kGridH));
    g.SetEditable(true);
    g.SetTextBkColor(kTextBk);
    g.SetFixedBkColor(scf::kFixedBk);
    g.SetFixedTextColor(scf::kFixedText);
    g.setSelectionMode(QAbstractItemView::NoSelection);
    g.setDragEnabled(false);
    g.setSortingEnabled(false);
    // "%10.3lf" fills a value column: its leading blanks are cut, never the digits ("0.…").
    g.setTextElideMode(Qt::ElideNone);
    // 15 of the page's rows show at once; the rest scroll.
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int c = 0; c < kMcrCols; ++c) {
        const bool label = c % 2 == 0;
        const int width = m_tModule.nLarge != 0 ? (label ? kLargeLabelWidth : kLargeValueWidth[c / 2])
                                                : (label ? kLabelWidth : kValueWidth);
        g.SetColumnWidth(c, width);
    }
    for (int r = 0; r < kMcrRows[page]; ++r) {
        g.SetRowHeight(r, nModify(kRowHeight));
        for (int c = 0; c < kMcrCols; ++c) {
            g.SetItemFont(r, c, m_oCellFont);
            if (c % 2 == 0) {
                // A label names the variable of the cell to its right, hence c + 1: row 19, column
                // 8 of page 0 reads "# 199".
                const int number = g.nVariable(r, c + 1);
                g.SetItemText(r, c, QStringLiteral("# %1").arg(number));
                g.SetItemFormat(r, c, bh_kDtLeft | kCellFormat);
                g.SetItemState(r, c, bh_kStReadOnly);
                g.SetItemBkColour(r, c, kLabelBk[page]);
            } else {
                g.SetItemFormat(r, c, bh_kDtRight | kCellFormat);
                g.SetItemBkColour(r, c, scf::kWhite);
            }
            g.SetItemFocusColours(r, c, scf::kFocusBk, scf::kFocusText);
        }
    }
}

// The cells are built before they are filled, and the focus cell starts at column 1, the first
// value column.
void mcr_CAdmin::mcr_vInitialize() {
    for (int p = 0; p < kMcrPages; ++p)
        vBuildGrid(p);
    mcr_vSetItemText();
    for (auto& g : m_apGrid)
        g->SetFocusCell(0, 1);
}

// The comparison is on text, so a change too small for three decimals causes no redraw: 1.2351 and
// 1.2349 both show as 1.235.
void mcr_CAdmin::mcr_vSetItemText() {
    for (auto& g : m_apGrid)
        for (int r = 0; r < g->GetRowCount(); ++r)
            for (int c = 1; c < kMcrCols; c += 2) {
                const QString text = mcr_sFormat(scf::dCommonVar(m_tModule, g->nVariable(r, c)));
                if (text == g->GetItemText(r, c)) continue;
                g->SetItemText(r, c, text);
                g->RedrawCell(r, c);
            }
}
