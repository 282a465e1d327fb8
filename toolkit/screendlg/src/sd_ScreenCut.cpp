// Cut screen and paste screen: a screen with its sub-screens leaves the tree, waits as the cut screen (not
// in use, so neither the tree file nor the run time's files carry it) and is linked in again elsewhere.
#include "sd_ScreenDialogs.h"

#include "sd_Common.h"

#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <cstdio>

using namespace sd;

namespace {

constexpr const char* kMsgCutInitial = "초기화면은 삭제할수 없습니다.";
constexpr const char* kMsgCutCommon = "공통 화면은 삭제할수 없습니다.";
constexpr const char* kAskCut =
    "정말로 [%s] 화면을 삭제하시겠습니까??\n삭제된 화면은 화면 붙여넣기 기능으로 \n"
    "원하는 위치에 붙여넣으실수 있습니다.";
constexpr const char* kAskDummy = "삭제할 화면은 [%s]화면의 Dummy Master로 설정된 화면입니다.\n [%s]화면의 "
                                  "Dummy정보를 삭제하시겠습니까?";
constexpr const char* kCaptionConfirm = "Conform!!";
constexpr const char* kMsgNoCut = "Cut Screen이 이루어지지 않았습니다.";
constexpr const char* kMsgChildOfCommon =
    "공통 화면에는 [화면 붙여넣기(As Child)]를 하실수 없습니다.\n위치를 다시 지정해 주십시오.";
constexpr const char* kMsgPasteIntoCut =
    "잘라낸 화면 안에는 붙여넣으실수 없습니다.\n위치를 다시 지정해 주십시오.";
constexpr const char* kMsgCutPending = "잘라낸 화면을 먼저 붙여넣으십시오.";
constexpr int kRenumberFromZero = -1; // se_nResetLinkedFunc: children keyed 0, 1, 2, ...
constexpr int kInFront = -1;          // se_bMoveScreen: in front of the new parent's children

std::string sFormat(const char* format, const char* a, const char* b = "") {
    char text[512];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The screen, its further pages and every screen below them, to the last level: the tree file skips a
// screen not in use but writes what hangs below it, which would then name a parent nobody writes.
void vMarkSubtree(se_CScreenList* node, int inUse) {
    for (se_CScreenList* s = node; s != nullptr; s = s->m_pNextPage) {
        s->m_bInUse = inUse;
        for (se_CScreenList* c = s->m_pFirstChild; c != nullptr; c = c->m_pNextFriend)
            vMarkSubtree(c, inUse);
    }
}

} // namespace

int sd_bCutScreen(se_CScreenManager& screens, CPanelForgeDoc& doc, sd_TScreenCut& cut) {
    se_CScreenList* s = screens.se_opGetCurrentScreen();
    if (s == nullptr) return 0;
    const int num = s->se_nGetScreenNum();
    if (num == SE_SCREEN_INITIAL) {
        nBox(kMsgCutInitial, kCaptionInfo, SE_MB_OK);
        return 0;
    }
    if (num == SE_SCREEN_COMMON) {
        nBox(kMsgCutCommon, kCaptionInfo, SE_MB_OK);
        return 0;
    }
    if (s->m_bInUse == 0) return 0; // already waiting to be pasted
    if (cut.bPending != 0) {
        // The screen waiting now would be left out of the set for good (the tree file skips it).
        nBox(kMsgCutPending, kCaptionInfo, SE_MB_OK);
        return 0;
    }
    se_CScreenList* dummy = screens.se_opGetScreenObject(screens.se_nIsDummyMaster(num));
    bool clearDummy = false;
    if (dummy != nullptr)
        clearDummy = nBox(sFormat(kAskDummy, dummy->se_caGetScreenName(), dummy->se_caGetScreenName()),
                          kCaptionConfirm, SE_MB_OKCANCEL) == SE_ID_OK;
    if (nBox(sFormat(kAskCut, s->se_caGetScreenName()), kCaptionConfirm, SE_MB_OKCANCEL) != SE_ID_OK)
        return 0;
    if (clearDummy) dummy->se_vSetDummyObject(0, 0);
    cut.nNumber = num;
    cut.strName = s->se_caGetScreenName();
    cut.bPending = 1;
    if (screens.m_pTreeCtrl != nullptr && s->se_hGetTreeItemHandle() != 0)
        screens.m_pTreeCtrl->vDeleteItem(s->se_hGetTreeItemHandle());
    s->se_vSetTreeItemHandle(0);
    s->se_bBreakLink(1);
    vMarkSubtree(s, 0);
    screens.se_vTreeResetDraw();
    doc.SetModifiedFlag(true);
    return 1;
}

int sd_bPasteScreen(se_CScreenManager& screens, CPanelForgeDoc& doc, sd_TScreenCut& cut, bool asChild) {
    if (cut.bPending == 0) {
        nBox(kMsgNoCut, kCaptionInfo, SE_MB_OK);
        return 0;
    }
    se_CScreenList* c = screens.se_opGetCurrentScreen();
    se_CScreenList* node = screens.se_opGetScreenObject(cut.nNumber);
    if (c == nullptr || node == nullptr) return 0;
    if (asChild && c->se_nGetScreenNum() == SE_SCREEN_COMMON) {
        nBox(kMsgChildOfCommon, kCaptionInfo, SE_MB_OK);
        return 0; // the cut stays pending
    }
    if (c->m_bInUse == 0) {
        // The current screen is the cut screen or lies below it: linking there would make a loop.
        nBox(kMsgPasteIntoCut, kCaptionInfo, SE_MB_OK);
        return 0;
    }
    cut.bPending = 0;
    se_CScreenList* up = c->m_pParent;
    const int parent = asChild ? c->se_nGetScreenNum() : up != nullptr ? up->se_nGetScreenNum() : -1;
    if (!asChild && up != nullptr) up->se_nResetLinkedFunc(nullptr, nullptr, kRenumberFromZero);
    int done = 0;
    if (up == nullptr) {
        // Beside or under a root: the screen is created again in its own slot, which takes the waiting node
        // back with everything below it.
        done = sd_bCreateScreen(screens, doc, cut.strName, cut.nNumber, parent, 0, -1, 1);
        if (done != 0 && node->m_pFirstChild != nullptr) {
            node->m_pFirstChild->se_vAddAllItem();
            screens.se_vTreeResetDraw();
        }
    } else if (asChild) {
        done = screens.se_bMoveScreen(cut.nNumber, c->m_pFirstChild != nullptr ? kInFront : 0, parent);
    } else {
        done = screens.se_bMoveScreen(cut.nNumber, c->se_nGetLinkedFunc(), parent);
    }
    if (done == 0) {
        cut.bPending = 1; // refused: the screen still waits
        return 0;
    }
    vMarkSubtree(node, 1);
    screens.se_vTreeResetDraw();
    if (screens.m_pTreeCtrl != nullptr) {
        screens.m_pTreeCtrl->vSelectItem(node->se_hGetTreeItemHandle());
        screens.m_pTreeCtrl->vRedraw();
    }
    doc.SetModifiedFlag(true);
    return 1;
}
