// The tool position screen on the plug-in test host.
#include "ToolScreenHost.h"

namespace {

using namespace stptest;

class Place : public ToolScreen {};

TEST_F(Place, GeometryAndWearEdits) {
    axes({1, 2, 3});
    create();
    stp_CGridCtrl* t = table();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetItemText(0, 0).toStdString(), "T01");
    EXPECT_EQ(t->GetItemText(63, 0).toStdString(), "T64");
    EXPECT_EQ(t->GetItemBkColour(2, 0), 0xC0FFFFu);
    EXPECT_EQ(t->GetItemBkColour(2, 4), 0xDCDCC0u);
    sys(5690) = 3.0; // WX of T03
    t->OnEndEditCell(2, 1, "12.5");
    EXPECT_EQ(sys(5498), 12.5);
    EXPECT_EQ(sys(5690), 0.0);
    ASSERT_EQ(writes().size(), 2u);
    EXPECT_EQ(writes()[0].nIndex, 730);
    EXPECT_EQ(writes()[1].nIndex, 922);
    EXPECT_EQ(t->GetItemText(2, 4).trimmed().toStdString(), "0.000");
    struct TCase {
        const char* szText;
        bool bStored;
    };
    for (const TCase& c : {TCase{"1000", false}, TCase{"999.999", true}, TCase{"abc", false}}) {
        clearError();
        t->OnEndEditCell(2, 4, c.szText);
        EXPECT_EQ(inputError(), !c.bStored) << c.szText;
    }
    EXPECT_EQ(sys(5690), 999.999);
}

TEST_F(Place, InchModeShowsFourDecimals) {
    axes({1});
    sys(4768) = 1.0;
    create();
    table()->OnEndEditCell(2, 1, "1");
    EXPECT_NEAR(sys(5498), 25.4, 1e-12);
    EXPECT_EQ(table()->GetItemText(2, 1).toStdString(), "   1.0000");
}

TEST_F(Place, PresetZeroOnADiameterAxis) {
    axes({1});
    sys(5097) = 1.0;
    sys(5099) = 1.0;
    bk(3277) = 40.0;
    create();
    preset()->OnEndEditCell(0, 1, "0");
    EXPECT_EQ(sys(6201), 0.0);
    EXPECT_EQ(sys(70383) + bk(3277), 0.0);
    ASF_vRefresh();
    EXPECT_EQ(relative()->GetItemText(0, 1).trimmed().toStdString(), "0.000");
    ASSERT_FALSE(writes().empty());
    EXPECT_EQ(writes().back().nIndex, 1433);
    preset()->OnEndEditCell(0, 1, "10");
    EXPECT_EQ(sys(6201), 5.0); // half of the diameter
}

TEST_F(Place, F7ClearsTheGeometryWhenTheOperatorSaysOk) {
    axes({1});
    sys(5496) = 1.0;
    sys(5560 + 63) = 2.0;
    sys(5688) = 3.0;
    create();
    vAnswerBoxes(IDCANCEL);
    ASF_nWndProc(WM_KEYDOWN, VK_F7, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "모든 데이터를 삭제하시겠습니까?");
    EXPECT_EQ(boxes()[0].sCaption, "warning");
    EXPECT_EQ(sys(5496), 1.0);
    EXPECT_TRUE(writes().empty());
    vAnswerBoxes(IDOK);
    ASF_nWndProc(WM_KEYDOWN, VK_F7, 0);
    EXPECT_EQ(sys(5496), 0.0);
    EXPECT_EQ(sys(5560 + 63), 0.0);
    EXPECT_EQ(sys(5688), 3.0); // wear kept
    ASSERT_EQ(writes().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(writes()[static_cast<std::size_t>(i)].nIndex, 728 + 64 * i);
        EXPECT_EQ(writes()[static_cast<std::size_t>(i)].nCount, 64);
    }
}

TEST_F(Place, AxisGridsFollowTheAxisCount) {
    axes({1, 2, 3});
    create();
    QWidget* title = nullptr;
    for (auto* g : host->findChildren<stp_CGridCtrl*>())
        if (g->property("controlId").toInt() == 18006) title = g;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->geometry(), QRect(5, 273, 112, 38)); // (5, 273)-(117, 311)
    EXPECT_EQ(relative()->geometry(), QRect(5, 310, 112, 108));
    EXPECT_EQ(relative()->rowHeight(0), 36);
    EXPECT_EQ(preset()->geometry().left(), 118);
    ASF_vDestroy();
    --created;
    axes({1, 2, 3, 4, 5, 6, 7, 8, 9});
    create();
    EXPECT_EQ(relative()->rowCount(), 8);
}

TEST_F(Place, TabAndScreenKeysReachTheHostAndLeftChangesGrid) {
    axes({1, 2});
    create();
    table()->setFocus();
    for (const auto& [qt, vk] : {std::pair{Qt::Key_Tab, UINT(VK_TAB)}, std::pair{Qt::Key_F3, UINT(VK_F3)}}) {
        host->aMsgs.clear();
        QTest::keyClick(table(), qt);
        EXPECT_EQ(host->nCount(WM_KEYDOWN, vk), 1) << vk;
        EXPECT_EQ(host->nCount(WM_KEYUP, vk), 1) << vk;
    }
    table()->SetFocusCell(3, 1);
    QTest::keyClick(table(), Qt::Key_Left);
    EXPECT_EQ(host->focusWidget(), preset());
    QTest::keyClick(preset(), Qt::Key_Right);
    EXPECT_EQ(host->focusWidget(), table());
    EXPECT_EQ(ASF_nWndProc(WM_ACTIVATE, 1, 0), 1);
}

} // namespace
