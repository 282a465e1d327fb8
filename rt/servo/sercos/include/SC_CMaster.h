// The SERCOS master of the position process (board types 0 and 10): the driver of the master card that
// carries a SERCOS controller and an 8254-compatible cycle timer.
//
// Start-up (SC_nInstall) maps the card, resets and configures the controller and runs the ring through the
// communication phases 0 to 4 in a loop of passes: phase 0 settles, phase 1 scans the slave addresses,
// phase 2 transfers the drive parameters of SS_MEMNAME and the I/O modules' staging records through the
// service channel, reads the modules' identification and runs the phase-3 transition check (IDN 127) on
// every module, then lays out the telegrams; phase 3 runs the phase-4 transition check (IDN 128); phase 4
// holds the drives. Afterwards the position thread exchanges the drive telegrams once a cycle
// (SC_vReadAT, SC_vWriteMDT) and the tick acknowledges the controller (SC_vTickService).
//
// Every wait is counted in passes or calls, never in time: the pauses go through an injectable sleep, so a
// test that steps the simulated card in that sleep counts cycles. The controller window is reached one byte
// or one aligned word at a time (the card, or the simulated one, sees each access whole).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "POS_THwIO.h"
#include "SL_TSercosPD.h"

namespace SC_Sercos {

// ---- windows
inline constexpr std::size_t kControllerBytes = 524288;
inline constexpr std::size_t kTimerBytes = 327680;
inline constexpr std::size_t kRegisters = 0x40000; // R+0 in the controller window
inline constexpr int kCacheNone = 0;               // the cache type a mapping failure names
inline constexpr std::size_t kClearBytes = 2048;   // cleared at every (re)start

// ---- controller registers (offsets from R+0)
inline constexpr std::size_t kRegConfigBytes = 80; // R+0..R+79 from the baud-rate table
inline constexpr std::size_t kRegReset = 2;        // 2 requests, bit 0 done
inline constexpr std::size_t kRegTiming = 3;       // bit 3: timing factor of the MDT end
inline constexpr std::size_t kRegRing = 5;         // 0x30 ring error
inline constexpr std::size_t kRegIrq = 6;          // bit 1 tick attached, bit 4 cleared at a restart
inline constexpr std::size_t kRegEvents = 8;       // 16 bits
inline constexpr std::size_t kRegContainers = 10;  // 16 bits: container start and ready bits
inline constexpr std::size_t kRegStep = 11;        // bit 1 configuration step, bit 0 telegram miss
inline constexpr std::size_t kRegIrqSetup[4] = {12, 14, 16, 18};
inline constexpr std::uint16_t kIrqSetup[4] = {0, 512, 0, 0};
inline constexpr std::size_t kRegPhase = 20;
inline constexpr std::size_t kRegTelegram = 24; // 16 bits, 295 before phase 3
inline constexpr std::size_t kRegCycle = 32;    // 16 bits, the cycle time before phase 3
inline constexpr std::size_t kRegWindow = 50;   // 16 bits, reduced by 200 before phase 3

inline constexpr std::uint8_t kResetRequest = 2, kResetDone = 0x01;
inline constexpr int kResetWrites = 3, kStopResetWrites = 2;
inline constexpr std::uint8_t kTimingFactorBit = 0x08;
inline constexpr std::uint8_t kRingErrorBits = 0x30;
inline constexpr std::uint8_t kIrqAttached = 0x02, kIrqRestartClear = 0x10;
inline constexpr std::uint16_t kReceiveErrors = 0x0280, kReceiveError16 = 0x0200;
inline constexpr std::uint16_t kEventsClear = 0xFFFF, kTelegramChangeAck = 16;
inline constexpr std::uint16_t kContainersClear = 0xFFFF, kContainerError32 = 0x10;
inline constexpr std::uint16_t kContainersPhase2 = 256, kTickEnable = 512, kTickPending = 0x200;
inline constexpr std::uint8_t kStepRequest = 2, kStepGranted = 0x02, kTelegramMiss = 0x01;
inline constexpr std::uint8_t kMissClear = 255;
inline constexpr std::uint16_t kTelegramBefore3 = 295, kWindowCut = 200;

// ---- configuration block at byte 0 (29 words)
inline constexpr int kBlockWords = 29;
inline constexpr std::uint16_t kConfigBlock[kBlockWords] = {
    11, 29,     594, 631, 668, 705,    742, 779, 816, 853,    0, 0x1800, 200,    2,  20,
    0,  0xC402, 0,   0,   0,   0x4000, 500, 2,   27,  0xC402, 0, 0,      0xC000, 900};
inline constexpr std::uint16_t kBlockRebuild0 = 27, kBlockRebuild1 = 590; // while the telegrams are built
inline constexpr std::uint16_t kBlockRun0 = 11, kBlockRun1 = 29;
// Scan telegram steering bytes of the block.
inline constexpr std::size_t kScanAddr1 = 22, kScanAddr2 = 40, kScanCont1 = 33, kScanCont2 = 49,
                             kScanMode = 41;
inline constexpr std::uint8_t kScanModeValue = 2; // bits 3-4 of byte 41

// ---- telegram layout
inline constexpr std::size_t kFirstAtByte = 58;
inline constexpr int kAtHeaderWords = 7;
inline constexpr std::size_t kAtStatusWord = 7, kAtDataWord = 9;
inline constexpr std::uint16_t kAtMark = 0x1800, kAtLengthMark = 0xC400;
inline constexpr std::uint16_t kMdtHeader = 0x50FF, kMdtNext = 0x4400, kMdtLast = 0xC400;
inline constexpr std::uint16_t kMdtDataHeader = 590, kMdtDataMark = 0xC000; // words 590, 591
inline constexpr std::size_t kMdtDataHeaderWord = 590, kMdtEndWord = 591;
inline constexpr int kModuleBitsShift = 11; // module number in bits 11-13

// ---- service containers: 37 words from word 594
inline constexpr std::size_t kContainerWord0 = 594, kContainerWords = 37;
inline constexpr std::size_t kWordCtl = 0, kWordStatus = 1, kWordSetup2 = 2, kWordSetup3 = 3;
inline constexpr std::size_t kWordData = 5, kWordClear = 20, kWordAnswer = 21;
inline constexpr std::uint16_t kCtlHandshake = 0x01, kCtlWrite = 0x02, kCtlLast = 0x04, kCtlReady = 0x80;
inline constexpr int kElementIdle = 0, kElementIdn = 1, kElementData = 7;
inline constexpr std::uint16_t kSetupPlain = 0x1010, kSetupReadBase = 0x0F10;
// Container contents written when a container is pointed at: scan (the answer bit set) and idle.
inline constexpr std::uint16_t kContainerScan[5] = {1, 0, 0, 0x1010, 0};
inline constexpr std::uint16_t kContainerIdle[5] = {198, 0, 0, 0x1010, 0};
inline constexpr int kBufferWords = 64;
inline constexpr int kPollLimit = 200; // calls a transfer waits for a container
inline constexpr int kResultPairs = 30;

// ---- modules
inline constexpr int kMaxFound = 8;   // the scan stops here
inline constexpr int kMaxModules = 4; // the machine data describe this many
inline constexpr int kScanEnd = 255;
inline constexpr int kScanRetries = 5;
inline constexpr int kPhase0Acks = 10;
inline constexpr int kKindUniversal = 10;
inline constexpr int kIncAxes = 8;
// The incremental interface module's telegram data: AT bytes used from word 9, MDT bytes used.
inline constexpr int kIncAtWords = 2 + 40, kIncMdtWords = 26;

// ---- procedure commands
inline constexpr std::uint16_t kIdnPhase3Check = 127, kIdnPhase4Check = 128;
inline constexpr std::uint16_t kProcSetEnable = 3, kProcCancel = 0, kProcErrorBit = 0x08;

// ---- identification
inline constexpr std::uint16_t kIdnAxisCount = 40000, kIdnStepCount = 40001, kIdnInputCount = 40002;
inline constexpr std::uint16_t kIdnRingValue = 32804;
inline constexpr int kRingValueNone = 4444;         // taken when a module gave no answer
inline constexpr double kRingValueMixed = -999.999; // modules that answer differently
inline constexpr int kIdListMax = 6;

// ---- the error-code word
enum EError : std::uint16_t {
    kErrNoModule = 0x0001,
    kErrModuleCount = 0x0002,
    kErrPhase2 = 0x0004,
    kErrRing = 0x0008,
    kErrReceive16 = 0x0010,
    kErrContainer32 = 0x0020,
    kErrAxisCount = 0x0040,
    kErrStepCount = 0x0080,
    kErrInputCount = 0x0100,
    kErrNoStepGrant = 0x0200, // the controller granted no configuration step within the bound
    kErrPhase3 = 0x0400,
    kErrConfig = 0x0800,
    kErrSwitchHeld = 0x1000, // a module kept error bit 3 of the phase-3 transition check
    kErrMapping = 0x2000,    // a window could not be mapped
    kErrLayout = 0x4000,     // the channels of a module do not fit its AT or MDT length
    kErrPhaseLoop = 0x8000,  // the ring did not reach phase 4 within the bound
};
// Bounds of the phase loop, in passes (one pass a communication period of the card).
inline constexpr int kGrantPasses = 200;   // passes without R+11 bit 1
inline constexpr int kStepPolls = 200;     // polls of a requested configuration step
inline constexpr int kSwitchPasses = 2000; // passes of the phase-3 switch on one module
inline constexpr int kPhaseLoopPasses = 200000;
inline constexpr int kResetPolls = 10;

// ---- SS_MEMNAME records: the block and its record are the loader's format (SL_TSercosPD.h). The master
// reads the record's data field at the offsets the service channel takes from it, and its transfer and flag
// bytes as one 16-bit word at byte 224 (the flags are its high byte).
inline constexpr std::size_t kRecIdn = offsetof(SL_TSercosPD, usIdn);
inline constexpr std::size_t kRecAttr = 66; // the 32-bit attribute, its high word the data length code
inline constexpr std::size_t kRecData = 96; // the data words, to the end of the data field
inline constexpr std::size_t kRecFlags = offsetof(SL_TSercosPD, ucTransfer);
static_assert(kRecFlags + 1 == offsetof(SL_TSercosPD, ucFlags));
static_assert(kRecAttr + 4 <= kRecData && kRecData + 2 * kBufferWords == kRecFlags);
inline constexpr std::uint16_t kRecWrite = kSL_FlagWritePending << 8, kRecRead = kSL_FlagReadPending << 8;
inline constexpr int kRecords = kSL_Records, kAxes = kSL_MaxAxes;
inline constexpr std::size_t kRecBytes = sizeof(SL_TSercosPD), kAxisBytes = kSL_AxisBytes;
inline constexpr int kStagingRecords = 100;
inline constexpr int kDriveSercos = 0;

// ---- system map
inline constexpr std::size_t kbTimerAddress = 660556, kbControllerAddress = 660560;
inline constexpr int kdPrint = 43978, kdBaud = 43984, kdConfigByte4 = 43988, kdModules = 43989;
inline constexpr int kdIds = 44001, kdKinds = 44005, kdCycle = 44021, kdAtTime = 44025;
inline constexpr int kdMdtPos = 44029, kdMdtTotal = 44033, kdMdtTime = 44037, kdMdtEnd = 44041;
inline constexpr int kdAtLen = 44045, kdMdtLen = 44049;
inline constexpr int kdServoPairs = 44061, kdStepPairs = 44065, kdInputs = 44069, kdOutputs = 44073;
inline constexpr int kPrintValues = 2;

// ---- baud rates and their configuration register bytes
struct TBaud {
    int nBaud;
    std::uint8_t uc2, uc29, uc38, uc44, uc48, uc50, uc52;
};
inline constexpr TBaud kBauds[] = {
    {40000, 0x20, 6, 2, 8, 2, 215, 244},
    {20000, 0x60, 0, 3, 10, 6, 225, 232},
};
inline constexpr int kByte53Offset = 7; // byte 53 = byte 44 - 7

// ---- the cycle timer
inline constexpr std::size_t kTimerCounter0 = 0, kTimerControl = 3, kTimerGate = 0x40000;
inline constexpr std::uint8_t kTimerMode = 0x34; // counter 0, low then high byte, mode 2, binary
constexpr std::uint16_t timerCount(int cycleUs) {
    return static_cast<std::uint16_t>(cycleUs * 1000 / 125 + 1);
}

// ---- the cyclic exchange
inline constexpr std::uint8_t kCtlRun = 0xE0, kCtlHold = 0x60, kCtlStop = 1, kCtlAlarmReset = 64;
inline constexpr std::uint16_t kStopWord = 0x55FF;
inline constexpr std::size_t kStopWordIndex = 24;
inline constexpr std::uint8_t kSyncA = 0x04, kSyncB = 0x0C; // byte 1: bit 2; bits 2 and 3
inline constexpr std::uint16_t kUniEnableA = 0x8000, kUniEnableB = 0x40, kUniClear = 0x80;
inline constexpr std::uint16_t kUniStatusA = 0x8000, kUniStatusB = 0x2000, kUniMarker = 0x40;
inline constexpr std::uint8_t kAtErrorBit = 0x20;
enum ERingState : int { kRingOk = 0, kRingBreak = 10, kRingReceive = 11, kRingAt = 12 };
inline constexpr int kReadCycles = 1000, kWriteCycles = 1001;

// ---- results of the service channel
enum ESvc : int {
    kSvcBusy = 0,
    kSvcDone = 1,
    kSvcDoneValue = 7,
    kSvcTimeoutIdn = -6,
    kSvcTimeoutData = -3,
    kSvcTimeoutEnd = -4,
    kSvcBadLength = -7, // the data length does not fit the container or the buffer
    kSvcNoModule = -8,  // no module of that index was found
};
enum EProc : int {
    kProcBusy = 0,
    kProcCleared = 1, // the clearing stage ended: call on for the run
    kProcDone = 2,
    kProcFailed = -2,
    kProcTimeout = -3,
};

// ---- console lines, as they stand
inline constexpr char kMsgMapFailed[] = "Failure on RtMapMemory( 0x%08X, %d,%d).\n";
inline constexpr char kMsgTimerMapFailed[] = "Timer Failure on RtMapMemory( 0x%08X, %d,%d).\n";
inline constexpr char kMsgResetOk[] = "reset OK\n";
inline constexpr char kMsgResetFailed[] = "Soft Chip Reset Failed\n";
inline constexpr char kMsgBaud[] = "baudrate : %d\n";
inline constexpr char kMsgRingCheck[] = "ring check error %d\n";
inline constexpr char kMsgReceive[] = "MST receive error %x, %x\n";
inline constexpr char kMsgSwitch[] = "switch error \n";
inline constexpr char kMsgAddress[] = "address : %d\n";
inline constexpr char kMsgSlaveNumber[] = "Slave Number Err\n";
inline constexpr char kMsgPhase3[] = "phase3\n";
inline constexpr char kMsgError[] = "Error: %x\n";
inline constexpr char kMsgMiss[] = "miss error \n";
inline constexpr char kMsgHandshakeWr[] = "WR handshake bit not equal";
inline constexpr char kMsgHandshake[] = " handshake bit not equal";
inline constexpr char kMsgStatus11[] = "status11:%x \n";
inline constexpr char kMsgProcError1[] = "procesure error 1\n";
inline constexpr char kMsgProcEnd[] = "proc end:%x \n";
inline constexpr char kMsgChange[] = "SC change\n";
inline constexpr char kMsgMdtEnd[] = "MDTEnd : %d, MDT length : %d\n";
inline constexpr char kMsgProcOk[] = "proc command %d OK: %x\n";
inline constexpr char kMsgProcError[] = "procesure error %d\n";
inline constexpr char kMsgProcClearError[] = "procesure error clear %d\n";
inline constexpr char kMsgFunction[] = "function%d-%d : %d\n";
inline constexpr char kMsgReadValue[] = "%d %d IDN : %d, Data : %d, %d\n ";
inline constexpr char kMsgWriteFin[] = "Write Fin..(Axis = %d, No = %d)\n";
inline constexpr char kMsgVal[] = "Val.. = %d %d %d %d\n";
inline constexpr char kMsgReadFin[] = "Read Fin..(Axis = %d, No = %d)\n";
inline constexpr char kMsgReadFinIdn[] = "Read Fin..(Axis = %d, No = %d, IDN : %d) ";
inline constexpr char kMsgP2ReadFailed[] = "SERCOS Param read Failed In the Phase 2[POS]\n";
inline constexpr char kMsgP2WriteFin[] = "SERCOS Param Write Fin... In the Phase 2[POS]\n";
inline constexpr char kMsgP2WriteFailed[] = "SERCOS Param Write Failed In the Phase 2[POS]\n";
inline constexpr char kMsgIoFin[] = "IO Module Param Write Fin... In the Phase 2[POS]\n";
inline constexpr char kMsgIoChange[] = "IO Module Param Write change\n";
inline constexpr char kMsgIoFailed[] = "IO Module Param Write Failed In the Phase 2[POS]\n";
inline constexpr char kMsgIdn[] = "IDN : %d, data : %d\n";
inline constexpr char kMsgIdChange[] = "change %d\n";
inline constexpr char kMsgReadErr[] = "Read err : %d\n";
inline constexpr char kMsgAxisNumber[] = "Axis number error %d\n";
inline constexpr char kMsgStepNumber[] = "Stepping number error %d\n";
inline constexpr char kMsgInputNumber[] = "Input number error %d\n";
inline constexpr char kMsgAtError[] = "AT error : %x\n";
inline constexpr char kMsgRingErr[] = "ring err\n";
inline constexpr char kMsgReceiveErr[] = "receive err\n";
inline constexpr char kMsgAlarmReset[] = "\t\tAlarm Reset\n";

} // namespace SC_Sercos

// Slave types of the axes.
enum SC_ESlave : int { kSlaveNone = 0, kSlaveServo = 1, kSlaveStepping = 2, kSlaveIo = 3, kSlaveUniStep = 4 };

struct SC_TSetup {
    // Every pause (empty: real sleep); a test steps the card here and counts passes.
    std::function<void(std::chrono::milliseconds)> sleep;
    // Every console line (empty: the process console).
    std::function<void(const char*)> print;
    // Every byte written to the timer window, with its offset (tests compare the sequence); may be empty.
    std::function<void(std::size_t, std::uint8_t)> timerWrite;
};

class SC_CMaster {
public:
    explicit SC_CMaster(SC_TSetup setup = {});
    ~SC_CMaster();
    SC_CMaster(const SC_CMaster&) = delete;
    SC_CMaster& operator=(const SC_CMaster&) = delete;

    // Configuration, in this order before SC_nInstall.
    void SC_vSetAddresses(std::uint32_t ulController, std::uint32_t ulTimer);
    void SC_vSetSercosShm(std::uint8_t* pShm, std::size_t nBytes);
    void SC_vSetMap(const std::uint8_t* pMap, std::size_t nBytes);
    void SC_vSetHwIO(POS_THwIO* pHw);
    void SC_vSetAxisTables(const int* pnInUse, const int* pnAddrM1, const int* pnKind);
    void SC_vClassifyAxes();

    // Start-up: 0, or the error-code word.
    std::uint16_t SC_nInstall();
    void SC_vAttachTick();
    void SC_vStop();

    // The service channel.
    int SC_nSvcTransfer(int nDir, int k, std::uint16_t usIdn, const std::uint32_t* pulAttr,
                        std::uint16_t* pusData, int nSelect);
    int SC_nProcCommand(int k, std::uint16_t usIdn, int nCancel);
    int SC_nProcCommandClear(int k, std::uint16_t usIdn);
    int SC_nParamStep(int nWrite, int nRead, int nSelect);
    int SC_nIOParamStep();
    int SC_nPhase2Read();

    // The cyclic exchange.
    void SC_vReadAT();
    void SC_vWriteMDT();
    void SC_vTickService();
    void SC_vDriveStop();

    // What the start-up found (tests and the frame).
    int nFound() const { return m_nFound; }
    int nAddress(int k) const { return m_ucaList[k]; }
    int nRestarts() const { return m_nRestarts; }
    int nRingState() const { return m_nRingState; }
    double dRingValue() const { return m_dRingValue; }
    int nSlaveType(int a) const { return m_naSlave[a]; }
    bool bRunning() const { return m_bRunning; }
    std::uint16_t usError() const { return m_usError; }
    // Word address of module k's AT block, byte offset of its MDT data (after the layout).
    std::size_t nAtBlock(int k) const { return m_naAt[k]; }
    std::size_t nMdtData(int k) const { return m_naMdt[k]; }
    // The results table of reads with select: pair i of module k (IDN, value).
    std::int32_t nResult(int k, int i, int j) const { return m_naResults[k][i][j]; }
    int nResults(int k) const { return m_naResultCount[k]; }
    // The staging records of I/O module a (100 records of 228 bytes).
    const std::uint8_t* pStaging(int a) const { return m_ucaStaging[a]; }
    std::uint16_t usIdAnswer(int k, int i) const { return m_usaId[k][i]; }

    // Layout of the telegrams from the map (also run by the phase loop); a phase-loop helper that tests use
    // to check the layout on its own.
    void vLayoutTelegrams();
    bool bMapped() const { return m_pCtl != nullptr; }
    // Maps the windows and resets (step 1 of the install); false when a window is missing.
    bool bMapWindows();

private:
    struct TXfer {
        int nStep = 1;
        int nSub = 0;
        int nPoll = 0;
        bool bDone = false;
        bool bSeen = false;
        std::uint16_t usaBuf[SC_Sercos::kBufferWords] = {};
    };
    struct TProc {
        int nState = 0;
        int nPoll = 0;
    };
    struct TClear {
        int nStep = 0;
        int nCounter = 0;
        int nSub = 0;
        int nPoll = 0;
    };

    // Registers and window words.
    std::uint8_t r8(std::size_t off) const;
    void w8(std::size_t off, std::uint8_t v);
    std::uint16_t r16(std::size_t off) const;
    void w16(std::size_t off, std::uint16_t v);
    std::uint8_t reg8(std::size_t n) const { return r8(SC_Sercos::kRegisters + n); }
    void reg8(std::size_t n, std::uint8_t v) { w8(SC_Sercos::kRegisters + n, v); }
    std::uint16_t reg16(std::size_t n) const { return r16(SC_Sercos::kRegisters + n); }
    void reg16(std::size_t n, std::uint16_t v) { w16(SC_Sercos::kRegisters + n, v); }
    std::uint16_t word(std::size_t w) const { return r16(2 * w); }
    void word(std::size_t w, std::uint16_t v) { w16(2 * w, v); }
    std::size_t cw(int k, std::size_t w) const {
        return SC_Sercos::kContainerWord0 + SC_Sercos::kContainerWords * static_cast<std::size_t>(k) + w;
    }
    void vTimer(std::size_t off, std::uint8_t v);

    double dMap(int d) const;
    int nMap(int d) const;
    bool bPrint() const { return nMap(SC_Sercos::kdPrint) != 0; }
    void vPrintf(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
    void vSleep(int ms) const;

    bool bReset(int nWrites);
    bool bConfigRegisters(std::uint8_t ucByte4);
    void vResetState();
    void vStartRing();
    void vRestartRing();
    void vStepRequestWide();
    bool bRequestStep(); // a configuration step, counted polls; false (error set) when never granted
    void vPoint(int nAddr, int k, const std::uint16_t (&init)[5]);
    void vInitContainer(int k, const std::uint16_t (&init)[5]);
    void vStartStep(int k, int nElement, bool bWrite, bool bLast);
    bool bReady(int k) const;
    void vHandshake(int k);
    bool bWaitReady(int k, int& nPoll, bool& bTimeout);
    int nCount(const std::uint32_t* pulAttr, const std::uint16_t* pusData) const;

    void vPhase0();
    void vPhase1();
    void vPhase2();
    void vPhase3();
    void vPhase4();
    void vSwitchStep();
    bool bCheckLayout(int k);
    void vControlBytes(std::uint8_t v);
    std::uint8_t* pRecord(int a, int r) const;
    void vFillStaging();
    // The module that carries drive record r (drive address - 1), -1 when no module found carries it.
    int nModuleOfRecord(int r) const;

    SC_TSetup m_tSetup;
    std::uint32_t m_ulCtlAddr = 0, m_ulTimerAddr = 0;
    std::uint8_t* m_pCtl = nullptr;
    std::uint8_t* m_pTimer = nullptr;
    std::uint8_t* m_pShm = nullptr;
    std::size_t m_nShmBytes = 0;
    const std::uint8_t* m_pMap = nullptr;
    std::size_t m_nMapBytes = 0;
    POS_THwIO* m_pHw = nullptr;
    int m_naInUse[SC_Sercos::kAxes] = {};
    int m_naAddrM1[SC_Sercos::kAxes] = {};
    int m_naKind[SC_Sercos::kAxes] = {};
    int m_naSlave[SC_Sercos::kAxes] = {};
    int m_naTypeCount[5] = {};

    // Start-up state.
    std::uint8_t m_ucaList[SC_Sercos::kMaxFound] = {};
    int m_nFound = 0;
    int m_nIndex = 0;
    int m_nScanAddr = 0;
    int m_nScanCont = 0;
    int m_nScanRetry = 0;
    int m_nPhase0 = 0;
    std::uint8_t m_ucAbort = 0;
    bool m_bRingSeen = false;
    bool m_bScanFailed = false;
    bool m_bDone = false;
    std::uint16_t m_usError = 0;
    bool m_bRingMsg = false, m_bRecvMsg = false;
    int m_nRingChecks = 0;
    bool m_bTimingBit = false;
    bool m_bRestarted = false;
    int m_nRestarts = 0;
    int m_nNoGrant = 0;
    bool m_bRingWatch = false;
    // Phase 2.
    bool m_bP2First = false;
    int m_nParamState = 0;
    bool m_bIdRead = false;
    bool m_bSwitch = false;
    int m_nReadB = 0, m_nReadI = 0;
    int m_nSwStep = 1, m_nSwCounter = 0, m_nSwSub = 0, m_nSwPasses = 0;
    bool m_bIdnSent = false;
    // Phase 3 and 4.
    bool m_bP3Pending = false;
    bool m_bP3Msg = false;
    int m_nP4Pass = 0;
    bool m_bRunning = false;

    // Service channel.
    TXfer m_taXfer[SC_Sercos::kMaxFound];
    TProc m_taProc[SC_Sercos::kMaxFound];
    TClear m_taClear[SC_Sercos::kMaxFound];
    int m_nLastSel = -1;
    std::int32_t m_naResults[SC_Sercos::kMaxFound][SC_Sercos::kResultPairs][2] = {};
    int m_naResultCount[SC_Sercos::kMaxFound] = {};
    int m_nParamAxis = 0, m_nParamRec = 0;
    std::uint8_t m_ucaStaging[SC_Sercos::kMaxModules][SC_Sercos::kStagingRecords * SC_Sercos::kRecBytes] = {};
    bool m_bStaged = false;
    int m_nIoModule = 0, m_nIoRec = 0;
    std::uint16_t m_usaId[SC_Sercos::kMaxModules][SC_Sercos::kIdListMax] = {};

    // Layout and exchange.
    std::size_t m_naAt[SC_Sercos::kMaxFound] = {};
    std::size_t m_naMdt[SC_Sercos::kMaxFound] = {};
    // Universal modules: pointers (byte offsets, 0 = none) per drive record.
    std::size_t m_naAtStatus[SC_Sercos::kAxes] = {}, m_naAtFeed[SC_Sercos::kAxes] = {},
                m_naAtExtra[SC_Sercos::kAxes] = {};
    std::size_t m_naMdtCtl[SC_Sercos::kAxes] = {}, m_naMdtCmd[SC_Sercos::kAxes] = {},
                m_naMdtStep[SC_Sercos::kAxes] = {};
    std::size_t m_naAtIn[64] = {}, m_naMdtOut[64] = {};
    int m_nIn = 0, m_nOut = 0;
    double m_dRingValue = 0.0;
    int m_nRingState = 0;
    bool m_bRingErrMsg = false, m_bRecvErrMsg = false;
    int m_nReadCycle = 0, m_nWriteCycle = 0;
    bool m_bSyncToggle = false;
};
