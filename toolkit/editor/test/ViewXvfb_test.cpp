// The editor view under an X server of its own: a child process shows the view in a plain window on Xvfb,
// makes a static text, a box and an axis group with the tools, selects the box and turns the grid on; the
// test photographs the server's root window (ImageMagick's import): each object in its palette colours at
// its place, the navy handles around the selected box, the grid dots.
#include "CPanelForgeView.h"
#include "se_CDrawTool.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "XvfbChild.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace xvfbchild;

constexpr const char* kChildEnv = "PF_VIEW_XVFB_CHILD"; // the child's folder of step files
constexpr int kTextBack = 8, kBoxFill = 22;             // red text cells, a bright green box
const QRect kBox(200, 60, 160, 100);                    // the box's frame as the tool drags it

// The child: the view with its objects, "shown" once it is on the screen; it ends when the test made "end".
int nRunChild(int argc, char** argv, const fs::path& steps) {
    QApplication app(argc, argv);
    se_vSetMessageHook(nRecordBox);
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    sm.se_vSetTreeCtrl(&tree);
    sm.se_vSetDocument(&doc);
    sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    sm.m_nShownAxisCount = 3;
    for (int a = 0; a < 3; ++a)
        sm.m_anAxisNum[a] = a + 1;
    CPanelForgeView view(&sm, &doc);
    view.project().vSetProjectPaths(steps.string() + "/", steps.string() + "/System/Test.q2p", "Test");
    view.setGeometry(0, 0, 900, 700);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 1;
    view.vSetCanvasSize(PF_PAGE_EDITOR);
    QWidget* vp = view.viewport();
    view.vCommand(PF_CMD_TOOL_STEXT);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(95, 195));
    view.selection().front()->m_nBackColor = kTextBack;
    view.vCommand(PF_CMD_TOOL_AXIS_GROUP);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(420, 220));
    view.vCommand(PF_CMD_TOOL_BOX);
    QTest::mousePress(vp, Qt::LeftButton, {}, kBox.topLeft());
    QTest::mouseMove(vp, kBox.topLeft() + QPoint(kBox.width(), kBox.height()));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, kBox.topLeft() + QPoint(kBox.width(), kBox.height()));
    se_CDrawObj* box = view.selection().front();
    box->m_nBackColor = kBoxFill;
    box->m_nAttribute = 1;
    view.vSetGridShown(true);
    view.viewport()->repaint();
    vTouch(steps / "shown");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (fs::exists(steps / "end")) app.quit();
    });
    poll.start(kLook);
    return app.exec();
}

using ViewXvfb = XvfbChildTest;

TEST_F(ViewXvfb, ThePhotographShowsTheObjectsTheHandlesAndTheGrid) {
    if (!bStartChild(kChildEnv)) {
        if (HasFailure()) return;
        GTEST_SKIP() << "no Xvfb or import";
    }
    ASSERT_TRUE(bWaitFor(dir / "shown")) << log("child.txt");
    const fs::path png = fs::path(PF_EDITOR_SHOTS) / "editor_view_xvfb.png";
    const QColor red = OD_CDC::oColor(se_crGetColor(kTextBack)),
                 fill = OD_CDC::oColor(se_crGetColor(kBoxFill)), navy(0, 0, 128), black(0, 0, 0);
    // The window stands at the root's corner (no window manager); its frame moves the canvas by a pixel
    // or two, so the regions are a little larger than the objects.
    const QRect text(95, 195, 30, 30), box = kBox.adjusted(-2, -2, 4, 4), empty(500, 20, 100, 30);
    const QImage shot = photograph(
        png, [&](const QImage& s) { return nPixels(s, box, fill) > 0 && nPixels(s, empty, black) > 0; });
    ASSERT_FALSE(shot.isNull()) << log("import.txt");
    EXPECT_GT(nPixels(shot, text, red), 100) << "the text's cells in red: " << png;
    EXPECT_GT(nPixels(shot, box, fill), kBox.width() * kBox.height() / 2) << "the box's fill: " << png;
    EXPECT_GE(nPixels(shot, kBox.adjusted(-8, -8, 8, 8), navy), 8 * 9) << "eight navy handles: " << png;
    EXPECT_EQ(nPixels(shot, text.adjusted(-8, -8, 8, 8), navy), 0) << "no handles on the text: " << png;
    EXPECT_GE(nPixels(shot, empty, black), 10 * 3 - 2) << "the grid dots, every 10 pixels: " << png;
    EXPECT_GT(nPixels(shot, QRect(410, 210, 120, 80), black), 0) << "the axis group's text: " << png;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* steps = std::getenv(kChildEnv)) return nRunChild(argc, argv, steps);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
