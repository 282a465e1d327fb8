// The reference return of manual mode 3: per axis, the reference (machine zero) is established on the jog
// button in the reference direction, by the dog type (the interpolator approaches the deceleration dog
// G25, leaves it slowly, searches the position loop's grid marker and moves the reference shift) or by
// the drive type (approach to the drive-reported dog, rest, the drive's own reference search, the
// shift); and on the PLC's request G28-G31 the axis returns to reference point 1-4.
//
// The reference set-up (direction of count and offset into IP_BUF, the positions set to zero) is shared
// with the reference sequence of the positioning generator.
#pragma once

#include "IPO_CManualBase.h"

namespace IPO_Ref {
// Kind-2 parameters (S index - 12268, + axis).
inline constexpr int kK2Speed1 = 14155 - 12268; // approach; its sign is the reference direction
inline constexpr int kK2Speed2 = 14187 - 12268; // after the dog
inline constexpr int kK2Speed3 = 14219 - 12268; // grid search
inline constexpr int kK2ShiftSpeed = 14251 - 12268;
inline constexpr int kK2Shift = 14283 - 12268;     // reference shift
inline constexpr int kK2SkipDog = 14041 - 12268;   // non-zero: start at the grid search (dog) / rest (drive)
inline constexpr int kK2GridLimit = 14315 - 12268; // grid-search distance limit, above 1e-6
inline constexpr int kK2Point2 = 14365 - 12268;    // points 2, 3, 4 (point 1 is 0)
inline constexpr int kK2Point3 = 14397 - 12268;
inline constexpr int kK2Point4 = 14429 - 12268;
inline constexpr int kApMethod = 25; // axis parameter: 0 dog type, otherwise drive type (S[54293 + 500 a])
// Signals.
inline constexpr int kGwDog = 25;        // bit = axis: deceleration dog
inline constexpr int kFwRefRun = 16;     // bit = axis: reference return in progress
inline constexpr int kAlarmBitGrid = 13; // of the axis's alarm word: grid marker not found
// Status doubles (+ 2000 x channel + axis 0..2).
inline constexpr int kdDogState = 72047;
inline constexpr int kdPointState = 72050;
// Backup map, kind 6 (+ axis): the reference of an absolute axis kept.
inline constexpr int kBkRefKept = 483;
inline constexpr int kRefKindAbsolute = 1;
inline constexpr int kPoints = 4;
} // namespace IPO_Ref

// Direction of count and reference offset of an axis whose reference is established; its command
// positions become zero and its zero offset the shift.
void IPO_vReferenceSetUp(IPO_TContext& c, int nAxis, double dShift, double dSpeed3);

// Where the axis stands from its grid marker: once it has latched the marker the position loop counts the
// axis from it, and its command count is where the axis comes to rest. The reference shift is moved from
// the marker, not from where the hold on the marker stopped the axis, so that the axis ends on its
// reference point and reads 0.
double IPO_dFromMarker(const IPO_TContext& c, int nAxis);

class IPO_CRefReturn : public IPO_CManualBase {
public:
    explicit IPO_CRefReturn(IPO_TContext* pCtx);
    void IPO_vReset();
    void IPO_vRun();
    void IPO_vSelectMethod();
    int IPO_nDogState(int a) const { return m_naDogState[a]; }
    int IPO_nDriveState(int a) const { return m_naDriveState[a]; }
    int IPO_nPointState(int a) const { return m_naPointState[a]; }
    int IPO_nSelectedPoint(int a) const { return m_naPoint[a]; }

private:
    void vLoadParam();
    bool bStartEdge(int a);
    void vDogReturn(int a);
    void vDriveReturn(int a);
    void vPointReturn(int a);
    bool bShiftMove(int a);
    void vSetUp(int a);
    void vKeepReference(int a, double dValue);
    void vRefRun(int a, int nOn);
    bool bInUse(int a) const;

    int m_naPrevJog[32];
    int m_naDogState[32];
    double m_daaSpeed[32][3];
    double m_daShiftLeft[32];
    double m_daShift[32];
    double m_daShiftSpeed[32];
    int m_naArmed[32];
    double m_daSearchStart[32];
    int m_naShiftAimed[32]; // 1 once the shift is measured from the marker (the axis at rest after the hold)
    int m_naDriveState[32];
    int m_naMethod[32];
    int m_naaPrevPoint[4][32];
    int m_naPoint[32];
    int m_naPointState[32];
    double m_daPointLeft[32];
    double m_daPointSpeed[32];
};
