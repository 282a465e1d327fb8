// The punch-press family NCT: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (NCT_Tables.h); the executor chooses the motion default among the family's own codes; the path
// generator keeps the punch-press offsets and passes every punch-press move through the pattern symmetry
// and the multiple-part layout; the interpreter builds the channel out of them.
#pragma once

#include "DIA_TFamilyParts.h"
#include "EXE_CExecutor.h"
#include "IPR_TDialect.h"
#include "NCT_Tables.h"
#include "PG_CPathGen.h"

class NCT_CLex : public DIA_TLex<NCT_kDialectNo, NCT_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class NCT_CYacc : public DIA_TYacc<NCT_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class NCT_CParser : public DIA_TParser<NCT_CLex, NCT_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

// Symmetry modes of the pattern symmetry (G73 Q).
enum NCT_TSymmetry : int {
    NCT_SYM_NONE = 1,
    NCT_SYM_X = 2,    // X mirrored about the symmetry X position
    NCT_SYM_Y = 3,    // Y mirrored about the symmetry Y position
    NCT_SYM_BOTH = 4, // both
};

class NCT_CExecutor : public EXE_CExecutor {
public:
    NCT_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                  unsigned char graphics, unsigned char path, ERR_CIPR* err);

    // Motion: G01 or the punch-press G00 by the parameter; the scaling and rotation groups, which this
    // family has no codes for, keep their value; every other group as the base sets it.
    void EXE_vSetDefaultGroup(unsigned char group) override;

    int EXE_nGetSymmetry() const { return m_nSymmetry; }
    void EXE_vSetSymmetry(int mode) { m_nSymmetry = mode; }

    // --- macros and patterns ---
    // Statements 23 pattern define, 24 pattern run, 25 macro start, 26 macro end, 27 macro run: 1 done, 0
    // error reported (a number outside 1..99, a macro or pattern not defined, a 101st nested macro).
    unsigned char EXE_bExecutePunchStatement(unsigned short statement) override;
    void EXE_vResetNCTMacro() override;
    void EXE_vResetNCTPattern() override;
    // After a pattern's strokes: a pattern that runs from its call goes back behind the call.
    unsigned char EXE_bNCTReturnPattern();
    // The multiple-part layout: the return of the running macro moves to (line, position); after the last
    // part the program goes on behind the macro call; a part passed over jumps to (line, position).
    void EXE_vNCTMultipleRetBlk(std::int32_t line, std::int32_t pos);
    void EXE_vNCTAfterMultiple();
    void EXE_vSetNCTMultiSkip(std::int32_t line, std::int32_t pos, int keep);
    void EXE_vNCTGetMaterial(double& value, int& code) const {
        value = m_dMaterial;
        code = m_nMaterialCode;
    }

    // --- multiple parts ---
    // From the PLC's signal word: bit 16 alone 1, bit 17 alone 2, both or none 3.
    void EXE_vSetNCTMultiMode() override;
    int EXE_nGetNCTMultiMode() const { return m_nMultiMode; }

    int EXE_nGetMacroDepth() const { return m_nMacroTop + 1; }
    static constexpr int kMacroEntries = 100; // numbers 1..99 and the macro stack's depth

private:
    struct TMacro {
        std::int32_t nNumber;
        std::int32_t nLine;
        std::int32_t nPos;
    };
    struct TPattern {
        std::int32_t nNumber;
        std::int32_t nLine;
        std::int32_t nPos;
        std::int32_t nDefined;
        std::int32_t nRunning;
    };

    unsigned char EXE_bMacroStart(int number);
    unsigned char EXE_bMacroEnd(int number);
    unsigned char EXE_bMacroRun(int number);
    unsigned char EXE_bPatternDefine(int number, double value, bool isInt, unsigned short token);
    unsigned char EXE_bPatternRun(int number, double value);
    bool EXE_bBlockHasMaterialCode() const;
    void EXE_vJump(std::int32_t line, std::int32_t pos);

    int m_nSymmetry = NCT_SYM_NONE;
    int m_nMultiMode = 3;
    TMacro m_taMacro[kMacroEntries] = {};
    TMacro m_taMacroStack[kMacroEntries] = {};
    int m_nMacroTop = -1;
    TPattern m_taPattern[kMacroEntries] = {};
    TMacro m_tPatternReturn = {};
    double m_dMaterial = 0.0;
    int m_nMaterialCode = 0;
};

class NCT_CPathGen : public PG_CPathGen {
public:
    NCT_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                 unsigned char graphics, PG_TAFQue* ring, int* resetFlag, unsigned char path, ERR_CIPR* err);

    void PG_vReset(unsigned char kind) override; // 1
    unsigned char PG_bGenWorkPosOnAxis(char kind, unsigned char slot, double target, char f1, char f2,
                                       char f3, char f4, char f5) override; // 2
    unsigned char PG_bGenWorkPosOnPlane(char kind, double a, double b, char f1, char f2, char f3, char f4,
                                        char f5, char swap) override;                     // 3
    double PG_dGetOffset(unsigned char slot, char source) override;                       // 4
    void PG_vSetCommandPos(unsigned char letter, unsigned char slot, char next) override; // 5
    void PG_vSetModalMCode(int count, int* codes) override;                               // 8
    // G00 and G01: a move to a position also ends the previous pattern's offset.
    unsigned char PG_bPositioning(unsigned char arg, char kind, char punch) override;
    unsigned char PG_bLinear(unsigned char arg) override;
    void PG_vNctPreGenInit(char a, char b, char c) override;                                     // 144
    unsigned char PG_bNctSYM(unsigned char arg) override;                                        // 136 G73
    unsigned char PG_bNctMULDefine(unsigned char arg) override;                                  // 139 G98
    unsigned char PG_bNctMULX(unsigned char arg) override;                                       // 140 G75
    unsigned char PG_bNctMULY(unsigned char arg) override;                                       // 141 G76
    void PG_vSetNCTMultiSkip(int keep) override;                                                 // 142
    void PG_vSetNctMultiOffset(unsigned char letter, unsigned char slot, double value) override; // 150
    unsigned char PG_bNctBHC(unsigned char arg) override;  // 125 G26 bolt-hole circle
    unsigned char PG_bNctARC(unsigned char arg) override;  // 126 G29 arc
    unsigned char PG_bNctLAA(unsigned char arg) override;  // 129 G28 line at angle
    unsigned char PG_bNctPNCL(unsigned char arg) override; // 131 G79 punching along a line
    unsigned char PG_bNctGRDX(unsigned char arg) override; // 134 G36 grid, rows along X
    unsigned char PG_bNctGRDY(unsigned char arg) override; // 135 G37 grid, rows along Y
    unsigned char PG_bNctNBLA(unsigned char arg) override; // 127 G68 nibbling along an arc
    unsigned char PG_bNctPNCA(unsigned char arg) override; // 128 G78 punching along an arc
    unsigned char PG_bNctNBLL(unsigned char arg) override; // 130 G69 nibbling along a line
    unsigned char PG_bNctSHP(unsigned char arg) override;  // 132 G66 shape punching
    unsigned char PG_bNctSQR(unsigned char arg) override;  // 133 G67 square punching

    // --- set-up commands ---
    unsigned char PG_bNctZeroReturn(unsigned char arg) override;         // 119 G50
    unsigned char PG_bNctIgnorePunch(unsigned char arg) override;        // 120 G70
    unsigned char PG_bNctAutoReposition1(unsigned char arg) override;    // 121 G27
    unsigned char PG_bNctAutoReposition2(unsigned char arg) override;    // 122 G25
    unsigned char PG_bSetBasicPos(unsigned char arg) override;           // 123 G72
    unsigned char PG_bNctSetCoordSystem(unsigned char arg) override;     // 124 G92
    unsigned char PG_bNctOFS1(unsigned char arg) override;               // 137 G93
    unsigned char PG_bNctOFS2(unsigned char arg) override;               // 138 G94
    unsigned char PG_bWCoordNCT(unsigned char arg, int number) override; // 143 G54-G59
    // The offset setters: local coordinate (given letters only, incremental ones added, kept in the
    // backup map), tool offset, repositioning offset (the value taken off), multiple-part base offset.
    void PG_vSetLocalCoordByValue(unsigned char letter, unsigned char slot, double value) override; // 145
    void PG_vSetNctToolOffset(unsigned char letter, unsigned char slot, double value) override;     // 148
    void PG_vSetNctReposOffset(unsigned char letter, unsigned char slot, double value) override;    // 149

    // --- tools ---
    // Index 0..99 of the first tool-table entry with this number, -1 when none.
    int PG_nGetNctToolIndex(int number) override; // 146
    // The block's T: the tool offsets of X and Y (its alias's with change), then (move) an auxiliary
    // record (change) or a move without stroke to where the machine stands in the new offsets.
    unsigned char PG_bNctTool(int move, int change) override; // 147

    // A commanded X (axis 0), Y (axis 1) or tool angle (5) through the pattern symmetry.
    void PG_vSetSymmetryPos(int type, double& value) const;
    // A commanded X (axis 0) or Y (axis 1) through the multiple-part layout.
    void PG_vSetMultiPunchPos(int axis, double& value) const;

    double PG_dGetMultiOffset(unsigned char slot) const { return slot < kSlots ? m_daMultiOff[slot] : 0.0; }
    double PG_dGetToolOffset(unsigned char slot) const { return slot < kSlots ? m_daToolOff[slot] : 0.0; }
    double PG_dGetReposOffset(unsigned char slot) const { return slot < kSlots ? m_daReposOff[slot] : 0.0; }
    int PG_nGetPunchMode() const { return m_nStitch; }
    double PG_dGetSymmetryPos(int axis) const { return axis == 0 ? m_dSymX : m_dSymY; }
    void PG_vSetSymmetryPositions(double x, double y) {
        m_dSymX = x;
        m_dSymY = y;
    }

    // The current part's offset of X (0) and Y (1) while multiple parts are laid out.
    double PG_dGetPartOffset(int axis) const { return axis == 0 ? m_daPartOff[0] : m_daPartOff[1]; }
    // The point G92 recorded, where G50 returns to.
    double PG_dGetZeroReturn(int axis) const { return axis == 0 ? m_daZeroRet[0] : m_daZeroRet[1]; }

private:
    void PG_vInitPunchState();
    int PG_nSymmetry() const;
    NCT_CExecutor* PG_pNctExe() const { return dynamic_cast<NCT_CExecutor*>(m_pExe); }
    // A length word of the block, converted; false when absent.
    bool PG_bLength(char letter, double& value) const;
    // One part of the layout along X (rowsAlongX) or Y; the order is the block's Q.
    unsigned char PG_bNextPart(bool rowsAlongX);
    // The pattern origin: the block's X and Y (or where the tool stands) in the unmirrored frame of the
    // part; a block without X and Y adds the pattern offset. Reading it clears the offset.
    void PG_vGetCenterPos(double& cx, double& cy);
    // One stroke of a pattern: its punch bytes (b as PG_vNctPreGenInit takes it) and the plane move.
    unsigned char PG_bStroke(double x, double y, char b, bool last, char c = 0);
    // The last stroke of a nibbling line or arc: it ends the run unless stitch codes or the next block
    // carry it on.
    unsigned char PG_bLastNibbleStroke(double x, double y);
    // A pattern block that is not active: the explicit origin is given up (1).
    unsigned char PG_bPatternIdle();
    // True when the block gives X or Y: its pattern starts there, not at the previous pattern's origin.
    bool PG_bGivesPlanePosition() const;
    // The tool turn of a pattern's C word (a one-axis move without stroke).
    unsigned char PG_bTurnTool(double angle);
    // The end of a pattern: back behind a pattern call, and the tool back to 0 when it was turned.
    unsigned char PG_bEndPattern(bool turned);
    // The grids of G36 (rows along X) and G37.
    unsigned char PG_bGrid(bool rowsAlongX);
    // The arcs of G68 (nibbling) and G78, the lines of G69 (nibbling) and G79.
    unsigned char PG_bAlongArc(bool nibble);
    unsigned char PG_bAlongLine(bool nibble);

    // A move of one slot to a work position without stroke, past symmetry and parts (the machine moves).
    unsigned char PG_bPunchAxisMove(unsigned char slot, double target);
    // An auxiliary record with the M code of a machine-data double (none when it names no M code).
    unsigned char PG_bAuxMCode(int index);
    // G27 and G25 (shift: Y lowered by the return stroke only).
    unsigned char PG_bReposition(bool shift);
    // The multiple-part base, tool and repositioning offsets of every slot cleared, the totals
    // published and the work positions taken from the machine.
    void PG_vClearPunchOffsets();
    // A value for an offset setter: diameter to radius; false (block refused) when it is out of reach.
    bool PG_bSetterValue(unsigned char letter, unsigned char slot, double& value);

    // The punch-press value of 6.4 that the constructor and every reset restore.
    static constexpr double kPunchDefault = 6.4;

    double m_dPunchDefault = kPunchDefault;
    // Per-slot offsets of the punch-press commands, part of every slot's total offset; a reset keeps them.
    double m_daMultiOff[kSlots] = {}; // multiple-part base offset (G98 X, Y)
    double m_daToolOff[kSlots] = {};  // tool offset (the tool table's X and Y offsets)
    double m_daReposOff[kSlots] = {}; // repositioning offset (G27, G25)
    // Pending and one-shot offsets of X and Y, taken into the next incremental word.
    double m_daPendOff[2] = {};
    double m_daOneShotOff[2] = {};
    // Symmetry positions of X and Y (G73).
    double m_dSymX = 0.0;
    double m_dSymY = 0.0;
    // Multiple-part layout (G98): pitches and part counts along X and Y; the active flag (1 rows along X,
    // 2 rows along Y), the serpentine direction, the current part's indices and its offset of X and Y.
    double m_daPitch[2] = {};
    int m_naCount[2] = {};
    int m_nMultiActive = 0;
    int m_nDirection = 1;
    int m_naPart[2] = {};
    double m_daPartOff[2] = {};
    // Pattern offset of X and Y, left by a pattern for the next one without a position of its own.
    double m_daPatternOff[2] = {};
    // Explicit pattern origin (G72) with its flag; the zero-return point G92 records for G50.
    double m_daOrigin[2] = {};
    int m_nOriginSet = 0;
    double m_daZeroRet[2] = {};
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using NCT_CInterpreter = IPR_TDialect<NCT_CParser, NCT_CExecutor, NCT_CPathGen, NCT_kDialectNo>;
