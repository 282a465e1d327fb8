// The cell grid of the editor: rows of cells, each holding at most one element (a box covering several
// cells is entered in every cell it covers). Column 0 is the left rail, 1 .. columns - 2 the cells (the last
// of them the coil column), columns - 1 the right rail.
#pragma once

#include "LadderObjects.h"

#include <memory>
#include <vector>

inline constexpr int kLadderColumns = 11;
inline constexpr int kLadderRows = 200;

class LadderGrid {
public:
    LadderGrid(int columns = kLadderColumns, int rows = kLadderRows);

    int columns() const { return columns_; }
    int rows() const { return static_cast<int>(cells_.size()); }
    int coilColumn() const { return columns_ - 2; }

    bool valid(int col, int row) const { return col >= 0 && col < columns_ && row >= 0 && row < rows(); }
    // The element of a cell; null when empty or out of range.
    DummyObject* get(int col, int row) const;
    const std::shared_ptr<DummyObject>& cell(int col, int row) const;
    // false (nothing changed) out of range.
    bool set(int col, int row, std::shared_ptr<DummyObject> obj);

    void insertRows(int before, int count);
    void removeRows(int at, int count);
    void grow(int count) { insertRows(rows(), count); }
    // Widens by `count` columns before the right rail; a narrowing is refused with a message.
    bool widen(int count);

private:
    int columns_;
    std::vector<std::vector<std::shared_ptr<DummyObject>>> cells_;
};
