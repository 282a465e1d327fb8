// Limits of the values the path generator takes from a block's words.
#pragma once

namespace PG_ValueLimits {

// The largest value a word can carry: the lexer refuses a number of 13 characters or more, so twelve
// digits are the most a program can write. A larger value only comes from a macro variable (an overflowed
// result, a wrong #number) and is refused wherever a value is stored or moved to.
inline constexpr double kWordRange = 999999999999.0;

} // namespace PG_ValueLimits
