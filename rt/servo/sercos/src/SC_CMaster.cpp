/*
 * Brings the SERCOS ring up through a polled state machine and then copies drive and I/O data
 * between the card's telegrams and the shared hardware image. SC_nInstall owns the loop: every
 * pass reads the phase back from the controller and hands it to one phase handler, which does a
 * small step and moves the ring on by writing the phase register. Parameter, identification and
 * procedure traffic all runs through one container per module, whose progress is kept in members,
 * so callers repeat a call until it reports an end. vLayoutTelegrams turns machine data into the
 * byte offsets the cyclic methods and SC_vDriveStop use. Setters and SC_vClassifyAxes come first,
 * then the install, then SC_vAttachTick and the cyclic calls.
 */
#include "SC_CMaster.h"

#include "POS_DriverConsole.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "qv/rt/console.h"
#include "qv/rt/hardware.h"

using namespace SC_Sercos;

namespace {

// Copies the bytes instead of casting the pointer, so a record field needs no alignment; the byte
// order is that of the host.
std::uint16_t u16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void put16(std::uint8_t* p, std::uint16_t v) {
    std::memcpy(p, &v, sizeof v);
}
// The flags of a record are shared with the parameter loader: one access each.
std::uint16_t flags(std::uint8_t* rec) {
    // The atomic access needs an even address. The flag word lies at byte 224 and records are 228
    // bytes long, so every record qualifies when its block starts on an even address.
    return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(rec + kRecFlags))
        .load(std::memory_order_relaxed);
}
// Clears the given bits in one atomic step. A separate load and store could wipe out a request the
// loader sets in the other bits in between.
void clearFlag(std::uint8_t* rec, std::uint16_t bit) {
    std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(rec + kRecFlags))
        .fetch_and(static_cast<std::uint16_t>(~bit), std::memory_order_relaxed);
}

} // namespace

// Stores the hooks and leaves the card alone; the windows are mapped when SC_nInstall or
// bMapWindows is called.
SC_CMaster::SC_CMaster(SC_TSetup setup) : m_tSetup(std::move(setup)) {}

// Releases the windows but does not stop the ring. SC_vStop has to run before this, as it needs
// both windows.
SC_CMaster::~SC_CMaster() {
    if (m_pCtl != nullptr) qv::rt::unmapPhysical(m_pCtl, kControllerBytes);
    if (m_pTimer != nullptr) qv::rt::unmapPhysical(m_pTimer, kTimerBytes);
}

// ---- configuration

void SC_CMaster::SC_vSetAddresses(std::uint32_t ulController, std::uint32_t ulTimer) {
    // The addresses count at the next mapping. A window that is already mapped stays in use,
    // whatever is set here.
    m_ulCtlAddr = ulController;
    m_ulTimerAddr = ulTimer;
}
// Keeps the pointer, not a copy, so the block must outlive its use here. The size matters: pRecord
// refuses a record that would reach past it.
void SC_CMaster::SC_vSetSercosShm(std::uint8_t* pShm, std::size_t nBytes) {
    m_pShm = pShm;
    m_nShmBytes = nBytes;
}
// The map is also kept by pointer and read anew at each lookup, so a value changed later takes
// effect wherever it is next looked up, even during the cyclic exchange.
void SC_CMaster::SC_vSetMap(const std::uint8_t* pMap, std::size_t nBytes) {
    m_pMap = pMap;
    m_nMapBytes = nBytes;
}
// Without an image SC_vReadAT and SC_vWriteMDT return before they touch the card; the start-up
// does not need it.
void SC_CMaster::SC_vSetHwIO(POS_THwIO* pHw) {
    m_pHw = pHw;
}
// The three tables are copied, so they may go away afterwards. Each must hold kAxes entries, and a
// negative address marks an axis without a drive.
void SC_CMaster::SC_vSetAxisTables(const int* pnInUse, const int* pnAddrM1, const int* pnKind) {
    for (int a = 0; a < kAxes; ++a) {
        m_naInUse[a] = pnInUse[a];
        m_naAddrM1[a] = pnAddrM1[a];
        m_naKind[a] = pnKind[a];
    }
}

// Needs the map and the axis tables, so it runs after both setters. The kind of the map's first
// module decides for all stepping axes whether they count as kSlaveUniStep or kSlaveStepping.
// SC_vDriveStop later uses the counts.
void SC_CMaster::SC_vClassifyAxes() {
    std::fill(std::begin(m_naTypeCount), std::end(m_naTypeCount), 0);
    for (int a = 0; a < kAxes; ++a) {
        int t = kSlaveNone;
        if (m_naAddrM1[a] >= 0) {
            if (m_naKind[a] == 0)
                t = kSlaveServo;
            else if (m_naKind[a] == 1)
                t = nMap(kdKinds) == kKindUniversal ? kSlaveUniStep : kSlaveStepping;
            else if (m_naKind[a] == 2)
                t = kSlaveIo;
        }
        m_naSlave[a] = t;
        // Axes without a slave are not counted, so entry 0 of the counts stays 0.
        if (t != kSlaveNone) ++m_naTypeCount[t];
    }
}

// ---- access

std::uint8_t SC_CMaster::r8(std::size_t off) const {
    // The four accessors use atomic loads and stores to make each access a single one of the
    // stated width. They do not test the window pointer; the public methods do that before they
    // get here.
    return std::atomic_ref<std::uint8_t>(m_pCtl[off]).load(std::memory_order_relaxed);
}
void SC_CMaster::w8(std::size_t off, std::uint8_t v) {
    std::atomic_ref<std::uint8_t>(m_pCtl[off]).store(v, std::memory_order_relaxed);
}
// The offset must be even for a 16-bit access. The registers used this way (8, 10, 12 to 18, 24,
// 32, 50) are; the step register at 11 is not and is reached by bytes.
std::uint16_t SC_CMaster::r16(std::size_t off) const {
    return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(m_pCtl + off))
        .load(std::memory_order_relaxed);
}
void SC_CMaster::w16(std::size_t off, std::uint16_t v) {
    std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(m_pCtl + off))
        .store(v, std::memory_order_relaxed);
}
// Reports the byte to the hook after it has been written, in the order of the writes, which
// matters for the two-byte counter load.
void SC_CMaster::vTimer(std::size_t off, std::uint8_t v) {
    std::atomic_ref<std::uint8_t>(m_pTimer[off]).store(v, std::memory_order_relaxed);
    if (m_tSetup.timerWrite) m_tSetup.timerWrite(off, v);
}

// The index counts 8-byte doubles: 43978 reads the bytes from 351824 on. Without a map, or past
// its end, the value is 0.0, which callers treat as "not configured"; a baud rate of 0, for
// instance, makes the install end with kErrConfig.
double SC_CMaster::dMap(int d) const {
    const std::size_t at = 8 * static_cast<std::size_t>(d);
    if (m_pMap == nullptr || at + 8 > m_nMapBytes) return 0.0;
    // The double is fetched as one 64-bit integer and then copied over, so a writer working at the
    // same time cannot leave half of an old value in it. This needs a map aligned to 8 bytes.
    std::uint64_t bits = std::atomic_ref<std::uint64_t>(
                             *reinterpret_cast<std::uint64_t*>(const_cast<std::uint8_t*>(m_pMap) + at))
                             .load(std::memory_order_relaxed);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
int SC_CMaster::nMap(int d) const {
    // Integers of the map are taken a hair above their double, so 2.9999999 counts as 3.
    return static_cast<int>(std::trunc(dMap(d) + 1e-6));
}

// Prints without looking at the print setting of the map. Callers that want a line to depend on it
// test bPrint first; failures are mostly printed without that test.
void SC_CMaster::vPrintf(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    POS_DriverConsole::vPrintLine(m_tSetup.print, fmt, args);
    va_end(args);
}

// All pauses pass through here, so the pass and poll limits elsewhere become real time only
// through the sleep hook or the console's pause.
void SC_CMaster::vSleep(int ms) const {
    POS_DriverConsole::vPause(m_tSetup.sleep, ms, POS_DriverConsole::EPause::kHardware);
}

// ---- start-up

bool SC_CMaster::bMapWindows() {
    // Windows left from an earlier install are reused, so a repeated install does not map the card
    // twice.
    if (m_pCtl == nullptr)
        m_pCtl = static_cast<std::uint8_t*>(qv::rt::mapPhysical(m_ulCtlAddr, kControllerBytes));
    if (m_pTimer == nullptr)
        m_pTimer = static_cast<std::uint8_t*>(qv::rt::mapPhysical(m_ulTimerAddr, kTimerBytes));
    const bool p = bPrint();
    if (m_pCtl == nullptr && p)
        vPrintf(kMsgMapFailed, m_ulCtlAddr, static_cast<int>(kControllerBytes), kCacheNone);
    if (m_pTimer == nullptr && p)
        vPrintf(kMsgTimerMapFailed, m_ulTimerAddr, static_cast<int>(kTimerBytes), kCacheNone);
    if (m_pCtl != nullptr && m_pTimer != nullptr) return true;
    // A card reached through one window only cannot be driven: neither is kept.
    if (m_pCtl != nullptr) qv::rt::unmapPhysical(m_pCtl, kControllerBytes);
    if (m_pTimer != nullptr) qv::rt::unmapPhysical(m_pTimer, kTimerBytes);
    // With the pointers null again, the methods that test m_pCtl return early and a later install
    // tries the mapping afresh.
    m_pCtl = m_pTimer = nullptr;
    return false;
}

// Requests a controller reset by writing the request nWrites times, then looks for the done bit up
// to kResetPolls times with a pause before each look. False means the bit did not appear;
// SC_nInstall reports that and still goes on.
bool SC_CMaster::bReset(int nWrites) {
    for (int i = 0; i < nWrites; ++i)
        reg8(kRegReset, kResetRequest);
    // The controller shows the reset done at its next cycle.
    for (int i = 0; i < kResetPolls; ++i) {
        vSleep(1);
        const std::uint8_t v = reg8(kRegReset);
        if ((v & kResetDone) != 0) {
            // Takes the done bit away and keeps the other bits as read, so the next reset does not
            // see an old completion.
            reg8(kRegReset, static_cast<std::uint8_t>(v & ~kResetDone));
            return true;
        }
    }
    return false;
}

// Builds the 80 register bytes in a local copy and writes them out in ascending order. An unknown
// baud rate or a zero for byte 4 returns false before the first write, leaving the registers as
// they were.
bool SC_CMaster::bConfigRegisters(std::uint8_t ucByte4) {
    const int nBaud = nMap(kdBaud);
    const TBaud* b = nullptr;
    for (const TBaud& t : kBauds)
        if (t.nBaud == nBaud) b = &t;
    if (b == nullptr) {
        vPrintf(kMsgBaud, nBaud);
        return false;
    }
    if (ucByte4 == 0) return false;
    const auto a = static_cast<std::uint16_t>(nMap(kdCycle));
    // Bytes 22, 23, 34 to 37 and 66 to 73 are set nowhere below, so they go back with the values
    // read here.
    std::uint8_t r[kRegConfigBytes];
    for (std::size_t i = 0; i < kRegConfigBytes; ++i)
        r[i] = reg8(i); // the bytes not listed keep their values
    const std::uint8_t fixed[][2] = {
        {0, 0},    {1, 0},    {3, 2},    {5, 0},    {6, 18},   {7, 1},    {8, 255}, {9, 255}, {10, 255},
        {11, 255}, {12, 16},  {13, 0},   {14, 255}, {15, 0},   {16, 131}, {17, 2},  {18, 0},  {19, 65},
        {20, 0},   {21, 0},   {24, 35},  {25, 1},   {26, 10},  {27, 255}, {28, 15}, {39, 0},  {40, 2},
        {41, 0},   {42, 252}, {43, 255}, {45, 0},   {46, 255}, {47, 255}, {49, 0},  {51, 0},  {54, 23}};
    for (const auto& f : fixed)
        r[f[0]] = f[1];
    r[2] = b->uc2;
    r[4] = ucByte4;
    r[29] = b->uc29;
    // The cycle time goes into two 16-bit fields, low byte first. A cycle of 2000 is 0x07D0, so
    // bytes 30 and 32 become 0xD0 and bytes 31 and 33 become 0x07.
    r[30] = r[32] = static_cast<std::uint8_t>(a & 0xFF);
    r[31] = r[33] = static_cast<std::uint8_t>(a >> 8);
    r[38] = b->uc38;
    r[44] = b->uc44;
    r[48] = b->uc48;
    r[50] = b->uc50;
    r[52] = b->uc52;
    // Follows from byte 44 of the same table row: 8 - 7 = 1 at 40000 baud units, 10 - 7 = 3 at
    // 20000.
    r[53] = static_cast<std::uint8_t>(b->uc44 - kByte53Offset);
    for (std::size_t i = 55; i <= 65; ++i)
        r[i] = 0;
    for (std::size_t i = 74; i <= 79; ++i)
        r[i] = 0;
    for (std::size_t i = 0; i < kRegConfigBytes; ++i)
        reg8(i, r[i]);
    return true;
}

// Puts the scan and the phase handlers back to their start, for the install and for a ring
// restart. The module list is emptied, so nFound() is 0 until a new scan. The error word, the
// restart count and the service channel's progress are not touched here; SC_nInstall resets those
// itself.
void SC_CMaster::vResetState() {
    m_ucAbort = 0;
    m_nPhase0 = 0;
    std::fill(std::begin(m_ucaList), std::end(m_ucaList), 0);
    m_nFound = 0;
    m_nIndex = 0;
    m_nScanAddr = 0;
    m_nScanCont = 0;
    m_nScanRetry = 0;
    m_bRingSeen = false;
    m_bScanFailed = false;
    m_nNoGrant = 0;
    m_bP2First = false;
    m_nParamState = 0;
    m_bIdRead = m_bSwitch = m_bP3Pending = false;
    m_nP4Pass = 0;
    m_bRingWatch = false;
    m_nLastSel = -1;
}

// Expects the registers configured, the start of the window cleared and the timer gate closed. It
// writes the configuration block, loads the timer, selects phase 0 and opens the gate after that,
// so the first cycle already finds a complete block.
void SC_CMaster::vStartRing() {
    for (int i = 0; i < kBlockWords; ++i)
        word(static_cast<std::size_t>(i), kConfigBlock[i]);
    // A cycle of 2000 gives 2000 * 1000 / 125 + 1 = 16001 = 0x3E81, sent as 0x81 and then 0x3E,
    // the order the control byte announces. The count fits 16 bits up to a cycle of 8191.
    const std::uint16_t count = timerCount(nMap(kdCycle));
    vTimer(kTimerControl, kTimerMode);
    vTimer(kTimerCounter0, static_cast<std::uint8_t>(count & 0xFF));
    vTimer(kTimerCounter0, static_cast<std::uint8_t>(count >> 8));
    reg8(kRegPhase, 0);
    vTimer(kTimerGate, 1);
    // Writing ones clears the event and container bits, so nothing pending from before the start
    // is taken for an answer of this ring.
    reg16(kRegEvents, kEventsClear);
    reg16(kRegContainers, kContainersClear);
}

// Repeats the set-up part of the install without mapping or resetting the controller. The gate is
// closed first so that no cycle runs on a half-cleared window, and register byte 4 is set to 1
// here instead of the map's value.
void SC_CMaster::vRestartRing() {
    ++m_nRestarts;
    vTimer(kTimerGate, 0);
    for (std::size_t i = 0; i < kClearBytes; ++i)
        w8(i, 0);
    bConfigRegisters(1);
    vResetState();
    // The configuration has just set this register to 18, that is bits 1 and 4. The two writes
    // take it to 16 and then to 0, so a restarted ring has no tick attached.
    reg8(kRegIrq, static_cast<std::uint8_t>(reg8(kRegIrq) & ~kIrqAttached));
    reg8(kRegIrq, static_cast<std::uint8_t>(reg8(kRegIrq) & ~kIrqRestartClear));
    vStartRing();
}

// Runs the whole start-up in the calling thread and returns when phase 4 holds, an error is set,
// the ring was aborted or the pass limit is reached. bRunning() tells whether phase 4 was reached,
// since vPhase4 alone sets it. A word of just kErrModuleCount still counts as running.
std::uint16_t SC_CMaster::SC_nInstall() {
    m_usError = 0;
    m_bDone = false;
    m_bRunning = false;
    m_bRestarted = false;
    m_bRingMsg = m_bRecvMsg = m_bP3Msg = false;
    m_nRingChecks = 0;
    m_nRestarts = 0;
    // 1. Map; a card that is not there is not touched.
    if (!bMapWindows()) return m_usError = kErrMapping;
    if (bReset(kResetWrites)) {
        if (bPrint()) vPrintf("%s", kMsgResetOk);
    } else {
        vPrintf("%s", kMsgResetFailed);
    }
    // The timing factor of the MDT end is the controller's own: read before the registers are written.
    m_bTimingBit = (reg8(kRegTiming) & kTimingFactorBit) != 0;
    // 2.-3.
    vTimer(kTimerGate, 0);
    // The 2048 bytes are words 0 to 1023 and so cover the configuration block, the telegrams and
    // the eight containers, which end before word 594 + 8 * 37 = 890.
    for (std::size_t i = 0; i < kClearBytes; ++i)
        w8(i, 0);
    // Zero also stands for a missing map entry, so an unconfigured machine stops here instead of
    // running with a made-up register value.
    const int v = nMap(kdConfigByte4);
    if (v == 0 || !bConfigRegisters(static_cast<std::uint8_t>(v))) return m_usError = kErrConfig;
    // 4.-5.
    vResetState();
    // These belong to vSwitchStep and the service channel and are left out of vResetState. A
    // transfer that an earlier install left half done would otherwise go on in the middle of a new
    // ring.
    m_nSwStep = 1;
    m_nSwCounter = m_nSwSub = m_nSwPasses = 0;
    m_bIdnSent = false;
    for (auto& x : m_taXfer)
        x = TXfer{};
    for (auto& p : m_taProc)
        p = TProc{};
    for (auto& c : m_taClear)
        c = TClear{};
    m_nParamAxis = m_nParamRec = 0;
    m_bStaged = false;
    m_nIoModule = m_nIoRec = 0;
    std::memset(m_naResultCount, 0, sizeof m_naResultCount);
    std::memset(m_usaId, 0, sizeof m_usaId);
    vStartRing();
    // 6. The phase loop.
    for (int pass = 0; !m_bDone; ++pass) {
        // Bounds the loop as a whole. Waiting for a closed ring or for a grant also uses up
        // passes, so a silent ring ends here with kErrPhaseLoop.
        if (pass >= kPhaseLoopPasses) {
            m_usError |= kErrPhaseLoop;
            break;
        }
        vSleep(1);
        // The register is the one record of the current phase; no member mirrors it. A handler
        // that writes a new phase therefore takes effect with the next pass.
        const int phase = reg8(kRegPhase);
        if ((reg8(kRegRing) & kRingErrorBits) != 0) {
            m_usError |= kErrRing;
            // Marks the phase in which the ring failed, for example 1 << 2 = 4 in phase 2. The
            // loop tests the value for being non-zero and nothing more.
            m_ucAbort = static_cast<std::uint8_t>(1u << (phase & 7));
            ++m_nRingChecks;
            if (!m_bRingMsg) vPrintf(kMsgRingCheck, m_nRingChecks);
            m_bRingMsg = true;
        } else {
            m_bRingSeen = true;
        }
        // Events are looked at once the ring has been seen closed; before that they say nothing
        // about the modules.
        if (m_bRingSeen) {
            const std::uint16_t ev = reg16(kRegEvents);
            if ((ev & kReceiveErrors) != 0) {
                if (!m_bRecvMsg) vPrintf(kMsgReceive, ev, static_cast<unsigned>(ev & kReceiveErrors));
                m_bRecvMsg = true;
                // Writes back the error bits alone, which acknowledges them and leaves other
                // pending events in place.
                reg16(kRegEvents, static_cast<std::uint16_t>(ev & kReceiveErrors));
                // While no module has been found, a receive error is acknowledged and the scan
                // goes on. With a module on the list the same error means a lost connection and
                // aborts the start-up.
                if (m_nFound > 0) {
                    m_bRingSeen = false;
                    m_ucAbort = static_cast<std::uint8_t>(1u << (phase & 7));
                }
            }
        }
        if (m_ucAbort != 0) {
            // The ring is started once more, and the install ends with what has been found so far.
            if (!m_bRestarted) {
                m_bRestarted = true;
                vRestartRing();
            }
            m_ucAbort = 0;
            break;
        }
        // A differing module count is reported, yet the ring is still run up.
        if ((m_usError & ~kErrModuleCount) != 0) break;
        // Such a pass does no phase work, but it still counts towards kPhaseLoopPasses.
        if (!m_bRingSeen || m_bScanFailed) continue;
        // A handler runs when the controller has granted the configuration step, because that is
        // when the block and the containers may be changed. The counter covers consecutive
        // refusals: the 201st sets kErrNoStepGrant, and any grant starts it from 0 again.
        if ((reg8(kRegStep) & kStepGranted) == 0) {
            if (++m_nNoGrant > kGrantPasses) {
                m_usError |= kErrNoStepGrant;
                break;
            }
            continue;
        }
        m_nNoGrant = 0;
        switch (phase) {
        case 0:
            vPhase0();
            break;
        case 1:
            vPhase1();
            break;
        case 2:
            vPhase2();
            break;
        case 3:
            vPhase3();
            break;
        case 4:
            vPhase4();
            break;
        default:
            // Phases 5 to 255 have no handler. The abort set here is served at the next pass,
            // which restarts the ring and ends the loop.
            vPrintf("%s", kMsgSwitch);
            m_ucAbort = 1;
            break;
        }
    }
    if (m_usError != 0 && m_usError != kErrModuleCount) m_bRunning = false;
    return m_usError;
}

// Overwrites the first five words of container k, which discards any step under way there. The
// idle set has handshake bit 0 clear and ready bit 7 set (198 = 0xC6), so the next vStartStep
// begins with handshake 1.
void SC_CMaster::vInitContainer(int k, const std::uint16_t (&init)[5]) {
    for (std::size_t i = 0; i < 5; ++i)
        word(cw(k, i), init[i]);
}

// Directs the scan telegrams at one slave address and ties them to container k, then gives the
// container a defined start content. Callers that move to another module during phase 2 must also
// keep m_nLastSel in step, or the next selecting transfer points the container again.
void SC_CMaster::vPoint(int nAddr, int k, const std::uint16_t (&init)[5]) {
    const auto a = static_cast<std::uint8_t>(nAddr);
    w8(kScanAddr1, a);
    w8(kScanAddr2, a);
    // The container number sits in bits 3 to 5, so k = 3 becomes 0x18; the masks keep the
    // neighbouring bits of bytes 33 and 49.
    const auto c = static_cast<std::uint8_t>((k & 7) << 3);
    w8(kScanCont1, static_cast<std::uint8_t>((r8(kScanCont1) & ~0x38) | c));
    w8(kScanCont2, static_cast<std::uint8_t>((r8(kScanCont2) & ~0x38) | c));
    w8(kScanMode, static_cast<std::uint8_t>((r8(kScanMode) & ~0x18) | (kScanModeValue << 3)));
    vInitContainer(k, init);
}

// Asks for a configuration step and waits in place, up to kStepPolls pauses, unlike the handlers,
// which come back with the next pass. Ring and receive errors seen meanwhile are added to the
// error word even when the step is granted, so true does not mean that the word is still 0.
bool SC_CMaster::bRequestStep() {
    reg8(kRegStep, kStepRequest);
    for (int i = 0; i < kStepPolls; ++i) {
        vSleep(1);
        if ((reg8(kRegRing) & kRingErrorBits) != 0) m_usError |= kErrRing;
        if ((reg16(kRegEvents) & kReceiveError16) != 0) m_usError |= kErrReceive16;
        if ((reg16(kRegContainers) & kContainerError32) != 0) m_usError |= kErrContainer32;
        if ((reg8(kRegStep) & kStepGranted) != 0) return true;
    }
    m_usError |= kErrNoStepGrant;
    return false;
}

// Done as two byte writes because a 16-bit access at the odd offset 11 would not be aligned.
void SC_CMaster::vStepRequestWide() {
    // The request as a 16-bit value at the odd register: R+12 receives its high byte, 0.
    reg8(kRegStep, kStepRequest);
    reg8(kRegStep + 1, 0);
}

// Lets ten granted passes go by with nothing but the step request, and with the eleventh points
// container 0 at address 0 and selects phase 1. The container is prepared before the phase changes
// so that the first scan cycle has a target.
void SC_CMaster::vPhase0() {
    reg8(kRegStep, kStepRequest);
    if (++m_nPhase0 <= kPhase0Acks) return;
    m_nPhase0 = 0;
    vPoint(m_nScanAddr, m_nScanCont, kContainerScan);
    reg8(kRegPhase, 1);
}

// Tests one address per pass and stays on a silent one for six passes. A module that answers takes
// the next container, so list position, container number and module index k are the same from here
// on. With modules at addresses 1 and 3, address 1 gets container 0 and address 3 gets container
// 1.
void SC_CMaster::vPhase1() {
    reg8(kRegStep, kStepRequest);
    const std::uint16_t c0 = word(cw(m_nScanCont, kWordCtl)), c1 = word(cw(m_nScanCont, kWordStatus));
    // A module counts as present when bit 0 is set both in the control word, which the scan
    // content put there, and in the status word.
    if ((c0 & 1) != 0 && (c1 & 1) != 0) {
        m_ucaList[m_nFound++] = static_cast<std::uint8_t>(m_nScanAddr);
        if (bPrint()) vPrintf(kMsgAddress, m_nScanAddr);
        ++m_nScanAddr;
        ++m_nScanCont;
        m_nScanRetry = 0;
        // After the eighth module there is no container left, and address 255 ends the scan, so in
        // both cases nothing further is pointed at.
        if (m_nFound < kMaxFound && m_nScanAddr < kScanEnd) vPoint(m_nScanAddr, m_nScanCont, kContainerScan);
    } else if (++m_nScanRetry > kScanRetries) {
        ++m_nScanAddr;
        m_nScanRetry = 0;
        if (m_nScanAddr < kScanEnd) vPoint(m_nScanAddr, m_nScanCont, kContainerScan);
    }
    if (m_nScanAddr < kScanEnd && m_nFound < kMaxFound) return;
    if (m_nFound == 0) {
        m_bScanFailed = true;
        m_usError |= kErrNoModule;
        return;
    }
    if (m_nFound > kMaxModules) {
        // The machine data describe four modules: a longer ring cannot be laid out.
        vPrintf("%s", kMsgSlaveNumber);
        m_usError |= kErrModuleCount;
        m_bDone = true;
        return;
    }
    // Hands over to phase 2: the container goes back to module 0 with idle content, old events are
    // acknowledged and the stage variables are set. The phase register is written after all of
    // that, so vPhase2 finds its state ready.
    m_nIndex = 0;
    vPoint(m_ucaList[0], 0, kContainerIdle);
    reg16(kRegEvents, kTelegramChangeAck);
    reg16(kRegContainers, kContainersPhase2);
    reg8(kRegStep, kStepRequest);
    m_bP2First = true;
    m_nParamState = 1;
    m_nSwStep = 1;
    m_bIdnSent = false;
    reg8(kRegPhase, 2);
    // A count that differs from the machine data is noted in the error word but does not stop the
    // run-up, which goes on with the modules found.
    if (m_nFound != nMap(kdModules)) {
        vPrintf("%s", kMsgSlaveNumber);
        m_usError |= kErrModuleCount;
    }
}

// Does one small piece of one stage per pass. m_nParamState leads through reading drive parameters
// (1), writing them (2) and sending the staging records (3); in state 4 first the identification
// and then the phase-3 check run. A failing stage sets kErrPhase2, which ends the loop at the next
// pass.
void SC_CMaster::vPhase2() {
    const std::uint8_t s = reg8(kRegStep);
    reg8(kRegStep, kStepRequest);
    if ((s & kTelegramMiss) != 0) {
        if (m_bRingWatch) m_ucAbort = 4;
        // Writes the miss bit back together with the request, as 3, so the miss is acknowledged
        // without dropping the request.
        reg8(kRegStep, static_cast<std::uint8_t>(kStepRequest | kTelegramMiss));
    }
    if (m_bP2First) {
        m_bP2First = false;
        vPoint(m_ucaList[0], 0, kContainerIdle);
        // Recording the selection keeps the first transfer to module 0 from pointing the container
        // a second time.
        m_nLastSel = 0;
    }
    if (m_nParamState == 1) {
        const int r = SC_nParamStep(0, 1, 1);
        if (r == 1)
            m_nParamState = 2;
        else if (r < 0) {
            vPrintf("%s", kMsgP2ReadFailed);
            m_usError |= kErrPhase2;
        }
        return;
    }
    if (m_nParamState == 2) {
        const int r = SC_nParamStep(1, 0, 1);
        if (r == 1) {
            vPrintf("%s", kMsgP2WriteFin);
            m_nParamState = 3;
        } else if (r < 0) {
            vPrintf("%s", kMsgP2WriteFailed);
            m_usError |= kErrPhase2;
        }
        return;
    }
    if (m_nParamState == 3) {
        const int r = SC_nIOParamStep();
        if (r == 1) {
            vPrintf("%s", kMsgIoFin);
            vPrintf("%s", kMsgIoChange);
            m_nParamState = 4;
            // The identification is read after the staging records have gone out, and with nSelect
            // 0. That is why the container is pointed at module 0 here and by SC_nPhase2Read for
            // the modules after it.
            m_bIdRead = true;
            m_nReadB = m_nReadI = 0;
            vPoint(m_ucaList[0], 0, kContainerIdle);
            m_nLastSel = 0;
        } else if (r < 0) {
            vPrintf("%s", kMsgIoFailed);
            m_usError |= kErrPhase2;
        }
        return;
    }
    if (m_bIdRead) {
        // A non-zero result also comes after a failed read, so the switch starts either way.
        // Answers that are missing stay 0 and show up in vLayoutTelegrams, as a wrong count or as
        // the substitute ring value.
        if (SC_nPhase2Read() != 0) {
            m_bIdRead = false;
            m_nIndex = 0;
            vPoint(m_ucaList[0], 0, kContainerIdle);
            m_nLastSel = 0;
            m_bSwitch = true;
            m_nSwStep = 1;
            m_bIdnSent = false;
            m_nSwCounter = m_nSwSub = m_nSwPasses = 0;
        }
        return;
    }
    if (m_bSwitch) vSwitchStep();
}

// Runs the transition check on module m_nIndex, one container step per pass. Step 1 addresses the
// command, step 7 sets it and waits for the answer 3, step 0 cancels it and waits for the answer
// 0, and step 8 moves on to the next module or to the telegram layout.
void SC_CMaster::vSwitchStep() {
    const int k = m_nIndex;
    const bool p = bPrint();
    // Counts passes for the current module; step 8 sets it back to 0. It is the limit for a module
    // that does not answer and for one that keeps its error bit.
    if (++m_nSwPasses > kSwitchPasses) {
        m_usError |= kErrSwitchHeld;
        return;
    }
    const std::size_t w5 = cw(k, kWordData), w21 = cw(k, kWordAnswer);
    // Takes the container's ready event and acknowledges it at once, so one served step is not
    // used twice.
    auto ready = [&] {
        if (!bReady(k)) return false;
        vHandshake(k);
        return true;
    };
    if (m_nSwStep == 1) {
        if (!m_bIdnSent) {
            word(w5, kIdnPhase3Check);
            m_bIdnSent = true;
            vStartStep(k, kElementIdn, true, true);
        } else if (ready()) {
            // Equal handshake bits mean that the slave has taken this very step. If they differ,
            // the answer is ignored and the stage stays where it is.
            if ((word(cw(k, kWordStatus)) & 1) != (word(cw(k, kWordCtl)) & 1)) {
                if (p) vPrintf("%s", kMsgHandshakeWr);
            } else {
                (void)word(w21);
                m_nSwCounter = 3;
                m_nSwStep = 7;
            }
        }
        return;
    }
    if (m_nSwStep == 7) {
        if (m_nSwCounter == 3) {
            word(w5, kProcSetEnable);
            vStartStep(k, kElementData, true, true);
            m_nSwCounter = 4;
            m_nSwSub = 1;
            // Clears the answer word, so a 3 left from an earlier exchange cannot pass for the
            // reply to this command.
            word(w21, 0);
        } else if (ready()) {
            const std::uint16_t a = word(w21);
            if (p) vPrintf(kMsgStatus11, a);
            // The answer must be exactly 3. An 11 (0x0B) has error bit 3 set and starts nothing
            // new, while a 7 counts as still working and is asked again.
            if (a == kProcSetEnable) {
                m_nSwStep = 0;
                m_nSwSub = 0;
            } else if ((a & kProcErrorBit) != 0) {
                if (p) vPrintf("%s", kMsgProcError1);
            } else if (m_nSwSub == 1) {
                word(w5, kIdnPhase3Check);
                vStartStep(k, kElementIdn, true, true);
                m_nSwSub = 2;
            } else {
                vStartStep(k, kElementData, false, true);
                m_nSwSub = 1;
            }
        }
        return;
    }
    // Takes the command back by writing 0 and repeats addressing and reading until the answer word
    // is 0. The command must not stay set when the ring leaves phase 2.
    if (m_nSwStep == 0) {
        switch (m_nSwSub) {
        case 0:
            word(w5, kIdnPhase3Check);
            vStartStep(k, kElementIdn, true, true);
            m_nSwSub = 1;
            break;
        case 1:
            if (ready()) {
                word(w5, kProcCancel);
                vStartStep(k, kElementData, true, true);
                m_nSwSub = 2;
            }
            break;
        case 2:
            if (bReady(k)) {
                word(w5, kIdnPhase3Check);
                vStartStep(k, kElementIdn, true, true);
                m_nSwSub = 3;
            }
            break;
        default:
            if (ready()) {
                const std::uint16_t a = word(w21);
                if (p) vPrintf(kMsgProcEnd, a);
                if (a == 0) {
                    m_nSwStep = 8;
                    m_nSwSub = 0;
                } else {
                    vStartStep(k, kElementData, false, true);
                    m_nSwSub = 2;
                }
            }
            break;
        }
        if (m_nSwStep != 8) return;
    }
    // Step 8: the next module, or the telegrams.
    m_nSwCounter = 0;
    m_nSwPasses = 0;
    ++m_nIndex;
    if (m_nIndex < m_nFound) {
        if (p) vPrintf("%s", kMsgChange);
        // Changing the slave needs a granted step before the container is pointed elsewhere and
        // another one after it. When a grant fails, the error is already set and the loop ends at
        // the next pass.
        if (!bRequestStep()) return;
        vPoint(m_ucaList[m_nIndex], m_nIndex, kContainerIdle);
        m_nLastSel = m_nIndex;
        vStepRequestWide();
        if (!bRequestStep()) return;
        reg16(kRegEvents, kTelegramChangeAck);
        vStepRequestWide();
    } else {
        m_nIndex = 0;
        m_bSwitch = false;
        m_nParamState = 0;
        // The layout belongs to the same pass, and it is this call that selects phase 3.
        vLayoutTelegrams();
    }
    m_nSwStep = 1;
    m_bIdnSent = false;
}

// Compares the words the channels of module k will take with the lengths in the map. One servo
// pair, one stepping pair, two inputs and one output need 2 + 3*2 + 4*2 + 2*2 = 20 AT words and 1
// + 3*2 + 6*2 + 2*1 = 21 MDT words. These sums must match the strides used in vLayoutTelegrams.
bool SC_CMaster::bCheckLayout(int k) {
    const int at = nMap(kdAtLen + k), mdt = nMap(kdMdtLen + k);
    if (nMap(kdKinds + k) != kKindUniversal) return at >= kIncAtWords && mdt >= kIncMdtWords;
    const int sv = 2 * nMap(kdServoPairs + k), st = 2 * nMap(kdStepPairs + k);
    const int in = nMap(kdInputs + k), out = nMap(kdOutputs + k);
    const int atNeed = 2 + 3 * sv + 4 * st + 2 * in;
    const int mdtNeed = 1 + 3 * sv + 6 * st + 2 * out;
    return sv >= 0 && st >= 0 && in >= 0 && out >= 0 && atNeed <= at && mdtNeed <= mdt;
}

// Writes all AT blocks, the MDT header and the MDT blocks one after the other into the window,
// then derives the channel offsets. It needs the module list and, for the count checks, the
// answers in m_usaId. On an error before the end it returns without selecting phase 3.
void SC_CMaster::vLayoutTelegrams() {
    const bool p = bPrint();
    if (!bRequestStep()) return;
    // While the telegrams are rebuilt, words 0 and 1 carry the rebuild values; the run values come
    // back at the end, inside a second granted step.
    word(0, kBlockRebuild0);
    word(1, kBlockRebuild1);
    // The channels must fit the blocks before any pointer is made.
    for (int k = 0; k < m_nFound; ++k)
        if (!bCheckLayout(k)) {
            m_usError |= kErrLayout;
            return;
        }
    // The first AT block starts at word 58 / 2 = 29. With a length of 42 the next block starts at
    // 29 + 42 + 7 = 78, which is also the link written into the first block.
    std::size_t w = kFirstAtByte / 2;
    for (int k = 0; k < m_nFound; ++k) {
        const auto L = static_cast<std::uint16_t>(nMap(kdAtLen + k));
        m_naAt[k] = w;
        word(w + 0, static_cast<std::uint16_t>(m_ucaList[k] | kAtMark));
        word(w + 1, static_cast<std::uint16_t>(nMap(kdAtTime + k)));
        word(w + 2, L);
        word(w + 3, static_cast<std::uint16_t>(w + L + kAtHeaderWords));
        word(w + 4, 0);
        // Length, mark and module number share one word: module 1 with length 42 gives 42 | 0xC400
        // | 0x0800 = 0xCC2A. The length has to stay below 1024 to keep clear of the mark bits.
        word(w + 5, static_cast<std::uint16_t>(L | kAtLengthMark | (k << kModuleBitsShift)));
        vInitContainer(k, kContainerIdle);
        if (p) {
            vPrintf("AT%d Telegram setting\n", k);
            vPrintf("AT length : %d\n", L);
            vPrintf("\tAT Telegram Virtual Address : %d\n", static_cast<int>(w & 0x7FF));
            vPrintf("AT Time : %d\n", nMap(kdAtTime + k));
        }
        w += L + kAtHeaderWords;
    }
    const int T = nMap(kdMdtTime), total = nMap(kdMdtTotal);
    // The MDT header follows the last AT block directly, so that block's link word leads here.
    word(w + 0, kMdtHeader);
    word(w + 1, static_cast<std::uint16_t>(T));
    word(w + 2, static_cast<std::uint16_t>(total / 2));
    word(w + 3, kMdtDataHeader);
    if (p) {
        vPrintf("\tMDT Telegram Address : %d\n", static_cast<int>(w & 0x7FF));
        vPrintf("MDT time : %d\n", T);
        vPrintf("All MDT Length : %d\n", total);
    }
    // Each module gets one length word followed by its data. m_naMdt keeps the byte offset of the
    // data, not of the length word, and the last module's mark differs from that of the modules
    // before it.
    std::size_t d = w + 4;
    for (int k = 0; k < m_nFound; ++k) {
        const auto L = static_cast<std::uint16_t>(nMap(kdMdtLen + k));
        const std::uint16_t mark = k + 1 < m_nFound ? kMdtNext : kMdtLast;
        word(d, static_cast<std::uint16_t>(L | mark | (k << kModuleBitsShift)));
        m_naMdt[k] = 2 * (d + 1);
        if (p) {
            vPrintf("\tMDT%d Telegram Address %d\n", k, static_cast<int>(d & 0x7FF));
            vPrintf("MDTn length : %d\n", L);
        }
        d += L + 1u;
    }
    // This data header lies just below the service containers, which begin at word 594, so the AT
    // and MDT blocks above have to end before word 590.
    word(kMdtDataHeaderWord, kMdtDataMark);
    const double f = m_bTimingBit ? 0.5 : 0.25;
    const int C = m_bTimingBit ? 200 : 400;
    const int Lw = total / 2;
    // Example with T = 1000, a total of 100 and two modules: 19.2 * 50 + 38.4 * 2 + 44.8 = 1081.6.
    // With the timing bit set, the end is 1000 + 200 + 540 = 1740; without it, 1000 + 400 + 270 =
    // 1670.
    const int end = T + C + static_cast<int>(std::trunc(f * (19.2 * Lw + 38.4 * m_nFound + 44.8)));
    word(kMdtEndWord, static_cast<std::uint16_t>(end));
    if (p) vPrintf(kMsgMdtEnd, end, total);

    // Pointer tables of the universal modules, channels numbered across the modules; the ring value of the
    // others.
    std::memset(m_naAtStatus, 0, sizeof m_naAtStatus);
    // Offset 0 means "no such channel" in the cyclic methods, so entries left from an earlier
    // layout must go.
    std::memset(m_naAtFeed, 0, sizeof m_naAtFeed);
    std::memset(m_naAtExtra, 0, sizeof m_naAtExtra);
    std::memset(m_naMdtCtl, 0, sizeof m_naMdtCtl);
    std::memset(m_naMdtCmd, 0, sizeof m_naMdtCmd);
    std::memset(m_naMdtStep, 0, sizeof m_naMdtStep);
    m_nIn = m_nOut = 0;
    // Counts channels across all universal modules, and the number is at the same time the drive
    // slot in the image. nModuleOfRecord counts the same way; a change here needs the same change
    // there.
    int ch = 0;
    bool first = true;
    for (int k = 0; k < m_nFound; ++k) {
        if (nMap(kdKinds + k) == kKindUniversal) {
            const int sv = 2 * nMap(kdServoPairs + k), st = 2 * nMap(kdStepPairs + k);
            const int in = nMap(kdInputs + k), out = nMap(kdOutputs + k);
            if (k < kMaxModules) {
                // The answers follow the order of the list in SC_nPhase2Read: entry 1 is the axis
                // count, 2 the stepping count, both in pairs, and 3 the input count. A mismatch
                // sets its error bit, and the phase loop ends with the next pass.
                if (m_usaId[k][1] * 2 != sv) {
                    vPrintf(kMsgAxisNumber, m_usaId[k][1]);
                    m_usError |= kErrAxisCount;
                }
                if (m_usaId[k][2] * 2 != st) {
                    vPrintf(kMsgStepNumber, m_usaId[k][2]);
                    m_usError |= kErrStepCount;
                }
                if (m_usaId[k][3] != in) {
                    vPrintf(kMsgInputNumber, m_usaId[k][3]);
                    m_usError |= kErrInputCount;
                }
            }
            // The AT channels start at word 9 of the block and the MDT channels one word after the
            // control word. For a block at word 29 the first channel's status is at byte 76, its
            // feedback at 78, and the next servo channel begins at 82.
            std::size_t a = 2 * (m_naAt[k] + kAtDataWord), o = m_naMdt[k] + 2;
            if (p) {
                vPrintf("\tSlaveStatus address %d\n", static_cast<int>(m_naAt[k] + kAtStatusWord));
                vPrintf("\tData start address : %d\n", static_cast<int>(a / 2));
                vPrintf("\tSlaveControl address %d\n", static_cast<int>(m_naMdt[k] / 2));
            }
            for (int i = 0; i < sv + st && ch < kAxes; ++i, ++ch) {
                const bool stepping = i >= sv;
                m_naAtStatus[ch] = a;
                m_naAtFeed[ch] = a + 2;
                if (stepping) m_naAtExtra[ch] = a + 6;
                m_naMdtCtl[ch] = o;
                m_naMdtCmd[ch] = o + 2;
                if (stepping) m_naMdtStep[ch] = o + 6;
                if (p) {
                    vPrintf(stepping ? "\tStepping AT address%d : %d\n" : "\tServo AT address%d : %d\n", ch,
                            static_cast<int>(a / 2));
                    vPrintf(stepping ? "\tStepping MDT address%d : %d\n" : "\tServo MDT address%d : %d\n", ch,
                            static_cast<int>(o / 2));
                }
                // Every channel has a 16-bit status or control word and a 32-bit value, 6 bytes in
                // all. A stepping channel adds one word in the AT and three in the MDT.
                a += stepping ? 8 : 6;
                o += stepping ? 12 : 6;
            }
            // Each input or output channel takes 4 bytes, which is why 64 of them fill the image's
            // 256 bytes.
            for (int i = 0; i < in && m_nIn < 64; ++i, a += 4) {
                if (p) vPrintf("\tPLC AT address%d : %d\n", m_nIn, static_cast<int>(a / 2));
                m_naAtIn[m_nIn++] = a;
            }
            for (int i = 0; i < out && m_nOut < 64; ++i, o += 4) {
                if (p) vPrintf("\tPLC MDT address%d: %d\n", m_nOut, static_cast<int>(o / 2));
                m_naMdtOut[m_nOut++] = o;
            }
        } else {
            // The value is the module's answer in tenths; without an answer it is 444.4. As soon
            // as two modules differ it becomes kRingValueMixed and stays so, since no later value
            // can equal that negative number.
            const int ans = k < kMaxModules && m_usaId[k][0] != 0 ? m_usaId[k][0] : kRingValueNone;
            const double v = ans * 0.1;
            if (first)
                m_dRingValue = v;
            else if (v != m_dRingValue)
                m_dRingValue = kRingValueMixed;
            first = false;
        }
    }
    reg16(kRegTelegram, kTelegramBefore3);
    // Reduces what the register holds now: from the baud table 215 becomes 15 and 225 becomes 25.
    // A second layout without a new register configuration would subtract again.
    reg16(kRegWindow, static_cast<std::uint16_t>(reg16(kRegWindow) - kWindowCut));
    reg16(kRegCycle, static_cast<std::uint16_t>(nMap(kdCycle)));
    m_nIndex = 0;
    m_bP3Pending = true;
    // The run values, the acknowledge and the phase change come after a fresh grant, so the
    // controller does not start phase 3 on a block that still carries the rebuild values.
    if (!bRequestStep()) return;
    word(0, kBlockRun0);
    word(1, kBlockRun1);
    reg16(kRegEvents, kTelegramChangeAck);
    reg8(kRegStep, kStepRequest);
    reg8(kRegPhase, 3);
}

// Runs the phase-4 transition check on one module after the other, one call of SC_nProcCommand per
// pass. Busy and "cleared" results both mean another call; when the last module is done, the ring
// goes to phase 4.
void SC_CMaster::vPhase3() {
    const std::uint8_t s = reg8(kRegStep);
    reg8(kRegStep, kStepRequest);
    if ((s & kTelegramMiss) != 0) {
        // In this phase a telegram miss is acknowledged and reported once, but it does not abort.
        reg8(kRegStep, kMissClear);
        if (!m_bP3Msg) {
            vPrintf("%s", kMsgPhase3);
            vPrintf(kMsgError, r8(66));
            vPrintf("%s", kMsgMiss);
            m_bP3Msg = true;
        }
    }
    if (!m_bP3Pending) return;
    const int r = SC_nProcCommand(m_nIndex, kIdnPhase4Check, 0);
    if (r < 0) {
        m_usError |= kErrPhase3;
        return;
    }
    if (r != kProcDone) return;
    if (++m_nIndex < m_nFound) return;
    m_nIndex = 0;
    vPoint(m_ucaList[0], 0, kContainerIdle);
    m_bP3Pending = false;
    // From here on a missed telegram aborts the start-up, because the telegrams are now expected
    // in every cycle.
    m_bRingWatch = true;
    reg8(kRegPhase, 4);
}

// Sets the high byte of each module's MDT control word and leaves the low byte alone. It relies on
// the offsets in m_naMdt, so the layout must have been made.
void SC_CMaster::vControlBytes(std::uint8_t v) {
    for (int k = 0; k < m_nFound; ++k)
        w8(m_naMdt[k] + 1, v);
}

// Keeps the drives on hold for two passes and then declares the ring up. Enabling them is left to
// SC_vWriteMDT, which writes the run and sync values.
void SC_CMaster::vPhase4() {
    const std::uint8_t s = reg8(kRegStep);
    reg8(kRegStep, kStepRequest);
    if ((s & kTelegramMiss) != 0 && m_bRingWatch) {
        m_ucAbort = 16;
        return;
    }
    vControlBytes(kCtlHold);
    if (++m_nP4Pass >= 2) m_bDone = m_bRunning = true;
}

// Belongs after a successful install, since configuring the registers overwrites the interrupt
// set-up written here.
void SC_CMaster::SC_vAttachTick() {
    if (m_pCtl == nullptr) return;
    for (int i = 0; i < 4; ++i)
        reg16(kRegIrqSetup[i], kIrqSetup[i]);
    // Writing the value just read acknowledges exactly the container bits that were pending,
    // before the tick is enabled.
    reg16(kRegContainers, reg16(kRegContainers));
    reg16(kRegContainers, kTickEnable);
    reg8(kRegIrq, static_cast<std::uint8_t>(reg8(kRegIrq) | kIrqAttached));
    vSleep(1);
    // Drops a tick that came up while attaching, so the first one served belongs to a new cycle.
    if ((reg16(kRegContainers) & kTickPending) != 0) reg16(kRegContainers, kTickPending);
}

// Takes the ring to phase 0, resets the controller and closes the gate afterwards: the reset shows
// its completion with a cycle, so the timer must still run. The windows stay mapped for a later
// install.
void SC_CMaster::SC_vStop() {
    if (m_pCtl == nullptr) return;
    reg8(kRegPhase, 0);
    bReset(kStopResetWrites);
    vTimer(kTimerGate, 0);
    m_bRunning = false;
}

// ---- the service channel

void SC_CMaster::vStartStep(int k, int nElement, bool bWrite, bool bLast) {
    // Each step inverts handshake bit 0 of the step before; the slave's copy in the status word
    // shows when it has followed. From the idle value 198, a last write of the IDN gives 1 + 2 + 4
    // + (1 << 3) = 15, and a last data write after it gives 0 + 2 + 4 + (7 << 3) = 62.
    const std::uint16_t old = word(cw(k, kWordCtl));
    std::uint16_t c = static_cast<std::uint16_t>((old ^ kCtlHandshake) & kCtlHandshake);
    if (bWrite) c |= kCtlWrite;
    if (bLast) c |= kCtlLast;
    c = static_cast<std::uint16_t>(c | (nElement << 3));
    word(cw(k, kWordCtl), c); // bit 7 cleared: the controller sets it when the step is served
}

bool SC_CMaster::bReady(int k) const {
    // Both signs are needed: bit 7 in the container, which vStartStep cleared, and the container's
    // event bit, which vHandshake acknowledges. An old event alone therefore does not count.
    return (word(cw(k, kWordCtl)) & kCtlReady) != 0 && (reg16(kRegContainers) & (1u << k)) != 0;
}

void SC_CMaster::vHandshake(int k) {
    // Writes a single one, so the events of the other containers stay pending.
    const_cast<SC_CMaster*>(this)->reg16(kRegContainers, static_cast<std::uint16_t>(1u << k));
}

// Polls once per call and does not wait. The 200th call in a row without an answer sets bTimeout;
// the counter belongs to the caller, which has to reset it before a new attempt.
bool SC_CMaster::bWaitReady(int k, int& nPoll, bool& bTimeout) {
    bTimeout = false;
    if (bReady(k)) {
        vHandshake(k);
        nPoll = 0;
        return true;
    }
    if (++nPoll >= kPollLimit) bTimeout = true;
    return false;
}

// Gives the number of data words from the length code in bits 16 to 18 of the attribute. For a
// list the first data word is the length in bytes: 8 gives 8 / 2 + 2 = 6 words. Other codes give
// -1, which the transfer refuses.
int SC_CMaster::nCount(const std::uint32_t* pulAttr, const std::uint16_t* pusData) const {
    const int code = static_cast<int>((*pulAttr >> 16) & 7);
    if (code == 1) return 1;
    if (code == 2) return 2;
    if (code == 5) return pusData[0] / 2 + 2; // a list with its two length words
    return -1;
}

// Carries one read (nDir 0) or write (nDir 1) through address, data and closing steps, a little
// with each call. Call it again with the same arguments until the result is not kSvcBusy. A
// positive result is an end, with kSvcDoneValue when a word read was not zero; a negative one has
// reset the transfer, except that an invalid module changes nothing. pusData must hold
// kBufferWords words.
int SC_CMaster::SC_nSvcTransfer(int nDir, int k, std::uint16_t usIdn, const std::uint32_t* pulAttr,
                                std::uint16_t* pusData, int nSelect) {
    if (m_pCtl == nullptr || k < 0 || k >= m_nFound || k >= kMaxFound) return kSvcNoModule;
    TXfer& x = m_taXfer[k];
    const bool p = bPrint();
    // Selecting another module points the container at it and starts its results table from the
    // beginning. Repeated calls for the same module skip this, or they would wipe out the step in
    // progress.
    if (nSelect == 1 && k != m_nLastSel) {
        vPoint(m_ucaList[k], k, kContainerIdle);
        m_naResultCount[k] = 0;
        m_nLastSel = k;
    }
    const int n = nCount(pulAttr, pusData);
    // A count the container cannot carry (writes from word 5, reads from word 21, of 37) is refused whole.
    const int room = nDir == 1 ? static_cast<int>(kContainerWords - kWordData)
                               : static_cast<int>(kContainerWords - kWordAnswer);
    // A write has 37 - 5 = 32 words of room and a read 37 - 21 = 16. A list read of 28 bytes takes
    // 16 words and passes; one of 30 bytes takes 17 and is refused.
    if (n < 0 || n > kBufferWords || n > room) {
        x = TXfer{};
        return kSvcBadLength;
    }
    const bool write = nDir == 1;
    bool timeout = false;
    if (x.nStep == 1) {
        if (x.nSub == 0) {
            word(cw(k, kWordData), usIdn);
            vStartStep(k, kElementIdn, true, true);
            x.nPoll = 0;
            // Writes send this copy, so changes the caller makes to its buffer during the transfer
            // do not mix into the data.
            if (write)
                std::memcpy(x.usaBuf, pusData, sizeof x.usaBuf);
            else
                std::memset(x.usaBuf, 0, sizeof x.usaBuf);
            x.nSub = 1;
            return kSvcBusy;
        }
        if (bWaitReady(k, x.nPoll, timeout)) {
            // The event has been taken already, so on a mismatch the step stays and waits for the
            // container's next event.
            if ((word(cw(k, kWordStatus)) & 1) != (word(cw(k, kWordCtl)) & 1)) {
                if (p) vPrintf("%s", kMsgHandshake);
                return kSvcBusy;
            }
            (void)word(cw(k, kWordClear));
            x.nStep = 7;
            x.nSub = 0;
            return kSvcBusy;
        }
        if (timeout) {
            x = TXfer{};
            return kSvcTimeoutIdn;
        }
        return kSvcBusy;
    }
    if (x.nStep == 7) {
        if (x.nSub == 0) {
            if (write)
                for (int i = 0; i < n; ++i) {
                    word(cw(k, kWordData + static_cast<std::size_t>(i)), x.usaBuf[i]);
                    if (p) vPrintf(kMsgFunction, k, i, x.usaBuf[i]);
                }
            if (write) {
                // The word count goes into the high byte: less one in word 2 for a write, as part
                // of word 3 for a read. Reading one word gives 0x0F10 + 0x100 = 0x1010, reading
                // two gives 0x1110.
                word(cw(k, kWordSetup2), static_cast<std::uint16_t>((n - 1) * 256));
                word(cw(k, kWordSetup3), kSetupPlain);
            } else {
                word(cw(k, kWordSetup2), 0);
                word(cw(k, kWordSetup3), static_cast<std::uint16_t>(n * 256 + kSetupReadBase));
            }
            vStartStep(k, kElementData, write, n == 1);
            x.nSub = 1;
            x.nPoll = 0;
            return kSvcBusy;
        }
        if (bWaitReady(k, x.nPoll, timeout)) {
            if (!write && n > 0) {
                for (int i = 0; i < n; ++i) {
                    const std::uint16_t v = word(cw(k, kWordAnswer + static_cast<std::size_t>(i)));
                    // The results table holds 30 pairs a module: reads beyond them are not stored.
                    if (nSelect == 1 && m_naResultCount[k] < kResultPairs) {
                        m_naResults[k][m_naResultCount[k]][0] = usIdn;
                        m_naResults[k][m_naResultCount[k]][1] = v;
                        ++m_naResultCount[k];
                    }
                    x.usaBuf[i] = v;
                    if (v > 0) {
                        x.bSeen = true;
                        if (p) vPrintf(kMsgReadValue, k, i, usIdn, v, v);
                    }
                }
            }
            x.nStep = 8;
            // Here the flag says that the closing step is still to be started; the next call
            // starts it and clears the flag.
            x.bDone = true;
            x.nSub = 0;
            return kSvcBusy;
        }
        if (timeout) {
            x = TXfer{};
            return kSvcTimeoutData;
        }
        return kSvcBusy;
    }
    // Step 8.
    if (x.bDone) {
        // The transfer ends with an idle element, which has to be served as well before success is
        // reported. Otherwise the next transfer would meet a container still at work.
        word(cw(k, kWordData), 0);
        vStartStep(k, kElementIdle, write, true);
        x.bDone = false;
        x.nPoll = 0;
        return kSvcBusy;
    }
    if (bWaitReady(k, x.nPoll, timeout)) {
        const bool seen = x.bSeen;
        // The words read reach the caller with the result (its buffer may be a new one on every call).
        if (!write) std::memcpy(pusData, x.usaBuf, sizeof(std::uint16_t) * static_cast<std::size_t>(n));
        // Back to step 1, so the next call begins a new transfer, even with the same IDN.
        x = TXfer{};
        return seen ? kSvcDoneValue : kSvcDone;
    }
    if (timeout) {
        x = TXfer{};
        return kSvcTimeoutEnd;
    }
    return kSvcBusy;
}

// Runs a procedure command on module k, one container step per call. States 1 to 5 clear an old
// command until its answer is 0, and states 10 to 13 set it and read until the answer is 3.
// kProcCleared is a stop on the way, not an end: the caller goes on calling until kProcDone or a
// negative result.
int SC_CMaster::SC_nProcCommand(int k, std::uint16_t usIdn, int nCancel) {
    if (m_pCtl == nullptr || k < 0 || k >= m_nFound) return kProcFailed;
    TProc& s = m_taProc[k];
    const std::size_t w5 = cw(k, kWordData), w21 = cw(k, kWordAnswer);
    bool timeout = false;
    auto wait = [&] { return bWaitReady(k, s.nPoll, timeout); };
    auto failTimeout = [&] {
        // After a timeout the next call begins with the run, without the clearing stage.
        s.nState = 10;
        s.nPoll = 0;
        return kProcTimeout;
    };
    auto setupWrite = [&] {
        word(cw(k, kWordSetup2), 0);
        word(cw(k, kWordSetup3), kSetupPlain);
    };
    auto setupRead = [&] {
        word(cw(k, kWordSetup2), 0);
        word(cw(k, kWordSetup3), static_cast<std::uint16_t>(256 + kSetupReadBase));
    };
    switch (s.nState) {
    case 0:
        s.nPoll = 0;
        // A non-zero nCancel skips the clearing and starts with the run at once.
        s.nState = nCancel != 0 ? 10 : 1;
        return kProcBusy;
    // The clearing stage.
    case 1:
        word(w5, usIdn);
        vStartStep(k, kElementIdn, true, true);
        s.nState = 2;
        return kProcBusy;
    case 2:
        if (wait()) {
            word(w5, kProcCancel);
            setupWrite();
            vStartStep(k, kElementData, true, true);
            s.nState = 3;
        }
        return timeout ? failTimeout() : kProcBusy;
    case 3:
        if (wait()) {
            word(w5, usIdn);
            vStartStep(k, kElementIdn, true, true);
            s.nState = 4;
        }
        return timeout ? failTimeout() : kProcBusy;
    case 4:
        if (wait()) {
            // Something other than 0 means that the old command is still there: its data are read,
            // and the clearing begins again at state 1.
            if (word(w21) != 0) {
                setupRead();
                vStartStep(k, kElementData, false, true);
                s.nState = 5;
            } else {
                s.nState = 10;
                return kProcCleared;
            }
        }
        return timeout ? failTimeout() : kProcBusy;
    case 5:
        if (wait()) s.nState = 1;
        return timeout ? failTimeout() : kProcBusy;
    // The run.
    case 10:
        word(w5, usIdn);
        vStartStep(k, kElementIdn, true, true);
        s.nState = 11;
        return kProcBusy;
    case 11:
        if (wait()) {
            word(w5, kProcSetEnable);
            setupWrite();
            vStartStep(k, kElementData, true, true);
            s.nState = 12;
        }
        return timeout ? failTimeout() : kProcBusy;
    case 12:
        if (wait()) {
            setupRead();
            vStartStep(k, kElementData, false, true);
            s.nState = 13;
        }
        return timeout ? failTimeout() : kProcBusy;
    default:
        if (wait()) {
            const std::uint16_t a = word(w21);
            // The same reading as in vSwitchStep: 3 is done, bit 3 is a failure, and anything else
            // is still working. The two ends reset the state, so the next call starts a new
            // command.
            if (a == kProcSetEnable) {
                vPrintf(kMsgProcOk, usIdn, a);
                s = TProc{};
                return kProcDone;
            }
            if ((a & kProcErrorBit) != 0) {
                vPrintf(kMsgProcError, usIdn);
                s = TProc{};
                return kProcFailed;
            }
            s.nState = 11; // write the operation data again, then read
            word(w5, usIdn);
            vStartStep(k, kElementIdn, true, true);
        }
        return timeout ? failTimeout() : kProcBusy;
    }
}

// Clears a procedure command by writing 0 until the answer word is 0, with a state of its own
// beside that of SC_nProcCommand. The result 1 comes from a call that finds it idle and just arms
// it; working calls return 0, and so does the one that completes the clearing. A timeout returns
// kProcTimeout and resets the state.
int SC_CMaster::SC_nProcCommandClear(int k, std::uint16_t usIdn) {
    if (m_pCtl == nullptr || k < 0 || k >= m_nFound) return kProcFailed;
    TClear& s = m_taClear[k];
    const bool p = bPrint();
    const std::size_t w5 = cw(k, kWordData), w21 = cw(k, kWordAnswer);
    bool timeout = false;
    if (s.nStep == 0) {
        s = TClear{};
        s.nStep = 1;
        return 1;
    }
    auto fail = [&] {
        s = TClear{};
        return kProcTimeout;
    };
    if (s.nStep == 1) {
        if (s.nCounter == 0) {
            word(w5, usIdn);
            vStartStep(k, kElementIdn, true, true);
            s.nCounter = 1;
            return 0;
        }
        if (bWaitReady(k, s.nPoll, timeout)) {
            // As in the transfer, an event with unequal handshake bits is dropped and the address
            // step is waited for again.
            if ((word(cw(k, kWordStatus)) & 1) != (word(cw(k, kWordCtl)) & 1)) {
                if (p) vPrintf("%s", kMsgHandshake);
                return 0;
            }
            (void)word(cw(k, kWordClear));
            s.nStep = 7;
            s.nCounter = 3;
            return 0;
        }
        return timeout ? fail() : 0;
    }
    if (s.nCounter == 3) {
        word(w5, kProcCancel);
        s.nSub = 1;
        vStartStep(k, kElementData, true, true);
        s.nCounter = 4;
        return 0;
    }
    // A module that keeps error bit 3 is waited for within the same poll limit: repeats are no progress.
    if (bReady(k)) {
        vHandshake(k);
        const std::uint16_t a = word(w21);
        if (a == 0) {
            s = TClear{};
            return 0;
        }
        if ((a & kProcErrorBit) != 0) {
            if (p) vPrintf(kMsgProcClearError, usIdn);
            // In this stage nPoll is not set back by an answer, so calls without an event and
            // answers with the error bit share the one limit of 200.
            if (++s.nPoll >= kPollLimit) return fail();
            return 0;
        }
        // Alternates between addressing the command and reading its data, so every second answer
        // comes from a fresh read.
        if (s.nSub == 1) {
            word(w5, usIdn);
            vStartStep(k, kElementIdn, true, true);
            s.nSub = 2;
        } else {
            vStartStep(k, kElementData, false, true);
            s.nSub = 1;
        }
        return 0;
    }
    if (++s.nPoll >= kPollLimit) return fail();
    return 0;
}

// Axis blocks lie one after the other, each with its records from its start. A null result covers
// both a missing block and one too short for the record, so callers skip axes beyond the given
// size.
std::uint8_t* SC_CMaster::pRecord(int a, int r) const {
    const std::size_t at = kAxisBytes * static_cast<std::size_t>(a) + kRecBytes * static_cast<std::size_t>(r);
    if (m_pShm == nullptr || at + kRecBytes > m_nShmBytes) return nullptr;
    return m_pShm + at;
}

// Walks the loader's records and transfers those with a pending flag. The position is kept in
// members: while a transfer is busy the walk stays on its record, and the next call carries it on.
// It returns 1 when all axes have been passed, -1 when a transfer failed or no module carries the
// drive, and 0 in between.
int SC_CMaster::SC_nParamStep(int nWrite, int nRead, int nSelect) {
    const int pf = nMap(kdPrint);
    for (int walked = 0;;) {
        if (m_nParamRec >= kRecords) {
            m_nParamRec = 0;
            if (++m_nParamAxis >= kAxes) {
                m_nParamAxis = 0;
                return 1;
            }
        }
        const int a = m_nParamAxis;
        if (m_naInUse[a] == 0 || m_naKind[a] != kDriveSercos || pRecord(a, 0) == nullptr) {
            m_nParamRec = kRecords;
            continue;
        }
        for (; m_nParamRec < kRecords; ++m_nParamRec) {
            // Limits the records looked at in one call to kRecords, so a block with few requests
            // does not hold up the caller. The position is kept and the next call resumes there.
            if (walked++ >= kRecords) return 0;
            std::uint8_t* rec = pRecord(a, m_nParamRec);
            if (rec == nullptr) {
                m_nParamRec = kRecords;
                break;
            }
            const std::uint16_t f = flags(rec);
            // A write goes first when both flags are pending and both directions are asked for. In
            // phase 2 the directions run as two separate walks, reads before writes.
            const bool w = nWrite != 0 && (f & kRecWrite) != 0;
            const bool r = !w && nRead != 0 && (f & kRecRead) != 0;
            if (!w && !r) continue;
            std::uint32_t attr;
            std::memcpy(&attr, rec + kRecAttr, sizeof attr);
            std::uint16_t data[kBufferWords];
            std::memcpy(data, rec + kRecData, sizeof data);
            // The transfer goes to the module that carries the axis's drive record (drive address - 1).
            const int k = nModuleOfRecord(m_naAddrM1[a]);
            if (k < 0) return -1;
            const int res = SC_nSvcTransfer(w ? 1 : 0, k, u16(rec + kRecIdn), &attr, data, nSelect);
            if (res < 0) return -1;
            if (res == kSvcBusy) return 0;
            if (w) {
                if (pf == kPrintValues) {
                    vPrintf(kMsgWriteFin, a, m_nParamRec);
                    vPrintf(kMsgVal, data[0], data[1], data[2], data[3]);
                }
                // The flag goes after the transfer has ended; a failed or unfinished record stays
                // pending and is found again by a later walk.
                clearFlag(rec, kRecWrite);
            } else {
                // All 64 words go back, those beyond the count as they were copied out above, and
                // they are stored before the read flag is cleared.
                std::memcpy(rec + kRecData, data, sizeof data);
                if (pf != 0) {
                    vPrintf(kMsgReadFinIdn, a, m_nParamRec, u16(rec + kRecIdn));
                    vPrintf(kMsgVal, data[0], data[1], data[2], data[3]);
                }
                clearFlag(rec, kRecRead);
            }
            ++m_nParamRec;
            return 0;
        }
    }
}

int SC_CMaster::nModuleOfRecord(int r) const {
    // The drives sit on the modules: an incremental interface module k carries drive records 8k to 8k + 7,
    // the universal modules their servo and stepping channels, numbered across them in scan order (as the
    // telegram layout points them).
    if (r < 0 || r >= kAxes) return -1;
    // A universal module with two servo pairs and one stepping pair has 6 channels and carries
    // records 0 to 5, so a universal module after it starts at record 6. On incremental modules
    // record 10 belongs to module 10 / 8 = 1.
    int ch = 0;
    for (int k = 0; k < m_nFound && k < kMaxModules; ++k) {
        if (nMap(kdKinds + k) == kKindUniversal) {
            const int n = 2 * nMap(kdServoPairs + k) + 2 * nMap(kdStepPairs + k);
            if (r >= ch && r < ch + n) return k;
            ch += std::max(n, 0);
        } else if (r / kIncAxes == k) {
            return k;
        }
    }
    return -1;
}

// Turns machine data into service-channel writes: nine one-word records for each of the four
// modules. The remaining records stay zero and so carry no write flag.
void SC_CMaster::vFillStaging() {
    struct TRow {
        std::uint16_t idn;
        int d;
    };
    static constexpr TRow kRows[] = {{32801, kdKinds},  {2, kdCycle},     {6, kdAtTime},
                                     {9, kdMdtPos},     {10, kdMdtTotal}, {89, kdMdtTime},
                                     {32800, kdMdtEnd}, {32802, kdAtLen}, {32803, kdMdtLen}};
    std::memset(m_ucaStaging, 0, sizeof m_ucaStaging);
    for (int a = 0; a < kMaxModules; ++a)
        for (std::size_t i = 0; i < std::size(kRows); ++i) {
            std::uint8_t* rec = m_ucaStaging[a] + kRecBytes * i;
            put16(rec + kRecIdn, kRows[i].idn);
            const std::uint32_t attr = 1u << 16; // one word
            std::memcpy(rec + kRecAttr, &attr, sizeof attr);
            // The map holds one value per module in consecutive places, so module a reads its own
            // at index d + a; the low 16 bits are sent.
            put16(rec + kRecData, static_cast<std::uint16_t>(nMap(kRows[i].d + a)));
            put16(rec + kRecFlags, kRecWrite);
        }
    m_bStaged = true;
}

// Sends the staged records in the manner of SC_nParamStep: at most one transfer is advanced per
// call, and the position is kept in members. It returns 1 after the last record, and -1 for a
// failed transfer or an ID that has no module on the ring.
int SC_CMaster::SC_nIOParamStep() {
    if (!m_bStaged) {
        vFillStaging();
        m_nIoModule = m_nIoRec = 0;
    }
    for (; m_nIoModule < kMaxModules; ++m_nIoModule, m_nIoRec = 0) {
        const int id = nMap(kdIds + m_nIoModule);
        // An ID of 0 marks an unused place in the machine data; its staged records are not sent.
        if (id == 0) continue;
        // No drive is a slave of its own on this ring (the drives sit on the modules): the module of ID n
        // is module n - 1, and it must be one the scan found.
        const int k = id - 1;
        if (k < 0 || k >= m_nFound) return -1;
        for (; m_nIoRec < kStagingRecords; ++m_nIoRec) {
            std::uint8_t* rec = m_ucaStaging[m_nIoModule] + kRecBytes * static_cast<std::size_t>(m_nIoRec);
            if ((u16(rec + kRecFlags) & kRecWrite) == 0) continue;
            std::uint32_t attr;
            std::memcpy(&attr, rec + kRecAttr, sizeof attr);
            std::uint16_t data[kBufferWords];
            std::memcpy(data, rec + kRecData, sizeof data);
            const int r = SC_nSvcTransfer(1, k, u16(rec + kRecIdn), &attr, data, 1);
            if (r < 0) return -1;
            if (r == kSvcBusy) return 0;
            // A plain read and write is enough here, because the staging records are private to
            // this object and not shared with the loader.
            put16(rec + kRecFlags, static_cast<std::uint16_t>(u16(rec + kRecFlags) & ~kRecWrite));
            return 0;
        }
    }
    // The next round fills the records from the map again and so picks up values changed since.
    m_bStaged = false;
    return 1;
}

// Reads a fixed list of IDNs from each module and keeps every answer at its place in the list;
// vLayoutTelegrams depends on these places. The walk ends at the first map entry without an ID. It
// returns 1 at the end and also when a read fails, so the modules after a failure keep their
// zeros.
int SC_CMaster::SC_nPhase2Read() {
    static constexpr std::uint16_t kUniList[] = {3, 40000, 40001, 40002, 40003, 0};
    static constexpr std::uint16_t kIncList[] = {kIdnRingValue, 0};
    while (m_nReadB < kMaxModules && m_nReadB < m_nFound && nMap(kdIds + m_nReadB) != 0) {
        const std::uint16_t* list = nMap(kdKinds + m_nReadB) == kKindUniversal ? kUniList : kIncList;
        const std::uint16_t idn = list[m_nReadI];
        // The zero at the end of a list moves on to the next module. The container is pointed here
        // because the reads run with nSelect 0 and so do not do it themselves.
        if (idn == 0) {
            vPrintf(kMsgIdChange, m_nReadB);
            ++m_nReadB;
            m_nReadI = 0;
            if (m_nReadB < m_nFound) vPoint(m_ucaList[m_nReadB], m_nReadB, kContainerIdle);
            m_nLastSel = m_nReadB;
            return 0;
        }
        const std::uint32_t attr = (idn == 16 || idn == 24 ? 5u : 1u) << 16;
        std::uint16_t data[kBufferWords] = {};
        const int r = SC_nSvcTransfer(0, m_nReadB, idn, &attr, data, 0);
        if (r == kSvcBusy) return 0;
        if (r < 0) {
            vPrintf(kMsgReadErr, idn);
            return 1;
        }
        vPrintf(kMsgIdn, idn, data[0]);
        if (m_nReadI < kIdListMax) m_usaId[m_nReadB][m_nReadI] = data[0];
        ++m_nReadI;
        return 0;
    }
    return 1;
}

// ---- the cyclic exchange

void SC_CMaster::SC_vTickService() {
    // Writes back just what was read, so a bit that was not set is not written as one by mistake.
    if (m_pCtl != nullptr) reg8(kRegStep, reg8(kRegStep));
}

// Checks ring, receive and AT errors first and fills the drive and input parts of the image when
// none is found. After an error the image keeps the values of the last good cycle, all control
// bytes are zeroed, and the ring state names the cause.
void SC_CMaster::SC_vReadAT() {
    if (m_pCtl == nullptr || m_pHw == nullptr) return;
    if ((reg8(kRegRing) & kRingErrorBits) != 0) {
        vControlBytes(0);
        m_nRingState = kRingBreak;
        return;
    }
    if ((reg16(kRegEvents) & kReceiveErrors) != 0) {
        vControlBytes(0);
        m_nRingState = kRingReceive;
        return;
    }
    POS_THwIO& h = *m_pHw;
    // The image is shared, so each field is stored in one atomic access. The fields are not tied
    // together: a reader may see new and old ones side by side.
    auto st32 = [](std::uint32_t& v, std::uint32_t x) {
        std::atomic_ref<std::uint32_t>(v).store(x, std::memory_order_relaxed);
    };
    st32(h.ulaStatus[0], 0);
    st32(h.ulaStatus[1], 0);
    std::uint32_t rv[2];
    // The ring value is a double whose eight bytes fill two status words; a reader has to put
    // words 2 and 3 together again.
    std::memcpy(rv, &m_dRingValue, sizeof rv);
    st32(h.ulaStatus[2], rv[0]);
    st32(h.ulaStatus[3], rv[1]);
    for (int k = 0; k < m_nFound; ++k) {
        const std::size_t atb = 2 * m_naAt[k];
        // The two module kinds show their error bit at different places: byte 15 of the AT block
        // on universal modules, byte 9 on the others.
        const std::uint8_t sb =
            nMap(kdKinds + k) == kKindUniversal ? r8(atb + 2 * kAtStatusWord + 1) : r8(atb + 9);
        if ((sb & kAtErrorBit) != 0) {
            if (bPrint()) {
                vPrintf(kMsgAtError, sb);
                m_nRingState = 0;
            }
            vControlBytes(0);
            m_nRingState = kRingAt;
            return;
        }
    }
    auto st8 = [](std::uint8_t& v, std::uint8_t x) {
        std::atomic_ref<std::uint8_t>(v).store(x, std::memory_order_relaxed);
    };
    auto st32i = [](std::int32_t& v, std::int32_t x) {
        std::atomic_ref<std::int32_t>(v).store(x, std::memory_order_relaxed);
    };
    for (int a = 0; a < kAxes; ++a) {
        // Only channels of universal modules have an offset; the others are filled further down.
        if (m_naAtStatus[a] == 0) continue;
        POS_TDriveRec& d = h.taDrive[a];
        const std::uint16_t s = r16(m_naAtStatus[a]);
        st8(d.ucStatusA, (s & kUniStatusA) != 0);
        st8(d.ucStatusB, (s & kUniStatusB) != 0);
        st8(d.ucMarkerSeen, (s & kUniMarker) != 0);
        // Sets the field and does not clear it in this method, so a short report from the module
        // stays visible.
        if (m_naAtExtra[a] != 0 && r16(m_naAtExtra[a]) != 0) st8(d.ucSercosStat2, 1);
        const std::size_t f = m_naAtFeed[a];
        std::int32_t v;
        // ucSercosFlag1 picks the counter width. With 24 bits the top byte is 0 and no sign is
        // extended, so 0xFFFFFF reads as 16777215 and not as -1.
        if (std::atomic_ref<std::uint8_t>(d.ucSercosFlag1).load(std::memory_order_relaxed) != 0)
            v = static_cast<std::int32_t>(r16(f) | (std::uint32_t{r16(f + 2)} << 16));
        else
            v = static_cast<std::int32_t>(r16(f) | (std::uint32_t{r8(f + 2)} << 16));
        st32i(d.nFeedback, v);
        st8(d.ucCounterStat, (r8(f + 3) & 0x02) != 0);
        // These modules send no separate marker position, so the counter value of the cycle that
        // shows the marker is taken for it.
        if ((s & kUniMarker) != 0) st32i(d.nMarkerLatch, v);
    }
    // Input bytes are stored inverted: a raw 0x00 becomes 0xFF. SC_vWriteMDT sends the outputs as
    // they are.
    for (int i = 0; i < m_nIn && 4 * i + 3 < POS_HwIO::kIoBytes; ++i)
        for (int b = 0; b < 4; ++b)
            st8(h.ucaIn[4 * i + b],
                static_cast<std::uint8_t>(~r8(m_naAtIn[i] + static_cast<std::size_t>(b))));
    for (int k = 0; k < m_nFound && k < kMaxModules; ++k) {
        if (nMap(kdKinds + k) == kKindUniversal) continue;
        // Offsets from here, in bytes: counters from 0 with 4 per axis, status pairs at 32, inputs
        // from 34, marker bits at 42 and marker positions from 46 with 4 per axis.
        const std::size_t at = 2 * (m_naAt[k] + kAtDataWord);
        const std::uint16_t status = static_cast<std::uint16_t>(r8(at + 32) | (r8(at + 33) << 8));
        const std::uint8_t markers = r8(at + 42);
        for (int n = 0; n < kIncAxes; ++n) {
            const int a = kIncAxes * k + n;
            if (a >= kAxes) break;
            POS_TDriveRec& d = h.taDrive[a];
            const std::size_t p = at + 4 * static_cast<std::size_t>(n);
            st32i(d.nFeedback, static_cast<std::int32_t>(r8(p) | (r8(p + 1) << 8) | (r8(p + 2) << 16)));
            st8(d.ucCounterStat, (r8(p + 3) & 0x02) != 0);
            // Two status bits per axis: axis 3 of the module has its A bit at 6 and its B bit at
            // 7.
            st8(d.ucStatusA, (status >> (2 * n)) & 1);
            st8(d.ucStatusB, (status >> (2 * n + 1)) & 1);
            st8(d.ucMarkerSeen, (markers >> n) & 1);
            const std::size_t q = at + 46 + 4 * static_cast<std::size_t>(n);
            st32i(d.nMarkerLatch, static_cast<std::int32_t>(r8(q) | (r8(q + 1) << 8) | (r8(q + 2) << 16)));
        }
        for (int i = 0; i < 8; ++i)
            st8(h.ucaIn[8 * k + i], static_cast<std::uint8_t>(~r8(at + 34 + static_cast<std::size_t>(i))));
    }
    m_nReadCycle = (m_nReadCycle + 1) % kReadCycles;
}

// Builds the outgoing telegram data from the image. After a ring error or a missed telegram it
// writes no commands and zeroes the control bytes, so the modules do not go on working with old
// run values.
void SC_CMaster::SC_vWriteMDT() {
    if (m_pCtl == nullptr || m_pHw == nullptr) return;
    const bool p = bPrint();
    if ((reg8(kRegRing) & kRingErrorBits) != 0) {
        if (!m_bRingErrMsg && p) vPrintf("%s", kMsgRingErr);
        // Set whether or not the line was printed, so the message appears once at most and not in
        // every cycle.
        m_bRingErrMsg = true;
        m_nRingState = kRingBreak;
        vControlBytes(0);
        return;
    }
    if ((reg8(kRegStep) & kTelegramMiss) != 0) {
        if (!m_bRecvErrMsg && p) vPrintf("%s", kMsgReceiveErr);
        m_bRecvErrMsg = true;
        m_nRingState = kRingAt;
        vControlBytes(0);
        return;
    }
    const POS_THwIO& h = *m_pHw;
    auto ld8 = [](const std::uint8_t& v) {
        return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(v)).load(std::memory_order_relaxed);
    };
    auto ld32 = [](const std::int32_t& v) {
        return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(v)).load(std::memory_order_relaxed);
    };
    // Changes with every cycle that gets this far. The control byte then alternates between 0x04
    // and 0x0C: bit 2 stays set while bit 3 flips, which shows the module that new data keep
    // coming.
    m_bSyncToggle = !m_bSyncToggle;
    for (int k = 0; k < m_nFound; ++k) {
        if (nMap(kdKinds + k) != kKindUniversal) continue;
        w8(m_naMdt[k] + 1, m_bSyncToggle ? kSyncA : kSyncB);
    }
    for (int a = 0; a < kAxes; ++a) {
        if (m_naMdtCtl[a] == 0) continue;
        const POS_TDriveRec& d = h.taDrive[a];
        // Built from 0 each cycle, so an enable taken away in the image is gone from the next
        // telegram. Enable A alone gives 0x8000, both enables give 0x8040.
        std::uint16_t c = 0;
        if (ld8(d.ucEnableA) != 0) c |= kUniEnableA;
        if (ld8(d.ucEnableB) != 0) c |= kUniEnableB;
        if (ld8(d.ucCounterClr) != 0) c |= kUniClear;
        w16(m_naMdtCtl[a], c);
        // Split as an unsigned value, so a negative command keeps its bit pattern: -2 goes out as
        // 0xFFFE and then 0xFFFF.
        const auto cmd = static_cast<std::uint32_t>(ld32(d.nCommand));
        w16(m_naMdtCmd[a], static_cast<std::uint16_t>(cmd));
        w16(m_naMdtCmd[a] + 2, static_cast<std::uint16_t>(cmd >> 16));
        if (m_naMdtStep[a] != 0) {
            const auto ctl = std::atomic_ref<std::int16_t>(const_cast<std::int16_t&>(d.sSercosCtrl))
                                 .load(std::memory_order_relaxed);
            w16(m_naMdtStep[a], static_cast<std::uint16_t>(ctl));
            const auto c2 = std::atomic_ref<std::int16_t>(const_cast<std::int16_t&>(d.sCommand2))
                                .load(std::memory_order_relaxed);
            w16(m_naMdtStep[a] + 2, static_cast<std::uint16_t>(c2));
            // ucSercosFlag2 becomes bit 0 and ucSercosFlag1 bit 4, so both together give 17.
            // ucSercosFlag1 is the same field that selects the 32-bit counter in SC_vReadAT.
            w16(m_naMdtStep[a] + 4, static_cast<std::uint16_t>((ld8(d.ucSercosFlag2) != 0 ? 1 : 0) |
                                                               (ld8(d.ucSercosFlag1) != 0 ? 16 : 0)));
        }
    }
    for (int i = 0; i < m_nOut && 4 * i + 3 < POS_HwIO::kIoBytes; ++i)
        for (int b = 0; b < 4; ++b)
            w8(m_naMdtOut[i] + static_cast<std::size_t>(b), ld8(h.ucaOut[4 * i + b]));
    for (int k = 0; k < m_nFound && k < kMaxModules; ++k) {
        if (nMap(kdKinds + k) == kKindUniversal) continue;
        const std::size_t m = m_naMdt[k];
        w8(m + 1, kCtlRun);
        std::uint16_t enables = 0, clears = 0;
        for (int n = 0; n < kIncAxes && kIncAxes * k + n < kAxes; ++n) {
            const POS_TDriveRec& d = h.taDrive[kIncAxes * k + n];
            // These modules take a 16-bit command, so the upper half is cut off: 70000 would go
            // out as 4464. The range has to be kept by whoever fills the image.
            w16(m + 4 + 2 * static_cast<std::size_t>(n), static_cast<std::uint16_t>(ld32(d.nCommand)));
            // Two enable bits per axis, laid out like the status bits: axis 2 with both enables
            // gives 0x30.
            if (ld8(d.ucEnableA) != 0) enables = static_cast<std::uint16_t>(enables | (1u << (2 * n)));
            if (ld8(d.ucEnableB) != 0) enables = static_cast<std::uint16_t>(enables | (1u << (2 * n + 1)));
            clears = static_cast<std::uint16_t>(clears + ld8(d.ucCounterClr));
        }
        w16(m + 20, enables);
        for (int i = 0; i < 8; ++i)
            w8(m + 22 + static_cast<std::size_t>(i), ld8(h.ucaOut[8 * k + i]));
        w16(m + 50, clears);
    }
    m_nWriteCycle = (m_nWriteCycle + 1) % kWriteCycles;
}

// Writes the stop values straight into the MDT data, without looking at ring errors or at the
// image. The stepping count comes from SC_vClassifyAxes, the offsets from the telegram layout.
void SC_CMaster::SC_vDriveStop() {
    if (m_pCtl == nullptr) return;
    const bool stepping = m_naTypeCount[kSlaveStepping] + m_naTypeCount[kSlaveUniStep] > 0;
    for (int k = 0; k < m_nFound; ++k) {
        // A module whose MDT data end before word 24 gets no stop word: it would land in the next block.
        if (nMap(kdMdtLen + k) > static_cast<int>(kStopWordIndex))
            w16(m_naMdt[k] + 2 * kStopWordIndex, kStopWord);
        // A later SC_vWriteMDT replaces this byte with its run or sync value, so the cyclic
        // writing has to end for the stop to last.
        w8(m_naMdt[k] + 1, kCtlStop);
    }
    for (int a = 0; a < kAxes; ++a) {
        if (m_naMdtStep[a] == 0) continue;
        // Reaches stepping channels alone, as they are the ones with a step offset. The byte write
        // changes the low half of the control word, where 64 is the kUniEnableB bit; the high half
        // keeps what the last cycle wrote.
        w8(m_naMdtCtl[a], kCtlAlarmReset);
    }
    if (stepping && bPrint()) vPrintf("%s", kMsgAlarmReset);
}
