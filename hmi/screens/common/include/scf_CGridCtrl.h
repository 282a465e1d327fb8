// The grid of the grid screens: H2's grid with the frame's look and key forwarding.
//
// So that the shell's soft keys and screen keys work while a grid has the focus, the grid does its own key
// handling first and then sends the key to the host window (synchronously, as the shell's own keys): Ctrl,
// Esc and F1-F9 as WM_KEYDOWN and WM_KEYUP in every grid screen, the screen's further keys as it adds them,
// Alt and F10 as WM_SYSKEYDOWN and WM_SYSKEYUP. A key so sent is not handed on by Qt as well.
#pragma once

#include "bh_CGridBase.h"
#include "scf_Frame.h"

#include <bitset>

namespace scf {

// A colour as RGB(r, g, b) gives it (0x00BBGGRR).
constexpr COLORREF ulRgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}

// The shared look: fixed cells, and the focus cell of an editable grid.
inline constexpr COLORREF kFixedBk = 0xDCDCDC;   // RGB(220, 220, 220)
inline constexpr COLORREF kFixedText = 0x303030; // RGB(48, 48, 48)
inline constexpr COLORREF kFocusBk = 0xFF0000;   // RGB(0, 0, 255)
inline constexpr COLORREF kFocusText = 0xFFFFFF; // RGB(255, 255, 255)
inline constexpr COLORREF kWhite = 0xFFFFFF;

class CGridCtrl : public bh_CGridBase {
public:
    CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* host);

    void SetInitData(MAP_CMapMnger* map, int language);
    int GetSelectedRow() const { return GetFocusRow(); }
    int GetSelectedColumn() const { return GetFocusCol(); }
    // Keys sent on besides Ctrl, Esc and F1-F9: as key-down and key-up, or as key-down only.
    void vForwardKey(UINT key, bool up = true);
    // The focus colours on every editable cell, the fixed colours on the fixed ones.
    void vApplyLook();

    // The edit commit's text rule: equal to the cell's text, or empty, changes nothing.
    bool bUnchanged(int row, int col, const QString& text) const;

protected:
    void OnKeyDown(UINT key, QKeyEvent* e) override;
    void OnKeyUp(UINT key, QKeyEvent* e) override;
    void OnSysKeyDown(UINT key, QKeyEvent* e) override;
    void OnSysKeyUp(UINT key, QKeyEvent* e) override;
    // A screen's own handling after the grid's cursor movement and before the key goes to the host.
    virtual void vAfterKeyDown(UINT key) { (void)key; }

    // Tab belongs to the screens (sent on to the host or ignored), never to Qt's focus chain.
    bool focusNextPrevChild(bool) override { return false; }

    bool bForwardsDown(UINT key) const;
    bool bForwardsUp(UINT key) const;
    void vSend(UINT message, UINT key);

    MAP_CMapMnger* m_opMap = nullptr;
    MAP_TData* m_tpMap = nullptr;
    MAP_TBData* m_tpBMap = nullptr;
    int m_nLang = kEnglish;

private:
    std::bitset<256> m_aDown, m_aUp;
};

} // namespace scf
