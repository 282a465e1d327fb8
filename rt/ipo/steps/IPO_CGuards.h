// Cycle steps 19 and 17: the stored stroke limits with the protected zones, and the PLC request
// handshake.
//
// `IPO_CStrokeLimit` keeps every referenced axis inside its stored stroke limits and the first three
// program axes out of the protected zones (zone 1 is the area G22 stores: a box over program slots 0..2, or
// per-axis bands by its kind): an increment that would cross a limit is shortened to end on it, never
// reversed, and the axis's alarm bit is set. `IPO_CRequestHandshake` answers the PLC's request G201.15
// with F202.0, as a pulse until the acknowledgement G201.24 (with a hold time) or as a level; a reset, an
// alarm stop or a stroke limit on the axes of slots 0, 1 and 5 drops it after a bounded wait.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Guard {
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2StrokeOff = 3378;   // + axis: the axis's stroke check switched off
inline constexpr int kK2StrokeLow = 3410;   // + 2 axis: lower limit; + 2 axis + 1: upper limit
inline constexpr int kK2Zone1Off = 3474;    // zone 1 (the G22 area) switched off
inline constexpr int kK2Zone1Kind = 3475;   // 1: per-axis bands, otherwise a box over slots 0..2
inline constexpr int kK2Zone1Bounds = 3476; // + 2 slot lower, + 1 upper
inline constexpr int kK2Zone2Off = 3482;
inline constexpr int kK2Zone2Bounds = 3483;
inline constexpr int kZoneBand = 1;
// PLC-to-NC words, bit = axis: the upper (G47) and lower (G48) limit released.
inline constexpr int kGwReleaseUpper = 47, kGwReleaseLower = 48;
// Alarm bits of the axis's alarm word F(842 + 2 axis).
inline constexpr int kBitStroke = 17, kBitZone1Box = 18, kBitZone1Band = 19, kBitZone2Box = 20;
// NC-to-PLC word 8 bit 2: automatic operation runs.
inline constexpr int kFwAuto = 8, kAutoBit = 2;
inline constexpr int kZoneSlots = 3;

// The handshake's signals and parameters.
inline constexpr int kK2HandshakeOn = 7305; // read at construction: 0 switches the module off
inline constexpr int kK2HoldTime = 7391;    // ms the output stays on after the acknowledgement
inline constexpr int kGwRequest = 201;
inline constexpr int kBitInhibit = 8, kBitLevel = 14, kBitRequest = 15, kBitAck = 24;
inline constexpr int kFwOutput = 202; // bit 0 output, bit 1 cleared with it on an abort
inline constexpr int kFwCycle = 8;    // bit 0: no new start while it is on
inline constexpr int kAbortWaitMs = 1000;
inline constexpr int kAbortSlots[3] = {0, 1, 5}; // the slots whose stroke limit aborts the output
} // namespace IPO_Guard

class IPO_CStrokeLimit : public IPO_CModuleBase {
public:
    explicit IPO_CStrokeLimit(IPO_TContext* pCtx);
    void IPO_vCycle();

private:
    void vReadParams();
    bool bManualMode() const;
    void vReached(int a, int nBit);
    void vStroke(int a);
    void vBand();
    void vBox(bool bZone1);
    void vEndCheck();
    // Shortens rdInc so that p + inc stays within [lo, hi] on the unreleased sides; true when cut.
    static bool bCut(double& rdInc, double p, double lo, double hi, bool bLo, bool bHi);

    int m_naOff[32];
    int m_naRelUpper[32];
    int m_naRelLower[32];
    double m_daLower[32];
    double m_daUpper[32];
    int m_nZone1Off, m_nZone2Off, m_nZone1Kind;
    double m_daZone1[6];
    double m_daZone2[6];
};

class IPO_CRequestHandshake : public IPO_CModuleBase {
public:
    explicit IPO_CRequestHandshake(IPO_TContext* pCtx);
    void IPO_vCycle();
    int IPO_nState() const { return m_nState; }

private:
    bool bAbortCondition() const;

    int m_nEnabled;
    int m_nAbortLatch;
    int m_nPrevAbort;
    int m_nAbortTimer;
    int m_nState;
    int m_nHoldTimer;
};
