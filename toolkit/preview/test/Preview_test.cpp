// The HMI preview over a small screen set: where it opens, what it paints, the transitions of the keys and
// of the soft-key bar, and the screen it leaves current when it closes.
#include "CPreviewDlg.h"

#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "FakeView.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBrowse = 20; // a screen whose F1..F12 lead to screens 1..12

// Every test starts from the same set: screens 0 to 12, kBrowse and the common screen, all without
// objects, with screen 0 current. The helpers below fill a screen before the dialog is opened, and
// the tests judge the dialog by the manager's current screen or by the pixels it paints.
class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        se_vSetMessageHook(nRecordBox);
        sm.se_vSetTreeCtrl(&tree);
        doc.vAddView(&view);
        for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kBrowse, SE_SCREEN_COMMON})
            ASSERT_EQ(sm.se_bAddScreen(("s" + std::to_string(n)).c_str(), 0, SE_ADD_ROOT, n, -1, 0, 0, 0), 1);
        // Entry k belongs to key F(k+1), so entry 0 leads to screen 1 and entry 11 to screen 12.
        // The number of the screen reached thus tells which key acted.
        for (int k = 0; k < 12; ++k)
            screen(kBrowse)->m_anTransition[k] = k + 1;
        // The screen stays in the manager and only its flag is cleared, which differs from a
        // number that was never added, such as 150 in the key test.
        screen(4)->m_bInUse = 0; // cut, not pasted again
        sm.se_vSetCurrentScreen(screen(0));
    }
    // The hook is set through a free function and not on a member of the fixture, so it has to be
    // taken back here.
    void TearDown() override { se_vSetMessageHook(nullptr); }
    se_CScreenList* screen(int n) const { return sm.se_opGetScreenObject(n); }
    int current() const { return sm.se_opGetCurrentScreen()->se_nGetScreenNum(); }
    // A screen holds both the palette index and the colour made from it; they are set together so
    // that they agree.
    void setColour(int n, int index) {
        screen(n)->m_nScreenColor = index;
        screen(n)->m_crScreenColor = se_crGetColor(index);
    }
    // Objects are added to the screen that is current, as the editor adds them.
    template <class T> T* add(int n, T* o) {
        // vAddObject takes no screen number, so the target is made current for the call and the
        // former screen is put back. Without that, filling the common screen would leave it
        // current when the dialog opens.
        se_CScreenList* was = sm.se_opGetCurrentScreen();
        sm.se_vSetCurrentScreen(screen(n));
        o->se_vInitFontColor();
        doc.vAddObject(o, -1);
        o->se_vRecalcRect(0, 0, 0, 0);
        sm.se_vSetCurrentScreen(was);
        return o;
    }
    // The rectangle's right and bottom are x + w and y + h: box(0, 40, 40, 120, 60, 8) spans 40 to
    // 160 across and 40 to 100 down, which is why the paint test probes it at 80, 70.
    void box(int n, int x, int y, int w, int h, int colour) {
        auto* o = new se_CDrawBox({x, y, x + w, y + h});
        o->m_nWidth = w;
        o->m_nHeight = h;
        o->m_nAttribute = 1; // filled
        o->m_nBackColor = colour;
        add(n, o);
    }
    void text(int n, int x, int y, const char* s) {
        // The rectangle starts without any extent. The string is set before add(), because add()
        // ends with se_vRecalcRect.
        auto* o = new se_CDrawStext({x, y, x, y});
        o->m_strText = s;
        add(n, o);
    }
    // The common screen's soft keys, F1..F7 across the bar of the small screen set.
    void softKeys() {
        for (int k = 0; k < 7; ++k) {
            // Key k runs from 21 + 75k to 96 + 75k, each starting where the one before ends. F4 (k
            // = 3) covers 246 to 321, so the probe at x = 30 + 75 * 3 = 255, y = 452 lies in it.
            auto* o = new se_CDrawFtext({21 + 75 * k, 448, 96 + 75 * k, 478});
            o->m_strText = "F" + std::to_string(k + 1) + "~Key";
            o->m_nBackColor = 10;
            add(SE_SCREEN_COMMON, o);
        }
    }
    // This only registers the area with the manager; a screen refers to it by name through
    // m_astrAsfName.
    void plugin(const std::string& name, int x, int y, int w, int h) {
        auto a = std::make_unique<sdk_CAsf>();
        a->m_strName = name;
        a->m_nX = x;
        a->m_nY = y;
        a->m_nWidth = w;
        a->m_nHeight = h;
        sm.m_asfList.push_back(std::move(a));
    }
    void shot(CPreviewDlg& dlg, const char* file) {
        std::filesystem::create_directories(PV_SHOTS);
        EXPECT_TRUE(dlg.grab().save(QString::fromUtf8(PV_SHOTS) + "/" + file));
    }

    // The document is built on the manager's address, so sm must stay declared before doc: members
    // are built in this order and destroyed in reverse.
    FakeTree tree;
    FakeView view;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
};

TEST_F(Preview, OpensAtTenTenInTheSizeOfTheScreenSet) {
    for (int resolution : {0, 1}) {
        SCOPED_TRACE(resolution);
        // The resolution is set before the dialog is constructed, here and in the soft-key bar
        // test.
        sm.m_nResolution = resolution;
        CPreviewDlg dlg(&sm, &doc);
        dlg.show();
        EXPECT_EQ(dlg.pos(), QPoint(10, 10));
        EXPECT_EQ(dlg.size(), resolution == 0 ? QSize(646, 505) : QSize(806, 625));
        EXPECT_EQ(dlg.windowTitle(), "Preview");
        EXPECT_EQ(dlg.nStartScreen(), 0);
    }
}

// Each entry set here names a different screen, so a wrong landing also shows which entry was
// followed.
TEST_F(Preview, KeysFollowTheTransitionTables) {
    se_CScreenList* s0 = screen(0);
    s0->m_anTransition[0] = 1;                       // F1
    screen(SE_SCREEN_COMMON)->m_anTransition[1] = 7; // F2: none on screen 0, the common screen's
    s0->m_anTransition[2] = 150;                     // F3: an empty slot
    s0->m_anTransition[3] = 4;                       // F4: a slot not in use
    s0->m_anTransition[9] = 10;                      // F10
    s0->m_anTransition[12] = 3;                      // Shift
    s0->m_anTransition[13] = 5;                      // Ctrl: only repaints
    s0->m_anTransition[14] = 6;                      // Alt: a system key
    s0->m_anTransition[16] = 11;                     // Page Down
    s0->m_anTransition[18] = 12;                     // Home
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int screen;
    };
    // QTest::keyClick with a modifier sends the modifier's own key press first. Shift+F10
    // therefore follows entry 12 to screen 3, where F10 has no entry, while Ctrl+F1 passes the
    // Ctrl press, stays on screen 0 and then follows F1 to screen 1.
    const Case cases[] = {
        {"F1", Qt::Key_F1, Qt::NoModifier, 1},
        {"F2 through the common screen", Qt::Key_F2, Qt::NoModifier, 7},
        {"F3 names an empty slot", Qt::Key_F3, Qt::NoModifier, 0},
        {"F4 names a screen not in use", Qt::Key_F4, Qt::NoModifier, 0},
        {"F5 without any entry", Qt::Key_F5, Qt::NoModifier, 0},
        {"F10", Qt::Key_F10, Qt::NoModifier, 10},
        {"Alt+F10", Qt::Key_F10, Qt::AltModifier, 0},
        {"Ctrl+F10", Qt::Key_F10, Qt::ControlModifier, 0},
        {"Shift+F10: only the Shift key's own entry", Qt::Key_F10, Qt::ShiftModifier, 3},
        {"Alt+F1", Qt::Key_F1, Qt::AltModifier, 0},
        {"Ctrl+F1", Qt::Key_F1, Qt::ControlModifier, 1},
        {"Shift", Qt::Key_Shift, Qt::ShiftModifier, 3},
        {"Ctrl", Qt::Key_Control, Qt::ControlModifier, 0},
        {"Alt", Qt::Key_Alt, Qt::AltModifier, 0},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 11},
        {"Home", Qt::Key_Home, Qt::NoModifier, 12},
        {"a letter", Qt::Key_A, Qt::NoModifier, 0},
    };
    CPreviewDlg dlg(&sm, &doc);
    dlg.show();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // One dialog serves all cases, so each has to start from screen 0 again; otherwise the key
        // would be looked up on the screen the previous case reached.
        sm.se_vSetCurrentScreen(s0);
        QTest::keyClick(&dlg, k.key, k.mods);
        EXPECT_EQ(current(), k.screen);
        EXPECT_TRUE(dlg.isVisible());
    }
}

TEST_F(Preview, TheSoftKeyBarActsAsItsKeys) {
    struct Case {
        int resolution, x, y;
        int screen; // the key's number (F1 = 1 ... F10 = 10), or kBrowse for none
    };
    // The points sit on the edges of the keys. At resolution 0 the bar takes y from 448 up to but
    // not including 478; x = 20 is still key 9 and 21 is key 1, 545 is key 7 and 546 key 8, 639 is
    // key 10 and 640 none. Key 9 lies left of key 1.
    const Case cases[] = {
        {0, 30, 460, 1},       {0, 600, 460, 8},      {0, 1, 460, 9},        {0, 0, 460, kBrowse},
        {0, 20, 460, 9},       {0, 21, 460, 1},       {0, 96, 460, 2},       {0, 545, 460, 7},
        {0, 546, 460, 8},      {0, 620, 460, 10},     {0, 639, 460, 10},     {0, 640, 460, kBrowse},
        {0, 30, 447, kBrowse}, {0, 30, 448, 1},       {0, 30, 478, kBrowse}, {1, 30, 570, 1},
        {1, 28, 570, 9},       {1, 122, 570, 2},      {1, 700, 570, 8},      {1, 780, 570, 10},
        {1, 30, 598, kBrowse}, {1, 30, 460, kBrowse},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "resolution " << k.resolution << " at " << k.x << ", " << k.y);
        sm.m_nResolution = k.resolution;
        // kBrowse is 20, outside the keys' targets 1 to 12, so staying there cannot be taken for a
        // key that acted.
        sm.se_vSetCurrentScreen(screen(kBrowse));
        CPreviewDlg dlg(&sm, &doc);
        dlg.show();
        QTest::mouseClick(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(k.x, k.y));
        EXPECT_EQ(current(), k.screen);
        sm.se_vSetCurrentScreen(screen(kBrowse));
        QTest::mouseClick(&dlg, Qt::RightButton, Qt::NoModifier, QPoint(k.x, k.y));
        EXPECT_EQ(current(), kBrowse) << "the right button";
    }
}

TEST_F(Preview, ClosingReturnsToTheScreenWhereItOpened) {
    screen(0)->m_anTransition[0] = 1;
    screen(1)->m_anTransition[1] = 2;
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        sm.se_vSetCurrentScreen(screen(0));
        // Updates recorded before this pass, including those of the previous one, must not satisfy
        // the check at the end.
        view.updated.clear();
        CPreviewDlg dlg(&sm, &doc);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F1);
        QTest::keyClick(&dlg, Qt::Key_F2);
        ASSERT_EQ(current(), 2);
        if (closeBox)
            dlg.close();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(current(), 0);
        EXPECT_FALSE(view.updated.empty()) << "the editor repaints";
    }
}

TEST_F(Preview, PaintsTheScreenItsPluginAreasAndTheCommonScreen) {
    setColour(0, 6);
    setColour(7, 23);
    box(0, 40, 40, 120, 60, 8); // red
    text(0, 40, 120, "화면 0 Screen zero");
    box(7, 300, 40, 120, 60, 22); // green
    text(7, 300, 120, "화면 7 Screen seven");
    softKeys();
    screen(SE_SCREEN_COMMON)->m_anTransition[1] = 7;
    plugin("paneWorkOffsetRTX", 200, 200, 400, 150);
    // Screen 0 names only paneWorkOffsetRTX, yet this area is expected too: its name contains the
    // screen's. The expected list follows the order of registration.
    plugin("paneWorkOffsetRTX2", 40, 360, 150, 60);
    plugin("panePanelSim", 0, 0, 10, 10); // registered, not on the screen
    se_CScreenList* s0 = screen(0);
    s0->m_astrAsfName[0] = "paneWorkOffsetRTX";
    s0->m_nAsfCount = 1;
    s0->m_bHasAsf = 1;

    CPreviewDlg dlg(&sm, &doc);
    std::vector<std::string> areas;
    // The callback replaces the drawing of an area, so it notes the name and then calls the
    // placeholder itself; the raised edge probed below comes from that call.
    dlg.m_fnDrawAsfArea = [&areas](QPainter* p, const sdk_CAsf& a) {
        areas.push_back(a.m_strName);
        CPreviewDlg::vDrawAsfPlaceholder(p, a);
    };
    dlg.show();
    QImage img = dlg.grab().toImage();
    // This check has to come before shot(), which grabs the dialog again and so adds the names a
    // second time.
    EXPECT_EQ(areas, (std::vector<std::string>{"paneWorkOffsetRTX", "paneWorkOffsetRTX2"}));
    shot(dlg, "preview_screen0.png");
    EXPECT_EQ(img.pixelColor(5, 100), QColor(0xE0, 0xE0, 0xE0)) << "the screen's colour";
    EXPECT_EQ(img.pixelColor(80, 70), QColor(0xFF, 0, 0)) << "screen 0's box";
    EXPECT_EQ(img.pixelColor(30 + 75 * 3, 452), QColor(0, 0x80, 0)) << "the common screen's soft key";
    EXPECT_EQ(img.pixelColor(200, 200), QColor(0xC0, 0xC0, 0xC0)) << "the area's raised edge";

    // Screen 0 has no F2 entry of its own, so the common screen's entry 1 leads to screen 7.
    QTest::keyClick(&dlg, Qt::Key_F2);
    ASSERT_EQ(current(), 7);
    // The list still holds the names from screen 0's paints; emptied here, it shows only what
    // screen 7 draws.
    areas.clear();
    img = dlg.grab().toImage();
    EXPECT_TRUE(areas.empty()) << "screen 7 holds no plug-in area";
    shot(dlg, "preview_screen7.png");
    EXPECT_EQ(img.pixelColor(5, 100), QColor(0xC6, 0xFF, 0xFF));
    EXPECT_EQ(img.pixelColor(80, 70), QColor(0xC6, 0xFF, 0xFF)) << "screen 0's box is gone";
    EXPECT_EQ(img.pixelColor(340, 70), QColor(0, 0xFF, 0)) << "screen 7's box";
    EXPECT_EQ(img.pixelColor(30 + 75 * 3, 452), QColor(0, 0x80, 0));
}

} // namespace
