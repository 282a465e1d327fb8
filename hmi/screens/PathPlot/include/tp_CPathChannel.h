// The interpreter a tool-path screen runs inside the shell: its block buffer and output ring in the
// process, the block feeder of its channel on path 2, and the interpreter of the dialect S[42288] chooses
// (1 turning, 2 punching where the screen allows it, anything else milling).
#pragma once

#include <memory>

class MAP_CMapMnger;
struct PA_TPData;
struct PG_TAFQue;
class PA_CPAccess;
class IPR_CInterpreter;

class tp_CPathChannel {
public:
    tp_CPathChannel();
    ~tp_CPathChannel();
    tp_CPathChannel(const tp_CPathChannel&) = delete;
    tp_CPathChannel& operator=(const tp_CPathChannel&) = delete;

    // Builds the channel (an existing one is ended first). False when the feeder cannot start.
    bool bBuild(MAP_CMapMnger& mm, char channel, bool punchAllowed);
    // Resets the interpreter, then deletes interpreter, feeder, ring and block buffer.
    void vDestroy();
    IPR_CInterpreter* opInterp() const { return m_opInterp.get(); }
    // Starts a run: a reset still pending is taken by the worker first (it would clear the start), for at
    // most a second; false when the interpreter has not taken it by then or there is none.
    bool bCycleStart();
    // Resets the interpreter and waits (at most a second) until it is idle again: its reset and a program
    // end's reset copy path 2's program names in the map, which the screen may only write afterwards.
    bool bResetAndWait();
    PG_TAFQue* tpRing() const { return m_tpRing.get(); }
    bool bBuilt() const { return m_opInterp != nullptr; }

private:
    std::unique_ptr<PA_TPData> m_tpData;
    std::unique_ptr<PG_TAFQue> m_tpRing;
    std::unique_ptr<PA_CPAccess> m_opFeeder;
    std::unique_ptr<IPR_CInterpreter> m_opInterp;
    char m_cChannel = -1; // the channel built, -1 none
};

// A program name the screens may make a file name of ("%s%s.nc", "%s%s.Bmp"): the block feeder's rule
// (not empty, no separator, no "..", no control character).
bool tp_bUsableProgName(const char* name);
