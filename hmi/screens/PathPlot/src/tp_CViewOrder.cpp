/*
 * Holds what the tool-path screens share in handling the view: the F3 cycle, the key handling and
 * the first set-up of the drawer. tp_vSetUpDrawer prepares the drawer, vRebuild reads the cycle
 * from the map, and tp_bViewKey then serves the keys, passing F3 on to vNext. The list is a copy
 * of the map's order, so a changed parameter takes effect at the next vRebuild.
 */
#include "tp_CViewOrder.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "KGL_CDrawer.h"
#include "MAP_CMapMnger.h"
#include "tp_Params.h"

namespace {

constexpr int kAxis = 1;
// Cursor steps and view rotations of the arrow keys, pixels and degrees.
constexpr int kCursorStep = 5;
constexpr double kRotateStep = 10.0;
// Save-line limits by physical memory: machines below about 100 MB keep half as many segments.
constexpr unsigned long long kSmallMemory = 102401024ULL;
constexpr int kSaveLineSmall = 50000;
constexpr int kSaveLineLarge = 100000;
constexpr double kAxisSize = 10.0;
constexpr double kUnitZoom = 1.0;

} // namespace

void tp_vFormalView(const MAP_TData& map, KGL_CDrawer& drawer, int view) {
    // A selector counts as on at 1, within the tolerance of the comparison; any other value, 2 for
    // instance, is off.
    drawer.KGL_bFormalView(view, tp::bSysIs(map, tp::kdViewSelectorA, 1.0) ? 1 : 0,
                           tp::bSysIs(map, tp::kdViewSelectorB, 1.0) ? 1 : 0, kAxis);
}

void tp_CViewOrder::vRebuild(const MAP_TData& map, KGL_CDrawer& drawer) {
    m_aList.clear();
    // One before the start, so that the first F3 after a rebuild shows entry 0.
    m_nPos = -1;
    for (int i = 0; i < m_nEntries; ++i)
        if (tp::nSysInt(map, tp::kdViewOrder + i) != 0) m_aList.push_back(i);
    // The values give an order and need not be consecutive; views with equal values stay in order
    // of their number. With 2, 0 and 1 for views 0, 1 and 2 the list is 2, 0.
    std::stable_sort(m_aList.begin(), m_aList.end(), [&](int a, int b) {
        return tp::nSysInt(map, tp::kdViewOrder + a) < tp::nSysInt(map, tp::kdViewOrder + b);
    });
    if (m_aList.empty()) {
        const int preset = tp::nSysInt(map, tp::kdPresetView);
        // The list is not left empty, so F3 still works and sets this one view again.
        m_aList.push_back(preset);
        tp_vFormalView(map, drawer, preset);
    }
}

void tp_CViewOrder::vNext(const MAP_TData& map, KGL_CDrawer& drawer) {
    if (m_aList.empty()) return;
    m_nPos = (m_nPos + 1) % static_cast<int>(m_aList.size());
    tp_vFormalView(map, drawer, m_aList[static_cast<std::size_t>(m_nPos)]);
}

bool tp_bViewKey(UINT key, KGL_CDrawer& drawer, const MAP_TData& map, tp_CViewOrder& order,
                 tp_TViewKeys& keys) {
    switch (key) {
    case VK_RETURN:
        // Without a cursor Enter does nothing, but it still counts as a view key and the caller
        // gets true.
        if (keys.bCursor) {
            drawer.KGL_bCursorPointView(kAxis);
            drawer.KGL_bEndCursor();
            keys.bCursor = false;
        }
        return true;
    case VK_PRIOR:
        drawer.KGL_bRateZoomView(keys.dZoomIn, kAxis);
        return true;
    case VK_NEXT:
        drawer.KGL_bRateZoomView(keys.dZoomOut, kAxis);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // Exactly one of dx and dy is nonzero for these four keys, which is why testing dx alone
        // is enough to choose the rotation below.
        const int dx = key == VK_LEFT ? -kCursorStep : key == VK_RIGHT ? kCursorStep : 0;
        const int dy = key == VK_UP ? -kCursorStep : key == VK_DOWN ? kCursorStep : 0;
        if (keys.bCursor)
            drawer.KGL_bMoveCursor2D(dx, dy);
        else if (dx != 0)
            drawer.KGL_bHorRotateView(dx < 0 ? -kRotateStep : kRotateStep, kAxis);
        else
            drawer.KGL_bVerRotateView(dy < 0 ? -kRotateStep : kRotateStep, kAxis);
        return true;
    }
    case VK_F3:
        order.vNext(map, drawer);
        return true;
    case VK_F4:
        if (!keys.bCursor) {
            drawer.KGL_bBegineCursor();
            keys.bCursor = true;
        } else {
            // The second F4 ends the cursor the way Enter does, centring the view on it first.
            drawer.KGL_bCursorPointView(kAxis);
            drawer.KGL_bEndCursor();
            keys.bCursor = false;
        }
        return true;
    case VK_F5:
        drawer.KGL_bZoomAllView(kAxis);
        return true;
    case VK_F6:
        drawer.KGL_bErase(kAxis);
        return true;
    default:
        return false;
    }
}

int tp_nSaveLineFor(unsigned long long physicalBytes) {
    // Rounds down to whole kilobytes before comparing. The limit is itself 100001 whole kilobytes,
    // so 102401023 bytes count as 102400000 and give the small limit, while 102401024 give the
    // large one.
    const unsigned long long wholeKb = physicalBytes / 1024ULL * 1024ULL;
    return wholeKb < kSmallMemory ? kSaveLineSmall : kSaveLineLarge;
}

int tp_nSaveLine() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 when it has no answer; cast to unsigned that would look like a huge memory,
    // so the smaller limit is used.
    if (pages <= 0 || size <= 0) return kSaveLineSmall;
    return tp_nSaveLineFor(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size));
}

void tp_vSetUpDrawer(KGL_CDrawer& drawer, const MAP_CMapMnger& mm, const MAP_TData& map, int width,
                     int height, int axisX, int axisY, double axisLength, bool withSelectors) {
    drawer.KGL_bSetScreenData(0, 0, width, height, kAxis);
    drawer.KGL_vSetAxis(axisX, axisY, axisLength, kAxisSize, tp::kWhite);
    const int preset = tp::nSysInt(map, tp::kdPresetView);
    if (withSelectors)
        tp_vFormalView(map, drawer, preset);
    else
        drawer.KGL_bFormalView(preset, 0, 0, kAxis);
    drawer.KGL_vSetSaveLine(tp_nSaveLine());
    double lo[3] = {}, hi[3] = {};
    for (int k = 0; k < 3; ++k)
        mm.MAP_vGetSoftLimit(tp::kMachinePath, k, lo[k], hi[k]);
    // Limits that are equal or not finite give no usable width, and the drawer keeps the one it
    // has. Limits of -500 and 300 give a width of 800.
    if (std::isfinite(lo[0]) && std::isfinite(hi[0]) && lo[0] != hi[0])
        drawer.KGL_opGetViewTrans()->KGL_bSetWindowSize(hi[0] - lo[0]);
    drawer.KGL_bRateZoomView(kUnitZoom, kAxis);
    // The value is truncated first, so 1.5 also turns the rulers on.
    drawer.KGL_vSetScale(tp::nSysInt(map, tp::kdScaleOn) == 1 ? 1 : 0);
}
