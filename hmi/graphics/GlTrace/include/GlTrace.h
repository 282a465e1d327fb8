// GlTrace: the strip-chart library. One window object (COpenGLWnd) lives while the library is loaded;
// the Osc_ functions act on it.
#pragma once

#include "COpenGLWnd.h"

extern "C" {

// The window's place: left, top, right, bottom (right and bottom exclusive).
struct OscRect {
    int left, top, right, bottom;
};

// Opens the library's window with the window name at the rectangle, inside the parent widget's native
// window when one is given, else as a top-level window. The class name, style, id and context are taken
// for the caller's convenience and not used. Returns the window object, or null when the window cannot be
// opened (no X display, or the window is open already).
COpenGLWnd* Osc_OpenGraphCreate(const char* className, const char* windowName, unsigned long style,
                                const OscRect* rect, QWidget* parent, unsigned id, void* context);
void Osc_OnPainting();
void Osc_OnChangeSize(int width, int height);
void Osc_SetGrid(int rows, int columns);
void Osc_Graph_Range(int xRange, double yRange);
void Osc_Graph_Pos(int channel);
void Osc_Graph_Point(double value);
void Osc_SetGraphCount(int count);
int Osc_GetGraphCount();
void Osc_SetFirstLineColor(int colour);
void Osc_SetLegendDir(int direction);
void Osc_BufferDestroy(int channel);
void Osc_SetLineName(const char* const names[]);
void Osc_SetTextFont(int text, int kind);
void Osc_SetLineType(int channel, int type);
void Osc_SetLineWidth(const float widths[]);
void Osc_SetGraphLine(const char* name, int channel, int colour, int type, float width);
void Osc_SetAutoLineType(int first);
void Osc_Cursor_Pos(int channel);
void Osc_RMove_Cursor();
void Osc_LMove_Cursor();
void Osc_Enable_Cursor();
void Osc_Disable_Cursor();
void Osc_StopMotion(int freeze);
void Osc_SetTriggerLine(double level);
void Osc_SetTriggerOnOff(int on);
void Osc_SetTriggerLineType(float width, int colour);
void Osc_AutoScale();
void Osc_GraphScaleUp(int* out);
void Osc_GraphScaleDown(int* out);
}
