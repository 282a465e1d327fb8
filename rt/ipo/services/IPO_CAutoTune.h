// The auto-tune test motions (cycle step 10) and the layout of the tuning ring "AUTO_TUNE_FIFO".
//
// A tuning client outside the control creates the block and asks for a test through its command word:
// the excitation test disturbs the feed axes among axes 0-5 every period (from a stored table or a random
// sequence), the circle test moves axes 0 and 1 once round a circle. Every period of a test appends one
// record of the axes' response. While the block is missing the module only retries the open. There is no
// lock: the interpolator alone writes the done flag, the write index and the records, the client the rest.
#pragma once

#include "IPO_CModuleBase.h"
#include "qv/rt/shared_block_watch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace IPO_Tune {
inline constexpr std::string_view kBlockName = "AUTO_TUNE_FIFO";
inline constexpr int kRecords = 500;
inline constexpr int kValues = 12;  // doubles of a record
inline constexpr int kTuneAxes = 6; // axes 0-5 take part in the tests
inline constexpr int kTableSize = 301;
inline constexpr int kTableLast = kTableSize - 1;
// Client commands.
enum ECommand : int { kCmdArm = 0, kCmdExcite = 1, kCmdCircle = 2 };
// Module states.
enum EState : int { kOpen = 0, kArmed = 1, kExciting = 2, kCircleSetup = 3, kCircling = 4, kCircleDone = 5 };
// The 15-bit linear congruential generator of the random excitation (its state starts at 1).
inline constexpr std::uint32_t kRandMul = 214013;
inline constexpr std::uint32_t kRandAdd = 2531011;
inline constexpr int kRandMax = 32767;
// A drive command word of a drive kind other than 0 (an analog drive) spans +-2047 for +-10 V.
inline constexpr double kAnalogCmdToVolt = 10.0 / 2047.0;
inline constexpr int kDigitalDrive = 0;    // drive kind whose command is taken as it stands
inline constexpr double kAngleDone = 1e-9; // rad: a remaining angle below it ends the turn
} // namespace IPO_Tune

// The first 48048 bytes of "AUTO_TUNE_FIFO" (the client may make the block longer).
struct IPO_TTuneRing {
    std::int32_t nCommand;   // 0: client: ECommand
    std::int32_t nDone;      // 4: interpolator: 1 in every period after the circle test has ended
    std::int32_t nTableMode; // 8: client: nonzero takes the stored sequence
    std::int32_t nReserved;  // 12
    double dAmplitude;       // 16: client: excitation amplitude
    double dRadius;          // 24: client: circle radius
    double dFeed;            // 32: client: circle feed, distance per minute
    std::int32_t nReadIdx;   // 40: client: next record it takes, 0..499
    std::int32_t nWriteIdx;  // 44: interpolator: next record it writes, 0..499
    double daaRec[IPO_Tune::kRecords][IPO_Tune::kValues]; // 48: record k at byte 48 + 96 k
};
static_assert(offsetof(IPO_TTuneRing, nDone) == 4);
static_assert(offsetof(IPO_TTuneRing, nTableMode) == 8);
static_assert(offsetof(IPO_TTuneRing, dAmplitude) == 16);
static_assert(offsetof(IPO_TTuneRing, dRadius) == 24);
static_assert(offsetof(IPO_TTuneRing, dFeed) == 32);
static_assert(offsetof(IPO_TTuneRing, nReadIdx) == 40);
static_assert(offsetof(IPO_TTuneRing, nWriteIdx) == 44);
static_assert(offsetof(IPO_TTuneRing, daaRec) == 48);
static_assert(sizeof(IPO_TTuneRing::daaRec[0]) == 96);
static_assert(sizeof(IPO_TTuneRing) == 48048);

class IPO_CAutoTune : public IPO_CModuleBase {
public:
    explicit IPO_CAutoTune(IPO_TContext* pCtx);
    ~IPO_CAutoTune();
    IPO_CAutoTune(const IPO_CAutoTune&) = delete;
    IPO_CAutoTune& operator=(const IPO_CAutoTune&) = delete;

    void IPO_vCycle();
    void IPO_vReset();
    void IPO_vExcite();
    void IPO_vRecord(bool bCircle);
    bool IPO_bCircleStep();

    int IPO_nState() const { return m_nState; }
    double IPO_dAngleStep() const { return m_dAngleStep; }
    const double* IPO_pdTable() const { return m_daTable; }

private:
    void IPO_vFillTable();
    void vCommand();
    bool bCircleValid() const;
    int nRandom();

    int m_nState;
    IPO_TTuneRing* m_pRing;
    int m_nTableIdx;
    double m_daTable[IPO_Tune::kTableSize];
    double m_dPrevValue;
    double m_dRemain;
    double m_dAngleStep;
    double m_dX;
    double m_dY;
    std::uint32_t m_ulRand;                             // the random generator's state
    std::unique_ptr<qv::rt::SharedBlockWatch> m_pWatch; // opens the client's block off the cycle
};
