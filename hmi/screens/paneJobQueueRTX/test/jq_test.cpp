// The schedule screen on the plug-in test host: the list and its folders, the schedule step on timer 11 with
// its waits on an injected clock, the map cells and the messages.
#include "PluginHost.h"

#include "jq_Screen.h"
#include "pm_Mounts.h"
#include "pm_TestTree.h"

#include "MapText.h"

#include <QApplication>
#include <QTest>

#include <functional>

// Declared here by hand, so these signatures have to follow the plug-in's own definitions. The
// tests work the screen through its entry points and use jq_tpScreen() to look at the list, the
// folders and the run state.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vPaint(OD_CDC*);
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
jq::CScreen* jq_tpScreen();

namespace {

using sbtest::PluginHost;

// The injected clock: the waits are kept with their due times and run when the test lets time pass.
struct TWait {
    // Absolute time on the g_llNow scale, not a remaining delay.
    long long llDue;
    std::function<void()> f;
};
long long g_llNow = 0;
std::vector<TWait> g_aWaits;
// The context is ignored, so a wait outlives the screen it was set for. Waits left over from one
// test therefore have to be dropped before the next one lets time pass, which SetUp does.
void vFakeClock(QObject*, UINT ms, std::function<void()> f) {
    g_aWaits.push_back({g_llNow + ms, std::move(f)});
}
// Runs the waits that fall due within the next ms milliseconds, earliest first; waits with equal
// due times run in the order they were set. A wait due exactly at the end still runs, which is why
// vPass(999) followed by vPass(1) can pin down a 1000 ms delay.
void vPass(long long ms) {
    const long long end = g_llNow + ms;
    for (;;) {
        auto next = std::min_element(g_aWaits.begin(), g_aWaits.end(),
                                     [](const TWait& a, const TWait& b) { return a.llDue < b.llDue; });
        if (next == g_aWaits.end() || next->llDue > end) break;
        // The time moves to the due time before the call, so a wait set inside f counts from
        // there. A selection wait due at 1000 sets its pulse wait for 1100, even when a single
        // vPass covers both.
        g_llNow = next->llDue;
        // f is moved out and its entry erased before the call, because f may itself push a wait;
        // that can reallocate the vector and leave next dangling.
        std::function<void()> f = std::move(next->f);
        g_aWaits.erase(next);
        f();
    }
    g_llNow = end;
}

// Gives each test a temporary program tree with A.nc and B.nc, a visible host window and the fake
// clock at zero. The screen itself is not created here, so a test can set the language or the map
// first.
class Schedule : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        tree = std::make_unique<pm_CTestTree>();
        pm_vSetMountTable(tree->sWrite("mounts", "/dev/vda / ext4 rw 0 0\n"), "/nonexistent/");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, tree->sRoot().c_str());
        tree->sWrite("NC/A.nc", "O1\n");
        tree->sWrite("NC/B.nc", "O2\n");
        host->fnWndProc = &ASF_nWndProc;
        host->resize(800, 600);
        host->show();
        g_llNow = 0;
        g_aWaits.clear();
        jq::vSetClock(&vFakeClock);
    }
    // The screen goes first, while its clock and program tree still exist. The language and the
    // mount table are set through static or free functions and would otherwise carry over into the
    // next test.
    void TearDown() override {
        if (created) ASF_vDestroy();
        jq::vSetClock({});
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        pm_vSetMountTable({});
        tree.reset();
        PluginHost::TearDown();
    }
    // May be called again after ASF_vDestroy() within one test, as the language test does; created
    // stays true, so TearDown destroys the last screen.
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
    }
    jq::CScreen* screen() { return jq_tpScreen(); }
    void key(UINT k) { ASF_nWndProc(WM_KEYDOWN, k, 0); }
    std::string nc() const { return tree->sRoot() + "NC/"; }
    // The entries as "name@folder".
    std::vector<std::string> entries() {
        std::vector<std::string> e;
        for (int i = 0; i < screen()->opList()->count(); ++i)
            e.push_back(screen()->opList()->item(i)->text().toStdString() + "@" + screen()->aFolders()[i]);
        return e;
    }
    int selected() { return screen()->opList()->currentRow(); }
    std::string message() { return screen()->opExplorer()->pm_opGetCommentWnd()->text().toStdString(); }
    // Reads channel 0 as "folder|main|sub". The buffers have the sizes of kFolderCapacity and
    // kNameCapacity.
    std::string selection() {
        char p[400] = {}, m[200] = {}, s[200] = {};
        mm->MAP_vGetNCPath(0, p, sizeof p);
        mm->MAP_vGetMainProg(0, m, sizeof m);
        mm->MAP_vGetSubProg(0, s, sizeof s);
        return std::string(p) + "|" + m + "|" + s;
    }
    // The map constants are byte offsets while word() takes a 32-bit word index, hence the
    // division by 4: 18076 / 4 = 4519.
    bool requestBit() { return (word(jq::kbCycleRequest / 4) >> jq::kBitCycleRequest) & 1u; }
    bool schedulingBit() { return (word(jq::kbOperatorMsg / 4) >> jq::kBitScheduling) & 1u; }
    // One tick of timer 11, then the time up to the next tick.
    void tick() {
        ASSERT_EQ(OD_nFireHostTimer(jq::kStepTimer), 1);
        vPass(jq::kStepPeriod);
    }
    // Raising the total count is the only sign of a finished program that the schedule gets.
    void runEnds() { bk(jq::kdTotalCount) += 1.0; }

    std::unique_ptr<pm_CTestTree> tree;
    bool created = false;
};

// Follows a two-entry schedule from F8 to its end. Three finished runs are needed: the one already
// in progress leads to A, the end of A leads to B, and the end of B finds the list used up and
// puts the old selection back.
TEST_F(Schedule, RunsEachEntryOnceAndRestores) {
    create();
    EXPECT_EQ(OD_uHostTimerPeriod(jq::kStepTimer), 150u);
    screen()->vAdd(nc(), "A");
    screen()->vAdd(nc(), "B");
    ASSERT_EQ(entries(), (std::vector<std::string>{"A@" + nc(), "B@" + nc()}));
    mm->MAP_vSetNCPath(0, "/old/");
    mm->MAP_vSetMainProg(0, "OLDM");
    mm->MAP_vSetSubProg(0, "OLDS");
    bk(jq::kdTotalCount) = 7.0;
    key(VK_F8);
    EXPECT_TRUE(screen()->bRunning());
    EXPECT_TRUE(schedulingBit());
    tick();
    EXPECT_EQ(selection(), "/old/|OLDM|OLDS") << "nothing selected before the first run ends";

    // The running program ends: after 1 s A is selected and the request set, cleared 100 ms later.
    runEnds();
    ASSERT_EQ(OD_nFireHostTimer(jq::kStepTimer), 1);
    vPass(999);
    EXPECT_EQ(selection(), "/old/|OLDM|OLDS");
    EXPECT_FALSE(requestBit());
    vPass(1);
    EXPECT_EQ(selection(), nc() + "|A|A");
    EXPECT_TRUE(requestBit());
    ASSERT_EQ(OD_nFireHostTimer(jq::kStepTimer), 1) << "the timers go on during the waits";
    vPass(99);
    EXPECT_TRUE(requestBit());
    vPass(1);
    EXPECT_FALSE(requestBit());

    // A ends: B; B ends: the schedule stops with the selection of F8 time back.
    runEnds();
    tick();
    // tick() has already let 150 ms pass, so this ends 1150 ms after the step: past the selection
    // at 1000 and the end of the pulse at 1100.
    vPass(1000);
    EXPECT_EQ(selection(), nc() + "|B|B");
    runEnds();
    tick();
    EXPECT_FALSE(screen()->bRunning());
    EXPECT_FALSE(schedulingBit());
    EXPECT_EQ(selection(), "/old/|OLDM|OLDS");
    // Long enough for both waits, had the last step wrongly set them.
    vPass(2000);
    EXPECT_FALSE(requestBit());
    EXPECT_EQ(entries().size(), 2u) << "the entries stay";
}

// Stopping by F8 clears the scheduling bit at once but leaves the selection alone while the
// program may still be running. The old selection returns only at a step that sees the count rise.
TEST_F(Schedule, StopWhileRunning) {
    create();
    screen()->vAdd(nc(), "A");
    screen()->vAdd(nc(), "B");
    mm->MAP_vSetMainProg(0, "OLDM");
    for (bool end : {false, true}) {
        mm->MAP_vSetMainProg(0, "OLDM");
        key(VK_F8);
        runEnds();
        tick();
        vPass(1100);
        EXPECT_EQ(selection(), nc() + "|A|A");
        key(VK_F8);
        EXPECT_FALSE(schedulingBit());
        if (end) runEnds();
        tick();
        // In the second round F8 saves the folder and subprogram left by the first round, with
        // OLDM as the main program. The restored text is therefore the NC folder, OLDM and A.
        EXPECT_EQ(selection(), end ? nc() + "|OLDM|A" : nc() + "|A|A") << end;
    }
}

// Each program gets a folder of its own name, so a folder left behind by a move or a deletion
// shows up as a mismatch.
TEST_F(Schedule, EditingTheList) {
    create();
    for (const char* n : {"P1", "P2", "P3", "P4", "P5"})
        screen()->vAdd(nc() + n + "/", n);
    screen()->opList()->setCurrentRow(1);
    // The new entry goes in after row 1 and becomes the selected one. The same rule makes the five
    // adds above come out in order.
    screen()->vAdd(nc() + "NEW/", "NEW");
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"P1@" + nc() + "P1/", "P2@" + nc() + "P2/", "NEW@" + nc() + "NEW/",
                                        "P3@" + nc() + "P3/", "P4@" + nc() + "P4/", "P5@" + nc() + "P5/"}));
    EXPECT_EQ(selected(), 2);

    // The cases build on each other: each starts from the order the previous one left, so they
    // cannot be rearranged or removed singly. F4 and F5 move the entry down and up, F6 and F7 move
    // only the selection, and F2 deletes.
    struct TCase {
        int nSelect;
        UINT uKey;
        std::string sOrder;
        int nSelected;
    } const aCase[] = {
        {5, VK_F4, "P1 P2 NEW P3 P4 P5", 5}, // the last down: nothing
        {0, VK_F5, "P1 P2 NEW P3 P4 P5", 0}, // the first up: nothing
        {0, VK_F4, "P2 P1 NEW P3 P4 P5", 1}, {3, VK_F5, "P2 P1 P3 NEW P4 P5", 2},
        {5, VK_F6, "P2 P1 P3 NEW P4 P5", 5}, {0, VK_F7, "P2 P1 P3 NEW P4 P5", 0},
        {2, VK_F6, "P2 P1 P3 NEW P4 P5", 3}, {2, VK_F7, "P2 P1 P3 NEW P4 P5", 1},
        {3, VK_F2, "P2 P1 P3 P4 P5", 2},     {0, VK_F2, "P1 P3 P4 P5", 0},
    };
    for (const TCase& c : aCase) {
        screen()->opList()->setCurrentRow(c.nSelect);
        key(c.uKey);
        std::string order;
        for (const std::string& e : entries()) {
            const std::string name = e.substr(0, e.find('@'));
            EXPECT_EQ(e.substr(e.find('@') + 1), nc() + name + "/") << "folder follows " << name;
            order += (order.empty() ? "" : " ") + name;
        }
        EXPECT_EQ(order, c.sOrder) << c.uKey << " at " << c.nSelect;
        EXPECT_EQ(selected(), c.nSelected) << c.uKey << " at " << c.nSelect;
    }
    key(VK_F3);
    EXPECT_TRUE(entries().empty());
}

TEST_F(Schedule, RefusedProgramsAndMessages) {
    create();
    for (int i = 0; i < jq::kMaxEntries; ++i)
        screen()->vAdd(nc(), "P" + std::to_string(i));
    screen()->vAdd(nc(), "ONEMORE");
    EXPECT_EQ(static_cast<int>(entries().size()), jq::kMaxEntries);
    EXPECT_EQ(message(), "최대 스케쥴링 프로그램 개수(150)를 넘었습니다.");
    key(VK_F3);
    // 402 characters with the two slashes, over the 400 that the channel's folder text holds.
    const std::string longFolder = "/" + std::string(400, 'F') + "/";
    screen()->vAdd(longFolder, "A");
    EXPECT_TRUE(entries().empty()) << "a folder that does not fit is not scheduled";
    EXPECT_EQ(message(), "The path is too long to schedule !!");
    key(VK_F8);
    EXPECT_EQ(message(), "No Scheduled Progarm");
    EXPECT_FALSE(screen()->bRunning());
    // The screen is created anew after the language change, so the test does not depend on a
    // running screen picking up the new language.
    ASF_vDestroy();
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    create();
    key(VK_F8);
    EXPECT_EQ(message(), "선택된 스케쥴링 프로그램이 없습니다.");
}

// The operator-message word is shared: bit 3 stands for a bit owned by others and has to survive
// start, step and stop. Clearing bit 12 by hand shows that a step sets it again while the schedule
// runs.
TEST_F(Schedule, SchedulingBitHeldWhileRunning) {
    create();
    screen()->vAdd(nc(), "A");
    word(jq::kbOperatorMsg / 4) = 1u << 3;
    key(VK_F8);
    EXPECT_EQ(word(jq::kbOperatorMsg / 4), (1u << 3) | (1u << 12));
    word(jq::kbOperatorMsg / 4) &= ~(1u << 12);
    tick();
    EXPECT_EQ(word(jq::kbOperatorMsg / 4), (1u << 3) | (1u << 12));
    key(VK_F8);
    EXPECT_EQ(word(jq::kbOperatorMsg / 4), 1u << 3);
}

TEST_F(Schedule, AddingFromTheExplorerAndTitle) {
    create();
    pm_CListView* list = screen()->opExplorer();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == "B.nc") {
            list->setFocus();
            list->setCurrentItem(list->topLevelItem(i));
        }
    QTest::keyClick(list, Qt::Key_Return);
    // The entry is the name without its extension, with the folder kept apart: "B.nc" becomes B.
    EXPECT_EQ(entries(), (std::vector<std::string>{"B@" + nc()}));
    EXPECT_FALSE(list->opPreview()->isVisible()) << "no preview column";
    EXPECT_EQ(screen()->opList()->geometry(), QRect(430, 100, 205, 320));

    const auto& calls = draw([](OD_CDC* dc) { ASF_vPaint(dc); }).vCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].nKind, OD_TDrawCall::kText);
    EXPECT_EQ(calls[0].sText.toStdString(), "Scheduled Program");
    EXPECT_EQ(calls[0].oRect, QRect(430, 76, 205, 23));
    // COLORREF keeps blue in the high byte of the three, so 0x00FF0000 is blue and not red.
    EXPECT_EQ(calls[0].ulFg, 0x00FF0000u);
    EXPECT_EQ(calls[0].ulBg, 0x00C0C0C0u);
    EXPECT_TRUE(calls[0].bOpaque);
    EXPECT_EQ(calls[1].nKind, OD_TDrawCall::kEdge);
    EXPECT_EQ(calls[1].nFlags, OD_CDC::kEdgeRaised);
    EXPECT_EQ(calls[1].oRect, calls[0].oRect);
}

} // namespace
