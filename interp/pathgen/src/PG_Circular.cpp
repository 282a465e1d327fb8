// Circular blocks of the path generator: G02/G03 with the centre from I, J, K or from the radius R, the
// helical form (the axes off the plane move linearly in the same record), the spiral of straight records
// that replaces an arc whose start and end radius differ, the three-point arc, the centre check with its
// optional correction, and the arc mover that the chamfer, corner and compensation code write arcs with.
//
// The interpolator draws an arc from its record: the end positions, the centre relative to the record's
// start (machine coordinates), the plane, the direction and the full-circle flag.
#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "GEO_Arc.h"
#include "MapLayout.h"
#include "PG_CPathGen.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>

namespace {

// Arc radius tolerance (per path) and the switch of the centre correction (one value for all paths).
constexpr int kdArcTolerance = PG_Map::L::nKind1(0, 151);
constexpr int kdCentreCorrection = PG_Map::L::nKind1(0, 171);
static_assert(kdArcTolerance == 10919 && kdCentreCorrection == 10939);
// The arc radius tolerance never goes below 0.01 mm: a smaller (or damaged) parameter would refuse arcs
// whose end point is merely rounded to the least input increment.
constexpr double kMinTolerance = 0.01;

// Errors of this module.
// no arc of that radius / no circle through the points
constexpr unsigned char kErrArcGeometry = ERR_ARC_GEOMETRY;
constexpr unsigned char kErrArcRadius = ERR_ARC_RADIUS; // start and end radius differ, or one of them is 0

// Fields of a circular record. Kind 3 keeps them after the per-axis amounts; the polar (7) and
// cylindrical (6) kinds, whose amounts start 8 bytes later, further on.
constexpr std::size_t kbCentre3 = PG_TAutoFIFO::kbArcCentre; // 984 + 8 x slot
constexpr std::size_t kbDir3 = 1064;
constexpr std::size_t kbPlane3 = 1065;
constexpr std::size_t kbFullCircle3 = 1072;
constexpr std::size_t kbCentre67 = PG_TAutoFIFO::kbCylSecond; // 992 + 8 x slot
constexpr std::size_t kbDir67 = 1072;
constexpr std::size_t kbPlane6 = 1073;
static_assert(kbCentre3 == 984 && kbCentre67 == 992);
static_assert(kbDir3 > PG_TAutoFIFO::kbArcCentre + 8 * 9 && kbPlane3 < PG_TAutoFIFO::kbExactStopArc);
static_assert(kbFullCircle3 >= PG_TAutoFIFO::kbArcWord + 4);

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kTiny = 1e-6; // record distances and centres below this count as zero

// Spiral of straight records (start and end radius differ by more than the tolerance): the interpolator
// draws only true arcs, so the spiral is cut into chords. Each record is a chord of the larger radius R
// whose sagitta (the distance from the chord's middle to the arc) is kSpiralSagitta = 0.005 mm: the path
// never strays further than that from the programmed curve, and a larger radius gets longer chords rather
// than more records. For a chord of half angle a on radius R, cos a = (R - e) / R, so
//     a = atan2(sqrt(R^2 - (R - e)^2), R - e) = atan2(sqrt(2 R e - e^2), R - e),
// and the step is 2 a; with e = 0.005 this reads sqrt(0.01 R - 0.000025). On a radius smaller than e the
// formula has no chord; the step never drops below kSpiralMinStep rad (about 0.29 degrees), which also
// bounds the record count of one block (at most 2 pi / 0.005, about 1257 records per turn).
constexpr double kSpiralSagitta = 0.005;
constexpr double kSpiralMinStep = 0.005;
// A start radius more than 1 um above the end radius makes the spiral run inwards.
constexpr double kSpiralShrink = 0.001;
// Cross products of the start and end vectors up to these count as "start and end in one line", so that a
// rounding of the cross product cannot turn a half circle into the long way round; the spiral and the
// centre correction each keep their own bound.
constexpr double kSpiralCollinear = 1e-5;
constexpr double kCorrectionCollinear = 0.001;
// A centre on the start point is moved 0.0001 (0.1 um, a tenth of the least input increment) off it, so
// that the interpolator has a radius to draw and the end point stays within any input's precision.
constexpr double kCentreNudge = 0.0001;

constexpr unsigned char kAttrIncremental = 2;
constexpr unsigned char kTypeDecimalPoint = 2;

// Cosine clamped into acos's domain, with the margins the sweep computations use.
double clampCosine(double c) {
    if (c > 0.999999999) return 1.0;
    if (c < -0.999999999) return -1.0;
    return c;
}

double cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

std::uint8_t planeCode(std::uint16_t modal) {
    switch (modal) {
    case EXE_MC_PLANE_ZX:
        return 1;
    case EXE_MC_PLANE_YZ:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Helpers

double PG_CPathGen::PG_dArcTolerance() const {
    const double t = PG_dParam(kdArcTolerance);
    // A missing or damaged value must not make every arc exact (or none).
    return std::isfinite(t) && t >= kMinTolerance ? t : kMinTolerance;
}

double PG_CPathGen::PG_dNextEndPos(unsigned char letter, unsigned char slot) const {
    if (slot >= kSlots) return 0.0;
    const double current = m_daEndPos[slot];
    const unsigned char type = PG_ucGetTypeGD(letter, 1);
    if (type == 0) return current;
    double v = PG_dGetDataGD(letter, 1);
    PG_vCvtDiaToRad(letter, v);
    PG_vCvtLengthDim(v, type);
    char mode = 1;
    PG_vGetIncAbs(letter, mode, 1);
    double pos = mode == 2 ? current + v : v;
    PG_vCvtMSPos(slot, pos);
    return pos;
}

void PG_CPathGen::PG_vPutArcFields(char dir, bool fullCircleCheck) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return;
    const std::uint8_t plane = planeCode(PG_usModal(EXE_GM_PLANE));
    const std::uint8_t d = static_cast<std::uint8_t>(static_cast<std::int8_t>(dir));
    if (rec->ucKind == PG_BK_CIRCULAR) {
        const unsigned char a = m_tPlane.ucSlot[0];
        const unsigned char b = m_tPlane.ucSlot[1];
        std::uint8_t full = 0;
        if (fullCircleCheck && a < kSlots && b < kSlots) {
            const double da = rec->rdAt(PG_TAutoFIFO::kbAmountA + 8 * a);
            const double db = rec->rdAt(PG_TAutoFIFO::kbAmountA + 8 * b);
            const double ca = rec->rdAt(kbCentre3 + 8 * a);
            const double cb = rec->rdAt(kbCentre3 + 8 * b);
            full = (std::fabs(da) < kTiny && std::fabs(db) < kTiny &&
                    (std::fabs(ca) > kTiny || std::fabs(cb) > kTiny))
                       ? 1
                       : 0;
        }
        rec->rucAt(kbPlane3) = plane;
        // The record start does not clear this byte: write it on every circular record.
        rec->rucAt(kbFullCircle3) = full;
        rec->rucAt(kbDir3) = d;
    } else if (rec->ucKind == PG_BK_CYLINDRICAL || rec->ucKind == PG_BK_POLAR) {
        if (rec->ucKind == PG_BK_CYLINDRICAL) rec->rucAt(kbPlane6) = plane;
        rec->rucAt(kbDir67) = d;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Centres

void PG_CPathGen::PG_vSetCenEndPos(unsigned char letter, unsigned char slot, char next) {
    if (slot >= kSlots) return;
    const double start = PG_dArcProgStart(slot, next);
    double centre = start;
    const unsigned char type = PG_ucGetTypeGD(letter, next);
    if (type != 0) {
        double v = PG_dGetDataGD(letter, next);
        PG_vCvtLengthDim(v, type);
        v += PG_dToolPosAdjust();
        const bool absolute =
            PG_tTraits().bAbsArcCentre && PG_cGetAtrGD(letter, next) != static_cast<char>(kAttrIncremental);
        centre = absolute ? v : start + v;
    }
    PG_vCvtMSPos(slot, centre);
    m_daArcCentre[slot] = centre;
}

void PG_CPathGen::PG_vGenCenter(unsigned char slot) {
    if (slot >= kSlots) return;
    if (m_pExe && m_pExe->EXE_rGetFlow().ucCycSeqState == 2) return;
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return;
    const std::size_t base = rec->ucKind == PG_BK_CIRCULAR ? kbCentre3 : kbCentre67;
    rec->rdAt(base + 8 * static_cast<std::size_t>(slot)) =
        m_daArcCentre[slot] + PG_dGetOffset(slot, 0) - m_daStartMachPos[slot];
}

unsigned char PG_CPathGen::PG_bEtcCalcArcCen(char dir, double start1, double start2, double end1, double end2,
                                             double radius, unsigned char slot1, unsigned char slot2,
                                             double& centre1, double& centre2, char next) {
    PG_vCvtMSRadius(slot1, slot2, radius);
    const double dx = end1 - start1;
    const double dy = end2 - start2;
    const double c = std::sqrt(dx * dx + dy * dy);
    const double t = PG_dArcTolerance();
    if ((la_bIsEQ(start1, end1) && la_bIsEQ(start2, end2)) || la_bIsLT(std::fabs(radius), c / 2.0, t) ||
        !std::isfinite(radius))
        return next ? PG_bNextError(kErrArcGeometry) : PG_bError(kErrArcGeometry);
    const double c2 = c * c;
    const double u = 4.0 * c2 * radius * radius - c2 * c2;
    const double v = la_bIsLE(u, 0.0) ? 0.0 : std::sqrt(u) / (2.0 * c2);
    const double m1 = start1 + dx / 2.0;
    const double m2 = start2 + dy / 2.0;
    const bool positive = la_bIsGE(radius, 0.0) != 0;
    if ((positive && dir == 1) || (!positive && dir == -1)) {
        centre1 = m1 + dy * v;
        centre2 = m2 - dx * v;
    } else {
        centre1 = m1 - dy * v;
        centre2 = m2 + dx * v;
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bGenCenter(unsigned char slot1, unsigned char slot2, unsigned char rLetter,
                                         char dir, char next) {
    if (slot1 >= kSlots || slot2 >= kSlots) return PG_bUnsupported();
    double radius = PG_dGetDataGD(rLetter, next);
    PG_vCvtLengthDim(radius, PG_ucGetTypeGD(rLetter, next));
    radius += PG_dToolPosAdjust();
    double s1, s2, e1, e2;
    if (next) {
        s1 = m_daEndPos[slot1];
        s2 = m_daEndPos[slot2];
        e1 = PG_dNextEndPos(m_tNextPlane.ucAxis[0], slot1);
        e2 = PG_dNextEndPos(m_tNextPlane.ucAxis[1], slot2);
    } else {
        s1 = m_daArcStart[slot1];
        s2 = m_daArcStart[slot2];
        e1 = m_daEndPos[slot1];
        e2 = m_daEndPos[slot2];
    }
    double c1 = 0.0, c2 = 0.0;
    if (PG_bEtcCalcArcCen(dir, s1, s2, e1, e2, radius, slot1, slot2, c1, c2, next) == 0) return 0;
    m_daArcCentre[slot1] = c1;
    m_daArcCentre[slot2] = c2;
    const bool collecting = m_pExe && m_pExe->EXE_rGetFlow().ucCycSeqState == 2;
    if (collecting || next) return 1;
    PG_vGenCenter(slot1);
    PG_vGenCenter(slot2);
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (rec) {
        const std::size_t base = rec->ucKind == PG_BK_CIRCULAR ? kbCentre3 : kbCentre67;
        double& r1 = rec->rdAt(base + 8 * static_cast<std::size_t>(slot1));
        const double r2 = rec->rdAt(base + 8 * static_cast<std::size_t>(slot2));
        // A centre on the start point would leave the interpolator no radius to draw.
        if (la_bIsEQ(r1, 0.0) && la_bIsEQ(r2, 0.0)) {
            r1 += kCentreNudge;
            m_daEndPos[slot1] += kCentreNudge;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// The arc of a G02/G03 record

unsigned char PG_CPathGen::PG_bGenArc(char dir) {
    const unsigned char a = m_tPlane.ucSlot[0];
    const unsigned char b = m_tPlane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return PG_bUnsupported();
    if (PG_ucGetTypeGD(m_ucRadiusLetter, 0) != 0) {
        if (PG_bGenCenter(a, b, m_ucRadiusLetter, dir, 0) == 0) return 0;
    } else {
        PG_vSetCenEndPos(m_tPlane.ucCentre[0], a, 0);
        PG_vSetCenEndPos(m_tPlane.ucCentre[1], b, 0);
        PG_vSetRotCenEndPos(0);
        PG_vGenCenter(a);
        PG_vGenCenter(b);
    }
    // A centre (from I, J, K or R) beyond every word (only a macro variable gets it there) would put an arc
    // of no sense into the record: refused as every such value is. The axis's reach is no bound here: a
    // gentle arc has its centre far off the travel.
    if (!PG_bValueInRange(m_daArcCentre[a]) || !PG_bValueInRange(m_daArcCentre[b]))
        return PG_bError(ERR_ADDRESS_DATA);
    // A mirrored plane axis reverses the sense of travel.
    char d = dir;
    if (m_ucaMirror[a]) d = static_cast<char>(-d);
    if (m_ucaMirror[b]) d = static_cast<char>(-d);
    PG_vPutArcFields(d, true);
    return 1;
}

unsigned char PG_CPathGen::PG_bGenArcSpiral(char dir) {
    const unsigned char a = m_tPlane.ucSlot[0];
    const unsigned char b = m_tPlane.ucSlot[1];
    const unsigned char h = m_tPlane.ucSlot[2];
    if (a >= kSlots || b >= kSlots || h >= kSlots) return PG_bUnsupported();
    const double sx = m_daArcStart[a] - m_daArcCentre[a];
    const double sy = m_daArcStart[b] - m_daArcCentre[b];
    const double ex = m_daEndPos[a] - m_daArcCentre[a];
    const double ey = m_daEndPos[b] - m_daArcCentre[b];
    const double rs = std::sqrt(sx * sx + sy * sy);
    const double re = std::sqrt(ex * ex + ey * ey);
    const double t = PG_dArcTolerance();
    const bool zero = la_bIsEQ(rs, 0.0) || la_bIsEQ(re, 0.0);
    if (!zero && la_bIsEQ(rs, re, t)) return 1;
    // A centre on the start or the end point gives neither an arc nor a spiral to draw.
    if (zero || !std::isfinite(rs) || !std::isfinite(re)) return 0;

    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return 0;
    std::size_t amounts = 0, attributes = 0;
    if (!PG_TAutoFIFO::bAxisArea(rec->ucKind, amounts, attributes)) return 0;
    const double dz = rec->rdAt(amounts + 8 * static_cast<std::size_t>(h));
    const bool helical = std::fabs(dz) >= kTiny;

    // Sweep from start to end in the programmed direction.
    double theta = std::acos(clampCosine((sx * ex + sy * ey) / (rs * re)));
    const double w = cross(sx, sy, ex, ey);
    if ((w < kSpiralCollinear && dir == -1) || (w > kSpiralCollinear && dir == 1)) theta = kTwoPi - theta;

    const double phi0 = std::atan2(sy, sx);
    const bool shrinks = rs > re + kSpiralShrink;
    const double rBig = shrinks ? rs : re;
    const double rSmall = shrinks ? re : rs;
    // The chord step of sagitta kSpiralSagitta on the larger radius (see kSpiralSagitta); the literals are
    // 2 e and e^2 as written, so that the records do not move by a rounding.
    double step = 2.0 * std::atan2(std::sqrt(0.01 * rBig - 0.000025), rBig - kSpiralSagitta);
    if (!(step >= kSpiralMinStep)) step = kSpiralMinStep;
    int n = static_cast<int>(theta / step + 0.5);
    if (n < 1) n = 1;

    // The straight records are written from the start; the arc record started by the caller is given
    // up. Every position array is kept, and the machine positions go back to the start so that each
    // segment's amounts (and the last record's amounts of the other programmed axes) are measured from
    // where the machine stands.
    double work[kSlots], ms[kSlots], plain[kSlots], end[kSlots];
    for (int s = 0; s < kSlots; ++s) {
        work[s] = m_daWorkPos[s];
        ms[s] = m_daMSEndPos[s];
        plain[s] = m_daPlainEndPos[s];
        end[s] = m_daEndPos[s];
        m_daMachPos[s] = m_daStartMachPos[s];
    }
    const double z0 = m_daArcStart[h];
    const double c1 = m_daArcCentre[a];
    const double c2 = m_daArcCentre[b];
    for (int k = 1; k * step <= theta; ++k) {
        const double swept = k * step;
        const double phi = phi0 - dir * swept;
        const double g = rs + (re - rs) * swept / theta;
        const int m = shrinks ? n - k : k;
        const double rho = rSmall + std::fabs(g - rSmall) * m / n;
        const double p1 = c1 + rho * std::cos(phi);
        const double p2 = c2 + rho * std::sin(phi);
        const double pz = z0 + k * dz / n;
        m_daWorkPos[a] = m_daEndPos[a] = p1;
        m_daWorkPos[b] = m_daEndPos[b] = p2;
        m_daWorkPos[h] = m_daEndPos[h] = pz;
        PG_vGenInit(PG_BK_LINEAR);
        PG_vGenWorkPos(a, p1);
        PG_vGenWorkPos(b, p2);
        if (helical) PG_vGenWorkPos(h, pz);
        const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, 0);
        if (r != 1) return r;
    }

    for (int s = 0; s < kSlots; ++s) {
        m_daWorkPos[s] = work[s];
        m_daMSEndPos[s] = ms[s];
        m_daPlainEndPos[s] = plain[s];
        m_daEndPos[s] = end[s];
    }
    PG_vGenInit(PG_BK_LINEAR);
    PG_vGenWorkPos(a, end[a]);
    PG_vGenWorkPos(b, end[b]);
    if (helical) PG_vGenWorkPos(h, end[h]);
    // The other programmed axes of the block reach their end in the last record.
    for (int i = 0; i < kAxes; ++i) {
        const unsigned char slot = m_ucaAxisSlot[i];
        if (slot == a || slot == b || (slot == h && helical)) continue;
        if (PG_ucGetTypeGD(m_ucaAxisLetter[i], 0) != 0) PG_vGenWorkPos(slot, end[slot]);
    }
    const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, 1);
    return r == 1 ? 2 : r;
}

void PG_CPathGen::PG_vSetArcStart() {
    // Plain loops: the compiler moves them in vector registers (a library copy would be a call each).
    for (int s = 0; s < kSlots; ++s)
        m_daArcStart[s] = m_daEndPos[s];
    for (int s = 0; s < kSlots; ++s)
        m_daStartMachPos[s] = m_daMachPos[s];
}

void PG_CPathGen::PG_vArcRestoreStart() {
    // The block wrote nothing: the generator stays where the machine stays.
    for (int s = 0; s < kSlots; ++s) {
        m_daWorkPos[s] = m_daOldWorkPos[s];
        m_daMSEndPos[s] = m_daOldMSEndPos[s];
        m_daPlainEndPos[s] = m_daOldPlainEndPos[s];
        m_daEndPos[s] = m_daOldEndPos[s];
        m_daMachPos[s] = m_daOldMachPos[s];
    }
}

unsigned char PG_CPathGen::PG_bArcBlock(unsigned char arg, char dir) {
    if (arg == 0) return 1;
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    PG_vEtcSaveOldPos();
    r = PG_bSetRoughCycArcShape(dir);
    if (r == kShapeRecorded) return 1;
    if (r == 0) return 0;
    PG_vSetArcStart();
    if (PG_bSetFullEndPos(PG_BK_CIRCULAR) == 0) return 0;
    PG_vGenInit(PG_BK_CIRCULAR);
    // Every programmed axis: the plane axes draw the arc, the others move linearly with it (helix).
    PG_vGenFullGoWorkPos();
    if (PG_bGenArc(dir) == 0) {
        PG_vArcRestoreStart();
        return 0;
    }
    m_ucBlockMotion = 1;
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    std::size_t amounts = 0, attributes = 0;
    if (rec && PG_TAutoFIFO::bAxisArea(rec->ucKind, amounts, attributes))
        for (int i = 0; i < 2; ++i) {
            std::uint8_t& motion = rec->rucAt(attributes + m_tPlane.ucSlot[i]);
            if (motion == 0) motion = 2;
        }
    const unsigned char written = m_ucRecWritten;
    m_ucRecWritten = 0;
    r = PG_bGenArcSpiral(dir);
    const bool spiralWrote = m_ucRecWritten != 0;
    m_ucRecWritten = static_cast<unsigned char>(written | m_ucRecWritten);
    if (r == 2) return 1;
    if (r == 0) {
        if (!spiralWrote) PG_vArcRestoreStart();
        return PG_bError(kErrArcRadius);
    }
    // A reset during the spiral's waits ends the block like any other wait.
    if (r != 1) return r;
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

unsigned char PG_CPathGen::PG_bArcCW(unsigned char arg) {
    return PG_bArcBlock(arg, 1);
}

unsigned char PG_CPathGen::PG_bArcCCW(unsigned char arg) {
    return PG_bArcBlock(arg, -1);
}

// ---------------------------------------------------------------------------------------------------------
// Three-point arc

unsigned char PG_CPathGen::PG_bGenArc3PCenterDir(char& dir, char next) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    // Under polar interpolation the intermediate point is given in the polar plane; that transformation
    // is not part of this build.
    if (rec && rec->ucKind == PG_BK_POLAR) return PG_bUnsupported();
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    const unsigned char a = plane.ucSlot[0];
    const unsigned char b = plane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return PG_bUnsupported();
    auto fail = [&](unsigned char e) { return next ? PG_bNextError(e) : PG_bError(e); };

    const unsigned char letters[2] = {plane.ucCentre[0], plane.ucCentre[1]};
    if (PG_ucGetTypeGD(letters[0], next) == 0 && PG_ucGetTypeGD(letters[1], next) == 0)
        return fail(kErrArcGeometry);
    const double start[2] = {next ? m_daEndPos[a] : m_daArcStart[a], next ? m_daEndPos[b] : m_daArcStart[b]};
    const double end[2] = {next ? PG_dNextEndPos(plane.ucAxis[0], a) : m_daEndPos[a],
                           next ? PG_dNextEndPos(plane.ucAxis[1], b) : m_daEndPos[b]};
    const unsigned char slots[2] = {a, b};
    // The intermediate point is programmed like an end point: from the block's start as programmed,
    // then mirrored, scaled and turned.
    double mid[2];
    for (int i = 0; i < 2; ++i) {
        const double from = PG_dArcProgStart(slots[i], next);
        const unsigned char type = PG_ucGetTypeGD(letters[i], next);
        mid[i] = from; // a missing coordinate is an incremental 0
        if (type != 0) {
            double v = PG_dGetDataGD(letters[i], next);
            PG_vCvtLengthDim(v, type);
            v += PG_dToolPosAdjust();
            char mode = 1;
            PG_vGetIncAbs(letters[i], mode, next);
            mid[i] = mode == 2 ? from + v : v;
        }
        PG_vCvtMSPos(slots[i], mid[i]);
    }
    double turned[2] = {};
    if (PG_bRotatePoint(mid[0], mid[1], turned[0], turned[1], next)) {
        mid[0] = turned[0];
        mid[1] = turned[1];
    }

    double cx = 0.0, cy = 0.0, radius = 0.0;
    if (GEO_bArc3P(start[0], start[1], mid[0], mid[1], end[0], end[1], cx, cy, radius) == 0 ||
        !std::isfinite(cx) || !std::isfinite(cy))
        return fail(kErrArcGeometry);
    m_daArcCentre[a] = cx;
    m_daArcCentre[b] = cy;

    // The sense of travel is the one that passes the intermediate point: the turn from start over the
    // intermediate point to the end (seen from the plane normal). For arcs up to 180 degrees this is the
    // sense of the shorter way from start to end about the centre; for longer arcs only the intermediate
    // point tells.
    const double turn = cross(mid[0] - start[0], mid[1] - start[1], end[0] - mid[0], end[1] - mid[1]);
    dir = la_bIsGT(turn, 0.0) ? -1 : 1;

    if (PG_bEtcChkArcCenter(dir, next) == 0) return 0;
    const bool collecting = m_pExe && m_pExe->EXE_rGetFlow().ucCycSeqState == 2;
    if (!collecting && !next) {
        PG_vGenCenter(a);
        PG_vGenCenter(b);
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bGenArc3P() {
    char dir = 1;
    if (PG_bGenArc3PCenterDir(dir, 0) == 0) return 0;
    PG_vPutArcFields(dir, false);
    return 1;
}

unsigned char PG_CPathGen::PG_bArc3P(unsigned char arg) {
    if (arg == 0) return 1;
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    PG_vEtcSaveOldPos();
    r = PG_bSetRoughCycArcShape(-1);
    if (r == kShapeRecorded) return 1;
    if (r == 0) return 0;
    PG_vSetArcStart();
    if (PG_bSetFullEndPos(PG_BK_CIRCULAR) == 0) return 0;
    PG_vGenInit(PG_BK_CIRCULAR);
    PG_vGenFullGoWorkPos();
    if (PG_bGenArc3P() == 0) {
        PG_vArcRestoreStart();
        return 0;
    }
    m_ucBlockMotion = 1;
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Centre check

unsigned char PG_CPathGen::PG_bEtcChkArcCenter(char dir, char next) {
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    const unsigned char a = plane.ucSlot[0];
    const unsigned char b = plane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return PG_bUnsupported();
    auto fail = [&](unsigned char e) { return next ? PG_bNextError(e) : PG_bError(e); };
    const double s1 = next ? m_daEndPos[a] : m_daArcStart[a];
    const double s2 = next ? m_daEndPos[b] : m_daArcStart[b];
    const double e1 = next ? PG_dNextEndPos(plane.ucAxis[0], a) : m_daEndPos[a];
    const double e2 = next ? PG_dNextEndPos(plane.ucAxis[1], b) : m_daEndPos[b];
    const double sx = s1 - m_daArcCentre[a], sy = s2 - m_daArcCentre[b];
    const double ex = e1 - m_daArcCentre[a], ey = e2 - m_daArcCentre[b];
    const double rb = std::sqrt(sx * sx + sy * sy);
    const double re = std::sqrt(ex * ex + ey * ey);
    const double t = PG_dArcTolerance();
    const bool zero = la_bIsEQ(rb, 0.0) || la_bIsEQ(re, 0.0);
    if (!zero && la_bIsEQ(rb, re, t)) return 1;
    // A radius of 0 leaves no direction to correct from.
    if (zero || PG_nTrunc(PG_dSys(kdCentreCorrection), 1e-9) <= 0) return fail(kErrArcRadius);

    double angle = std::acos(clampCosine((sx * ex + sy * ey) / (rb * re)));
    const double w = cross(sx, sy, ex, ey);
    if ((!(w >= kCorrectionCollinear) && dir == -1) || (w > kCorrectionCollinear && dir == 1))
        angle = kTwoPi - angle;
    // The larger radius; an arc over half a circle keeps its sweep through the negative radius.
    double radius = rb > re ? rb : re;
    if (angle > kPi) radius = -radius;
    double c1 = 0.0, c2 = 0.0;
    if (PG_bEtcCalcArcCen(dir, s1, s2, e1, e2, radius, a, b, c1, c2, next) == 0) return 0;
    m_daArcCentre[a] = c1;
    m_daArcCentre[b] = c2;

    // The corrected centre goes back into the block as its centre words, relative to the arc's start,
    // in the block's units, written with a decimal point.
    EXE_TLetter* letters =
        next ? (m_pNext ? m_pNext->taLetter : nullptr) : (m_pAct ? m_pAct->taLetter : nullptr);
    if (letters) {
        const double unit =
            (next ? PG_usNextModal(EXE_GM_UNITS) : PG_usModal(EXE_GM_UNITS)) == EXE_MC_INCH ? 25.4 : 1.0;
        const double rel[2] = {c1 - s1, c2 - s2};
        for (int i = 0; i < 2; ++i) {
            const unsigned char n = plane.ucCentre[i];
            if (n >= EXE_kLetters) continue;
            letters[n].ucType = kTypeDecimalPoint;
            letters[n].dValue = rel[i] / unit;
            if (PG_tTraits().bAbsArcCentre) letters[n].ucAttr = kAttrIncremental;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Arc mover

unsigned char PG_CPathGen::PG_bGenArcWorkPosOnPlane(double end1, double end2, double centre1, double centre2,
                                                    char dir, char w5) {
    const unsigned char a = m_tPlane.ucSlot[0];
    const unsigned char b = m_tPlane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return PG_bUnsupported();
    m_daStartMachPos[a] = m_daMachPos[a];
    m_daStartMachPos[b] = m_daMachPos[b];
    PG_vGenInit(PG_BK_CIRCULAR);
    PG_vGenWorkPos(a, end1);
    PG_vGenWorkPos(b, end2);
    m_daWorkPos[a] = end1;
    m_daWorkPos[b] = end2;
    // Under radius compensation the end positions hold the programmed contour (as the plane mover).
    if (m_ucCompMode == 2 && m_ucCompActive == 0 && PG_usModal(EXE_GM_CUTTING_MODE) != EXE_MC_AUTO_CORNER) {
        m_daEndPos[a] = end1;
        m_daEndPos[b] = end2;
    }
    m_daArcCentre[a] = centre1;
    m_daArcCentre[b] = centre2;
    PG_vGenCenter(a);
    PG_vGenCenter(b);
    // The caller's direction is already the machine's sense of travel: no mirror inversion here.
    PG_vPutArcFields(dir, true);
    const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, w5);
    if (r != 1) return r;
    m_daStartMachPos[a] = m_daMachPos[a];
    m_daStartMachPos[b] = m_daMachPos[b];
    return 1;
}
