// Program text from the serial DNC line: the accessor of DNC operation.
//
// The AUTO channel runs a program that arrives line by line over the serial port while it executes. The
// open of "DNC" connects the port of the path (system map double 42270 + 2000 x path, plus 1), puts the
// path's serial settings and starts DNC reception (DC1 goes out); each chunk then takes lines from the
// serial engine in the feeder's own thread, cuts it after a block that calls a program (M98 or one of the
// configured G and M codes, as words outside comments) with a filler behind it, and copies every block
// into the DNC display ring. Programs the DNC program calls are read from files.
//
// The filler is the comment block "(DNC)": it runs as an empty block when the call before it is not taken
// (a skipped "/" block), so it never changes the modal state.
#pragma once

#include <memory>

#include "DNC_CCNCAPI.h"
#include "PA_CAccess.h"
#include "PA_CFileAccess.h"

struct PA_TPDNCBuff;
struct PG_TAFQue;

// The filler block behind a block that calls a program.
constexpr const char* PA_kDncFiller = "(DNC)";
// Byte offset of the output ring's writer abort byte: while it is non-zero a DNC read gives up (reset).
constexpr std::size_t PA_kbRingWriterAbort = 110708;

class PA_CDNCAccess : public PA_CAccess {
public:
    // ports: the serial ports (by default the setting SerialPorts.txt under the system root of the map).
    PA_CDNCAccess(MAP_TData* map, PA_TPData* data, PG_TAFQue* ring, PA_TPDNCBuff* buff,
                  unsigned char graphics, unsigned char path, PA_CError* error,
                  DNC_IPortSystem* ports = nullptr);
    ~PA_CDNCAccess() override;

    void PA_vProcess() override;
    void PA_vClose() override { m_Files.PA_vClose(); }
    // The feeder is going away: ends a chunk in progress (the serial read gives up) and every later one.
    // The port is closed once the feeder's thread has left it (at destruction).
    void PA_vSetExitResetOn() override;

    // Copies a block into the display ring at its write index and advances it (nothing without a ring).
    void PA_vAddDncBuff(const char* text, long line);

    const DNC_CCNCAPI& PA_rGetEngine() const { return *m_pEngine; }

    // True when the text holds one of the call codes as a word outside comments.
    bool PA_bIsCallBlock(const char* text) const;

private:
    void PA_vOpenDnc();
    void PA_vSerialChunk();
    // DNC reception stopped: aborted, the engine idle, the port closed.
    void PA_vStopReception();
    void PA_vReset();
    // The serial settings of the port from the map; false when one is not in its list.
    bool PA_bSettings(int port, DNC_TCommpara_tag& para) const;
    int PA_nPortFromMap() const;

    std::unique_ptr<DNC_IPortSystem> m_pOwnPorts;
    DNC_IPortSystem* m_pPorts;
    std::unique_ptr<DNC_CCNCAPI> m_pEngine;
    char* m_pStop;
    PA_TPDNCBuff* m_pBuff;
    PA_CFileAccess m_Files; // called programs
    long m_lSerialLine = 1; // line number of the next serial line
    bool m_bFirstChunk = false;
    bool m_bEndOfTransfer = false;
    bool m_bProgFileOpened = false;
    bool m_bCarry = false; // the last serial chunk was full: the next one starts with its last five records
};
