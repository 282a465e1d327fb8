// Error reporter of one interpreter channel.
//
// The interpreter has no message texts: every error is a number 0..89 that becomes one bit of the alarm
// words in the system map, next to the text and line number of the offending block. The alarm display of
// the operator side reads the words and shows its own texts. Bits are only ever set here; clearing them
// belongs to the alarm reset of the operator side.
#pragma once

#include <cstddef>
#include <cstdint>

struct MAP_TData;
struct MAP_TBData;

// Error number 0..89; any number above 89 lands on the catch-all bit.
using ERR_TErrorNo = unsigned char;

class ERR_CIPR {
public:
    // Capacity of the alarm block text in the map (terminator included); ERR_vGetError's text buffer must
    // hold at least this many bytes.
    static constexpr std::size_t kTextCapacity = 200;

    // Status values.
    static constexpr int kStatusNone = -1;       // nothing raised since construction
    static constexpr int kStatusInterpreter = 0; // raised by the interpreter
    static constexpr int kStatusBlockFeeder = 1; // reported by the block feeder (reply 2)

    // graphics: 1 for the tool-path channels 2 and 3 (graphics alarm word set), else 0.
    ERR_CIPR(MAP_TData* map, MAP_TBData* backupMap, unsigned char graphics, unsigned char path);

    // Status := 0, then the bit.
    void ERR_vSetError(unsigned char number);
    // Same; lets a plain literal such as ERR_vSetError(0) pick the number form and not the text form.
    void ERR_vSetError(int number) {
        ERR_vSetError(static_cast<unsigned char>(number < 0 || number > 255 ? 255 : number));
    }
    // Block text into the alarm block text, line into the alarm line number; no bit. A reset clears both
    // with ERR_vSetError("", 0). A null text counts as empty.
    void ERR_vSetError(const char* text, unsigned long line);
    // Status := 0, text and line, then the bit.
    void ERR_vSetError(unsigned char number, const char* text, unsigned long line);

    // Remembers the number as the last error and ORs its bit into the alarm word of the table, choosing the
    // normal or graphics set by the graphics flag. The OR is atomic: the AUTO and MDI interpreters of a
    // path (and other processes) set bits in the same words at the same time.
    void ERR_vInputErrorMap(unsigned char number);

    // Status, last error number, alarm block text (text: at least kTextCapacity bytes, may be null) and
    // alarm line number.
    void ERR_vGetError(int& status, unsigned char& number, char* text, unsigned long& line) const;

    // The interpreter marks an error that the block feeder reported (request reply 2) with status 1.
    void ERR_vSetStatus(int status) { m_nStatus = status; }
    int ERR_nGetStatus() const { return m_nStatus; }
    unsigned char ERR_nGetLastError() const { return m_nLastError; }
    // What more the last error says, for whoever shows it: for error 30 the action code (EXE_TMotionCode)
    // of a function that is not part of this build. Every error raised clears it (kNoDetail); the one who
    // raises an error with a detail sets it after the error.
    static constexpr int kNoDetail = -1;
    void ERR_vSetDetail(int detail) { m_nDetail = detail; }
    int ERR_nGetDetail() const { return m_nDetail; }
    unsigned char ERR_nGetPath() const { return m_nPath; }
    unsigned char ERR_nGetGraphics() const { return m_nGraphics; }
    MAP_TData* ERR_pGetMap() const { return m_pMap; }
    MAP_TBData* ERR_pGetBackupMap() const { return m_pBMap; }

    // Where an error number lands: byte offset of its 32-bit alarm word in the system map and bit 0..31.
    struct TBit {
        std::uint32_t byteOffset;
        unsigned char bit;
    };
    static TBit ERR_tGetBit(unsigned char number, bool graphics);

private:
    int m_nStatus = kStatusNone;
    unsigned char m_nPath = 0;
    unsigned char m_nGraphics = 0;
    MAP_TData* m_pMap = nullptr;
    MAP_TBData* m_pBMap = nullptr;
    unsigned char m_nLastError = 0;
    int m_nDetail = kNoDetail;
};
