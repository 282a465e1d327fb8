/*
 * Creates the driver for a configured board type and runs the analog and Lite boards through four
 * memory-mapped windows, moving values between their registers and the shared image m_rHw.
 * bInstall comes first: it maps the windows, and while m_pIo is null the read, write and close
 * steps here return at once. In each cycle vReadCounters brings feedback, status and markers into
 * the image, and vWriteDrives sends commands and enables out. The analog board sends its outputs
 * in vWrite, whereas the Lite board sends them at the end of vRead. vClose zeroes the outputs
 * before it gives the windows back.
 */
#include "POS_CBoard.h"

#include "POS_DriverConsole.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "qv/rt/console.h"
#include "qv/rt/hardware.h"

using namespace POS_Board;

namespace POS_Board {

// Compares only the low four bits of the register, so the upper four may hold anything. Null means
// that no table entry carries the nibble, which the Lite install treats as a failed search.
const TLiteVariant* pLiteVariant(std::uint8_t reg47) {
    for (const TLiteVariant& v : kLiteVariants)
        if ((reg47 & 0x0F) == v.ucIdNibble) return &v;
    return nullptr;
}

// The highest channel number in use decides the count, not the number of axes; entries whose pnPs1
// is zero are passed over. With four channels a board, channels 4 and 5 give (5 + 3) / 4 = 2
// boards, and no axis in use gives 3 / 4 = 0.
int nServoBoardsNeeded(const int* pnPs1, const int* pnPs2, int nAxes) {
    int nHighest = 0;
    for (int i = 0; i < nAxes; ++i)
        if (pnPs1[i] != 0) nHighest = std::max(nHighest, pnPs2[i]);
    return (nHighest + kChannels - 1) / kChannels;
}

int nIoBoardsNeeded(int nPP1610, int nPP1626) {
    // PLC I/O type 3 is the port-I/O boards' own I/O.
    constexpr int kPlcIoOnPortBoards = 3;
    return nPP1610 == kPlcIoOnPortBoards ? nPP1626 : 0;
}

} // namespace POS_Board

std::unique_ptr<POS_CBoard> POS_CBoard::pCreate(int nBoardType, const POS_TBoardSetup& setup) {
    // Board types as the position parameter PP 1410 numbers them.
    constexpr int kAnalog = 1, kPortIo = 2, kLite = 3;
    // The base constructor dereferences pHw, so a missing image has to be turned away before any
    // board is built.
    if (setup.pHw == nullptr) return nullptr;
    switch (nBoardType) {
    case kAnalog:
        return std::make_unique<POS_CAnalogBoard>(setup);
    case kPortIo:
        return std::make_unique<POS_CPortIoBoard>(setup);
    case kLite:
        return std::make_unique<POS_CLiteBoard>(setup);
    default:
        return nullptr;
    }
}

POS_CBoard::POS_CBoard(const POS_TBoardSetup& setup) : m_tSetup(setup), m_rHw(*setup.pHw) {}

void POS_CBoard::vPrintf(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    POS_DriverConsole::vPrintLine(m_tSetup.print, fmt, args);
    va_end(args);
}

void POS_CBoard::vSleep(int ms) const {
    POS_DriverConsole::vPause(m_tSetup.sleep, ms, POS_DriverConsole::EPause::kClock);
}

// ---- analog and Lite boards

POS_CWindowBoard::POS_CWindowBoard(const POS_TBoardSetup& setup, const char* tag)
    : POS_CBoard(setup), m_pszTag(tag) {}

// Releases the mappings only; no register is written, so outputs keep their state unless vClose
// ran before.
POS_CWindowBoard::~POS_CWindowBoard() {
    vUnmapWindows();
}

bool POS_CWindowBoard::bMapWindows() {
    struct Window {
        std::uint32_t ulAddr;
        std::uint8_t** ppMap;
        const char* pszFmt;
    };
    // Each window is tried even after an earlier one failed, so every address that cannot be
    // mapped gets its own message.
    const Window windows[] = {
        {m_tSetup.ulSecondCard, &m_pDac, kMapFailedDac},
        {m_tSetup.ulCardBase, &m_pTimer, kMapFailedTimer},
        {m_tSetup.ulBatteryRam, &m_pRam, kMapFailedRam},
        {m_tSetup.ulBoardMem, &m_pIo, kMapFailedIo},
    };
    bool bAll = true;
    for (const Window& w : windows) {
        *w.ppMap = static_cast<std::uint8_t*>(qv::rt::mapPhysical(w.ulAddr, kWindowBytes));
        if (*w.ppMap == nullptr) {
            vPrintf(w.pszFmt, w.ulAddr, static_cast<int>(kWindowBytes), kCacheNone, m_pszTag);
            bAll = false;
        }
    }
    // A board reached through only some of its windows cannot be driven: none is kept.
    if (!bAll) vUnmapWindows();
    return bAll;
}

void POS_CWindowBoard::vUnmapWindows() {
    // Clearing the pointers makes a second call harmless and is what the null checks in the cycle
    // methods depend on.
    for (std::uint8_t** pp : {&m_pDac, &m_pTimer, &m_pRam, &m_pIo}) {
        if (*pp != nullptr) qv::rt::unmapPhysical(*pp, kWindowBytes);
        *pp = nullptr;
    }
}

std::uint8_t POS_CWindowBoard::ucIo(std::size_t reg) const {
    return tLd(m_pIo[reg]);
}
void POS_CWindowBoard::vIo(std::size_t reg, std::uint8_t v) {
    vSt(m_pIo[reg], v);
}
void POS_CWindowBoard::vDac(std::size_t off, std::uint16_t v) {
    // Little-endian word, as the board's bus carries it.
    vSt(m_pDac[off], v & 0xFF);
    // A command of -1000 is 0xFC18, so 0x18 goes to off and 0xFC to this byte.
    vSt(m_pDac[off + 1], v >> 8);
}
void POS_CWindowBoard::vTimer(std::size_t off, std::uint8_t v) {
    vSt(m_pTimer[off], v);
}

void POS_CWindowBoard::vReadCounters() {
    // The latch is written before any counter byte is read, so that the three bytes of a count
    // belong together.
    vIo(kRegLatch, 0);
    for (int k = 0; k < kChannels; ++k) {
        POS_TDriveRec& d = m_rHw.taDrive[k];
        const std::size_t r = regCounter(k);
        // Three bytes make a 24-bit count without sign extension: nFeedback lies between 0 and
        // 16777215.
        vSt(d.nFeedback, static_cast<std::int32_t>(ucIo(r) | (ucIo(r + 1) << 8) | (ucIo(r + 2) << 16)));
        vSt(d.ucCounterStat, (ucIo(regCounterCtl(k)) & kCounterStatusBit) != 0 ? 1 : 0);
    }
    const std::uint8_t status = ucIo(kRegDriveStatus);
    const std::uint8_t markers = ucIo(kRegMarkers);
    std::uint8_t taken = 0;
    for (int k = 0; k < kChannels; ++k) {
        POS_TDriveRec& d = m_rHw.taDrive[k];
        // Each channel owns two neighbouring status bits; channel 2 uses bits 4 and 5.
        vSt(d.ucStatusA, (status >> (2 * k)) & 1);
        vSt(d.ucStatusB, (status >> (2 * k + 1)) & 1);
        vSt(d.ucMarkerSeen, (markers >> k) & 1);
        if (tLd(d.ucMarkerSeen) != 0) {
            vSt(d.nMarkerLatch, tLd(d.nFeedback));
            taken = static_cast<std::uint8_t>(taken | (1u << k));
        }
    }
    // Acknowledges just the markers whose position was stored above, so one that appears after the
    // register was read stays pending for the next cycle.
    if (taken != 0) vIo(kRegMarkerAck, taken);
}

void POS_CWindowBoard::vWriteDrives() {
    // The enables of all channels share one register and are gathered first, then written once.
    // Enable A of channel 1 and enable B of channel 3 give 0x04 | 0x80 = 0x84.
    std::uint8_t enables = 0;
    for (int k = 0; k < kChannels; ++k) {
        const POS_TDriveRec& d = m_rHw.taDrive[k];
        vDac(dacWord(k), static_cast<std::uint16_t>(tLd(d.nCommand) & 0xFFFF));
        if (tLd(d.ucEnableA) != 0) enables = static_cast<std::uint8_t>(enables | (1u << (2 * k)));
        if (tLd(d.ucEnableB) != 0) enables = static_cast<std::uint8_t>(enables | (1u << (2 * k + 1)));
    }
    vIo(kRegEnables, enables);
}

// ---- analog interface board

bool POS_CAnalogBoard::bInstall() {
    if (!bMapWindows()) return false;
    // The helper takes microseconds. A 4 ms period gives 32001, or 0x7D01, sent as 0x01 and then
    // 0x7D to the same register, so the order of the two writes matters.
    const std::uint16_t count = analogTimerCount(m_tSetup.nPosPeriodMs * 1000);
    vTimer(kTimerEnable, 0);
    vTimer(kTimerControl, kCtlRateGen0);
    vTimer(kTimerCount0, static_cast<std::uint8_t>(count & 0xFF));
    vTimer(kTimerCount0, static_cast<std::uint8_t>(count >> 8));
    vTimer(kTimerEnable, 1);
    vResetOutputs(true);
    return true;
}

// bEnables decides whether the enable register is cleared as well: install clears it, close leaves
// it as the last cycle wrote it.
void POS_CAnalogBoard::vResetOutputs(bool bEnables) {
    for (int k = 0; k < kChannels; ++k)
        vDac(dacWord(k), 0);
    if (bEnables) vIo(kRegEnables, 0);
    for (int i = 0; i < kAnalogOutBytes; ++i)
        vIo(kRegAnalogOut + static_cast<std::size_t>(i), 0);
    vIo(kRegMarkerAck, kMarkerAckReset);
}

void POS_CAnalogBoard::vAckTick() {
    if (m_pTimer != nullptr) vTimer(kTimerAck, 0);
}

void POS_CAnalogBoard::vRead() {
    if (m_pIo == nullptr) return;
    vReadCounters();
    for (int i = 0; i < kAnalogInBytes; ++i)
        vSt(m_rHw.ucaIn[i], static_cast<std::uint8_t>(~ucIo(kRegAnalogIn + static_cast<std::size_t>(i))));
}

void POS_CAnalogBoard::vWrite() {
    if (m_pIo == nullptr) return;
    vWriteDrives();
    for (int i = 0; i < kAnalogOutBytes; ++i)
        vIo(kRegAnalogOut + static_cast<std::size_t>(i), tLd(m_rHw.ucaOut[i]));
    // The clear is repeated in each cycle while ucCounterClr is set; the driver does not reset the
    // flag itself.
    for (int k = 0; k < kChannels; ++k)
        if (tLd(m_rHw.taDrive[k].ucCounterClr) != 0) vIo(regCounterCtl(k), kCounterClear);
}

void POS_CAnalogBoard::vClose() {
    if (m_pIo == nullptr) return;
    vTimer(kTimerEnable, 0);
    vResetOutputs(false);
    vUnmapWindows();
}

// ---- Lite board

bool POS_CLiteBoard::bInstall() {
    if (!bMapWindows()) return false;
    // The variant register is looked at only if the identity nibble matches; either mismatch
    // leaves m_pVariant null.
    m_pVariant = (ucIo(kRegLiteId) & 0x0F) == kLiteIdNibble ? pLiteVariant(ucIo(kRegLiteVariant)) : nullptr;
    if (m_pVariant == nullptr) {
        vPrintf("%s", kBoardSearchFailed);
        vUnmapWindows();
        return false;
    }
    m_bTimerSet = false;
    vResetOutputs();
    return true;
}

// Needs a found variant, since the place and number of the output bytes come from it.
void POS_CLiteBoard::vResetOutputs() {
    for (int k = 0; k < kChannels; ++k)
        vDac(dacWord(k), 0);
    vDac(kDacLiteExtra, 0);
    vIo(kRegEnables, 0);
    for (int i = 0; i < m_pVariant->nOutBytes; ++i)
        vIo(m_pVariant->ulOutReg + static_cast<std::size_t>(i), 0);
}

void POS_CLiteBoard::vRead() {
    if (m_pIo == nullptr || m_pVariant == nullptr) return;
    // The one-shot timer is programmed by the first read after an install, not by the install
    // itself. Later reads fetch the tick register for the access alone and drop its value.
    if (!m_bTimerSet) {
        vTimer(kTimerControl, kCtlOneShot2);
        vTimer(kTimerCount2, static_cast<std::uint8_t>(kLiteOneShotCount & 0xFF));
        vTimer(kTimerCount2, static_cast<std::uint8_t>(kLiteOneShotCount >> 8));
        m_bTimerSet = true;
    } else {
        (void)ucIo(kRegLiteTick);
    }
    vReadCounters();
    for (int i = 0; i < m_pVariant->nInBytes; ++i)
        vSt(m_rHw.ucaIn[i], static_cast<std::uint8_t>(~ucIo(kRegLiteIn + static_cast<std::size_t>(i))));
    vIo(kRegLiteStrobe, kLiteStrobe);
    const unsigned nibbles = ucIo(kRegLiteAlarm) | (ucIo(kRegLiteAlarm + 1) << 8);
    // Two bytes hold one alarm nibble per channel; channel 2 sits in the low half of the second
    // byte. Any value other than the quiet one raises the alarm.
    for (int k = 0; k < kChannels; ++k)
        vSt(m_rHw.taDrive[k].ucDriveAlarm, ((nibbles >> (4 * k)) & 0x0F) != kLiteAlarmQuiet ? 1 : 0);
    vWriteStep();
}

void POS_CLiteBoard::vWriteStep() {
    vWriteDrives();
    vDac(kDacLiteExtra, 0);
    for (int i = 0; i < m_pVariant->nOutBytes; ++i)
        vIo(m_pVariant->ulOutReg + static_cast<std::size_t>(i), tLd(m_rHw.ucaOut[i]));
    for (int k = 0; k < kChannels; ++k)
        if (tLd(m_rHw.taDrive[k].ucCounterClr) != 0) vIo(regCounterCtl(k), kCounterClear);
}

void POS_CLiteBoard::vClose() {
    if (m_pIo == nullptr || m_pVariant == nullptr) return;
    vResetOutputs();
    vUnmapWindows();
}
