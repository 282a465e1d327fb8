#include "MAP_CBlockLock.h"

#include <mutex>
#include <optional>

#include "MAP_Build.h"

#if !defined(QV_TABLEKEEPER_PLAIN)
#include "qv/rt/console.h"
#include "qv/rt/semaphore.h"
#endif

// The local mutex is always taken first: it keeps the threads of this process apart (the whole lock in the
// plain build), so at most one thread per process ever waits on the named semaphore. That keeps the
// semaphore's holder record right, which lets the others recover the count of a holder that died.
struct MAP_CBlockLock::TImpl {
    std::mutex local;
#if !defined(QV_TABLEKEEPER_PLAIN)
    std::optional<qv::rt::Semaphore> named;
    bool heldNamed = false; // guarded by local
#endif
};

MAP_CBlockLock::MAP_CBlockLock() : m_pImpl(std::make_unique<TImpl>()) {}

MAP_CBlockLock::~MAP_CBlockLock() = default;

bool MAP_CBlockLock::MAP_bCreate(const char* pszName) {
#if defined(QV_TABLEKEEPER_PLAIN)
    (void)pszName;
    return false;
#else
    // Opens the semaphore when it exists (a running control's, its count kept): it is never reset.
    m_pImpl->named = qv::rt::Semaphore::create(pszName, 1, 1);
    if (!m_pImpl->named)
        qv::rt::consolePrintf("MAP: semaphore %s unavailable; block data guarded within this process only\n",
                              pszName);
    return m_pImpl->named.has_value();
#endif
}

void MAP_CBlockLock::MAP_vLock() {
    m_pImpl->local.lock();
#if !defined(QV_TABLEKEEPER_PLAIN)
    m_pImpl->heldNamed = m_pImpl->named && m_pImpl->named->wait() == qv::rt::WaitResult::Acquired;
#endif
}

bool MAP_CBlockLock::MAP_bTryLock() {
    if (!m_pImpl->local.try_lock()) return false;
#if !defined(QV_TABLEKEEPER_PLAIN)
    m_pImpl->heldNamed = false;
    if (m_pImpl->named) {
        if (!m_pImpl->named->tryWait()) {
            m_pImpl->local.unlock();
            return false;
        }
        m_pImpl->heldNamed = true;
    }
#endif
    return true;
}

void MAP_CBlockLock::MAP_vUnlock() {
#if !defined(QV_TABLEKEEPER_PLAIN)
    if (m_pImpl->heldNamed) {
        m_pImpl->heldNamed = false;
        m_pImpl->named->release(1);
    }
#endif
    m_pImpl->local.unlock();
}

bool MAP_CBlockLock::MAP_bIsNamed() const {
#if defined(QV_TABLEKEEPER_PLAIN)
    return false;
#else
    return m_pImpl->named.has_value();
#endif
}
