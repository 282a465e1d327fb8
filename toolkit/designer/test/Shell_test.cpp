// Through the real shell: a screen 0 built from the designer's model (a static text "T2" at (100, 200), a
// box, a variable display of the feed) and written by its writers into a copy of the installation's
// description files boots QVStation onto screen 0 without a message about its files, offscreen and
// unattended; under Xvfb the picture of the screen shows "T2" at (100, 200) in its colours.
#include "CPanelForgeDoc.h"
#include "ShellScreen.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"

using namespace shelltest;

namespace {

constexpr int kTextX = 100, kTextY = 200;        // where the test puts its text
constexpr int kFore = 1, kBack = 8;              // white on red
constexpr int kFeedVariable = 7, kFeedIndex = 0; // the F data area, its first entry: the feed

class DesignerScreen : public ShellScreen {
protected:
    // Screen 0 made anew with the designer over the root's own description files, which are read first so
    // that every other screen stays as it was, and written back.
    void vWriteScreen0() {
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        FakeTree tree;
        se_CScreenManager sm;
        CPanelForgeDoc doc{&sm};
        ASSERT_NE(opClearScreen0(sm, doc, tree, root), nullptr);
        auto* box = new se_CDrawBox({4, 40, 404, 340}); // a box's position is its frame's corner
        box->m_nWidth = 400;
        box->m_nHeight = 300;
        box->m_nMode = 4;
        box->m_nBackColor = 6;
        box->m_nAttribute = 1;
        auto* text = new se_CDrawStext({kTextX - 5, kTextY - 5, kTextX + 17, kTextY + 17});
        text->m_strText = "T2";
        text->m_nX = kTextX;
        text->m_nY = kTextY;
        text->m_nForeColor = kFore;
        text->m_nBackColor = kBack;
        auto* feed = new se_CDrawVdata({420, 75, 480, 95});
        feed->m_nVarType = SE_VT_DOUBLE3;
        feed->m_nVarName = kFeedVariable;
        feed->m_nVarIndex = kFeedIndex;
        feed->m_strFormat = "%10.1f";
        feed->m_nX = 420;
        feed->m_nY = 75;
        feed->m_nForeColor = 9;
        feed->m_nBackColor = 0;
        feed->m_nMode = 1;
        for (se_CDrawObj* o : {static_cast<se_CDrawObj*>(box), static_cast<se_CDrawObj*>(text),
                               static_cast<se_CDrawObj*>(feed)}) {
            o->se_vInitFontColor();
            doc.vAddObject(o, -1);
        }
        vSaveScreenFamilies(sm, root);
        for (const RecordedBox& b : g_boxes) // the families the installation does not have
            EXPECT_NE(b.text.find("존재하지 않습니다"), std::string::npos) << b.text;
        se_vSetMessageHook(nullptr);
        ASSERT_NE(read("Data/ENG/HMIData_S/Stext.txt").find("  100\t200\t0\t1\t8\t0\t0\t|T2|\n"),
                  std::string::npos);
    }
};

TEST_F(DesignerScreen, BootsOntoTheDesignersScreenOffscreen) {
    vWriteScreen0();
    vBoot({"QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8"});
}

TEST_F(DesignerScreen, ThePictureShowsTheTextInItsColours) {
    vWriteScreen0();
    if (!bBootOnXvfb()) {
        if (HasFatalFailure()) return;
        GTEST_SKIP() << "no Xvfb or import";
    }
    // The picture, once the text is on it (the first paint follows the boot).
    const QColor back = OD_CDC::oColor(se_crGetColor(kBack)), fore = OD_CDC::oColor(se_crGetColor(kFore));
    const QRect frame(kTextX, kTextY, 12, 12); // two 6 x 12 cells
    const std::string png = (fs::path(QV_SHELL_SHOTS) / "designer_screen0.png").string();
    const QImage shot = oPhotograph(
        png, [&](const QImage& s) { return nPixels(s, frame, back) > 0 && nPixels(s, frame, fore) > 0; });
    ASSERT_FALSE(shot.isNull()) << read("import.txt.err");
    // The text's cells in the palette's colours: glyphs in white, the rest of the cells in red.
    EXPECT_GT(nPixels(shot, frame, back), frame.width() * frame.height() / 2) << png;
    EXPECT_GT(nPixels(shot, frame, fore), 6) << png;
    // Beside it, the box the designer made (its fill, palette 6); outside the text's frame no red.
    EXPECT_EQ(shot.pixelColor(50, 100), OD_CDC::oColor(0xE0E0E0)) << png;
    EXPECT_NE(shot.pixelColor(kTextX - 8, kTextY + 6), back) << png;
    // The feed's display, in its black field.
    EXPECT_EQ(shot.pixelColor(425, 85), OD_CDC::oColor(se_crGetColor(0))) << png;
}

} // namespace
