// The drivers of the position process's non-SERCOS motion boards: the analog interface board (board type
// 1), the port-I/O servo and I/O boards (type 2) and the Lite board (type 3).
//
// Each driver moves the hardware image POS_THwIO to and from the board registers once a position cycle.
// The analog and Lite boards are reached through four memory windows mapped by physical address, the
// port-I/O boards through I/O ports; both go through the process's HardwareBus, so the same driver talks to
// a card or to the simulated machine. Registers are bytes unless stated; counters are 24 bits read as three
// bytes, low byte first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "POS_THwIO.h"

namespace POS_Board {

// ---- console lines, written as they stand
inline constexpr char kMapFailedDac[] = "Failure on RtMapMemory( 0x%08X, %d,%d)[%s]\n";
inline constexpr char kMapFailedTimer[] = "Timer Failure on RtMapMemory( 0x%08X, %d,%d)[%s]\n";
inline constexpr char kMapFailedRam[] = "Ram Failure on RtMapMemory( 0x%08X, %d,%d)[%s]\n";
inline constexpr char kMapFailedIo[] = "Can Failure on RtMapMemory( 0x%08X, %d,%d)[%s]\n";
inline constexpr char kTagAnalog[] = "Analog";
inline constexpr char kTagLite[] = "Lite";
inline constexpr char kBoardSearchFailed[] = "Board Searching Failed[POS]\n";
inline constexpr char kServoBoardsShort[] = "The count of servo board is insufficient[POS]\n";
inline constexpr char kServoBoardsFound[] = "(The number of the detected servo board is %d)\n";
inline constexpr char kIoBoardsShort[] = "The count of I/O board is insufficient[POS]\n";
inline constexpr char kIoBoardsFound[] = "(The number of the detected I/O board is %d)\n";

// ---- analog and Lite boards: the four windows, each this long, mapped non-cached
inline constexpr std::size_t kWindowBytes = 0x50000;
inline constexpr int kCacheNone = 0; // the cache type the mapping failure names
inline constexpr int kChannels = 4;  // drive records 0-3

// I/O window registers (channel k = 0 to 3)
constexpr std::size_t regCounter(int k) {
    return 4 * static_cast<std::size_t>(k);
} // low, middle, high
constexpr std::size_t regCounterCtl(int k) {
    return 4 * static_cast<std::size_t>(k) + 3;
}
inline constexpr std::uint8_t kCounterStatusBit = 0x02; // read from regCounterCtl: counter in error
inline constexpr std::uint8_t kCounterClear = 0;        // written to regCounterCtl
inline constexpr std::size_t kRegLatch = 20;            // write 0: latch all counters
inline constexpr std::size_t kRegDriveStatus = 24;      // bit 2k status A, bit 2k + 1 status B
inline constexpr std::size_t kRegEnables = 25;          // bit 2k enable A, bit 2k + 1 enable B
inline constexpr std::size_t kRegAnalogIn = 26;         // analog: two input bytes, active low
inline constexpr int kAnalogInBytes = 2;
inline constexpr std::size_t kRegLiteStrobe = 27; // Lite: write 255 before the alarm nibbles
inline constexpr std::uint8_t kLiteStrobe = 255;
inline constexpr std::size_t kRegAnalogOut = 28; // analog: two output bytes
inline constexpr int kAnalogOutBytes = 2;
inline constexpr std::size_t kRegLiteAlarm = 28; // Lite: alarm nibbles, channel k in bits 4k-4k+3 of 29:28
inline constexpr unsigned kLiteAlarmQuiet = 7;   // a nibble other than this is a drive alarm
inline constexpr std::size_t kRegMarkers = 30;   // bit k: marker pulse of channel k
inline constexpr std::size_t kRegMarkerAck = 31; // the bits of the markers taken
inline constexpr std::uint8_t kMarkerAckReset = 255; // analog: value at reset
inline constexpr std::size_t kRegLiteIn = 32;        // Lite: input bytes, active low
inline constexpr std::size_t kRegLiteOut = 36;       // Lite: output bytes (variant 2 from register 37)
inline constexpr std::size_t kRegLiteTick = 26;      // Lite: read every cycle after the first
inline constexpr std::size_t kRegLiteId = 46;        // low nibble 5
inline constexpr std::size_t kRegLiteVariant = 47;   // low nibble 10 or 11
inline constexpr std::uint8_t kLiteIdNibble = 5;

// The Lite board's two variants: what each moves.
struct TLiteVariant {
    int nVariant;
    std::uint8_t ucIdNibble; // low nibble of register 47
    int nInBytes;            // from register 32 on
    std::size_t ulOutReg;    // first output register
    int nOutBytes;           // from output byte 0 of the image on
};
inline constexpr TLiteVariant kLiteVariants[] = {
    {1, 10, 4, 36, 4},
    {2, 11, 5, 37, 3},
};
const TLiteVariant* pLiteVariant(std::uint8_t reg47);

// DAC window: 16-bit signed words of channels 0-3; the Lite board's extra word is always 0.
constexpr std::size_t dacWord(int k) {
    return 2 * static_cast<std::size_t>(k);
}
inline constexpr std::size_t kDacLiteExtra = 16;

// Timer window
inline constexpr std::size_t kTimerEnable = 0x40000; // 1 on, 0 off (analog)
inline constexpr std::size_t kTimerAck = 0x40008;    // write 0: interrupt acknowledge (analog)
inline constexpr std::size_t kTimerCount0 = 0;       // 8254 counter 0
inline constexpr std::size_t kTimerCount2 = 2;       // 8254 counter 2
inline constexpr std::size_t kTimerControl = 3;      // 8254 control word
// 8254 control words: counter 0, low then high byte, mode 2 (rate generator); counter 2, low then high,
// mode 1 (hardware-retriggerable one-shot).
inline constexpr std::uint8_t kCtlRateGen0 = 52;
inline constexpr std::uint8_t kCtlOneShot2 = 178;
inline constexpr std::uint16_t kLiteOneShotCount = 1563; // written 27, 6
// Analog board timer: 125 ns per count, one more for the reload.
constexpr std::uint16_t analogTimerCount(int periodUs) {
    return static_cast<std::uint16_t>(periodUs * 1000 / 125 + 1);
}

// ---- port-I/O boards: offsets from the system board's port B
inline constexpr std::uint16_t kSysCycle = 1;        // read: bit 0 clear = cycle error
inline constexpr std::uint16_t kSysReset = 2;        // 1 then 0
inline constexpr std::uint16_t kSysTimerAck = 3;     // write 0
inline constexpr std::uint16_t kSysTimerCount = 4;   // low byte then high byte
inline constexpr std::uint16_t kSysTimerCtl = 7;     // kCtlRateGen0
inline constexpr std::uint16_t kSysTimerStop = 8;    // 1 stopped, 0 running
inline constexpr std::uint16_t kSysDisplay = 9;      // seven-segment pattern, active low
inline constexpr std::uint16_t kSysProbeEnable = 23; // 0 armed
inline constexpr std::uint16_t kSysInput = 26;       // read: system inputs; write: output enable
inline constexpr std::uint16_t kSysProbe = 27;       // read: probe status; write 0: reset
// System board timer: 625 ns per count in two stages of 5 and 2, one more for the reload.
constexpr std::uint16_t portIoTimerCount(int periodUs) {
    return static_cast<std::uint16_t>(((periodUs * 1000 / 625) * 5) * 2 + 1);
}

inline constexpr int kServoBoardsMax = 3;
inline constexpr std::uint16_t kServoPorts[kServoBoardsMax] = {576, 704, 832};
inline constexpr int kIoBoardsMax = 6;
inline constexpr std::uint16_t kIoPorts[kIoBoardsMax] = {544, 552, 560, 568, 672, 680};
// Register group of servo channel j.
inline constexpr int kServoGroup[kChannels] = {1, 0, 2, 3};
constexpr std::uint16_t servoCounter(int a) {
    return static_cast<std::uint16_t>(4 * a);
}
constexpr std::uint16_t servoCounterCtl(int a) {
    return static_cast<std::uint16_t>(4 * a + 3);
}
constexpr std::uint16_t servoDac(int a) {
    return static_cast<std::uint16_t>(16 + 2 * a);
} // 16-bit
inline constexpr std::uint16_t kDacOffsetBinary = 32768;
inline constexpr std::uint16_t kServoAlarm = 25;   // two bits per channel at bit 2a
inline constexpr std::uint16_t kServoDacDone = 26; // write 0 after the DAC values
inline constexpr std::uint16_t kServoStatus = 27;  // read status A/B at 2a/2a + 1; write enables
inline constexpr std::uint16_t kServoMarkers = 28; // read bit a; write the complement of those taken
inline constexpr std::uint16_t kServoLatch = 29;   // write 0
inline constexpr std::uint16_t kServoId = 30;
inline constexpr std::uint8_t kServoIdValue = 0xA3;
inline constexpr std::uint16_t kServoReset = 31; // 1 then 0
inline constexpr std::uint16_t kServoClear = 32; // + j: 0 at install
inline constexpr std::uint16_t kIoIdLow = 0, kIoIdHigh = 1;
inline constexpr std::uint8_t kIoIdValues[] = {0xA2, 0x2A};
inline constexpr std::uint16_t kIoWordLow = 2, kIoWordHigh = 4; // 16-bit, inputs active low
inline constexpr std::uint16_t kIoReset = 6;                    // 1 then 0
inline constexpr int kIoBytesPerBoard = 4;
// Auxiliary device, used only when PP 1418 is set.
inline constexpr std::uint16_t kAuxPort = 768;
inline constexpr std::uint8_t kAuxInstall[] = {128, 0, 97};
inline constexpr int kAuxInstallPauseMs[] = {100, 100, 1};
inline constexpr std::uint8_t kAuxFirstCycle = 81, kAuxCycle = 82;
inline constexpr std::uint8_t kAuxClose = 128; // the state the install starts from
// System-map doubles that receive the ports of the boards found.
inline constexpr int kdServoPorts = 72218;
inline constexpr int kdIoPorts = 72223;

// Seven-segment patterns, active low.
inline constexpr std::uint8_t kSegDash = 254, kSegDot = 127, kSegE = 224;
inline constexpr std::uint8_t kSegDigit[10] = {129, 159, 194, 134, 156, 164, 160, 143, 128, 140};
// The display test at install, with the pause after each pattern; the display then shows the dash.
inline constexpr std::uint8_t kDisplayTest[] = {152, 255, 247, 243, 241, 225, 193, 129};
inline constexpr int kDisplayTestFirstPauseMs = 200, kDisplayTestPauseMs = 300;

// The required number of servo boards: the highest drive address (PS 2) of the axes whose PS 1 is not 0,
// by four, rounded up. The required number of I/O boards: PP 1626 when PP 1610 is 3, else 0.
int nServoBoardsNeeded(const int* pnPs1, const int* pnPs2, int nAxes);
int nIoBoardsNeeded(int nPP1610, int nPP1626);

} // namespace POS_Board

// What the frame hands a driver at configuration.
struct POS_TBoardSetup {
    std::uint32_t ulSecondCard = 0; // analog, Lite: the DAC window
    std::uint32_t ulCardBase = 0;   // analog, Lite: the timer window; port-I/O: system board port B
    std::uint32_t ulBatteryRam = 0; // analog, Lite: the RAM window (mapped, not used)
    std::uint32_t ulBoardMem = 0;   // analog, Lite: the I/O window
    int nPosPeriodMs = 0;
    POS_THwIO* pHw = nullptr;
    // Port-I/O only.
    double* pdSysMap = nullptr; // the system map's doubles (ports of the boards found), may be null
    bool bAuxDevice = false;    // PP 1418
    int nServoBoardsNeeded = 0;
    int nIoBoardsNeeded = 0;
    // Every pause of the install and close (empty: real sleep); tests count them.
    std::function<void(std::chrono::milliseconds)> sleep;
    // Every console line (empty: the process console).
    std::function<void(const char*)> print;
};

class POS_CBoard {
public:
    virtual ~POS_CBoard() = default;
    // False when the board cannot be driven; the driver then touches no register until installed anew.
    virtual bool bInstall() = 0;
    virtual void vAckTick() {}
    virtual void vRead() = 0;
    virtual void vWrite() {}
    virtual void vClose() = 0;
    // Port-I/O probe: arming, the interrupt's status read (acknowledged), the latch of every servo channel.
    virtual void vArmProbe(bool) {}
    virtual std::uint8_t ucReadProbe() { return 0; }
    virtual void vLatchProbe() {}

    // The driver of a board type (1, 2, 3); nullptr for any other type.
    static std::unique_ptr<POS_CBoard> pCreate(int nBoardType, const POS_TBoardSetup& setup);

protected:
    explicit POS_CBoard(const POS_TBoardSetup& setup);
    // The hardware image is shared with the tick and the position module without locks: every field is
    // read and written in one access.
    template <class T> static T tLd(const T& v) {
        return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_relaxed);
    }
    template <class T, class U> static void vSt(T& v, U x) {
        std::atomic_ref<T>(v).store(static_cast<T>(x), std::memory_order_relaxed);
    }
    void vPrintf(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
    void vSleep(int ms) const;

    POS_TBoardSetup m_tSetup;
    POS_THwIO& m_rHw;
};

// The analog interface board and the Lite board share the window layout.
class POS_CWindowBoard : public POS_CBoard {
public:
    ~POS_CWindowBoard() override;

protected:
    POS_CWindowBoard(const POS_TBoardSetup& setup, const char* tag);
    bool bMapWindows();
    void vUnmapWindows();
    std::uint8_t ucIo(std::size_t reg) const;
    void vIo(std::size_t reg, std::uint8_t v);
    void vDac(std::size_t off, std::uint16_t v);
    void vTimer(std::size_t off, std::uint8_t v);
    void vReadCounters(); // latch, counters, status, markers
    void vWriteDrives();  // DAC words, enables, counter clears

    const char* m_pszTag;
    // Registers are bytes reached in one access each (the board, or the simulated one, sees every one).
    std::uint8_t* m_pDac = nullptr;
    std::uint8_t* m_pTimer = nullptr;
    std::uint8_t* m_pRam = nullptr;
    std::uint8_t* m_pIo = nullptr;
};

class POS_CAnalogBoard final : public POS_CWindowBoard {
public:
    explicit POS_CAnalogBoard(const POS_TBoardSetup& setup)
        : POS_CWindowBoard(setup, POS_Board::kTagAnalog) {}
    bool bInstall() override;
    void vAckTick() override;
    void vRead() override;
    void vWrite() override;
    void vClose() override;

private:
    void vResetOutputs(bool bEnables);
};

class POS_CLiteBoard final : public POS_CWindowBoard {
public:
    explicit POS_CLiteBoard(const POS_TBoardSetup& setup) : POS_CWindowBoard(setup, POS_Board::kTagLite) {}
    bool bInstall() override;
    void vRead() override; // the Lite board writes in its read step
    void vClose() override;
    int nVariant() const { return m_pVariant != nullptr ? m_pVariant->nVariant : 0; }

private:
    void vResetOutputs();
    void vWriteStep();
    const POS_Board::TLiteVariant* m_pVariant = nullptr;
    bool m_bTimerSet = false;
};

class POS_CPortIoBoard final : public POS_CBoard {
public:
    explicit POS_CPortIoBoard(const POS_TBoardSetup& setup) : POS_CBoard(setup) {}
    bool bInstall() override;
    void vAckTick() override;
    void vRead() override; // writes first, then reads
    void vClose() override;
    void vArmProbe(bool bArmed) override;
    std::uint8_t ucReadProbe() override;
    void vLatchProbe() override;
    int nServoBoards() const { return m_nServo; }
    int nIoBoards() const { return m_nIo; }
    std::uint16_t usServoPort(int i) const { return m_usaServo[i]; }

private:
    std::uint16_t usSys(std::uint16_t off) const {
        return static_cast<std::uint16_t>(m_tSetup.ulCardBase + off);
    }
    void vDisplay(std::uint8_t pattern);
    void vResets();
    void vClearOutputs();
    void vWriteServos();
    void vWriteIo();
    std::uint32_t ulCounter(std::uint16_t s, int a);

    bool m_bInstalled = false;
    bool m_bAuxFirst = true;
    int m_nServo = 0;
    int m_nIo = 0;
    std::uint16_t m_usaServo[POS_Board::kServoBoardsMax] = {};
    std::uint16_t m_usaIo[POS_Board::kIoBoardsMax] = {};
};
