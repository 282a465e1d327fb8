/*
 * Turns the alarm log's ring into grid rows and keeps them in step with it. fl_tRange makes a run
 * of slots out of the head's two indexes, vRebuild gives each slot a row, and vFillRow keeps the
 * slot number in the row's first cell so that vRefresh can get from a row back to its record.
 * While the next-write index stands still, a refresh only recolours cleared alarms; once it has
 * moved, the grid is built again. m_nLastNext therefore has to be taken over at each rebuild.
 */
#include "fl_CFaultList.h"

#include <QScrollBar>

#include <cstdio>
#include <cstring>

namespace {

// Right and bottom are exclusive edges: the grid is 618 - 20 = 598 wide and 420 - 75 = 345 high.
constexpr int kGridLeft = 20, kGridTop = 75, kGridRight = 618, kGridBottom = 420;
constexpr int kCols = 5;
constexpr int kColWidth[kCols] = {35, 55, 370, 60, 60};
constexpr int kHeaderHeight = 25, kRowHeight = 20;
constexpr int kLargeFontHeight = 14, kLargeFontWidth = 7;
constexpr COLORREF kTextBk = scf::ulRgb(255, 255, 224);
constexpr COLORREF kCodeBk = scf::ulRgb(192, 220, 220);
constexpr COLORREF kDateBk = scf::ulRgb(255, 255, 192);
constexpr COLORREF kActiveBk = scf::ulRgb(255, 0, 0);
constexpr COLORREF kBlack = 0x000000;
// The one state drawn in red; any other value, such as 2, is drawn white like a cleared alarm.
constexpr int kStateActive = 1;
constexpr int kYearDigits = 100;
constexpr WPARAM kWaActive = 1;
constexpr unsigned kLine = bh_kDtVCenter | bh_kDtSingleLine;

enum EColumn : int { kColNumber = 0, kColCode = 1, kColMessage = 2, kColDate = 3, kColTime = 4 };

constexpr const char* kHeader[kCols][2] = {
    {"번호", "NO."}, {"코  드", "CODE"}, {"메시지", "MESSAGE"}, {"발생일자", "DATE"}, {"발생시간", "TIME"},
};

// Compares all bytes with a zeroed record, so a single non-zero byte anywhere makes the slot count
// as written.
bool bWritten(const OD_TAlmLog& r) {
    static const OD_TAlmLog kBlank{};
    return std::memcmp(&r, &kBlank, sizeof r) != 0;
}

// A format may use fewer than three numbers; snprintf ignores the rest, as with "%4d" for the row
// number.
QString sPrintf(const char* format, int a, int b, int c) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return QString::fromLatin1(text);
}

} // namespace

fl_TRange fl_tRange(const OD_TAlmLogPtr& head, const OD_TAlmLog* ring) {
    const int o = head.nOldest, x = head.nNext;
    // The indexes come from the log's own head, so they are checked before one is used on the
    // ring; a bad one gives an empty list.
    if (ring == nullptr || o < 0 || o >= OD_kAlmLogSlots || x < 0 || x >= OD_kAlmLogSlots) return {};
    if (o == 0 && x == 0) return {};
    // 129 entries fill the ring to one slot short: the slot x then holds a record only once the ring has
    // gone round, and before that it is a blank slot that would head the list.
    if ((o - x + OD_kAlmLogSlots) % OD_kAlmLogSlots == 1 && bWritten(ring[x])) return {x, OD_kAlmLogSlots};
    // Adding the ring size keeps the difference from going negative: oldest 120 and next 5 give (5
    // - 120 + 130) % 130 = 15.
    return {o, (x - o + OD_kAlmLogSlots) % OD_kAlmLogSlots};
}

mcr_CGridCtrl::mcr_CGridCtrl(QWidget* host, int /*large: the grid takes its sizes from its host*/)
    : scf::CGridCtrl(1, kCols, 1, 0, host) {
    OD_vSetResourceId(this, kFlGridId);
}

fl_CFaultList::fl_CFaultList(const scf::TModule& module)
    : m_tModule(module), m_tpLog(OD_tpGetAlmLog()), m_tpHead(OD_tpGetAlmLogPtr()),
      m_opGrid(std::make_unique<mcr_CGridCtrl>(module.opHost, module.nLarge)) {
    const int large = module.nLarge;
    // A QRect made of two points includes both corners, hence the 1 taken off the scaled right and
    // bottom edges.
    m_opGrid->setGeometry(
        QRect(QPoint(scf::nScale(large, kGridLeft), scf::nScale(large, kGridTop)),
              QPoint(scf::nScale(large, kGridRight) - 1, scf::nScale(large, kGridBottom) - 1)));
    m_opGrid->SetEditable(false);
    m_opGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_opGrid->setDragEnabled(false);
    m_opGrid->setSortingEnabled(false);
    m_opGrid->setTextElideMode(Qt::ElideNone); // "%4d" and "%c_%5d" fill their columns
    m_opGrid->SetTextBkColor(kTextBk);
    // The list scrolls: 16 of its rows show at once.
    m_opGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (m_tpHead != nullptr) m_nLastNext = m_tpHead->nNext;
}

fl_CFaultList::~fl_CFaultList() = default;

// Row 0 is the header, so row starts at 1. The slot must lie in the ring and m_tpLog must be set;
// both hold for slots taken from fl_tRange.
void fl_CFaultList::vFillRow(int row, int slot) {
    mcr_CGridCtrl& g = *m_opGrid;
    const OD_TAlmLog& r = m_tpLog[slot];
    const int large = m_tModule.nLarge;
    g.SetRowHeight(row, scf::nScale(large, kRowHeight));
    // vRefresh reads the slot back from here; without it a row could not be matched to its record
    // once the ring has gone round.
    g.SetItemData(row, kColNumber, slot);
    g.SetItemText(row, kColNumber, sPrintf("%4d", row, 0, 0));
    g.SetItemFormat(row, kColNumber, bh_kDtCenter | kLine);
    g.SetItemState(row, kColNumber, bh_kStReadOnly);
    g.SetItemBkColour(row, kColNumber, kTextBk);
    // Sources other than F and G print as a blank: source X with code 80003 gives " _80003".
    const int kind = r.nSource == 'F' || r.nSource == 'G' ? r.nSource : ' ';
    char code[32];
    std::snprintf(code, sizeof code, "%c_%5d", kind, r.nCode);
    g.SetItemText(row, kColCode, QString::fromLatin1(code));
    g.SetItemFormat(row, kColCode, bh_kDtCenter | kLine);
    g.SetItemBkColour(row, kColCode, kCodeBk);
    char text[sizeof r.szText] = {};
    // The last byte of the zeroed buffer is left alone, so the text is terminated even when the
    // record's field is full.
    std::memcpy(text, r.szText, sizeof text - 1);
    g.SetItemText(row, kColMessage, QStringLiteral(" ") + QString::fromUtf8(text));
    g.SetItemFormat(row, kColMessage, bh_kDtLeft | kLine);
    const bool active = r.nState == kStateActive;
    g.SetItemBkColour(row, kColMessage, active ? kActiveBk : scf::kWhite);
    g.SetItemFgColour(row, kColMessage, active ? scf::kWhite : kBlack);
    g.SetItemText(row, kColDate, sPrintf("%02d/%02d/%02d", r.nYear % kYearDigits, r.ucMonth, r.ucDay));
    g.SetItemText(row, kColTime, sPrintf("%02d:%02d:%02d", r.ucHour, r.ucMinute, r.ucSecond));
    for (int c : {kColDate, kColTime}) {
        g.SetItemFormat(row, c, bh_kDtCenter | kLine);
        g.SetItemBkColour(row, c, kDateBk);
    }
    // The number column stays out of this loop: it is read-only but not fixed, and it is the
    // column vFocusNewest puts the focus on.
    for (int c = kColCode; c < kCols; ++c)
        g.SetItemState(row, c, bh_kStFixed);
}

void fl_CFaultList::vRebuild() {
    m_tpLog = OD_tpGetAlmLog();
    m_tpHead = OD_tpGetAlmLogPtr();
    mcr_CGridCtrl& g = *m_opGrid;
    const int large = m_tModule.nLarge;
    // Without a head the range is empty and the grid shows its header alone.
    const fl_TRange range = m_tpHead != nullptr ? fl_tRange(*m_tpHead, m_tpLog) : fl_TRange{};
    g.SetRowCount(1 + range.nCount);
    g.SetColumnCount(kCols);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(0);
    g.SetRowHeight(0, scf::nScale(large, kHeaderHeight));
    for (int c = 0; c < kCols; ++c) {
        g.SetColumnWidth(c, scf::nScale(large, kColWidth[c]));
        g.SetItemText(0, c, QString::fromUtf8(kHeader[c][m_tModule.nLang == scf::kKorean ? 0 : 1]));
        g.SetItemFormat(0, c, bh_kDtCenter | kLine);
        g.SetItemBkColour(0, c, scf::kFixedBk);
        g.SetItemFgColour(0, c, scf::kFixedText);
    }
    m_nRows = range.nCount;
    // Row j shows the (j - 1)th slot after the first, going round: first slot 120 and row 15 give
    // 134 % 130 = slot 4.
    for (int j = 1; j <= range.nCount; ++j)
        vFillRow(j, (range.nFirst + j - 1) % OD_kAlmLogSlots);
    if (large != 0) {
        const QFont cell = scf::oCellFont(kLargeFontHeight, kLargeFontWidth, scf::kWeightNormal);
        const QFont head = scf::oCellFont(kLargeFontHeight, kLargeFontWidth, scf::kWeightEmphasis);
        for (int r = 0; r <= m_nRows; ++r)
            for (int c = 0; c < kCols; ++c)
                g.SetItemFont(r, c, r == 0 ? head : cell);
    }
    if (m_tpHead != nullptr) m_nLastNext = m_tpHead->nNext;
}

void fl_CFaultList::vFocusNewest() {
    if (m_nRows == 0) return;
    if (m_nRows > kFlVisibleRows) m_opGrid->scrollToBottom();
    m_opGrid->SetFocusCell(m_nRows, kColNumber);
}

void fl_CFaultList::vShow() {
    // Built again at each show, so the grid does not depend on refreshes while it was hidden.
    vRebuild();
    m_opGrid->show();
    vFocusNewest();
}

void fl_CFaultList::vHide() {
    m_opGrid->hide();
}

void fl_CFaultList::vRefresh() {
    if (OD_nIsAlmChange() == 0 || m_tpHead == nullptr) return;
    // Cleared before the log is read, so a change flagged from here on leads to another refresh.
    OD_vClearAlmChange();
    if (m_tpHead->nNext == m_nLastNext) {
        // No record was added: only alarms that cleared change, from red to white.
        for (int row = 1; row <= m_nRows; ++row) {
            const int slot = static_cast<int>(m_opGrid->GetItemData(row, kColNumber));
            // Skips alarms that are still active and rows that are not red, leaving the ones that
            // cleared since they were drawn. No row turns red here, because a new alarm arrives as
            // a new record.
            if (m_tpLog[slot].nState == kStateActive ||
                m_opGrid->GetItemBkColour(row, kColMessage) != kActiveBk)
                continue;
            m_opGrid->SetItemBkColour(row, kColMessage, scf::kWhite);
            m_opGrid->SetItemFgColour(row, kColMessage, kBlack);
            m_opGrid->RedrawCell(row, kColMessage);
        }
        return;
    }
    vRebuild();
    vFocusNewest();
    m_opGrid->viewport()->update();
}

int fl_CFaultList::nWndProc(UINT message, WPARAM wParam, LPARAM) {
    // The low word of wParam tells how the window was activated; the high word is masked off
    // because it carries the minimised state.
    if (message == WM_ACTIVATE && (wParam & 0xFFFF) == kWaActive) {
        m_opGrid->setFocus();
        return 1;
    }
    if (message == WM_KEYDOWN && wParam == VK_F2 && OD_nGetSysPrio() >= kFlClearLevel) {
        OD_vClearAlmLog();
        vShow();
    }
    return 0;
}
