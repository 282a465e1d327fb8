// The Osc_ functions: each acts on the library's one window object.
#include "GlTrace.h"

namespace {
// Puts a plain C interface over a single chart object, so callers pass no handle and all of them
// share its channels, settings and samples. Apart from opening, which checks its rectangle, and
// the two zoom calls, which drive both axes, the functions just forward. Settings and samples can
// be given before the window is opened, since they are merely stored; painting and resizing do
// nothing until then. Osc_Graph_Pos has to precede Osc_Graph_Point whenever the target channel
// changes.
COpenGLWnd theWindow; // built when the library is loaded, destroyed when it is unloaded
}

extern "C" {

COpenGLWnd* Osc_OpenGraphCreate(const char* /*className*/, const char* windowName, unsigned long /*style*/,
                                const OscRect* rect, QWidget* parent, unsigned /*id*/, void* /*context*/) {
    if (rect == nullptr) return nullptr;
    // Right and bottom are exclusive, so plain differences give the size: left 10 and right 310
    // make a width of 300. An empty or inverted rectangle yields 0 or less, which Create refuses.
    if (!theWindow.Create(windowName, rect->left, rect->top, rect->right - rect->left,
                          rect->bottom - rect->top, parent))
        return nullptr;
    return &theWindow;
}

void Osc_OnPainting() {
    theWindow.OnPainting();
}
void Osc_OnChangeSize(int width, int height) {
    theWindow.OnChangeSize(width, height);
}
void Osc_SetGrid(int rows, int columns) {
    theWindow.SetGrid(rows, columns);
}
void Osc_Graph_Range(int xRange, double yRange) {
    theWindow.Graph_Range(xRange, yRange);
}
void Osc_Graph_Pos(int channel) {
    theWindow.Graph_Pos(channel);
}
void Osc_Graph_Point(double value) {
    theWindow.Graph_Point(value);
}
void Osc_SetGraphCount(int count) {
    theWindow.SetGraphCount(count);
}
int Osc_GetGraphCount() {
    return theWindow.GetGraphCount();
}
void Osc_SetFirstLineColor(int colour) {
    theWindow.SetFirstLineColor(colour);
}
void Osc_SetLegendDir(int direction) {
    theWindow.SetLegendDir(direction);
}
void Osc_BufferDestroy(int channel) {
    theWindow.BufferDestroy(channel);
}
void Osc_SetLineName(const char* const names[]) {
    theWindow.SetLineName(names);
}
void Osc_SetTextFont(int text, int kind) {
    theWindow.SetTextFont(text, kind);
}
void Osc_SetLineType(int channel, int type) {
    theWindow.SetLineType(channel, type);
}
void Osc_SetLineWidth(const float widths[]) {
    theWindow.SetLineWidth(widths);
}
void Osc_SetGraphLine(const char* name, int channel, int colour, int type, float width) {
    theWindow.SetGraphLine(name, channel, colour, type, width);
}
void Osc_SetAutoLineType(int first) {
    theWindow.SetAutoLineType(first);
}
void Osc_Cursor_Pos(int channel) {
    theWindow.Cursor_Pos(channel);
}
void Osc_RMove_Cursor() {
    theWindow.RMove_Cursor();
}
void Osc_LMove_Cursor() {
    theWindow.LMove_Cursor();
}
void Osc_Enable_Cursor() {
    theWindow.Enable_Cursor();
}
void Osc_Disable_Cursor() {
    theWindow.Disable_Cursor();
}
void Osc_StopMotion(int freeze) {
    theWindow.StopMotion(freeze);
}
void Osc_SetTriggerLine(double level) {
    theWindow.SetTriggerLine(level);
}
void Osc_SetTriggerOnOff(int on) {
    theWindow.SetTriggerOnOff(on);
}
void Osc_SetTriggerLineType(float width, int colour) {
    theWindow.SetTriggerLineType(width, colour);
}
void Osc_AutoScale() {
    theWindow.AutoScale();
}
void Osc_GraphScaleUp(int* out) {
    // Both calls write to the same out, X first, so the caller is left with the new Y range.
    theWindow.GraphXScaleUp(out);
    theWindow.GraphYScaleUp(out);
}
void Osc_GraphScaleDown(int* out) {
    // As when scaling up, the Y call comes second and its range is the one that remains in out.
    theWindow.GraphXScaleDown(out);
    theWindow.GraphYScaleDown(out);
}
}
