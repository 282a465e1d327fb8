#include "PA_IEditorText.h"

#include <gtest/gtest.h>

#include <limits>

#include "PA_TPData.h"

namespace {

TEST(PA_IEditorText, SplitCountsCharactersNotBytesAndEveryLineEndCharacter) {
    std::vector<PA_TEditorLine> lines;
    // "가" is three bytes of UTF-8 but one character of the editor.
    PA_vSplitEditorText("G00 X1\n\xEA\xB0\x80 Y2\r\n\nM30", lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].sText, "G00 X1");
    EXPECT_EQ(lines[0].lPosition, 0);
    EXPECT_EQ(lines[1].sText, "\xEA\xB0\x80 Y2");
    EXPECT_EQ(lines[1].lPosition, 7);
    EXPECT_EQ(lines[2].sText, "");
    EXPECT_EQ(lines[2].lPosition, 7 + 4 + 2); // CR LF counts two
    EXPECT_EQ(lines[3].sText, "M30");
    EXPECT_EQ(lines[3].lPosition, 14);
}

TEST(PA_IEditorText, SplitOfTextEndingWithLineEndHasNoEmptyLastLine) {
    std::vector<PA_TEditorLine> lines{{"old", 9}};
    PA_vSplitEditorText("A\nB\n", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].sText, "B");
    PA_vSplitEditorText("", lines);
    EXPECT_TRUE(lines.empty());
}

class NullSource : public PA_IEditorText {
public:
    void PA_vSnapshot(std::vector<PA_TEditorLine>&) const override {}
};

TEST(PA_IEditorText, MapHandOverIsNonZeroForASourceAndTurnsBack) {
    NullSource source;
    const double value = PA_dEditorToMap(&source);
    EXPECT_NE(value, 0.0);
    EXPECT_EQ(PA_pEditorFromMap(value), &source);
    EXPECT_EQ(PA_dEditorToMap(nullptr), 0.0);
    EXPECT_EQ(PA_pEditorFromMap(0.0), nullptr);
    EXPECT_EQ(PA_pEditorFromMap(-5.0), nullptr);
    EXPECT_EQ(PA_pEditorFromMap(std::numeric_limits<double>::quiet_NaN()), nullptr);
}

TEST(PA_TPData, SemaphoreNamesCarryPathThenChannelAsGiven) {
    char cons[PA_kSemNameSize];
    char prod[PA_kSemNameSize];
    PA_vFormatSemNames(2, 3, cons, prod);
    EXPECT_STREQ(cons, "Cons_Sem23");
    EXPECT_STREQ(prod, "Prod_Sem23");
    PA_vFormatSemNames(0, 1, cons, prod);
    EXPECT_STREQ(cons, "Cons_Sem01");
    EXPECT_STREQ(prod, "Prod_Sem01");
}

TEST(PA_TPData, DamagedBlockCountNeverReachesPastTheRecords) {
    PA_TPData data{};
    data.bBlockCount = 200;
    EXPECT_EQ(PA_nBlockCount(data), PA_kBlockCount);
    data.bBlockCount = 7;
    EXPECT_EQ(PA_nBlockCount(data), 7);
}

} // namespace
