// A part program run at the shell's operator panel with nobody there: what an operator does at the
// panel to run one program, done by the shell itself, so that CI and a machine without a display run the
// whole control end to end.
//
// The run selects the program as the shell selects a main program, turns the mode selector (switch 2034)
// to AUTO, presses reset (push button 2028) once the machine's contacts are read, as the operator does
// after power-on (the PLC latches the emergency stop until then), waits for the machine to become ready (F0.0
// the interpolator's start-up, F0.1 the servo ready chain, and the AUTO mode), presses cycle start (push
// button 2025) and lets it go, prints the axes' positions as they change and, once the program has reached
// its end (the interpreter's cycle over at M02/M30 with the part counted, and the axes standing still), the
// final position; then it closes the shell as the operator's Alt+X does. Everything goes through the panel's
// controls, so their own state and commands are what the PLC reads.
//
// The verdict is MAP_CRunWatch's, as qv-headless's: any alarm (its numbers, texts and the line of the block
// that raised it), a reset or a change of mode before the end, or a cycle that ended without reaching it,
// fails the run at once; so does an alarm of the shell's and processes' own group 800 (a process that died,
// the PLC stopped on a level 1 without end) while the machine is brought up. A failed run is printed with its
// reason, the shell closes in order, and its exit code says so (MF_CUnattendedRun::kExitFailed).
//
// Every wait is a number of looks (vLook, called by a timer of the user-interface thread or by a test);
// each has its bound, and a run that cannot go on prints why and closes the shell in order all the same.
#pragma once

#include <QTimer>

#include "MAP_CRunWatch.h"

#include <cstdio>
#include <string>
#include <vector>

class MF_CMainFrame;

// The program "DNC" is the serial line's: the mode selector goes to DNC instead, and the program comes over
// the DNC line's port while it runs.
//
// The program of the run: "--run-program NAME", "--run-program=NAME" or QV_RUN_PROGRAM; empty for none.
// An option without its name gives nothing.
std::string MF_sRunProgram(int argc, char** argv);

class MF_CUnattendedRun {
public:
    static constexpr int kLookMs = 50; // one look; the bounds below count them
    // The shell's exit code after a run that failed (after every other shut-down it is 2).
    static constexpr int kExitFailed = 1;
    struct Bounds {
        int settleLooks = 4;   // 200 ms for the machine's contacts to reach the PLC after power-on
        int readyLooks = 1200; // 60 s for the PLC to bring the machine up (servo on, references)
        // Reset presses at most while the machine does not become ready: on a loaded host the PLC's first
        // scans can come after the first press and latch the emergency stop behind it, and an operator
        // presses reset again while the ready lamp stays dark. readyLooks is shared among them.
        int readyResets = 3;
        int holdLooks = 2;    // cycle start held 100 ms, over several PLC scans, as a finger holds it
        int stillLooks = 20;  // 1 s of axes standing still after the cycle: the program has ended
        int runLooks = 12000; // 10 min for the program itself
    };
    enum class EStep { kSelect, kSettle, kResetHeld, kWaitReady, kPress, kRelease, kRun, kClosed };

    MF_CUnattendedRun(MF_CMainFrame& frame, std::string program, Bounds bounds, std::FILE* out = stdout);
    MF_CUnattendedRun(MF_CMainFrame& frame, std::string program)
        : MF_CUnattendedRun(frame, program, Bounds{}) {}
    MF_CUnattendedRun(const MF_CUnattendedRun&) = delete;
    MF_CUnattendedRun& operator=(const MF_CUnattendedRun&) = delete;

    // Looks every kLookMs from the event loop on.
    void vStart();
    // One look: the next step when its condition holds.
    void vLook();
    EStep step() const { return m_eStep; }
    // Why the run ended early; empty after a program that ran to its end.
    const std::string& failure() const { return m_sFailure; }

private:
    void vPrint(const char* text);
    void vFail(const std::string& why);
    void vClose();
    bool bMachineReady() const;
    bool bCycleRunning() const;
    std::vector<int> vPositions() const;
    void vReadAlarmTexts();
    std::string sPositions(const std::vector<int>& at) const;
    void vButton(unsigned id, bool down);

    MF_CMainFrame& m_rFrame;
    std::string m_sProgram;
    Bounds m_tBounds;
    std::FILE* m_pOut;
    QTimer m_oTimer;
    EStep m_eStep = EStep::kSelect;
    int m_nLooks = 0;      // looks in the current step
    int m_nResets = 0;     // reset presses of the start so far
    int m_nReadyLooks = 0; // looks waited for the ready lamp before the last reset press
    int m_nStill = 0;
    int m_nMode = 0; // the mode selector's position of the run: AUTO, or DNC for the serial line
    bool m_bCycleSeen = false;
    std::vector<int> m_vAxes; // the machine axes of the path's slots, in slot order
    std::vector<int> m_vLast;
    std::string m_sFailure;
    MAP_CRunWatch m_tWatch;
    MAP_CAlarmTexts m_tTexts;
    bool m_bEnded = false; // the program's end was reached; the axes are awaited
};
