// One collected alarm of an interpreter channel: a node of the interpreter's error list.
//
// With the continue-after-error switch on, the alarm state keeps every error it lets the run go on after,
// so that the host can list them once the program has ended (IPR_opGetErrorList).
#pragma once

#include "ChainList.h"

#include <cstddef>

class PG_CAlarm : public ll_CSun {
public:
    // Capacity of the block text, terminator included (the alarm block text of the map).
    static constexpr std::size_t kTextCapacity = 200;

    PG_CAlarm() = default;
    // Copies the text cut at a UTF-8 character boundary; a null text counts as empty.
    PG_CAlarm(int status, unsigned char number, const char* text, unsigned long line);

    int m_nStatus = 0;               // 0 raised by the interpreter, 1 reported by the block feeder
    unsigned char m_ucErrorNo = 0;   // error number
    char m_szBlock[kTextCapacity]{}; // text of the offending block
    unsigned long m_ulLine = 0;      // its line number
};
