// Result codes that the interpreter's functions share: 1 (or true) success, 0 failure with the error
// already recorded; a wait or a request that gives up on a reset or an abort says so with 3, a search or a
// lookup that finds nothing with 2.
#pragma once

enum IPR_TResult : unsigned char {
    IPR_R_FAIL = 0,
    IPR_R_DONE = 1,
    IPR_R_NOT_FOUND = 2,
    IPR_R_RESET = 3,
};
