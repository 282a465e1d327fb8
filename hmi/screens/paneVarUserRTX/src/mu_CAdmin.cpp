/*
 * Builds pages of macro variables from MacroUser.txt and runs them, with one tab and one grid per
 * page. The admin's constructor loads the layout, and the parser calls back into the admin; rows
 * and bitmaps go to the page added last, so a page must come before its contents. Tab and grid
 * share one index, and m_nCurPage picks the page that showing, stepping and program selection act
 * on. Values are read from the maps when a page is shown, and an edited cell is written back
 * through OnEndEditCell.
 */
#include "mu_CAdmin.h"

#include "FL_FindNoCase.h"
#include "MapLayout.h"

#include <QFile>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Positions and sizes are in units of the small layout; nScale converts them before they reach a
// widget.
constexpr int kTabX = 270, kTabY = 80, kTabW = 360, kTabH = 340;
constexpr int kGridX = 280, kGridY = 110, kGridW = 340, kGridH = 300;
constexpr int kCols = 4;
// The widths add up to 320 of the grid's 340, which leaves 20 for the vertical scroll bar.
constexpr int kColWidth[kCols] = {150, 70, 55, 45};
constexpr int kRowHeight = 20;
constexpr const char* kHeader[kCols] = {"설   명", "  값  ", "단  위", "Macro"};
enum EColumn : int { kColText = 0, kColValue = 1, kColUnit = 2, kColNumber = 3 };
constexpr COLORREF kTextBk = scf::ulRgb(255, 255, 224);
constexpr COLORREF kTitleBk = scf::ulRgb(220, 220, 192);
constexpr COLORREF kDescBk = scf::ulRgb(255, 255, 192);
constexpr COLORREF kUnitBk = scf::ulRgb(192, 220, 220);
constexpr COLORREF kNumberBk = scf::ulRgb(220, 220, 220);
constexpr COLORREF kBlack = 0x000000;
constexpr unsigned kLine = bh_kDtVCenter | bh_kDtSingleLine;
constexpr const char* kNoProgram = "!";
constexpr const char* kNoUnit = "!";
constexpr int kFrameGap = 2; // a bitmap's frame lies 2 pixels outside its edges
// The numbers are the frame field of a bitmap record in MacroUser.txt, so reordering these names
// would change what existing layouts draw.
enum EFrame : int { kFrameBump = 1, kFrameEtched, kFrameRaised, kFrameSunken, kFrameBlack, kFrameWhite };
// The area the bitmaps may cover: (1, 43)-(639, 449), large (1, 55)-(799, 559).
const QRect kBmpArea(QPoint(1, 43), QPoint(638, 448)), kBmpAreaLarge(QPoint(1, 55), QPoint(798, 558));
// A cycle runs: NC-to-PLC word 8 bit 2 of channel 0.
constexpr int kbCycleWord = 18080;
constexpr int kBitCycle = 2;
constexpr unsigned char kMachinePath = 0;

// Packs variable number and display kind into the one item value a cell can hold: number 500 with
// kind 1 gives 500 * 65536 + 1 = 32768001. Each part keeps 16 bits, and nItemNumber and nItemKind
// undo the packing.
LPARAM lItemData(int number, int kind) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(number) << 16) |
                               (static_cast<std::uint32_t>(kind) & 0xFFFF));
}
int nItemNumber(LPARAM data) {
    return static_cast<int>((static_cast<std::uint32_t>(data) >> 16) & 0xFFFF);
}
int nItemKind(LPARAM data) {
    return static_cast<int>(static_cast<std::uint32_t>(data) & 0xFFFF);
}

} // namespace

// The result is padded to at least 10 characters: 1.5 gives "     1.500" in kind 0, and 12.7 gives
// "        12" in any other kind.
QString mu_sFormat(double value, int kind) {
    char text[64];
    // trunc drops the fraction towards zero, so -12.7 becomes -12. The range is tested before the
    // cast because converting an infinite, NaN or too large double to int is undefined in C++.
    const double whole = std::trunc(value);
    if (kind != kMuKindDecimal && std::isfinite(whole) && whole >= INT_MIN && whole <= INT_MAX)
        std::snprintf(text, sizeof text, "%10d", static_cast<int>(whole));
    else if (kind != kMuKindDecimal) // a value the map holds beyond an int (or no number): as it is, whole
        std::snprintf(text, sizeof text, "%10.0lf", whole);
    else
        std::snprintf(text, sizeof text, "%10.3lf", value);
    return QString::fromLatin1(text);
}

// The name becomes part of a file path in mcr_bRegisterBmp. A zero character is refused too, since
// the path is passed on as a C string and would end there, before ".bmp". The test for ".." is on
// the whole name, so "a..b" is refused as well.
bool mu_bSafeBitmapName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

// ---- the grid of a page ---------------------------------------------------------------------------------

mcr_CGridCtrl::mcr_CGridCtrl(int page, QWidget* host, mcr_CAdmin* admin)
    : scf::CGridCtrl(1, kCols, 1, 0, host), m_nPage(page), m_opAdmin(admin) {
    // With at most 50 pages the ids run from 21235 to 21284 and stay below the tab bar's 21324;
    // raising kMuPagesMax past 89 would make them collide.
    OD_vSetResourceId(this, kMuGridId + page);
    vForwardKey(VK_BACK, false);
    vForwardKey(VK_RETURN, false);
}

// The grid owns the bitmap handles. mu_TBitmap frees nothing itself, so its entries can be copied
// into and moved about in the vector without releasing a handle twice.
mcr_CGridCtrl::~mcr_CGridCtrl() {
    for (mu_TBitmap& b : m_aBitmaps)
        GUI_vDestroyBitmap(b.hBmp);
}

// Has to run before the first mcr_bRegisterBmp, which builds its paths from m_sDataDir.
void mcr_CGridCtrl::mcr_vSetMapData(const scf::TModule& module) {
    SetInitData(module.opMap, module.nLang);
    char dir[400] = {};
    if (module.opMap != nullptr) module.opMap->MAP_vGetDataPath(dir, sizeof dir);
    m_sDataDir = QString::fromUtf8(dir);
    // The directory ends in "/" from here on, so that "BMP" can be appended directly; an empty one
    // stays empty.
    if (!m_sDataDir.isEmpty() && !m_sDataDir.endsWith(QLatin1Char('/'))) m_sDataDir += QLatin1Char('/');
}

// Starts at row 1 because row 0 is the header. The value cell's item data tells which variable a
// row shows and how.
void mcr_CGridCtrl::mcr_vRefreshData() {
    for (int r = 1; r < GetRowCount(); ++r) {
        const LPARAM data = GetItemData(r, kColValue);
        const int number = nItemNumber(data);
        // Title rows carry item data 0 and drop out here, since 0 is no common variable number.
        if (!scf::bIsCommonVar(number)) continue;
        SetItemText(r, kColValue, mu_sFormat(scf::dCommonVar(m_opAdmin->tModule(), number), nItemKind(data)));
    }
}

bool mcr_CGridCtrl::mcr_bRegisterBmp(const QString& name, int x, int y, int frame) {
    // Entries whose file failed to load count towards the limit as well.
    if (static_cast<int>(m_aBitmaps.size()) >= kMuBitmapsMax) return false;
    mu_TBitmap b;
    b.sName = name;
    b.nX = x;
    b.nY = y;
    b.nFrame = frame;
    // The folder BMP of the HMI data folder, in whatever case it is spelled.
    const std::string dir = m_sDataDir.toStdString();
    const auto folder = FL_bFindFileNoCase(dir, std::string("BMP"));
    const std::string path = (folder ? *folder : dir + "BMP") + "/" + name.toStdString() + ".bmp";
    b.bLoaded = GUI_bCreateBitmap(path.c_str(), &b.hBmp) != 0;
    // The entry is kept even when loading failed; bLoaded then makes ad_vShowBMP pass over it, and
    // the record still counts as accepted.
    m_aBitmaps.push_back(b);
    return true;
}

// Takes the text of an edited cell through check, rounding and write. Cells outside the value
// column, the header, unchanged text and rows without a variable are left alone.
void mcr_CGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    if (col != kColValue || row < 1 || row >= GetRowCount()) return;
    const scf::TModule& module = m_opAdmin->tModule();
    if (!module.bValid() || bUnchanged(row, col, text)) return;
    const LPARAM data = GetItemData(row, col);
    const int number = nItemNumber(data), kind = nItemKind(data);
    if (!scf::bIsCommonVar(number)) return;
    double value = 0.0;
    // A zero is taken only as typed with a leading "0".
    const bool ok = scf::bReadNumber(text, value) && !(value == 0.0 && !text.startsWith(QLatin1Char('0'))) &&
                    value >= -kMuLimit && value <= kMuLimit;
    // Text that is no number, lies beyond 99999.999 either way, or is a zero such as "-0" or ".0"
    // raises the input error and writes nothing.
    if (!ok) {
        scf::vSetInputError(*module.tpMap);
        return;
    }
    // The value is formatted and read back so that what is stored is what the cell shows: 12.7 in
    // kind 1 is stored as 12, and 1.23456 in kind 0 as 1.235.
    const QString shown = mu_sFormat(value, kind);
    scf::bReadNumber(shown, value);
    // When the write is refused, the cell goes back to the variable's present value instead of
    // keeping the typed one.
    if (!scf::bWriteCommonVar(module, m_opAdmin->oPersist(), number, value)) {
        SetItemText(row, col, mu_sFormat(scf::dCommonVar(module, number), kind));
        RedrawCell(row, col);
        return;
    }
    SetItemText(row, col, shown);
    RedrawCell(row, col);
}

// ---- the admin ------------------------------------------------------------------------------------------

mcr_CAdmin::mcr_CAdmin(const scf::TModule& module, const QFont& font)
    : m_tModule(module), m_oFont(font), m_opTab(std::make_unique<QTabBar>(module.opHost)) {
    OD_vSetResourceId(m_opTab.get(), kMuTabId);
    m_opTab->setFocusPolicy(Qt::NoFocus);
    m_opTab->setFont(font);
    // The control's area reaches down around the grid; its tabs take only their own row of it (a tab bar
    // stretched to the whole height would draw its base line under the grid).
    m_opTab->setGeometry(nScale(kTabX), nScale(kTabY), nScale(kTabW),
                         std::min(nScale(kTabH), m_opTab->sizeHint().height()));
    m_opTab->setExpanding(false);
    m_opTab->setUsesScrollButtons(true);
    m_opTab->hide();
    // Connected to the click and not to a change of the current tab, so the setCurrentIndex calls
    // in vSelectPage and vStepPage do not come back here. Qt reports a click beside the tabs as
    // index -1.
    QObject::connect(m_opTab.get(), &QTabBar::tabBarClicked, m_opTab.get(), [this](int index) {
        if (index >= 0) vSelectPage(index);
    });
    // Adds tabs and grids through the sink methods, so the tab bar has to exist by now. The calls
    // reach this class's overrides although its constructor is still running.
    ad_vLoadFile();
    // Focus starts on the value cell of the first item, past any titles above it; a page without
    // items falls back to row 1.
    for (auto& g : m_aGrids)
        g->SetFocusCell(g->m_nFirstItemRow > 0 ? g->m_nFirstItemRow : 1, kColValue);
}

mcr_CAdmin::~mcr_CAdmin() {
    // Grids hold a pointer back to this admin and use its module and m_oPersist. Members are
    // destroyed in reverse order, m_oPersist before m_aGrids, so the grids are cleared here while
    // everything they refer to is still alive.
    m_aGrids.clear();
}

// The comparison is bounded by the size of szLang, so a language code filling the whole array
// needs no terminating zero.
bool mcr_CAdmin::bKorean() const {
    return m_tModule.tpMap != nullptr &&
           std::strncmp(m_tModule.tpMap->szLang, "KOR", sizeof m_tModule.tpMap->szLang) == 0;
}

void mcr_CAdmin::vMessage(const char* english, const char* korean) {
    OD_nMessageBox(m_tModule.opHost, bKorean() ? korean : english, "", MB_OK | MB_ICONWARNING);
}

// Picks the folder by layout size and looks the file up regardless of case. If the lookup finds
// nothing, the plain path is tried, and its failure to open brings up the message; the admin then
// has no pages.
void mcr_CAdmin::ad_vLoadFile() {
    char dir[400] = {};
    if (m_tModule.opMap != nullptr) m_tModule.opMap->MAP_vGetDataPath(dir, sizeof dir);
    std::string root = dir;
    if (!root.empty() && root.back() != '/') root += '/';
    const std::string relative =
        m_tModule.nLarge != 0 ? "HMIData_L/MacroUser.txt" : "HMIData_S/MacroUser.txt";
    const auto found = FL_bFindFileNoCase(root, relative);
    QFile file(QString::fromStdString(found ? *found : root + relative));
    if (!file.open(QIODevice::ReadOnly)) {
        vMessage("Can't Find MacroUser.txt", "MacroUser.txt를 찾을 수 없습니다.");
        return;
    }
    mu_vReadLayout(file.readAll(), *this);
}

// Sets up what does not depend on the page's contents, including header row 0. Title and item rows
// come later and set their own height, font and colours.
void mcr_CAdmin::vInitGrid(mcr_CGridCtrl& g) {
    g.setGeometry(nScale(kGridX), nScale(kGridY), nScale(kGridW), nScale(kGridH));
    g.SetEditable(true);
    g.setSelectionMode(QAbstractItemView::NoSelection);
    g.setDragEnabled(false);
    g.setSortingEnabled(false);
    g.setTextElideMode(Qt::ElideNone); // a value's leading blanks are cut, never its digits
    g.SetTextBkColor(kTextBk);
    g.SetFixedBkColor(scf::kFixedBk);
    g.SetFixedTextColor(scf::kFixedText);
    // The pages hold as many rows as their file gives: the grid scrolls.
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g.SetRowHeight(0, nScale(kRowHeight));
    for (int c = 0; c < kCols; ++c) {
        g.SetColumnWidth(c, nScale(kColWidth[c]));
        g.SetItemText(0, c, QString::fromUtf8(kHeader[c]));
        g.SetItemFormat(0, c, bh_kDtCenter | kLine);
        g.SetItemFont(0, c, m_oFont);
        g.SetItemBkColour(0, c, scf::kFixedBk);
        g.SetItemFgColour(0, c, scf::kFixedText);
    }
}

bool mcr_CAdmin::ad_bAddComponent(const QString& caption, const QString& program) {
    if (nPageCount() >= kMuPagesMax) return false;
    // Taken before the tab and grid are added, so it is the index both will get. Adding one
    // without the other would shift tabs against pages.
    const int page = nPageCount();
    m_opTab->addTab(caption);
    auto grid = std::make_unique<mcr_CGridCtrl>(page, m_tModule.opHost, this);
    grid->mcr_vSetMapData(m_tModule);
    grid->m_sProgram = program;
    vInitGrid(*grid);
    m_aGrids.push_back(std::move(grid));
    return true;
}

// Appends to the newest page, not to the one on display; without a page the title is refused.
bool mcr_CAdmin::ad_bAddGridTitle(const QString& text) {
    mcr_CGridCtrl* g = opGrid(nPageCount() - 1);
    if (g == nullptr) return false;
    const int row = g->InsertRow();
    g->SetRowHeight(row, nScale(kRowHeight));
    for (int c = 0; c < kCols; ++c) {
        g->SetItemText(row, c, c == kColText ? text : QString());
        g->SetItemFormat(row, c, bh_kDtLeft | kLine);
        g->SetItemBkColour(row, c, kTitleBk);
        g->SetItemFont(row, c, m_oFont);
        g->SetItemState(row, c, bh_kStFixed);
    }
    // Marks the row as having no variable, which keeps refresh and editing away from it.
    g->SetItemData(row, kColValue, 0);
    return true;
}

// Fills description, unit and number at once and leaves the value blank until mcr_vRefreshData
// runs. The number is checked before a row is inserted, so a refused item leaves no empty row.
bool mcr_CAdmin::ad_bAddGridItem(const QString& description, const QString& unit, int number, int kind) {
    mcr_CGridCtrl* g = opGrid(nPageCount() - 1);
    if (g == nullptr || !scf::bIsCommonVar(number)) return false;
    const int row = g->InsertRow();
    // Row 0 is the header, so 0 can stand for "no item yet".
    if (g->m_nFirstItemRow == 0) g->m_nFirstItemRow = row;
    g->SetRowHeight(row, nScale(kRowHeight));
    const QString texts[kCols] = {description, QString(), unit == QLatin1String(kNoUnit) ? QString() : unit,
                                  QString::asprintf("#%4d", number)};
    const COLORREF bk[kCols] = {kDescBk, scf::kWhite, kUnitBk, kNumberBk};
    const unsigned align[kCols] = {bh_kDtLeft, bh_kDtRight, bh_kDtLeft, bh_kDtCenter};
    for (int c = 0; c < kCols; ++c) {
        g->SetItemText(row, c, texts[c]);
        g->SetItemFormat(row, c, align[c] | kLine);
        g->SetItemBkColour(row, c, bk[c]);
        g->SetItemFgColour(row, c, kBlack);
        g->SetItemFont(row, c, m_oFont);
        // Only the value cell stays editable.
        if (c != kColValue) g->SetItemState(row, c, bh_kStFixed);
    }
    g->SetItemFocusColours(row, kColValue, scf::kFocusBk, scf::kFocusText);
    g->SetItemData(row, kColValue, lItemData(number, kind));
    return true;
}

bool mcr_CAdmin::ad_bRegisterBMP(const QString& name, int x, int y, int frame) {
    mcr_CGridCtrl* g = opGrid(nPageCount() - 1);
    // A name leading out of the BMP folder drops the record.
    if (g == nullptr || !mu_bSafeBitmapName(name)) return false;
    return g->mcr_bRegisterBmp(name, x, y, frame);
}

void mcr_CAdmin::vFocusGrid() {
    if (mcr_CGridCtrl* g = opGrid(m_nCurPage)) g->setFocus();
}

// The tab bar is shown along with the grid, and its visibility is what page changes test. Values
// are read on each call, so returning to a page brings them up to date.
void mcr_CAdmin::ad_vShowWindow() {
    mcr_CGridCtrl* g = opGrid(m_nCurPage);
    if (g == nullptr) return;
    m_opTab->show();
    g->show();
    g->raise();
    g->mcr_vRefreshData();
    g->setFocus();
}

void mcr_CAdmin::ad_vHideWindow() {
    m_opTab->hide();
    if (mcr_CGridCtrl* g = opGrid(m_nCurPage)) g->hide();
}

// Only asks Qt to repaint this part of the host; no drawing happens here.
void mcr_CAdmin::ad_vInvaildateBMP() {
    if (m_tModule.opHost != nullptr)
        m_tModule.opHost->update(m_tModule.nLarge != 0 ? kBmpAreaLarge : kBmpArea);
}

void mcr_CAdmin::ad_vDrawBox(OD_CDC* dc, int x, int y, int width, int height, int style) {
    // The frame grows by 2 on each side: a 32 x 16 bitmap at (100, 50) gets a 36 x 20 rectangle at
    // (98, 48).
    const QRect r(x - kFrameGap, y - kFrameGap, width + 2 * kFrameGap, height + 2 * kFrameGap);
    switch (style) {
    case kFrameBump:
        dc->vEdge(r, OD_CDC::kEdgeBump);
        break;
    case kFrameEtched:
        dc->vEdge(r, OD_CDC::kEdgeEtched);
        break;
    case kFrameRaised:
        dc->vEdge(r, OD_CDC::kEdgeRaised);
        break;
    case kFrameSunken:
        dc->vEdge(r, OD_CDC::kEdgeSunken);
        break;
    case kFrameBlack:
        dc->vFrame(r, kBlack);
        break;
    case kFrameWhite:
        dc->vFrame(r, scf::kWhite);
        break;
    default:
        break; // no frame
    }
}

// Positions are used as the layout file gives them, without nScale, unlike the grid; each layout
// size reads its own MacroUser.txt. Entries are drawn in file order, so a later bitmap covers an
// earlier one where they overlap.
void mcr_CAdmin::ad_vShowBMP(OD_CDC* dc, int page) {
    mcr_CGridCtrl* g = opGrid(page);
    if (dc == nullptr || g == nullptr) return;
    for (const mu_TBitmap& b : g->m_aBitmaps) {
        if (!b.bLoaded) continue;
        dc->vBitmap(b.nX, b.nY, b.hBmp);
        ad_vDrawBox(dc, b.nX, b.nY, b.hBmp->oImage.width(), b.hBmp->oImage.height(), b.nFrame);
    }
}

void mcr_CAdmin::vSelectPage(int page) {
    if (opGrid(page) == nullptr) return;
    for (auto& g : m_aGrids)
        g->hide();
    m_nCurPage = page;
    m_opTab->setCurrentIndex(page);
    // While the panel is hidden only the current index changes; the next ad_vShowWindow brings up
    // the chosen page.
    if (m_opTab->isVisible()) ad_vShowWindow();
    ad_vInvaildateBMP();
}

void mcr_CAdmin::vStepPage(int step) {
    const int pages = nPageCount();
    if (pages == 0) return;
    if (mcr_CGridCtrl* g = opGrid(m_nCurPage)) g->hide();
    // Adding pages keeps the sum from going negative: with 5 pages, stepping -1 from page 0 gives
    // (0 - 1 + 5) % 5 = 4. This holds for steps down to -pages.
    m_nCurPage = (m_nCurPage + step + pages) % pages;
    m_opTab->setCurrentIndex(m_nCurPage);
    if (m_opTab->isVisible()) ad_vShowWindow();
    ad_vInvaildateBMP();
}

// Makes the current page's program the main and sub program of channel 0. Every check comes before
// the first write to the map, so a refused choice leaves the present selection untouched.
void mcr_CAdmin::ad_vChooseMacroFile() {
    mcr_CGridCtrl* g = opGrid(m_nCurPage);
    if (g == nullptr || !m_tModule.bValid()) return;
    if (scf::bSysBit(*m_tModule.tpMap, kbCycleWord, kBitCycle)) {
        vMessage("Can't change Macro program at Cycle Start!",
                 "자동운전 중에는 매크로 프로그램을 선택할 수 없습니다.");
        return;
    }
    if (g->m_sProgram == QLatin1String(kNoProgram)) {
        vMessage("You did not set a Macro program", "매크로 프로그램이 설정되어 있지 않습니다.");
        return;
    }
    char root[400] = {};
    m_tModule.opMap->MAP_vGetSysPath(root, sizeof root);
    std::string nc = root;
    if (!nc.empty() && nc.back() != '/') nc += '/';
    nc += "NC/";
    // Held in a local because the calls below take pointers into its bytes.
    const QByteArray name = g->m_sProgram.toUtf8();
    m_tModule.opMap->MAP_vSetNCPath(kMachinePath, nc.c_str());
    m_tModule.opMap->MAP_vSetMainProg(kMachinePath, name.constData());
    m_tModule.opMap->MAP_vSetSubProg(kMachinePath, name.constData());
    m_tModule.opMap->MAP_vSetAutoBlkData(kMachinePath, name.constData(), 0, 0);
}
