// Coordinate systems, offsets and planes of the path generator.
//
// Programmed positions are work coordinates; the ring receives machine positions. The difference per axis
// slot is the sum of six offset components (work coordinates, external shift, tool length, local, tool
// geometry, tool wear). Each component is mirrored in the backup map so that it survives a power cycle,
// and the total of each machine axis is published in the system map for the position display. When a
// component changes, the tool does not move: the slot's work positions are re-derived from its machine
// position, and the next programmed position moves it in the new system.
//
// A tool-path channel works on the same maps as the machine. Its offsets stay in the object: it never
// writes the backup copies, the published totals or the G92 spindle value, which belong to the machine.
#include "EXE_CExecutor.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_CPathGen.h"
#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"
#include "la_Compare.h"

#include <cmath>

namespace {

namespace OL = PG_OffsetLayout;
namespace A = MAP_Atomic;

// Letters by number.
constexpr unsigned char kLetterS = 'S' - 'A';

// Plane table: for G17, G18, G19 the indices (0 X, 1 Y, 2 Z) of the first, second and third axis; the
// arc-centre letters follow the same order (I with X, J with Y, K with Z).
constexpr int kPlaneAxes[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};

// Under cylindrical interpolation the rotary axis may replace X (0), Y (1) or Z (2) of the plane; each
// plane accepts only its own two plane axes.
bool bPlaneAccepts(int plane, int replaced) {
    switch (plane) {
    case 0:
        return replaced == 0 || replaced == 1;
    case 1:
        return replaced == 0 || replaced == 2;
    case 2:
        return replaced == 1 || replaced == 2;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Sum of the components

void PG_CPathGen::PG_vSetOffsetTPG(double x, double y, double z) {
    // The tool-path screen sets them from its own thread while the worker may be reading them.
    const double v[3] = {x, y, z};
    for (int s = 0; s < 3; ++s)
        A::vStore(m_daDispOffset[s], std::isfinite(v[s]) ? v[s] : 0.0);
}

double PG_CPathGen::PG_dGetOffset(unsigned char slot, char source) {
    if (slot >= kSlots) return 0.0;
    if (m_ucGraphics) return A::dLoad(m_daDispOffset[slot]);
    double sum = 0.0;
    if (source != 0 && !m_pBMap) return sum;
    if (source == 0) {
        for (int c = kOffsetComps - 1; c >= 0; --c)
            sum += m_daOffset[c][slot];
    } else {
        for (int c = kOffsetComps - 1; c >= 0; --c) {
            const double v = A::dLoad(PG_rBak(OL::nBakOffset(0, c, slot)));
            // A damaged backup copy would put every later position of the axis out of reach.
            sum += std::isfinite(v) ? v : 0.0;
        }
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------------------
// The common tail of a component change

void PG_CPathGen::PG_vPutBakOffset(int component, unsigned char slot) {
    if (m_ucGraphics || !m_pBMap || component < 0 || component >= kOffsetComps || slot >= kSlots) return;
    A::vStore(PG_rBak(OL::nBakOffset(0, component, slot)), m_daOffset[component][slot]);
}

void PG_CPathGen::PG_vPutTotalOffset(unsigned char slot) {
    if (m_ucGraphics || !m_pMap || slot >= kSlots) return;
    int axis = 0;
    if (!PG_bEtcFindAxis(slot, axis) || axis < 0 || axis >= MAP_Layout::kAxes) return;
    A::vStore(PG_rSys(MAP_Layout::nTotalOffset(m_ucPath, axis)), PG_dGetOffset(slot, 0));
}

void PG_CPathGen::PG_vDeriveWorkPos(unsigned char slot) {
    if (slot >= kSlots) return;
    const double work = m_daMachPos[slot] - PG_dGetOffset(slot, 0);
    m_daWorkPos[slot] = work;
    m_daMSEndPos[slot] = work;
    m_daPlainEndPos[slot] = work;
    m_daEndPos[slot] = work;
}

void PG_CPathGen::PG_vSetOffsetComp(int component, unsigned char slot, double value, char add) {
    if (component < 0 || component >= kOffsetComps || slot >= kSlots) return;
    if (add)
        m_daOffset[component][slot] += value;
    else
        m_daOffset[component][slot] = value;
    PG_vPutBakOffset(component, slot);
    PG_vPutTotalOffset(slot);
    PG_vDeriveWorkPos(slot);
}

// ---------------------------------------------------------------------------------------------------------
// Component setters

void PG_CPathGen::PG_vSetCoordOff(unsigned char slot, double value, char add) {
    PG_vSetOffsetComp(OL::kWorkCoord, slot, value, add);
}

void PG_CPathGen::PG_vSetTLenOff(unsigned char slot, double value) {
    PG_vSetOffsetComp(OL::kToolLen, slot, value, 0);
}

void PG_CPathGen::PG_vSetGeoOff(unsigned char slot, double value, char add) {
    PG_vSetOffsetComp(OL::kToolGeo, slot, value, add);
}

void PG_CPathGen::PG_vSetWearOff(unsigned char slot, double value) {
    PG_vSetOffsetComp(OL::kToolWear, slot, value, 0);
}

void PG_CPathGen::PG_vSetLocalCoord(unsigned char letter, unsigned char slot) {
    const unsigned char type = PG_ucGetTypeGD(letter, 0);
    if (type == 0) return;
    // The local origin is a position of the work system: absolute and incremental words alike.
    double v = PG_dGetDataGD(letter, 0);
    PG_vCvtDiaToRad(letter, v);
    PG_vCvtLengthDim(v, type);
    PG_vSetOffsetComp(OL::kLocal, slot, v, 0);
}

void PG_CPathGen::PG_vSetFullLocalCoord() {
    for (int i = 0; i < kAxes; ++i)
        PG_vSetLocalCoord(m_ucaAxisLetter[i], m_ucaAxisSlot[i]);
}

void PG_CPathGen::PG_vSetFullShtOff() {
    const bool enabled = la_bIsEQ(PG_dSys(OL::nExtShiftEnable(m_ucParamPath)), 1.0);
    for (int slot = 0; slot < kAxes; ++slot) {
        double v = enabled ? PG_dSys(OL::nExtShift(m_ucParamPath, slot)) : 0.0;
        if (!std::isfinite(v)) v = 0.0;
        const bool changed = m_daOffset[OL::kExtShift][slot] != v;
        m_daOffset[OL::kExtShift][slot] = v;
        // The work coordinate setters that follow publish the totals of their slots; a slot they leave
        // alone (an axis absent from a G92 block) is kept consistent here.
        if (changed) {
            PG_vPutTotalOffset(static_cast<unsigned char>(slot));
            PG_vDeriveWorkPos(static_cast<unsigned char>(slot));
        }
    }
    for (int slot = 0; slot < kSlots; ++slot)
        PG_vPutBakOffset(OL::kExtShift, static_cast<unsigned char>(slot));
}

void PG_CPathGen::PG_vSetFullCoordOff(int tableIndex) {
    PG_vSetFullShtOff();
    for (int i = 0; i < kAxes; ++i) {
        const unsigned char slot = m_ucaAxisSlot[i];
        PG_vSetCoordOff(slot, PG_dTable(OL::nWorkCoordTable(m_ucParamPath, tableIndex, slot)), 0);
    }
}

void PG_CPathGen::PG_vSetWorkCoord(unsigned char letter, unsigned char slot) {
    const unsigned char type = PG_ucGetTypeGD(letter, 0);
    if (type == 0 || slot >= kSlots) return;
    double v = PG_dGetDataGD(letter, 0);
    PG_vCvtDiaToRad(letter, v);
    PG_vCvtLengthDim(v, type);
    PG_vCvtMSPos(slot, v);
    // The tool's present machine position is to read v in the new system.
    m_daOffset[OL::kWorkCoord][slot] = m_daMachPos[slot] - v;
    PG_vPutBakOffset(OL::kWorkCoord, slot);
    PG_vPutTotalOffset(slot);
    const double work = m_ucGraphics ? v : m_daMachPos[slot] - PG_dGetOffset(slot, 0);
    m_daWorkPos[slot] = work;
    m_daMSEndPos[slot] = work;
    m_daPlainEndPos[slot] = work;
    m_daEndPos[slot] = work;
}

void PG_CPathGen::PG_vSetFullWorkCoord() {
    PG_vSetFullShtOff();
    for (int i = 0; i < kAxes; ++i)
        PG_vSetWorkCoord(m_ucaAxisLetter[i], m_ucaAxisSlot[i]);
}

void PG_CPathGen::PG_vSetFullCoordOffCancel(char keepPositions) {
    for (int slot = 0; slot < kSlots; ++slot) {
        m_daOffset[OL::kWorkCoord][slot] = 0.0;
        m_daOffset[OL::kExtShift][slot] = 0.0;
        PG_vPutBakOffset(OL::kWorkCoord, static_cast<unsigned char>(slot));
        PG_vPutBakOffset(OL::kExtShift, static_cast<unsigned char>(slot));
    }
    if (PG_bParamOn(OL::nCancelLoadsHome(0))) {
        // Only the nine axis slots have a home value; the double after them is the first of the M codes
        // that wait for the end of motion, not an offset.
        for (int slot = 0; slot < kAxes; ++slot) {
            const double home = PG_dSys(OL::nCancelHome(m_ucParamPath, slot));
            m_daOffset[OL::kWorkCoord][slot] = std::isfinite(home) ? -home : 0.0;
            PG_vPutBakOffset(OL::kWorkCoord, static_cast<unsigned char>(slot));
        }
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        PG_vPutTotalOffset(static_cast<unsigned char>(slot));
        if (!keepPositions) PG_vDeriveWorkPos(static_cast<unsigned char>(slot));
    }
}

void PG_CPathGen::PG_vInitCoordOff() {
    if (m_ucGraphics || PG_bParamOn(PG_Map::kdStartCancel)) {
        PG_vSetFullCoordOffCancel(1);
        return;
    }
    if (!m_pBMap) return;
    for (int c = 0; c < kOffsetComps; ++c)
        for (int slot = 0; slot < kSlots; ++slot) {
            double& bak = PG_rBak(OL::nBakOffset(0, c, slot));
            double v = A::dLoad(bak);
            // A damaged copy (not a number) is not brought back: the component starts at 0 and the
            // copy is repaired, so the axis stays reachable.
            if (!std::isfinite(v)) {
                v = 0.0;
                A::vStore(bak, v);
            }
            m_daOffset[c][slot] = v;
        }
    for (int slot = 0; slot < kSlots; ++slot)
        PG_vPutTotalOffset(static_cast<unsigned char>(slot));
}

// ---------------------------------------------------------------------------------------------------------
// G codes

unsigned char PG_CPathGen::PG_bWCoordN(int n) {
    // Offsets change only when the queued motion has ended, so that the machine positions of the
    // re-derivation are the real ones.
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_daOffset[OL::kLocal][slot] = 0.0;
        PG_vPutBakOffset(OL::kLocal, static_cast<unsigned char>(slot));
    }
    if (!PG_bIsTurning())
        for (int slot = 0; slot < kSlots; ++slot) {
            m_daOffset[OL::kToolGeo][slot] = 0.0;
            m_daOffset[OL::kToolWear][slot] = 0.0;
        }
    PG_vSetFullCoordOff(OL::nWorkCoordTableIndex(n));
    m_nCoordChange = 1;
    return 1;
}

unsigned char PG_CPathGen::PG_bWCoord1(unsigned char) {
    return PG_bWCoordN(1);
}
unsigned char PG_CPathGen::PG_bWCoord2(unsigned char) {
    return PG_bWCoordN(2);
}
unsigned char PG_CPathGen::PG_bWCoord3(unsigned char) {
    return PG_bWCoordN(3);
}
unsigned char PG_CPathGen::PG_bWCoord4(unsigned char) {
    return PG_bWCoordN(4);
}
unsigned char PG_CPathGen::PG_bWCoord5(unsigned char) {
    return PG_bWCoordN(5);
}
unsigned char PG_CPathGen::PG_bWCoord6(unsigned char) {
    return PG_bWCoordN(6);
}

unsigned char PG_CPathGen::PG_bWCoordOff(unsigned char) {
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    PG_vSetFullCoordOffCancel(0);
    m_nCoordChange = 1;
    return 1;
}

unsigned char PG_CPathGen::PG_bWorkCoord(unsigned char arg) {
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    // G50 S of the turning dialects (and G92 S) is kept for the spindle-speed limit.
    if (PG_bHasAction(EXE_MC_SPINDLE) && !m_ucGraphics && m_pMap)
        A::vStore(PG_rSys(OL::nCoordSetSpindle(m_ucPath)), PG_dGetDataGD(kLetterS, 0));
    if (arg == 0) return 1;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_daOffset[OL::kLocal][slot] = 0.0;
        PG_vPutBakOffset(OL::kLocal, static_cast<unsigned char>(slot));
    }
    PG_vSetFullWorkCoord();
    m_nCoordChange = 1;
    return 1;
}

unsigned char PG_CPathGen::PG_bLocalCoord(unsigned char arg) {
    if (arg == 0) return 1;
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    PG_vSetFullLocalCoord();
    m_nCoordChange = 1;
    return 1;
}

unsigned char PG_CPathGen::PG_bMachCoord(unsigned char arg) {
    if (arg == 0) return 1;
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    // A G53 block with a feed word moves at that feed, otherwise at rapid; no offset changes.
    PG_vGenInit(PG_ucGetTypeGD('F' - 'A', 0) != 0 ? 2 : 1);
    PG_vGenFullGoMachPos();
    m_ucBlockMotion = 1;
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Planes

void PG_CPathGen::PG_vSetRotPlane(unsigned char a1, unsigned char a2, unsigned char a3, unsigned char s1,
                                  unsigned char s2, unsigned char s3, unsigned char c1, unsigned char c2,
                                  unsigned char c3) {
    m_tPlane = PG_TPlane{{a1, a2, a3}, {s1, s2, s3}, {c1, c2, c3}};
}

void PG_CPathGen::PG_vSetNextRotPlane(unsigned char a1, unsigned char a2, unsigned char a3, unsigned char s1,
                                      unsigned char s2, unsigned char s3, unsigned char c1, unsigned char c2,
                                      unsigned char c3) {
    m_tNextPlane = PG_TPlane{{a1, a2, a3}, {s1, s2, s3}, {c1, c2, c3}};
}

void PG_CPathGen::PG_vSelectPlane(int plane) {
    if (plane < 0 || plane > 2) return;
    unsigned char axis[3], slot[3], centre[3];
    for (int k = 0; k < 3; ++k) {
        const int i = kPlaneAxes[plane][k];
        axis[k] = m_ucaAxisLetter[i];
        slot[k] = m_ucaAxisSlot[i];
        centre[k] = m_ucaCentreLetter[i];
    }
    // Cylindrical interpolation: the rotary axis of the mode takes the place of the plane axis that the
    // parameter names. A parameter naming an axis outside this plane leaves the plane as it was.
    if (PG_usModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER) {
        const unsigned char rotary = m_ucaCylLetter[0];
        const int replaced = PG_nTrunc(PG_dParam(PG_Map::kdCylPlaneAxis), 1e-7, -1);
        if (rotary >= 26 || !bPlaneAccepts(plane, replaced)) return;
        for (int k = 0; k < 3; ++k)
            if (kPlaneAxes[plane][k] == replaced) {
                axis[k] = rotary;
                slot[k] = PG_ucGetAxis(rotary);
            }
    }
    PG_vSetRotPlane(axis[0], axis[1], axis[2], slot[0], slot[1], slot[2], centre[0], centre[1], centre[2]);
}

void PG_CPathGen::PG_vPlaneXY(unsigned char) {
    PG_vSelectPlane(0);
}
void PG_CPathGen::PG_vPlaneZX(unsigned char) {
    PG_vSelectPlane(1);
}
void PG_CPathGen::PG_vPlaneYZ(unsigned char) {
    PG_vSelectPlane(2);
}

// ---------------------------------------------------------------------------------------------------------
// Inch and metric input; modes that act only through their modal groups

void PG_CPathGen::PG_vInch(unsigned char) {
    if (m_pMap) A::vStore(PG_rSys(PG_Map::kdInchInput + PG_Map::kKind3Stride * m_ucPath), 1.0);
}
void PG_CPathGen::PG_vMetric(unsigned char) {
    if (m_pMap) A::vStore(PG_rSys(PG_Map::kdInchInput + PG_Map::kKind3Stride * m_ucPath), 0.0);
}

// The spindle-speed mode, the distance mode and the feed mode are read from their modal groups by the
// handlers that need them.
void PG_CPathGen::PG_vRPM(unsigned char) {}
void PG_CPathGen::PG_vMPM(unsigned char) {}
void PG_CPathGen::PG_vAbsolute(unsigned char) {}
void PG_CPathGen::PG_vIncremental(unsigned char) {}
void PG_CPathGen::PG_vMMPM(unsigned char) {}
void PG_CPathGen::PG_vMMPR(unsigned char) {}
