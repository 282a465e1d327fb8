/*
 * Maps a field index to its member in the conditions, so that one loop can check them all against
 * the limits table. The first failing index is returned and then picks its message.
 */
#include "sb_Rows.h"

double& sb_rdCond(sb_TConditions& c, int field) {
    switch (field) {
    case sb_kSafety:
        return c.dSafety;
    case sb_kApproach:
        return c.dApproach;
    case sb_kApproachSpeed:
        return c.dApproachSpeed;
    case sb_kCutSpeed:
        return c.dCutSpeed;
    // Any other index also lands here, so callers must pass 0 to 4.
    default:
        return c.dGrooveSpeed;
    }
}

double sb_dCond(const sb_TConditions& c, int field) {
    // The cast only shares the switch; the value is copied out and nothing is written.
    return sb_rdCond(const_cast<sb_TConditions&>(c), field);
}

int sb_nFirstOutOfRange(const sb_TConditions& c) {
    for (int f = 0; f < sb_kCondFields; ++f) {
        const double v = sb_dCond(c, f);
        // Written so that a value that is not a number fails as well.
        if (!(v >= sb_katCondRange[f].dMin && v <= sb_katCondRange[f].dMax)) return f;
    }
    return -1;
}

const char* sb_szRangeMessage(int field) {
    switch (field) {
    case sb_kSafety:
        return "가공조건의 유효범위를 넘어섰습니다.\n\n안전높이의 유효값은 0에서 100 사이입니다.";
    case sb_kApproach:
        return "가공조건의 유효범위를 넘어섰습니다.\n\n접근높이의 유효값은 0에서 100 사이입니다.";
    case sb_kApproachSpeed:
        return "가공조건의 유효범위를 넘어섰습니다.\n\n접근속도의 유효값은 0에서 10000 사이입니다.";
    case sb_kCutSpeed:
        return "가공조건의 유효범위를 넘어섰습니다.\n\n절삭속도의 유효값은 0에서 10000 사이입니다.";
    default:
        return "가공조건의 유효범위를 넘어섰습니다.\n\nGroove 속도의 유효값은 0에서 40000 사이입니다.";
    }
}
