// StartGate: the console program the machine's start-up runs. It checks that the real-time side can lock
// the memory it needs, then starts the operator shell QVStation from its own folder and ends.
//
// The steps are kept apart from the platform through SG_THooks, so that a test can count key waits and
// choose each outcome; SG_tSystemHooks() gives the real ones.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Bytes the probe locks: what the real-time processes together lock at most.
inline constexpr std::size_t kSG_ProbeBytes = 32000000;

// Results of starting the shell, in the numbering the launcher reports by. 32 and above means started.
enum : int {
    kSG_NoResource = 0,   // the system lacked memory or process slots
    kSG_FileNotFound = 2, // no QVStation beside the launcher
    kSG_PathNotFound = 3, // the launcher's own folder cannot be found
    kSG_AccessDenied = 5, // QVStation is there but may not be executed (prints nothing)
    kSG_BadFormat = 11,   // QVStation is not a program this machine runs
    kSG_Started = 32,     // the smallest result that means the shell runs
};

// Outcome of the locked-memory probe.
enum class SG_EProbe { Ok, AllocFailed, FreeFailed };

struct SG_TProbe {
    SG_EProbe result = SG_EProbe::Ok;
    std::string reason; // when the allocation failed: why, for the person at the console
};

struct SG_THooks {
    std::function<SG_TProbe(std::size_t bytes)> probe; // lock and free that many bytes
    std::function<int()> startShell;                   // one of the results above
    std::function<void(const char* text)> print;       // console text, written as it stands
    std::function<void(const char* text)> explain;     // an explanation line beside the console text
    std::function<void()> waitKey;                     // waits for a key where a person can press one
};

// Runs the launcher's steps; the exit code, 0 in every case.
int SG_nRun(const SG_THooks& hooks);

// The real steps: mlock on an anonymous mapping, posix_spawn of <own folder>/QVStation, standard output
// and error, and a key read from standard input only when it is a terminal.
SG_THooks SG_tSystemHooks();

// The pieces of the real steps, for tests.
SG_TProbe SG_tProbeLockedMemory(std::size_t bytes);
int SG_nStartProgram(const std::string& path);
std::string SG_sOwnFolder(); // the folder of the running program, ending with '/'; empty when unknown
