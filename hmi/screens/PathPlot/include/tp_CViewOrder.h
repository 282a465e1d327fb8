// The preset-view cycle of F3 and the view keys and drawer set-up both tool-path screens share.
#pragma once

#include <vector>

#include "ScreenPlugin.h"

struct MAP_TData;
class MAP_CMapMnger;
class KGL_CDrawer;

class tp_CViewOrder {
public:
    // Entries of S[5132 + i] on the live and on the test-run screen.
    static constexpr int kLiveEntries = 16;
    static constexpr int kTestEntries = 10;

    explicit tp_CViewOrder(int entries) : m_nEntries(entries) {}
    // Fills the list from the map: every preset view i with S[5132 + i] nonzero, in the order of those
    // values. With none, the list holds S[5131] alone and that view is set at once.
    void vRebuild(const MAP_TData& map, KGL_CDrawer& drawer);
    // F3: the next view of the list (wrapping), set on the drawer; nothing with an empty list.
    void vNext(const MAP_TData& map, KGL_CDrawer& drawer);
    const std::vector<int>& aList() const { return m_aList; }

private:
    int m_nEntries;
    std::vector<int> m_aList;
    int m_nPos = -1;
};

// Sets a preset view with the orientation selectors S[5129], S[5130].
void tp_vFormalView(const MAP_TData& map, KGL_CDrawer& drawer, int view);

// The view keys of both screens: Enter, Page Up / Down (zoomIn / zoomOut), the arrows (cursor moves or
// view rotations), F3 (next preset view), F4 (cursor on / off), F5 (zoom all), F6 (erase). True when the
// key is one of them.
struct tp_TViewKeys {
    double dZoomIn = 2.0;
    double dZoomOut = 0.5;
    bool bCursor = false;
};
bool tp_bViewKey(UINT key, KGL_CDrawer& drawer, const MAP_TData& map, tp_CViewOrder& order,
                 tp_TViewKeys& keys);

// The save-line limit for a machine of this much physical memory: 50000 below 102401024 bytes (whole
// kilobytes), else 100000.
int tp_nSaveLineFor(unsigned long long physicalBytes);
int tp_nSaveLine(); // for this machine

// The drawer set-up of both screens: drawing area, axis cross at (axisX, axisY) of the given length, the
// preset view (with the selectors when withSelectors), the save-line limit, the view width from the soft
// limits of axis 0 of path 0, a unit zoom and the scale rulers by S[5215].
void tp_vSetUpDrawer(KGL_CDrawer& drawer, const MAP_CMapMnger& mm, const MAP_TData& map, int width,
                     int height, int axisX, int axisY, double axisLength, bool withSelectors);
