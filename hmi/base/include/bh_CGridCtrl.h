// The grid of the parameter tabs and of the status lists: writes an edited value back into the maps and
// into the parameter map file, refusing what the limits or the machine forbid.
#pragma once

#include "bh_CGridBase.h"

struct MAP_TData;
struct MAP_TBData;
class MAP_CMapMnger;
struct bh_TpmrData;

// Rows of the parameter lists: column 0 holds the record, 1 the repeat index, 2 the group.
enum bh_ERowData : int { bh_kColRecord = 0, bh_kColIndex = 1, bh_kColGroup = 2 };
enum bh_EParamCol : int { bh_kColName = 0, bh_kColValue = 1, bh_kColUnit = 2, bh_kColComment = 3 };

class bh_CGridCtrl : public bh_CGridBase {
public:
    bh_CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~bh_CGridCtrl() override;

    void SetInitData(MAP_CMapMnger* map, int language);
    int GetSelectedRow() const { return GetFocusRow(); }
    int GetSelectedColumn() const { return GetFocusCol(); }
    // 1 written (even when the file write failed), 0 refused.
    int bh_bDataUpdate(int row, double value);
    int bh_bStrDataUpdate(int row, const char* text);
    int bh_bAbsEnc(int number, int axis);
    void bh_vAfterFindScroll(int row);
    void OnEndEditCell(int row, int col, const QString& text) override;

    bh_TpmrData* tpRecord(int row) const;
    int nRowNumber(int row) const; // the number n of the row's value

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

private:
    void vSaveFailed();
};

// Key forwarding shared by the grids: the keys a grid passes on to its parent window.
bool bh_bForwardedKey(UINT key);
bool bh_bForwardedSysKey(UINT key);
void bh_vPrintHeader(bh_CGridBase* grid, QPainter* painter, const QRect& rect);
