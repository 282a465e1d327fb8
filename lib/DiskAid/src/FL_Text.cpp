#include "FL_Text.h"

#include <cstdio>
#include <cstring>

int FL_nCopyText(char* out, int outSize, const char* text) {
    if (out == nullptr || outSize < 1) return 0;
    if (text == nullptr) text = "";
    size_t len = std::strlen(text);
    if (len > static_cast<size_t>(outSize - 1)) {
        len = static_cast<size_t>(outSize - 1);
        // Back off over continuation bytes, so the character that would be split goes as a whole.
        while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80)
            --len;
    }
    std::memcpy(out, text, len);
    out[len] = '\0';
    return static_cast<int>(len);
}

namespace {

// The length of the valid UTF-8 character at the start of s that a terminal shows as text (no C1 control,
// no surrogate, no overlong form), or 0.
std::size_t nShownCharacter(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c >= 0x20 && c < 0x7F) return 1;
    std::size_t n = 0;
    unsigned long code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (b(i) & 0x3F);
    }
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code <= 0x9F) return 0; // a C1 control
    return n;
}

} // namespace

std::string FL_sShownText(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t shown = 0, i = 0;
    while (i < text.size() && shown < maxChars) {
        const std::size_t n = nShownCharacter(text.substr(i));
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += hex;
            ++i;
        }
        ++shown;
    }
    if (i < text.size()) out += "...";
    return out;
}
