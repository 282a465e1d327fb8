// Live element states: the PLC words behind the addresses of the visible contacts, coils and box operands,
// read from the system map and the backup map, and the change-detection slots that decide whether the
// view must be repainted.
#pragma once

#include "LadderGridEdit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LadderLiveStates {
public:
    static constexpr int kSlotColumns = 20; // columns from 20 on are not tracked
    static constexpr int kSlotRows = 2000;  // rows 2000 apart share a slot
    static constexpr unsigned kLiveColour = 0xff00ff;

    LadderLiveStates();

    // The maps as the view was given them (whole MAP_TData and MAP_TBData); null: nothing is read.
    void setMaps(const void* systemMap, const void* backupMap) {
        system_ = static_cast<const std::uint32_t*>(systemMap);
        backup_ = static_cast<const std::uint32_t*>(backupMap);
    }
    // The value of an address text ("X12.3", "D100", ...): the word of its area, or its bit for X, Y, G, F
    // and R; none for a text naming no area or a number outside its area's range.
    std::optional<std::int32_t> read(const std::string& text) const;

    // The slot of a cell; -1 for an untracked column.
    static int slot(int col, int row);

    // One pass over the visible rows [firstRow, firstRow + rows): locks the grid's rows, then (with maps)
    // gives every contact and coil its state and every box operand its value (reset: all off, values
    // hidden); `invalidate` is called once when anything changed. True when something changed.
    bool pass(LadderGridEdit& edit, int firstRow, int rows, bool reset, bool& rowsLocked,
              const std::function<void()>& invalidate = {});

private:
    bool record(int slot, std::int32_t value);
    const std::uint32_t* system_ = nullptr;
    const std::uint32_t* backup_ = nullptr;
    std::vector<std::int32_t> current_, previous_;
};
