#include "PA_CError.h"

#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

// The feeder's alarm words: F words 821 and 822 of the normal set (bytes 21332, 21336), F word 931 of the
// graphics set (byte 21772). The serial errors have no graphics bit of their own: the tool-path channels
// never use the serial line, and their word is the normal one.
constexpr std::uint32_t kWordByte(int fWord) {
    return static_cast<std::uint32_t>(4 * MAP_Layout::nFWord(fWord));
}
constexpr std::uint32_t kbAlarmFile = kWordByte(821);
constexpr std::uint32_t kbAlarmSerial = kWordByte(822);
constexpr std::uint32_t kbAlarmFileGraphics = kWordByte(931);
static_assert(kbAlarmFile == 21332 && kbAlarmSerial == 21336 && kbAlarmFileGraphics == 21772);

struct TEntry {
    std::uint32_t normal;
    std::uint32_t graphics;
    unsigned char bit;
};

constexpr TEntry kTable[PA_ERR_COUNT] = {
    {kbAlarmFile, kbAlarmFileGraphics, 7},  {kbAlarmFile, kbAlarmFileGraphics, 8},
    {kbAlarmFile, kbAlarmFileGraphics, 9},  {kbAlarmFile, kbAlarmFileGraphics, 10},
    {kbAlarmFile, kbAlarmFileGraphics, 11}, {kbAlarmSerial, kbAlarmSerial, 1},
    {kbAlarmSerial, kbAlarmSerial, 2},      {kbAlarmSerial, kbAlarmSerial, 3},
};

} // namespace

PA_CError::PA_CError(MAP_TData* map, unsigned char graphics, unsigned char path)
    : m_pMap(map), m_nGraphics(graphics), m_nPath(path) {}

bool PA_CError::PA_bGetBit(int error, bool graphics, TBit& where) {
    if (error < 0 || error >= PA_ERR_COUNT) return false;
    const TEntry& entry = kTable[error];
    where = {graphics ? entry.graphics : entry.normal, entry.bit};
    return true;
}

void PA_CError::PA_vSetError(int error) {
    m_nLastError = error;
    TBit where{};
    if (!m_pMap || !PA_bGetBit(error, m_nGraphics != 0, where)) return;
    // The words are shared with the interpreters and other processes, which set bits at the same time.
    MAP_Atomic::ulOrBits(MAP_Layout::rulSysWord(*m_pMap, static_cast<int>(where.byteOffset / 4)),
                         MAP_Atomic::ulBit(where.bit));
}
