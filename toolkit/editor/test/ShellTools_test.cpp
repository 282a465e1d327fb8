// Through the real shell: screen 0 of a copy of the installation made with the editor's tools and commands
// (a box dragged with the box tool, a static text placed with its tool and moved with the arrow keys onto
// the grid, a variable display placed with its tool), written by the designer's writers, is drawn by
// QVStation at the places and in the colours the designer shows: under Xvfb the photograph has each one
// there.
#include "CPanelForgeView.h"
#include "ShellScreen.h"
#include "se_CDrawTool.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"

#include <QTest>

using namespace shelltest;

namespace {

constexpr int kFore = 1, kBack = 8;              // white on red
constexpr int kBoxFill = 6;                      // light grey
constexpr int kFeedVariable = 7, kFeedIndex = 0; // the F data area, its first entry: the feed

class ToolsScreen : public ShellScreen {
protected:
    // Screen 0 over the root's own description files (read first, so that every other screen stays), its
    // objects but the soft keys and the OP and alarm boxes taken away, then made with the tools.
    void vMakeScreen0() {
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        ASSERT_NE(opClearScreen0(sm, doc, tree, root), nullptr);
        view = std::make_unique<CPanelForgeView>(&sm, &doc);
        ASSERT_TRUE(view->project().vSetProjectPaths(root, root + "System/QVMill.q2p", "QVMill"));
        view->resize(900, 700);
        view->show();
        view->vSetCanvasSize(PF_PAGE_EDITOR);
        QWidget* vp = view->viewport();
        auto drag = [&](QPoint from, QPoint to) {
            QTest::mousePress(vp, Qt::LeftButton, {}, from);
            QTest::mouseMove(vp, to);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        };
        // The box, dragged from (4, 40) to (404, 340), then filled as its property page would.
        view->vCommand(PF_CMD_TOOL_BOX);
        drag({4, 40}, {404, 340});
        ASSERT_EQ(view->selection().size(), 1u);
        box = view->selection().front();
        box->m_nBackColor = kBoxFill;
        box->m_nAttribute = 1;
        box->m_nMode = 4;
        // The text, placed at (95, 195) (its place 5 further in), then moved onto the 10-pixel grid by Right
        // and Down with snap on: to (110, 210).
        view->vCommand(PF_CMD_TOOL_STEXT);
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(95, 195));
        ASSERT_EQ(view->selection().size(), 1u);
        text = view->selection().front();
        text->m_strText = "T3";
        text->m_nForeColor = kFore;
        text->m_nBackColor = kBack;
        text->se_vRecalcRect(0, 0, 0, 0);
        view->vSetGridSpacing(10, 10);
        view->vSetSnapToGrid(true);
        QTest::keyClick(view.get(), Qt::Key_Right);
        QTest::keyClick(view.get(), Qt::Key_Down);
        EXPECT_EQ(text->m_nX, 110);
        EXPECT_EQ(text->m_nY, 210);
        // The feed's display, placed at (415, 70).
        view->vCommand(PF_CMD_TOOL_VDATA);
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(415, 70));
        ASSERT_EQ(view->selection().size(), 1u);
        se_CDrawObj* feed = view->selection().front();
        feed->m_nVarType = SE_VT_DOUBLE3;
        feed->m_nVarName = kFeedVariable;
        feed->m_nVarIndex = kFeedIndex;
        feed->m_strFormat = "%10.1f";
        feed->m_nForeColor = 9;
        feed->m_nBackColor = 0;
        feed->m_nMode = 1;
        feed->se_vRecalcRect(0, 0, 0, 0);
        view->grab().save(QString(QV_SHELL_SHOTS) + "/tools_screen0_designer.png");
        vSaveScreenFamilies(sm, root);
        for (const RecordedBox& b : g_boxes) // the families the installation does not have
            EXPECT_NE(b.text.find("존재하지 않습니다"), std::string::npos) << b.text;
        se_vSetMessageHook(nullptr);
        EXPECT_NE(read("Data/ENG/HMIData_S/Stext.txt").find("  110\t210\t0\t1\t8\t0\t0\t|T3|\n"),
                  std::string::npos)
            << read("Data/ENG/HMIData_S/Stext.txt");
    }
    void TearDown() override {
        view.reset();
        ShellScreen::TearDown();
    }
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    std::unique_ptr<CPanelForgeView> view;
    se_CDrawObj* box = nullptr;
    se_CDrawObj* text = nullptr;
};

TEST_F(ToolsScreen, TheShellDrawsWhatTheToolsMade) {
    vMakeScreen0();
    if (HasFatalFailure()) return;
    if (!bBootOnXvfb()) {
        if (HasFatalFailure()) return;
        GTEST_SKIP() << "no Xvfb or import";
    }
    const QColor back = OD_CDC::oColor(se_crGetColor(kBack)), fore = OD_CDC::oColor(se_crGetColor(kFore));
    const QRect frame(110, 210, 12, 12); // the text's two 6 x 12 cells
    const std::string png = std::string(QV_SHELL_SHOTS) + "/tools_screen0_shell.png";
    const QImage shot = oPhotograph(
        png, [&](const QImage& s) { return nPixels(s, frame, back) > 0 && nPixels(s, frame, fore) > 0; });
    ASSERT_FALSE(shot.isNull()) << read("import.txt.err");
    EXPECT_GT(nPixels(shot, frame, back), frame.width() * frame.height() / 2) << png;
    EXPECT_GT(nPixels(shot, frame, fore), 6) << png;
    // Where the text stood before the arrows moved it there is no red; the box's fill around it.
    EXPECT_NE(shot.pixelColor(101, 201), back) << png;
    EXPECT_EQ(shot.pixelColor(50, 100), OD_CDC::oColor(se_crGetColor(kBoxFill))) << png;
    // The feed's display, in its black field.
    EXPECT_EQ(shot.pixelColor(425, 85), OD_CDC::oColor(se_crGetColor(0))) << png;
}

} // namespace
