// The PLC's I/O slots over a private system map and I/O image, and the type-2 board through the
// simulated board.
#include "MapLayout.h"
#include "PLC_CIO.h"

#include "qv/sim/io_board.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using MAP_Layout::rdSys;

// The driver's register access, reaching the simulated board.
class SimBoardAccess : public PLC_IBoard {
public:
    // Holds the board by reference, so the board must outlive this object.
    explicit SimBoardAccess(qv::sim::IoBoard& b) : board(b) {}
    std::uint8_t ucRead(std::uint8_t reg) override { return board.read(reg); }
    void vWrite(std::uint8_t reg, std::uint8_t value) override { board.write(reg, value); }
    // Records the pause instead of sleeping. waitAfter is overwritten on each call, so it tells
    // the position of the last wait only, while waits keeps them all.
    void vWaitMs(unsigned ms) override {
        waits.push_back(ms);
        waitAfter = board.writes().size();
    }
    qv::sim::IoBoard& board;
    std::vector<unsigned> waits;
    std::size_t waitAfter = 0; // register writes made before the wait
};

// The map and the image start zeroed, so a slot that a test does not set has type, first word and
// count 0.
struct Fixture {
    std::unique_ptr<MAP_TData> map = std::make_unique<MAP_TData>();
    std::uint8_t io[CPLCIO::kIoImageBytes] = {};
    CPLCIO plc;

    // Slot settings lie in three parallel runs of doubles in the system map, indexed by slot
    // number. The tests fill them before vConfigure, which is handed the map.
    void slot(int i, double type, double first, double count) {
        rdSys(*map, MAP_Layout::kdPLCSlotType + i) = type;
        rdSys(*map, MAP_Layout::kdPLCSlotFirst + i) = first;
        rdSys(*map, MAP_Layout::kdPLCSlotCount + i) = count;
    }
    // Assembles four image bytes, low byte first: bytes 1, 2, 3, 4 give 0x04030201. The top byte
    // is widened to unsigned before the shift, since a value of 128 or more would otherwise reach
    // the sign bit of an int. The index must leave three more bytes in the image.
    std::uint32_t ioWord(std::size_t byte) const {
        return static_cast<std::uint32_t>(io[byte]) | (io[byte + 1] << 8) | (io[byte + 2] << 16) |
               (static_cast<std::uint32_t>(io[byte + 3]) << 24);
    }
    // The constant is a byte offset, hence the step through a byte pointer. The result refers into
    // the map itself, so a later call sees what the driver has written since.
    std::uint32_t& boardFault() {
        return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(map.get()) +
                                                 MAP_Layout::kbPLCBoardFault);
    }
};

// Which X words come from which input bytes, and which Y words go to which output bytes.
TEST(PlcIoSlots, SlotTypes) {
    struct Slot {
        double type, first, count;
    };
    struct Case {
        const char* what;
        std::vector<Slot> slots;                        // slots 0.. (the rest 0)
        std::vector<std::pair<int, std::size_t>> words; // X/Y word n <-> image byte (inputs; outputs + 256)
    };
    // The limits cut rather than wrap: first word 254 with count 8 leaves only X254 and X255. The
    // last case shows that the doubles are not simply truncated: 0.999995, 6.999995 and 1.999995
    // must act as type 1, first word 7, count 2, where truncation would give 0, 6 and 1.
    const Case cases[] = {
        {"no slot typed: four words of type 1", {}, {{0, 0}, {1, 4}, {2, 8}, {3, 12}}},
        {"type 1 takes at most 8 words",
         {{1, 10, 20}},
         {{10, 0}, {11, 4}, {12, 8}, {13, 12}, {14, 16}, {15, 20}, {16, 24}, {17, 28}}},
        {"type 1 of count 0", {{1, 10, 0}}, {}},
        {"type 1 of a negative count", {{1, 10, -3}}, {}},
        {"type 3", {{0, 0, 0}, {3, 2, 1}}, {{2, 0}}},
        {"type 4 at the image's upper half", {{4, 0, 2}}, {{0, 128}, {1, 132}}},
        {"type 5 exchanges nothing", {{5, 0, 4}}, {}},
        {"first word near the end of X", {{1, 254, 8}}, {{254, 0}, {255, 4}}},
        {"first word beyond X", {{1, 300, 2}}, {}},
        {"negative first word", {{1, -2, 2}}, {}},
        {"two type-1 slots: the last one", {{1, 0, 1}, {1, 5, 1}}, {{5, 0}}},
        {"doubles just below the integer", {{0.999995, 6.999995, 1.999995}}, {{7, 0}, {8, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case keeps slots and words of one case out of the next.
        Fixture f;
        for (std::size_t i = 0; i < c.slots.size(); ++i)
            f.slot(static_cast<int>(i), c.slots[i].type, c.slots[i].first, c.slots[i].count);
        // Neighbouring bytes differ, so a shifted or swapped word shows. Byte 0 holds 1, which
        // tells a copied first word from an untouched X word; byte 255 wraps to 0.
        for (std::size_t b = 0; b < 256; ++b)
            f.io[b] = static_cast<std::uint8_t>(b + 1);
        // The high bits keep even Y0 different from an output word that was never written.
        for (int n = 0; n < 256; ++n)
            f.map->ulY[n] = 0xA0000000u + static_cast<std::uint32_t>(n);
        f.plc.vConfigure(*f.map);
        f.plc.vInput(*f.map, f.io);
        f.plc.vOutput(*f.map, f.io, false);
        // Expectations start at 0 and only the listed words are filled in, so the loops below also
        // catch a word copied to a place where none belongs.
        std::vector<std::uint32_t> x(256, 0), out(256, 0);
        for (const auto& [n, byte] : c.words) {
            x[n] = f.ioWord(byte);
            out[byte] = 0xA0000000u + static_cast<std::uint32_t>(n);
        }
        for (int n = 0; n < 256; ++n)
            EXPECT_EQ(f.map->ulX[n], x[n]) << "X" << n;
        for (std::size_t b = 0; b < 256; b += 4)
            EXPECT_EQ(f.ioWord(256 + b), out[b]) << "output byte " << 256 + b;
    }
}

// The board's initialisation, input and output sequences, register by register.
TEST(PlcIoBoard, RegisterSequences) {
    using W = std::vector<std::pair<std::uint8_t, std::uint8_t>>;
    const W init = {
        {0x00, 0x41}, {0x1F, 0x20}, // then 1 ms
        {0x02, 0x41}, {0x2F, 0x00}, {0x3F, 0x00}, {0x4F, 0x1C}, {0x0C, 0xFF}, {0x0D, 0xFF}, {0x0E, 0xFF},
        {0x0F, 0xFF}, {0x06, 0xFF}, {0x07, 0xFF}, {0x08, 0xFF}, {0x09, 0xFF}, {0x0A, 0xFF}, {0x0B, 0xFF},
        {0x16, 0x88}, {0x26, 0x80}, {0x36, 0x88}, {0x46, 0x80}, {0x12, 0xC8}, {0x13, 0xC8}, {0x14, 0xC8},
        {0x15, 0xC8}, {0x22, 0xC9}, {0x23, 0xC9}, {0x24, 0xC9}, {0x25, 0xC9}, {0x32, 0xA8}, {0x33, 0xA8},
        {0x34, 0xA8}, {0x35, 0xA8}, {0x42, 0xA9}, {0x43, 0xA9}, {0x44, 0xA9}, {0x45, 0xA9}, {0x10, 0xA5},
        {0x20, 0x99}, {0x11, 0x59}, {0x30, 0xA5}, {0x31, 0x59}, {0x40, 0x95}, {0x41, 0x59}, {0x9F, 0xFF},
        {0xAF, 0xFF}, {0x00, 0x00},
    };
    // The list holds writes only, and it is compared in full, so the repeated pair for registers
    // 0x20 and 0x21 is part of the expected sequence.
    const W input = {{0x20, 0x55}, {0x21, 0x59}, {0x40, 0x55}, {0x41, 0x59}, {0x20, 0x95},
                     {0x21, 0x55}, {0x20, 0x95}, {0x21, 0x55}, {0x40, 0x95}, {0x41, 0x55}};
    W output = {{0x10, 0x95}, {0x11, 0x5A}, {0x30, 0x95}, {0x31, 0x5A}};
    const std::uint32_t y[4] = {0x04030201, 0x08070605, 0x0C0B0A09, 0x100F0E0D};
    // First register of each output word; its four bytes follow low byte first. For k = 1 and i =
    // 2 that is register 0x1D with 0x07, the third byte of 0x08070605.
    const std::uint8_t outReg[4] = {0x17, 0x1B, 0x37, 0x3B};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
            output.emplace_back(static_cast<std::uint8_t>(outReg[k] + i),
                                static_cast<std::uint8_t>(y[k] >> (8 * i)));
    output.insert(output.end(), {{0x10, 0x95}, {0x11, 0x66}, {0x30, 0x95}, {0x31, 0x66}});

    Fixture f;
    qv::sim::IoBoard board;
    board.write(0x00, 0x08); // a bit the read-modify-write must keep
    // Drops the preset write from the record but leaves the register's value, so the comparison
    // starts with the driver's own first write.
    board.clearWrites();
    SimBoardAccess access(board);
    f.slot(0, 2, 10, 4);
    f.plc.vConfigure(*f.map);
    ASSERT_TRUE(f.plc.bNeedsBoard());
    f.plc.vAttachBoard(&access);
    f.plc.vInitBoard();
    W expectInit = init;
    // 0x41 with the preset bit 0x08 kept is 0x49. Only the first write to register 0 keeps it; the
    // closing write is still expected to be plain 0.
    expectInit[0].second = 0x49;
    EXPECT_EQ(board.writes(), expectInit);
    EXPECT_EQ(access.waits, std::vector<unsigned>{1});
    // Two writes came before the wait, so the pause falls between register 0x1F and register 0x02.
    EXPECT_EQ(access.waitAfter, 2u);

    board.clearWrites();
    // The lowest bit alone, the highest bit alone, a mixed pattern and all ones: an inverted
    // input, a reversed bit order or exchanged words would show.
    const std::uint32_t contacts[4] = {0x00000001, 0x80000000, 0x12345678, 0xFFFFFFFF};
    for (int k = 0; k < 4; ++k)
        board.setInput(k, contacts[k]);
    f.plc.vInput(*f.map, f.io);
    EXPECT_EQ(board.writes(), input);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(f.map->ulX[10 + k], contacts[k]);

    board.clearWrites();
    for (int k = 0; k < 4; ++k)
        f.map->ulY[10 + k] = y[k];
    f.plc.vOutput(*f.map, f.io, false);
    EXPECT_EQ(board.writes(), output);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(board.output(k), y[k]);

    // The stop flag: all four output words 0.
    f.plc.vOutput(*f.map, f.io, true);
    // The Y words still hold the values sent before, so these zeros come from the stop flag and
    // not from the map.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(board.output(k), 0u);
}

// The count limits the normal exchange to the first two board words, whereas the stop flag clears
// all four. vInitBoard is not called here; the exchanges are expected to work without it.
TEST(PlcIoBoard, CountOfTwoUsesTheFirstHalf) {
    Fixture f;
    qv::sim::IoBoard board;
    SimBoardAccess access(board);
    f.slot(0, 2, 0, 2);
    f.plc.vConfigure(*f.map);
    f.plc.vAttachBoard(&access);
    for (int k = 0; k < 4; ++k)
        board.setInput(k, 0x100u + k);
    // Marks words beyond the count: reading all four would replace X2 with 0x102.
    f.map->ulX[2] = f.map->ulX[3] = 0xDEAD;
    for (int k = 0; k < 4; ++k)
        f.map->ulY[k] = 0x10u + k;
    f.plc.vInput(*f.map, f.io);
    EXPECT_EQ(f.map->ulX[0], 0x100u);
    EXPECT_EQ(f.map->ulX[1], 0x101u);
    EXPECT_EQ(f.map->ulX[2], 0xDEADu);
    f.plc.vOutput(*f.map, f.io, true); // all four to 0 first
    f.plc.vOutput(*f.map, f.io, false);
    EXPECT_EQ(board.output(0), 0x10u);
    EXPECT_EQ(board.output(1), 0x11u);
    // Y2 holds 0x12, so a normal output that ignored the count would show here.
    EXPECT_EQ(board.output(2), 0u); // kept
    EXPECT_EQ(board.output(3), 0u);

    Fixture none; // a type-2 slot of count 0 wants no board and exchanges nothing
    none.slot(0, 2, 0, 0);
    none.plc.vConfigure(*none.map);
    EXPECT_FALSE(none.plc.bNeedsBoard());
    // A board is attached all the same, so the empty write record below shows that the slot
    // exchanges nothing, not that there was nothing to write to.
    none.plc.vAttachBoard(&access);
    board.clearWrites();
    none.plc.vInput(*none.map, none.io);
    none.plc.vOutput(*none.map, none.io, false);
    EXPECT_TRUE(board.writes().empty());
}

// Every faulty exchange initialises the board again; the 302nd fault in a row sets the fault bit.
TEST(PlcIoBoard, FaultCounting) {
    Fixture f;
    qv::sim::IoBoard board;
    SimBoardAccess access(board);
    f.slot(0, 2, 0, 4);
    f.plc.vConfigure(*f.map);
    f.plc.vAttachBoard(&access);
    board.setInput(0, 0x55);

    // One injected fault is used up per exchange, so the 301 calls below all fail and the next one
    // succeeds.
    board.injectFaults(301);
    for (int i = 0; i < 301; ++i)
        f.plc.vInput(*f.map, f.io);
    // The test never calls vInitBoard itself, so these all come from the faulty exchanges, one for
    // each.
    EXPECT_EQ(board.initialisations(), 301);
    EXPECT_EQ(f.map->ulX[0], 0x55u); // read in either case
    f.plc.vInput(*f.map, f.io);      // a clean exchange: the count starts again
    // Without this restart the second run would continue from 301, and its first fault would
    // already set the bit.
    EXPECT_EQ(f.plc.lFaults(), 0);
    board.injectFaults(302);
    for (int i = 0; i < 301; ++i)
        f.plc.vInput(*f.map, f.io);
    // 301 faults in a row are still within the limit; the next call makes the 302nd.
    EXPECT_EQ(f.boardFault() & MAP_Layout::kPLCBoardFaultBit, 0u);
    f.plc.vInput(*f.map, f.io);
    EXPECT_EQ(f.boardFault(), MAP_Layout::kPLCBoardFaultBit);
    f.plc.vInput(*f.map, f.io); // never cleared here
    EXPECT_EQ(f.boardFault(), MAP_Layout::kPLCBoardFaultBit);
    // The exchange just made had no injected fault left, so the count is back at 0 although the
    // fault bit stays set.
    EXPECT_EQ(f.plc.lFaults(), 0);
}

} // namespace
