// Reference-point returns (G27 check, G28 return, G29 return from the reference point, G30 to the 2nd,
// 3rd or 4th reference point) and the stored stroke limits (G22 on with its limits; G23 off beside the
// base bodies).
//
// Every return goes through an intermediate point, the block's programmed position, as a positioning
// record of its own; its machine positions are kept so that G29 can come back through them. The reference
// point itself is machine zero (G28) or a machine position of the axis' parameters (G30).
#include "PG_CPathGen.h"

#include "IPR_TResult.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_MapIndex.h"

#include <cmath>

namespace A = MAP_Atomic;
namespace M = PG_Map;

namespace {

// Letters of the stroke limits: I, J, K go with X, Y, Z (slots 0, 1, 2).
constexpr unsigned char kaStrokeFirst[3] = {'I' - 'A', 'J' - 'A', 'K' - 'A'};
constexpr unsigned char kaStrokeSecond[3] = {'X' - 'A', 'Y' - 'A', 'Z' - 'A'};
constexpr int kStrokeSlots = 3;

// G30 without P goes to the 2nd reference point.
constexpr int kDefaultRefPoint = 2;

} // namespace

// The block's programmed point as one positioning record; its machine positions are the intermediate
// point of the return.
unsigned char PG_CPathGen::PG_bGenIntermediatePoint() {
    PG_vGenInit(1);
    PG_vSetFullCommandPos(0);
    PG_vSetFullWorkPos(0);
    PG_vGenFullGoWorkPos();
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

unsigned char PG_CPathGen::PG_bRetRef(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() != 1) return 0;
    unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    r = PG_bGenIntermediatePoint();
    if (r != 1) return r;
    PG_vSetInterMachPos();
    PG_vGenInit(1);
    for (int i = 0; i < kAxes; ++i)
        PG_vGenRefPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i]);
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

unsigned char PG_CPathGen::PG_bRetRefChk(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() != 1) return 0;
    unsigned char r = PG_bGenIntermediatePoint();
    if (r != 1) return r;
    r = PG_bWaitEOM();
    if (r != 1) return r;
    return PG_bEtcChkMachPos();
}

unsigned char PG_CPathGen::PG_bFromRef(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() != 1) return 0;
    unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    PG_vGenInit(1);
    PG_vGenInterMachPos();
    r = PG_bGenFrame(-1, 1, 1, 1, 1);
    if (r != 1) return r;
    return PG_bGenIntermediatePoint();
}

unsigned char PG_CPathGen::PG_bRet234(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() != 1) return 0;
    unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    r = PG_bGenIntermediatePoint();
    if (r != 1) return r;
    PG_vSetInterMachPos();
    PG_vGenInit(1);
    for (int i = 0; i < kAxes; ++i)
        PG_vGen234Pos(m_ucaAxisLetter[i], m_ucaAxisSlot[i], 'P' - 'A');
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

void PG_CPathGen::PG_vGenRefPos(unsigned char letter, unsigned char slot) {
    if (PG_ucGetTypeGD(letter, 0) != 0) PG_vGenMachPos(slot, 0.0);
}

void PG_CPathGen::PG_vGen234Pos(unsigned char letter, unsigned char slot, unsigned char pLetter) {
    if (PG_ucGetTypeGD(letter, 0) == 0) return;
    const int point = PG_ucGetTypeGD(pLetter, 0) != 0
                          ? PG_nTrunc(PG_dGetDataGD(pLetter, 0), 0.0, kDefaultRefPoint)
                          : kDefaultRefPoint;
    const int table = point == 3 ? M::kdRefPoint3 : point == 4 ? M::kdRefPoint4 : M::kdRefPoint2;
    int axis = 0;
    double target = 0.0;
    if (PG_bEtcFindAxis(slot, axis) && axis >= 0 && axis < MAP_Layout::kAxes) {
        target = PG_dSys(table + axis + M::kKind2Stride * m_ucPath);
        if (!std::isfinite(target)) target = 0.0; // a damaged parameter never becomes a move
    }
    PG_vGenMachPos(slot, target);
}

unsigned char PG_CPathGen::PG_bStrokeOn(unsigned char arg) {
    if (!arg) return 1;
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    if (m_pMap) A::vStore(PG_rSys(M::kdStrokeOff + M::kKind2Stride * m_ucPath), 0.0);
    for (int s = 0; s < kStrokeSlots; ++s) {
        // A limit the block leaves alone keeps its stored value.
        if (m_pMap) {
            const double low = PG_dSys(M::kdStrokeLow0 + 2 * s + M::kKind2Stride * m_ucPath);
            const double high = PG_dSys(M::kdStrokeLow0 + 2 * s + 1 + M::kKind2Stride * m_ucPath);
            m_daStrokeLow[s] = std::isfinite(low) ? low : 0.0;
            m_daStrokeHigh[s] = std::isfinite(high) ? high : 0.0;
        }
        PG_vSetStrokeRange(static_cast<unsigned char>(s), PG_ucGetTypeGD(kaStrokeFirst[s], 0),
                           PG_ucGetTypeGD(kaStrokeSecond[s], 0), PG_dGetDataGD(kaStrokeFirst[s], 0),
                           PG_dGetDataGD(kaStrokeSecond[s], 0));
        // The limits are published where the stroke check and the screens read them.
        if (m_pMap) {
            A::vStore(PG_rSys(M::kdStrokeLow0 + 2 * s + M::kKind2Stride * m_ucPath), m_daStrokeLow[s]);
            A::vStore(PG_rSys(M::kdStrokeLow0 + 2 * s + 1 + M::kKind2Stride * m_ucPath), m_daStrokeHigh[s]);
        }
    }
    return 1;
}
