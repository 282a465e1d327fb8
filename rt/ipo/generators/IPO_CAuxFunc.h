// The auxiliary part of every motion record: up to ten M codes, one S code and one T code go to the PLC
// (or, for the T code and two configurable M codes, to an outside tool manager through the first 20 bytes
// of the shared block "Tool Mgr Shared Mem"), each with a strobe that stays on until the finish signal
// rises. The part runs in parallel with the record's motion; it alone ends the auxiliary block state, so
// without it no second record is fetched.
#pragma once

#include "IPO_CGenerator.h"

#include <cstddef>
#include <cstdint>

// The first 20 bytes of "Tool Mgr Shared Mem" (the tool manager creates the block; it may be longer).
struct IPO_TToolMgrBlock {
    std::uint8_t ucTStrobe;     // 0: interpolator
    std::uint8_t ucTMotionDone; // 1: interpolator
    std::uint8_t ucaPad2[2];
    std::int32_t nTCode;         // 4: interpolator
    std::uint8_t ucM1Strobe;     // 8: interpolator
    std::uint8_t ucM1MotionDone; // 9: interpolator
    std::uint8_t ucaPad10[2];
    std::int32_t nM1Code;    // 12: interpolator
    std::uint8_t ucM2Strobe; // 16: interpolator
    std::uint8_t ucTFinish;  // 17: tool manager
    std::uint8_t ucM1Finish; // 18: tool manager
    std::uint8_t ucM2Finish; // 19: tool manager
};
static_assert(sizeof(IPO_TToolMgrBlock) == 20);
static_assert(offsetof(IPO_TToolMgrBlock, nTCode) == 4);
static_assert(offsetof(IPO_TToolMgrBlock, ucM1Strobe) == 8);
static_assert(offsetof(IPO_TToolMgrBlock, nM1Code) == 12);
static_assert(offsetof(IPO_TToolMgrBlock, ucM2Strobe) == 16);
static_assert(offsetof(IPO_TToolMgrBlock, ucTFinish) == 17);
static_assert(offsetof(IPO_TToolMgrBlock, ucM2Finish) == 19);

namespace IPO_Aux {
inline constexpr char kToolMgrBlockName[] = "Tool Mgr Shared Mem";
inline constexpr int kGroups = 4;
inline constexpr int kMaxCodes = 10;
// Record fields.
inline constexpr std::size_t kbSPresent = 704;
inline constexpr std::size_t kbSCode = 708;
inline constexpr std::size_t kbMCount = 712;
inline constexpr std::size_t kbMCodes = 716;
inline constexpr std::size_t kbTPresent = 756;
inline constexpr std::size_t kbTCode = 760;
// M codes with a meaning of their own.
inline constexpr int kM0 = 0, kM1 = 1, kM2 = 2, kM3 = 3, kM4 = 4, kM5 = 5, kM30 = 30;
// NC-to-PLC words.
inline constexpr int kFwMStrobe = 37; // bit 2g strobe, 2g + 1 motion done, 4g + 8..11 decoded M0/M1/M2/M30
inline constexpr int kFwMCode = 38;   // + group
inline constexpr int kFwSStrobe = 45; // bit 0 strobe, bit 1 motion done
inline constexpr int kFwSCode = 46;
inline constexpr int kFwGear = 49; // bits 0-4 gear range
inline constexpr int kFwTStrobe = 61;
inline constexpr int kFwTCode = 62;
// PLC-to-NC words.
inline constexpr int kGwMFinish = 56; // bit g
inline constexpr int kGwSFinish = 64;
inline constexpr int kGwTFinish = 75;
// Map parameters (system map doubles, + 2000 x channel where a channel applies).
inline constexpr int kdToolMgrOn = 42811;
inline constexpr int kdToolMgrM1 = 42815;
inline constexpr int kdToolMgrM2 = 42816;
inline constexpr int kK2SpecialM = 15633 - 12268;
inline constexpr int kK2FourGroups = 16667 - 12268;
inline constexpr int kdStatusS = 71060; // + 2000 x channel
inline constexpr int kdAutoLine = 3788; // backup map, + 1000 x channel
inline constexpr int kdAutoPos = 3789;
inline constexpr int kdMdiLine = 71141; // system map, + 2000 x channel
inline constexpr int kdMdiPos = 71142;
inline constexpr int kdSpindleM = 3877; // backup map
inline constexpr int kdSpindleS = 3876; // backup map
} // namespace IPO_Aux

class IPO_CAuxFunc : public IPO_CGenerator {
public:
    explicit IPO_CAuxFunc(IPO_TContext* pCtx);
    ~IPO_CAuxFunc() override;
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vStartup();
    void IPO_vLoadParam();

    int IPO_nTotal(int g) const { return m_naTotal[g]; }
    int IPO_nCode(int g, int k) const { return m_naaCodes[g][k]; }
    bool IPO_bToolMgrOpen() const { return m_nNotOpen == 0; }

private:
    void vOpenToolMgr();
    void vBeginBlock();
    int nMGroup(int g);
    int nGetFinish(int m, int g) const;
    void vDecodeM(int m, int g);
    void vSCode();
    void vTCode();
    void vGearRange();
    void vClearProgramPosition();
    bool bMotionDone();

    int m_nAuxLock;
    int m_naRemaining[4];
    int m_naDone[4];
    int m_naTotal[4];
    int m_naaCodes[4][10];
    int m_nSPending, m_nTPending;
    int m_naPrevFinish[4];
    int m_nPrevSFinish, m_nPrevTFinish;
    IPO_TToolMgrBlock* m_pToolMgr;
    void* m_hToolMgr;
    int m_nToolMgrOn;
    int m_nNotOpen;
    int m_nSpecialM;
    int m_naToolMgrM[2];
};
