// One screen of the screen set: its place in the tree (parent, children ordered by linked key, siblings),
// its page ring, dummy flag and master, its drawing objects (listed, not owned: the document owns them),
// colours, plug-in slots, common-usage flags, transitions and undo history.
#pragma once

#include "se_CDrawObj.h" // se_TRect, COLORREF
#include "se_CUndoBuffer.h"
#include "se_ITreeCtrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPanelForgeDoc;
class se_IView;

inline constexpr int SE_SCREEN_SLOTS = 300;  // screen numbers 0..299
inline constexpr int SE_SCREEN_INITIAL = 0;  // the initial screen
inline constexpr int SE_SCREEN_COMMON = 299; // the common screen
inline constexpr int SE_SCREEN_NAME_SIZE = 100;
inline constexpr int SE_ASF_SLOTS = 10;   // plug-ins a screen can hold
inline constexpr int SE_COMMON_FLAGS = 8; // common-usage flags, one per file family
inline constexpr int SE_TRANSITIONS = 19; // F1..F12, Shift, Ctrl, Alt, Page Up, Page Down, End, Home

inline bool se_bValidScreen(int num) {
    return num >= 0 && num < SE_SCREEN_SLOTS;
}

// The keys of a screen's transitions in m_anTransition's order, their key codes and the texts the
// transition file's comments give them.
inline constexpr int SE_TRANSITION_KEYS[SE_TRANSITIONS] = {112, 113, 114, 115, 116, 117, 118, 119, 120, 121,
                                                           122, 123, 16,  17,  18,  33,  34,  35,  36};
inline constexpr const char* SE_TRANSITION_KEY_TEXT[SE_TRANSITIONS] = {
    "[F1]",  "[F2]",  "[F3]",    "[F4]",   "[F5]",  "[F6]",      "[F7]",        "[F8]",  "[F9]",  "[F10]",
    "[F11]", "[F12]", "[Shift]", "[Ctrl]", "[Alt]", "[Page Up]", "[Page Down]", "[END]", "[HOME]"};
// The index of a key code in m_anTransition, -1 for a key without a transition.
int se_nTransitionIndex(int keyCode);

// A transition target: a screen 0..299, none, or one of the run time's two targets that name no screen.
// The transition file writes those as -1 and -2; in the model -1 is "no transition", so they get values
// of their own here.
inline constexpr int SE_TARGET_NONE = -1;
inline constexpr int SE_TARGET_BACK = -1001;  // the file's -1: back to the previous screen
inline constexpr int SE_TARGET_CLEAR = -1002; // the file's -2: no screen change, the clear flag handed back

// Undo record kinds.
enum se_EUndoKind : std::int32_t {
    SE_UNDO_ADD = 0,
    SE_UNDO_DELETE = 1,
    SE_UNDO_PASTE = 2,
    SE_UNDO_MOVE = 3,
    SE_UNDO_RESIZE = 4,
    SE_UNDO_PROPERTY = 5,
    SE_UNDO_GROUP_DELETE = 20,
    SE_UNDO_GROUP_MOVE = 21,
    SE_UNDO_GROUP_PASTE = 22,
};

// Tree images: a plain screen and a screen with further pages, each normal and selected.
enum se_ETreeImage : int { SE_IMG_SCREEN = 0, SE_IMG_SCREEN_SEL = 1, SE_IMG_PAGES = 2, SE_IMG_PAGES_SEL = 3 };

class se_CScreenList {
public:
    explicit se_CScreenList(se_CScreenList* parent);
    virtual ~se_CScreenList();
    se_CScreenList(const se_CScreenList&) = delete;
    se_CScreenList& operator=(const se_CScreenList&) = delete;

    int se_nGetScreenNum() const { return m_nScreenNum; }
    const char* se_caGetScreenName() const { return m_caScreenName; }
    int se_nGetLinkedFunc() const { return m_nLinkedFunc; }
    int se_nGetPageIdentity() const { return m_nPageIdentity; }
    int se_bIsDummyObject() const { return m_bDummy; }
    se_HTreeItem se_hGetTreeItemHandle() const { return m_hTreeItem; }
    void se_vSetTreeItemHandle(se_HTreeItem item) { m_hTreeItem = item; }
    void se_vSetTreeCtrl(se_ITreeCtrl* tree) { m_pTreeCtrl = tree; }

    // Sets number and name (cut at 99 bytes on a character boundary); the linked key unless it is -1.
    void se_vSetBasicProperty(int num, const char* name, int linkedFunc);
    void se_vSetName(const char* name);
    void se_vSetPageIdentity(int id);
    se_CScreenList* se_opAddChild(int num, const char* name, int linkedFunc, se_CScreenList* node, int mode);
    se_CScreenList* se_opAddPage(int num, const char* name, se_CScreenList* node);
    int se_nResetLinkedFunc(se_CScreenList* a, se_CScreenList* b, int n);
    void se_vAddFriendFront(se_CScreenList* node);
    void se_vAddFriendRear(se_CScreenList* node);
    int se_bMovePagePrev();
    int se_bMovePageNext();
    se_CScreenList* se_opGetBasePage();
    int se_bBreakLink(int keepChildren);
    se_HTreeItem se_hInsertItem(int asRoot, int num);
    void se_vAddAllItem();
    void se_vSetDummyObject(int dummy, int master);
    // The default objects of a new screen, added at the end of the document; 1.
    int sdk_bNewScreenSet(CPanelForgeDoc& doc);

    // ---- undo (se_CUndoBuffer.cpp) ----
    void PushUndoBuffer(int kind, se_CDrawObj* obj, int count, int position);
    void PopUndoBuffer(CPanelForgeDoc& doc, se_IView* view);
    void vResetUndoList(se_CDrawObj* from, se_CDrawObj* to);
    void vUndoCntIncrease() { ++m_nUndoCount; }
    void vUndoDecrease(int n);
    // After a group move: the frames the moved objects had; otherwise empty.
    se_TRect cGetOldRect() const;

    // ---- fields ----
    se_CScreenList* m_pParent = nullptr;
    se_CScreenList* m_pFirstChild = nullptr;
    se_CScreenList* m_pLastChild = nullptr;
    se_CScreenList* m_pPrevFriend = nullptr;
    se_CScreenList* m_pNextFriend = nullptr;
    se_CScreenList* m_pPrevPage = nullptr;
    se_CScreenList* m_pNextPage = nullptr;
    std::int32_t m_nScreenNum = 0;
    char m_caScreenName[SE_SCREEN_NAME_SIZE] = {};
    std::int32_t m_nLinkedFunc = 0;
    std::int32_t m_nPageIdentity = 0;
    std::int32_t m_bDummy = 0;
    std::int32_t m_nDummyMaster = 0;
    se_ITreeCtrl* m_pTreeCtrl = nullptr;
    se_HTreeItem m_hTreeItem = 0;
    std::vector<se_CDrawObj*> m_objList;
    std::int32_t m_bInUse = 1;
    std::int32_t m_nRefreshRate = 100, m_nScreenPriority = 0;
    COLORREF m_crScreenColor = 0xC0C0C0, m_crSelFore = 0, m_crSelBack = 0;
    std::int32_t m_nScreenColor = 5;
    std::int32_t m_nSelForeColor = -1, m_nSelBackColor = -1;
    std::int32_t m_nVdataSelForeColor = 1, m_nVdataSelBackColor = 10;
    std::int32_t m_nAsfCount = 0;
    std::string m_astrAsfName[SE_ASF_SLOTS];
    std::int32_t m_bHasAsf = 0;
    std::int32_t m_anAsfKind[SE_ASF_SLOTS] = {};
    std::int32_t m_anAsfPriority[SE_ASF_SLOTS] = {};
    std::int32_t m_anAsfKeyUsage[SE_ASF_SLOTS];
    std::int32_t m_abCommonUsage[SE_COMMON_FLAGS];
    std::int32_t m_anTransition[SE_TRANSITIONS];
    std::int32_t m_nSpare = 0;
    std::int32_t m_nLink = 0;
    std::vector<std::unique_ptr<se_CUndoBuffer>> m_undoList;
    std::int32_t m_nUndoCount = 0;

private:
    void vInsertChild(se_CScreenList* child);
    void vUnlink(bool keepChildren);
};
