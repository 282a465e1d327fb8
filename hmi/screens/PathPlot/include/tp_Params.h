// The machine parameters (system-map doubles) that steer the tool-path screens, the colour codes of the
// drawing parameters and the colours the drawing rules use.
#pragma once

#include <cstdint>

struct MAP_TData;

typedef std::uint32_t COLORREF; // 0x00BBGGRR

namespace tp {

// ---- parameters of both screens ---------------------------------------------------------------------------
inline constexpr int kdViewSelectorA = 5129;    // first orientation selector of the preset views (on at 1)
inline constexpr int kdViewSelectorB = 5130;    // second orientation selector
inline constexpr int kdPresetView = 5131;       // preset view when no view order is set (0 to 9)
inline constexpr int kdViewOrder = 5132;        // + i: the place of preset view i in the F3 cycle, 0 none
inline constexpr int kdTracerWidth = 5179;      // pixels, 0 gives kTracerWidth
inline constexpr int kdTracerHeight = 5180;     // pixels, 0 gives kTracerHeight
inline constexpr int kdTracerColour = 5181;     // colour code
inline constexpr int kdRotary = 5185;           // 1 / -1: axis 5 drawn as a polar angle turning + / -
inline constexpr int kdMarkerHalf = 5209;       // marker half-size m of the punching dialects, 0 gives 10
inline constexpr int kdNoPositioning = 5210;    // 1: positioning moves are not drawn
inline constexpr int kdScaleOn = 5215;          // 1: scale rulers on
inline constexpr int kdCylPlane = 10923;        // plane of cylindrical records (0, 1, 2)
inline constexpr int kdPolarFirst = 16891;      // axis choice of polar records, first coordinate
inline constexpr int kdPolarSecond = 16892;     // second coordinate
inline constexpr int kdDialect = 42288;         // 0 milling, 1 turning, 2 punching
inline constexpr int kdIgnoreCompPath2 = 11818; // the ignore-tool-compensation switch of path 2
inline constexpr int kdSimPos = 75155;          // + machine axis: the test run's simulated position

// ---- defaults where a parameter is 0
// ------------------------------------------------------------------------
inline constexpr int kTracerWidth = 10;
inline constexpr int kTracerHeight = 20;
inline constexpr int kMarkerHalf = 10;

// ---- dialect numbers as the screens read S[42288] -------------------------------------------------------
inline constexpr int kDialectMill = 0;
inline constexpr int kDialectTurn = 1;
inline constexpr int kDialectPunch = 2;
inline constexpr int kDialectPunchMarker = 3; // positioning records get a square marker

// ---- the interpreter of the tool-path screens
// -----------------------------------------------------------------
inline constexpr unsigned char kToolPathPath = 2; // both screens run their interpreter on path 2
inline constexpr unsigned char kMachinePath = 0;  // the path whose machine they show

// ---- colours (COLORREF, low byte red)
// --------------------------------------------------------------------------
inline constexpr COLORREF kGreen = 0x00FF00;
inline constexpr COLORREF kBlue = 0xFF0000;
inline constexpr COLORREF kRed = 0x0000FF;
inline constexpr COLORREF kMagenta = 0xFF00FF;
inline constexpr COLORREF kCyan = 0xFFFF00;
inline constexpr COLORREF kWhite = 0xFFFFFF;
inline constexpr COLORREF kBlack = 0x000000;
inline constexpr COLORREF kYellow = 0x00FFFF;
inline constexpr COLORREF kLightBlue = 0xFF8080; // punch-press markers
inline constexpr COLORREF kPink = 0xFF80FF;      // polar lines of the test run

// The colour of a colour code: 0 green, 1 blue, 2 red, 3 magenta, 4 cyan, anything else (a NaN too) white.
COLORREF ulColourOfCode(double code);

// The map double, loaded whole (the real-time side writes the map at the same time).
double dSys(const MAP_TData& map, int index);
void vSetSys(MAP_TData& map, int index, double value);
// A double that means an integer, truncated; a NaN or one out of the int range gives 0.
int nSysInt(const MAP_TData& map, int index);
// The tolerance comparison the drawing parameters are tested with.
bool bSysIs(const MAP_TData& map, int index, double value);

} // namespace tp
