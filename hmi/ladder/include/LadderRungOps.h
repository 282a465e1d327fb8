// Operations on whole rungs and on addresses across a program, over its grid: the cursor and the scrolled
// window, the editability guard and the re-check after a change, line and item insertion, going to a rung
// or step, find, replacing one element's address, the address shift, copy, cut, paste and delete of rung
// ranges with the process-wide rung clipboard, laying a read program into the grid, rebuilding before saving.
#pragma once

#include "LadderGridEdit.h"

#include <memory>
#include <string>
#include <vector>

// The rung clipboard of the process: copied rung heads (rows relative to the first) and their cells.
struct LadderRungClipboard {
    std::vector<std::unique_ptr<Head>> rungs;
    LadderGrid cells{3, 0};
    int height = 0;
    int widest = 0;
    bool empty() const { return rungs.empty(); }
    void clear();
};
LadderRungClipboard& LadderClipboard();

class LadderRungOps {
public:
    static constexpr int kGrowRows = 20; // rows the grid grows by when the cursor passes its end

    explicit LadderRungOps(LadderGridEdit& edit) : edit_(edit) {}
    LadderGridEdit& edit() { return edit_; }

    // ---- Cursor and scrolling
    int cursorCol = 1, cursorRow = 0;
    int firstVisibleColumn = 0, visibleColumns = 0, visibleRows = 0;
    bool rowsLocked = false; // set by the first monitoring pass: the rows no longer grow
    bool incomplete = false; // some rung is incomplete

    // Clamped into the grid; true when it moved.
    bool setCursor(int col, int row);
    // A point in logical units of the view: the cell, accepted for 1 <= column < columns - 1 and row >= 0;
    // the grid grows by 20 rows until it covers the row, unless the rows are locked.
    bool cellOfPoint(int x, int y, int& col, int& row);
    // The cursor moved by keys: columns 0 .. columns - 1, rows from 0; the last row grows the grid.
    bool moveCursor(int col, int row);
    // Scrolls so that the row and column are visible; true when the window moved.
    bool keepVisible(int col, int row);

    // ---- Guards and small commands
    // The rung of the cursor row must be editable ("편집할 수 없는 렁입니다!").
    bool editable(int row) const;
    // After an element change: the rung checked again and the incomplete flag refreshed.
    void changed(Head* rung);
    // A "B", "C" or "E" operand of a box changed: every "D" operand of the box is emptied (number 0).
    static void operandChanged(LadderFuncEnt& box, std::size_t operand);
    // A box of the rung grew taller than the space before the next rung: rows go in below it, so that the
    // next rung starts after the box.
    void boxGrew(Head* rung);
    bool lineInsert() { return edit_.rowsAfterRung(cursorRow, 1); }
    bool lineDelete() { return edit_.rowsAfterRung(cursorRow, -1); }
    bool itemInsert();

    // ---- Navigation and find
    // By number from 1, or by step; the cursor row moves there, its column stays. false when no such rung.
    bool gotoRung(int number, bool byStep);
    // An address text (or a function name of the instruction set): the next match after the cursor, then
    // from the top; the cursor moves onto it.
    bool find(const std::string& text);
    // The contact or coil under the cursor showing `from` gets the address `to`.
    bool replace(const std::string& from, const std::string& to, bool moveComments);
    // Bit addresses s .. e moved to d; 1 when done (also with nothing to move), 0 with a message.
    int shift(const std::string& s, const std::string& e, const std::string& d, bool moveComments);

    // ---- Rung ranges (numbers from 1)
    bool copy(int first, int last);
    bool cut(int first, int last, bool removeSpace);
    bool paste();
    // Deletes the rung of index `number` (from 0), optionally copying it first and moving the rest up.
    bool deleteRung(int number, bool copyFirst, bool moveUp);
    bool deleteRange(int first, int last, bool moveUp);

    // ---- Program
    // A program just read laid into the grid (not while the rows are locked).
    bool layIntoGrid();
    // Every rung's graph built again from its cells; the incomplete flag refreshed.
    void rebuildBeforeSave();

private:
    bool rangeOk(int first, int last) const;
    void refreshIncomplete() { incomplete = edit_.program().firstIncomplete() >= 0; }
    LadderGridEdit& edit_;
};
