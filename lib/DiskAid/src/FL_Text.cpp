#include "FL_Text.h"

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
