// The tool offset screen on the plug-in test host.
#include "ToolScreenHost.h"

namespace {

using namespace stptest;

class Offset : public ToolScreen {};

TEST_F(Offset, LabelsAndTitles) {
    axes({1, 2, 3});
    create();
    EXPECT_EQ(table()->GetItemText(0, 0).toStdString(), "D  1");
    EXPECT_EQ(table()->GetItemText(63, 6).toStdString(), "H128");
    EXPECT_EQ(table()->GetItemBkColour(0, 2), 0xDCDCC0u);
    stp_CGridCtrl* head = nullptr;
    for (auto* g : host->findChildren<stp_CGridCtrl*>())
        if (g->nRole() == kStpTitle && g->columnCount() == 4) head = g;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetItemText(0, 0).toStdString(), "TOOL DIA.");
    EXPECT_EQ(head->GetItemText(0, 1).toStdString(), "TOOL HEIGHT");
    sys(10840) = 1.0;
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(head->GetItemText(0, 2).toStdString(), "TOOL RADIUS");
}

TEST_F(Offset, KoreanTitlesAndLargeLayout) {
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    sys(44168) = 1.0;
    axes({1});
    create();
    MAP_CMapMnger::MAP_vSetLanguage(1033);
    stp_CGridCtrl* head = nullptr;
    for (auto* g : host->findChildren<stp_CGridCtrl*>())
        if (g->nRole() == kStpTitle && g->columnCount() == 4) head = g;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetItemText(0, 0).toStdString(), "공구직경 (D)");
    EXPECT_EQ(head->GetItemText(0, 1).toStdString(), "공구길이 (H)");
    EXPECT_EQ(head->columnWidth(0), 114);
}

TEST_F(Offset, EditsOfDAndH) {
    axes({1, 2, 3});
    sys(70309 + 2) = 3.0; // the third axis on port 3: machine position B[3279]
    bk(3279) = -120.0;
    create();
    stp_CGridCtrl* t = table();
    struct TCase {
        int nRow, nCol;
        const char* szText;
        int nCell;
        double dExpected;
        bool bError;
    };
    const TCase cases[] = {
        {2, 1, "I5", 5882, 0.0, true},       {2, 3, "I50", 6010, -70.0, false},
        {0, 1, "9999", 5880, 9999.0, false}, {1, 1, "9999.5", 5881, 0.0, true},
        {0, 5, "2.5", 5944, 2.5, false},     {0, 7, "7", 6072, 7.0, false},
        {3, 1, "nan", 5883, 0.0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szText);
        clearError();
        writes().clear();
        t->OnEndEditCell(c.nRow, c.nCol, c.szText);
        EXPECT_EQ(sys(c.nCell), c.dExpected);
        EXPECT_EQ(inputError(), c.bError);
        EXPECT_EQ(writes().size(), c.bError ? 0u : 1u);
    }
    writes().clear();
    t->OnEndEditCell(2, 3, "I50");
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0].nIndex, 1242);
}

TEST_F(Offset, PositionInputNeedsAThirdAxis) {
    axes({1, 2});
    create();
    table()->OnEndEditCell(0, 3, "I50");
    EXPECT_TRUE(inputError());
    EXPECT_EQ(sys(6008), 0.0);
}

TEST_F(Offset, NoClearingKey) {
    axes({1});
    sys(5496) = 1.0;
    create();
    ASF_nWndProc(WM_KEYDOWN, VK_F7, 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(sys(5496), 1.0);
}

} // namespace
