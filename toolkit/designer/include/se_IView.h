// What the designer's model asks of an editor view: invalidating an object's area, the switch that shows
// the OP and alarm boxes, the selection. The canvas view implements it; tests use a recording fake.
#pragma once

#include <vector>

class se_CDrawObj;
class se_CScreenManager;

class se_IView {
public:
    virtual ~se_IView() = default;
    // The object's area needs repainting (before and after a move).
    virtual void vInvalidateObject(se_CDrawObj* obj) = 0;
    // The view's "show alarm and OP boxes" switch.
    virtual bool bShowAlmOp() const = 0;
    // The selected objects, in order of selection (the last one is the alignment reference).
    virtual const std::vector<se_CDrawObj*>& selection() const = 0;
    // The object left the document: the view drops it from its selection.
    virtual void vDeselect(se_CDrawObj* obj) = 0;
    // Empties the selection; adds an object to it (at the front when front is true).
    virtual void vClearSelection() = 0;
    virtual void vSelect(se_CDrawObj* obj, bool front) = 0;
    // The document asks the view to update (hint 1: the object changed).
    virtual void vUpdate(int hint, se_CDrawObj* obj) = 0;
};

// What an object asks of the document that owns it (CPanelForgeDoc implements it).
class se_IDocument {
public:
    virtual ~se_IDocument() = default;
    // Every view of the document updates with this hint and object.
    virtual void vUpdateAllViews(int hint, se_CDrawObj* obj) = 0;
    // The screen set's number of displayed axes (-1 until the axis list is filled).
    virtual int nShownAxisCount() const = 0;
    // The modified flag (every undo record pushed sets it).
    virtual void SetModifiedFlag(bool modified) = 0;
    // How many objects the active view has selected (the tracker of a multiple selection draws hollow
    // handles); 0 without a view.
    virtual int nActiveSelectionCount() const { return 0; }
    // The screen set (axis list, system map copy, root folder); null without one.
    virtual const se_CScreenManager* opScreenSet() const { return nullptr; }
    // The current screen's colour indices of a soft key shown pressed (-1: none).
    virtual void vSelectedKeyColors(int* fore, int* back) const {
        if (fore != nullptr) *fore = -1;
        if (back != nullptr) *back = -1;
    }
};
