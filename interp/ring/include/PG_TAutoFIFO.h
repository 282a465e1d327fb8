// The motion record PG_TAutoFIFO (1096 bytes) and the output ring PG_TAFQue (110712 bytes) of one
// interpreter channel.
//
// Both are shared-memory formats: in the real-time build the ring is the shared block "AUTO_AFQUE"
// (channel 0) or "MDI_AFQUE" (channel 1), read by the interpolator in another process; the tool-path
// screens give their interpreter a private ring. Every field sits at a fixed byte (checked below), with
// fixed-width types only. One writer (the channel's interpreter thread) fills the record at the write
// index completely before it advances the write index; the reader takes records between its read index
// and the write index. The indices are therefore read and written with atomic loads and stores (see
// PG_RingIndex below), everything else is plain memory.
#pragma once

#include "PG_AFQueLayout.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Kind of a motion record (record byte 881).
enum PG_TBlockKind : std::uint8_t {
    PG_BK_AUX = 0,         // M/S/T functions only
    PG_BK_POSITIONING = 1, // G00
    PG_BK_LINEAR = 2,      // G01
    PG_BK_CIRCULAR = 3,    // G02/G03
    PG_BK_THREAD = 4,
    PG_BK_RIGID_TAP = 5,
    PG_BK_CYLINDRICAL = 6,
    PG_BK_POLAR = 7,
    PG_BK_DWELL = 8,
    PG_BK_SKIP = 9,
    PG_BK_MEASURE = 10,    // automatic offset measurement
    PG_BK_RIGID_APPR = 11, // rigid-tapping approach
    PG_BK_PUNCH = 12,
};
inline constexpr int PG_kBlockKinds = 13;

struct PG_TAutoFIFO {
    static constexpr std::size_t kTextCap = 200;
    static constexpr int kLevels = 10;
    static constexpr int kModalGroups = 32;
    static constexpr int kAxisSlots = 10;
    static constexpr int kMCodes = 10;
    static constexpr std::size_t kMotionBytes = 208;

    char szText[kTextCap];              // 0: block text (program name of the block), NUL-terminated
    std::int32_t nLine;                 // 200: line number
    std::int32_t nFilePos;              // 204: file position of the line
    std::uint8_t ucLevel;               // 208: program level, 0 main program, 1..9 called programs
    std::uint8_t ucPad209[3];           //
    std::int32_t naRetLine[kLevels];    // 212: level positions: return line per level
    std::int32_t naRetPos[kLevels];     // 252: return position
    std::int32_t naStartLine[kLevels];  // 292: start line
    std::int32_t naStartPos[kLevels];   // 332: start position
    std::int32_t naRepeatLeft[kLevels]; // 372: repetitions left
    std::int32_t nPassCnt;              // 412: main-program pass counter of the block
    double daModalG[kModalGroups];      // 416: modal G values after this block
    std::uint8_t ucaMirror[kAxisSlots]; // 672: mirror image on, per axis slot
    std::uint8_t ucPad682[2];           //
    std::int32_t nDNo;                  // 684: D number of the radius compensation
    std::int32_t nDNext;                // 688: the path generator's word after the D number
    std::uint8_t ucFeedPerRev;          // 692: 1 when modal group 5 holds action 67 (feed per revolution)
    std::uint8_t ucPad693[3];           //
    double dFeed;                       // 696: feed
    std::uint8_t ucSpindle;             // 704: 1 when the block carries an S word (then 708 is valid)
    std::uint8_t ucCss;                 // 705: 1 when modal group 2 holds action 61 (constant surface speed)
    std::uint8_t ucPad706[2];           //
    std::int32_t nSpindle;              // 708: spindle speed when 704 is 1
    std::uint8_t ucMCnt;                // 712: number of M codes 0..10
    std::uint8_t ucPad713[3];           //
    std::int32_t naMCode[kMCodes];      // 716: M codes
    std::uint8_t ucOneShot;             // 756: 1 when the block carried a one-shot value
    std::uint8_t ucPad757[3];           //
    std::int32_t nOneShot;              // 760: the one-shot value, truncated
    std::uint8_t ucPad764[4];           //
    double dCompRadius;                 // 768: current compensation radius
    std::uint8_t ucCompMode;            // 776: 0 G41, 1 G42, 2 G40
    std::uint8_t ucSBStop;              // 777: single-block stop (fifth argument of the writer)
    std::uint8_t ucArg4;                // 778: fourth argument of the writer
    std::uint8_t ucArg2;                // 779: second argument (0 under action 222 of group 15)
    std::uint8_t ucArg3;                // 780: third argument
    std::int8_t cArg1;                  // 781: first argument
    std::uint8_t uc782;                 // 782: copied from the path generator
    std::uint8_t ucPad783;              //
    double daEnd[kAxisSlots];           // 784: end positions of the block per axis slot
    std::uint8_t ucBlockMotion;         // 864: block-motion flag
    std::uint8_t ucPad865[3];           //
    std::int32_t nCoordChange;          // 868: 1 when a handler of this block changed an offset
    std::int32_t naBlockWord[2];        // 872: two further per-block words of the path generator
    std::uint8_t uc880;                 // 880: copied from the path generator
    std::uint8_t ucKind;                // 881: PG_TBlockKind
    std::uint8_t ucPad882[6];           //
    std::uint8_t ucaMotion[kMotionBytes]; // 888: motion area, kind-specific

    // Motion area, as byte offsets from the start of the record. Kinds 1-5, 9 and 10 keep per-axis
    // move amounts (ten doubles) and attribute bytes from the "A" offsets; kinds 6, 7, 11 and 12 from
    // the "B" offsets.
    static constexpr std::size_t kbAmountA = 888;
    static constexpr std::size_t kbAttrA = 968;
    static constexpr std::size_t kbAmountB = 896;
    static constexpr std::size_t kbAttrB = 976;
    static constexpr std::size_t kbExactStopLinear = 978;   // kinds 2, 9, 10
    static constexpr std::size_t kbArcCentre = 984;         // kind 3: 80 bytes
    static constexpr std::size_t kbExactStopArc = 1066;     // kind 3
    static constexpr std::size_t kbArcWord = 1068;          // kind 3: int
    static constexpr std::size_t kbReqKind = 888;           // kinds 6, 7: requested kind
    static constexpr std::size_t kbCylSecond = 992;         // kinds 6, 7: 80 bytes
    static constexpr std::size_t kbExactStopPolar = 1073;   // kind 7
    static constexpr std::size_t kbExactStopCyl = 1074;     // kind 6
    static constexpr std::size_t kbPolarFirst = 1075;       // kind 7: 1 once after the flag was raised
    static constexpr std::size_t kbCylRadius = 1080;        // kind 6: double, cylinder radius
    static constexpr std::size_t kbCylRotary = 1088;        // kind 6: program axis (slot) of the rotary axis
    static constexpr std::size_t kbExactStopPunch = 986;    // kind 12
    static constexpr std::size_t kbPunch0 = 888;            // kind 12: three punch bytes 888..890
    static constexpr std::size_t kbDwellMode = 888;         // kind 8: 0 spindle revolutions, 1 time
    static constexpr std::size_t kbDwellValue = 896;        // kind 8: double, ms (time) or revolutions
    static constexpr std::size_t kbDwellSkip = 904;         // kind 8: skip signal modal in the block, 0 none
    static constexpr std::size_t kbSkipSignal = 980;        // kind 9: skip signal 1..4
    static constexpr std::size_t kbThreadShift = 984;       // kind 4: double, start-angle shift (degrees)
    static constexpr std::size_t kbThreadLead = 992;        // kind 4: double, lead
    static constexpr std::size_t kbThreadLeadChange = 1000; // kind 4: double, lead change per revolution
    static constexpr std::size_t kbThreadSeq = 1088;        // kind 4: thread sequence state
    static constexpr std::size_t kbThreadType = 1089;       // kind 4: 0 thread block, 1/2 threading cycles
    static constexpr std::size_t kbRigidStep = 888; // kind 11: 0 hole positioning, 1 move to the R level
    static constexpr std::size_t kbTapPhase = 992;  // kind 5: 0 into the hole, 1 out of it
    static constexpr std::size_t kbTapPitch = 1000; // kind 5: double, feed per spindle revolution
    static constexpr std::size_t kbTapDir = 1008;   // kind 5: signed, +1 or -1 spindle direction

    // Kind 4: ten doubles, per axis slot the way back from the thread's start point to the threading
    // cycle's start point (the radial retract target at slot 0, the longitudinal return at slot 2).
    static constexpr std::size_t kbThreadReturn0 = 1008;

    std::uint8_t* pucAt(std::size_t byte) { return reinterpret_cast<std::uint8_t*>(this) + byte; }
    const std::uint8_t* pucAt(std::size_t byte) const {
        return reinterpret_cast<const std::uint8_t*>(this) + byte;
    }
    // The record's motion-area fields by byte offset (the area is at natural alignment for doubles).
    double& rdAt(std::size_t byte) { return *reinterpret_cast<double*>(pucAt(byte)); }
    std::int32_t& rnAt(std::size_t byte) { return *reinterpret_cast<std::int32_t*>(pucAt(byte)); }
    std::uint8_t& rucAt(std::size_t byte) { return *pucAt(byte); }
    double rdAt(std::size_t byte) const { return *reinterpret_cast<const double*>(pucAt(byte)); }
    std::uint8_t rucAt(std::size_t byte) const { return *pucAt(byte); }

    // Byte offsets of the per-axis amounts and attributes of a kind; false for kinds without them
    // (0 auxiliary, 8 dwell, and anything above 12).
    static bool bAxisArea(std::uint8_t kind, std::size_t& amounts, std::size_t& attributes) {
        switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 9:
        case 10:
            amounts = kbAmountA;
            attributes = kbAttrA;
            return true;
        case 6:
        case 7:
        case 11:
        case 12:
            amounts = kbAmountB;
            attributes = kbAttrB;
            return true;
        default:
            return false;
        }
    }
};

static_assert(sizeof(PG_TAutoFIFO) == PG_AFQueLayout::kRecordBytes);
static_assert(offsetof(PG_TAutoFIFO, szText) == 0);
static_assert(offsetof(PG_TAutoFIFO, nLine) == 200);
static_assert(offsetof(PG_TAutoFIFO, nFilePos) == 204);
static_assert(offsetof(PG_TAutoFIFO, ucLevel) == 208);
static_assert(offsetof(PG_TAutoFIFO, naRetLine) == 212);
static_assert(offsetof(PG_TAutoFIFO, naRetPos) == 252);
static_assert(offsetof(PG_TAutoFIFO, naStartLine) == 292);
static_assert(offsetof(PG_TAutoFIFO, naStartPos) == 332);
static_assert(offsetof(PG_TAutoFIFO, naRepeatLeft) == 372);
static_assert(offsetof(PG_TAutoFIFO, nPassCnt) == 412);
static_assert(offsetof(PG_TAutoFIFO, daModalG) == 416);
static_assert(offsetof(PG_TAutoFIFO, ucaMirror) == 672);
static_assert(offsetof(PG_TAutoFIFO, nDNo) == 684);
static_assert(offsetof(PG_TAutoFIFO, nDNext) == 688);
static_assert(offsetof(PG_TAutoFIFO, ucFeedPerRev) == 692);
static_assert(offsetof(PG_TAutoFIFO, dFeed) == 696);
static_assert(offsetof(PG_TAutoFIFO, ucSpindle) == 704);
static_assert(offsetof(PG_TAutoFIFO, ucCss) == 705);
static_assert(offsetof(PG_TAutoFIFO, nSpindle) == 708);
static_assert(offsetof(PG_TAutoFIFO, ucMCnt) == 712);
static_assert(offsetof(PG_TAutoFIFO, naMCode) == 716);
static_assert(offsetof(PG_TAutoFIFO, ucOneShot) == 756);
static_assert(offsetof(PG_TAutoFIFO, nOneShot) == 760);
static_assert(offsetof(PG_TAutoFIFO, dCompRadius) == 768);
static_assert(offsetof(PG_TAutoFIFO, ucCompMode) == 776);
static_assert(offsetof(PG_TAutoFIFO, ucSBStop) == 777);
static_assert(offsetof(PG_TAutoFIFO, ucArg4) == 778);
static_assert(offsetof(PG_TAutoFIFO, ucArg2) == 779);
static_assert(offsetof(PG_TAutoFIFO, ucArg3) == 780);
static_assert(offsetof(PG_TAutoFIFO, cArg1) == 781);
static_assert(offsetof(PG_TAutoFIFO, uc782) == 782);
static_assert(offsetof(PG_TAutoFIFO, daEnd) == 784);
static_assert(offsetof(PG_TAutoFIFO, ucBlockMotion) == 864);
static_assert(offsetof(PG_TAutoFIFO, nCoordChange) == 868);
static_assert(offsetof(PG_TAutoFIFO, naBlockWord) == 872);
static_assert(offsetof(PG_TAutoFIFO, uc880) == 880);
static_assert(offsetof(PG_TAutoFIFO, ucKind) == 881);
// The dwell, skip and thread fields lie inside the motion area, the doubles at natural alignment.
static_assert(PG_TAutoFIFO::kbDwellValue % 8 == 0 && PG_TAutoFIFO::kbThreadShift % 8 == 0 &&
              PG_TAutoFIFO::kbThreadLead % 8 == 0 && PG_TAutoFIFO::kbThreadLeadChange % 8 == 0);
static_assert(PG_TAutoFIFO::kbThreadReturn0 == PG_TAutoFIFO::kbThreadLeadChange + 8 &&
              PG_TAutoFIFO::kbThreadReturn0 + 8 * PG_TAutoFIFO::kAxisSlots == PG_TAutoFIFO::kbThreadSeq);
static_assert(PG_TAutoFIFO::kbDwellMode >= 888 && PG_TAutoFIFO::kbThreadType < PG_AFQueLayout::kRecordBytes);
static_assert(offsetof(PG_TAutoFIFO, ucaMotion) == 888);
static_assert(PG_TAutoFIFO::kbAttrA + PG_TAutoFIFO::kAxisSlots <= PG_TAutoFIFO::kbExactStopLinear);
static_assert(PG_TAutoFIFO::kbCylRotary < PG_AFQueLayout::kRecordBytes &&
              PG_TAutoFIFO::kbCylRadius % 8 == 0 &&
              PG_TAutoFIFO::kbCylRadius + 8 <= PG_TAutoFIFO::kbCylRotary);
// The rigid-tapping fields lie beside the axis area of their kinds, which the record start clears.
static_assert(PG_TAutoFIFO::kbRigidStep < PG_TAutoFIFO::kbAmountB && PG_TAutoFIFO::kbTapPitch % 8 == 0);
static_assert(PG_TAutoFIFO::kbTapPhase >= PG_TAutoFIFO::kbAttrA + PG_TAutoFIFO::kAxisSlots &&
              PG_TAutoFIFO::kbTapDir < PG_AFQueLayout::kRecordBytes);

struct PG_TAFQue {
    static constexpr int kRecords = PG_AFQueLayout::kRecords; // indices 0..100, 100 wraps to 0

    PG_TAutoFIFO taRec[kRecords]; // 0
    std::int32_t nReadIdx;        // 110696: next record the reader takes
    std::int32_t nCopiedReadIdx;  // 110700: oldest record the reader still holds
    std::int32_t nWriteIdx;       // 110704: record the writer is filling
    std::uint8_t ucWriterAbort;   // 110708: non-zero makes every wait of the writer give up (3)
    std::uint8_t ucResetSeen;     // 110709: 1 after the interpreter performed a reset
    std::uint8_t ucStartRequest;  // 110710: non-zero starts a cycle
    std::uint8_t ucReserved;      // 110711
};

static_assert(sizeof(PG_TAFQue) == PG_AFQueLayout::kBytes);
static_assert(offsetof(PG_TAFQue, taRec) == 0);
static_assert(offsetof(PG_TAFQue, nReadIdx) == PG_AFQueLayout::kbReadIndex);
static_assert(offsetof(PG_TAFQue, nCopiedReadIdx) == PG_AFQueLayout::kbCopiedReadIndex);
static_assert(offsetof(PG_TAFQue, nWriteIdx) == PG_AFQueLayout::kbWriteIndex);
static_assert(offsetof(PG_TAFQue, ucWriterAbort) == PG_AFQueLayout::kbWriterAbort);
static_assert(offsetof(PG_TAFQue, ucResetSeen) == PG_AFQueLayout::kbResetSeen);
static_assert(offsetof(PG_TAFQue, ucStartRequest) == PG_AFQueLayout::kbStartRequest);
static_assert(offsetof(PG_TAFQue, ucReserved) == 110711);

// Index and control-byte access across threads and processes. An index read from the ring may be
// damaged (another process, a stale block): nRingIndex folds anything outside 0..100 to 0 so that it
// never addresses outside the records.
namespace PG_RingIndex {
static_assert(std::atomic_ref<std::int32_t>::is_always_lock_free);
inline std::int32_t nLoad(const std::int32_t& index) {
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(index)).load(std::memory_order_acquire);
}
inline void vStore(std::int32_t& index, std::int32_t value) {
    std::atomic_ref<std::int32_t>(index).store(value, std::memory_order_release);
}
inline std::uint8_t ucLoad(const std::uint8_t& byte) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(byte)).load(std::memory_order_acquire);
}
inline void vStore(std::uint8_t& byte, std::uint8_t value) {
    std::atomic_ref<std::uint8_t>(byte).store(value, std::memory_order_release);
}
constexpr std::int32_t nValid(std::int32_t index) {
    return index >= 0 && index < PG_TAFQue::kRecords ? index : 0;
}
constexpr std::int32_t nNext(std::int32_t index) {
    return index >= PG_TAFQue::kRecords - 1 ? 0 : index + 1;
}
// Records from `from` up to, not including, `to` (0..100).
constexpr std::int32_t nFill(std::int32_t to, std::int32_t from) {
    const std::int32_t d = to - from;
    return d < 0 ? d + PG_TAFQue::kRecords : d;
}
} // namespace PG_RingIndex
