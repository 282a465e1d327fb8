// The lock around the current-block data of one channel of one path.
//
// TableKeeperRTX: the control's named semaphore ("AUTO_ATOM0" ... "MDI_ATOM2", count 1, maximum 1), shared
// with the interpolator, which tries it without waiting. The plain build (QV_TABLEKEEPER_PLAIN) uses a
// process-local mutex instead: it works on private maps and must never take, reset or contend with the
// semaphores of a control running on the same host.
//
// Should the named semaphore be unavailable (the host refuses it), the lock falls back to the local mutex,
// which still keeps the threads of this process apart.
#pragma once

#include <memory>

class MAP_CBlockLock {
public:
    MAP_CBlockLock();
    ~MAP_CBlockLock();
    MAP_CBlockLock(const MAP_CBlockLock&) = delete;
    MAP_CBlockLock& operator=(const MAP_CBlockLock&) = delete;

    // Creates (or opens, keeping its count) the named lock; returns false when only the local lock is in use
    // (always the case in the plain build).
    bool MAP_bCreate(const char* pszName);
    void MAP_vLock();    // waits without time-out
    bool MAP_bTryLock(); // without waiting
    void MAP_vUnlock();  // gives back a count of 1
    bool MAP_bIsNamed() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_pImpl;
};
