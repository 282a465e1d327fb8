/*
 * Finds and drives servo and I/O boards on I/O ports, along with a system board that carries the
 * display, timer, probe and cycle status. bInstall searches fixed port lists and packs the boards
 * it finds into m_usaServo and m_usaIo; the position in these arrays then selects the part of the
 * image that belongs to a board. Each vRead first sends the image's commands and outputs and then
 * reads feedback and inputs back, so a command set after one read leaves with the next. Until
 * bInstall has succeeded, and again after vClose, the cycle and probe methods do nothing.
 */
#include "POS_CBoard.h"

#include "MapAtomic.h"
#include "qv/rt/hardware.h"

using namespace POS_Board;
using qv::rt::readPort16;
using qv::rt::readPort8;
using qv::rt::writePort16;
using qv::rt::writePort8;

void POS_CPortIoBoard::vDisplay(std::uint8_t pattern) {
    writePort8(usSys(kSysDisplay), pattern);
}

bool POS_CPortIoBoard::bInstall() {
    // Cleared first, so that an install that fails leaves the cycle methods switched off.
    m_bInstalled = false;
    m_bAuxFirst = true;
    // Display test: every segment lit in turn, so a dead segment shows at power-up.
    for (std::size_t i = 0; i < std::size(kDisplayTest); ++i) {
        vDisplay(kDisplayTest[i]);
        vSleep(i == 0 ? kDisplayTestFirstPauseMs : kDisplayTestPauseMs);
    }
    vDisplay(kSegDash);
    if (m_tSetup.bAuxDevice)
        for (std::size_t i = 0; i < std::size(kAuxInstall); ++i) {
            writePort8(kAuxPort, kAuxInstall[i]);
            vSleep(kAuxInstallPauseMs[i]);
        }

    m_nServo = m_nIo = 0;
    // Boards are numbered in the order they answer, without gaps: if only the second port
    // responds, that board is number 0 and serves drive slots 0 to 3. The port is also published
    // in the system map when there is one.
    for (std::uint16_t port : kServoPorts)
        if (readPort8(static_cast<std::uint16_t>(port + kServoId)) == kServoIdValue) {
            if (m_tSetup.pdSysMap != nullptr)
                MAP_Atomic::vStore(m_tSetup.pdSysMap[kdServoPorts + m_nServo], static_cast<double>(port));
            m_usaServo[m_nServo++] = port;
        }
    bool bOk = true;
    // A shortage does not return at once, so missing servo boards and missing I/O boards are both
    // reported by one attempt. More boards than needed are accepted and used.
    if (m_nServo < m_tSetup.nServoBoardsNeeded) {
        vDisplay(kSegE);
        vPrintf("%s", kServoBoardsShort);
        vPrintf(kServoBoardsFound, m_nServo);
        bOk = false;
    }
    for (std::uint16_t port : kIoPorts) {
        // The identity is put together from the low nibbles of two ports. Reads of 0xF5 and 0x3A
        // give 0xF50 | 0x0A = 0xF5A, and the mask in the comparison leaves 0x5A.
        const unsigned id = (readPort8(static_cast<std::uint16_t>(port + kIoIdHigh)) << 4) |
                            (readPort8(static_cast<std::uint16_t>(port + kIoIdLow)) & 0x0F);
        if ((id & 0xFF) != kIoIdValues[0] && (id & 0xFF) != kIoIdValues[1]) continue;
        if (m_tSetup.pdSysMap != nullptr)
            MAP_Atomic::vStore(m_tSetup.pdSysMap[kdIoPorts + m_nIo], static_cast<double>(port));
        m_usaIo[m_nIo++] = port;
    }
    if (m_nIo < m_tSetup.nIoBoardsNeeded) {
        vDisplay(kSegE);
        vPrintf("%s", kIoBoardsShort);
        vPrintf(kIoBoardsFound, m_nIo);
        bOk = false;
    }
    if (!bOk) return false;

    // Boards are reset and their outputs cleared before the timer is started.
    vResets();
    vClearOutputs();
    const std::uint16_t count = portIoTimerCount(m_tSetup.nPosPeriodMs * 1000);
    writePort8(usSys(kSysTimerCtl), kCtlRateGen0);
    // The count is loaded between writing 1 and 0 to the stop register, low byte first. A 4 ms
    // period gives 64001, or 0xFA01: 0x01, then 0xFA.
    writePort8(usSys(kSysTimerStop), 1);
    writePort8(usSys(kSysTimerCount), static_cast<std::uint8_t>(count & 0xFF));
    writePort8(usSys(kSysTimerCount), static_cast<std::uint8_t>(count >> 8));
    writePort8(usSys(kSysTimerStop), 0);
    writePort8(usSys(kSysTimerAck), 0);
    writePort8(usSys(kSysProbe), 0);
    m_bInstalled = true;
    return true;
}

// A reset is a pulse, 1 followed by 0, given to the system board first and then to each board
// found.
void POS_CPortIoBoard::vResets() {
    writePort8(usSys(kSysReset), 1);
    writePort8(usSys(kSysReset), 0);
    for (int b = 0; b < m_nServo; ++b) {
        const std::uint16_t s = m_usaServo[b];
        writePort8(static_cast<std::uint16_t>(s + kServoReset), 1);
        writePort8(static_cast<std::uint16_t>(s + kServoReset), 0);
        for (int j = 0; j < kChannels; ++j)
            writePort8(static_cast<std::uint16_t>(s + kServoClear + j), 0);
    }
    for (int b = 0; b < m_nIo; ++b) {
        writePort8(static_cast<std::uint16_t>(m_usaIo[b] + kIoReset), 1);
        writePort8(static_cast<std::uint16_t>(m_usaIo[b] + kIoReset), 0);
    }
}

// Commands, enables, counter clears and outputs of the image cleared, then written once, so the boards
// start from a stopped machine whatever the image held.
void POS_CPortIoBoard::vClearOutputs() {
    for (int b = 0; b < m_nServo; ++b)
        for (int j = 0; j < kChannels; ++j) {
            // Slot numbering is four per board: channel 2 of board 1 is slot 6. vWriteServos,
            // vRead and vLatchProbe use the same rule.
            POS_TDriveRec& d = m_rHw.taDrive[kChannels * b + j];
            vSt(d.nCommand, 0);
            vSt(d.ucEnableA, 0);
            vSt(d.ucEnableB, 0);
            vSt(d.ucCounterClr, 0);
        }
    for (int i = 0; i < m_nIo * kIoBytesPerBoard; ++i)
        vSt(m_rHw.ucaOut[i], 0);
    vSt(m_rHw.ucOutEnable, 0);
    vWriteServos();
    writePort8(usSys(kSysInput), tLd(m_rHw.ucOutEnable));
    vWriteIo();
}

void POS_CPortIoBoard::vWriteServos() {
    for (int b = 0; b < m_nServo; ++b) {
        const std::uint16_t s = m_usaServo[b];
        std::uint8_t enables = 0;
        for (int j = 0; j < kChannels; ++j) {
            const POS_TDriveRec& d = m_rHw.taDrive[kChannels * b + j];
            // An unconfigured channel gets no DAC word or counter clear, and its bits in the
            // enable byte stay 0 because that byte is written for the whole board.
            if (tLd(d.nConfigured) == 0) continue;
            // Registers and bit positions follow the group number from kServoGroup, while the
            // image follows the channel number j; mixing the two would address another drive.
            const int a = kServoGroup[j];
            // The signed command becomes offset binary by adding the offset to its low 16 bits;
            // the cast drops any carry.
            writePort16(static_cast<std::uint16_t>(s + servoDac(a)),
                        static_cast<std::uint16_t>((tLd(d.nCommand) & 0xFFFF) + kDacOffsetBinary));
            if (tLd(d.ucEnableA) != 0) enables = static_cast<std::uint8_t>(enables | (1u << (2 * a)));
            if (tLd(d.ucEnableB) != 0) enables = static_cast<std::uint8_t>(enables | (1u << (2 * a + 1)));
            if (tLd(d.ucCounterClr) != 0)
                writePort8(static_cast<std::uint16_t>(s + servoCounterCtl(a)), kCounterClear);
        }
        writePort8(static_cast<std::uint16_t>(s + kServoStatus), enables);
        // Written once per board, after all its DAC words and the enables.
        writePort8(static_cast<std::uint16_t>(s + kServoDacDone), 0);
    }
}

void POS_CPortIoBoard::vWriteIo() {
    for (int b = 0; b < m_nIo; ++b) {
        // Four image bytes per board go out as two words, lower byte first: 0x34 and 0x12 become
        // 0x1234.
        const std::uint8_t* out = m_rHw.ucaOut + kIoBytesPerBoard * b;
        writePort16(static_cast<std::uint16_t>(m_usaIo[b] + kIoWordLow),
                    static_cast<std::uint16_t>(tLd(out[0]) | (tLd(out[1]) << 8)));
        writePort16(static_cast<std::uint16_t>(m_usaIo[b] + kIoWordHigh),
                    static_cast<std::uint16_t>(tLd(out[2]) | (tLd(out[3]) << 8)));
    }
}

// Puts together 24 bits without sign extension. Callers write kServoLatch first, so the three
// reads come from one latched count.
std::uint32_t POS_CPortIoBoard::ulCounter(std::uint16_t s, int a) {
    const auto at = [s, a](int i) { return static_cast<std::uint16_t>(s + servoCounter(a) + i); };
    return readPort8(at(0)) | (readPort8(at(1)) << 8) | (readPort8(at(2)) << 16);
}

void POS_CPortIoBoard::vAckTick() {
    if (m_bInstalled) writePort8(usSys(kSysTimerAck), 0);
}

void POS_CPortIoBoard::vRead() {
    if (!m_bInstalled) return;
    // Sending before reading puts the outputs near the start of the cycle, ahead of the slower
    // work on the inputs.
    vWriteServos();
    writePort8(usSys(kSysInput), tLd(m_rHw.ucOutEnable));
    vWriteIo();
    for (int b = 0; b < m_nServo; ++b) {
        const std::uint16_t s = m_usaServo[b];
        writePort8(static_cast<std::uint16_t>(s + kServoLatch), 0);
        const std::uint8_t markers = readPort8(static_cast<std::uint16_t>(s + kServoMarkers));
        const std::uint8_t alarms = readPort8(static_cast<std::uint16_t>(s + kServoAlarm));
        const std::uint8_t status = readPort8(static_cast<std::uint16_t>(s + kServoStatus));
        std::uint8_t taken = 0;
        for (int j = 0; j < kChannels; ++j) {
            POS_TDriveRec& d = m_rHw.taDrive[kChannels * b + j];
            if (tLd(d.nConfigured) == 0) continue;
            const int a = kServoGroup[j];
            vSt(d.nFeedback, static_cast<std::int32_t>(ulCounter(s, a)));
            vSt(d.ucMarkerSeen, (markers >> a) & 1);
            if (tLd(d.ucMarkerSeen) != 0) {
                vSt(d.nMarkerLatch, tLd(d.nFeedback));
                taken = static_cast<std::uint8_t>(taken | (1u << a));
            }
            vSt(d.ucCounterStat,
                (readPort8(static_cast<std::uint16_t>(s + servoCounterCtl(a))) & kCounterStatusBit) != 0 ? 1
                                                                                                         : 0);
            vSt(d.ucStatusA, (status >> (2 * a)) & 1);
            vSt(d.ucStatusB, (status >> (2 * a)) & 2);
            vSt(d.ucDriveAlarm, ((alarms >> (2 * a)) & 3) != 0 ? 1 : 0);
        }
        // The acknowledgement is inverted: a stored marker's group gets 0 and the others 1. Group
        // 1 alone gives 0xFD, and no marker at all gives 0xFF.
        writePort8(static_cast<std::uint16_t>(s + kServoMarkers), static_cast<std::uint8_t>(~taken));
    }
    // Inputs read inverted from the ports, here and in the words below, so a set bit in the image
    // is a 0 on the port.
    vSt(m_rHw.ucBoardIn, static_cast<std::uint8_t>(~readPort8(usSys(kSysInput))));
    for (int b = 0; b < m_nIo; ++b) {
        std::uint8_t* in = m_rHw.ucaIn + kIoBytesPerBoard * b;
        const std::uint16_t lo =
            static_cast<std::uint16_t>(~readPort16(static_cast<std::uint16_t>(m_usaIo[b] + kIoWordLow)));
        const std::uint16_t hi =
            static_cast<std::uint16_t>(~readPort16(static_cast<std::uint16_t>(m_usaIo[b] + kIoWordHigh)));
        vSt(in[0], static_cast<std::uint8_t>(lo & 0xFF));
        vSt(in[1], static_cast<std::uint8_t>(lo >> 8));
        vSt(in[2], static_cast<std::uint8_t>(hi & 0xFF));
        vSt(in[3], static_cast<std::uint8_t>(hi >> 8));
    }
    // Bit 0 of the cycle register is 1 for a good cycle, so the image flag is its opposite.
    vSt(m_rHw.ucCycleError, (readPort8(usSys(kSysCycle)) & 1) == 0 ? 1 : 0);
    // The first cycle after an install sends its own value; bInstall sets m_bAuxFirst again for
    // the next run.
    if (m_tSetup.bAuxDevice) {
        writePort8(kAuxPort, m_bAuxFirst ? kAuxFirstCycle : kAuxCycle);
        m_bAuxFirst = false;
    }
}

void POS_CPortIoBoard::vClose() {
    if (!m_bInstalled) return;
    vDisplay(kSegDash);
    if (m_tSetup.bAuxDevice) writePort8(kAuxPort, kAuxClose);
    // The order matters: the boards are reset, the image is zeroed and sent, and only then is the
    // driver marked as not installed. A second call returns at the top.
    vResets();
    vClearOutputs();
    m_bInstalled = false;
}

// The enable register is active low: arming writes 0 and disarming writes 1.
void POS_CPortIoBoard::vArmProbe(bool bArmed) {
    if (m_bInstalled) writePort8(usSys(kSysProbeEnable), bArmed ? 0 : 1);
}

std::uint8_t POS_CPortIoBoard::ucReadProbe() {
    if (!m_bInstalled) return 0;
    const std::uint8_t v = readPort8(usSys(kSysProbe));
    // Writing back the complement acknowledges exactly the bits just read: 0x04 is answered with
    // 0xFB.
    writePort8(usSys(kSysProbe), static_cast<std::uint8_t>(~v));
    return v;
}

// Takes a fresh latch of its own between cycles and stores it in nProbeLatch, leaving nFeedback
// and the markers to vRead. All configured channels are stored, whichever probe bit was set.
void POS_CPortIoBoard::vLatchProbe() {
    if (!m_bInstalled) return;
    for (int b = 0; b < m_nServo; ++b) {
        const std::uint16_t s = m_usaServo[b];
        writePort8(static_cast<std::uint16_t>(s + kServoLatch), 0);
        for (int j = 0; j < kChannels; ++j) {
            POS_TDriveRec& d = m_rHw.taDrive[kChannels * b + j];
            if (tLd(d.nConfigured) != 0)
                vSt(d.nProbeLatch, static_cast<std::int32_t>(ulCounter(s, kServoGroup[j])));
        }
    }
}
