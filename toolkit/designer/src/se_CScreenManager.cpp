// The screen set: slots, adding, deleting and moving screens, counting, the tree control, clearing.
#include "se_CScreenManager.h"

#include "CPanelForgeDoc.h"
#include "se_IView.h"
#include "se_Message.h"

namespace {
constexpr const char* kCaptionError = "Error !!";
constexpr const char* kMsgInUse = "이미 화면이 설정되어 있습니다.\n\n화면을 추가할 수 없습니다.!!";
constexpr const char* kMsgAllUsed = "모든 화면이 사용중입니다.\n\n화면을 추가할 수 없습니다.!!";
constexpr const char* kMsgNoParent = "Parent Node가 존재하지 않습니다.\n\n화면을 추가할 수 없습니다.!!";
constexpr int kRootLinkedExisting = 10; // the linked key an existing root gets when it is added again
constexpr int kRenumberFromZero = -1, kRenumberFromOne = -10;
// Slots the free-slot search never returns, even when empty.
bool bReservedSlot(int n) {
    return n == 0 || n == 2 || n == 5;
}
} // namespace

se_CScreenManager::se_CScreenManager() = default;

se_CScreenManager::~se_CScreenManager() {
    for (se_CScreenList*& s : m_apScreens) {
        delete s;
        s = nullptr;
    }
}

se_CScreenList* se_CScreenManager::se_opGetScreenObject(int n) const {
    return se_bValidScreen(n) ? m_apScreens[n] : nullptr;
}

int se_CScreenManager::se_nFindEmptyScreen() const {
    for (int n = 0; n < SE_SCREEN_SLOTS; ++n)
        if (!bReservedSlot(n) && m_apScreens[n] == nullptr) return n;
    return -1;
}

int se_CScreenManager::se_bAddScreen(const char* name, int linkedFunc, int mode, int num, int parent,
                                     int dummy, int dummyMaster, int) {
    if (parent != -1 && !se_bValidScreen(parent)) return 0;
    if (dummy != 0 && !se_bValidScreen(dummyMaster)) return 0;
    se_CScreenList* node = nullptr;
    bool created = false;
    if (mode == SE_ADD_ROOT && parent == -1) {
        if (!se_bValidScreen(num)) return 0;
        node = m_apScreens[num];
        if (node != nullptr) {
            node->se_vSetBasicProperty(num, name, kRootLinkedExisting);
        } else {
            node = new se_CScreenList(nullptr);
            node->se_vSetBasicProperty(num, name, 0);
            m_apScreens[num] = node;
            created = true;
        }
        node->se_vSetPageIdentity(num);
    } else {
        if (mode == SE_ADD_NUMBERED) {
            if (!se_bValidScreen(num)) return 0;
            se_CScreenList* there = m_apScreens[num];
            if (there != nullptr && there->m_bInUse != 0) {
                se_nMessageBox(kMsgInUse, kCaptionError, SE_MB_OK);
                return 0;
            }
            if (there != nullptr) { // cut earlier: taken back
                there->m_bInUse = 1;
                there->se_vSetBasicProperty(num, name, linkedFunc);
                there->se_vSetPageIdentity(num);
            }
        } else {
            num = se_nFindEmptyScreen();
            if (num < 0) {
                se_nMessageBox(kMsgAllUsed, kCaptionError, SE_MB_OK);
                return 0;
            }
        }
        se_CScreenList* up = parent == -1 ? nullptr : m_apScreens[parent];
        if (up == nullptr) {
            se_nMessageBox(kMsgNoParent, kCaptionError, SE_MB_OK);
            return 0;
        }
        se_CScreenList* reuse = m_apScreens[num];
        created = reuse == nullptr;
        node = mode == SE_ADD_PAGE ? up->se_opAddPage(num, name, reuse)
                                   : up->se_opAddChild(num, name, linkedFunc, reuse, 0);
        m_apScreens[num] = node;
    }
    node->se_vSetDummyObject(dummy, dummyMaster);
    node->se_vSetTreeCtrl(m_pTreeCtrl);
    if (mode == SE_ADD_PAGE) {
        se_CScreenList* base = node->se_opGetBasePage();
        if (m_pTreeCtrl != nullptr)
            m_pTreeCtrl->vSetItemImage(base->se_hGetTreeItemHandle(), SE_IMG_PAGES, SE_IMG_PAGES_SEL);
    } else {
        if (m_pTreeCtrl == nullptr) {
            if (created) {
                m_apScreens[num] = nullptr;
                delete node;
            }
            return 0;
        }
        node->se_hInsertItem(parent == -1 ? 1 : 0, num);
        if (node->m_pParent != nullptr) m_pTreeCtrl->vExpand(node->m_pParent->se_hGetTreeItemHandle());
    }
    if (m_pTreeCtrl != nullptr) m_pTreeCtrl->vRedraw();
    return 1;
}

int se_CScreenManager::se_bDeleteScreen(int num) {
    se_CScreenList* node = se_opGetScreenObject(num);
    if (node == nullptr) return 0;
    if (node->m_pPrevPage == nullptr && node->m_pNextPage != nullptr) return 0; // a base page with pages
    se_CScreenList* base = node->m_pPrevPage != nullptr ? node->se_opGetBasePage() : nullptr;
    const se_HTreeItem item = node->se_hGetTreeItemHandle();
    if (node->se_bBreakLink(0) == 0) return 0;
    if (m_pCurrentScreen == node) m_pCurrentScreen = nullptr;
    delete node;
    m_apScreens[num] = nullptr;
    if (m_pTreeCtrl != nullptr) {
        if (base == nullptr && item != 0) m_pTreeCtrl->vDeleteItem(item);
        if (base != nullptr && base->m_pNextPage == nullptr)
            m_pTreeCtrl->vSetItemImage(base->se_hGetTreeItemHandle(), SE_IMG_SCREEN, SE_IMG_SCREEN_SEL);
        m_pTreeCtrl->vRedraw();
    }
    return 1;
}

int se_CScreenManager::se_bMoveScreen(int num, int afterKey, int newParent) {
    se_CScreenList* node = se_opGetScreenObject(num);
    se_CScreenList* up = se_opGetScreenObject(newParent);
    if (node == nullptr || up == nullptr) return 0;
    if (m_pTreeCtrl != nullptr && node->se_hGetTreeItemHandle() != 0)
        m_pTreeCtrl->vDeleteItem(node->se_hGetTreeItemHandle());
    node->se_vSetTreeItemHandle(0);
    int key = 0;
    if (up->m_pFirstChild != nullptr) {
        up->se_nResetLinkedFunc(nullptr, nullptr, kRenumberFromZero);
        key = up->se_nResetLinkedFunc(nullptr, nullptr, afterKey == -1 ? kRenumberFromOne : afterKey);
    }
    up->se_opAddChild(num, node->se_caGetScreenName(), key, node, 0);
    se_vTreeResetDraw();
    if (m_pTreeCtrl != nullptr && newParent != SE_SCREEN_INITIAL)
        m_pTreeCtrl->vExpand(up->se_hGetTreeItemHandle());
    return 1;
}

int se_CScreenManager::sdk_bScreenExisting(int what, int) const {
    if (what != 0) return 0;
    for (const se_CScreenList* s : m_apScreens)
        if (s != nullptr) return 1;
    return 0;
}

int se_CScreenManager::se_nIsDummyMaster(int num) const {
    if (!se_bValidScreen(num)) return -1;
    for (int n = 0; n < SE_SCREEN_SLOTS; ++n) {
        const se_CScreenList* s = m_apScreens[n];
        if (s != nullptr && s->m_bDummy != 0 && s->m_nDummyMaster == num) return n;
    }
    return -1;
}

int se_CScreenManager::se_nItemCount(se_CScreenList* screen, int kind) const {
    if (screen == nullptr) return 0;
    int count = 0;
    if (kind == SE_COUNT_TRANSITIONS) {
        for (std::int32_t& target : screen->m_anTransition) {
            const se_CScreenList* s = se_opGetScreenObject(target);
            if ((s != nullptr && s->m_bInUse != 0) || target == SE_TARGET_BACK || target == SE_TARGET_CLEAR)
                ++count;
            else
                target = -1; // a missing, unused or impossible screen
        }
        return count;
    }
    for (const se_CDrawObj* o : screen->m_objList)
        if (o->m_nKind == kind) ++count;
    return count;
}

int se_CScreenManager::se_nAxisCount(se_CScreenList* screen, int group) const {
    if (screen == nullptr) return 0;
    int count = 0;
    for (const se_CDrawObj* o : screen->m_objList)
        if (o->m_nKind == SE_KIND_AXIS_DATA && o->m_nGroupId == group) ++count;
    return count;
}

void se_CScreenManager::se_vTreeResetDraw() {
    if (m_pTreeCtrl == nullptr) return;
    m_pTreeCtrl->vDeleteAllItems();
    for (se_CScreenList* s : m_apScreens)
        if (s != nullptr) s->se_vSetTreeItemHandle(0);
    auto addRoot = [this](se_CScreenList* s) {
        s->se_vAddAllItem();
        m_pTreeCtrl->vExpand(s->se_hGetTreeItemHandle());
    };
    if (m_apScreens[SE_SCREEN_INITIAL] != nullptr && m_apScreens[SE_SCREEN_INITIAL]->m_pParent == nullptr)
        addRoot(m_apScreens[SE_SCREEN_INITIAL]);
    for (int n = 1; n < SE_SCREEN_SLOTS; ++n) {
        se_CScreenList* s = m_apScreens[n];
        // Further pages have no item of their own; a screen cut and not yet pasted has none either.
        if (s != nullptr && s->m_pParent == nullptr && s->m_pPrevPage == nullptr && s->m_bInUse != 0)
            addRoot(s);
    }
    m_pTreeCtrl->vRedraw();
}

void se_CScreenManager::sdk_vClearScreen(CPanelForgeDoc& doc, se_IView* view) {
    m_asfList.clear();
    if (view != nullptr) view->vClearSelection();
    for (se_CScreenList* s : m_apScreens)
        if (s != nullptr) {
            s->m_objList.clear();
            // The records refer to objects that are about to go.
            s->m_undoList.clear();
            s->m_nUndoCount = 0;
        }
    doc.vDeleteAllObjects();
}
