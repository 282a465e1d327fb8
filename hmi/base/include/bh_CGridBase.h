// The grid of the built-in screens on QTableWidget: what the screens use of a grid kit. Row 0 (and column 0
// where asked) are the fixed header cells; every cell keeps its state bits, one data word, its colours,
// its focus colours and its text format. An in-place edit never writes the cell itself: it ends in
// OnEndEditCell, which decides whether the text is taken.
#pragma once

#include "ScreenPlugin.h"

#include <QString>
#include <QTableWidget>

class QPainter;
class QRect;

// Cell state bits.
enum bh_EState : unsigned {
    bh_kStReadOnly = 0x08,
    bh_kStFixed = 0x10,
    bh_kStModified = 0x20,
    bh_kStFocusShown = 0x40, // a focused read-only cell is drawn with the focus colours only with this bit
};
// Text formats of a cell (the drawing kit's flags).
enum bh_EFormat : unsigned {
    bh_kDtLeft = 0x0,
    bh_kDtCenter = 0x1,
    bh_kDtRight = 0x2,
    bh_kDtTop = 0x0,
    bh_kDtVCenter = 0x4,
    bh_kDtSingleLine = 0x20,
};

class bh_CGridBase : public QTableWidget {
public:
    bh_CGridBase(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent = nullptr);
    ~bh_CGridBase() override;

    void SetEditable(bool on) { m_bEditable = on; }
    void SetRowCount(int rows);
    void SetColumnCount(int cols);
    void SetFixedRowCount(int rows) { m_nFixedRows = rows; }
    void SetFixedColumnCount(int cols) { m_nFixedCols = cols; }
    int GetRowCount() const { return rowCount(); }
    int GetColumnCount() const { return columnCount(); }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    int InsertRow(const QString& heading = QString()); // appends; returns the new row
    void DeleteRow(int row);

    void SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    void SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    void SetItemState(int row, int col, unsigned state);
    unsigned GetItemState(int row, int col) const;
    void SetItemBkColour(int row, int col, COLORREF colour);
    COLORREF GetItemBkColour(int row, int col) const;
    void SetItemFgColour(int row, int col, COLORREF colour);
    void SetItemFocusColours(int row, int col, COLORREF bk, COLORREF fg);
    void SetItemFormat(int row, int col, unsigned format);
    unsigned GetItemFormat(int row, int col) const;
    void SetItemFont(int row, int col, const QFont& font);
    void SetRowHeight(int row, int height) { setRowHeight(row, height); }
    void SetColumnWidth(int col, int width) { setColumnWidth(col, width); }
    void SetTextBkColor(COLORREF c) { m_tTextBk = c; }
    void SetFixedBkColor(COLORREF c) { m_tFixedBk = c; }
    void SetFixedTextColor(COLORREF c) { m_tFixedText = c; }

    void SetFocusCell(int row, int col);
    int GetFocusRow() const { return currentRow(); }
    int GetFocusCol() const { return currentColumn(); }
    // The first row below the fixed rows that is at least partly visible.
    int GetTopleftNonFixedRow() const;
    void RedrawCell(int row, int col);
    // Sorts the non-fixed rows by the text of a column, ascending; the rows keep all their cells.
    void SortTextItems(int col);
    bool bCellReadOnly(int row, int col) const;

    // Prints the grid into a PDF file: the page header of the class and the cells page by page.
    bool bPrintToFile(const QString& path);

    // Called by the editor when an in-place edit ends; the text is not in the cell yet.
    virtual void OnEndEditCell(int row, int col, const QString& text);
    // The window the grid passes its keys to (its parent unless set).
    void SetMsgTarget(QWidget* target) { m_opTarget = target; }
    QWidget* MsgTarget() const;

protected:
    // The printed page header; the default draws nothing.
    virtual void PrintHeader(QPainter* painter, const QRect& rect);
    // Key messages as the screens see them; the default hands them to the grid's own key handling.
    virtual void OnKeyDown(UINT key, QKeyEvent* e);
    virtual void OnKeyUp(UINT key, QKeyEvent* e);
    virtual void OnSysKeyDown(UINT key, QKeyEvent* e);
    virtual void OnSysKeyUp(UINT key, QKeyEvent* e);
    virtual void OnChar(UINT ch, QKeyEvent* e);
    virtual void OnLButtonDblClk(QMouseEvent* e);
    void vDefaultKey(QKeyEvent* e) { QTableWidget::keyPressEvent(e); }
    void vDefaultDblClk(QMouseEvent* e) { QTableWidget::mouseDoubleClickEvent(e); }

    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    friend class bh_CGridDelegate;
    QTableWidgetItem* tpItem(int row, int col) const;
    void vApplyFlags(int row, int col);

    bool m_bEditable = true;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    COLORREF m_tTextBk = 0xFFFFFF;
    COLORREF m_tFixedBk = 0xDCDCDC;
    COLORREF m_tFixedText = 0x000000;
    QWidget* m_opTarget = nullptr;
};

QColor bh_oColour(COLORREF c);
UINT bh_uQtKeyToVk(const QKeyEvent* e);
