// The parts of the position module, each working on the context they share: the parameter loader (reads
// everything when built), the hardware exchange (copies in and out, drive simulation, feedback processing,
// stop handler), the IP_BUF exchange (reader and writer), the enable sequence, the drive service
// (supervision and alarms), the axis control (filters, reference-mark search, both control laws) and the
// probe handshake.
#pragma once

#include <atomic>

#include "POS_CServo.h"

class POS_CParamLoader {
public:
    explicit POS_CParamLoader(POS_TContext& c);

private:
    void vReadParams();
    void vReadServoAxis(int a);
    void vReadSpindle(int a);
    POS_TContext& m_tCtx;
};

class POS_CHwExchange {
public:
    explicit POS_CHwExchange(POS_TContext& c) : m_tCtx(c) {}
    void vHardwareIn();
    void vFeedback();
    void vStopHandler();
    void vHardwareOut();

private:
    void vSimulateDrives();
    POS_TContext& m_tCtx;
};

class POS_CIpBufExchange {
public:
    explicit POS_CIpBufExchange(POS_TContext& c) : m_tCtx(c) {}
    void vIpBufRead();
    void vIpBufWrite();

private:
    POS_TContext& m_tCtx;
    std::int32_t m_nAlive = -1;
};

class POS_CEnableSeq {
public:
    explicit POS_CEnableSeq(POS_TContext& c) : m_tCtx(c) {}
    void vEnableSequence();

private:
    POS_TContext& m_tCtx;
};

class POS_CDriveService {
public:
    explicit POS_CDriveService(POS_TContext& c) : m_tCtx(c) {}
    void vDriveService();

private:
    void vAxisAlarm(int a, int nWordOffset, int nBit, int nLevel);
    std::uint32_t* pNcToPlc(int word) const;
    POS_TContext& m_tCtx;
};

class POS_CAxisControl {
public:
    explicit POS_CAxisControl(POS_TContext& c) : m_tCtx(c) {}
    void vAxisControl(int a);

private:
    void vRefMarkSearch(int a);
    void vSimulatedHoming(int a);
    void vFirstLaw(int a);
    void vSecondLaw(int a);
    std::int32_t nFilter(int a, double dIncr);
    std::int32_t nPitchComp(int a) const;
    POS_TContext& m_tCtx;
};

class POS_CProbe {
public:
    explicit POS_CProbe(POS_TContext& c) : m_tCtx(c) {}
    bool bState();
    int nBit() const;
    void vFired();

private:
    POS_TContext& m_tCtx;
    // Set to fired by the probe interrupt, which runs above the position thread: one atomic word.
    std::atomic<int> m_nProbe{POS_Servo::kProbeIdle};
};
