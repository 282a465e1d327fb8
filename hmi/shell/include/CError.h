// The shell's error reporter: its system errors as bits of the alarm word at byte 21248 of the system map,
// unless a higher system error is present already. Clearing is the alarm handling's.
#pragma once

#include <cstddef>
#include <cstdint>

struct MAP_TData;

class CError {
public:
    // The codes the shell reports.
    enum : unsigned char {
        kIprNotAlive = 0,
        kIpoNotAlive = 1,
        kPlcNotAlive = 2,
        kPosNotAlive = 3,
        kRtStartFailed = 4,
        kSerialFailed = 5,
    };
    static constexpr std::size_t kbErrorWord = 21248; // the shell's system-error bits
    static constexpr std::size_t kbHigherA = 21408;   // bit 4: a higher system error
    static constexpr std::size_t kbHigherB = 21412;   // bits 10, 14, 16-18, 20, 21, 25: higher system errors

    explicit CError(MAP_TData* map) : m_tpMap(map) {}
    virtual ~CError() = default;

    // ORs the code's bit into the error word; codes without a bit set nothing.
    void vSetError(unsigned char code);

private:
    MAP_TData* m_tpMap;
};
