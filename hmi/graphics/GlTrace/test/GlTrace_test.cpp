// The strip chart in a real GLX window (Mesa under Xvfb): settings, samples, freeze, trigger, cursor,
// ranges and auto-scale through the window's members, and the picture read back with glReadPixels.
#include "GlTrace.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

using Pixel = std::array<int, 3>;

// The window with its state open to the test.
class Probe : public COpenGLWnd {
public:
    using COpenGLWnd::ConvertMinMax;
    using COpenGLWnd::CursorReadouts;
    using COpenGLWnd::m_channels;
    using COpenGLWnd::m_dPlotHeight;
    using COpenGLWnd::m_dPlotWidth;
    using COpenGLWnd::m_dYRange;
    using COpenGLWnd::m_kept;
    using COpenGLWnd::m_live;
    using COpenGLWnd::m_nFirstLineColour;
    using COpenGLWnd::m_nRunning;
    using COpenGLWnd::m_nSelected;
    using COpenGLWnd::m_nXRange;
    using COpenGLWnd::m_nZoomStep;

    // Paints the picture into the back buffer and reads one pixel of it (window coordinates, y up).
    Pixel pixel(int x, int y) {
        unsigned char rgb[3] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    void render() { RenderScene(); }
    // Pixels of the colour (within 1 per component) in the window rectangle [x0, x1) x [y0, y1).
    int count(int x0, int y0, int x1, int y1, double r, double g, double b) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (near(pixel(x, y), r, g, b)) ++n;
        return n;
    }
    static bool near(const Pixel& p, double r, double g, double b) {
        return std::abs(p[0] - r * 255) <= 1 && std::abs(p[1] - g * 255) <= 1 &&
               std::abs(p[2] - b * 255) <= 1;
    }
};

constexpr int kWidth = 1020, kHeight = 820;
// Window pixel of drawing point (x, y) at pixel factor 1: the plot starts 10 pixels in, y = 0 mid-height.
constexpr int px(int x) {
    return x + 10;
}
constexpr int py(int y) {
    return y + 410;
}

class GlTrace : public testing::Test {
protected:
    void SetUp() override {
        if (!w.Create("GlTrace test", 0, 0, kWidth, kHeight, nullptr)) GTEST_SKIP() << "no X display";
    }
    Probe w;
};

TEST_F(GlTrace, TheContextHasRgbaAndTwentyFourDepthBits) {
    GLint red = 0, green = 0, blue = 0, depth = 0;
    GLboolean doubled = GL_FALSE;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    EXPECT_GE(red + green + blue, 16);
    EXPECT_GE(depth, 24);
    EXPECT_EQ(doubled, GL_TRUE);
}

TEST_F(GlTrace, APlotOf1000By800WithFrameAndGridInTheirColours) {
    EXPECT_DOUBLE_EQ(w.m_dPlotWidth, 1000.0);
    EXPECT_DOUBLE_EQ(w.m_dPlotHeight, 800.0);
    w.render();
    // The frame (colour 37) on the left edge, the right edge, the top and the zero line.
    for (const auto& [x, y] : {std::pair{0, 200}, {1000, -200}, {300, 400}, {300, 0}})
        EXPECT_TRUE(Probe::near(w.pixel(px(x), py(y)), 0.5, 0.5, 0.75)) << x << ", " << y;
    // The grid (colour 48): dotted, so some but not all pixels of the line at x = 125 are grid (the line
    // lies on a pixel boundary, so either column may carry it).
    const int dots = w.count(px(125) - 1, py(-390), px(125) + 1, py(-300), 0.68, 0.68, 0.68);
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 90);
    // Nothing between the lines.
    EXPECT_TRUE(Probe::near(w.pixel(px(60), py(200)), 0, 0, 0));
}

TEST_F(GlTrace, SamplesAreKeptUpToTheXRangeAndDroppedWhileFrozen) {
    for (int i = 0; i < 1200; ++i)
        w.Graph_Point(i);
    EXPECT_EQ(w.m_live[0].size(), 1001u);
    EXPECT_EQ(w.m_live[0].front().value, 199.0);
    // Timed by arrival, one sampling time apart.
    EXPECT_EQ(std::next(w.m_live[0].begin())->time - w.m_live[0].front().time, 4);
    w.StopMotion(1);
    w.Graph_Point(5.0);
    EXPECT_EQ(w.m_live[0].size(), 1001u);
    EXPECT_EQ(w.m_kept[0].samples.size(), 1001u);
    w.StopMotion(1); // frozen twice: still one copy
    EXPECT_EQ(w.m_kept[0].samples.size(), 1001u);
    w.StopMotion(0);
    EXPECT_TRUE(w.m_live[0].empty());
    EXPECT_TRUE(w.m_kept[0].samples.empty());
}

TEST_F(GlTrace, ATraceCrossingTheTriggerLevelFreezesAtTheNextPaint) {
    struct Case {
        int on;
        int running;
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}}) {
        w.StopMotion(0);
        w.SetTriggerLine(2.0);
        w.SetTriggerOnOff(c.on);
        w.Graph_Point(1.0);
        w.Graph_Point(3.0);
        EXPECT_EQ(w.m_nRunning, 1);
        w.render();
        EXPECT_EQ(w.m_nRunning, c.running) << "trigger " << c.on;
    }
}

TEST_F(GlTrace, ZoomStepsAndRoundedLimits) {
    w.Graph_Range(10, 800.0);
    int out = 0;
    w.GraphXScaleUp(&out);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(w.m_nXRange, 5);
    w.GraphXScaleDown(&out);
    EXPECT_EQ(out, 15);
    struct Case {
        double v;
        bool isMaximum;
        double expected;
    };
    for (const Case c :
         {Case{37, true, 40}, {100, true, 200}, {-37, false, -40}, {0, true, 0}, {37, false, 20}})
        EXPECT_DOUBLE_EQ(Probe::ConvertMinMax(c.v, c.isMaximum), c.expected) << c.v;
}

TEST_F(GlTrace, LegendDirectionTwoDrawsNoLegend) {
    // Legend texts are green; the row runs along the top of the plot.
    w.Graph_Pos(2);
    w.render();
    EXPECT_GT(w.count(px(700), py(340), px(1000), py(380), 0, 1, 0), 20);
    w.SetLegendDir(2);
    w.render();
    EXPECT_EQ(w.count(px(700), py(340), px(1000), py(380), 0, 1, 0), 0);
}

TEST_F(GlTrace, AutoLineTypesFromSixOnFiveChannels) {
    w.SetGraphCount(5);
    w.SetAutoLineType(6);
    const int expected[] = {6, 7, 8, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.m_channels[i].lineType, expected[i]) << i;
}

TEST_F(GlTrace, TheCursorReadsTheSampleItWasMovedTo) {
    for (int i = 0; i < 5; ++i)
        w.Graph_Point(10.0 * i);
    w.StopMotion(1);
    w.RMove_Cursor();
    w.RMove_Cursor();
    std::string time, value;
    w.CursorReadouts(time, value);
    EXPECT_EQ(time, "Time = [ 8 ]"); // the third sample, two sampling times after the first
    EXPECT_EQ(value, "Y = [ 20.00 ]");
    // The red cross at the third sample: x = (2 + 1000 - 5 + 1) x 1, y = 20, its arm 5 pixels to the right.
    w.render();
    EXPECT_TRUE(Probe::near(w.pixel(px(998 + 6), py(20)), 1, 0, 0));
}

TEST_F(GlTrace, OutOfRangeCountsChannelsColoursAndRangesAreRefused) {
    w.SetGraphCount(7);
    EXPECT_EQ(w.GetGraphCount(), 3);
    w.SetFirstLineColor(60);
    EXPECT_EQ(w.m_nFirstLineColour, 16);
    w.Graph_Pos(5);
    EXPECT_EQ(w.m_nSelected, 0);
    w.SetGraphLine("x", 1, 60, 2, 1.0f);
    EXPECT_EQ(w.m_channels[1].colour, 11);
    w.SetGraphLine("x", 3, 5, 2, 1.0f); // beyond the count of 3
    EXPECT_EQ(w.m_channels[3].colour, 0);
    for (const double y :
         {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        w.Graph_Range(1000, y);
        EXPECT_EQ(w.m_dYRange, 800.0) << y;
    }
    w.Graph_Range(0, 100.0);
    EXPECT_EQ(w.m_nXRange, 1000);
    for (int i = 0; i < 10; ++i)
        w.Graph_Point(0.0);
    w.AutoScale();
    EXPECT_EQ(w.m_dYRange, 800.0);
    w.Graph_Point(37.0);
    w.AutoScale();
    EXPECT_EQ(w.m_dYRange, 40.0);
}

} // namespace

namespace {

// The C functions on the library's own window (not opened here: settings need no window).
TEST(GlTraceFunctions, ScaleStepsReturnTheNewYRangeAndRefusalsKeepTheCount) {
    Osc_Graph_Range(100, 800.0);
    int out = 0;
    Osc_GraphScaleUp(&out);
    EXPECT_EQ(out, 790);
    Osc_GraphScaleDown(&out);
    EXPECT_EQ(out, 800);
    Osc_SetGraphCount(7);
    EXPECT_EQ(Osc_GetGraphCount(), 3);
    Osc_SetGraphCount(5);
    EXPECT_EQ(Osc_GetGraphCount(), 5);
    // Without a window nothing paints and nothing breaks.
    Osc_OnPainting();
    Osc_OnChangeSize(500, 400);
}

TEST_F(GlTrace, AResizeScalesThePlot) {
    w.OnChangeSize(510, 410);
    EXPECT_DOUBLE_EQ(w.m_dPlotWidth, 500.0);
    EXPECT_DOUBLE_EQ(w.m_dPlotHeight, 400.0);
}

} // namespace
