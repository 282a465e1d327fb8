// The generators that wait or watch a signal: the dwell (kind 8), the skip move (kind 9) and the
// automatic offset measurement (kind 10).
//
// The dwell counts a time or spindle revolutions once every axis is in position. The skip move runs a
// straight line until a skip signal comes, then leaves the rest of its move to the next absolute block
// (the ring's carried skip correction) and records where each axis was. The measurement moves one axis to
// its programmed position and on by the measuring window, expects the measuring signal inside the window
// around the programmed position, records the position and hands the result over through a request and
// answer pair of system doubles.
#pragma once

#include "IPO_CGenerator.h"

namespace IPO_Wait {
// Record bytes.
inline constexpr std::size_t kbDwellMode = 888;  // byte: 1 time in ms, any other value revolutions
inline constexpr std::size_t kbDwellValue = 896; // double
inline constexpr std::uint8_t kDwellTime = 1;
inline constexpr std::size_t kbSkipExactStop = 978;
inline constexpr std::size_t kbSkipSpindleWait = 979;
inline constexpr std::size_t kbSkipSignal = 980;  // 1-4
inline constexpr std::size_t kbMeasureFlag = 968; // + k, k 0-2: the program axis to measure
// System doubles (+ 2000 x channel, resp. + channel).
inline constexpr int kdDwellLeft = 71068;
inline constexpr int kdMeasureRequest = 79604; // + channel: 1.0 asks for the result
inline constexpr int kdMeasureAnswer = 79608;  // + channel: non-zero when the interpreter took it
inline constexpr int kdMeasureWindow = 10910;  // + 500 x channel: half width and over-travel
// NC-to-PLC bit of a failed measurement.
inline constexpr int kFwAlarm = 840;
inline constexpr int kMeasureBit = 22;
} // namespace IPO_Wait

class IPO_CDwell : public IPO_CGenerator {
public:
    explicit IPO_CDwell(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    bool IPO_bCount(); // true while dwelling

private:
    int m_nMode;
    double m_dAmount;
    double m_dElapsed;
    double m_dElapsedMs;
};

class IPO_CSkip : public IPO_CGenerator {
public:
    explicit IPO_CSkip(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vUpdateLine();
    bool IPO_bMove(); // true while moving

private:
    enum { kExactStop = 0, kSpindleWait = 1, kTransKind = 2 };
    int m_nElapsed;
    double m_daDir[32];
};

class IPO_COffsetMeasure : public IPO_CGenerator {
public:
    explicit IPO_COffsetMeasure(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vUpdateLine();
    bool IPO_bMove(); // true while moving
    bool IPO_bCheckWindow(int nMode);
    void IPO_vDropOvertravel(int nAxis);

    int IPO_nState() const { return m_nMeasState; }
    int IPO_nMeasured() const { return m_nMeasured; }

private:
    int m_nMeasState;
    int m_nMeasured;
    int m_nAxis; // physical, -1 none
    int m_nProgAxis;
    double m_dDir;
    double m_dTarget;
    double m_dUpper;
    double m_dLower;
};

// The skip and measurement position of an axis into the backup map: from the position loop's latched
// count (poll result 2) or from the work area's second position array (1).
void IPO_vRecordSkipPosition(IPO_TContext* pCtx, int nAxis, int nPoll);
