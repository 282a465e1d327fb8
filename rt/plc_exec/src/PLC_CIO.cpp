#include "PLC_CIO.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include "qv/rt/clock.h"

void PLC_CMappedBoard::vWaitMs(unsigned ms) {
    qv::rt::sleepMs(ms);
}

namespace {

using namespace MAP_Layout;

constexpr double kIntBias = 1e-5; // slot doubles are truncated after adding this
constexpr int kImageWordsMax = 8;
constexpr std::size_t kImageIn = 0;
constexpr std::size_t kImageOut = 256;
constexpr std::size_t kImageInHigh = 128;
constexpr std::size_t kImageOutHigh = 384;
constexpr int kBoardWords = 4;
constexpr int kBoardHalfCount = 2; // a count of 2 or less exchanges only board words 0 and 1

// Board registers.
struct TReg {
    std::uint8_t reg, value;
};
constexpr std::uint8_t kRegControl = 0x00;
constexpr std::uint8_t kControlEnable = 0x41;
constexpr std::uint8_t kRegStatus = 0x01;
constexpr std::uint8_t kStatusFault = 0xC0; // bits 6 and 7
constexpr unsigned kBoardSettleMs = 1;
// Initialisation after the control register's read-modify-write and the 1 ms settle.
constexpr TReg kInitFirst[] = {{0x1F, 0x20}};
constexpr TReg kInitRest[] = {
    {0x02, 0x41}, {0x2F, 0x00}, {0x3F, 0x00}, {0x4F, 0x1C}, {0x0C, 0xFF}, {0x0D, 0xFF}, {0x0E, 0xFF},
    {0x0F, 0xFF}, {0x06, 0xFF}, {0x07, 0xFF}, {0x08, 0xFF}, {0x09, 0xFF}, {0x0A, 0xFF}, {0x0B, 0xFF},
    {0x16, 0x88}, {0x26, 0x80}, {0x36, 0x88}, {0x46, 0x80}, {0x12, 0xC8}, {0x13, 0xC8}, {0x14, 0xC8},
    {0x15, 0xC8}, {0x22, 0xC9}, {0x23, 0xC9}, {0x24, 0xC9}, {0x25, 0xC9}, {0x32, 0xA8}, {0x33, 0xA8},
    {0x34, 0xA8}, {0x35, 0xA8}, {0x42, 0xA9}, {0x43, 0xA9}, {0x44, 0xA9}, {0x45, 0xA9}, {0x10, 0xA5},
    {0x20, 0x99}, {0x11, 0x59}, {0x30, 0xA5}, {0x31, 0x59}, {0x40, 0x95}, {0x41, 0x59}, {0x9F, 0xFF},
    {0xAF, 0xFF}, {0x00, 0x00},
};
// Input latch, the input words' first bytes, and the release.
constexpr TReg kReadLatch[] = {{0x20, 0x55}, {0x21, 0x59}, {0x40, 0x55}, {0x41, 0x59}};
constexpr std::uint8_t kInputWordReg[kBoardWords] = {0x27, 0x2B, 0x47, 0x4B};
constexpr TReg kReadRelease[] = {{0x20, 0x95}, {0x21, 0x55}, {0x20, 0x95},
                                 {0x21, 0x55}, {0x40, 0x95}, {0x41, 0x55}};
// Output open, the output words' first bytes, and the strobe.
constexpr TReg kWriteOpen[] = {{0x10, 0x95}, {0x11, 0x5A}, {0x30, 0x95}, {0x31, 0x5A}};
constexpr std::uint8_t kOutputWordReg[kBoardWords] = {0x17, 0x1B, 0x37, 0x3B};
constexpr TReg kWriteStrobe[] = {{0x10, 0x95}, {0x11, 0x66}, {0x30, 0x95}, {0x31, 0x66}};

template <std::size_t N> void vWriteAll(PLC_IBoard& b, const TReg (&regs)[N]) {
    for (const TReg& r : regs)
        b.vWrite(r.reg, r.value);
}

std::uint32_t ulGet32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void vPut32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Words first + k, k < n, that lie inside the 256-word X and Y areas.
int nWordsInArea(std::int32_t first, int n) {
    if (first < 0 || first >= kXWords) return 0;
    return n < kXWords - first ? n : kXWords - first;
}
int nImageWords(const CPLCIO::TSlot& s) {
    if (s.lCount <= 0) return 0;
    return nWordsInArea(s.lFirst, s.lCount > kImageWordsMax ? kImageWordsMax : s.lCount);
}
int nBoardWords(const CPLCIO::TSlot& s) {
    return nWordsInArea(s.lFirst, s.lCount <= kBoardHalfCount ? kBoardHalfCount : kBoardWords);
}

} // namespace

void CPLCIO::vConfigure(const MAP_TData& map) {
    bool any = false;
    for (int i = 0; i < kSlots; ++i) {
        TSlot& s = m_aSlot[i];
        s.lType = nTrunc(MAP_Atomic::dLoad(rdSys(map, kdPLCSlotType + i)) + kIntBias, 0);
        s.lFirst = nTrunc(MAP_Atomic::dLoad(rdSys(map, kdPLCSlotFirst + i)) + kIntBias, 0);
        s.lCount = nTrunc(MAP_Atomic::dLoad(rdSys(map, kdPLCSlotCount + i)) + kIntBias, 0);
        if (s.lType != kTypeNone) any = true;
    }
    if (!any) m_aSlot[0] = TSlot{kTypeImage, 0, 4};
    for (int& t : m_anTypeSlot)
        t = -1;
    for (int i = 0; i < kSlots; ++i)
        if (m_aSlot[i].lType >= 1 && m_aSlot[i].lType <= kTypes) m_anTypeSlot[m_aSlot[i].lType - 1] = i;
}

bool CPLCIO::bNeedsBoard() const {
    const int i = nTypeSlot(kTypeBoard);
    return i >= 0 && m_aSlot[i].lCount >= 1;
}

void CPLCIO::vInitBoard() {
    if (m_pBoard == nullptr) return;
    PLC_IBoard& b = *m_pBoard;
    b.vWrite(kRegControl, static_cast<std::uint8_t>(b.ucRead(kRegControl) | kControlEnable));
    vWriteAll(b, kInitFirst);
    b.vWaitMs(kBoardSettleMs);
    vWriteAll(b, kInitRest);
}

void CPLCIO::vImageIn(MAP_TData& map, const TSlot& s, const std::uint8_t* from) {
    const int n = nImageWords(s);
    for (int k = 0; k < n; ++k)
        MAP_Atomic::vStore(map.ulX[s.lFirst + k], ulGet32(from + 4 * k));
}

void CPLCIO::vImageOut(const MAP_TData& map, const TSlot& s, std::uint8_t* to) {
    const int n = nImageWords(s);
    for (int k = 0; k < n; ++k)
        vPut32(to + 4 * k, MAP_Atomic::ulLoad(map.ulY[s.lFirst + k]));
}

void CPLCIO::vBoardIn(MAP_TData& map, const TSlot& s) {
    if (m_pBoard == nullptr || s.lCount <= 0) return;
    PLC_IBoard& b = *m_pBoard;
    if ((b.ucRead(kRegStatus) & kStatusFault) != 0) {
        vInitBoard();
        if (m_lFaults++ > kFaultLimit)
            MAP_Atomic::ulOrBits(
                *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(&map) + kbPLCBoardFault),
                kPLCBoardFaultBit);
    } else {
        m_lFaults = 0;
    }
    vWriteAll(b, kReadLatch);
    std::uint32_t in[kBoardWords];
    for (int w = 0; w < kBoardWords; ++w) {
        std::uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = b.ucRead(static_cast<std::uint8_t>(kInputWordReg[w] + i));
        in[w] = ulGet32(bytes);
    }
    vWriteAll(b, kReadRelease);
    const int n = nBoardWords(s);
    for (int k = 0; k < n; ++k)
        MAP_Atomic::vStore(map.ulX[s.lFirst + k], ~in[k]); // the board's inputs are active low
}

void CPLCIO::vBoardOut(const MAP_TData& map, const TSlot& s, bool stop) {
    if (m_pBoard == nullptr || s.lCount <= 0) return;
    PLC_IBoard& b = *m_pBoard;
    vWriteAll(b, kWriteOpen);
    const int n = stop ? kBoardWords : nBoardWords(s);
    for (int k = 0; k < n; ++k) {
        const std::uint32_t v = stop ? 0u : MAP_Atomic::ulLoad(map.ulY[s.lFirst + k]);
        std::uint8_t bytes[4];
        vPut32(bytes, v);
        for (int i = 0; i < 4; ++i)
            b.vWrite(static_cast<std::uint8_t>(kOutputWordReg[k] + i), bytes[i]);
    }
    vWriteAll(b, kWriteStrobe);
}

void CPLCIO::vInput(MAP_TData& map, const std::uint8_t* io) {
    for (const TSlot& own : m_aSlot) {
        if (own.lType < 1 || own.lType > kTypes) continue;
        const TSlot& s = m_aSlot[nTypeSlot(own.lType)];
        switch (s.lType) {
        case kTypeImage:
        case kTypeImage3:
            vImageIn(map, s, io + kImageIn);
            break;
        case kTypeImageHigh:
            vImageIn(map, s, io + kImageInHigh);
            break;
        case kTypeBoard:
            vBoardIn(map, s);
            break;
        default:
            break;
        }
    }
}

void CPLCIO::vOutput(MAP_TData& map, std::uint8_t* io, bool stop) {
    for (const TSlot& own : m_aSlot) {
        if (own.lType < 1 || own.lType > kTypes) continue;
        const TSlot& s = m_aSlot[nTypeSlot(own.lType)];
        switch (s.lType) {
        case kTypeImage:
        case kTypeImage3:
            vImageOut(map, s, io + kImageOut);
            break;
        case kTypeImageHigh:
            vImageOut(map, s, io + kImageOutHigh);
            break;
        case kTypeBoard:
            vBoardOut(map, s, stop);
            break;
        default:
            break;
        }
    }
}
