// Whether a kernel manager runs.
//
// The shell learns that a kernel manager runs from the existence of "KERMGRCTRL". On this host a shared
// block's name outlives a process that was killed, so the name alone would make a crashed kernel manager
// look alive for ever (the shell would ask it to stop and wait in vain). The running kernel manager
// therefore holds an exclusive lock on its control block's object for its whole life; the host drops that
// lock with the process, however it ends. A control block without the lock is a leftover.
#pragma once

#include <string_view>

// Holds the owner's lock on a named shared block while the object lives.
class KM_COwnerMark {
public:
    KM_COwnerMark() = default;
    ~KM_COwnerMark();
    KM_COwnerMark(const KM_COwnerMark&) = delete;
    KM_COwnerMark& operator=(const KM_COwnerMark&) = delete;

    // Takes the lock on the existing block `name`; false when it does not exist or another process holds it.
    bool KM_bTake(std::string_view name);
    void KM_vRelease();
    bool KM_bHeld() const { return m_nFd >= 0; }

private:
    int m_nFd = -1;
};

// True when the block `name` exists and a live process holds its owner's lock.
bool KM_bOwnerAlive(std::string_view name);

// True when a kernel manager of this instance runs: "KERMGRCTRL" exists and its owner is alive.
bool KM_bKernelManagerRuns();

// True when a process other than this one maps the named shared block of this namespace (as far as the host
// shows it: the processes of this user; a block of the same name in another mount namespace is another).
bool KM_bMappedElsewhere(std::string_view name);

// Removes the name of every block the kernel manager makes that no other process maps: what a kernel manager
// that died could not remove itself.
void KM_vRemoveUnmappedBlocks();
