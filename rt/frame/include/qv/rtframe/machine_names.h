// The named objects of a running machine besides the kernel manager's shared blocks: the semaphores and locks
// that its processes create (the block feeders', the map manager's block locks, the real-time processes'
// wake-ups and the interpreter's calculator lock), the block feeders' read-ahead blocks and the operator
// shell's single-instance lock file.
//
// Semaphore names outlive their users, so whoever ends the machine removes them: the shell at its close, and
// the kernel manager when its watchdog stopped the machine after the shell died.
#pragma once

#include <string>

namespace qv::rtframe {

// The tool-path screens' feeders (test-run channel 2 and live channel 3 of path 2) and their interpreters'
// calculator lock are the shell's too.
inline constexpr const char* kMachineSemaphores[] = {
    "Cons_Sem00", "Prod_Sem00", "Cons_Sem01", "Prod_Sem01", "SemaPOS",      "SemaIPO",   "SemaPLC",
    "SEMAPHORE",  "AUTO_ATOM0", "AUTO_ATOM1", "AUTO_ATOM2", "MDI_ATOM0",    "MDI_ATOM1", "MDI_ATOM2",
    "Cons_Sem22", "Prod_Sem22", "Cons_Sem23", "Prod_Sem23", "SEMAPHORE_HMI"};

// The read-ahead blocks of the shell's block feeders (AUTO and MDI channel of path 0, the tool-path
// screens' channels 2 and 3 of path 2): each feeder makes its own and removes it as it ends.
inline constexpr const char* kFeederAheadBlocks[] = {"PA_AHEAD00", "PA_AHEAD01", "PA_AHEAD22", "PA_AHEAD23"};

// The shell's lock file of this instance: /dev/shm/<instance>.QVStation.lock, beside the named objects.
std::string shellLockPath();

// Opens the shell's lock file at path without following a link, making it (mode 0600, by this call alone)
// when create is set and it is missing. An existing file must be a plain file of one name owned by the
// control's user: /dev/shm is writable by every user, and the control may run as root, so a link or a file
// planted there by someone else is never opened, locked or removed. The descriptor, or -1 with why set
// (naming the file) when it is refused or cannot be opened; a missing file without create sets no why.
int openShellLockFile(const std::string& path, bool create, std::string* why = nullptr);

// True when path still names the file open at fd (nobody replaced it since): only then may its holder
// unlink the name.
bool namesOpenFile(const std::string& path, int fd);

// Removes every semaphore of kMachineSemaphores and the feeders' read-ahead blocks of kFeederAheadBlocks
// (handles and mappings still open stay usable).
void removeMachineSemaphores();

// Removes the shell's lock file when no process holds it; false when a shell holds it (nothing is removed).
// The file is unlinked while this call holds the lock, so a shell starting at the same moment either holds
// it first (nothing removed) or finds its file gone and makes a new one.
bool removeStaleShellLock();

} // namespace qv::rtframe
