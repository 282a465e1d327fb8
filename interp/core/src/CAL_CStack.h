// Fixed-capacity stack of the calculator. Every step takes the calculator lock of the process family and
// gives it back at once; the lock is never held across anything else.
#pragma once

#include "qv/rt/semaphore.h"

#include <memory>
#include <optional>

template <class T> class CAL_CStack {
public:
    static constexpr int kCapacity = 256;

    explicit CAL_CStack(std::optional<qv::rt::Semaphore> lock)
        : m_pBase(std::make_unique<T[]>(kCapacity)), m_oLock(std::move(lock)) {}

    void vReset() {
        TStep s(*this);
        m_ulCount = 0;
    }
    bool bEmpty() {
        TStep s(*this);
        return m_ulCount == 0;
    }
    // A push onto a full stack is dropped (a block holds at most 255 tokens, so it cannot fill).
    void vPush(const T& v) {
        TStep s(*this);
        if (m_ulCount < static_cast<unsigned>(kCapacity)) m_pBase[m_ulCount++] = v;
    }
    bool bPop(T& v) {
        TStep s(*this);
        if (m_ulCount == 0) return false;
        v = m_pBase[--m_ulCount];
        return true;
    }
    bool bTop(T& v) {
        TStep s(*this);
        if (m_ulCount == 0) return false;
        v = m_pBase[m_ulCount - 1];
        return true;
    }
    bool bHasLock() const { return m_oLock.has_value(); }

private:
    struct TStep {
        explicit TStep(CAL_CStack& st) : s(st) {
            if (s.m_oLock) s.m_oLock->wait();
        }
        ~TStep() {
            if (s.m_oLock) s.m_oLock->release(1);
        }
        CAL_CStack& s;
    };

    unsigned m_ulCount = 0;
    std::unique_ptr<T[]> m_pBase;
    std::optional<qv::rt::Semaphore> m_oLock;
};
