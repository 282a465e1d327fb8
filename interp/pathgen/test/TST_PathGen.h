// A path generator on a test world: maps, ring, error reporter, macro-variable manager and an executor
// whose action record the tests fill by hand. Every wait of the writer runs the test's poll hook instead
// of sleeping, so that a test can play the reader (or raise an abort) between two polls.
#pragma once

#include "EXE_CExecutor.h"
#include "MapLayout.h"
#include "PG_CPathGen.h"
#include "PG_TAutoFIFO.h"
#include "TST_World.h"

#include <cstring>
#include <functional>

// Opens the protected state the tests look at.
class TST_CPathGen : public PG_CPathGen {
public:
    using PG_CPathGen::m_daCylRadius;
    using PG_CPathGen::m_daEndPos;
    using PG_CPathGen::m_daMachPos;
    using PG_CPathGen::m_daStrokeHigh;
    using PG_CPathGen::m_daStrokeLow;
    using PG_CPathGen::m_daWorkPos;
    using PG_CPathGen::m_nCornerOvr;
    using PG_CPathGen::m_nExactStop;
    using PG_CPathGen::m_ucAccumulate;
    using PG_CPathGen::m_ucaCmdAttr;
    using PG_CPathGen::m_ucaCylLetter;
    using PG_CPathGen::m_ucPrevRecFlag;
    using PG_CPathGen::m_ucRecWritten;
    using PG_CPathGen::PG_CPathGen;
};

struct TST_PathGenWorld {
    explicit TST_PathGenWorld(unsigned char dialect = 5, unsigned char graphics = 0)
        : w(0, graphics), exe(w.map.get(), w.bmap.get(), &w.mcr, nullptr, graphics, dialect, 0, &w.err),
          pg(w.map.get(), w.bmap.get(), &w.mcr, &exe, graphics, dialect, ring(), &w.reset, 0, &w.err) {
        pg.PG_vSetSleep(&TST_PathGenWorld::pollHook, this);
        act().nLine = 10;
        std::strcpy(act().szProgName, "O0001");
        act().ucSingleBlk = 0;
        // Every axis has returned to its reference point (the soft limits hold), and a feed of 100 is in
        // force (a feed motion needs one).
        referenced(0xFFFFFFFFu);
        letter('F', 100.0);
        pg.PG_vFeed();
        act().taLetter['F' - 'A'] = EXE_TLetter{};
    }
    // The reference-return end bits by axis slot, taken as a reset takes them.
    void referenced(std::uint32_t bits) {
        w.word(4u * static_cast<std::size_t>(MAP_Layout::nFPathWord(0, 17))) = bits;
        pg.PG_vEtcZeroReturnCheck();
    }

    PG_TAFQue* ring() { return w.ringPtr(); }
    PG_TAFQue& q() { return *ring(); }
    EXE_TGCAction& act() { return *exe.EXE_tpGetGCAction(); }
    PG_TAutoFIFO& rec(int i) { return q().taRec[i]; }

    // The block's letter n := value with a decimal point (type 2) or without (type 1).
    void letter(char c, double value, unsigned char type = 2, unsigned char attr = 0) {
        EXE_TLetter& l = act().taLetter[c - 'A'];
        l.ucType = type;
        l.dValue = value;
        l.ucAttr = attr;
    }
    void action(unsigned short code, unsigned char arg = 1, int integer = 0) {
        EXE_TAction& a = act().taAction[act().ucActCnt++];
        a.usCode = code;
        a.ucArg = arg;
        a.nArg = integer;
    }
    void mcode(int m) { act().naMCode[act().ucMCnt++] = m; }
    // Program axis `slot` of path 0 is machine axis `axis`.
    // The reference-return flags follow, as a reset takes them.
    void axis(int slot, int machineAxis) {
        w.sys(MAP_Layout::nAxisSlot(0, slot)) = machineAxis + 1.0;
        pg.PG_vEtcZeroReturnCheck();
    }
    // The interpolator has run out the ring: empty and motion ended (what the end-of-motion wait needs).
    void drained() {
        q().nReadIdx = q().nWriteIdx;
        q().nCopiedReadIdx = q().nWriteIdx;
        w.sys(MAP_Layout::nMotionEnd(0)) = 1.0;
    }

    static void pollHook(void* ctx, unsigned) {
        auto* t = static_cast<TST_PathGenWorld*>(ctx);
        ++t->polls;
        if (t->onPoll) t->onPoll(*t);
    }

    TST_World w;
    EXE_CExecutor exe;
    TST_CPathGen pg;
    int polls = 0;
    std::function<void(TST_PathGenWorld&)> onPoll;
};
