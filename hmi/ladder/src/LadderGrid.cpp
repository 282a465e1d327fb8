/*
 * Stores the ladder cells as rows of shared pointers, so one object can occupy several cells at
 * once. Reads and writes outside the grid get an empty or false answer without touching the
 * storage, and inserting rows or widening keeps every row columns_ cells long.
 */
#include "LadderGrid.h"

#include "LadderMessage.h"

#include <algorithm>

namespace {
// cell returns a reference, so its answer for a position outside the grid must be an object that
// outlives the call.
const std::shared_ptr<DummyObject> kEmpty;
}

// At least three columns, because widen inserts at end() - 2 and needs two cells behind that
// point.
LadderGrid::LadderGrid(int columns, int rows) : columns_(std::max(columns, 3)) {
    grow(std::max(rows, 0));
}

DummyObject* LadderGrid::get(int col, int row) const {
    return cell(col, row).get();
}

const std::shared_ptr<DummyObject>& LadderGrid::cell(int col, int row) const {
    if (col < 0 || col >= columns_ || row < 0 || row >= rows()) return kEmpty;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

bool LadderGrid::set(int col, int row, std::shared_ptr<DummyObject> obj) {
    if (col < 0 || col >= columns_ || row < 0 || row >= rows()) return false;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(obj);
    return true;
}

void LadderGrid::insertRows(int before, int count) {
    if (count <= 0) return;
    before = std::clamp(before, 0, rows());
    cells_.insert(cells_.begin() + before, static_cast<std::size_t>(count),
                  std::vector<std::shared_ptr<DummyObject>>(static_cast<std::size_t>(columns_)));
}

void LadderGrid::removeRows(int at, int count) {
    if (at < 0 || at >= rows() || count <= 0) return;
    count = std::min(count, rows() - at);
    cells_.erase(cells_.begin() + at, cells_.begin() + at + count);
}

bool LadderGrid::widen(int count) {
    if (count < 0) {
        lvxMessage("축소 기능은 제공되지 않습니다!");
        return false;
    }
    for (auto& row : cells_) {
        // New cells go before the coil column: coils and the right rail stay the last two columns.
        row.insert(row.end() - 2, static_cast<std::size_t>(count), nullptr);
    }
    columns_ += count;
    return true;
}
