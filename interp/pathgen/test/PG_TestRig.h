// A path generator of one channel on private maps and a private ring, driven by hand-built action
// records, with a stand-in for the interpolator: whenever the path generator waits (end of motion, full
// ring), the rig takes the committed records out of the ring, keeps a copy of each and moves the machine
// positions in the backup map by the records' amounts, as the interpolator does.
#pragma once

#include "EXE_CExecutor.h"
#include "MapLayout.h"
#include "PG_CPathGen.h"
#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"
#include "PG_TAutoFIFO.h"
#include "TST_World.h"

#include <cstring>
#include <initializer_list>
#include <vector>

// Gives the tests the state that the features' own handlers (radius compensation, cylindrical
// interpolation) would set.
class PG_TTestPathGen : public PG_CPathGen {
public:
    using PG_CPathGen::m_daArcCentre;
    using PG_CPathGen::m_daDispOffset;
    using PG_CPathGen::m_daOffset;
    using PG_CPathGen::m_nCoordChange;
    using PG_CPathGen::m_nTypeII;
    using PG_CPathGen::m_nTypeIIReq;
    using PG_CPathGen::m_ucaCylLetter;
    using PG_CPathGen::m_ucCompActive;
    using PG_CPathGen::m_ucCompMode;
    using PG_CPathGen::PG_CPathGen;
    // The radius compensation's working state.
    using PG_CPathGen::m_daOldEndPos;
    using PG_CPathGen::m_dNoseRadius;
    using PG_CPathGen::m_ucNoseTip;
    using PG_CPathGen::m_vTipShift;
    using PG_CPathGen::PG_vCompQueueLine;
    // The NURBS curve's window.
    using PG_CPathGen::m_tNurbs;
};

namespace PG_Test {
constexpr unsigned char kQM10 = 5; // milling dialect
constexpr unsigned char kQT10 = 6; // turning dialect
constexpr int kAxes = 9;
inline unsigned char letter(char c) {
    return static_cast<unsigned char>(c - 'A');
}
// Axis slot of an axis letter (X Y Z A B C U V W).
inline int slotOf(char c) {
    const char* order = "XYZABCUVW";
    for (int i = 0; i < kAxes; ++i)
        if (order[i] == c) return i;
    return -1;
}
} // namespace PG_Test

struct PG_TestRig {
    explicit PG_TestRig(unsigned char dialect = PG_Test::kQM10, unsigned char graphics = 0)
        : w(0, graphics), exe(w.map.get(), w.bmap.get(), &w.mcr, nullptr, graphics, dialect, 0, &w.err),
          pg(w.map.get(), w.bmap.get(), &w.mcr, &exe, graphics, dialect, w.ringPtr(), &w.reset, 0, &w.err),
          act(*exe.EXE_tpGetGCAction()) {
        w.mcr.MCR_vSetSleep(&PG_TestRig::sleepHook, this);
        pg.PG_vSetSleep(&PG_TestRig::sleepHook, this);
        // Slot s drives machine axis s; soft limits far away.
        for (int s = 0; s < PG_Test::kAxes; ++s) {
            w.sys(MAP_Layout::nAxisSlot(0, s)) = s + 1;
            w.sys(MAP_Layout::nSoftLimitMin(0, s)) = -10000.0;
            w.sys(MAP_Layout::nSoftLimitMax(0, s)) = 10000.0;
        }
        w.sys(MAP_Layout::nMotionEnd(0)) = 1.0;
        const bool turning = PG_CPathGen::PG_bIsTurningSet(dialect);
        for (auto [group, code] : {std::pair<int, std::uint16_t>{1, EXE_MC_POSITIONING},
                                   {3, EXE_MC_ABSOLUTE},
                                   {4, EXE_MC_MIRROR_OFF},
                                   {5, EXE_MC_FEED_PER_MIN},
                                   {6, EXE_MC_METRIC},
                                   {7, EXE_MC_RCOMP_OFF},
                                   {11, EXE_MC_SCALE_OFF},
                                   {15, EXE_MC_CUTTING_MODE},
                                   {16, turning ? EXE_MC_PLANE_ZX : EXE_MC_PLANE_XY},
                                   {17, EXE_MC_POLAR_OFF},
                                   {18, EXE_MC_ROTATE_OFF},
                                   {20, EXE_MC_RPOLAR_OFF}})
            act.usaModal[group] = code;
        // Every axis has returned to its reference point (the soft limits hold), and a feed of 100 is in
        // force (a feed motion needs one).
        w.word(4u * static_cast<std::size_t>(MAP_Layout::nFPathWord(0, 17))) = 0xFFFFFFFFu;
        pg.PG_vEtcZeroReturnCheck();
        word('F', 100.0);
        pg.PG_vFeed();
        newBlock();
    }

    // The interpreter's start-up: offsets restored, positions taken from the machine.
    unsigned char start() {
        pg.PG_vInitCoordOff();
        return pg.PG_bInitCurPos();
    }

    // A fresh block: letters and actions cleared; the modal state is kept (set it with modal()).
    void newBlock() {
        std::memset(act.taLetter, 0, sizeof act.taLetter);
        std::memset(act.taCommaLetter, 0, sizeof act.taCommaLetter);
        act.ucActCnt = 0;
        act.ucMCnt = 0;
        act.nLine = ++line;
        std::strcpy(act.szProgName, "O0001");
    }
    void modal(int group, std::uint16_t action) { act.usaModal[group] = action; }
    void word(char c, double value, std::uint8_t type = 2, std::uint8_t comma = 0, std::uint8_t attr = 0) {
        EXE_TLetter& l = act.taLetter[PG_Test::letter(c)];
        l.ucType = type;
        l.dValue = value;
        l.ucComma = comma;
        l.ucAttr = attr;
    }
    void action(std::uint16_t code, std::uint8_t arg = 1) {
        act.taAction[act.ucActCnt].usCode = code;
        act.taAction[act.ucActCnt].ucArg = arg;
        act.taAction[act.ucActCnt].nArg = 0;
        ++act.ucActCnt;
    }
    // Runs the block through the dispatcher and lets the interpolator stand-in take its records.
    unsigned char run() {
        const unsigned char r = pg.PG_bPathGenProcess();
        drain();
        return r;
    }
    // One block of actions and words, run.
    unsigned char block(std::initializer_list<std::uint16_t> actions,
                        std::initializer_list<std::pair<char, double>> words = {}) {
        newBlock();
        for (auto a : actions)
            action(a);
        for (const auto& [c, v] : words)
            word(c, v);
        return run();
    }

    // The interpolator stand-in: takes every committed record.
    void drain() {
        PG_TAFQue* ring = w.ringPtr();
        while (ring->nReadIdx != ring->nWriteIdx) {
            const PG_TAutoFIFO& rec = ring->taRec[ring->nReadIdx];
            records.push_back(rec);
            std::size_t amounts = 0, attributes = 0;
            if (PG_TAutoFIFO::bAxisArea(rec.ucKind, amounts, attributes))
                for (int s = 0; s < PG_Test::kAxes; ++s)
                    if (rec.rucAt(attributes + s) != 0) machine(s) += rec.rdAt(amounts + 8 * s);
            ring->nReadIdx = PG_RingIndex::nNext(ring->nReadIdx);
        }
        ring->nCopiedReadIdx = ring->nReadIdx;
        w.sys(MAP_Layout::nMotionEnd(0)) = 1.0;
    }
    static void sleepHook(void* ctx, unsigned) { static_cast<PG_TestRig*>(ctx)->drain(); }

    // Machine position of machine axis a (the interpolator's copy in the backup map).
    double& machine(int a) { return w.bak(MAP_Layout::nMachPos(0, a)); }
    double total(int a) { return w.sys(MAP_Layout::nTotalOffset(0, a)); }
    double bakOffset(int component, int slot) {
        return w.bak(PG_OffsetLayout::nBakOffset(0, component, slot));
    }
    double& workTable(int n, int slot) {
        return w.sys(PG_OffsetLayout::nWorkCoordTable(0, PG_OffsetLayout::nWorkCoordTableIndex(n), slot));
    }
    unsigned char lastError() const { return w.err.ERR_nGetLastError(); }
    int errorStatus() const { return w.err.ERR_nGetStatus(); }

    TST_World w;
    EXE_CExecutor exe;
    PG_TTestPathGen pg;
    EXE_TGCAction& act;
    std::vector<PG_TAutoFIFO> records;
    int line = 0;
};
