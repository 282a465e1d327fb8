// Macro-variable manager of one interpreter channel.
//
// It keeps no values of its own: every #variable is a fixed place in the system map or the backup map,
// chosen by the variable's number range, the path and, for local variables, the program nesting level.
// The ranges the machine side also uses are touched only after the path's motion has ended; a change of
// a persistent range is posted to the operator shell, which saves that one record into the map file.
#pragma once

#include <cstdint>

struct MAP_TData;
struct MAP_TBData;
struct PG_TAFQue;
class ERR_CIPR;

class MCR_CMcrMnger {
public:
    // Where a variable number lives.
    enum class EPlace : unsigned char { None, SysDouble, BakDouble, SysBit, SysWord };
    struct TVarPlace {
        EPlace ePlace = EPlace::None;
        int nIndex = 0;     // double index (SysDouble, BakDouble) or word index (SysBit, SysWord)
        int nBit = 0;       // SysBit
        bool bWait = false; // accessed only after the end of motion
        int nReqKind = -1;  // map-file save request posted after a write; -1 none
        int nReqElement = 0;
    };

    // Encoding of the map-file write request: kind + 0.000001 in double 79877 and (element + 1) +
    // 0.000001 in double 79878, so that 0 keeps meaning "no request" and element 0 can be asked for too.
    static constexpr double kReqRound = 0.000001;
    static constexpr int kReqElementBias = 1;
    // A request still pending is waited for this many 1 ms polls before the new one is given up.
    static constexpr int kReqWaitPolls = 1000;

    // Sleep used by every wait (1 ms polls); tests install their own so that nothing waits for real.
    using TSleepFn = void (*)(void* context, unsigned ms);

    MCR_CMcrMnger(MAP_TData* map, MAP_TBData* backupMap, unsigned char graphics, PG_TAFQue* ring,
                  int* resetFlag, unsigned char path, ERR_CIPR* err);
    virtual ~MCR_CMcrMnger() = default;
    MCR_CMcrMnger(const MCR_CMcrMnger&) = delete;
    MCR_CMcrMnger& operator=(const MCR_CMcrMnger&) = delete;

    // Results: 1 done, 0 error (reported with errorText and line), 3 reset or stop during a wait.
    unsigned char MCR_bGetMacro(int n, double& value, unsigned char level, const char* errorText,
                                unsigned long line, int* stop, int waitAllowed);
    unsigned char MCR_bSetMacro(int n, double value, unsigned char level, const char* errorText,
                                unsigned long line, int* stop, int waitAllowed);

    // Waits for the end of the path's motion: kWaitEnded, kWaitNoMotion (graphics channel: no wait),
    // IPR_R_RESET (reset or stop), kWaitMotionReset (motion given up after a reset of the path's motion).
    static constexpr unsigned char kWaitEnded = 1;
    static constexpr unsigned char kWaitNoMotion = 2;
    static constexpr unsigned char kWaitMotionReset = 4;
    unsigned char MCR_bWaitEOM();

    // Clears the path's local variables of all levels and, unless they are to be kept, its common
    // variables 100-199. Returns 0.
    int MCR_vInitMacroMap();

    // Posts a map-file save request for (kind, element). 1 posted (or nothing to post), 0 a request still
    // pending was not taken by the shell within the bound (reported on the console; the value stays in the
    // map and reaches the file with the next whole-file write), 3 reset or stop while waiting.
    unsigned char MCR_bWriteOneMapFile(char kind, int path, int element);

    // The place of variable n at the given level; ePlace None when n is in no range.
    TVarPlace MCR_tFindPlace(int n, unsigned char level) const;

    void MCR_vSetSleep(TSleepFn fn, void* context);

private:
    unsigned char MCR_bError(unsigned char number, const char* errorText, unsigned long line);
    bool MCR_bAbortRequested() const;
    void MCR_vSleep(unsigned ms);

    ERR_CIPR* m_pErr;
    MAP_TData* m_pMap;
    MAP_TBData* m_pBMap;
    unsigned char m_nPath;
    PG_TAFQue* m_pRing;
    unsigned char m_nGraphics;
    int* m_pReset;
    std::int32_t m_nSeenWriteIdx = 0;
    TSleepFn m_pSleep = nullptr;
    void* m_pSleepCtx = nullptr;
};
