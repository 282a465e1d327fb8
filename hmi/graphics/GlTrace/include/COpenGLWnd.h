// COpenGLWnd: the strip-chart window of GlTrace. Up to five signal traces drawn with OpenGL 1.1 in a
// freeglut window (the context comes from GLX): a grid, a frame, one line strip per channel, a legend, a
// trigger line that freezes the picture when a trace crosses it, and a data cursor that steps through a
// frozen trace. Drawing units are pixels: x = 0 at the plot's left edge, y = 0 in its middle.
#pragma once

#include <array>
#include <list>
#include <string>

class QWidget;

// A sample: its time (in time units) and its value.
struct OscSample {
    int time = 0;
    double value = 0.0;
};

class COpenGLWnd {
public:
    static constexpr int kMaxChannels = 5;  // channel records and traces of the window
    static constexpr int kColourCount = 51; // entries of the colour table
    static constexpr int kTextCount = 3;    // texts with a font of their own: legend, cursor, trigger
    static constexpr int kBaseWidth = 1020; // window size at pixel factor 1 ...
    static constexpr int kBaseHeight = 820;
    static constexpr int kPlotBaseWidth = 1000; // ... and the plot's size in it
    static constexpr int kPlotBaseHeight = 800;

    COpenGLWnd();
    virtual ~COpenGLWnd();
    COpenGLWnd(const COpenGLWnd&) = delete;
    COpenGLWnd& operator=(const COpenGLWnd&) = delete;

    // Opens the window (x, y, width, height in the parent's coordinates, or on the screen without a
    // parent); false when no X display can be opened or the window exists already.
    bool Create(const char* windowName, int x, int y, int width, int height, QWidget* parent);
    bool IsCreated() const { return window_ != 0; }

    void OnPainting();
    void OnChangeSize(int width, int height);
    void SetGrid(int rows, int columns);
    void Graph_Range(int xRange, double yRange);
    void Graph_Pos(int channel);
    void Graph_Point(double value);
    void Graph_Point(double value, int time);
    void SetGraphCount(int count);
    int GetGraphCount() const { return static_cast<int>(m_dGraphCount); }
    void SetFirstLineColor(int colour);
    void SetLegendDir(int direction);
    void BufferDestroy(int channel);
    void SetLineName(const char* const names[]);
    void SetTextFont(int text, int kind);
    void SetLineType(int channel, int type);
    void SetLineWidth(const float widths[]);
    void SetGraphLine(const char* name, int channel, int colour, int type, float width);
    void SetAutoLineType(int first);
    void Cursor_Pos(int channel);
    void RMove_Cursor();
    void LMove_Cursor();
    void Enable_Cursor() { m_nCursorShown = 1; }
    void Disable_Cursor() { m_nCursorShown = 0; }
    void StopMotion(int freeze);
    void SetTriggerLine(double level) { m_dTriggerLevel = level; }
    void SetTriggerOnOff(int on) { m_nTriggerOn = on; }
    void SetTriggerLineType(float width, int colour);
    void SetSamplingTime(int units);
    void AutoScale();
    void GraphXScaleUp(int* out);
    void GraphXScaleDown(int* out);
    void GraphYScaleUp(int* out);
    void GraphYScaleDown(int* out);

protected:
    struct Channel {
        std::string name;
        int index = 0;
        int colour = 0;
        int lineType = 0;
        float width = 0.0f;
    };
    // A channel's samples; the kept trace also has a cursor (end() when there is none).
    struct Trace {
        std::list<OscSample> samples;
        std::list<OscSample>::iterator cursor = samples.end();
    };

    // The window's events (freeglut callbacks are routed here).
    virtual void OnCreate();
    virtual void OnDestroy();
    virtual void OnPaint();
    virtual void OnSize(int width, int height);

    void SetText(double x, double y, void* font, const char* text);
    void DrawGrid();
    void DrawCoordinates();
    void DrawCursor();
    void DrawLegend_H();
    void DrawLegend_W();
    void DrawScene();
    // Clears and draws the whole picture into the back buffer (painting swaps it to the screen).
    void RenderScene();
    void DrawTriggerLine();
    void TransCursor();
    void IsTrigger(int channel);
    void InitOpenGL();
    void InitProjection();
    void InitShadingModel();
    void SetGraphList();
    void SelectLineType(int type);
    void PlotAreaSetting();
    void GetMinMaxY(double& minimum, double& maximum) const;
    static double ConvertMinMax(double v, bool isMaximum);
    // The cursor's readouts "Time = [ %d ]" and "Y = [ %.2f ]".
    void CursorReadouts(std::string& time, std::string& value) const;
    int ChannelsInUse() const { return static_cast<int>(m_dGraphCount); }
    static void SetColour(int index);

    int m_nGridRows = 3, m_nGridColumns = 4;
    int m_nXRange = 1000;
    double m_dYRange = 800.0;
    int m_nRunning = 1;
    std::array<Channel, kMaxChannels> m_channels;
    int m_nSelected = 0, m_nCursorChannel = 0;
    int m_nFrameList = -1, m_nCursorList = -1;
    std::array<unsigned, kMaxChannels> m_channelLists{};
    int m_nCursorShown = 0;
    double m_dPixelX = 0.0, m_dPixelY = 0.0;
    double m_dXScale = 0.0, m_dYScale = 0.0;
    std::array<std::list<OscSample>, kMaxChannels> m_live;
    std::array<Trace, kMaxChannels> m_kept;
    std::array<void*, kTextCount> m_fonts{};
    int m_nLegendDir = 1;
    float m_fTriggerWidth = 1.0f;
    double m_dPlotWidth = 0.0, m_dPlotHeight = 0.0;
    double m_dTextSpacing = 0.0;
    int m_nFirstLineColour = 16;
    int m_nTriggerColour = 1;
    double m_dGraphCount = 3.0;
    std::array<std::string, kMaxChannels> m_legendNames;
    int m_nZoomStep = 10;
    double m_dAutoMax = 0.0, m_dAutoMin = 0.0;
    int m_nTriggerOn = 0;
    double m_dTriggerLevel = 0.0;
    std::array<double, kMaxChannels> m_dLast{}, m_dPrevious{};
    int m_nTraceStart = 0;
    int m_nSamplingTime = 4;

private:
    static void displayCallback();
    static void reshapeCallback(int width, int height);
    static void closeCallback();
    static COpenGLWnd* current();
    int window_ = 0; // the freeglut window id, 0 while there is none
};
