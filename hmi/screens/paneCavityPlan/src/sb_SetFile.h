// Boring set files: "<root>UserData/NNNN.bpd", the bore rows, groove rows and machining conditions of one
// set in binary records, and the program files the generator writes.
//
// Layout (little-endian, no header, in this order): int32 bore count N (0-100), N bore records of 104
// bytes, int32 groove count M (0-50), M groove records of 48 bytes, the five conditions as doubles (safety
// height, approach height, approach speed, cutting speed, groove speed) and the two mirror flags as int32
// (1 on). Each record starts with a 12-byte header that carries nothing: written as zeros, skipped when
// read. An empty file is a set without rows and without stored conditions.
//
// Stored form: the bytes are kept as a text stream of the control's first platform, so each byte 0x0A is
// stored as the pair 0x0D 0x0A and each stored pair 0x0D 0x0A reads back as one 0x0A; every other byte
// stands as it is.
//
// Keeping data safe: a file is written whole to a temporary file beside it, synced, and renamed over the
// old one, so a write that fails part-way leaves the old file as it was. A file is read whole before any
// of it is taken: a read error, a count beyond the grids' limits or a value that is not a finite number
// refuses the file and changes nothing.
#pragma once

#include "sb_Rows.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The record layouts of the file.
struct sb_TBoreRecord {
    std::uint8_t aucHeader[12];
    std::int32_t nBase;
    double dX, dY, dZ, dDepth;
    std::int32_t anFlag[sb_kSpindles];
};
struct sb_TGrooveRecord {
    std::uint8_t aucHeader[12];
    std::int32_t nBase;
    double dX, dY, dLength, dDepth;
};
static_assert(sizeof(sb_TBoreRecord) == 104);
static_assert(offsetof(sb_TBoreRecord, nBase) == 12);
static_assert(offsetof(sb_TBoreRecord, dX) == 16);
static_assert(offsetof(sb_TBoreRecord, dY) == 24);
static_assert(offsetof(sb_TBoreRecord, dZ) == 32);
static_assert(offsetof(sb_TBoreRecord, dDepth) == 40);
static_assert(offsetof(sb_TBoreRecord, anFlag) == 48);
static_assert(sizeof(sb_TGrooveRecord) == 48);
static_assert(offsetof(sb_TGrooveRecord, nBase) == 12);
static_assert(offsetof(sb_TGrooveRecord, dX) == 16);
static_assert(offsetof(sb_TGrooveRecord, dLength) == 32);
static_assert(offsetof(sb_TGrooveRecord, dDepth) == 40);

inline constexpr const char* sb_kSetFolder = "UserData/";
inline constexpr const char* sb_kSetExtension = ".bpd";
inline constexpr const char* sb_kProgramFolder = "NC/";
inline constexpr const char* sb_kProgramExtension = ".nc";

// The set as the layout's bytes, and back. Reading takes the counts as the file gives them within the
// limits; a file that ends early leaves what it lacks as it was (a count 0, a row field 0, a condition the
// one given in current).
std::string sb_sLayoutBytes(const sb_TSet& set);
enum sb_EParse : int { sb_kParsed = 0, sb_kBadCount = 1, sb_kBadValue = 2 };
sb_EParse sb_eParseLayout(const std::string& bytes, const sb_TConditions& current, sb_TSet& out);

// The stored form: every 0x0A as 0x0D 0x0A, and back.
std::string sb_sToStored(const std::string& bytes);
std::string sb_sFromStored(const std::string& stored);

// Name checks of a set name: exactly four characters, each a decimal digit.
enum sb_EName : int { sb_kNameOk = 0, sb_kNameLength = 1, sb_kNameDigits = 2 };
sb_EName sb_eCheckName(const std::string& name);
const char* sb_szNameMessage(sb_EName e);

// Whole-file access. Writing: a temporary file beside path, synced and renamed over it.
enum sb_EWrite : int { sb_kWritten = 0, sb_kNotCreated = 1, sb_kWriteFailed = 2 };
sb_EWrite sb_eWriteFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);
// Reads the whole file; false on a read error (the bytes are then incomplete).
bool sb_bReadFile(const std::string& path, std::string& bytes);
// Creates an empty file; false when it exists already or cannot be made.
bool sb_bCreateEmpty(const std::string& path);

// The tests' seams: a write that fails once this many bytes were written, a read that fails once this
// many were read (negative: never).
void sb_vSetWriteFaultAfter(std::int64_t bytes);
void sb_vSetReadFaultAfter(std::int64_t bytes);
