// The strip-chart window: settings, samples, freeze and trigger, cursor, ranges (this file's first half)
// and the drawing with OpenGL 1.1 (second half).
#include "COpenGLWnd.h"

// Qt first: the X headers define macros (Status, Bool, CursorShape) that Qt's headers refuse.
#include <QWidget>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>

namespace {

// Keeps a short history of samples per channel and draws it as traces scrolling through a grid,
// with a legend, a trigger level and a cursor for reading a frozen trace. Graph_Pos chooses the
// channel and Graph_Point appends to its live trace; painting then replays display lists for the
// frame and line styles and draws the samples directly. OnSize computes the pixel scales and
// compiles those lists, so it has to run after the window's context exists and before the first
// paint. Painting also tests the trigger, which can freeze the chart through StopMotion. Window
// events find their object through a table keyed by window id.
struct Rgb {
    double r, g, b;
};

// The colour table the colour indexes address.
constexpr Rgb kColours[COpenGLWnd::kColourCount] = {
    {0, 0, 0},          {1, 0, 0},          {0.5, 0, 0},        {1, 0.5, 0.75},     {1, 0.5, 0.75},
    {1, 0.5, 1},        {0.5, 0.5, 0.25},   {0.5, 0.5, 0},      {1, 0.25, 0},       {1, 0.25, 0},
    {1, 0.5, 0.25},     {1, 1, 0},          {0.98, 0.97, 0.53}, {0.5, 0.5, 0},      {0.25, 0, 0},
    {0.5, 0.25, 0.25},  {0.5, 1, 0},        {0.61, 0.88, 0.63}, {0, 0.5, 0.25},     {0.25, 0.5, 0.5},
    {0, 0.1, 0},        {0, 0.5, 0},        {0.12, 0.4, 0.12},  {0, 1, 0.25},       {0.5, 1, 0.5},
    {0.57, 0.78, 0.63}, {0, 0.5, 0.5},      {0, 0, 1},          {0, 0, 0.5},        {0.5, 0.5, 1},
    {0, 0, 0.63},       {0, 0, 0.25},       {0, 0, 0.5},        {0.32, 0.32, 0.75}, {0, 1, 1},
    {0, 0.56, 0.56},    {0.5, 1, 1},        {0.5, 0.5, 0.75},   {0, 0.5, 1},        {0, 0.5, 0.75},
    {0.5, 0, 1},        {0.75, 0.73, 0.96}, {0.25, 0, 0.5},     {0.25, 0, 0.25},    {0.5, 0.5, 1},
    {1, 0, 1},          {1, 0, 0.5},        {0.5, 0, 0.5},      {0.68, 0.68, 0.68}, {0.32, 0.32, 0.32},
    {1, 1, 1}};

constexpr int kFrameColour = 37; // frame and ticks
constexpr int kGridColour = 48;  // the dotted grid
constexpr int kCursorColour = 1; // the data cursor's cross (red)

// Line types: stipple factor and pattern; a type without an entry is solid.
struct Stipple {
    GLint factor;
    GLushort pattern;
};
// Entry 0 is a placeholder: SelectLineType draws type 0 solid and doesn't pass its zero pattern to
// OpenGL. With eight entries, types 1 to 7 are stippled and every other number is solid.
constexpr Stipple kLineTypes[] = {{0, 0},       {4, 0xAAAA}, {5, 0x3F07}, {10, 0x3F07},
                                  {10, 0xAAAA}, {6, 0xAAAA}, {8, 0xAAAA}, {15, 0x3F07}};
constexpr int kLineTypeCount = sizeof kLineTypes / sizeof kLineTypes[0];
constexpr int kAutoTypeLimit = 8; // SetAutoLineType: from a type of 8 on, a channel takes its own number

constexpr GLint kGridStippleFactor = 3;
constexpr GLushort kGridStipple = 0xAAAA;
constexpr int kTicksPerCell = 5;         // ticks every fifth of a grid cell
constexpr double kTriggerSlack = 0.0001; // the trigger test's margin against the level

// Kinds of SetTextFont.
enum FontKind {
    // Number 5 has no name here; like any other unlisted kind it falls to the default case of
    // SetTextFont, Helvetica 12.
    kFont8x13 = 0,
    kFont9x15 = 1,
    kFontTimes10 = 2,
    kFontTimes24 = 3,
    kFontHelv10 = 4,
    kFontHelv18 = 6
};

// The open windows by freeglut window id. A plain table, no destructor: freeglut closes its windows at the
// process's exit, after static objects with destructors may be gone.
constexpr int kMaxWindows = 16;
struct WindowSlot {
    int id;
    COpenGLWnd* window;
};
// An id of 0 marks a free slot, which works because freeglut numbers its windows from 1.
WindowSlot windowTable[kMaxWindows] = {};

// Takes the first free slot and returns false when the table is full; Create then gives the new
// window up, since its callbacks could not find their object.
bool addWindow(int id, COpenGLWnd* window) {
    for (WindowSlot& s : windowTable)
        if (s.id == 0) {
            s = {id, window};
            return true;
        }
    return false;
}

void removeWindow(int id) {
    for (WindowSlot& s : windowTable)
        if (s.id == id) s = {0, nullptr};
}

COpenGLWnd* findWindow(int id) {
    // The test for 0 keeps a lookup made with no current window from matching a free slot.
    for (const WindowSlot& s : windowTable)
        if (id != 0 && s.id == id) return s.window;
    return nullptr;
}

bool glutReady = false;

// One glutInit for the process; false when there is no X display to open (glutInit would end the process).
bool initGlut() {
    if (glutReady) return true;
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return false;
    XCloseDisplay(dpy);
    int argc = 1;
    // glutInit takes writable argument strings and may rearrange them, hence a local array and not
    // a string literal.
    char name[] = "GlTrace";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    // Closing the window ends neither the caller's loop nor its process.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutReady = true;
    return true;
}

} // namespace

// Touches no OpenGL or window state, so the object can be built before any display is open;
// glutInit waits for Create.
COpenGLWnd::COpenGLWnd() {
    for (int i = 0; i < kMaxChannels; ++i) {
        // Legend names and channel names are separate copies with the same start value.
        // SetLineName changes the first and SetGraphLine the second, so they can differ later; the
        // legends draw the first.
        m_legendNames[i] = "Line " + std::to_string(i + 1);
        m_channels[i].name = m_legendNames[i];
    }
    constexpr int kDefaultColours[] = {1, 11, 16};
    constexpr int kDefaultChannels = 3;
    for (int i = 0; i < kDefaultChannels; ++i) {
        m_channels[i].index = i;
        m_channels[i].colour = kDefaultColours[i];
        m_channels[i].width = 0.1f;
    }
    m_fonts.fill(GLUT_BITMAP_HELVETICA_10);
    // A cursor equal to end() means that there is no sample to point at. The cursor moves,
    // CursorReadouts and TransCursor all test for it before they dereference.
    for (auto& t : m_kept)
        t.cursor = t.samples.end();
}

COpenGLWnd::~COpenGLWnd() {
    if (window_ == 0) return;
    // OnDestroy deletes display lists, which belong to a context, so this window has to be current
    // first and must still exist.
    glutSetWindow(window_);
    OnDestroy();
    glutDestroyWindow(window_);
    // Should the close callback run during glutDestroyWindow, window_ is already 0 here, and
    // removing id 0 merely rewrites free slots.
    removeWindow(window_);
    window_ = 0;
}

bool COpenGLWnd::Create(const char* windowName, int x, int y, int width, int height, QWidget* parent) {
    // The order of the tests matters: initGlut comes last, so a call with a bad size or an open
    // window doesn't start freeglut.
    if (window_ != 0 || width <= 0 || height <= 0 || !initGlut()) return false;
    // RGBA, double buffer and a depth buffer; GLX gives the deepest it has (the test checks 24 depth bits).
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(x, y);
    // The new window becomes freeglut's current one and its context becomes current too. The
    // callback registrations and the OpenGL calls in OnCreate and OnSize below rely on that.
    window_ = glutCreateWindow(windowName != nullptr ? windowName : "");
    // Registered before the callbacks are set, so that an event arriving later can be led back to
    // this object.
    if (!addWindow(window_, this)) {
        glutDestroyWindow(window_);
        window_ = 0;
        return false;
    }
    glutDisplayFunc(&COpenGLWnd::displayCallback);
    glutReshapeFunc(&COpenGLWnd::reshapeCallback);
    glutCloseFunc(&COpenGLWnd::closeCallback);
    if (parent != nullptr) {
        // Inside the caller's widget: the GLX drawable is the X window freeglut made; it moves into the
        // widget's native window at the rectangle.
        Display* dpy = glXGetCurrentDisplay();
        const GLXDrawable own = glXGetCurrentDrawable();
        // winId makes Qt create a native window for the widget if it has none yet.
        const WId host = parent->winId();
        if (dpy != nullptr && own != 0 && host != 0) {
            XReparentWindow(dpy, own, static_cast<Window>(host), x, y);
            // freeglut has its own X connection, apart from Qt's, so the request is pushed out now
            // and doesn't wait in this connection's buffer.
            XFlush(dpy);
        }
    }
    OnCreate();
    // Called directly and not left to a reshape event: it sets the scales and compiles the lists
    // that the first paint replays.
    OnSize(width, height);
    // Map the window now, so that the first paint reaches the screen.
    glutMainLoopEvent();
    return true;
}

// freeglut makes the window concerned current before it runs a callback, so the current id
// identifies the object. The result is null when no window is current or the id is not in the
// table.
COpenGLWnd* COpenGLWnd::current() {
    return findWindow(glutGetWindow());
}

void COpenGLWnd::displayCallback() {
    if (COpenGLWnd* w = current()) w->OnPaint();
}

void COpenGLWnd::reshapeCallback(int width, int height) {
    if (COpenGLWnd* w = current()) w->OnSize(width, height);
}

// Runs when the window is closed from outside. Setting window_ to 0 makes painting and resizing do
// nothing from then on and lets Create open a new window; samples and settings stay.
void COpenGLWnd::closeCallback() {
    COpenGLWnd* w = current();
    if (w == nullptr) return;
    w->OnDestroy();
    removeWindow(w->window_);
    w->window_ = 0;
}

void COpenGLWnd::OnCreate() {
    InitOpenGL();
}

void COpenGLWnd::OnDestroy() {
    // A newly generated list number serves as the upper bound: if it is 5, lists 1 to 5 are
    // deleted, the probe included.
    const GLuint last = glGenLists(1);
    if (last != 0) glDeleteLists(1, last);
    // The markers for "no list" make DrawCoordinates, DrawCursor and SetGraphList generate new
    // numbers if a window is opened again.
    m_nFrameList = m_nCursorList = -1;
    m_channelLists.fill(0);
}

void COpenGLWnd::OnPainting() {
    if (window_ == 0) return;
    glutSetWindow(window_);
    glutMainLoopEvent(); // the window's pending events (size, exposure) first
    // The events just handled may include a close, which sets window_ to 0. They may also have
    // made another window current, hence the second glutSetWindow.
    if (window_ == 0) return;
    glutSetWindow(window_);
    OnPaint();
}

void COpenGLWnd::OnChangeSize(int width, int height) {
    if (window_ == 0 || width <= 0 || height <= 0) return;
    glutSetWindow(window_);
    glutReshapeWindow(width, height);
    glutPopWindow();
    // freeglut carries out the reshape request only when it next handles events, so the scales and
    // lists are brought up to date here at once.
    OnSize(width, height);
}

// Settings --------------------------------------------------------------------------------------------------

void COpenGLWnd::SetGrid(int rows, int columns) {
    m_nGridRows = rows;
    m_nGridColumns = columns;
}

void COpenGLWnd::Graph_Range(int xRange, double yRange) {
    // Both ranges divide the plot: a range of 0 or less, or one that is not finite, keeps the previous.
    if (xRange <= 0 || !(yRange > 0.0) || !std::isfinite(yRange)) return;
    m_nXRange = xRange;
    m_dYRange = yRange;
    // Pixels per sampling step and per unit of value. OnSize computes the same two scales from the
    // new size, so the formulas have to agree.
    m_dXScale = m_dPixelX * kPlotBaseWidth / xRange;
    m_dYScale = m_dPixelY * kPlotBaseHeight / yRange;
    if (window_ != 0) glutPostWindowRedisplay(window_);
}

// Selects the channel that later Graph_Point calls feed. The legends also list channels from 0 up
// to this one.
void COpenGLWnd::Graph_Pos(int channel) {
    if (channel >= 0 && channel < ChannelsInUse()) m_nSelected = channel;
}

void COpenGLWnd::Graph_Point(double value) {
    // Timed by arrival: one sampling time after the channel's newest sample.
    const auto& live = m_live[m_nSelected];
    Graph_Point(value, live.empty() ? 0 : live.back().time + m_nSamplingTime);
}

// Samples that arrive while the chart is frozen are dropped, so the live trace stays as it was at
// the freeze.
void COpenGLWnd::Graph_Point(double value, int time) {
    if (m_nRunning == 0) return;
    auto& live = m_live[m_nSelected];
    // At a steady range of 100 the trace settles at 101 samples: with 101 stored, one is popped
    // before the new one is pushed. That makes 100 steps, exactly the plot's width.
    if (static_cast<int>(live.size()) > m_nXRange) live.pop_front();
    // The newest two values are kept per channel for IsTrigger, which looks for a crossing between
    // them.
    m_dPrevious[m_nSelected] = m_dLast[m_nSelected];
    m_dLast[m_nSelected] = value;
    live.push_back({time, value});
}

void COpenGLWnd::SetGraphCount(int count) {
    if (count < 1 || count > kMaxChannels) return;
    m_dGraphCount = count;
    // Pulls both indices back to the last remaining channel, so they stay valid for the arrays
    // they address. A count of at least 1 keeps them from going negative.
    if (m_nSelected >= count) m_nSelected = count - 1;
    if (m_nCursorChannel >= count) m_nCursorChannel = count - 1;
}

void COpenGLWnd::SetFirstLineColor(int colour) {
    if (colour >= 0 && colour < kColourCount) m_nFirstLineColour = colour;
}

void COpenGLWnd::SetLegendDir(int direction) {
    m_nLegendDir = direction;
}

void COpenGLWnd::BufferDestroy(int channel) {
    if (channel >= 0 && channel < ChannelsInUse()) m_live[channel].clear();
}

// The array needs an entry for each channel in use; a null entry keeps that channel's present
// name.
void COpenGLWnd::SetLineName(const char* const names[]) {
    if (names == nullptr) return;
    for (int i = 0; i < ChannelsInUse(); ++i)
        if (names[i] != nullptr) m_legendNames[i] = names[i];
}

// The text index picks which font changes, but the spacing set at the end is shared by all texts,
// so the latest call decides it.
void COpenGLWnd::SetTextFont(int text, int kind) {
    if (text < 0 || text >= kTextCount) return;
    switch (kind) {
    case kFont8x13:
        m_fonts[text] = GLUT_BITMAP_8_BY_13;
        break;
    case kFont9x15:
        m_fonts[text] = GLUT_BITMAP_9_BY_15;
        break;
    case kFontTimes10:
        m_fonts[text] = GLUT_BITMAP_TIMES_ROMAN_10;
        break;
    case kFontTimes24:
        m_fonts[text] = GLUT_BITMAP_TIMES_ROMAN_24;
        break;
    case kFontHelv10:
        m_fonts[text] = GLUT_BITMAP_HELVETICA_10;
        break;
    case kFontHelv18:
        m_fonts[text] = GLUT_BITMAP_HELVETICA_18;
        break;
    default:
        m_fonts[text] = GLUT_BITMAP_HELVETICA_12;
        break;
    }
    // Wider fonts push the readouts apart.
    m_dTextSpacing = kind == kFontHelv10 ? 0.0 : kind == kFontHelv18 ? 20.0 : 5.0;
}

void COpenGLWnd::SetLineType(int channel, int type) {
    if (channel >= 0 && channel < ChannelsInUse()) m_channels[channel].lineType = type;
}

// Reads one width per channel in use, so the array must be at least that long. The widths take
// effect when SetGraphList next compiles the channel lists.
void COpenGLWnd::SetLineWidth(const float widths[]) {
    if (widths == nullptr) return;
    for (int i = 0; i < ChannelsInUse(); ++i)
        m_channels[i].width = widths[i];
}

void COpenGLWnd::SetGraphLine(const char* name, int channel, int colour, int type, float width) {
    if (channel < 0 || channel >= ChannelsInUse() || colour < 0 || colour >= kColourCount) return;
    Channel& c = m_channels[channel];
    if (name != nullptr) c.name = name;
    c.index = channel;
    c.colour = colour;
    c.lineType = type;
    c.width = width;
}

void COpenGLWnd::SetAutoLineType(int first) {
    // With first = 5, channels 0 to 3 get types 5, 6, 7 and 8; reaching 8 sets the flag, and
    // channels 4 and 5 get 4 and 5. Type 8 is past the table and is drawn solid.
    bool own = false;
    for (int i = 0; i < ChannelsInUse(); ++i) {
        m_channels[i].lineType = own ? i : i + first;
        if (i + first >= kAutoTypeLimit) own = true;
    }
}

void COpenGLWnd::SetTriggerLineType(float width, int colour) {
    if (colour < 0 || colour >= kColourCount) return;
    m_fTriggerWidth = width;
    m_nTriggerColour = colour;
}

void COpenGLWnd::SetSamplingTime(int units) {
    // Sample times are divided by it.
    if (units > 0) m_nSamplingTime = units;
}

// Freeze, run, cursor ---------------------------------------------------------------------------------------

void COpenGLWnd::StopMotion(int freeze) {
    m_nCursorShown = 1;
    if (freeze == 1) {
        m_nRunning = 0;
        for (int i = 0; i < kMaxChannels; ++i) {
            Trace& kept = m_kept[i];
            kept.samples = m_live[i]; // one copy of the live trace, also when frozen twice
            if (!m_live[i].empty()) m_nTraceStart = m_live[i].front().time;
            // Has to follow the copy, because assigning new samples invalidates iterators into the
            // old ones. For an empty trace begin() equals end(), which is the "no sample" state.
            kept.cursor = kept.samples.begin();
        }
    } else {
        m_nRunning = 1;
        for (int i = 0; i < kMaxChannels; ++i) {
            m_kept[i].samples.clear();
            m_kept[i].cursor = m_kept[i].samples.end();
            m_live[i].clear();
        }
    }
}

void COpenGLWnd::Cursor_Pos(int channel) {
    if (m_nRunning == 0 && channel >= 0 && channel < ChannelsInUse()) m_nCursorChannel = channel;
}

// Steps the cursors of all channels in use together. Each stops at its last sample and so doesn't
// run on to end(), which would read as an empty trace.
void COpenGLWnd::RMove_Cursor() {
    for (int i = 0; i < ChannelsInUse(); ++i) {
        Trace& t = m_kept[i];
        if (t.cursor != t.samples.end() && std::next(t.cursor) != t.samples.end()) ++t.cursor;
    }
}

void COpenGLWnd::LMove_Cursor() {
    for (int i = 0; i < ChannelsInUse(); ++i) {
        Trace& t = m_kept[i];
        if (t.cursor != t.samples.end() && t.cursor != t.samples.begin()) --t.cursor;
    }
}

void COpenGLWnd::CursorReadouts(std::string& time, std::string& value) const {
    const Trace& t = m_kept[m_nCursorChannel];
    // Without a sample under the cursor a default one is shown, so the readouts keep their place.
    const OscSample s = t.cursor != t.samples.end() ? *t.cursor : OscSample{};
    char buf[64];
    std::snprintf(buf, sizeof buf, "Time = [ %d ]", s.time);
    time = buf;
    // A very large double can print more than 300 digits; snprintf cuts the text to the buffer.
    std::snprintf(buf, sizeof buf, "Y = [ %.2f ]", s.value);
    value = buf;
}

// Ranges, zoom and auto-scale -------------------------------------------------------------------------------

void COpenGLWnd::GraphXScaleUp(int* out) {
    int r = m_nXRange - m_nZoomStep;
    if (r <= 0) r = 5;
    if (out != nullptr) *out = r;
    Graph_Range(r, m_dYRange);
}

void COpenGLWnd::GraphXScaleDown(int* out) {
    const int r = m_nXRange + m_nZoomStep;
    if (out != nullptr) *out = r;
    Graph_Range(r, m_dYRange);
}

void COpenGLWnd::GraphYScaleUp(int* out) {
    // The fraction is cut before the step is taken off: a range of 12.7 with step 5 becomes 7.
    int r = static_cast<int>(m_dYRange) - m_nZoomStep;
    if (r <= 0) r = 5;
    if (out != nullptr) *out = r;
    Graph_Range(m_nXRange, r);
}

void COpenGLWnd::GraphYScaleDown(int* out) {
    const int r = static_cast<int>(m_nZoomStep + m_dYRange);
    if (out != nullptr) *out = r;
    Graph_Range(m_nXRange, r);
}

// Moves a value outward to the next whole multiple of its power of ten. For 37, p is 10 and g is
// 3, so a maximum becomes 40; a minimum of -12 becomes -20. An exact 100 still moves on, to 200.
// Zero returns early because its logarithm is not finite.
double COpenGLWnd::ConvertMinMax(double v, bool isMaximum) {
    if (v == 0.0) return 0.0;
    const double d = std::fabs(v);
    const double p = std::pow(10.0, std::floor(std::log10(d)));
    const double g = std::floor(d / p);
    const double sign = v > 0.0 ? 1.0 : -1.0;
    if (!isMaximum && v > 0.0) return sign * (g - 1.0) * p;
    return sign * (g + 1.0) * p;
}

void COpenGLWnd::GetMinMaxY(double& minimum, double& maximum) const {
    // Starting from 0 keeps zero inside the span: the minimum is never positive and the maximum
    // never negative, even when all samples lie on one side.
    minimum = maximum = 0.0;
    for (int i = 0; i < ChannelsInUse(); ++i)
        for (const OscSample& s : m_live[i]) {
            if (s.value < minimum) minimum = s.value;
            if (s.value > maximum) maximum = s.value;
        }
}

void COpenGLWnd::PlotAreaSetting() {
    double minimum = 0.0, maximum = 0.0;
    GetMinMaxY(minimum, maximum);
    m_dAutoMin = ConvertMinMax(minimum, false);
    m_dAutoMax = ConvertMinMax(maximum, true);
}

void COpenGLWnd::AutoScale() {
    PlotAreaSetting();
    // With samples from -12 to 37 the rounded limits are -20 and 40, so the Y range becomes 60.
    Graph_Range(m_nXRange, m_dAutoMax - m_dAutoMin); // a span of 0 keeps the range
}

// Drawing ---------------------------------------------------------------------------------------------------

void COpenGLWnd::SetColour(int index) {
    // An index outside the table leaves the current colour as it is. Callers that add a channel
    // number to the first line colour rely on this and don't check the sum.
    if (index < 0 || index >= kColourCount) return;
    glColor3d(kColours[index].r, kColours[index].g, kColours[index].b);
}

void COpenGLWnd::InitOpenGL() {
    // Everything is drawn at z = 0. Under OpenGL's default depth test a later fragment of equal
    // depth is rejected, so drawing order decides which item stays visible where two overlap.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    InitShadingModel();
    InitProjection();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void COpenGLWnd::InitShadingModel() {
    glShadeModel(GL_FLAT);
}

void COpenGLWnd::InitProjection() {
    // Drawing units are pixels; 10 of them left, right, above and below the plot at pixel factor 1.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // At pixel factor 1, x runs from -10 to 1010 and y from -410 to 410, so value 0 lies on the
    // middle line of the plot.
    glOrtho(std::trunc(-10 * m_dPixelX), std::trunc(1010 * m_dPixelX), std::trunc(-410 * m_dPixelY),
            std::trunc(410 * m_dPixelY), 10.0, -10.0);
    // Modelview is left selected because RenderScene and TransCursor change the matrix without
    // choosing a mode.
    glMatrixMode(GL_MODELVIEW);
}

void COpenGLWnd::OnSize(int width, int height) {
    m_dPixelX = static_cast<double>(width) / kBaseWidth;
    m_dPixelY = static_cast<double>(height) / kBaseHeight;
    m_dPlotWidth = kPlotBaseWidth * m_dPixelX;
    m_dPlotHeight = kPlotBaseHeight * m_dPixelY;
    m_dXScale = m_dPlotWidth / m_nXRange;
    m_dYScale = m_dPlotHeight / m_dYRange;
    // A zero size still updates the scales, which divide by ranges kept above 0, but skips the
    // OpenGL work, as glOrtho refuses an empty volume.
    if (width == 0 || height == 0 || window_ == 0) return;
    glutSetWindow(window_);
    InitProjection();
    // The frame list holds finished pixel coordinates, so it has to be compiled again for every
    // new size.
    DrawCoordinates();
    DrawCursor();
    SetGraphList();
    glViewport(0, 0, width, height);
}

void COpenGLWnd::SelectLineType(int type) {
    if (type > 0 && type < kLineTypeCount) {
        glLineStipple(kLineTypes[type].factor, kLineTypes[type].pattern);
        glEnable(GL_LINE_STIPPLE);
    } else {
        glDisable(GL_LINE_STIPPLE);
    }
}

// Runs while DrawCoordinates compiles the frame list, so it must not open a list of its own: lists
// cannot be nested while compiling.
void COpenGLWnd::DrawGrid() {
    const double w = m_dPlotWidth, h = m_dPlotHeight;
    const int rows = 2 * m_nGridRows, cols = 2 * m_nGridColumns;
    glLineStipple(kGridStippleFactor, kGridStipple);
    glEnable(GL_LINE_STIPPLE);
    glLineWidth(1.0f);
    SetColour(kGridColour);
    glBegin(GL_LINES);
    for (int k = 1; k < cols; ++k) {
        // The centre line is left out here, as are the edges, because DrawCoordinates draws them
        // solid.
        if (k == m_nGridColumns) continue;
        glVertex2d(k * w / cols, -h / 2);
        glVertex2d(k * w / cols, h / 2);
    }
    for (int k = 1; k < rows; ++k) {
        if (k == m_nGridRows) continue;
        glVertex2d(0.0, -h / 2 + k * h / rows);
        glVertex2d(w, -h / 2 + k * h / rows);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(2.0f);
    SetColour(kFrameColour);
    glBegin(GL_LINES);
    if (cols > 0) {
        // A plot 1000 wide with 10 cells gets a tick every 20. The test for cols above 0 prevents
        // a division by zero.
        const double dx = w / cols / kTicksPerCell;
        for (double x = dx; x < w; x += dx) {
            glVertex2d(x, -3.0);
            glVertex2d(x, 3.0);
        }
    }
    if (rows > 0) {
        const double dy = h / rows / kTicksPerCell;
        for (double y = -h / 2 + dy; y < h / 2; y += dy) {
            glVertex2d(0.0, y);
            glVertex2d(5.0, y);
            glVertex2d(w / 2 - 3, y);
            glVertex2d(w / 2 + 3, y);
            glVertex2d(w - 5, y);
            glVertex2d(w, y);
        }
    }
    glEnd();
}

void COpenGLWnd::DrawCoordinates() {
    // The number is generated once; glNewList on an existing number replaces its contents, so
    // resizing doesn't use up list numbers.
    if (m_nFrameList < 0) m_nFrameList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(m_nFrameList), GL_COMPILE);
    DrawGrid();
    const double w = m_dPlotWidth, h = m_dPlotHeight;
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(2.0f);
    SetColour(kFrameColour);
    glBegin(GL_LINE_LOOP);
    glVertex2d(0.0, -h / 2);
    glVertex2d(w, -h / 2);
    glVertex2d(w, h / 2);
    glVertex2d(0.0, h / 2);
    glEnd();
    glBegin(GL_LINES);
    glVertex2d(w / 2, -h / 2);
    glVertex2d(w / 2, h / 2);
    glVertex2d(0.0, 0.0);
    glVertex2d(w, 0.0);
    glEnd();
    glEndList();
}

void COpenGLWnd::DrawCursor() {
    if (m_nCursorList < 0) m_nCursorList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(m_nCursorList), GL_COMPILE);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1.5f);
    SetColour(kCursorColour);
    glBegin(GL_LINES);
    // The cross is built around the origin with a gap of 3 on each side, which leaves the sample
    // itself visible. TransCursor moves it into place.
    glVertex2d(3, 0), glVertex2d(10, 0);
    glVertex2d(-3, 0), glVertex2d(-10, 0);
    glVertex2d(0, 3), glVertex2d(0, 10);
    glVertex2d(0, -3), glVertex2d(0, -10);
    glEnd();
    glEndList();
}

void COpenGLWnd::SetGraphList() {
    for (int i = 0; i < ChannelsInUse(); ++i) {
        if (m_channelLists[i] == 0) m_channelLists[i] = glGenLists(1);
        glNewList(m_channelLists[i], GL_COMPILE);
        // The list holds only drawing state, no vertices. Replaying it before a trace or legend
        // line gives both the same look.
        SetColour(m_channels[i].colour);
        glLineWidth(m_channels[i].width);
        SelectLineType(m_channels[i].lineType);
        glEndList();
    }
}

void COpenGLWnd::SetText(double x, double y, void* font, const char* text) {
    glColor3d(0.0, 1.0, 0.0);
    // The raster position captures the current colour, so the colour has to be set first. A
    // position outside the view makes OpenGL drop the whole text.
    glRasterPos2d(x, y);
    for (const char* c = text; *c != '\0'; ++c)
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
}

void COpenGLWnd::DrawLegend_H() {
    const int top = static_cast<int>(m_dPlotHeight / 2 - 65);
    for (int i = 0; i <= m_nSelected; ++i) {
        // With a plot height of 800, top is 335 and the rows lie at 320, 305 and so on.
        const double y = top - 15.0 * (i + 1);
        SetColour(m_nFirstLineColour + i);
        if (m_channelLists[i] != 0) glCallList(m_channelLists[i]);
        glBegin(GL_LINES);
        glVertex2d(m_dPlotWidth - 130, y);
        glVertex2d(m_dPlotWidth - 80, y);
        glEnd();
        SetText(m_dPlotWidth - 40, y - 5, m_fonts[0], m_legendNames[i].c_str());
    }
}

void COpenGLWnd::DrawLegend_W() {
    const double row = std::trunc(0.45 * m_dPlotHeight);
    double x = std::trunc(m_dPlotWidth - 40 - m_dTextSpacing);
    // Entries are placed from the right edge leftwards, highest channel first, so they read in
    // ascending order. With width 1000 and spacing 5, the names start at 955, then 850.
    for (int i = m_nSelected; i >= 0; --i) {
        SetColour(m_nFirstLineColour + i);
        if (m_channelLists[i] != 0) glCallList(m_channelLists[i]);
        glBegin(GL_LINES);
        glVertex2d(x - 10, row);
        glVertex2d(x - 60, row);
        glEnd();
        SetText(x, row - 5, m_fonts[0], m_legendNames[i].c_str());
        x -= 100 + m_dTextSpacing;
    }
}

void COpenGLWnd::DrawTriggerLine() {
    const double y = m_dTriggerLevel * m_dYScale;
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(m_fTriggerWidth);
    SetColour(m_nTriggerColour);
    glBegin(GL_LINES);
    glVertex2d(0.0, y);
    glVertex2d(m_dPlotWidth, y);
    glEnd();
    glBegin(GL_TRIANGLES);
    // A small arrowhead on the right edge, its tip pointing into the plot.
    glVertex2d(m_dPlotWidth - 5, y);
    glVertex2d(m_dPlotWidth, y + 5);
    glVertex2d(m_dPlotWidth, y - 5);
    glEnd();
    char text[64];
    std::snprintf(text, sizeof text, "TRIGGER LINE = [ %.2f ]", m_dTriggerLevel);
    SetText(1.5 * m_dXScale, -0.45 * m_dPlotHeight, m_fonts[2], text);
}

void COpenGLWnd::IsTrigger(int channel) {
    const double p = m_dPrevious[channel], l = m_dLast[channel], level = m_dTriggerLevel;
    // A value equal to the level counts as below it. At level 2, going from 1.5 to 2.5 crosses
    // upwards and 2.5 to 1.5 downwards; two equal values satisfy neither test.
    const bool crossed = p < l ? (l - kTriggerSlack > level && p - kTriggerSlack <= level)
                               : (l - kTriggerSlack <= level && p - kTriggerSlack > level);
    if (crossed) StopMotion(1);
}

void COpenGLWnd::TransCursor() {
    if (m_nCursorShown == 0) return;
    const Trace& t = m_kept[m_nCursorChannel];
    const OscSample s = t.cursor != t.samples.end() ? *t.cursor : OscSample{};
    const int count = static_cast<int>(t.samples.size());
    const double x =
        std::trunc(((s.time - m_nTraceStart) / m_nSamplingTime + m_nXRange - count + 1) * m_dXScale);
    glPushMatrix();
    glTranslated(x, s.value * m_dYScale, 0.0);
    if (m_nCursorList >= 0) glCallList(static_cast<GLuint>(m_nCursorList));
    // Undoes the shift before the readouts, which are placed in plot coordinates.
    glPopMatrix();
    std::string time, value;
    CursorReadouts(time, value);
    SetText(m_dPlotWidth - 165 - 4 * m_dTextSpacing, -0.45 * m_dPlotHeight, m_fonts[1], time.c_str());
    SetText(m_dPlotWidth - 85 - 2 * m_dTextSpacing, -0.45 * m_dPlotHeight, m_fonts[1], value.c_str());
}

void COpenGLWnd::DrawScene() {
    if (m_nLegendDir == 0)
        DrawLegend_H();
    else if (m_nLegendDir == 1)
        DrawLegend_W();
    for (int i = 0; i < ChannelsInUse(); ++i) {
        if (m_nRunning == 0) SetColour(m_nFirstLineColour + i);
        if (m_channelLists[i] != 0) glCallList(m_channelLists[i]);
        const auto& live = m_live[i];
        if (!live.empty()) {
            // Times are taken relative to the oldest stored sample, so the trace moves left as old
            // samples are popped. With a sampling time of 10, times 250 and 260 give steps 0 and
            // 1.
            const int first = live.front().time;
            glBegin(GL_LINE_STRIP);
            for (const OscSample& s : live)
                glVertex2d(((s.time - first) / m_nSamplingTime) * m_dXScale, s.value * m_dYScale);
            glEnd();
        }
        if (m_nTriggerOn != 0) {
            DrawTriggerLine();
            // A crossing freezes the chart at once, so the remaining channels are still drawn in
            // this frame but no longer tested.
            if (m_nRunning != 0) IsTrigger(i);
        }
    }
    // Read again after the loop, so a freeze triggered in this very frame already shows its
    // cursor.
    if (m_nRunning == 0) TransCursor();
}

void COpenGLWnd::RenderScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (m_nFrameList >= 0) glCallList(static_cast<GLuint>(m_nFrameList));
    DrawScene();
    glFlush();
}

// Draws to the back buffer and then shows it. Both the display callback and OnPainting come here
// with the window already current.
void COpenGLWnd::OnPaint() {
    RenderScene();
    glutSwapBuffers();
}
