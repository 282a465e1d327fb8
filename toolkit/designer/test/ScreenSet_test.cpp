// The screen set: slots, children order, renumbering, deleting, pages, transitions, tree items, refusals.
#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fixture giving each test a fresh manager whose only screen is the root in slot 0, joined to a
// fake tree. Message boxes go to the recording hook, so a test can check both that a call was
// refused and what the user was told.
class ScreenSet : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook and the recorded boxes are global and outlive a test, so they are set afresh
        // here, before the first call that could raise a box.
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        g_answer = SE_ID_OK;
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
    }
    void TearDown() override { se_vSetMessageHook(nullptr); }
    // A child of `parent` with its own number.
    int add(int num, int parent, int key = 0) {
        // The manager takes the key second, the number fourth and the parent fifth. Children added
        // without a key all share key 0.
        return sm.se_bAddScreen("s", key, SE_ADD_NUMBERED, num, parent, 0, 0, 0);
    }
    // Keys in list order, read by following the sibling links from the first child; `parent` must
    // be a slot in use.
    std::vector<int> keys(int parent) const {
        std::vector<int> k;
        for (se_CScreenList* c = sm.se_opGetScreenObject(parent)->m_pFirstChild; c != nullptr;
             c = c->m_pNextFriend)
            k.push_back(c->m_nLinkedFunc);
        return k;
    }
    // Declared before the manager so that it is destroyed after it: the manager is handed a
    // pointer to this tree.
    FakeTree tree;
    se_CScreenManager sm;
};

TEST_F(ScreenSet, FreeSlotSkipsReservedSlots) {
    EXPECT_EQ(sm.se_nFindEmptyScreen(), 1); // only slot 0 used
    // Slot 2 is left free on purpose: with 0, 1, 3 and 4 used, an answer of 6 shows that 2 and 5
    // are passed over although empty.
    add(1, 0);
    add(3, 0);
    add(4, 0);
    EXPECT_EQ(sm.se_nFindEmptyScreen(), 6); // 2 and 5 never
    EXPECT_EQ(sm.se_bAddScreen("next", 1, 0, 77, 0, 0, 0, 0), 1);
    EXPECT_NE(sm.se_opGetScreenObject(6), nullptr); // "any other mode" takes the free slot, not 77
    EXPECT_EQ(sm.se_opGetScreenObject(77), nullptr);
}

TEST_F(ScreenSet, ChildrenOrderedByKeyInOrderOfArrival) {
    add(10, 0, 3);
    add(11, 0, 1);
    add(12, 0, 3);
    add(13, 0, 2);
    std::vector<int> nums;
    for (se_CScreenList* c = sm.se_opGetScreenObject(0)->m_pFirstChild; c != nullptr; c = c->m_pNextFriend)
        nums.push_back(c->m_nScreenNum);
    // Keys 3, 1, 3, 2 arrive for 10, 11, 12, 13. Sorted they give 11, 13, 10, 12: an equal key
    // goes behind those already there, so 12 follows 10.
    EXPECT_EQ(nums, (std::vector<int>{11, 13, 10, 12}));
    // 13 arrived last but was linked into the middle, so the last-child pointer has to stay on 12.
    EXPECT_EQ(sm.se_opGetScreenObject(0)->m_pLastChild, sm.se_opGetScreenObject(12));
}

TEST_F(ScreenSet, Renumbering) {
    for (int k = 0; k < 5; ++k)
        add(10 + k, 0, k);
    se_CScreenList* root = sm.se_opGetScreenObject(0);
    // A key of 2 opens a gap behind that child: keys 3 and 4 become 4 and 5, and the freed key 3
    // is returned for a newcomer.
    EXPECT_EQ(root->se_nResetLinkedFunc(nullptr, nullptr, 2), 3);
    EXPECT_EQ(keys(0), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(root->se_nResetLinkedFunc(nullptr, nullptr, 3), -1); // no child has key 3
    // -1 closes the gaps, numbering the children from 0 in list order; here the result 1 means
    // done, not a key.
    EXPECT_EQ(root->se_nResetLinkedFunc(nullptr, nullptr, -1), 1);
    EXPECT_EQ(keys(0), (std::vector<int>{0, 1, 2, 3, 4}));
    // -10 opens the gap at the front instead: every child moves up by one and the freed key 0 is
    // returned.
    EXPECT_EQ(root->se_nResetLinkedFunc(nullptr, nullptr, -10), 0);
    EXPECT_EQ(keys(0), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(root->se_nResetLinkedFunc(root, nullptr, -1), -1);
    EXPECT_EQ(root->se_nResetLinkedFunc(nullptr, nullptr, -5), -1);
    EXPECT_EQ(sm.se_opGetScreenObject(10)->se_nResetLinkedFunc(nullptr, nullptr, -1), -1); // no children
    // Without children a key of 0 is still answered with 0, whereas closing gaps is refused with
    // -1.
    EXPECT_EQ(sm.se_opGetScreenObject(10)->se_nResetLinkedFunc(nullptr, nullptr, 0), 0);
}

TEST_F(ScreenSet, DeletingRefusalsAndPages) {
    add(10, 0);
    add(11, 10);
    EXPECT_EQ(sm.se_bDeleteScreen(0), 0);  // a root
    EXPECT_EQ(sm.se_bDeleteScreen(10), 0); // has children
    ASSERT_EQ(sm.se_bAddScreen("page", 0, SE_ADD_PAGE, 0, 11, 0, 0, 0), 1);
    // The page was added without a number of its own choosing, so it is reached by links: root,
    // child 10, its child 11, next page.
    se_CScreenList* page = sm.se_opGetScreenObject(0)->m_pFirstChild->m_pFirstChild->m_pNextPage;
    ASSERT_NE(page, nullptr);
    // A page carries the screen number of its base page as its identity.
    EXPECT_EQ(page->m_nPageIdentity, 11);
    // The handle is taken before the page goes, so the later checks show the same tree item
    // changing its picture back once no page is left.
    const se_HTreeItem baseItem = sm.se_opGetScreenObject(11)->se_hGetTreeItemHandle();
    EXPECT_EQ(tree.items[baseItem].image, SE_IMG_PAGES);
    EXPECT_EQ(sm.se_bDeleteScreen(11), 0); // a base page with pages
    EXPECT_EQ(sm.se_bDeleteScreen(page->m_nScreenNum), 1);
    EXPECT_EQ(tree.items[baseItem].image, SE_IMG_SCREEN);
    EXPECT_EQ(tree.items[baseItem].selectedImage, SE_IMG_SCREEN_SEL);
    EXPECT_EQ(sm.se_opGetScreenObject(11)->m_pNextPage, nullptr);
    EXPECT_EQ(sm.se_bDeleteScreen(11), 1);
    EXPECT_EQ(sm.se_opGetScreenObject(11), nullptr);
    EXPECT_EQ(sm.se_bDeleteScreen(11), 0); // empty slot
}

TEST_F(ScreenSet, PagesMoveInTheirRing) {
    add(10, 0, 4);
    ASSERT_EQ(sm.se_bAddScreen("p1", 0, SE_ADD_PAGE, 0, 10, 0, 0, 0), 1);
    se_CScreenList* base = sm.se_opGetScreenObject(10);
    se_CScreenList* p1 = base->m_pNextPage;
    ASSERT_NE(p1, nullptr);
    se_CScreenList* p2 = p1->se_opAddPage(30, "p2", nullptr);
    // The page was made by a screen and not by the manager, so the test enters it in the slot
    // table itself.
    sm.m_apScreens[30] = p2;
    EXPECT_EQ(p2->m_nLinkedFunc, 4);
    EXPECT_EQ(p2->m_pParent, base->m_pParent);
    // The ends do not wrap round: the base page has nothing before it and the last page nothing
    // after it.
    EXPECT_EQ(base->se_bMovePagePrev(), 0); // no neighbour that way
    EXPECT_EQ(p2->se_bMovePageNext(), 0);
    // The order base, p1, p2 becomes p1, base, p2. Both directions of the links are checked, then
    // the identity, which must change from 10 to p1's number on all three pages.
    ASSERT_EQ(p1->se_bMovePagePrev(), 1); // p1 becomes the base page
    EXPECT_EQ(p2->se_opGetBasePage(), p1);
    EXPECT_EQ(p1->m_pNextPage, base);
    EXPECT_EQ(base->m_pPrevPage, p1);
    EXPECT_EQ(base->m_pNextPage, p2);
    EXPECT_EQ(p2->m_pPrevPage, base);
    for (se_CScreenList* p = p1; p != nullptr; p = p->m_pNextPage)
        EXPECT_EQ(p->m_nPageIdentity, p1->m_nScreenNum);
}

TEST_F(ScreenSet, TransitionToDeletedScreenDropped) {
    add(10, 0);
    add(11, 0);
    se_CScreenList* s = sm.se_opGetScreenObject(10);
    s->m_anTransition[0] = 11;
    s->m_anTransition[1] = 0;
    // 300 lies one past the last slot, 299, so it can never name a screen.
    s->m_anTransition[2] = 300; // from a file
    ASSERT_EQ(sm.se_bDeleteScreen(11), 1);
    // Of the targets 11, 0 and 300 only 0 still exists. The entries are examined after this count,
    // so the -1 values are the state after both the deletion and the count.
    EXPECT_EQ(sm.se_nItemCount(s, SE_KIND_TRANSITION), 1);
    EXPECT_EQ(s->m_anTransition[0], -1);
    EXPECT_EQ(s->m_anTransition[1], 0);
    EXPECT_EQ(s->m_anTransition[2], -1);
    EXPECT_EQ(sm.se_nItemCount(nullptr, SE_KIND_TRANSITION), 0);
}

TEST_F(ScreenSet, TreeItemTexts) {
    ASSERT_EQ(sm.se_bAddScreen("공통화면", 0, SE_ADD_ROOT, 299, -1, 0, 0, 0), 1);
    add(10, 0);
    // Screen 10 was added after 299 but is expected before it: the redraw puts a root's children
    // ahead of the next root. Screen 299 also shows its name without a number.
    sm.se_vTreeResetDraw();
    std::vector<std::string> texts;
    for (const auto& [h, item] : tree.items)
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"초기화면 [0]", "s [10]", "공통화면"}));
}

TEST_F(ScreenSet, LongNameCutOnCharacterBoundary) {
    std::string name(98, 'a');
    name += "가나"; // 98 + 3 + 3 bytes
    add(10, 0);
    sm.se_opGetScreenObject(10)->se_vSetName(name.c_str());
    // The name is 104 bytes. A cut inside the first three-byte character would leave a broken one,
    // so that character is dropped whole and 98 bytes remain.
    EXPECT_STREQ(sm.se_opGetScreenObject(10)->se_caGetScreenName(), std::string(98, 'a').c_str());
}

TEST_F(ScreenSet, NumbersOutsideTheSlotsRefused) {
    // One number past the end and one below zero; -1 is not tried because these calls take it as
    // "no parent".
    for (int bad : {300, -2}) {
        EXPECT_EQ(sm.se_bAddScreen("x", 0, SE_ADD_ROOT, bad, -1, 0, 0, 0), 0) << bad;
        EXPECT_EQ(sm.se_bAddScreen("x", 0, SE_ADD_NUMBERED, bad, 0, 0, 0, 0), 0) << bad;
        EXPECT_EQ(sm.se_bAddScreen("x", 0, 0, 0, bad, 0, 0, 0), 0) << bad;
        EXPECT_EQ(sm.se_bAddScreen("x", 0, 0, 0, 0, 1, bad, 0), 0) << bad;
        EXPECT_EQ(sm.se_opGetScreenObject(bad), nullptr) << bad;
        EXPECT_EQ(sm.se_bDeleteScreen(bad), 0) << bad;
        EXPECT_EQ(sm.se_bMoveScreen(bad, -1, 0), 0) << bad;
        EXPECT_EQ(sm.se_bMoveScreen(0, -1, bad), 0) << bad;
        EXPECT_EQ(sm.se_nIsDummyMaster(bad), -1) << bad;
    }
    // Numbers out of range are refused silently, unlike a taken slot or a missing parent, which
    // raise a box.
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ScreenSet, AddRefusalMessages) {
    add(10, 0);
    struct Case {
        int mode, num, parent;
        const char* message;
    } cases[] = {
        {SE_ADD_NUMBERED, 10, 0, "이미 화면이 설정되어 있습니다.\n\n화면을 추가할 수 없습니다.!!"},
        {SE_ADD_NUMBERED, 20, 30, "Parent Node가 존재하지 않습니다.\n\n화면을 추가할 수 없습니다.!!"},
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        EXPECT_EQ(sm.se_bAddScreen("x", 0, c.mode, c.num, c.parent, 0, 0, 0), 0);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, c.message);
        EXPECT_EQ(g_boxes[0].caption, "Error !!");
    }
    // Fills every slot still empty, including those the free-slot search passes over. Used slots
    // are skipped, since adding there would be refused.
    for (int n = 1; n < SE_SCREEN_SLOTS; ++n)
        if (sm.se_opGetScreenObject(n) == nullptr) sm.se_bAddScreen("f", 0, SE_ADD_ROOT, n, -1, 0, 0, 0);
    g_boxes.clear();
    EXPECT_EQ(sm.se_bAddScreen("x", 0, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "모든 화면이 사용중입니다.\n\n화면을 추가할 수 없습니다.!!");
}

TEST_F(ScreenSet, MoveAfterKeyAndDummyMaster) {
    add(10, 0, 0);
    add(11, 0, 1);
    add(12, 0, 2);
    add(20, 10);
    se_CScreenList* moved = sm.se_opGetScreenObject(20);
    // The screen is taken out of its old parent's list before it is moved to the new one.
    ASSERT_EQ(moved->se_bBreakLink(1), 1);
    // Placed behind key 1 under screen 0, the order becomes 10, 11, 20, 12: screen 20 gets key 2
    // and screen 12 moves from 2 to 3.
    ASSERT_EQ(sm.se_bMoveScreen(20, 1, 0), 1);
    EXPECT_EQ(moved->m_pParent, sm.se_opGetScreenObject(0));
    EXPECT_EQ(moved->m_pPrevFriend, sm.se_opGetScreenObject(11));
    EXPECT_EQ(keys(0), (std::vector<int>{0, 1, 2, 3}));
    // The last arguments make 150 a dummy of master 12; asking about the master gives the dummy's
    // number, or -1 when it has none.
    ASSERT_EQ(sm.se_bAddScreen("d", 0, SE_ADD_NUMBERED, 150, 0, 1, 12, 0), 1);
    EXPECT_EQ(sm.se_nIsDummyMaster(12), 150);
    EXPECT_EQ(sm.se_nIsDummyMaster(11), -1);
}

TEST_F(ScreenSet, NewScreenDefaults) {
    CPanelForgeDoc doc(&sm);
    // Made current first, so that the new objects are seen both in the screen's own list and
    // through the document.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    EXPECT_EQ(sm.se_opGetScreenObject(0)->sdk_bNewScreenSet(doc), 1);
    const auto& list = sm.se_opGetScreenObject(0)->m_objList;
    ASSERT_EQ(list.size(), 10u);
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(list[n]->m_nKind, SE_KIND_FTEXT);
        // Eight boxes side by side without gaps: the first spans x 21 to 96, the last 546 to 621.
        EXPECT_EQ(list[n]->m_rcFrame, (se_TRect{21 + 75 * n, 448, 96 + 75 * n, 478}));
        EXPECT_EQ(list[n]->m_nWidth, 75);
        EXPECT_EQ(list[n]->m_nHeight, 30);
    }
    EXPECT_EQ(list[8]->m_nKind, SE_KIND_ALARM);
    EXPECT_EQ(list[8]->m_nX, 6);
    EXPECT_EQ(list[8]->m_nY, 51);
    EXPECT_EQ(list[9]->m_nKind, SE_KIND_OP);
    EXPECT_EQ(list[9]->m_nY, 429);
    EXPECT_EQ(doc.objects().size(), 10u);
    EXPECT_EQ(sm.se_nItemCount(sm.se_opGetScreenObject(0), SE_KIND_FTEXT), 8);
}

} // namespace
