// The tools' shared state, the list of tools, the base handlers and the select tool.
#include "se_CDrawTool.h"

#include "CPanelForgeView.h"
#include "se_Cursors.h"

#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

// Turns a mouse press, its moves and its release into one gesture whose state lies in these
// statics, shared by the tools. The select tool's press picks resize, move or a selection net, its
// moves apply that mode step by step, and its release writes the positions back. Several creation
// tools set the same statics and then pass their moves or releases on to the select tool, so its
// handlers also serve gestures that it did not start. The base handlers keep the capture and the
// press point, and their release makes the select tool current again.
int se_CDrawTool::se_nCurrentTool = SE_TOOL_SELECT;
int se_CDrawTool::se_nSelectMode = SE_SELECT_NONE;
// Holds the raw pick result, which may also be 9 (inside) or a miss, so it has to pass bHandle
// before it is used to resize.
int se_CDrawTool::se_nDragHandle = 0;
se_TPoint se_CDrawTool::se_ptDown;
// Latest point of the gesture. The net's release takes its far corner from here, not from the
// release point.
se_TPoint se_CDrawTool::se_ptLast;
// The point up to which movement has already been applied; it advances with each move, while
// se_ptDown stays at the press.
se_TPoint se_CDrawTool::se_ptDrag;
// Creation tools set this after the base press, which clears it.
int se_CDrawTool::se_bJustCreated = 0;
int se_CDrawTool::se_bAddMode = 0;
int se_CDrawTool::se_bButtonDown = 0;

namespace {

// Undo record kinds the select tool pushes.
constexpr int kUndoMoveOne = 3, kUndoResize = 4, kUndoMoveGroup = 21;
constexpr int kHandleInside = 9; // the pick test inside a selected object (not on a handle)
constexpr int kHandleMoved = 4;  // the one handle of an OP or alarm box that sizes it (its width)

// Excludes kHandleInside (9), which means a move and not a resize.
bool bHandle(int n) {
    return n >= 1 && n <= 8;
}

// The corners may come in either order, since a net can be dragged up or to the left of its press
// point.
se_TRect rcNormalized(se_TPoint a, se_TPoint b) {
    return se_TRect{a.x, a.y, b.x, b.y}.normalized();
}

// Made at the program's start in this order: the select tool, then the tools numbered 2 to 10.
const std::vector<std::unique_ptr<se_CDrawTool>>& tools() {
    // Built on the first call and kept until the program ends, so the raw pointers that
    // se_opFindTool hands out stay valid between gestures.
    static const std::vector<std::unique_ptr<se_CDrawTool>> list = [] {
        std::vector<std::unique_ptr<se_CDrawTool>> l;
        l.push_back(std::make_unique<se_CSelectTool>());
        l.push_back(std::make_unique<se_CPlaceTool>(SE_TOOL_STEXT));
        l.push_back(std::make_unique<se_CSizedTextTool>(SE_TOOL_FTEXT));
        l.push_back(std::make_unique<se_CBoxTool>());
        l.push_back(std::make_unique<se_CBmpTool>());
        l.push_back(std::make_unique<se_CPlaceTool>(SE_TOOL_VDATA));
        l.push_back(std::make_unique<se_CSizedTextTool>(SE_TOOL_VSTRING));
        l.push_back(std::make_unique<se_CAxisGroupTool>());
        l.push_back(std::make_unique<se_CPlaceTool>(SE_TOOL_AXIS_DATA));
        l.push_back(std::make_unique<se_CKBoxTool>());
        return l;
    }();
    return list;
}

} // namespace

// The list keeps ownership of the result. An unknown number gives null, but the creation tools use
// the select tool's entry unchecked, so it has to stay in the list.
se_CDrawTool* se_opFindTool(int number) {
    for (const auto& t : tools())
        if (t->se_nToolNumber() == number) return t.get();
    return nullptr;
}

int se_CDrawTool::se_nGetSelectMode() {
    return se_nSelectMode >= 1 && se_nSelectMode <= 4 ? se_nSelectMode : 0;
}

void se_CDrawTool::se_vResetState() {
    se_nCurrentTool = SE_TOOL_SELECT;
    se_nSelectMode = SE_SELECT_NONE;
    se_nDragHandle = 0;
    se_ptDown = se_ptLast = se_ptDrag = {};
    se_bJustCreated = se_bAddMode = se_bButtonDown = 0;
}

// The press point also seeds se_ptLast, so a net released without a move has both corners in one
// place. Select mode and se_ptDrag are left to the caller.
void se_CDrawTool::se_vOnButtonDown(CPanelForgeView* view, unsigned, se_TPoint point, se_TPoint) {
    view->vSetCapture();
    se_ptDown = se_ptLast = point;
    se_bJustCreated = 0;
}

void se_CDrawTool::se_vOnButtonUp(CPanelForgeView* view, unsigned, se_TPoint, se_TPoint) {
    view->vReleaseCapture();
    se_nCurrentTool = SE_TOOL_SELECT;
}

void se_CDrawTool::se_vOnMouseMove(CPanelForgeView* view, unsigned, se_TPoint point, se_TPoint) {
    se_ptLast = point;
    view->vSetToolCursor(Qt::ArrowCursor);
}

// ---- select tool
// ----------------------------------------------------------------------------------------------

void se_CSelectTool::se_vOnButtonDown(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    // Handles of a sole selected object are tried first, then objects under the point, then empty
    // ground. A handle therefore wins over another object lying beneath it.
    m_bPendingUndo = 0;
    se_nSelectMode = SE_SELECT_NONE;
    se_bAddMode = 0;
    se_bButtonDown = 1;
    const bool shift = (flags & SE_MK_SHIFT) != 0;
    CPanelForgeDoc* doc = view->opDocument();

    // A handle of the only selected object resizes it.
    if (view->selection().size() == 1) {
        se_CDrawObj* only = view->selection().front();
        const se_TPoint c = view->ptToCanvas(raw);
        se_nDragHandle = only->se_nHitTest(c.x, c.y, view, true);
        if (bHandle(se_nDragHandle)) {
            se_nSelectMode = SE_SELECT_SIZE;
            view->vUndoCountUp();
            view->vPushUndo(kUndoResize, only);
            se_ptDrag = point;
            se_CDrawTool::se_vOnButtonDown(view, flags, point, raw);
            return;
        }
    }

    const se_TPoint c = view->ptToCanvas(point);
    // Without a document nothing can be hit, and the press starts a net.
    se_CDrawObj* hit = doc != nullptr ? doc->opObjectAt(c.x, c.y, view) : nullptr;
    if (hit != nullptr) {
        se_nSelectMode = SE_SELECT_MOVE;
        // An object already selected leaves the selection as it is, so a whole group can be
        // dragged by one of its members.
        if (!view->bIsSelected(hit)) view->vSelectObject(hit, shift);
        if (shift) se_bAddMode = 1;
        if (doc->bSelectionAt(c.x, c.y, view) != 0 && se_bAddMode == 0) {
            // The objects' places before the move, as undo steps.
            const std::vector<se_CDrawObj*> sel = view->selection();
            const int n = static_cast<int>(sel.size());
            if (n == 1) {
                view->vUndoCountUp();
                view->vPushUndo(kUndoMoveOne, sel.front());
                // Lets the release take this one record back if the pointer ends where it was
                // pressed.
                m_bPendingUndo = 1;
            } else {
                // Each object gets its own step, and the record carries the group's size: three
                // selected objects push three records, each with n = 3.
                for (se_CDrawObj* o : sel) {
                    view->vUndoCountUp();
                    view->vPushUndo(kUndoMoveGroup, o, n);
                }
            }
        }
    } else {
        // With Shift the earlier selection survives the press on empty ground.
        if (!shift) view->vSelectObject(nullptr, false);
        se_nSelectMode = SE_SELECT_NET;
        view->vSetFocusRect(se_TRect{point.x, point.y, point.x, point.y});
    }
    se_ptDrag = point;
    se_CDrawTool::se_vOnButtonDown(view, flags, point, raw);
}

void se_CSelectTool::se_vOnMouseMove(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    // Without the capture no gesture is running, so only the cursor can change.
    if (!view->bHasCapture()) {
        vHover(view, raw);
        return;
    }
    if (se_nSelectMode == SE_SELECT_NET) {
        view->vSetFocusRect(rcNormalized(se_ptDown, point));
        // The base handler stores the point in se_ptLast, from which the release builds the final
        // net.
        se_CDrawTool::se_vOnMouseMove(view, flags, point, raw);
        return;
    }
    if (se_nSelectMode == SE_SELECT_MOVE || se_nSelectMode == SE_SELECT_SIZE) {
        // The step since the last applied move, not since the press: a press at x = 100 followed
        // by moves to 104 and 110 gives dx = 4, then 6.
        const int dx = point.x - se_ptDrag.x, dy = point.y - se_ptDrag.y;
        const std::vector<se_CDrawObj*> sel = view->selection();
        for (se_CDrawObj* o : sel) {
            if (se_nSelectMode == SE_SELECT_MOVE) {
                se_TRect r = o->m_rcFrame;
                r.left += dx;
                r.right += dx;
                r.top += dy;
                r.bottom += dy;
                view->vSetToolCursor(se_oAppCursor(se_bButtonDown != 0 ? SE_CURSOR_DRAG : SE_CURSOR_MOVE));
                o->se_vMoveTo(r, view);
            } else if (bHandle(se_nDragHandle)) {
                // Every selected object follows: the two objects of a new axis group or key-in box grow
                // together.
                const se_TPoint c = view->ptToCanvas(point);
                // Resizing ignores dx and dy and sends the handle to the absolute canvas point.
                o->se_vMoveHandleTo(se_nDragHandle, c.x, c.y, view);
            }
        }
        // Moved on only after every object has taken the step; otherwise the next move would apply
        // the same distance again.
        se_ptDrag = point;
        // Only for resizing an existing object. While a creation tool is current, the cursor it
        // set before passing the move on is kept.
        if (se_nSelectMode == SE_SELECT_SIZE && se_nCurrentTool == SE_TOOL_SELECT) {
            se_ptLast = raw;
            if (!sel.empty())
                view->vSetToolCursor(se_oHandleCursor(sel.front()->se_hGetHandleCursor(se_nDragHandle)));
            return;
        }
        se_ptLast = point;
        // Returns before the base handler, which would replace the cursor with the arrow.
        if (se_nCurrentTool != SE_TOOL_SELECT || se_nSelectMode == SE_SELECT_MOVE) return;
    }
    se_CDrawTool::se_vOnMouseMove(view, flags, point, raw);
}

void se_CSelectTool::vHover(CPanelForgeView* view, se_TPoint raw) {
    // A creation tool that passes its idle moves on to here keeps its own cursor.
    if (se_nCurrentTool != SE_TOOL_SELECT) return;
    const std::vector<se_CDrawObj*>& sel = view->selection();
    const se_TPoint c = view->ptToCanvas(raw);
    if (sel.size() == 1) {
        se_CDrawObj* o = sel.front();
        const int h = o->se_nHitTest(c.x, c.y, view, true);
        if (h == kHandleInside) {
            view->vSetToolCursor(se_oAppCursor(SE_CURSOR_MOVE));
        } else if (bHandle(h) && (o->m_nKind == SE_KIND_FTEXT || o->m_nKind == SE_KIND_BOX)) {
            view->vSetToolCursor(se_oHandleCursor(o->se_hGetHandleCursor(h)));
        } else if (bHandle(h) && (o->m_nKind == SE_KIND_ALARM || o->m_nKind == SE_KIND_OP)) {
            // Only their width can be dragged; the other handles keep the cursor as it is.
            if (h == kHandleMoved) view->vSetToolCursor(se_oHandleCursor(o->se_hGetHandleCursor(h)));
        } else {
            view->vSetToolCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (sel.size() > 1) {
        const bool over = std::any_of(sel.begin(), sel.end(), [&](const se_CDrawObj* o) {
            return o->se_nHitTest(c.x, c.y, view, true) == kHandleInside;
        });
        // A group offers no resize cursor, because a press resizes only a sole selected object.
        view->vSetToolCursor(over ? se_oAppCursor(SE_CURSOR_MOVE) : QCursor(Qt::ArrowCursor));
        return;
    }
    view->vSetToolCursor(Qt::ArrowCursor);
}

void se_CSelectTool::se_vOnButtonUp(CPanelForgeView* view, unsigned flags, se_TPoint point, se_TPoint raw) {
    se_bButtonDown = 0;
    // A press inside the only selected object that moved nothing leaves no undo step.
    if (point == se_ptDown && m_bPendingUndo != 0) view->vUndoCountDown(1);
    m_bPendingUndo = 0;
    // Has to be tested before the base handler at the end gives the capture up.
    if (view->bHasCapture()) {
        if (se_nSelectMode == SE_SELECT_NET) {
            view->vSetFocusRect({});
            const se_TRect band = rcNormalized(se_ptDown, se_ptLast);
            // A plain click on empty ground ends here and clears the selection, even with Shift
            // held.
            if (band.bEmpty())
                view->vSelectObject(nullptr, false);
            else
                view->vSelectWithinRect(band, true);
        } else if (se_nSelectMode == SE_SELECT_MOVE || se_nSelectMode == SE_SELECT_SIZE) {
            const std::vector<se_CDrawObj*> sel = view->selection();
            for (se_CDrawObj* o : sel)
                for (int code : {SE_POS_X, SE_POS_Y, SE_POS_WIDTH, SE_POS_HEIGHT})
                    o->se_vUpdatePosition(o, code, view);
            // Compares only the end points: a drag from (100, 80) that returns to (100, 80) counts
            // as not moved.
            const bool moved = !(point == se_ptDown);
            // A just created object is left out, since some creation tools add it to the document
            // only after this handler returns.
            if (sel.size() == 1 && moved && se_bJustCreated == 0) {
                view->vUpdate(PF_HINT_ALL, nullptr);
                view->vRefreshPropertyWindow();
            } else if (se_nSelectMode == SE_SELECT_MOVE && sel.size() > 1 && moved) {
                const se_TRect old = view->rcGetOldRect();
                if (!old.bEmpty()) view->vInvalidateCanvasRect(old);
            }
            // This is the document's only view: there are no other views to update.
            view->vUpdate(PF_HINT_SELECTION, nullptr);
        }
    }
    se_CDrawTool::se_vOnButtonUp(view, flags, point, raw);
}
