// The named objects of one nc-records run: every run names its shared blocks and semaphores in an
// instance of its own, "<instance>_ncrec<pid>", so that a run never meets a control or another run. A run
// that ends normally removes them itself; these remove what a killed run would leave in the host's
// shared-memory folder.
#pragma once

#include <string>

#include <sys/types.h>

// The instance of the run of process `pid` started in instance `base`.
std::string NCR_sRunInstance(const std::string& base, pid_t pid);

// Removes the objects of every run started in `base` whose process no longer exists; the number removed.
int NCR_nRemoveDeadRuns(const std::string& base);

// From here on SIGINT, SIGTERM and SIGHUP remove this run's objects (instance `base`) and then end the
// process by that signal, as it would have ended without them. Call before any other thread starts: the
// signals are blocked in every thread and taken by a thread of their own.
void NCR_vRemoveObjectsOnSignal(const std::string& base);
