// The PLC's I/O exchange: four slots between the I/O image "MAP_IO" (or the type-2 I/O board) and the
// PLC's X and Y words, configured once from the system map.
//
//   type 1, 3  X first + k <- MAP_IO bytes 4k..,       Y first + k -> MAP_IO bytes 256 + 4k..  (k < 8)
//   type 4     X first + k <- MAP_IO bytes 128 + 4k..,  Y first + k -> MAP_IO bytes 384 + 4k..
//   type 2     the I/O board: four input words (inverted) and four output words; two when the count is 2
//   other      no exchange
// Words outside the 256-word X and Y areas are never exchanged (the slot's first word and count come from
// the map). A type-2 slot without a board (count of 0 or less, or a failed mapping) exchanges nothing.
#pragma once

#include "MAP_TData.h"
#include "PLC_IBoard.h"

#include <cstdint>

class CPLCIO {
public:
    static constexpr int kSlots = 4;
    static constexpr int kTypes = 4; // the types with an exchange: 1 to 4
    static constexpr std::size_t kIoImageBytes = 512;
    // More consecutive faulty cycles than this set the board fault bit.
    static constexpr std::int32_t kFaultLimit = 300;

    enum EType : std::int32_t {
        kTypeNone = 0,
        kTypeImage = 1,
        kTypeBoard = 2,
        kTypeImage3 = 3,
        kTypeImageHigh = 4
    };
    struct TSlot {
        std::int32_t lType;
        std::int32_t lFirst;
        std::int32_t lCount;
    };

    // Reads the four slots (doubles 43878/43886/43894 + slot); without any typed slot, slot 0 becomes
    // {type 1, first word 0, count 4}.
    void vConfigure(const MAP_TData& map);
    const TSlot& slot(int i) const { return m_aSlot[i]; }
    // The slot of a type (1-4) when one has it (the last such slot), else -1.
    int nTypeSlot(int type) const { return m_anTypeSlot[type - 1]; }
    // True when a type-2 slot is configured with a count of 1 or more: the board window must be mapped.
    bool bNeedsBoard() const;
    // The mapped board (nullptr: none); not owned.
    void vAttachBoard(PLC_IBoard* board) { m_pBoard = board; }
    PLC_IBoard* pBoard() const { return m_pBoard; }
    void vInitBoard();

    void vInput(MAP_TData& map, const std::uint8_t* io);
    void vOutput(MAP_TData& map, std::uint8_t* io, bool stop);

    std::int32_t lFaults() const { return m_lFaults; }
    void vClearFaults() { m_lFaults = 0; }

private:
    void vImageIn(MAP_TData& map, const TSlot& s, const std::uint8_t* from);
    void vImageOut(const MAP_TData& map, const TSlot& s, std::uint8_t* to);
    void vBoardIn(MAP_TData& map, const TSlot& s);
    void vBoardOut(const MAP_TData& map, const TSlot& s, bool stop);

    PLC_IBoard* m_pBoard = nullptr;
    int m_anTypeSlot[kTypes] = {-1, -1, -1, -1};
    TSlot m_aSlot[kSlots] = {};
    std::int32_t m_lFaults = 0;
};
