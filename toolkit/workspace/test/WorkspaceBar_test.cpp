// The workspace bar in a main window: the sizing edge's drag, the caption buttons and the floating bar.
#include "CWorkspaceBar.h"

#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WorkspaceBar : public ::testing::Test {
protected:
    void SetUp() override {
        frame = std::make_unique<QMainWindow>();
        frame->setCentralWidget(new QWidget);
        frame->resize(945, 600);
        auto* page = new QWidget;
        page->resize(200, 400);
        bar = new CWorkspaceBar;
        ASSERT_TRUE(bar->Create(frame.get(), page, "Workspace"));
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::processEvents();
    }
    // Drags the sizing edge from its centre by dx pixels.
    void dragEdge(int dx) {
        QWidget* content = bar->widget();
        const QPoint from = bar->rcSizingEdge().center() - content->pos();
        QTest::mousePress(content, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)),
                         content->mapToGlobal(QPointF(from + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(content, &move);
        QTest::mouseRelease(content, Qt::LeftButton, {}, from + QPoint(dx, 0));
        QApplication::processEvents();
    }
    std::unique_ptr<QMainWindow> frame;
    CWorkspaceBar* bar = nullptr;
};

TEST_F(WorkspaceBar, TheSizingEdgeWidensALeftBarAndStopsAtItsLeast) {
    EXPECT_EQ(bar->nDockBarId(), CWorkspaceBar::kDockLeft);
    EXPECT_EQ(bar->sizeVert().width(), 200 + CWorkspaceBar::kEdge + CWorkspaceBar::kBorder);
    const int before = bar->width();
    ASSERT_FALSE(bar->rcSizingEdge().isEmpty());
    EXPECT_EQ(bar->rcSizingEdge().right(), bar->width() - 1) << "the edge faces the window's centre";
    dragEdge(50);
    EXPECT_FALSE(bar->bTracking());
    EXPECT_EQ(bar->width(), before + 50);
    // The picture of the docked bar with its gripper, buttons and edge, under the build tree.
    frame->grab().save(PF_SHOTS "/workspace-bar-docked.png");
    dragEdge(-(before + 200));
    EXPECT_EQ(bar->width(), CWorkspaceBar::kMinSize);
}

TEST_F(WorkspaceBar, TheCaptionButtonsHideAndFloatTheBar) {
    int hides = 0;
    bar->m_fnHideCommand = [&] {
        ++hides;
        bar->hide();
    };
    // The close button of a vertical bar: (right - 21, 7), 12 pixels square; the dock button 13 to its left.
    EXPECT_EQ(bar->rcCloseButton(), QRect(bar->width() - 21, 7, 12, 12));
    EXPECT_EQ(bar->rcDockButton(), QRect(bar->width() - 34, 7, 12, 12));
    QWidget* title = bar->titleBarWidget();
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton, {}, bar->rcCloseButton().center() - title->pos());
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(bar->isVisible());
    bar->show();
    QTest::mouseClick(title, Qt::LeftButton, {}, bar->rcDockButton().center() - title->pos());
    QApplication::processEvents();
    ASSERT_TRUE(bar->isFloating());
    // A floating bar has no edge, gripper or buttons.
    EXPECT_TRUE(bar->rcSizingEdge().isEmpty());
    EXPECT_TRUE(bar->rcGripper().isEmpty());
    EXPECT_TRUE(bar->rcCloseButton().isEmpty());
    EXPECT_EQ(bar->nDockBarId(), 0);
    // Its band is the floating window's caption and shows the title; docked, the gripper's left half holds no
    // text (its lines are drawn in the shadow colour, the buttons stand at the right).
    const auto textPixels = [&] {
        const QImage band = title->grab().toImage();
        const QRgb text = title->palette().color(QPalette::ButtonText).rgb();
        int n = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width() / 2; ++x)
                n += band.pixel(x, y) == text;
        return n;
    };
    EXPECT_GT(textPixels(), 0);
    bar->grab().save(PF_SHOTS "/workspace-bar-floating.png");
    // A double click on the page's face docks it again where it stood.
    QTest::mouseDClick(bar->widget(), Qt::LeftButton, {}, QPoint(1, 1));
    QApplication::processEvents();
    EXPECT_FALSE(bar->isFloating());
    EXPECT_EQ(bar->nDockBarId(), CWorkspaceBar::kDockLeft);
    EXPECT_EQ(textPixels(), 0);
}

TEST_F(WorkspaceBar, DynamicLayoutsKeepTheLeastSize) {
    const struct {
        int length, mode, width, height;
    } cases[] = {
        {10, 0, CWorkspaceBar::kMinSize, 400},
        {120, 0, 120, 400},
        {10, CWorkspaceBar::kModeLengthIsHeight, 120, CWorkspaceBar::kMinSize},
        {15, CWorkspaceBar::kModeCommit, 15, CWorkspaceBar::kMinSize},
        {999, CWorkspaceBar::kModeMRU, 15, CWorkspaceBar::kMinSize},
    };
    for (const auto& c : cases) {
        const QSize s = bar->CalcDynamicLayout(c.length, c.mode);
        EXPECT_EQ(s, QSize(c.width, c.height)) << c.length << " " << c.mode;
    }
    EXPECT_EQ(bar->CalcFixedLayout(true, false).height(), CWorkspaceBar::kStretchLength);
    EXPECT_EQ(bar->CalcFixedLayout(false, false), QSize(bar->sizeVert().width(), frame->height() + 4));
}

} // namespace
