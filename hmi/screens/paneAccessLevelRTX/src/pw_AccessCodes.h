// The access codes of the access-level screen, kept in a settings file of the installation
// (<root>System/AccessCodes.txt) as salted hashes with their digit counts, never in the clear.
//
// The file, written only by the command qv-access-codes:
//     # comment lines
//     <level 1-5> <digits> <salt: 32 hex digits> <hash: 64 hex digits>
// one line per level, each level once. The hash is SHA-256 over the salt and the code's decimal digits,
// taken again over its own result with the salt kStretch times, so that trying codes against a copy of the
// file is slow; with codes of three to six digits it is no more than that, and the file is readable by the
// control's user only.
//
// Fail-closed: a file that is missing, or in which any line is malformed, a level is missing or given
// twice, or a digit count breaks its level's form, makes every code wrong, so no level can be entered.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pw {

inline constexpr int kLevels = 5;
// The forms of the codes: digits of the codes of levels 1-5.
inline constexpr int kDigits[kLevels] = {4, 4, 3, 4, 6};
inline constexpr int kSaltBytes = 16;
inline constexpr int kHashBytes = 32;
inline constexpr int kStretch = 4096;
inline constexpr const char* kCodesFile = "System/AccessCodes.txt";

struct TCode {
    int nDigits = 0;
    std::array<std::uint8_t, kSaltBytes> aSalt{};
    std::array<std::uint8_t, kHashBytes> aHash{};
};
struct TCodes {
    bool bValid = false;
    TCode at[kLevels];
};

// Why the five codes (levels 1-5, as typed) break their forms: "" when they keep them (each all digits, of
// its level's count, without a leading 0, so not 0; no two equal).
std::string sCheckForms(const std::array<std::string, kLevels>& codes);
std::array<std::uint8_t, kHashBytes> aHash(const std::array<std::uint8_t, kSaltBytes>& salt,
                                           const std::string& digits);
// Writes the file for codes that keep their forms, through a temporary file beside it that is synced and
// renamed over it (readable by its owner only); false with the reason, and the old file untouched, else.
bool bWriteCodes(const std::string& path, const std::array<std::string, kLevels>& codes, std::string& why);
// Reads the file; bValid false with the reason when it is missing or malformed.
TCodes tReadCodes(const std::string& path, std::string& why);
// The typed text as a number: leading blanks, a sign and the digits up to the first other character; no
// digits give 0, and more digits than any code has give -1 (no code).
long lReadTyped(const char* text);
// The level 1-5 whose code the number is, 0 for none (also for a file that is not valid).
int nMatchLevel(const TCodes& codes, long number);

} // namespace pw
