// The compiled ladder program as the loader puts it into the shared blocks and the PLC executor runs it.
//
// Both blocks are formats shared between separately built processes: bytes only in a step (no padding, no
// alignment), 32-bit entries in the run tables, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// Block names (created by the kernel manager on the shell's request, filled by the loader).
inline constexpr char kPLCLdrBlockName[] = "PLCSharedLdrData";
inline constexpr char kPLCRunBlockName[] = "PLCSharedRunData";

// One ladder step, 6 bytes, copied unchanged from the ladder file.
struct TPLCLdrData {
    std::uint8_t ucKind;    // 0 basic, 128 functional/structural; operand steps carry other values
    std::uint8_t ucCode;    // instruction code; in an operand step the operand type
    std::uint8_t ucArea;    // address area code (first byte of a constant operand)
    std::uint8_t aucNum[2]; // address, label, subroutine, timer or counter number, unsigned 16-bit LE
    std::uint8_t ucBit;     // bit number within the 32-bit word
};
static_assert(sizeof(TPLCLdrData) == 6);
static_assert(offsetof(TPLCLdrData, ucKind) == 0);
static_assert(offsetof(TPLCLdrData, ucCode) == 1);
static_assert(offsetof(TPLCLdrData, ucArea) == 2);
static_assert(offsetof(TPLCLdrData, aucNum) == 3);
static_assert(offsetof(TPLCLdrData, ucBit) == 5);

// Step kinds and the structural codes the loader looks at.
inline constexpr std::uint8_t kPLCKindBasic = 0;
inline constexpr std::uint8_t kPLCKindFunc = 128;
inline constexpr std::uint8_t kPLCCodeEnd1 = 1;      // end of level 1
inline constexpr std::uint8_t kPLCCodeEnd2 = 2;      // end of level 2
inline constexpr std::uint8_t kPLCCodeLabel = 69;    // 'E': jump label
inline constexpr std::uint8_t kPLCCodeSubStart = 71; // 'G': subroutine start
inline constexpr std::uint8_t kPLCCodeCall = 65;     // 'A': subroutine call (operand: its number)
inline constexpr std::uint8_t kPLCCodeJump = 68;     // 'D': jump (operand: the label number)

// The 16-bit number in bytes 3-4.
inline std::uint16_t PLC_usNumber(const TPLCLdrData& step) {
    return static_cast<std::uint16_t>(step.aucNum[0] | (step.aucNum[1] << 8));
}
// Bytes 2-5 as a signed 32-bit value: the constant of a constant operand.
inline std::int32_t PLC_lConstant(const TPLCLdrData& step) {
    const std::uint32_t v =
        static_cast<std::uint32_t>(step.ucArea) | (static_cast<std::uint32_t>(step.aucNum[0]) << 8) |
        (static_cast<std::uint32_t>(step.aucNum[1]) << 16) | (static_cast<std::uint32_t>(step.ucBit) << 24);
    return static_cast<std::int32_t>(v);
}

// The run tables, 201 signed 32-bit entries (804 bytes).
inline constexpr int kPLCLabels = 100;
inline constexpr int kPLCSubs = 100;
struct TPLCRunData {
    std::int32_t lLabel[kPLCLabels]; // entry n: index of label n's step
    std::int32_t lSub[kPLCSubs];     // entry 100 + n: index of subroutine n's start step
    std::int32_t lLevel2Start;       // entry 200: the step after the level-1 end
};
static_assert(sizeof(TPLCRunData) == 804);
static_assert(offsetof(TPLCRunData, lLabel) == 0);
static_assert(offsetof(TPLCRunData, lSub) == 400);
static_assert(offsetof(TPLCRunData, lLevel2Start) == 800);
inline constexpr std::size_t kPLCRunBytes = sizeof(TPLCRunData);
inline constexpr std::size_t kPLCStepBytes = sizeof(TPLCLdrData);
// Ladder file: a 32-bit step count, then the steps.
inline constexpr std::size_t kPLCFileHeaderBytes = 4;
