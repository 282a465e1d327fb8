/*
 * Builds and runs the tool table and the axis grids for both screens, with the screen kind
 * choosing columns, limits and input rules. Values stay in the system map in millimetres and, for
 * axes, as radii; they are converted only for display and on input. An edit passes from the grid
 * to the admin, which checks and converts it, then stores it in the map and the parameter file
 * together or not at all. Both initialising steps must run before a screen is shown, since
 * showing, hiding and refreshing use the grids they create. The entry functions at the end act on
 * the current admin of a shared list.
 */
#include "stp_CAdmin.h"

#include <QKeyEvent>

#include <cmath>

namespace {

// Colours of the tables.
constexpr COLORREF kLabelYellow = 0xC0FFFF; // RGB(255, 255, 192)
// A COLORREF keeps red in its lowest byte, so the hexadecimal digits read blue, green, red: the
// last pair, C0, is the red 192.
constexpr COLORREF kWearCyan = 0xDCDCC0;    // RGB(192, 220, 220)

// The tool position table.
constexpr int kPlaceColumns = 7;
// The widths add up to 369. The table is 387 wide, which leaves room for the vertical scroll bar;
// the header above is 372 wide and has none.
constexpr int kPlaceWidths[kPlaceColumns] = {30, 59, 59, 59, 54, 54, 54};
constexpr const char* kPlaceHeads[kPlaceColumns] = {"No.", "GX", "GY", "GZ", "WX", "WY", "WZ"};
// The limits are in millimetres and are compared after an inch input has been converted.
constexpr double kGeometryLimit = 9999.999, kWearLimit = 999.999;
// The tool offset table: label and value columns of D1-D64, H1-H64, D65-D128, H65-H128.
constexpr int kOffsetColumns = 8;
// A label and a value column together are 90 wide, exactly one header cell, so four header cells
// span the eight columns.
constexpr int kOffsetWidth[2] = {35, 55};
constexpr double kOffsetLimit = 9999.0;
constexpr int kOffsetHeadWidth = 90;
constexpr double kPresetLimit = 9999.999;
constexpr double kInch = 25.4;
constexpr int kThirdAxis = 2; // H inputs with "I" add the machine position of the third listed axis

// The message of the clearing key (Korean in both languages) and its caption.
constexpr const char* kClearQuestion = "모든 데이터를 삭제하시겠습니까?";
constexpr const char* kClearCaption = "warning";

} // namespace

// ---- grids
// --------------------------------------------------------------------------------------------------

stp_CGridCtrl::stp_CGridCtrl(int role, int rows, int cols, QWidget* host, stp_CAdmin* admin)
    : scf::CGridCtrl(rows, cols, role == kStpTitle ? rows : 0, role == kStpTitle ? 0 : 1, host),
      m_nRole(role), m_opAdmin(admin) {
    // Titles and the relative column only display values. Without a focus policy they can't take
    // the keyboard from the table or the preset grid.
    if (role == kStpTitle || role == kStpRelative) {
        SetEditable(false);
        setFocusPolicy(Qt::NoFocus);
    }
    vForwardKey(VK_TAB);
}

// Header and title grids are created with a null admin, so an edit there goes nowhere.
void stp_CGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    if (m_opAdmin != nullptr) m_opAdmin->vEndEdit(this, row, col, text);
}

void stp_CGridCtrl::OnKeyDown(UINT key, QKeyEvent* e) {
    // The column is read before the key is handled, because the change of grid depends on where
    // the cursor stood and not on where the key would put it.
    const int colBefore = GetFocusCol();
    if (m_opAdmin != nullptr && m_opAdmin->bChangeGridKey(this, key, colBefore)) {
        m_opAdmin->stp_vChangeGrid();
        if (e != nullptr) e->accept();
        return;
    }
    if ((key == VK_LEFT || key == VK_RIGHT) && m_nRole == kStpTable) {
        // The cursor moves over the value columns (the offset table's labels between them are skipped).
        const int step = key == VK_LEFT ? -1 : 1;
        // In the offset table Right from column 1 meets the read-only label in column 2 and goes
        // on to 3. From column 7 the search runs out at 8 and the focus stays; Left from column 1
        // ends at 0 in the same way.
        int col = colBefore + step;
        while (col > 0 && col < columnCount() && bCellReadOnly(GetFocusRow(), col))
            col += step;
        if (col > 0 && col < columnCount()) SetFocusCell(GetFocusRow(), col);
        // The event is accepted here because the base class gets the key with a null event and
        // can't accept it itself.
        if (e != nullptr) e->accept();
        scf::CGridCtrl::OnKeyDown(key, nullptr);
        return;
    }
    scf::CGridCtrl::OnKeyDown(key, e);
}

// ---- admin
// --------------------------------------------------------------------------------------------------

stp_CAdmin::stp_CAdmin(stp_EScreen screen, QWidget* parent, MAP_CMapMnger* map, int language, int large)
    : m_eScreen(screen), m_opParent(parent), m_opMap(map), m_tpMap(map->MAP_tpGetMap()),
      m_tpBMap(map->MAP_tpGetBMap()), m_nLang(language), m_nLarge(large) {
    // The module is built again from the host and map, but the language and layout given by the
    // caller take precedence, so grids and file access agree on them.
    m_tModule = scf::tMakeModule(parent, map);
    m_tModule.nLang = language;
    m_tModule.nLarge = large;
    // The axes are listed once, at construction. The grids' row numbers index this list, so it
    // must not change while they exist.
    m_aAxes = scf::aAxisList(*m_tpMap, kStpMaxAxes);
}

stp_CAdmin::~stp_CAdmin() = default;

// Tool data depends on the general inch flag alone, whereas axis values also need the flag of
// their own slot (dInch).
double stp_CAdmin::stp_dModifyD(double mm) const {
    return scf::bSysIs(*m_tpMap, kdStpInch, 1.0) ? mm / kInch : mm;
}
// The factor from a stored radius to the displayed value. Both the general flag and the slot's
// flag must be 1.0 for a diameter.
double stp_CAdmin::dDiameter(int slot) const {
    return scf::bSysIs(*m_tpMap, kdStpDiameterOn, 1.0) && scf::bSysIs(*m_tpMap, kdStpDiameterAxis + slot, 1.0)
               ? 2.0
               : 1.0;
}
// The number of millimetres in one display unit: a stored value is divided by it, a typed one
// multiplied.
double stp_CAdmin::dInch(int slot) const {
    return scf::bSysIs(*m_tpMap, kdStpInch, 1.0) && scf::bSysIs(*m_tpMap, kdStpInchAxis + slot, 1.0) ? kInch
                                                                                                     : 1.0;
}
scf::TFormat stp_CAdmin::tFormat(bool inch) const {
    scf::TFormat f = scf::tReadFormat(scf::dSys(*m_tpMap, scf::kdNumberFormat));
    // An inch is 25.4 times as coarse as a millimetre, so one more decimal keeps about the same
    // resolution: 0.0001 inch is 0.00254 mm.
    if (inch) ++f.nDecimals;
    return f;
}

QString stp_CAdmin::sDTitle() const {
    const bool radius = scf::dSys(*m_tpMap, kdStpRadius) != 0.0;
    if (m_nLang == scf::kKorean) return QString::fromUtf8(radius ? "공구반경 (R)" : "공구직경 (D)");
    return QString::fromLatin1(radius ? "TOOL RADIUS" : "TOOL DIA.");
}

// Creates the table and its header with all fixed texts, colours and cell states. The values come
// later, from stp_vSetItemText, and the fonts from vApplyFonts.
void stp_CAdmin::stp_vInitialize() {
    const bool place = m_eScreen == kStpPlace;
    const int cols = place ? kPlaceColumns : kOffsetColumns;
    m_opTable = std::make_unique<stp_CGridCtrl>(kStpTable, kStpTools, cols, m_opParent, this);
    m_opTable->setObjectName(QStringLiteral("stp_table"));
    m_opTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); // 64 rows in 300 pixels
    m_opTable->setGeometry(nScale(place ? 240 : 245), nScale(110), nScale(place ? 387 : 380), nScale(300));
    m_opHeader =
        std::make_unique<stp_CGridCtrl>(kStpTitle, 1, place ? kPlaceColumns : 4, m_opParent, nullptr);
    m_opHeader->setGeometry(nScale(place ? 240 : 245), nScale(86), nScale(place ? 372 : 362), nScale(25));
    m_opHeader->SetRowHeight(0, nScale(25));
    for (int r = 0; r < kStpTools; ++r)
        m_opTable->SetRowHeight(r, nScale(20));
    if (place) {
        for (int c = 0; c < kPlaceColumns; ++c) {
            m_opTable->SetColumnWidth(c, nScale(kPlaceWidths[c]));
            m_opHeader->SetColumnWidth(c, nScale(kPlaceWidths[c]));
            m_opHeader->SetItemText(0, c, QString::fromLatin1(kPlaceHeads[c]));
        }
        for (int r = 0; r < kStpTools; ++r) {
            m_opTable->SetItemText(r, 0, QString::asprintf("T%02d", r + 1));
            m_opTable->SetItemState(r, 0, bh_kStReadOnly | bh_kStFixed);
            m_opTable->SetItemFormat(r, 0, bh_kDtCenter | bh_kDtVCenter);
            m_opTable->SetItemBkColour(r, 0, kLabelYellow);
            for (int c = 1; c < kPlaceColumns; ++c) {
                m_opTable->SetItemBkColour(r, c, c <= 3 ? scf::kWhite : kWearCyan);
                m_opTable->SetItemFormat(r, c, bh_kDtRight | bh_kDtVCenter);
                m_opTable->SetItemFocusColours(r, c, scf::kFocusBk, scf::kFocusText);
            }
        }
    } else {
        const int headW = m_nLarge != 0 ? nScale(kOffsetHeadWidth) + 1 : kOffsetHeadWidth;
        for (int c = 0; c < kOffsetColumns; ++c)
            m_opTable->SetColumnWidth(c, m_nLarge != 0 ? nScale(kOffsetWidth[c % 2]) : kOffsetWidth[c % 2]);
        for (int c = 0; c < 4; ++c)
            m_opHeader->SetColumnWidth(c, headW);
        for (int r = 0; r < kStpTools; ++r)
            for (int c = 0; c < kOffsetColumns; ++c) {
                if (c % 2 == 0) {
                    // Even columns are labels, alternating D and H: columns 0 and 4 are D, 2 and 6
                    // are H. The right half continues the count, so row 0 of column 4 is D 65.
                    const bool d = c % 4 == 0;
                    const int number = r + 1 + (c >= 4 ? kStpTools : 0);
                    m_opTable->SetItemText(r, c, QString::asprintf(d ? "D%3d" : "H%3d", number));
                    m_opTable->SetItemState(r, c, bh_kStReadOnly | bh_kStFixed);
                    m_opTable->SetItemFormat(r, c, bh_kDtCenter | bh_kDtVCenter);
                    m_opTable->SetItemBkColour(r, c, d ? kLabelYellow : kWearCyan);
                } else {
                    m_opTable->SetItemBkColour(r, c, scf::kWhite);
                    m_opTable->SetItemFormat(r, c, bh_kDtRight | bh_kDtVCenter);
                    m_opTable->SetItemFocusColours(r, c, scf::kFocusBk, scf::kFocusText);
                }
            }
    }
    for (int c = 0; c < m_opHeader->columnCount(); ++c) {
        m_opHeader->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter);
        m_opHeader->SetItemBkColour(0, c, scf::kFixedBk);
        m_opHeader->SetItemFgColour(0, c, scf::kFixedText);
    }
    // Column 0 is a label, so the cursor starts on the first value.
    m_opTable->SetFocusCell(0, 1);
}

// Builds the relative and preset grids with one row per axis, and the titles above them. It relies
// on the axis list made by the constructor.
void stp_CAdmin::stp_vInitialize2() {
    const int n = static_cast<int>(m_aAxes.size());
    // The 145 units of height are shared by the rows and one title, and the title takes what the
    // division leaves. For three axes the rows are 36 high and the title space is 145 - 108 = 37,
    // so the grids run from 310 to 418. The divisor n + 1 also keeps an empty axis list from
    // dividing by zero.
    m_nRowH = 145 / (n + 1);
    m_nRemain = 145 - n * m_nRowH;
    // Edges are scaled rather than widths, so that rectangles with a common edge still meet after
    // rounding.
    auto rect = [&](stp_CGridCtrl* g, int l, int t, int r, int b) {
        g->setGeometry(nScale(l), nScale(t), nScale(r) - nScale(l), nScale(b) - nScale(t));
    };
    m_opRelative = std::make_unique<stp_CGridCtrl>(kStpRelative, n, 2, m_opParent, this);
    m_opPreset = std::make_unique<stp_CGridCtrl>(kStpPreset, n, 2, m_opParent, this);
    m_opPreset->setObjectName(QStringLiteral("stp_preset"));
    rect(m_opRelative.get(), 5, 273 + m_nRemain, 117, 418);
    rect(m_opPreset.get(), 118, 273 + m_nRemain, 230, 418);
    const bool turning = scf::bSysIs(*m_tpMap, scf::kdMachineType, 1.0);
    for (stp_CGridCtrl* g : {m_opRelative.get(), m_opPreset.get()}) {
        g->SetColumnWidth(0, nScale(30));
        g->SetColumnWidth(1, nScale(83));
        for (int k = 0; k < n; ++k) {
            g->SetRowHeight(k, nScale(m_nRowH));
            g->SetItemText(k, 0,
                           scf::sAxisLabel(*m_opMap, *m_tpMap, m_aAxes[static_cast<std::size_t>(k)], turning,
                                           scf::kLabelsTool));
            g->SetItemFormat(k, 0, bh_kDtCenter | bh_kDtVCenter);
            g->SetItemBkColour(k, 0, scf::kFixedBk);
            g->SetItemFgColour(k, 0, scf::kFixedText);
            g->SetItemFormat(k, 1, bh_kDtRight | bh_kDtVCenter);
            if (g == m_opPreset.get()) {
                g->SetItemBkColour(k, 1, scf::kWhite);
                g->SetItemFocusColours(k, 1, scf::kFocusBk, scf::kFocusText);
            } else {
                // The relative value is computed from two map cells and can't be typed; it changes
                // through the preset grid.
                g->SetItemState(k, 1, bh_kStReadOnly);
                g->SetItemBkColour(k, 1, scf::kFixedBk);
            }
        }
        g->SetFocusCell(0, 1);
    }
    const bool korean = m_nLang == scf::kKorean;
    const QString relTitle = korean ? QString::fromUtf8("상대위치") : QStringLiteral("Relative");
    const QString setTitle =
        korean ? QString::fromUtf8(m_nLarge == 0 && n <= 4 ? "상대좌표설정" : "상대좌표 설정")
               : QStringLiteral("Set Relative");
    const int titleIds[2] = {18006, 18007};
    for (int i = 0; i < 2; ++i) {
        auto t = std::make_unique<stp_CGridCtrl>(kStpTitle, 1, 1, m_opParent, nullptr);
        // The title ends one unit below the top of the grid under it, so the two overlap there
        // instead of leaving a gap.
        rect(t.get(), i == 0 ? 5 : 118, 273, i == 0 ? 117 : 230, 274 + m_nRemain);
        t->setProperty("controlId", titleIds[i]);
        t->SetColumnWidth(0, nScale(112));
        // The geometry is already scaled, so the row takes the widget's real height without
        // another nScale.
        t->SetRowHeight(0, t->height());
        t->SetItemText(0, 0, i == 0 ? relTitle : setTitle);
        t->SetItemFormat(0, 0, bh_kDtCenter | bh_kDtVCenter);
        t->SetItemBkColour(0, 0, scf::kFixedBk);
        t->SetItemFgColour(0, 0, scf::kFixedText);
        m_aTitle[static_cast<std::size_t>(i)] = std::move(t);
    }
    m_opRelative->setProperty("controlId", 18004);
    m_opPreset->setProperty("controlId", 18005);
}

// Chooses the font sizes from the axis count and layout, since more axes mean lower rows: four
// axes have rows of 29 units, eight have only 16. It covers both axis grids, their titles, the
// table and the header, so all of them must exist.
void stp_CAdmin::vApplyFonts() {
    const int n = static_cast<int>(m_aAxes.size());
    int titleH = 0, titleW = 0, valueH = 0, valueW = 0;
    if (n <= 4) {
        titleH = m_nLarge != 0 ? 18 : 16;
        titleW = m_nLarge != 0 ? 9 : 8;
        valueH = m_nLarge != 0 ? 20 : 18;
        valueW = m_nLarge != 0 ? 9 : 7;
    } else if (m_nLarge == 0) {
        titleH = valueH = 12;
        titleW = valueW = 6;
    } else {
        titleH = valueH = n >= 7 ? 14 : 16;
        titleW = valueW = n >= 7 ? 7 : 8;
    }
    const QFont title = scf::oCellFont(titleH, titleW, scf::kWeightEmphasis);
    const QFont value = scf::oCellFont(valueH, valueW, scf::kWeightEmphasis);
    for (auto& t : m_aTitle)
        t->SetItemFont(0, 0, title);
    for (stp_CGridCtrl* g : {m_opRelative.get(), m_opPreset.get()})
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 2; ++c)
                g->SetItemFont(k, c, value);
    {
        const QFont table = m_nLarge != 0
                                ? scf::oCellFont(14, 7, scf::kWeightNormal)
                                : scf::oCellFont(scf::kKitFontHeight, scf::kKitFontWidth, scf::kWeightNormal);
        for (int r = 0; r < kStpTools; ++r)
            for (int c = 0; c < m_opTable->columnCount(); ++c)
                m_opTable->SetItemFont(r, c, table);
        for (int c = 0; c < m_opHeader->columnCount(); ++c)
            m_opHeader->SetItemFont(0, c, table);
    }
}

// Translates a table position into its map cell and its record index in the parameter file. On the
// tool position screen row 4, column 2 (T05, GY) gives cell 5496 + 64 + 4 = 5564 and index 728 +
// 68 = 796. On false, for labels and positions outside the table, both outputs are left as they
// were.
bool stp_CAdmin::bTableCell(int row, int col, int& cell, int& index) const {
    if (row < 0 || row >= kStpTools) return false;
    if (m_eScreen == kStpPlace) {
        if (col < 1 || col >= kPlaceColumns) return false;
        cell = kdStpGeometry + kStpTools * (col - 1) + row;
        index = kStpIndexGeometry + kStpTools * (col - 1) + row;
        return true;
    }
    if (col < 1 || col >= kOffsetColumns || col % 2 == 0) return false;
    // Columns 1, 3, 5, 7: D1-D64, H1-H64, D65-D128, H65-H128; the map holds D1-D128, then H1-H128.
    const int block = col == 1 ? 0 : col == 5 ? 1 : col == 3 ? 2 : 3;
    // H1 stands in column 3, row 0, which is block 2: cell 5880 + 128 = 6008 and index 1112 + 128
    // = 1240. Cell and index must always move by the same amount, or an edit would save a
    // different value from the one it changed.
    cell = kdStpD1 + kStpTools * block + row;
    index = kStpIndexD1 + kStpTools * block + row;
    return true;
}

void stp_CAdmin::vSetText(stp_CGridCtrl* grid, int row, int col, const QString& text) {
    // Only a changed text is set and redrawn, which spares the unchanged cells on a repeated
    // refresh.
    if (grid->GetItemText(row, col) != text) {
        grid->SetItemText(row, col, text);
        grid->RedrawCell(row, col);
    }
}

void stp_CAdmin::stp_vSetItemText() {
    const scf::TFormat f = tFormat(scf::bSysIs(*m_tpMap, kdStpInch, 1.0));
    for (int r = 0; r < kStpTools; ++r)
        for (int c = 1; c < m_opTable->columnCount(); ++c) {
            int cell = 0, index = 0;
            // Label columns have no map cell and are passed over, so their texts survive.
            if (bTableCell(r, c, cell, index))
                vSetText(m_opTable.get(), r, c, scf::sFormat(f, stp_dModifyD(scf::dSys(*m_tpMap, cell))));
        }
}

void stp_CAdmin::stp_vRefresh() {
    for (int k = 0; k < static_cast<int>(m_aAxes.size()); ++k) {
        const int s = m_aAxes[static_cast<std::size_t>(k)];
        const double h = dDiameter(s), t = dInch(s);
        // Relative position is origin plus machine position, in millimetres and as a radius. With
        // an origin of -10 and a machine position of 35.4 the sum is 25.4; an inch axis shows 1,
        // and if it is also a diameter axis, 2.
        const double rel = scf::dSys(*m_tpMap, kdStpRelOrigin + s) + scf::dBak(*m_tpBMap, kbStpMachPos + s);
        vSetText(m_opRelative.get(), k, 1, scf::sFormat(tFormat(t != 1.0), rel * h / t));
    }
}

// Fills the preset column with the last stored presets, converted like the relative values, after
// bringing the relative column up to date.
void stp_CAdmin::stp_vSetItemText2() {
    stp_vRefresh();
    for (int k = 0; k < static_cast<int>(m_aAxes.size()); ++k) {
        const int s = m_aAxes[static_cast<std::size_t>(k)];
        const double h = dDiameter(s), t = dInch(s);
        vSetText(m_opPreset.get(), k, 1,
                 scf::sFormat(tFormat(t != 1.0), scf::dSys(*m_tpMap, kdStpPreset + s) * h / t));
    }
}

bool stp_CAdmin::bChangeGridKey(const stp_CGridCtrl* grid, UINT key, int colBefore) const {
    // The preset grid lies to the left of the table, so Left leaves the table at its first value
    // column and Right leads back. Without axes the preset grid has no rows, and the focus stays
    // in the table.
    if (grid->nRole() == kStpTable) return key == VK_LEFT && colBefore == 1 && !m_aAxes.empty();
    if (grid->nRole() == kStpPreset) return key == VK_RIGHT && colBefore == 1;
    return false;
}

void stp_CAdmin::stp_vChangeGrid() {
    // The change is a plain toggle of m_nFocus, which vShow also uses to decide which grid gets
    // the focus when the screen returns.
    m_nFocus = m_nFocus == 0 ? 1 : 0;
    (m_nFocus == 0 ? m_opTable : m_opPreset)->setFocus();
}

// Stores a value in the map and in the file, or in neither. The file call receives an index but no
// value, so the new value has to be in the map before it; the old one is kept for the way back.
bool stp_CAdmin::bWrite(int cell, int index, double value, int count) {
    const double before = scf::dSys(*m_tpMap, cell);
    scf::vSetSys(*m_tpMap, cell, value);
    if (m_oPersist.bWrite(m_tModule, kStpKind, 0, index, count)) return true;
    scf::vSetSys(*m_tpMap, cell, before); // the file keeps the old value: so does the map
    return false;
}

void stp_CAdmin::vEndEdit(stp_CGridCtrl* grid, int row, int col, const QString& text) {
    // An unchanged text must stop here. The display is rounded, so reading it back could alter the
    // stored value, and a geometry cell would also reset its wear.
    if (grid->bUnchanged(row, col, text)) return;
    if (grid->nRole() == kStpTable)
        vEditTable(grid, row, col, text);
    else if (grid->nRole() == kStpPreset && col == 1)
        vEditPreset(grid, row, text);
}

// Checks and converts the typed text, stores it, and only then updates the cell. Unreadable or
// out-of-range input sets the input error and leaves map, file and cell alone.
void stp_CAdmin::vEditTable(stp_CGridCtrl* grid, int row, int col, const QString& typed) {
    int cell = 0, index = 0;
    if (!bTableCell(row, col, cell, index)) return;
    QString text = typed.trimmed();
    bool position = false;
    // The leading "I" is recognised in either case, and only on the offset screen. It is removed
    // before the rest is read as a number.
    if (m_eScreen == kStpOffset && text.startsWith(QLatin1Char('I'), Qt::CaseInsensitive)) {
        position = true;
        text.remove(0, 1);
    }
    double v = 0.0;
    if (!scf::bReadNumber(text, v)) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    const bool inch = scf::bSysIs(*m_tpMap, kdStpInch, 1.0);
    // Converting first makes the limits below hold in millimetres: 400 typed in inches is 10160
    // and is refused.
    if (inch) v *= kInch;
    if (m_eScreen == kStpPlace) {
        const double limit = col <= 3 ? kGeometryLimit : kWearLimit;
        if (v < -limit || v > limit) {
            scf::vSetInputError(*m_tpMap);
            return;
        }
    } else if (position) {
        // D offsets take no position input; H offsets add the third listed axis's machine position.
        const bool d = col == 1 || col == 5;
        // The third axis must exist before its slot is read from the list below.
        if (d || static_cast<int>(m_aAxes.size()) <= kThirdAxis) {
            scf::vSetInputError(*m_tpMap);
            return;
        }
        const int slot = m_aAxes[kThirdAxis];
        const int code = scf::nAxisCode(*m_tpMap, slot);
        // Axis codes count from 1 and the position call from 0. An axis without a code contributes
        // 0.
        const double mach = code >= 1 ? m_opMap->MAP_dGetMachPos(0, code - 1) : 0.0;
        v += col == 7 ? mach * dDiameter(slot) : mach;
    }
    // The check follows the addition, so it is the sum that counts: "I1" at a machine position of
    // 9998.5 gives 9999.5 and is refused.
    if (m_eScreen == kStpOffset && (v < -kOffsetLimit || v > kOffsetLimit)) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    // On failure bWrite has already put the map back, and the cell text is not touched here.
    if (!bWrite(cell, index, v)) return;
    const scf::TFormat f = tFormat(inch);
    grid->SetItemText(row, col, scf::sFormat(f, stp_dModifyD(v)));
    // The modified bit is added to the present state so that the other bits of the cell stay set.
    grid->SetItemState(row, col, grid->GetItemState(row, col) | bh_kStModified);
    if (m_eScreen == kStpPlace && col <= 3) {
        // A new geometry value starts its wear anew.
        const int wearCol = col + 3;
        // Wear lies three columns to the right of its geometry: GY in column 2 has WY in column 5.
        // Columns 4 to 6 are valid for a row that has passed the check above, so the result needs
        // no test.
        int wearCell = 0, wearIndex = 0;
        bTableCell(row, wearCol, wearCell, wearIndex);
        if (bWrite(wearCell, wearIndex, 0.0)) {
            grid->SetItemText(row, wearCol, scf::sFormat(f, 0.0));
            grid->SetItemState(row, wearCol, grid->GetItemState(row, wearCol) | bh_kStModified);
        }
    }
}

// Sets the relative position of one axis to the typed value. The value is saved as the last
// preset, then the origin is chosen so that origin plus machine position equals it.
void stp_CAdmin::vEditPreset(stp_CGridCtrl* grid, int row, const QString& typed) {
    if (row < 0 || row >= static_cast<int>(m_aAxes.size())) return;
    const int s = m_aAxes[static_cast<std::size_t>(row)];
    double v = 0.0;
    if (!scf::bReadNumber(typed, v)) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    const double t = dInch(s), h = dDiameter(s);
    // The limit applies to the value in millimetres as typed, before a diameter is halved. On an
    // inch diameter axis 2 becomes 50.8, passes the check, and is stored as the radius 25.4.
    v *= t;
    if (v < -kPresetLimit || v > kPresetLimit) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    if (!bWrite(kdStpPreset + s, kStpIndexPreset + s, v / h)) return;
    const int code = scf::nAxisCode(*m_tpMap, s);
    int axis = -1;
    // The value handed over is the preset less the machine position: a preset of 25.4 at machine
    // position 100 gives -74.6. If the code leads to no axis, the same difference goes straight
    // into the slot's origin cell.
    if (code >= 1 && m_opMap->MAP_bFindAxis(0, code - 1, axis) != 0)
        m_opMap->MAP_vSetRelPos(0, code - 1, v / h - m_opMap->MAP_dGetMachPos(0, code - 1));
    else
        scf::vSetSys(*m_tpMap, kdStpRelOrigin + s, v / h - scf::dBak(*m_tpBMap, kbStpMachPos + s));
    // Dividing by the inch factor alone shows the number as it was typed, still as a diameter
    // where the axis has one.
    grid->SetItemText(row, 1, scf::sFormat(tFormat(t != 1.0), v / t));
    // The origin has moved, so the relative column is recomputed at once.
    stp_vRefresh();
}

void stp_CAdmin::stp_vAllClearData() {
    // Closing the box or choosing Cancel changes nothing.
    if (OD_nMessageBox(m_opParent, kClearQuestion, kClearCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < kStpTools; ++r)
            scf::vSetSys(*m_tpMap, kdStpGeometry + kStpTools * col + r, 0.0);
    for (int col = 0; col < 3; ++col)
        m_oPersist.bWrite(m_tModule, kStpKind, 0, kStpIndexGeometry + kStpTools * col, kStpTools);
    stp_vSetItemText();
    m_opTable->viewport()->update();
}

void stp_CAdmin::vShow() {
    if (m_eScreen == kStpOffset) {
        // The D headings depend on a map cell that can change after creation, so they are read
        // anew at each show. The H headings are fixed and set once in vCreate.
        m_opHeader->SetItemText(0, 0, sDTitle());
        m_opHeader->SetItemText(0, 2, sDTitle());
    }
    // Texts and fonts are brought up to date before the grids become visible.
    stp_vSetItemText();
    stp_vSetItemText2();
    vApplyFonts();
    for (stp_CGridCtrl* g : {m_opTable.get(), m_opHeader.get(), m_opRelative.get(), m_opPreset.get(),
                             m_aTitle[0].get(), m_aTitle[1].get()})
        g->show();
    (m_nFocus == 0 ? m_opTable : m_opPreset)->setFocus();
}

void stp_CAdmin::vHide() {
    for (stp_CGridCtrl* g : {m_opTable.get(), m_opHeader.get(), m_opRelative.get(), m_opPreset.get(),
                             m_aTitle[0].get(), m_aTitle[1].get()})
        g->hide();
    // The focus goes to the host, because a hidden grid can't go on receiving the keys.
    if (m_opParent != nullptr) m_opParent->setFocus();
}

int stp_CAdmin::nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_ACTIVATE) {
        // The low word of wParam holds the kind of activation. Only 1 is handled, and it always
        // puts the focus in the table, whichever grid had it before.
        if ((wParam & 0xFFFF) != 1) return 0;
        m_nFocus = 0;
        m_opTable->setFocus();
        return 1;
    }
    // F7 opens the clearing question on the tool position screen only. The return value stays 0,
    // so the key is still reported as not handled.
    if (message == WM_KEYDOWN && wParam == VK_F7 && m_eScreen == kStpPlace) stp_vAllClearData();
    return 0;
}

// ---- entry points
// -------------------------------------------------------------------------------------------

namespace stp {
namespace {
struct TState {
    scf::CAdminList<stp_CAdmin> oAdmins;
};
TState& st() {
    static TState s;
    return s;
}
} // namespace

// Creates a screen and leaves it hidden until vShow. The table is built before the headings below
// are set, because the header grid comes into being in stp_vInitialize.
void vCreate(stp_EScreen screen, QWidget* host, MAP_CMapMnger* map) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr ||
        map->MAP_tpGetBMap() == nullptr)
        return;
    const scf::TModule m = scf::tMakeModule(host, map);
    stp_CAdmin* a = st().oAdmins.tpAdd(std::make_unique<stp_CAdmin>(screen, host, map, m.nLang, m.nLarge));
    a->stp_vInitialize();
    a->stp_vInitialize2();
    if (screen == kStpOffset) {
        const QString height =
            m.nLang == scf::kKorean ? QString::fromUtf8("공구길이 (H)") : QStringLiteral("TOOL HEIGHT");
        a->tpHeader()->SetItemText(0, 1, height);
        a->tpHeader()->SetItemText(0, 3, height);
    }
}
void vDestroy() {
    st().oAdmins.vDestroyNewest();
}
void vShow() {
    if (stp_CAdmin* a = st().oAdmins.tpCurrent()) a->vShow();
}
void vHide() {
    if (stp_CAdmin* a = st().oAdmins.tpCurrent()) a->vHide();
}
void vRefresh() {
    // Only the relative column follows the machine here; table and preset values are read again at
    // the next show.
    if (stp_CAdmin* a = st().oAdmins.tpCurrent()) a->stp_vRefresh();
}
int nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    stp_CAdmin* a = st().oAdmins.tpCurrent();
    return a != nullptr ? a->nWndProc(message, wParam, lParam) : 0;
}
} // namespace stp
