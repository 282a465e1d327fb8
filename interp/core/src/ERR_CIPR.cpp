#include "ERR_CIPR.h"

#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <cstring>
#include <mutex>

namespace {

// Alarm words of the interpreter (NC-to-PLC signal words of path 0's block, shared by all paths). The
// normal set serves the AUTO and MDI channels, the graphics set the two tool-path channels.
constexpr int kwAlarm0 = MAP_Layout::nFWord(820);  // byte 21328
constexpr int kwAlarm1 = MAP_Layout::nFWord(821);  // byte 21332
constexpr int kwAlarm2 = MAP_Layout::nFWord(822);  // byte 21336
constexpr int kwAlarm3 = MAP_Layout::nFWord(823);  // byte 21340
constexpr int kwAlarm4 = MAP_Layout::nFWord(828);  // byte 21360
constexpr int kwAlarmG0 = MAP_Layout::nFWord(930); // byte 21768
constexpr int kwAlarmG1 = MAP_Layout::nFWord(931); // byte 21772
constexpr int kwAlarmG2 = MAP_Layout::nFWord(932); // byte 21776
constexpr int kwAlarmG3 = MAP_Layout::nFWord(933); // byte 21780
constexpr int kwAlarmG4 = MAP_Layout::nFWord(938); // byte 21800
static_assert(kwAlarm0 * 4 == 21328 && kwAlarm4 * 4 == 21360 && kwAlarmG0 * 4 == 21768 &&
              kwAlarmG4 * 4 == 21800);

struct TWordBit {
    int word;
    int bit;
};

// Error number to alarm word and bit. The two sets share the same shape but the graphics set is shifted
// by one from 41 on. Two entries point into the other set's word, and stay so:
//  - 40 (subprogram call in MDI) of the graphics set lands on the normal word 21332 bit 13: bit 13 of the
//    graphics word 21772 belongs to 41. A tool-path channel allows every call, so it never raises 40.
//  - 58 (part count reached) of the normal set lands on 21772 bit 30: every bit of 21332 is taken. Only
//    the machine's channels count parts, so the bit is free of graphics errors; the alarm display reads
//    the part-count alarm from that place.
TWordBit tLookup(unsigned char n, bool graphics) {
    const int w0 = graphics ? kwAlarmG0 : kwAlarm0;
    const int w1 = graphics ? kwAlarmG1 : kwAlarm1;
    const int w2 = graphics ? kwAlarmG2 : kwAlarm2;
    const int w3 = graphics ? kwAlarmG3 : kwAlarm3;
    const int w4 = graphics ? kwAlarmG4 : kwAlarm4;
    if (n <= 31) return {w0, n};
    if (n <= 36) return {w1, n - 32};
    if (n == 37 || n == 66 || n > 89) return {w3, 31};
    if (n == 38) return {w1, 6};
    if (n == 39) return {w1, 12};
    if (n == 40) return {kwAlarm1, 13};
    if (n <= 57) return {w1, graphics ? n - 28 : n - 27};
    if (n == 58) return {kwAlarmG1, 30};
    if (n == 59) return {w1, 31};
    if (n == 60) return {w2, 0};
    if (n <= 65) return {w2, n - 57};
    if (n == 67) return {w2, graphics ? 10 : 9};
    if (n <= 79) return {w4, n - 68};
    return {w3, n - 80}; // 80..89
}

// Longest prefix of at most maxBytes bytes that does not end inside a UTF-8 character.
std::size_t fitUtf8(const char* text, std::size_t maxBytes) {
    std::size_t n = strnlen(text, maxBytes);
    if (n < maxBytes || n == 0) return n;
    // Cut: step back over continuation bytes to the start of the last character, then keep it only if
    // it is complete.
    std::size_t start = n;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0) return n; // not UTF-8 at all: keep the bytes
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return (n - (start - 1) >= len) ? n : start - 1;
}

// The alarm text of a path is one region shared by the path's AUTO and MDI interpreters (each resets it
// and writes it from its own thread): a writer and a reader in this process take the path's lock, so a
// text is never a mix of two. The line beside it is one atomic double.
std::mutex& textLock(unsigned char path) {
    static std::mutex locks[MAP_Layout::kPaths];
    return locks[path];
}

} // namespace

ERR_CIPR::TBit ERR_CIPR::ERR_tGetBit(unsigned char number, bool graphics) {
    const TWordBit wb = tLookup(number, graphics);
    return {static_cast<std::uint32_t>(wb.word * 4), static_cast<unsigned char>(wb.bit)};
}

ERR_CIPR::ERR_CIPR(MAP_TData* map, MAP_TBData* backupMap, unsigned char graphics, unsigned char path)
    : m_nStatus(kStatusNone), m_nPath(path), m_nGraphics(graphics ? 1 : 0), m_pMap(map), m_pBMap(backupMap) {}

void ERR_CIPR::ERR_vSetError(unsigned char number) {
    m_nStatus = kStatusInterpreter;
    ERR_vInputErrorMap(number);
}

void ERR_CIPR::ERR_vSetError(const char* text, unsigned long line) {
    if (!m_pMap || m_nPath >= MAP_Layout::kPaths) return;
    char* region = MAP_Layout::pszSys(*m_pMap, MAP_Layout::bAlmBlk(m_nPath));
    const char* src = text ? text : "";
    const std::size_t n = fitUtf8(src, kTextCapacity - 1);
    {
        const std::lock_guard<std::mutex> guard(textLock(m_nPath));
        std::memmove(region, src, n);
        std::memset(region + n, 0, kTextCapacity - n);
    }
    MAP_Atomic::vStore(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nAlarmLine(m_nPath)),
                       static_cast<double>(line));
}

void ERR_CIPR::ERR_vSetError(unsigned char number, const char* text, unsigned long line) {
    m_nStatus = kStatusInterpreter;
    ERR_vSetError(text, line);
    ERR_vInputErrorMap(number);
}

void ERR_CIPR::ERR_vInputErrorMap(unsigned char number) {
    m_nLastError = number;
    m_nDetail = kNoDetail;
    if (!m_pMap) return;
    const TWordBit wb = tLookup(number, m_nGraphics != 0);
    // Atomic OR: the AUTO and MDI interpreters of a path, the tool-path screens and the block feeder all
    // set bits of these words; a plain read-modify-write would lose a bit set in between.
    MAP_Atomic::ulOrBits(MAP_Layout::rulSysWord(*m_pMap, wb.word), MAP_Atomic::ulBit(wb.bit));
}

void ERR_CIPR::ERR_vGetError(int& status, unsigned char& number, char* text, unsigned long& line) const {
    status = m_nStatus;
    number = m_nLastError;
    line = 0;
    if (text) text[0] = 0;
    if (!m_pMap || m_nPath >= MAP_Layout::kPaths) return;
    if (text) {
        const char* region = MAP_Layout::pszSys(*m_pMap, MAP_Layout::bAlmBlk(m_nPath));
        const std::lock_guard<std::mutex> guard(textLock(m_nPath));
        const std::size_t n = strnlen(region, kTextCapacity - 1);
        std::memcpy(text, region, n);
        text[n] = 0;
    }
    const double d = MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nAlarmLine(m_nPath)));
    line = d > 0.0 && d < 4294967296.0 ? static_cast<unsigned long>(d + 1e-7) : 0;
}
