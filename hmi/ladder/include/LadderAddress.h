// A PLC address value as the ladder files and the editor carry it, and a function box's operand.
//
// Packed form (file steps and symbol keys): area code | number << 8 | bit << 24, so that byte 2 of a step
// is the area code, bytes 3-4 the unsigned 16-bit number and byte 5 the bit.
#pragma once

#include <cstdint>
#include <string>

class LadderAddressDefList;

// Parse modes: the area code is the basic code (contacts, coils) or the function code (operands).
enum ELadderCodeMode : int {
    kLadderModeBasic = 0,
    kLadderModeFunc = 1,
};

inline constexpr std::size_t kLadderLettersMax = 7;
inline constexpr unsigned kLadderBitMax = 31;

struct LadderAddress {
    std::string letters; // upper case, up to 7 characters
    std::uint16_t number = 0;
    std::uint8_t bit = 0;  // 0..31
    std::uint8_t area = 0; // area code of the letters
    std::uint8_t word = 0; // 1: a word address, written without a bit part

    std::uint32_t packed() const {
        return area | (static_cast<std::uint32_t>(number) << 8) | (static_cast<std::uint32_t>(bit) << 24);
    }
    // Sets area, number and bit; letters and word flag stay.
    void unpack(std::uint32_t v) {
        area = static_cast<std::uint8_t>(v);
        number = static_cast<std::uint16_t>(v >> 8);
        bit = static_cast<std::uint8_t>(v >> 24);
    }
    // "%s%d" for a word address, "%s%d.%02X" otherwise; empty without letters.
    std::string text() const;
};

// Parses an address text: upper-cased, the leading non-digits (at most 7) the letters, the decimal digits
// up to a "." the number (at most 65535), after the "." the bit in hexadecimal (at most 31). A text without
// digits keeps its letters with number 0 and bit 0. The area code is the basic (mode 0) or function code
// (mode 1) of the letters' record (0 when none); the word flag is the mode. false (and `out` unchanged)
// for a text that is no address: more letters, digits outside the range, a bad bit part. `hasBit` tells
// whether a bit part was read.
bool LadderParseAddress(const std::string& text, int mode, const LadderAddressDefList& defs,
                        LadderAddress& out, bool* hasBit = nullptr);

// Operand kind codes of operand steps (byte 1).
enum ELadderOperandKind : std::uint8_t {
    kLadderOperandNone = 0,    // not yet entered
    kLadderOperandConst = 129, // the editor's plain constant
    kLadderOperandConst2 = 131,
    kLadderOperandConst3 = 195,
    kLadderOperandAddress = 144, // the editor's plain address
    kLadderOperandAddress2 = 208,
};
inline bool LadderIsConstantKind(std::uint8_t k) {
    return k == kLadderOperandConst || k == kLadderOperandConst2 || k == kLadderOperandConst3;
}
inline bool LadderIsAddressKind(std::uint8_t k) {
    return k == kLadderOperandAddress || k == kLadderOperandAddress2;
}

struct LadderOperand : LadderAddress {
    std::uint8_t kind = kLadderOperandNone;
    // A constant operand's value is its packed form.
    std::int32_t constant() const { return static_cast<std::int32_t>(packed()); }
    void setConstant(std::int32_t v) {
        letters.clear();
        unpack(static_cast<std::uint32_t>(v));
    }
};
