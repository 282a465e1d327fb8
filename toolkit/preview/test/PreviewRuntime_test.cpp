// The preview against the run time: screen 0 of the default installation, read by the designer and shown in
// the preview, and the same files drawn by the HMI base, give the same texts at the same places in the same
// colours. The host is the HMI base's test host over the plain build the toolkit links.
#include "CPreviewDlg.h"

#include "CPanelForgeDoc.h"
#include "ScreenHost.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "PaintRecorder.h"

#include <QPainter>

#include <algorithm>

using namespace sbtest;

namespace {

class PreviewRuntime : public ScreenHost {
protected:
    void SetUp() override {
        ScreenHost::SetUp();
        se_vSetMessageHook(nRecordBox);
        for (int a = 0; a < 3; ++a) {
            sys(54269 + 500 * a) = 1; // axis a is displayed
            sys(42341 + a) = a + 1;   // with the axis number a + 1
        }
        MAP_CMapMnger::MAP_vSetLanguage(1033);
    }
    void TearDown() override {
        se_vSetMessageHook(nullptr);
        ScreenHost::TearDown();
    }
};

TEST_F(PreviewRuntime, ScreenZeroOfTheInstallationShowsWhatTheRunTimeDraws) {
    const fs::path files = fs::path(PF_SOURCE_DATA) / "ENG" / "HMIData_S";
    ASSERT_TRUE(fs::exists(files / "Stext.txt"));

    // The run time, in its palette as the shell sets it (the designer's 26 colours).
    const fs::path layout = data / "HMIData_S";
    fs::remove_all(layout);
    fs::create_directories(layout);
    for (const auto& e : fs::directory_iterator(files))
        fs::copy_file(e.path(), layout / e.path().filename());
    OD_TColorTable colours = {}, before = {};
    for (int i = 0; i < 50; ++i)
        before[i] = OD_nGetColor(i);
    for (int i = 0; i < SE_PALETTE_SIZE; ++i)
        colours[i] = se_crGetColor(i);
    start();
    OD_vSetColor(colours);
    const std::vector<OD_TDrawCall> drawn = draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 0); }).texts();
    OD_vSetColor(before);
    stop();
    ASSERT_FALSE(drawn.empty());

    // The designer reads the same files; the preview shows screen 0.
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    sm.se_vSetTreeCtrl(&tree);
    sm.se_vSetDocument(&doc);
    sm.se_vSetRootFolder(root.string(), false);
    sm.m_nShownAxisCount = 3;
    for (int a = 0; a < 3; ++a)
        sm.m_anAxisNum[a] = a + 1;
    const std::string f = files.string() + "/";
    sm.se_bFtextLoad(f);
    sm.se_bBoxLoad(f);
    sm.se_bStextLoad(f);
    sm.se_bKboxLoad(f);
    sm.se_bAlmOpBoxLoad(f);
    sm.se_bVDataLoad(f);
    sm.se_bAxisLoad(f);
    ASSERT_NE(sm.se_opGetScreenObject(0), nullptr);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    CPreviewDlg dlg(&sm, &doc);
    paint_test::PaintRecorder shown(646, 505);
    dlg.render(&shown);

    // Where the designer's objects lie on the preview: the soft keys (the run time draws a key's number and
    // its caption apart, the designer the whole text), and the objects that show live values in the run time
    // and a sample in the designer.
    std::vector<QRect> keys, live;
    for (const se_CScreenList* screen : {sm.se_opGetScreenObject(0), sm.se_opGetCommonScreen()}) {
        if (screen == nullptr) continue;
        for (const se_CDrawObj* o : screen->m_objList) {
            const QRect frame(QPoint(o->m_rcFrame.left, o->m_rcFrame.top),
                              QPoint(o->m_rcFrame.right - 1, o->m_rcFrame.bottom - 1));
            if (o->m_nKind == SE_KIND_FTEXT)
                keys.push_back(QRect(o->m_nX, o->m_nY, o->m_nWidth, o->m_nHeight));
            if (o->m_nKind == SE_KIND_VDATA || o->m_nKind == SE_KIND_AXIS_TITLE ||
                o->m_nKind == SE_KIND_AXIS_DATA)
                live.push_back(frame);
        }
    }
    ASSERT_FALSE(keys.empty());
    ASSERT_FALSE(live.empty());
    auto within = [](const QRect& r, const QPointF& p) {
        return p.x() >= r.left() && p.x() < r.right() + 1 && p.y() >= r.top() && p.y() <= r.bottom() + 1;
    };
    int compared = 0, keyTexts = 0;
    for (const OD_TDrawCall& r : drawn) {
        SCOPED_TRACE(r.sText.toStdString());
        const auto inLive = std::find_if(live.begin(), live.end(),
                                         [&r](const QRect& f) { return f.contains(r.oRect.topLeft()); });
        if (inLive != live.end()) continue;
        const auto key = std::find_if(keys.begin(), keys.end(),
                                      [&r](const QRect& k) { return k.contains(r.oRect.topLeft()); });
        bool same = false;
        if (key != keys.end()) {
            ++keyTexts;
            for (const auto& t : shown.of(paint_test::Shape::Text))
                if (t.text.contains(r.sText.trimmed()) && within(*key, t.at)) same = true;
            EXPECT_TRUE(same) << "the preview shows it in the key at " << key->x() << ", " << key->y();
            continue;
        }
        ++compared;
        // The baseline start QPainter gave the text lies in the run time's text rectangle, in its colour.
        for (const auto& t : shown.texts(r.sText))
            if (within(r.oRect, t.at) && t.colorRef() == r.ulFg) same = true;
        EXPECT_TRUE(same) << "at " << r.oRect.x() << ", " << r.oRect.y() << " colour " << std::hex << r.ulFg;
    }
    EXPECT_GE(compared, 4) << "the screen's static texts";
    EXPECT_GE(keyTexts, 10) << "the soft keys";
}

} // namespace
