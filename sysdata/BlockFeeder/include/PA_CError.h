// The block feeder's own alarms.
//
// A request the feeder cannot serve answers reply 2 and sets one alarm bit of its own in the system map;
// the interpreter then marks the failure as reported by the feeder. Bits are only ever set here; clearing
// them belongs to the alarm reset of the operator side.
#pragma once

#include <cstdint>

struct MAP_TData;

// Feeder error numbers.
enum PA_TError : int {
    PA_ERR_SEEK = 0,         // reposition (seek) failed
    PA_ERR_READ = 1,         // read error
    PA_ERR_OPEN = 2,         // program cannot be opened (also: a program name that is refused)
    PA_ERR_SEMAPHORE = 3,    // semaphores not created
    PA_ERR_LINE_LONG = 4,    // line too long (302 characters or more)
    PA_ERR_SERIAL_PARAM = 5, // serial parameters not accepted (also: no DNC source)
    PA_ERR_DNC_SEEK = 6,     // reposition requested in DNC operation
    PA_ERR_SERIAL_RECV = 7,  // serial receive error
    PA_ERR_COUNT = 8,
};

class PA_CError {
public:
    // graphics: 1 for the tool-path channels 2 and 3, which report into the graphics alarm word.
    PA_CError(MAP_TData* map, unsigned char graphics, unsigned char path);

    // Remembers the error and sets its alarm bit; numbers outside the table set nothing.
    void PA_vSetError(int error);
    int PA_nGetLastError() const { return m_nLastError; }
    unsigned char PA_nGetPath() const { return m_nPath; }

    // Where an error lands: byte offset of its 32-bit alarm word in the system map and the bit.
    struct TBit {
        std::uint32_t byteOffset;
        unsigned char bit;
    };
    static bool PA_bGetBit(int error, bool graphics, TBit& where);

private:
    MAP_TData* m_pMap;
    unsigned char m_nGraphics;
    unsigned char m_nPath;
    int m_nLastError = -1;
};
