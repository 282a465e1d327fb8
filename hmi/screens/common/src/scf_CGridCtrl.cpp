/*
 * Gives a grid its fixed and focus colours and passes chosen keys on to the host window as
 * messages. The constructor marks Control, Escape and F1 to F9 through vForwardKey. The key
 * handlers let the grid react first, then ask bForwardsDown or bForwardsUp and send through vSend.
 * Each handler also takes a null event: the grid's own reaction to the key is then skipped, but a
 * marked key is still sent.
 */
#include "scf_CGridCtrl.h"

#include <QKeyEvent>

namespace scf {

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* host)
    : bh_CGridBase(rows, cols, fixedRows, fixedCols, host) {
    SetFixedBkColor(kFixedBk);
    SetFixedTextColor(kFixedText);
    setFocusPolicy(Qt::StrongFocus);
    // Tab belongs to the screens (sent on or ignored), not to Qt's focus chain.
    setTabKeyNavigation(false);
    // The grids are laid out to their pixel: no scroll bars (the kit's grids show none either).
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
    for (UINT k : {UINT(VK_CONTROL), UINT(VK_ESCAPE)})
        vForwardKey(k);
    for (UINT k = VK_F1; k <= VK_F9; ++k)
        vForwardKey(k);
}

void CGridCtrl::SetInitData(MAP_CMapMnger* map, int language) {
    m_opMap = map;
    m_tpMap = map != nullptr ? map->MAP_tpGetMap() : nullptr;
    m_tpBMap = map != nullptr ? map->MAP_tpGetBMap() : nullptr;
    m_nLang = language;
}

// A key beyond the table is ignored. A second call replaces the key-up choice; the key-down mark
// stays.
void CGridCtrl::vForwardKey(UINT key, bool up) {
    if (key >= m_aDown.size()) return;
    m_aDown.set(key);
    m_aUp.set(key, up);
}

bool CGridCtrl::bForwardsDown(UINT key) const {
    return key < m_aDown.size() && m_aDown.test(key);
}
bool CGridCtrl::bForwardsUp(UINT key) const {
    return key < m_aUp.size() && m_aUp.test(key);
}

// Colours only the cells that exist at the call, so a grid that grows later needs another call.
void CGridCtrl::vApplyLook() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            if (r < GetFixedRowCount() || c < GetFixedColumnCount()) {
                SetItemBkColour(r, c, kFixedBk);
                SetItemFgColour(r, c, kFixedText);
            } else {
                SetItemFocusColours(r, c, kFocusBk, kFocusText);
            }
        }
}

// Empty text counts as unchanged even when the cell holds something.
bool CGridCtrl::bUnchanged(int row, int col, const QString& text) const {
    return text.isEmpty() || text == GetItemText(row, col);
}

void CGridCtrl::vSend(UINT message, UINT key) {
    OD_lSendHostMessage(MsgTarget(), message, key, 0);
}

void CGridCtrl::OnKeyDown(UINT key, QKeyEvent* e) {
    if (e != nullptr) vDefaultKey(e);
    // Runs for every key, forwarded or not, and before the host hears of it.
    vAfterKeyDown(key);
    if (bForwardsDown(key)) {
        vSend(WM_KEYDOWN, key);
        // An accepted event does not travel on to the parent widget.
        if (e != nullptr) e->accept();
    }
}

void CGridCtrl::OnKeyUp(UINT key, QKeyEvent* e) {
    if (e != nullptr) bh_CGridBase::OnKeyUp(key, e);
    if (bForwardsUp(key)) {
        vSend(WM_KEYUP, key);
        if (e != nullptr) e->accept();
    } else if (bForwardsDown(key) && e != nullptr) {
        e->accept(); // the key-down went to the host; its release goes nowhere else
    }
}

void CGridCtrl::OnSysKeyDown(UINT key, QKeyEvent* e) {
    if (e != nullptr) vDefaultKey(e);
    // Alt and F10 are sent whatever vForwardKey has marked.
    if (key == VK_MENU || key == VK_F10) {
        vSend(WM_SYSKEYDOWN, key);
        if (e != nullptr) e->accept();
    }
}

void CGridCtrl::OnSysKeyUp(UINT key, QKeyEvent* e) {
    if (e != nullptr) bh_CGridBase::OnSysKeyUp(key, e);
    if (key == VK_MENU || key == VK_F10) {
        vSend(WM_SYSKEYUP, key);
        if (e != nullptr) e->accept();
    }
}

} // namespace scf
