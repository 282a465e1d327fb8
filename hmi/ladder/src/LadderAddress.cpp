/*
 * Converts ladder addresses between typed text and their fields. Parsing works on an upper-cased
 * copy, splits it into letters, decimal number and optional hexadecimal bit, and fills the
 * caller's address only once the whole text has passed; formatting joins the fields again.
 */
#include "LadderAddress.h"

#include "LadderDefs.h"

#include <cctype>
#include <cstdio>

std::string LadderAddress::text() const {
    if (letters.empty()) return "";
    char buf[64];
    if (word)
        std::snprintf(buf, sizeof buf, "%s%d", letters.c_str(), number);
    else
        std::snprintf(buf, sizeof buf, "%s%d.%02X", letters.c_str(), number, bit);
    return buf;
}

bool LadderParseAddress(const std::string& text, int mode, const LadderAddressDefList& defs,
                        LadderAddress& out, bool* hasBit) {
    std::string up;
    for (const char c : text)
        up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t k = 0;
    // Everything before the first digit counts as letters; text without digits ends up with number
    // 0.
    while (k < up.size() && !std::isdigit(static_cast<unsigned char>(up[k])))
        ++k;
    if (k > kLadderLettersMax) return false;
    LadderAddress a;
    a.letters = up.substr(0, k);
    // The number: decimal digits up to a "." (a 16-bit field: more is no address, never a wrapped one).
    unsigned long number = 0;
    std::size_t at = k;
    while (at < up.size() && std::isdigit(static_cast<unsigned char>(up[at]))) {
        number = number * 10 + static_cast<unsigned long>(up[at] - '0');
        if (number > UINT16_MAX) return false;
        ++at;
    }
    bool bitRead = false;
    unsigned long bit = 0;
    if (at < up.size()) {
        if (up[at] != '.') return false;
        ++at;
        if (at == up.size()) return false;
        for (; at < up.size(); ++at) {
            const char c = up[at];
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            // The limit is tested after each digit, so a long run cannot overflow: "1F" gives 1,
            // then 1 * 16 + 15 = 31.
            bit = bit * 16 + static_cast<unsigned long>(
                                 std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
            if (bit > kLadderBitMax) return false;
        }
        bitRead = true;
    }
    a.number = static_cast<std::uint16_t>(number);
    a.bit = static_cast<std::uint8_t>(bit);
    defs.codeOf(a.letters, mode, a.area);
    // A bit typed in function mode stays stored, though text() omits it for a word address; hasBit
    // still reports it, even for ".0".
    a.word = mode == kLadderModeFunc ? 1 : 0;
    out = a;
    if (hasBit) *hasBit = bitRead;
    return true;
}
