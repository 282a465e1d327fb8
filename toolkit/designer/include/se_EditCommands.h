// The editing commands of the screen editor: copy, cut, paste and delete through the view's clipboard,
// undo, arrow moves, alignment and same size, with their enabling. They keep together what the description
// files need together (an axis group title with its axis data, a key-in title with its key part, the one
// alarm box and OP box of a screen) and record every change as undo records of the current screen.
//
// The editor view owns the selection (through se_IView) and the clipboard, and hands both in with the
// document and the current screen; the commands never keep any of them.
#pragma once

#include "se_CDrawObj.h"

#include <vector>

class CPanelForgeDoc;
class se_CScreenList;
class se_IView;

// What a command works on.
struct se_TEditContext {
    CPanelForgeDoc* doc = nullptr;
    se_IView* view = nullptr;                       // the selection; repaints through vUpdate
    se_CScreenList* screen = nullptr;               // the current screen; null when there is none
    std::vector<se_CDrawObj*>* clipboard = nullptr; // clones owned by the view
    int gridX = 10, gridY = 10;                     // grid spacing (a spacing below 1 counts as 1)
    bool snap = false;                              // snap to grid
    bool editorPage = true;                         // the workspace shows the screen editor
};

// The view's undo wrappers over the current screen (nothing happens without one). For kinds 3, 4, 5, 20
// and 21 the index is replaced by the object's 0-based position in the screen's list.
void se_vPushUndo(se_CScreenList* screen, int kind, se_CDrawObj* obj, int count, int index);
void se_vUndoCountUp(se_CScreenList* screen);
void se_vUndoCountDown(se_CScreenList* screen, int n);
se_TRect se_rcGetOldRect(const se_CScreenList* screen);

// Deletes the clipboard's clones and empties it.
void se_vClearClipboard(std::vector<se_CDrawObj*>& clipboard);

// Enabling, as the frame's actions ask it.
bool se_bCanCopy(const se_TEditContext& c);   // also cut
bool se_bCanDelete(const se_TEditContext& c); // also cut
bool se_bCanPaste(const se_TEditContext& c);
bool se_bCanUndo(const se_TEditContext& c);
bool se_bCanAlign(const se_TEditContext& c); // align and same size: more than one object selected

void se_vCopy(se_TEditContext& c);
void se_vCut(se_TEditContext& c);
void se_vPaste(se_TEditContext& c);
void se_vDelete(se_TEditContext& c);
void se_vUndo(se_TEditContext& c);
// key: Qt::Key_Left, Key_Right, Key_Up or Key_Down.
void se_vArrowKey(se_TEditContext& c, int key);

// Command ids of the alignment and size commands.
enum se_EAlignCommand : int {
    SE_ALIGN_LEFT = 32846,
    SE_ALIGN_RIGHT = 32847,
    SE_ALIGN_TOP = 32848,
    SE_ALIGN_BOTTOM = 32849,
    SE_SAME_WIDTH = 32854,
    SE_SAME_HEIGHT = 32857,
    SE_SAME_SIZE = 32858,
};
void se_vAlign(se_TEditContext& c, int command);    // SE_ALIGN_*
void se_vSameSize(se_TEditContext& c, int command); // SE_SAME_*
