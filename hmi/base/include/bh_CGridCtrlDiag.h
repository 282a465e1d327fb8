// The bit grid of the diagnosis tabs (and its twin on the status screen): shows 32-bit words as bit
// patterns or numbers and writes an entry's value into its map word. Values are never edited in place;
// Enter and a double click ask the module for the keypad input.
#pragma once

#include "bh_CGridBase.h"

#include <string>

struct MAP_TData;
struct MAP_TBData;
class MAP_CMapMnger;
struct bh_TpmrData;

inline constexpr int bh_kBitPatternLen = 35; // "00000000-00000000-00000000-00000000"

class bh_CGridCtrlDiag : public bh_CGridBase {
public:
    bh_CGridCtrlDiag(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~bh_CGridCtrlDiag() override;

    void SetInitData(MAP_CMapMnger* map, int language);
    int GetSelectedRow() const { return GetFocusRow(); }
    int GetSelectedColumn() const { return GetFocusCol(); }
    int bh_bDataUpdate(int row, int col, int value);
    // Sets or clears one bit of the entry's word in one atomic step, so that a bit another writer (the PLC,
    // the real-time side) changes at the same moment is kept; the limits apply to the word with the change.
    int bh_bBitUpdate(int row, int col, int bit, bool on);
    static void bh_vDECtoBIN(int value, char* out); // out: at least 36 bytes
    int bh_bBINtoDEC(const char* text, int& value);
    static int bh_nBINtoDEC(const QString& text);
    static int bh_nHEXtoDEC(const char* text);
    void OnEndEditCell(int row, int col, const QString& text) override;

    bool bNumberGrid() const { return m_bNumbers; }
    void vSetNumberGrid(bool on) { m_bNumbers = on; }

    MAP_CMapMnger* m_opMap = nullptr;
    MAP_TData* m_tpMap = nullptr;
    MAP_TBData* m_tpBMap = nullptr;
    int m_nLanguage = 1;
    int m_nSelRow = -1;
    int m_nSelCol = -1;

protected:
    void PrintHeader(QPainter* painter, const QRect& rect) override;
    void OnKeyDown(UINT key, QKeyEvent* e) override;
    void OnKeyUp(UINT key, QKeyEvent* e) override;
    void OnSysKeyDown(UINT key, QKeyEvent* e) override;
    void OnSysKeyUp(UINT key, QKeyEvent* e) override;
    void OnChar(UINT ch, QKeyEvent* e) override;
    void OnLButtonDblClk(QMouseEvent* e) override;

private:
    bool m_bNumbers = false;
};

// The status screen's bit grid behaves exactly like the diagnosis bit grid.
class bh_CGridCtrlStatus3 : public bh_CGridCtrlDiag {
public:
    using bh_CGridCtrlDiag::bh_CGridCtrlDiag;
};
