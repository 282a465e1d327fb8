// A screen node: tree links, children order, renumbering, pages, unlinking, tree items, new-screen defaults.
#include "se_CScreenList.h"

#include "CPanelForgeDoc.h"
#include "FL_Text.h"
#include "se_CUndoBuffer.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kKeyUsageDefault = 2;
constexpr int kRenumberFromZero = -1; // se_nResetLinkedFunc: keys 0, 1, 2, ...
constexpr int kRenumberFromOne = -10; // keys 1, 2, 3, ...
// The new-screen defaults: eight soft-key texts along the bottom, the alarm and the OP box.
constexpr int kSoftKeys = 8, kSoftKeyX = 21, kSoftKeyWidth = 75, kSoftKeyTop = 448, kSoftKeyBottom = 478;
constexpr int kAlarmX = 6, kAlarmY = 51, kOpX = 6, kOpY = 429;
} // namespace

// Stores the parent but does not enter the node in its child list; se_opAddChild does that. Pages
// stay outside the list on purpose and reach their parent through this pointer alone.
se_CScreenList::se_CScreenList(se_CScreenList* parent) : m_pParent(parent) {
    std::fill(std::begin(m_anAsfKeyUsage), std::end(m_anAsfKeyUsage), kKeyUsageDefault);
    std::fill(std::begin(m_abCommonUsage), std::end(m_abCommonUsage), 1);
    std::fill(std::begin(m_anTransition), std::end(m_anTransition), SE_TARGET_NONE);
}

se_CScreenList::~se_CScreenList() {
    m_undoList.clear(); // each record destroys the object it owns
    m_objList.clear();  // the document owns the objects
    // Unlinked whatever it is: a root or a screen with children must not leave links to itself behind.
    vUnlink(false);
}

// The whole buffer is cleared first, so no characters of a longer earlier name remain behind a
// shorter new one.
void se_CScreenList::se_vSetName(const char* name) {
    std::fill(std::begin(m_caScreenName), std::end(m_caScreenName), '\0');
    FL_nCopyText(m_caScreenName, SE_SCREEN_NAME_SIZE, name);
}

// A linkedFunc of -1 means keep the present key. A changed key does not move the node within its
// siblings.
void se_CScreenList::se_vSetBasicProperty(int num, const char* name, int linkedFunc) {
    m_nScreenNum = num;
    se_vSetName(name);
    if (linkedFunc != -1) m_nLinkedFunc = linkedFunc;
}

// Goes forward from this page, so it has to be called on the base page to reach the whole chain.
void se_CScreenList::se_vSetPageIdentity(int id) {
    for (se_CScreenList* p = this; p != nullptr; p = p->m_pNextPage)
        p->m_nPageIdentity = id;
}

// Keeps the children in ascending order of m_nLinkedFunc; equal keys stay in order of arrival.
// With keys 1, 3, 3 a new 2 goes before the first 3 and a new 3 goes last. The child's old sibling
// links are overwritten, so it must be unlinked beforehand.
void se_CScreenList::vInsertChild(se_CScreenList* child) {
    child->m_pPrevFriend = child->m_pNextFriend = nullptr;
    if (m_pFirstChild == nullptr) {
        m_pFirstChild = m_pLastChild = child;
        return;
    }
    for (se_CScreenList* c = m_pFirstChild; c != nullptr; c = c->m_pNextFriend)
        if (c->m_nLinkedFunc > child->m_nLinkedFunc) {
            c->se_vAddFriendFront(child);
            // se_vAddFriendFront links siblings but does not know the parent's ends, so the first
            // child is corrected here.
            if (c == m_pFirstChild) m_pFirstChild = child;
            return;
        }
    m_pLastChild->se_vAddFriendRear(child);
    m_pLastChild = child;
}

se_CScreenList* se_CScreenList::se_opAddChild(int num, const char* name, int linkedFunc, se_CScreenList* node,
                                              int mode) {
    // Mode 1 adds nothing to the list: it just makes a tree item for an existing node and returns
    // null.
    if (mode == 1) {
        if (node != nullptr) node->se_hInsertItem(0, SE_SCREEN_SLOTS);
        return nullptr;
    }
    se_CScreenList* child = node;
    if (child == nullptr) {
        child = new se_CScreenList(this);
        child->m_nPageIdentity = num;
    }
    child->m_pParent = this;
    child->m_nScreenNum = num;
    child->se_vSetName(name);
    child->m_nLinkedFunc = linkedFunc;
    vInsertChild(child);
    return child;
}

// Puts the page directly behind this one; it takes over the key and page identity but does not
// enter the child list. The page links of a given node are overwritten, so it must not be in
// another chain.
se_CScreenList* se_CScreenList::se_opAddPage(int num, const char* name, se_CScreenList* node) {
    se_CScreenList* page = node;
    if (page == nullptr) page = new se_CScreenList(m_pParent);
    page->m_nScreenNum = num;
    page->se_vSetName(name);
    page->m_nLinkedFunc = m_nLinkedFunc;
    page->m_nPageIdentity = m_nPageIdentity;
    page->m_pPrevPage = this;
    page->m_pNextPage = m_pNextPage;
    if (m_pNextPage != nullptr) m_pNextPage->m_pPrevPage = page;
    m_pNextPage = page;
    return page;
}

// Renumbers the children from a start value, or opens a gap behind key n. Keys 0, 1, 2, 3 with n =
// 1 become 0, 1, 3, 4 and the free key 2 is returned. -1 means refused or not found. In the two
// start modes the result is a code, 1 or 0, not a key.
int se_CScreenList::se_nResetLinkedFunc(se_CScreenList* a, se_CScreenList* b, int n) {
    if (a != nullptr || b != nullptr) return -1;
    if (n == kRenumberFromZero || n == kRenumberFromOne) {
        if (m_pFirstChild == nullptr) return -1;
        int key = n == kRenumberFromZero ? 0 : 1;
        for (se_CScreenList* c = m_pFirstChild; c != nullptr; c = c->m_pNextFriend)
            c->m_nLinkedFunc = key++;
        return n == kRenumberFromZero ? 1 : 0;
    }
    if (n < 0) return -1;
    if (m_pFirstChild == nullptr) return 0;
    se_CScreenList* at = m_pFirstChild;
    while (at != nullptr && at->m_nLinkedFunc != n)
        at = at->m_pNextFriend;
    if (at == nullptr) return -1;
    int key = n + 2; // n + 1 stays free for the screen that goes behind n
    for (se_CScreenList* c = at->m_pNextFriend; c != nullptr; c = c->m_pNextFriend)
        c->m_nLinkedFunc = key++;
    return n + 1;
}

// Joins the siblings only; the caller must adjust the parent's first and last child.
void se_CScreenList::se_vAddFriendFront(se_CScreenList* node) {
    node->m_pNextFriend = this;
    node->m_pPrevFriend = m_pPrevFriend;
    if (m_pPrevFriend != nullptr) m_pPrevFriend->m_pNextFriend = node;
    m_pPrevFriend = node;
}

void se_CScreenList::se_vAddFriendRear(se_CScreenList* node) {
    node->m_pPrevFriend = this;
    node->m_pNextFriend = m_pNextFriend;
    if (m_pNextFriend != nullptr) m_pNextFriend->m_pPrevFriend = node;
    m_pNextFriend = node;
}

namespace {
// Exchanges a page with the next one in the chain.
void vSwapWithNext(se_CScreenList* a) {
    // Needs a next page. All neighbours are read before any link changes; in a chain A, B, C, D,
    // swapping B gives A, C, B, D.
    se_CScreenList* b = a->m_pNextPage;
    se_CScreenList* before = a->m_pPrevPage;
    se_CScreenList* after = b->m_pNextPage;
    if (before != nullptr) before->m_pNextPage = b;
    b->m_pPrevPage = before;
    b->m_pNextPage = a;
    a->m_pPrevPage = b;
    a->m_pNextPage = after;
    if (after != nullptr) after->m_pPrevPage = a;
}
} // namespace

int se_CScreenList::se_bMovePagePrev() {
    if (m_pPrevPage == nullptr) return 0;
    vSwapWithNext(m_pPrevPage);
    // The swap may put another page in front, so the base is looked up again and its screen number
    // becomes the identity of the whole chain.
    se_CScreenList* base = se_opGetBasePage();
    base->se_vSetPageIdentity(base->m_nScreenNum);
    return 1;
}

int se_CScreenList::se_bMovePageNext() {
    if (m_pNextPage == nullptr) return 0;
    vSwapWithNext(this);
    se_CScreenList* base = se_opGetBasePage();
    base->se_vSetPageIdentity(base->m_nScreenNum);
    return 1;
}

se_CScreenList* se_CScreenList::se_opGetBasePage() {
    se_CScreenList* p = this;
    while (p->m_pPrevPage != nullptr)
        p = p->m_pPrevPage;
    return p;
}

// The parent's ends are moved first, while the sibling links still hold the neighbours. The node
// leaves with its own number as page identity. With keepChildren its children stay attached to it.
void se_CScreenList::vUnlink(bool keepChildren) {
    if (m_pParent != nullptr) {
        if (m_pParent->m_pFirstChild == this) m_pParent->m_pFirstChild = m_pNextFriend;
        if (m_pParent->m_pLastChild == this) m_pParent->m_pLastChild = m_pPrevFriend;
    }
    if (m_pPrevFriend != nullptr) m_pPrevFriend->m_pNextFriend = m_pNextFriend;
    if (m_pNextFriend != nullptr) m_pNextFriend->m_pPrevFriend = m_pPrevFriend;
    if (m_pPrevPage != nullptr) m_pPrevPage->m_pNextPage = m_pNextPage;
    if (m_pNextPage != nullptr) m_pNextPage->m_pPrevPage = m_pPrevPage;
    m_nPageIdentity = m_nScreenNum;
    m_pParent = m_pPrevFriend = m_pNextFriend = m_pPrevPage = m_pNextPage = nullptr;
    if (!keepChildren) {
        // Children left behind, and every page of their rings (pages share their base page's parent but are
        // not in the child list), become parentless rather than point at this node.
        for (se_CScreenList* c = m_pFirstChild; c != nullptr; c = c->m_pNextFriend)
            for (se_CScreenList* p = c->se_opGetBasePage(); p != nullptr; p = p->m_pNextPage)
                if (p->m_pParent == this) p->m_pParent = nullptr;
        m_pFirstChild = m_pLastChild = nullptr;
    }
}

// Refuses a node without a parent, and one with children if keepChildren is 0. A value of 1 keeps
// the children; any other nonzero value lets them go without a parent.
int se_CScreenList::se_bBreakLink(int keepChildren) {
    if (m_pParent == nullptr) return 0;
    if (m_pFirstChild != nullptr && keepChildren == 0) return 0;
    vUnlink(keepChildren == 1);
    return 1;
}

// Uses the tree handles of the parent and the previous sibling, so those must have been inserted
// before. The buffer has 16 extra bytes because a space, brackets and an int of up to 11
// characters take 14.
se_HTreeItem se_CScreenList::se_hInsertItem(int asRoot, int num) {
    if (m_pTreeCtrl == nullptr) return 0;
    char text[SE_SCREEN_NAME_SIZE + 16];
    if (m_nScreenNum == SE_SCREEN_COMMON && (asRoot == 0 || asRoot == 1))
        std::snprintf(text, sizeof text, "%s", m_caScreenName);
    else
        std::snprintf(text, sizeof text, "%s [%d]", m_caScreenName, num);
    const se_HTreeItem parent = asRoot == 1 || m_pParent == nullptr ? SE_TREE_ROOT : m_pParent->m_hTreeItem;
    const se_HTreeItem after = m_pPrevFriend != nullptr ? m_pPrevFriend->m_hTreeItem : 0;
    m_hTreeItem = m_pTreeCtrl->hInsertItem(text, parent, after, SE_IMG_SCREEN, SE_IMG_SCREEN_SEL, this);
    return m_hTreeItem;
}

// Two passes: all siblings get their items before any children are added, so each child finds its
// parent's handle. Call it on the first sibling, as it runs forward only.
void se_CScreenList::se_vAddAllItem() {
    for (se_CScreenList* s = this; s != nullptr; s = s->m_pNextFriend) {
        s->se_hInsertItem(s->m_pParent == nullptr ? 1 : 0, s->m_nScreenNum);
        if (s->m_pNextPage != nullptr && s->m_pTreeCtrl != nullptr)
            s->m_pTreeCtrl->vSetItemImage(s->m_hTreeItem, SE_IMG_PAGES, SE_IMG_PAGES_SEL);
    }
    for (se_CScreenList* s = this; s != nullptr; s = s->m_pNextFriend)
        if (s->m_pFirstChild != nullptr) s->m_pFirstChild->se_vAddAllItem();
}

void se_CScreenList::se_vSetDummyObject(int dummy, int master) {
    m_bDummy = dummy;
    m_nDummyMaster = master;
}

// An unused screen gets nothing, yet the result is 1 as well. There is no test for existing
// objects, so a second call adds a second set.
int se_CScreenList::sdk_bNewScreenSet(CPanelForgeDoc& doc) {
    if (m_bInUse == 0) return 1;
    auto add = [&doc](se_CDrawObj* obj) {
        obj->se_vRecalcRect(0, 0, 0, 0);
        obj->se_vInitFontColor();
        doc.vAddObject(obj, -1);
    };
    for (int n = 0; n < kSoftKeys; ++n) {
        // The keys stand side by side without gaps: the first spans 21 to 96, the last 546 to 621.
        const int x = kSoftKeyX + kSoftKeyWidth * n;
        add(new se_CDrawFtext({x, kSoftKeyTop, x + kSoftKeyWidth, kSoftKeyBottom}));
    }
    // Both boxes start as a frame of no size at their corner; the se_vRecalcRect call in add comes
    // before they reach the document.
    add(new se_CDrawAlmOp({kAlarmX, kAlarmY, kAlarmX, kAlarmY}, SE_KIND_ALARM));
    add(new se_CDrawAlmOp({kOpX, kOpY, kOpX, kOpY}, SE_KIND_OP));
    return 1;
}
