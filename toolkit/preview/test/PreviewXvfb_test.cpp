// The preview under an X server of its own: the program shows the preview of a fixture screen set in a child
// process on Xvfb, and the test photographs the server's root window (ImageMagick's import) before and after
// F2: screen 0 with its box, its plug-in area and the common screen's soft keys, then screen 7.
#include "CPreviewDlg.h"

#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "XvfbChild.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace xvfbchild;

constexpr const char* kChildEnv = "PV_PREVIEW_CHILD";    // the child's folder of step files
const QPoint kAt(CPreviewDlg::kLeft, CPreviewDlg::kTop); // no window manager: the client lies there

// The fixture set: screen 0 (light grey, a red box, a plug-in area), screen 7 (pale cyan, a green box), the
// common screen's soft keys (green) and its F2 entry to screen 7.
struct PreviewSet {
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    PreviewSet() {
        sm.se_vSetTreeCtrl(&tree);
        for (int n : {0, 7, SE_SCREEN_COMMON})
            sm.se_bAddScreen(("s" + std::to_string(n)).c_str(), 0, SE_ADD_ROOT, n, -1, 0, 0, 0);
        colour(0, 6);
        colour(7, 23);
        box(0, 40, 40, 120, 60, 8);
        box(7, 300, 40, 120, 60, 22);
        for (int k = 0; k < 7; ++k) {
            auto* o = new se_CDrawFtext({21 + 75 * k, 448, 96 + 75 * k, 478});
            o->m_strText = "F" + std::to_string(k + 1) + "~Key";
            o->m_nBackColor = 10;
            add(SE_SCREEN_COMMON, o);
        }
        sm.se_opGetCommonScreen()->m_anTransition[1] = 7;
        auto a = std::make_unique<sdk_CAsf>();
        a->m_strName = "paneWorkOffsetRTX";
        a->m_nX = 200;
        a->m_nY = 200;
        a->m_nWidth = 400;
        a->m_nHeight = 150;
        sm.m_asfList.push_back(std::move(a));
        se_CScreenList* s0 = sm.se_opGetScreenObject(0);
        s0->m_astrAsfName[0] = "paneWorkOffsetRTX";
        s0->m_nAsfCount = 1;
        s0->m_bHasAsf = 1;
        sm.se_vSetCurrentScreen(s0);
    }
    void colour(int n, int index) {
        sm.se_opGetScreenObject(n)->m_nScreenColor = index;
        sm.se_opGetScreenObject(n)->m_crScreenColor = se_crGetColor(index);
    }
    void add(int n, se_CDrawObj* o) {
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(n));
        o->se_vInitFontColor();
        doc.vAddObject(o, -1);
        o->se_vRecalcRect(0, 0, 0, 0);
    }
    void box(int n, int x, int y, int w, int h, int fill) {
        auto* o = new se_CDrawBox({x, y, x + w, y + h});
        o->m_nWidth = w;
        o->m_nHeight = h;
        o->m_nAttribute = 1;
        o->m_nBackColor = fill;
        add(n, o);
    }
};

// The child: shows the preview, says "shown0" once it is on the screen, presses F2 when the test has made
// "press", says "shown7", and ends when the test has made "end".
int nRunChild(int argc, char** argv, const fs::path& steps) {
    QApplication app(argc, argv);
    PreviewSet set;
    CPreviewDlg dlg(&set.sm, &set.doc);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    dlg.repaint();
    vTouch(steps / "shown0");
    bool pressed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pressed && fs::exists(steps / "press")) {
            pressed = true;
            QTest::keyClick(&dlg, Qt::Key_F2);
            dlg.repaint();
            vTouch(steps / "shown7");
        }
        if (fs::exists(steps / "end")) app.quit();
    });
    poll.start(kLook);
    return app.exec();
}

class PreviewXvfb : public XvfbChildTest {
protected:
    QColor at(const QImage& shot, int x, int y) const { return shot.pixelColor(kAt + QPoint(x, y)); }
};

TEST_F(PreviewXvfb, ThePhotographShowsTheScreenThenScreenSeven) {
    if (!bStartChild(kChildEnv)) {
        if (HasFailure()) return;
        GTEST_SKIP() << "no Xvfb or import";
    }
    ASSERT_TRUE(bWaitFor(dir / "shown0")) << log("child.txt");

    fs::create_directories(PV_SHOTS);
    const QColor grey(0xE0, 0xE0, 0xE0), red(0xFF, 0, 0), green(0, 0x80, 0), cyan(0xC6, 0xFF, 0xFF),
        brightGreen(0, 0xFF, 0);
    QImage shot = photograph(fs::path(PV_SHOTS) / "preview_xvfb_screen0.png",
                             [&](const QImage& s) { return at(s, 80, 70) == red; });
    ASSERT_FALSE(shot.isNull()) << log("import.txt");
    EXPECT_EQ(at(shot, 5, 100), grey) << "screen 0's colour";
    EXPECT_EQ(at(shot, 80, 70), red) << "its box";
    EXPECT_EQ(at(shot, 30 + 75 * 3, 452), green) << "the common screen's soft key";
    EXPECT_EQ(at(shot, 200, 200), QColor(0xC0, 0xC0, 0xC0)) << "the plug-in area's raised edge";

    vTouch(dir / "press");
    ASSERT_TRUE(bWaitFor(dir / "shown7")) << log("child.txt");
    shot = photograph(fs::path(PV_SHOTS) / "preview_xvfb_screen7.png",
                      [&](const QImage& s) { return at(s, 5, 100) == cyan; });
    ASSERT_FALSE(shot.isNull()) << log("import.txt");
    EXPECT_EQ(at(shot, 5, 100), cyan) << "screen 7's colour";
    EXPECT_EQ(at(shot, 340, 70), brightGreen) << "its box";
    EXPECT_EQ(at(shot, 80, 70), cyan) << "screen 0's box is gone";
    EXPECT_EQ(at(shot, 30 + 75 * 3, 452), green);
}

} // namespace

int main(int argc, char** argv) {
    if (const char* steps = std::getenv(kChildEnv)) return nRunChild(argc, argv, steps);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
