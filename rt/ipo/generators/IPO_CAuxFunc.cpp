#include "IPO_CAuxFunc.h"
#include "IPO_Numeric.h"

#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/shared_block_watch.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace IPO_Aux;
using IPO_Sig::kSigBit;
using IPO_Sig::kSigField;

int nCodeOrNone(double value) {
    const int n = IPO_nRound(value);
    return n == 0 ? -1 : n;
}

} // namespace

IPO_CAuxFunc::IPO_CAuxFunc(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_nAuxLock(0), m_naRemaining{}, m_naDone{}, m_naTotal{}, m_naaCodes{},
      m_nSPending(0), m_nTPending(0), m_naPrevFinish{}, m_nPrevSFinish(0), m_nPrevTFinish(0),
      m_pToolMgr(nullptr),
      m_hToolMgr(new qv::rt::SharedBlockWatch(std::string(kToolMgrBlockName), sizeof(IPO_TToolMgrBlock))),
      m_nToolMgrOn(0), m_nNotOpen(1), m_nSpecialM(-1), m_naToolMgrM{-1, -1} {
    IPO_vLoadParam();
    IPO_vReset();
}

IPO_CAuxFunc::~IPO_CAuxFunc() {
    delete static_cast<qv::rt::SharedBlockWatch*>(m_hToolMgr); // unmaps a block found
}

void IPO_CAuxFunc::IPO_vLoadParam() {
    const IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    m_nToolMgrOn = IPO_nRound(MAP_Layout::rdSys(*c.pSMap, kdToolMgrOn + 2000 * ch));
    m_nSpecialM = nCodeOrNone(c.dKind2(kK2SpecialM));
    m_naToolMgrM[0] = nCodeOrNone(MAP_Layout::rdSys(*c.pSMap, kdToolMgrM1 + 2000 * ch));
    m_naToolMgrM[1] = nCodeOrNone(MAP_Layout::rdSys(*c.pSMap, kdToolMgrM2 + 2000 * ch));
}

void IPO_CAuxFunc::IPO_vReset() {
    IPO_vResetBase();
    IPO_nSetFSignal(m_pCtx, kSigField, kFwMStrobe, 0, 23, 0);
    IPO_nSetFSignal(m_pCtx, kSigField, kFwSStrobe, 0, 1, 0);
    IPO_nSetFSignal(m_pCtx, kSigField, kFwTStrobe, 0, 1, 0);
    for (int g = 0; g < kGroups; ++g) {
        m_naRemaining[g] = m_naDone[g] = m_naTotal[g] = m_naPrevFinish[g] = 0;
        for (int& n : m_naaCodes[g])
            n = 0;
    }
    m_nSPending = m_nTPending = m_nPrevSFinish = m_nPrevTFinish = 0;
    m_pCtx->tPath.nSpecialSpindle = 0;
    if (m_pToolMgr != nullptr) std::memset(m_pToolMgr, 0, sizeof(IPO_TToolMgrBlock));
}

void IPO_CAuxFunc::IPO_vStartup() {
    IPO_nSetFSignal(m_pCtx, kSigField, kFwGear, 0, 4, 0);
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwGear, 0, 0, 1);
}

void IPO_CAuxFunc::vOpenToolMgr() {
    if (!m_nToolMgrOn || !m_nNotOpen) return;
    // The watch opens the tool manager's block off the cycle (a shorter one is not its exchange area).
    qv::rt::SharedBlock* pBlock = static_cast<qv::rt::SharedBlockWatch*>(m_hToolMgr)->take();
    if (pBlock == nullptr) return;
    m_pToolMgr = pBlock->as<IPO_TToolMgrBlock>();
    m_nNotOpen = 0;
}

void IPO_CAuxFunc::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    vOpenToolMgr();
    m_nSpecialM = nCodeOrNone(c.dKind2(kK2SpecialM));
    if (c.tPath.naNewBlock[IPO_Gen::kAuxPart] == 1) {
        c.tPath.naNewBlock[IPO_Gen::kAuxPart] = 0;
        vBeginBlock();
    }
    const bool bAllDone = m_naDone[0] == 1 && m_naDone[1] == 1 && m_naDone[2] == 1 && m_naDone[3] == 1;
    for (int g = 0; g < kGroups; ++g)
        if (m_naDone[g] != 1 && nMGroup(g) == 0) m_naDone[g] = 1;
    if (bAllDone)
        for (int& d : m_naDone)
            d = 0;
    vSCode();
    vTCode();
    bool bLeft = m_nSPending || m_nTPending;
    for (int g = 0; g < kGroups; ++g)
        if (m_naRemaining[g] > 0) bLeft = true;
    if (!bLeft) c.tMot.naBlockState[IPO_Gen::kAuxPart] = IPO_Gen::kStateStopPoint;
}

void IPO_CAuxFunc::vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    for (int g = 0; g < kGroups; ++g) {
        m_naRemaining[g] = m_naDone[g] = m_naTotal[g] = 0;
        for (int& n : m_naaCodes[g])
            n = 0;
    }
    const int nGroups = c.dKind2(kK2FourGroups) != 0.0 ? kGroups : 1;
    const int nCount = std::min<int>(ucRec(kbMCount), kMaxCodes);
    for (int k = 0; k < nCount; ++k) {
        std::int32_t m;
        std::memcpy(&m, c.pCurRec->pucAt(kbMCodes + 4 * k), sizeof m);
        const int g = k % nGroups;
        m_naaCodes[g][m_naTotal[g]++] = m;
    }
    for (int g = 0; g < kGroups; ++g)
        m_naRemaining[g] = m_naTotal[g];
    m_nSPending = ucRec(kbSPresent) ? 1 : 0;
    m_nTPending = ucRec(kbTPresent) ? 1 : 0;
    m_nAuxLock = c.tOp.nAuxLock;
}

bool IPO_CAuxFunc::bMotionDone() {
    const int s = m_pCtx->tMot.naBlockState[IPO_Gen::kMotionPart];
    return (s == IPO_Gen::kStateDone || s == IPO_Gen::kStateStopPoint) &&
           IPO_nInPosWaitAxes(false, IPO_Base::kClear);
}

int IPO_CAuxFunc::nGetFinish(int m, int g) const {
    if (m_pToolMgr != nullptr) {
        if (m == m_naToolMgrM[0]) return m_pToolMgr->ucM1Finish ? 1 : 0;
        if (m == m_naToolMgrM[1]) return m_pToolMgr->ucM2Finish ? 1 : 0;
    }
    return IPO_nGetGSignal(m_pCtx, kSigBit, kGwMFinish, g, g);
}

int IPO_CAuxFunc::nMGroup(int g) {
    if (m_naRemaining[g] <= 0) return 0;
    const int m = m_naaCodes[g][m_naTotal[g] - m_naRemaining[g]];
    if (m_nAuxLock && m != kM0 && m != kM1 && m != kM2 && m != kM30) {
        --m_naRemaining[g];
        return 0;
    }
    const bool bTm1 = m_pToolMgr != nullptr && m == m_naToolMgrM[0];
    const bool bTm2 = m_pToolMgr != nullptr && m == m_naToolMgrM[1];
    const int nFinish = nGetFinish(m, g);
    if (nFinish == 0) {
        vDecodeM(m, g);
        if (bTm1) {
            m_pToolMgr->nM1Code = m;
            m_pToolMgr->ucM1Strobe = 1;
        } else if (bTm2) {
            m_pToolMgr->ucM2Strobe = 1;
        } else {
            IPO_nSetFSignal(m_pCtx, kSigField, kFwMCode + g, 0, 31, m);
            IPO_nSetFSignal(m_pCtx, kSigBit, kFwMStrobe, 2 * g, 2 * g, 1);
        }
        if (bMotionDone()) {
            if (bTm1)
                m_pToolMgr->ucM1MotionDone = 1;
            else if (!bTm2)
                IPO_nSetFSignal(m_pCtx, kSigBit, kFwMStrobe, 2 * g + 1, 2 * g + 1, 1);
        }
    }
    int nResult = 1;
    if (nFinish == 1 && m_naPrevFinish[g] == 0) {
        IPO_nSetFSignal(m_pCtx, kSigField, kFwMStrobe, 4 * g + 8, 4 * g + 11, 0);
        if (bTm1) {
            m_pToolMgr->ucM1Strobe = m_pToolMgr->ucM1MotionDone = 0;
        } else if (bTm2) {
            m_pToolMgr->ucM2Strobe = 0;
        } else {
            IPO_nSetFSignal(m_pCtx, kSigField, kFwMStrobe, 2 * g, 2 * g + 1, 0);
        }
        --m_naRemaining[g];
        nResult = 0;
    }
    m_naPrevFinish[g] = nFinish;
    return nResult;
}

void IPO_CAuxFunc::vClearProgramPosition() {
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    if (c.tOp.nActMode == 0) {
        MAP_Layout::rdBak(*c.pBMap, kdAutoLine + 1000 * ch) = 0.0;
        MAP_Layout::rdBak(*c.pBMap, kdAutoPos + 1000 * ch) = 0.0;
    } else {
        MAP_Layout::rdSys(*c.pSMap, kdMdiLine + 2000 * ch) = 0.0;
        MAP_Layout::rdSys(*c.pSMap, kdMdiPos + 2000 * ch) = 0.0;
    }
}

void IPO_CAuxFunc::vDecodeM(int m, int g) {
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    double& rSpindleM = MAP_Layout::rdBak(*c.pBMap, kdSpindleM + 1000 * ch);
    switch (m) {
    case kM0:
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwMStrobe, 4 * g + 8, 4 * g + 8, 1);
        break;
    case kM1:
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwMStrobe, 4 * g + 9, 4 * g + 9, 1);
        break;
    case kM2:
        vClearProgramPosition();
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwMStrobe, 4 * g + 10, 4 * g + 10, 1);
        break;
    case kM30:
        vClearProgramPosition();
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwMStrobe, 4 * g + 11, 4 * g + 11, 1);
        break;
    case kM3:
    case kM4:
        rSpindleM = m;
        c.tPath.nSpecialSpindle = 0;
        break;
    case kM5:
        rSpindleM = m;
        break;
    default:
        break;
    }
    if (m == m_nSpecialM) c.tPath.nSpecialSpindle = 1;
}

void IPO_CAuxFunc::vGearRange() {
    const IPO_TContext& c = *m_pCtx;
    const int a = c.tCfg.nSpindleAxis;
    if (a < 0 || a >= IPO_Ctx::kAxes) return;
    const int n = std::clamp(c.tCfg.naGearCount[a], 0, IPO_Ctx::kGears - 1);
    const int nGearTable = 0;
    const int nLimit = std::min(static_cast<int>(c.tCfg.daaGearTable[nGearTable][a][n]), c.tPath.nCmdS);
    for (int i = 0; i <= n; ++i)
        if (static_cast<int>(c.tCfg.daaGearTable[nGearTable][a][i]) >= nLimit) {
            IPO_nSetFSignal(m_pCtx, kSigField, kFwGear, 0, 4, 0);
            IPO_nSetFSignal(m_pCtx, kSigBit, kFwGear, i, i, 1);
            return;
        }
}

void IPO_CAuxFunc::vSCode() {
    if (!m_nSPending) return;
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    std::int32_t s;
    std::memcpy(&s, c.pCurRec->pucAt(kbSCode), sizeof s);
    const auto status = [&] {
        MAP_Layout::rdBak(*c.pBMap, kdSpindleS + 1000 * ch) = s;
        MAP_Layout::rdSys(*c.pSMap, kdStatusS + 2000 * ch) = s;
    };
    if (m_nAuxLock) {
        IPO_nSetFSignal(m_pCtx, kSigField, kFwSCode, 0, 31, s);
        c.tPath.nCmdS = s;
        vGearRange();
        status();
        m_nSPending = 0;
        return;
    }
    const int nFinish = IPO_nGetGSignal(m_pCtx, kSigBit, kGwSFinish, 0, 0);
    if (nFinish == 0) {
        IPO_nSetFSignal(m_pCtx, kSigField, kFwSCode, 0, 31, s);
        c.tPath.nCmdS = s;
        c.tPath.nSpindleReached = 0;
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwSStrobe, 0, 0, 1);
        vGearRange();
        if (bMotionDone()) IPO_nSetFSignal(m_pCtx, kSigBit, kFwSStrobe, 1, 1, 1);
        status();
    } else if (m_nPrevSFinish == 0) {
        IPO_nSetFSignal(m_pCtx, kSigField, kFwSStrobe, 0, 1, 0);
        m_nSPending = 0;
    }
    m_nPrevSFinish = nFinish;
}

void IPO_CAuxFunc::vTCode() {
    if (!m_nTPending) return;
    IPO_TContext& c = *m_pCtx;
    if (m_nAuxLock) {
        m_nTPending = 0;
        return;
    }
    std::int32_t t;
    std::memcpy(&t, c.pCurRec->pucAt(kbTCode), sizeof t);
    const int nFinish = m_pToolMgr != nullptr ? (m_pToolMgr->ucTFinish ? 1 : 0)
                                              : IPO_nGetGSignal(m_pCtx, kSigBit, kGwTFinish, 0, 0);
    if (nFinish == 0) {
        const bool bDone = bMotionDone();
        if (m_pToolMgr != nullptr) {
            m_pToolMgr->nTCode = t;
            m_pToolMgr->ucTStrobe = 1;
            if (bDone) m_pToolMgr->ucTMotionDone = 1;
        } else {
            IPO_nSetFSignal(m_pCtx, kSigField, kFwTCode, 0, 31, t);
            IPO_nSetFSignal(m_pCtx, kSigBit, kFwTStrobe, 0, 0, 1);
            if (bDone) IPO_nSetFSignal(m_pCtx, kSigBit, kFwTStrobe, 1, 1, 1);
        }
    } else if (m_nPrevTFinish == 0) {
        if (m_pToolMgr != nullptr)
            m_pToolMgr->ucTStrobe = m_pToolMgr->ucTMotionDone = 0;
        else
            IPO_nSetFSignal(m_pCtx, kSigField, kFwTStrobe, 0, 1, 0);
        m_nTPending = 0;
    }
    m_nPrevTFinish = nFinish;
}
