// The accessor of IP_BUF: the two copies between the shared block and the context's work area.
//
// Both run over the axes 0-31 in order and skip an axis that is not in use (axis type -1), whose words
// then keep what they held on both sides. Each 32-bit word and each double of the shared block is read and
// written with one atomic access: the position loop writes its half while this side reads it.
#pragma once

struct IPO_TContext;

class IPO_CIpBufAccess {
public:
    explicit IPO_CIpBufAccess(IPO_TContext* pCtx) : m_pCtx(pCtx) {}

    // Position-loop half -> work area, converting the counts the modules use as doubles; then the
    // buffer-wide fields (version, alive counter, channel alarm level, skip acknowledgement, hardware flag).
    void IPO_vInputCopy();
    // Interpolator half of the work area -> IP_BUF (the channel word from the context); then the skip-latch
    // words and the board flag byte.
    void IPO_vWriteIpBuf();

private:
    IPO_TContext* m_pCtx;
};
