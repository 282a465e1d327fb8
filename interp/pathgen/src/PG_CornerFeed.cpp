// The automatic corner feed override: at an inside corner under G62 the radius compensation asks for the
// stretch of an element next to the corner to be written as a record of its own, marked for the corner
// feed (the record writer then uses double 10921, or double 10894 percent of the feed). The start zone is
// the length after the element's start (double 10892), the end zone the length before its end (10893).
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "GEO_Arc.h"
#include "LA_CVec.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>

namespace M = PG_Map;

unsigned char PG_CPathGen::PG_bGenAutoFOvr(char kind, double s1, double s2, double e1, double e2, double c1,
                                           double c2, char dir, char startZone, char endZone) {
    const double dx = e1 - s1, dy = e2 - s2;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0 || (!startZone && !endZone)) return 1;
    double le = PG_dParam(M::kdCornerZoneStart);
    double ls = PG_dParam(M::kdCornerZoneEnd);
    if (!std::isfinite(le) || le < 0.0) le = 0.0; // a damaged zone length is no zone
    if (!std::isfinite(ls) || ls < 0.0) ls = 0.0;
    const double ux = dx / len, uy = dy / len;

    if (kind != PG_BK_CIRCULAR) {
        const double a = startZone ? le : 0.0;
        const double b = endZone ? ls : 0.0;
        if (la_bIsGE(a + b, len)) {
            m_nCornerOvr = 1; // the whole element at the corner feed
            return 1;
        }
        if (startZone && le != 0.0) {
            m_nCornerOvr = 1;
            const unsigned char r =
                PG_bGenWorkPosOnPlane(kind, s1 + le * ux, s2 + le * uy, 0, 1, 1, 1, -1, 0);
            if (r != 1) return r;
        }
        if (endZone && ls != 0.0) {
            const unsigned char r =
                PG_bGenWorkPosOnPlane(kind, e1 - ls * ux, e2 - ls * uy, 0, 1, 1, 1, -1, 0);
            if (r != 1) return r;
            m_nCornerOvr = 1; // the caller's remaining record
        }
        return 1;
    }

    // Arc: the points at chord length Le after the start and Ls before the end, along the arc's travel.
    const double sign = dir == 1 ? 1.0 : -1.0;
    const LA_CVec centre(c1, c2, 0.0);
    LA_CVec p1(s1, s2, 0.0), p2(e1, e2, 0.0);
    if (startZone) GEO_vGetChordPos(LA_CVec(s1, s2, 0.0), centre, le, sign, p1);
    if (endZone) GEO_vGetChordPos(LA_CVec(e1, e2, 0.0), centre, ls, -sign, p2);
    const double mx = p2.x - p1.x, my = p2.y - p1.y;
    if (la_bIsLE(mx * ux + my * uy, 0.0)) {
        m_nCornerOvr = 1; // the middle part is empty or turned back: the whole arc at the corner feed
        return 1;
    }
    bool startWritten = false, endWritten = false;
    if (startZone && le != 0.0) {
        m_nCornerOvr = 1;
        const unsigned char r = PG_bGenArcWorkPosOnPlane(p1.x, p1.y, c1, c2, dir, 0);
        if (r != 1) return r;
        startWritten = true;
    }
    if (endZone && ls != 0.0) {
        const unsigned char r = PG_bGenArcWorkPosOnPlane(p2.x, p2.y, c1, c2, dir, 0);
        if (r != 1) return r;
        m_nCornerOvr = 1;
        endWritten = true;
    }
    // The caller's remaining record carries both plane words.
    if ((startWritten || endWritten) && m_pAct) {
        m_pAct->taLetter['X' - 'A'].ucType = 2;
        m_pAct->taLetter['Y' - 'A'].ucType = 2;
    }
    return 1;
}
