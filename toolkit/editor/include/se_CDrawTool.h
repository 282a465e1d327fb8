// The drawing tools of the editor canvas: the select tool (selects, moves, resizes, draws a rubber band)
// and one creation tool per object kind. The view looks the current tool up by its number on every button
// press, release and mouse move over the canvas and hands it the event.
//
// Points are client coordinates of the view; canvas coordinates are the point plus the view's scroll
// position (CPanelForgeView::ptToCanvas). One instance of each tool lives for the whole program; the state
// they share is one set for the program too (the static members below).
#pragma once

#include "se_CDrawObj.h"

class CPanelForgeView;

// Tool numbers (the view's tool commands make them current).
enum se_ETool : int {
    SE_TOOL_SELECT = 0,
    SE_TOOL_STEXT = 2,
    SE_TOOL_FTEXT = 3,
    SE_TOOL_BOX = 4,
    SE_TOOL_BMP = 5,
    SE_TOOL_VDATA = 6,
    SE_TOOL_VSTRING = 7,
    SE_TOOL_AXIS_GROUP = 8,
    SE_TOOL_AXIS_DATA = 9,
    SE_TOOL_KBOX = 10,
};

// What the select tool is doing between press and release.
enum se_ESelectMode : int { SE_SELECT_NONE = 0, SE_SELECT_NET = 1, SE_SELECT_MOVE = 2, SE_SELECT_SIZE = 3 };

// Mouse flags handed to the tools, with the numbers of the Windows mouse messages.
enum se_EMouseFlag : unsigned { SE_MK_LBUTTON = 0x0001, SE_MK_SHIFT = 0x0004, SE_MK_CONTROL = 0x0008 };

class se_CDrawTool {
public:
    explicit se_CDrawTool(int number) : m_nTool(number) {}
    virtual ~se_CDrawTool() = default;
    se_CDrawTool(const se_CDrawTool&) = delete;
    se_CDrawTool& operator=(const se_CDrawTool&) = delete;

    int se_nToolNumber() const { return m_nTool; }

    // point: the point to use (snapped for creation tools when the view snaps), raw: as received.
    // The base press captures the mouse for the view and notes the press point; the base release lets the
    // capture go and makes the select tool current; the base move notes the point and shows the arrow.
    virtual void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw);
    virtual void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw);
    virtual void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw);

    // ---- the state every tool shares ----
    static int se_nCurrentTool; // the current tool's number; 0 after every button release
    static int se_nSelectMode;  // se_ESelectMode
    static int se_nDragHandle;  // the handle being dragged (a pick test result; 1 for a new object)
    static se_TPoint se_ptDown; // the last button press
    static se_TPoint se_ptLast; // the last rubber-band point
    static se_TPoint se_ptDrag; // the last point of a move or resize drag
    static int se_bJustCreated; // the selection is an object made (or added) by the current press
    static int se_bAddMode;     // Shift was held at the press
    static int se_bButtonDown;  // from the select tool's press to its release
    // The select mode when it is 1 to 4, else 0 (what the view's snapping asks).
    static int se_nGetSelectMode();
    // Back to the program's start: select tool current, nothing dragged.
    static void se_vResetState();

protected:
    int m_nTool;
};

// The tool of that number, or null.
se_CDrawTool* se_opFindTool(int number);

class se_CSelectTool : public se_CDrawTool {
public:
    se_CSelectTool() : se_CDrawTool(SE_TOOL_SELECT) {}
    void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    // The press opened a one-object move step (dropped again by a release at the press point).
    bool bPendingUndo() const { return m_bPendingUndo != 0; }

private:
    void vHover(CPanelForgeView* view, se_TPoint raw);
    int m_bPendingUndo = 0;
};

// Static text, variable data and axis data: the object appears at the press point with its computed size
// and joins the document at the release.
class se_CPlaceTool : public se_CDrawTool {
public:
    explicit se_CPlaceTool(int number) : se_CDrawTool(number) {}
    void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
};

// An axis group title with its axis data object 40 pixels below.
class se_CAxisGroupTool : public se_CDrawTool {
public:
    se_CAxisGroupTool() : se_CDrawTool(SE_TOOL_AXIS_GROUP) {}
    void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
};

// A key-in title; its key part is made 3 pixels right of the title at the release.
class se_CKBoxTool : public se_CDrawTool {
public:
    se_CKBoxTool() : se_CDrawTool(SE_TOOL_KBOX) {}
    void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
};

// Soft-key text and VString: in the document from the press; a click (no drag) takes it away again. No
// undo record.
class se_CSizedTextTool : public se_CDrawTool {
public:
    explicit se_CSizedTextTool(int number) : se_CDrawTool(number) {}
    void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
};

// A box follows the drag; a click takes it away again and selects what lies under the point.
class se_CBoxTool : public se_CDrawTool {
public:
    se_CBoxTool() : se_CDrawTool(SE_TOOL_BOX) {}
    void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
};

// A bitmap chosen in a file dialog on the data folder's Bmp folder; a file from elsewhere is copied there.
class se_CBmpTool : public se_CDrawTool {
public:
    se_CBmpTool() : se_CDrawTool(SE_TOOL_BMP) {}
    void se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
    void se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) override;
};
