/*
 * Counts cutting time and loads per tool from words of the shared maps, keeps them in m_aTools and
 * shows them in a grid with a one-cell title above it. The constructor builds both widgets hidden
 * and reads the saved records; from then on vTick, driven by the host timer, changes the records
 * and raises a warning bit once a target is met. The operator acts through nWndProc for the two
 * reset keys and through OnEndEditCell into vEndEdit for typed targets. Grid row k is tool k and
 * lies at index k - 1 of m_aTools.
 */
#include "tl_CToolMngrAdmin.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include <QFont>

#include <cstdlib>

namespace L = MAP_Layout;

namespace {

// In the order of tl_EColumn: the cells are filled by those column numbers, so a head moved here
// alone would stand above the wrong values.
constexpr const char* kHeads[kTlCols] = {"공구번호", "사용시간(분)", "목표시간(분)", "사용횟수(회)",
                                         "목표횟수(회)"};
constexpr const char* kTitle = "공구 수명 관리";
constexpr const char* kAskOne = "사용량을 지우시겠습니까?";
constexpr const char* kAskAll = "모든 사용량을 지우시겠습니까?";
constexpr const char* kQuestion = "Question";
constexpr const char* kWriteFailed = "공구 관리 파일의 생성에 실패했습니다";
constexpr const char* kError = "Error";
constexpr const char* kSoftKeyOne = "사용량~초기화";
constexpr const char* kSoftKeyAll = "사용량~모두초기화";
constexpr int kSoftKeyReset = 5, kSoftKeyResetAll = 6; // F6, F7

// Small-layout measures.
constexpr int kGridX = 15, kGridY = 160, kGridW = 475, kGridH = 230;
constexpr int kTitleY = 130, kTitleH = 30;
// The header and 16 tool rows need 30 + 16 * 25 = 430 units of height while the grid has 230, so
// at most eight tool rows show at a time.
constexpr int kHeadRowH = 30, kRowH = 25;
constexpr int kWidths[kTlCols] = {60, 100, 100, 100, 100};
// The host's top strip, drawn again when the screen shows.
constexpr int kTopStripW = 640, kTopStripH = 45;
constexpr int kLargeFontH = 14, kLargeFontW = 7;
constexpr int kMinute = 60;
// Half a counted tick: sums of 0.1 are not exact, so a limit counts as reached within this.
constexpr double kHalfTick = kTlTick / 2;
// Bits 0 to 15, mask 0xFFFF. The upper half of the warning word is left alone by the reset.
constexpr std::uint32_t kAllWarnings = (1u << kTlTools) - 1;

// The header gives byte places, but the F words are indexed by 32-bit word: 21732 / 4 = 5433. A
// place has to be a multiple of 4.
std::uint32_t& rWord(MAP_TData& map, int byte) {
    return L::rulSysWord(map, byte / 4);
}

// A typed target: a decimal integer (reading stops at the first non-digit); a text without one is none.
bool bReadTarget(const QString& text, long max, long& value) {
    // The unit may stay in the text: "5 분" reads as 5.
    const QByteArray b = text.trimmed().toUtf8();
    const char* p = b.constData();
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // No digit was found, as in an empty cell or "abc"; value is left alone.
    if (end == p) return false;
    value = v;
    // value is already set when the range test fails, so it counts only on true. A number too
    // large for long comes back from strtol as LONG_MAX or LONG_MIN and is refused here as well.
    return v >= 0 && v <= max;
}

} // namespace

// Keeps a plain pointer back to the admin, which owns this grid through m_opGrid.
tl_CToolMngrGridCtrl::tl_CToolMngrGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* host,
                                           tl_CToolMngrAdmin* admin)
    : scf::CGridCtrl(rows, cols, fixedRows, fixedCols, host), m_opAdmin(admin) {}

// Hands a finished edit to the admin, which decides about both the record and the cell text.
void tl_CToolMngrGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    if (m_opAdmin != nullptr) m_opAdmin->vEndEdit(row, col, text);
}

// Builds the widgets first, then loads the records and fills the rows, since vFillRow writes into
// the grid. A missing file leaves the records at zero; a short one leaves the tools it lacks at
// zero.
tl_CToolMngrAdmin::tl_CToolMngrAdmin(const scf::TModule& module) : m_tModule(module) {
    QWidget* host = module.opHost;
    // Both grids are children of the host yet owned by unique_ptr. The admin has to go before the
    // host does: a QWidget deletes its remaining children, and the pointers would then delete them
    // a second time.
    m_opGrid = std::make_unique<tl_CToolMngrGridCtrl>(kTlRows, kTlCols, 1, 1, host, this);
    m_opGrid->SetInitData(module.opMap, module.nLang);
    m_opGrid->vForwardKey(VK_TAB); // Tab is the shell's, as on every grid screen
    OD_vSetResourceId(m_opGrid.get(), kTlGridId);
    m_opGrid->setGeometry(nScale(kGridX), nScale(kGridY), nScale(kGridW), nScale(kGridH));
    m_opTitle = std::make_unique<scf::CGridCtrl>(1, 1, 1, 1, host);
    OD_vSetResourceId(m_opTitle.get(), kTlTitleId);
    m_opTitle->SetEditable(false);
    // Keeps Tab and clicks from taking the focus away from the tool grid, where the reset keys
    // need it.
    m_opTitle->setFocusPolicy(Qt::NoFocus);
    m_opTitle->setGeometry(nScale(kGridX), nScale(kTitleY), nScale(kGridW), nScale(kTitleH));
    m_opTitle->SetColumnWidth(0, nScale(kGridW));
    m_opTitle->SetRowHeight(0, nScale(kTitleH));
    m_opTitle->SetItemText(0, 0, QString::fromUtf8(kTitle));
    m_opTitle->SetItemFormat(0, 0, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
    m_opTitle->SetItemBkColour(0, 0, scf::kFixedBk);
    m_opTitle->SetItemFgColour(0, 0, scf::kFixedText);

    QFont font = m_opGrid->font();
    if (module.nLarge != 0) {
        font = scf::oCellFont(kLargeFontH, kLargeFontW, QFont::Bold);
    } else {
        font.setFamily(QStringLiteral("QVFont"));
        font.setWeight(QFont::Light);
    }
    m_opGrid->SetRowHeight(0, nScale(kHeadRowH));
    for (int c = 0; c < kTlCols; ++c) {
        m_opGrid->SetColumnWidth(c, nScale(kWidths[c]));
        m_opGrid->SetItemText(0, c, QString::fromUtf8(kHeads[c]));
        m_opGrid->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
        m_opGrid->SetItemBkColour(0, c, scf::kFixedBk);
        m_opGrid->SetItemFgColour(0, c, scf::kFixedText);
        m_opGrid->SetItemFont(0, c, font);
    }
    for (int r = 1; r < kTlRows; ++r) {
        m_opGrid->SetRowHeight(r, nScale(kRowH));
        m_opGrid->SetItemText(r, kTlColTool, QString::number(r));
        m_opGrid->SetItemFormat(r, kTlColTool, bh_kDtCenter | bh_kDtVCenter | bh_kDtSingleLine);
        m_opGrid->SetItemBkColour(r, kTlColTool, scf::kFixedBk);
        m_opGrid->SetItemFgColour(r, kTlColTool, scf::kFixedText);
        for (int c = 1; c < kTlCols; ++c) {
            m_opGrid->SetItemFormat(r, c, bh_kDtRight | bh_kDtVCenter | bh_kDtSingleLine);
            const bool target = c == kTlColTargetTime || c == kTlColTargetCount;
            if (target) {
                m_opGrid->SetItemBkColour(r, c, scf::kWhite);
                m_opGrid->SetItemFocusColours(r, c, scf::kFocusBk, scf::kFocusText);
            } else {
                // Use time and count are read-only at every access level; the two target columns
                // are locked or opened later by vShow.
                m_opGrid->SetItemState(r, c, bh_kStReadOnly);
                m_opGrid->SetItemBkColour(r, c, c == kTlColUse ? kTlUseBk : kTlCountBk);
            }
        }
        for (int c = 0; c < kTlCols; ++c)
            m_opGrid->SetItemFont(r, c, font);
    }
    // The title follows the cell font in the large layout and keeps its own in the small one.
    if (module.nLarge != 0) m_opTitle->SetItemFont(0, 0, font);
    m_opGrid->hide();
    m_opTitle->hide();

    // The tool already in the spindle is taken as counted, so a restart adds no load: with tool 7
    // in place, the first counting tick adds time to tool 7.
    m_nCurrent = m_nLast = nSpindleTool();
    tl_bReadFile(sRoot(), m_aTools);
    for (int k = 1; k <= kTlTools; ++k)
        vFillRow(k);
}

tl_CToolMngrAdmin::~tl_CToolMngrAdmin() = default;

std::string tl_CToolMngrAdmin::sRoot() const {
    char root[L::kSysRootCap] = {};
    m_tModule.opMap->MAP_vGetSysPath(root, sizeof root);
    return root;
}

// Steps through char* because kbTlTool counts bytes, and loads the word atomically as it lies in a
// shared map. The value can be outside 1-16; vTick tests it before using it as an index.
std::int32_t tl_CToolMngrAdmin::nSpindleTool() const {
    const auto* p =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(m_tModule.tpBMap) + kbTlTool);
    return static_cast<std::int32_t>(MAP_Atomic::ulLoad(*p));
}

// tool must be 1-16, which the callers have made sure of; tool 5 is bit 4, mask 0x10. The atomic
// change keeps the other tools' bits even if the word is written elsewhere at the same moment.
void tl_CToolMngrAdmin::vWarn(int tool, bool on) {
    std::uint32_t& w = rWord(*m_tModule.tpMap, kbTlWarnings);
    if (on)
        MAP_Atomic::ulOrBits(w, 1u << (tool - 1));
    else
        MAP_Atomic::ulClearBits(w, 1u << (tool - 1));
}

// Writes just the two cells that counting changes, so vTick leaves the target cells alone. 2
// minutes and 5.1 seconds show as "02 분 05.1".
void tl_CToolMngrAdmin::vFillUse(int tool) {
    const tl_TTool& t = m_aTools[static_cast<std::size_t>(tool - 1)];
    m_opGrid->SetItemText(tool, kTlColUse, QString::asprintf("%02d 분 %04.1f", t.nMinutes, t.dSeconds));
    m_opGrid->SetItemText(tool, kTlColCount, QString::asprintf("%d 회", t.nCount));
}

void tl_CToolMngrAdmin::vFillRow(int tool) {
    const tl_TTool& t = m_aTools[static_cast<std::size_t>(tool - 1)];
    vFillUse(tool);
    // Typed targets are stored as minutes times 60, so the division loses nothing: 120 gives "2
    // 분".
    m_opGrid->SetItemText(tool, kTlColTargetTime, QString::asprintf("%d 분", t.nTargetTime / kMinute));
    m_opGrid->SetItemText(tool, kTlColTargetCount, QString::asprintf("%d 회", t.nTargetCount));
}

// The access level is read at this point, so a change of level takes effect at the next show.
void tl_CToolMngrAdmin::vShow() {
    const bool edit = OD_nGetSysPrio() > 0;
    for (int r = 1; r < kTlRows; ++r)
        for (int c : {kTlColTargetTime, kTlColTargetCount}) {
            // Clears the read-only bit and sets it again if locked: the cell's other state bits
            // survive, and a lock from an earlier show is lifted.
            const unsigned s = m_opGrid->GetItemState(r, c) & ~unsigned(bh_kStReadOnly);
            m_opGrid->SetItemState(r, c, edit ? s : (s | bh_kStReadOnly));
            m_opGrid->SetItemBkColour(r, c, edit ? scf::kWhite : kTlLockedBk);
        }
    for (int k = 1; k <= kTlTools; ++k)
        vFillRow(k);
    m_opTitle->show();
    m_opGrid->show();
    // Starts on a target cell, because vResetOne goes by the selected column to decide what to
    // clear.
    m_opGrid->SetFocusCell(1, kTlColTargetTime);
    m_opGrid->setFocus();
    if (m_tModule.opHost != nullptr) m_tModule.opHost->update(QRect(0, 0, kTopStripW, kTopStripH));
}

void tl_CToolMngrAdmin::vHide() {
    m_opGrid->hide();
    m_opTitle->hide();
    m_opGrid->SetFocusCell(1, kTlColUse);
}

// The labels must match what nWndProc does with the keys; places count from 0, so 5 is F6.
void tl_CToolMngrAdmin::vPaint(OD_CDC* dc) {
    OD_vNewDrawFTextData(dc, kSoftKeyReset, kSoftKeyOne);
    OD_vNewDrawFTextData(dc, kSoftKeyResetAll, kSoftKeyAll);
}

int tl_CToolMngrAdmin::nWndProc(UINT message, WPARAM wParam, LPARAM) {
    // The low word is the activation state: 1 is activation other than by mouse click, so a click
    // (2) falls through to the 0 below.
    if (message == WM_ACTIVATE && (wParam & 0xFFFF) == 1) {
        m_opGrid->setFocus();
        return 1;
    }
    if (message == WM_KEYDOWN && (wParam == VK_F6 || wParam == VK_F7)) {
        if (wParam == VK_F6)
            vResetOne();
        else
            vResetAll();
        // The question box may have taken the focus, and the next key has to reach the grid again.
        m_opGrid->setFocus();
    }
    return 0;
}

// Clears one counter of the tool in the selected row: the target time column stands for the time,
// the target count column for the loads. The targets themselves stay.
void tl_CToolMngrAdmin::vResetOne() {
    if (OD_nMessageBox(m_tModule.opHost, kAskOne, kQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const int tool = m_opGrid->GetSelectedRow();
    if (tool < 1 || tool > kTlTools) return;
    tl_TTool& t = m_aTools[static_cast<std::size_t>(tool - 1)];
    const int col = m_opGrid->GetSelectedColumn();
    if (col == kTlColTargetTime) {
        t.dTotal = 0.0;
        t.nMinutes = 0;
        t.dSeconds = 0.0;
    } else if (col == kTlColTargetCount) {
        t.nCount = 0;
        // A tool that was changed in but has not been counted yet is taken as counted, so its
        // waiting load is dropped.
        m_nCurrent = m_nLast = nSpindleTool();
    }
    vFillUse(tool);
    // If this tool's other limit is still met, vTick sets the bit again on the next tick with a
    // cycle and this tool in the spindle.
    vWarn(tool, false);
}

// Clears time and loads of the 16 tools and their warning bits; the targets are kept, so the next
// life runs against the same limits.
void tl_CToolMngrAdmin::vResetAll() {
    if (OD_nMessageBox(m_tModule.opHost, kAskAll, kQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_nCurrent = m_nLast = nSpindleTool();
    for (int k = 1; k <= kTlTools; ++k) {
        tl_TTool& t = m_aTools[static_cast<std::size_t>(k - 1)];
        t.dTotal = t.dSeconds = 0.0;
        t.nMinutes = t.nCount = 0;
        vFillRow(k);
    }
    MAP_Atomic::ulClearBits(rWord(*m_tModule.tpMap, kbTlWarnings), kAllWarnings);
}

// A refused text raises the input error and leaves record and cell as they were; an accepted one
// is written back with its unit, so "12x" becomes "12 회". The warning bit is not touched here:
// vTick compares the new target on the next tick with a cycle and this tool in the spindle.
void tl_CToolMngrAdmin::vEndEdit(int row, int col, const QString& text) {
    if (row < 1 || row > kTlTools || m_opGrid->bUnchanged(row, col, text)) return;
    tl_TTool& t = m_aTools[static_cast<std::size_t>(row - 1)];
    long v = 0;
    if (col == kTlColTargetTime) {
        if (!bReadTarget(text, kTlMaxTargetMinutes, v)) {
            scf::vSetInputError(*m_tModule.tpMap);
            return;
        }
        // At most 99999 * 60 = 5999940, which fits 32 bits and equals kTlTotalWrap; a wrap ahead
        // of the check would make this target unreachable.
        t.nTargetTime = static_cast<std::int32_t>(v * kMinute);
        m_opGrid->SetItemText(row, col, QString::asprintf("%ld 분", v));
    } else if (col == kTlColTargetCount) {
        if (!bReadTarget(text, kTlMaxTargetCount, v)) {
            scf::vSetInputError(*m_tModule.tpMap);
            return;
        }
        t.nTargetCount = static_cast<std::int32_t>(v);
        m_opGrid->SetItemText(row, col, QString::asprintf("%ld 회", v));
    }
}

// One step of 0.1 s. The tool counted last gets time; a different one gets a single load and no
// time on that tick. Example: tool 5 comes in and four ticks run with the counting bits set, which
// gives one load and 0.3 s.
void tl_CToolMngrAdmin::vTick() {
    const std::int32_t tool = nSpindleTool();
    m_nCurrent = tool;
    // m_nLast stays as it is, so tool 5, then 0, then 5 again is no new load. These ticks do not
    // advance the save interval either.
    if (tool < 1 || tool > kTlTools) return;
    tl_TTool& t = m_aTools[static_cast<std::size_t>(tool - 1)];
    const MAP_TData& map = *m_tModule.tpMap;
    const bool cycle = scf::bSysBit(map, kbTlRun, kTlBitCycle);
    if (tool == m_nLast) {
        if (scf::bSysBit(map, kbTlEnable, kTlBitEnable) && cycle && !scf::bSysBit(map, kbTlRun, kTlBitHold) &&
            scf::bSysBit(map, kbTlRun, kTlBitCount)) {
            t.dTotal += kTlTick;
            t.dSeconds += kTlTick;
            // 599 ticks give about 59.9, below the bound of 59.95; the 600th gives about 60.0 and
            // starts the next minute. Setting 0.0 also drops the rounding error gathered in the
            // seconds.
            if (t.dSeconds >= kMinute - kHalfTick) {
                t.dSeconds = 0.0;
                ++t.nMinutes;
            }
        }
    } else if (cycle) {
        // Another tool in the spindle: one load, counted on the first tick with a cycle.
        ++t.nCount;
        // Set only together with a counted load, so a tool brought in without a cycle waits here
        // until one runs.
        m_nLast = tool;
    }
    if (cycle) {
        // Runs before the wrap below: load 9999 is shown as 9999, and a later tick with a cycle
        // shows 0.
        vFillUse(tool);
        // The life is checked before the counts wrap, so that the largest targets are reached too.
        if ((t.nTargetTime != 0 && t.nTargetTime <= t.dTotal + kHalfTick) ||
            (t.nTargetCount != 0 && t.nCount >= t.nTargetCount))
            vWarn(tool, true);
    }
    if (t.dTotal >= kTlTotalWrap - kHalfTick) t.dTotal = 0.0;
    if (t.nCount >= kTlCountWrap) t.nCount = 0;
    if (++m_nTicks >= kTlSaveTicks) {
        vSave();
        m_nTicks = 0;
    }
}

// Called by vTick at the save interval and by ASF_vDestroy. A failure while the screen lives costs
// no counts, as the records stay in memory for the next save.
void tl_CToolMngrAdmin::vSave() {
    if (!tl_bWriteFile(sRoot(), m_aTools))
        OD_nMessageBox(nullptr, kWriteFailed, kError, MB_OK | MB_ICONERROR);
}
