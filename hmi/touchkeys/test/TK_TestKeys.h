// The keyboard's tests: a key of the layout by its character, or a special key by its kind.
#pragma once

#include "TouchKeys.h"

#include <cstdint>

// The layout entry of the character key `normal`, or with normal 0 of the special key `kind`; -1 when none.
inline int TK_nTestKey(const CKeyboardWnd& kb, std::uint8_t normal, std::uint8_t kind = 0) {
    const auto& l = kb.kb_layout();
    for (int i = 0; i < static_cast<int>(l.size()); ++i)
        if ((normal != 0 && l[i].ucNormal == normal) ||
            (normal == 0 && kind != 0 && l[i].ucNormal == 0 && l[i].ucSecond == kind))
            return i;
    return -1;
}
