#include <gtest/gtest.h>

#include <set>

#include "IPR_TDialectTraits.h"

// The sets of dialect numbers the parts of a channel relied on before the traits existed: a row moved
// into the wrong set would change a family's plane, ring lead or block reading unnoticed.
TEST(IPR_TDialectTraits, EachRuleHoldsForItsSetOfNumbersOnly) {
    const std::set<int> turning{0, 1, 2, 6, 8, 9, 10, 12, 13};
    const std::set<int> turningLetters{0, 6, 8, 12, 13};
    const std::set<int> num{IPR_DIA_NUM};
    const std::set<int> punch{IPR_DIA_NCT};
    for (int d = 0; d <= 255; ++d) {
        SCOPED_TRACE(d);
        const IPR_TDialectTraits& t = IPR_tDialectTraits(static_cast<unsigned char>(d));
        EXPECT_EQ(t.bTurning, turning.count(d) == 1);
        EXPECT_EQ(t.bTurningLetters, turningLetters.count(d) == 1);
        EXPECT_EQ(t.nRingLead, turning.count(d) ? 4 : 100);
        EXPECT_EQ(t.bLeadFromReader, turning.count(d) == 1);
        for (bool rule : {t.bAbsArcCentre, t.bSubEndAtLastLine, t.bEndWithoutM30, t.bExprFunctionLetters,
                          t.bG79ConditionBraces, t.bCompCornerArcAlways, t.bMirrorAboutZero})
            EXPECT_EQ(rule, num.count(d) == 1);
        EXPECT_EQ(t.bPunchStitchMCodes, punch.count(d) == 1);
        EXPECT_EQ(t.ucCycleCountLetter, d == IPR_DIA_DORM ? 'L' - 'A' : 'K' - 'A');
        EXPECT_EQ(t.bDwellByD, d == IPR_DIA_VRT || d == IPR_DIA_VRTM);
        EXPECT_EQ(t.nG10GeometryBase, d == IPR_DIA_KWA ? 10000 : 1000);
        EXPECT_EQ(t.bThreadStartShiftQ, d == IPR_DIA_QT10);
        // The lathe cycle data: complete blocks in 8, 9, 10 and 13; VRT's one-block form and letters.
        const std::set<int> strictCycles{IPR_DIA_FTA15, 9, 10, IPR_DIA_VRT};
        EXPECT_EQ(t.bCycleStoreNeedsPQ, strictCycles.count(d) == 1);
        EXPECT_EQ(t.bCycleStoreNeedsBothAxes, strictCycles.count(d) == 1);
        EXPECT_EQ(t.bCycleOneBlockAlways, d == IPR_DIA_VRT);
        EXPECT_EQ(t.ucDiaTaperLetter, d == IPR_DIA_VRT ? 'I' - 'A' : 'R' - 'A');
        EXPECT_EQ(t.ucEndTaperLetter, d == IPR_DIA_VRT ? 'K' - 'A' : 'R' - 'A');
        EXPECT_EQ(t.dThreadOneBlockUnit, d == IPR_DIA_VRT ? 0.001 : 1.0);
    }
}
