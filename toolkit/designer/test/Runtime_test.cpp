// Round trip with the run time: description files loaded by the designer and written again give, through
// the HMI base's own readers, the same screens as the originals: every screen's recorded draw calls (static
// texts, soft keys, boxes, bitmaps, key-in boxes, variable displays, axis items, alarm and OP boxes) equal.
// The host is the HMI base's test host over the plain build the toolkit links.
#include "CPanelForgeDoc.h"
#include "ScreenHost.h"
#include "se_CScreenManager.h"
#include "se_EditCommands.h"

#include "FakeTree.h"
#include "FakeView.h"
#include "PaintRecorder.h"

#include <QPainter>
#include <QRegularExpression>

using namespace sbtest;

namespace {

constexpr int kScreens = 200;          // the screens the run time keeps tables for
constexpr int kAlarmBit = 5;           // F800.5, an alarm with a text in the installation's table
constexpr int kWarningBit = 1;         // F910.1, an operator message
constexpr int kdSingleAxisFile = 5174; // 1: one Axis.txt for every axis count

struct Drawn {
    std::vector<std::vector<OD_TDrawCall>> screens;
    std::vector<std::string> messages;
};

class Runtime : public ScreenHost {
protected:
    void SetUp() override {
        ScreenHost::SetUp();
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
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

    // The layout folder's files as the run time draws them, screen by screen, with an alarm and an operator
    // message active so that their boxes are drawn.
    Drawn run(const fs::path& files, bool large, bool singleAxisFile) {
        const fs::path layout = data / (large ? "HMIData_L" : "HMIData_S");
        fs::remove_all(layout);
        fs::create_directories(layout);
        for (const auto& e : fs::directory_iterator(files))
            fs::copy_file(e.path(), layout / e.path().filename());
        sys(MAP_Layout::kdScreenLayout) = large ? 1.0 : 0.0;
        sys(kdSingleAxisFile) = singleAxisFile ? 1.0 : 0.0;
        word(MAP_Layout::nFPathWord(0, 800)) = 0;
        word(MAP_Layout::nFPathWord(0, 910)) = 0;
        messages().clear();
        start();
        word(MAP_Layout::nFPathWord(0, 800)) = 1u << kAlarmBit;
        word(MAP_Layout::nFPathWord(0, 910)) = 1u << kWarningBit;
        draw([](OD_CDC* dc) { OD_vCheckAlmOpData(dc, 0); });
        Drawn d;
        // A clock shown on a screen reads the time of the run: its digits are not compared.
        const QRegularExpression clock("[0-9]{2}:[0-9]{2}:[0-9]{2}");
        for (int s = 0; s < kScreens; ++s) {
            std::vector<OD_TDrawCall> calls = draw([s](OD_CDC* dc) { OD_vDrawAtPaint(dc, s); }).vCalls;
            for (OD_TDrawCall& c : calls)
                c.sText.replace(clock, "hh:mm:ss");
            d.screens.push_back(std::move(calls));
        }
        d.messages = unexpectedMessages();
        stop();
        return d;
    }

    // The designer reads the folder and writes every family into another.
    fs::path rewrite(const fs::path& from, bool singleAxisFile) {
        const fs::path to = dir / "rewritten";
        fs::remove_all(to);
        fs::create_directories(to);
        FakeTree tree;
        se_CScreenManager sm;
        CPanelForgeDoc doc{&sm};
        sm.se_vSetTreeCtrl(&tree);
        sm.se_vSetDocument(&doc);
        sm.se_vSetRootFolder(root.string(), false);
        sm.m_bSingleAxisFile = singleAxisFile ? 1 : 0;
        sm.m_nShownAxisCount = 3;
        for (int a = 0; a < 3; ++a)
            sm.m_anAxisNum[a] = a + 1;
        const std::string f = from.string() + "/", t = to.string() + "/";
        sm.se_bFtextLoad(f);
        sm.se_bBoxLoad(f);
        sm.se_bBitmapLoad(f);
        sm.se_bStextLoad(f);
        sm.se_bVDataLoad(f);
        sm.se_bAxisLoad(f);
        sm.se_bKboxLoad(f);
        sm.se_bAlmOpBoxLoad(f);
        EXPECT_EQ(sm.se_bStextSave(t + "Stext.txt"), 1);
        EXPECT_EQ(sm.se_bFtextSave(t + "Ftext.txt"), 1);
        EXPECT_EQ(sm.se_bBoxSave(t + "Box.txt"), 1);
        EXPECT_EQ(sm.se_bBitmapSave(t + "Bmp.txt"), 1);
        EXPECT_EQ(sm.se_bKBoxSave(t), 1);
        EXPECT_EQ(sm.se_bVDataSave(t + "Vdata.txt"), 1);
        EXPECT_EQ(sm.se_bAxisSave(t), 1);
        EXPECT_EQ(sm.se_bAlmOpBoxSave(t), 1);
        // What the designer does not write (transitions, plug-ins, texts of the messages) stays as it was.
        for (const auto& e : fs::directory_iterator(from))
            if (!fs::exists(to / e.path().filename()) &&
                !(e.path().filename() == "Axis.txt" || e.path().filename() == "Axis3.txt"))
                fs::copy_file(e.path(), to / e.path().filename());
        return to;
    }

    void expectSame(const fs::path& original, bool large, bool singleAxisFile, const std::string& what) {
        const Drawn before = run(original, large, singleAxisFile);
        g_boxes.clear();
        const fs::path again = rewrite(original, singleAxisFile);
        for (const RecordedBox& b : g_boxes) // only the families the folder does not have
            EXPECT_NE(b.text.find("존재하지 않습니다"), std::string::npos) << what << ": " << b.text;
        const Drawn after = run(again, large, singleAxisFile);
        int drawnScreens = 0;
        for (int s = 0; s < kScreens; ++s) {
            const auto& a = before.screens[s];
            const auto& b = after.screens[s];
            drawnScreens += a.empty() ? 0 : 1;
            ASSERT_EQ(a.size(), b.size()) << what << " screen " << s;
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(std::tie(a[i].nKind, a[i].oRect, a[i].ulFg, a[i].ulBg, a[i].nFlags, a[i].bOpaque),
                          std::tie(b[i].nKind, b[i].oRect, b[i].ulFg, b[i].ulBg, b[i].nFlags, b[i].bOpaque))
                    << what << " screen " << s << " call " << i << " " << a[i].sText.toStdString();
                EXPECT_EQ(a[i].sText.toStdString(), b[i].sText.toStdString()) << what << " screen " << s;
            }
        }
        EXPECT_GT(drawnScreens, 0) << what;
        EXPECT_EQ(before.messages, after.messages) << what;
    }
};

TEST_F(Runtime, DefaultInstallationFilesDrawTheSameScreens) {
    const fs::path source = PF_SOURCE_DATA;
    for (const char* lang : {"ENG", "KOR"})
        for (bool large : {false, true}) {
            const fs::path folder = source / lang / (large ? "HMIData_L" : "HMIData_S");
            ASSERT_TRUE(fs::exists(folder / "Stext.txt")) << folder;
            expectSame(folder, large, false, std::string(lang) + (large ? " L" : " S"));
        }
}

TEST_F(Runtime, HmiFixtureSetDrawsTheSameScreens) {
    const fs::path fixture = fs::path(PF_HMI_FIXTURES) / "HMIData_S";
    ASSERT_TRUE(fs::exists(fixture / "Kbox.txt"));
    expectSame(fixture, false, true, "fixture");
}

// Objects the designer made and drew, written by its writers, are drawn by the run time where the designer
// showed them: each text at its place in its colours, the box's fill and outline over its size.
TEST_F(Runtime, DesignerDrawingIsWhatTheRunTimeDraws) {
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    sm.se_vSetTreeCtrl(&tree);
    sm.se_vSetDocument(&doc);
    ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    auto place = [&](se_CDrawObj* o, int x, int y) {
        o->m_nX = x;
        o->m_nY = y;
        o->se_vInitFontColor();
        o->se_vRecalcRect(0, 0, 0, 0);
        doc.vAddObject(o, -1);
        return o;
    };
    auto* text = new se_CDrawStext({0, 0, 1, 1});
    text->m_strText = "HELLO";
    text->m_nForeColor = 8; // red on light grey
    place(text, 100, 50);
    auto* box = new se_CDrawBox({0, 0, 120, 40});
    box->m_nAttribute = 1;
    box->m_nBackColor = 10; // green, black outline
    place(box, 30, 200);
    place(new se_CDrawVdata({0, 0, 1, 1}), 300, 100); // Integer "%04d"

    paint_test::PaintRecorder designer(640, 480);
    {
        QPainter p(&designer);
        for (se_CDrawObj* o : doc.objects())
            o->se_vDraw(&p);
    }
    const fs::path made = dir / "made";
    fs::create_directories(made);
    const std::string t = made.string() + "/";
    ASSERT_EQ(sm.se_bStextSave(t + "Stext.txt"), 1);
    ASSERT_EQ(sm.se_bBoxSave(t + "Box.txt"), 1);
    ASSERT_EQ(sm.se_bVDataSave(t + "Vdata.txt"), 1);
    // The run time's palette as the shell sets it: the 26 colours the designer offers, the rest zero.
    OD_TColorTable colours = {}, before = {};
    for (int i = 0; i < 50; ++i)
        before[i] = OD_nGetColor(i);
    for (int i = 0; i < SE_PALETTE_SIZE; ++i)
        colours[i] = se_crGetColor(i);
    OD_vSetColor(colours);
    const Drawn drawn = run(made, false, false);
    OD_vSetColor(before);
    const std::vector<OD_TDrawCall>& screen0 = drawn.screens.at(0);

    struct Expected {
        QString text;
        int x, y;
    };
    for (const Expected& e : {Expected{"HELLO", 100, 50}, Expected{"0000", 300, 100}}) {
        const auto d = designer.texts(e.text);
        ASSERT_EQ(d.size(), 1u) << e.text.toStdString();
        const OD_TDrawCall* r = nullptr;
        for (const OD_TDrawCall& c : screen0)
            if (c.nKind == OD_TDrawCall::kText && c.sText == e.text) r = &c;
        ASSERT_NE(r, nullptr) << e.text.toStdString();
        EXPECT_EQ(r->oRect.topLeft(), QPoint(e.x, e.y)) << e.text.toStdString();
        EXPECT_EQ(r->ulFg, d[0].colorRef()) << e.text.toStdString();
    }
    // The box: its fill of 120 x 40 in colour 10, and the black outline.
    bool filled = false, outlined = false;
    for (const OD_TDrawCall& c : screen0) {
        if (c.nKind == OD_TDrawCall::kFill && c.oRect == QRect(30, 200, 120, 40) && c.ulFg == 0x008000)
            filled = true;
        if (c.nKind == OD_TDrawCall::kFrame && c.oRect == QRect(30, 200, 120, 40) && c.ulFg == 0)
            outlined = true;
    }
    EXPECT_TRUE(filled);
    EXPECT_TRUE(outlined);
    bool designerFilled = false;
    for (const auto& c : designer.of(paint_test::Shape::Rect))
        if (c.rect == QRectF(30, 200, 120, 40) && c.fill == QColor(0, 0x80, 0)) designerFilled = true;
    EXPECT_TRUE(designerFilled);
}

// Objects pasted, moved with the arrows and snap and aligned by the editing commands are written where the
// designer shows them, and the run time draws them there.
TEST_F(Runtime, EditedObjectsAreDrawnWhereTheDesignerShowsThem) {
    FakeTree tree;
    FakeView view;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    sm.se_vSetTreeCtrl(&tree);
    sm.se_vSetDocument(&doc);
    doc.vAddView(&view);
    ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    std::vector<se_CDrawObj*> clipboard;
    se_TEditContext c;
    c.doc = &doc;
    c.view = &view;
    c.screen = sm.se_opGetCurrentScreen();
    c.clipboard = &clipboard;
    auto place = [&](se_CDrawObj* o, int x, int y, const char* s) {
        o->m_nX = x;
        o->m_nY = y;
        o->m_strText = s;
        o->se_vInitFontColor();
        doc.vAddObject(o, -1);
        o->se_vRecalcRect(0, 0, 0, 0);
        return o;
    };
    se_CDrawObj* first = place(new se_CDrawStext({0, 0, 1, 1}), 100, 50, "FIRST");
    se_CDrawObj* second = place(new se_CDrawStext({0, 0, 1, 1}), 37, 200, "SECOND");
    view.selected = {first};
    se_vCopy(c);
    se_vPaste(c); // at (105, 55)
    ASSERT_EQ(view.selected.size(), 1u);
    se_CDrawObj* copy = view.selected.front();
    copy->m_strText = "COPY";
    copy->se_vRecalcRect(0, 0, 0, 0);
    c.snap = true;
    se_vArrowKey(c, Qt::Key_Right); // to x 110
    se_vArrowKey(c, Qt::Key_Down);  // to y 60
    view.selected = {second, copy};
    se_vAlign(c, SE_ALIGN_LEFT); // the second text to x 110
    se_vClearClipboard(clipboard);

    const fs::path made = dir / "edited";
    fs::create_directories(made);
    ASSERT_EQ(sm.se_bStextSave((made / "Stext.txt").string()), 1);
    OD_TColorTable colours = {}, before = {};
    for (int i = 0; i < 50; ++i)
        before[i] = OD_nGetColor(i);
    for (int i = 0; i < SE_PALETTE_SIZE; ++i)
        colours[i] = se_crGetColor(i);
    OD_vSetColor(colours);
    const Drawn drawn = run(made, false, false);
    OD_vSetColor(before);
    struct Expected {
        QString text;
        int x, y;
    };
    for (const Expected& e :
         {Expected{"FIRST", 100, 50}, Expected{"COPY", 110, 60}, Expected{"SECOND", 110, 200}}) {
        SCOPED_TRACE(e.text.toStdString());
        const se_CDrawObj* o = nullptr;
        for (const se_CDrawObj* obj : sm.se_opGetCurrentScreen()->m_objList)
            if (QString::fromStdString(obj->m_strText) == e.text) o = obj;
        ASSERT_NE(o, nullptr);
        const OD_TDrawCall* r = nullptr;
        for (const OD_TDrawCall& call : drawn.screens.at(0))
            if (call.nKind == OD_TDrawCall::kText && call.sText == e.text) r = &call;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->oRect.topLeft(), QPoint(e.x, e.y));
        // The designer's frame lies 5 pixels round the text it draws.
        EXPECT_EQ(r->oRect.topLeft(), QPoint(o->m_rcFrame.left + 5, o->m_rcFrame.top + 5));
    }
}

} // namespace
