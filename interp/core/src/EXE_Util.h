// Number conversions of the executor: values from the parsed block and from the maps become integers
// only when they are finite and in range, so a corrupt or absurd value never becomes an index.
#pragma once

#include "LEX_TLexToken.h"

#include <climits>
#include <cmath>

// A finite double truncated toward zero into an int; false when it does not fit.
inline bool EXE_bToInt(double v, int& out) {
    if (!std::isfinite(v)) return false;
    const double t = std::trunc(v);
    if (t < static_cast<double>(INT_MIN) || t > static_cast<double>(INT_MAX)) return false;
    out = static_cast<int>(t);
    return true;
}

// A map double that means an integer: truncated toward zero after adding 1e-7 (taken away from a negative
// value, so that -1.0 stays -1), false for NaN, infinity or a value outside int.
inline bool EXE_bMapInt(double v, int& out) {
    if (!std::isfinite(v)) return false;
    return EXE_bToInt(v >= 0.0 ? v + 1e-7 : v - 1e-7, out);
}

// Value of a number token (integer or real); false for any other kind.
inline bool EXE_bTokValue(const LEX_TLexToken& t, double& v, bool& isInt) {
    if (t.ucKind == LEX_INT) {
        v = static_cast<double>(t.tVal.nVal);
        isInt = true;
        return true;
    }
    if (t.ucKind == LEX_REAL) {
        v = t.tVal.dVal;
        isInt = false;
        return true;
    }
    return false;
}

// Letter number 0..25 of an address token, or -1. A family whose lexer passes lower-case address words
// (with the letter as written) means the same address as the upper-case letter.
inline int EXE_nTokLetter(const LEX_TLexToken& t) {
    const char c = t.tVal.szText[0];
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    return -1;
}
