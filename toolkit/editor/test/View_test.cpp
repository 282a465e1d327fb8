// The editor view: the points the tools get, what moves reach them, the command table and its hooks,
// updates, the drawing of the canvas and a picture of the view.
#include "EditorFixture.h"

#include "ModalCloser.h"
#include "PaintRecorder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cstdlib>

namespace {

// The fill and the grid are compared as 0xRRGGBB pixels.
unsigned rgbAt(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFFu;
}

} // namespace

TEST_F(EditorTest, PressPointBySnapAndTool) {
    struct Case {
        const char* what;
        int command;
        bool snap;
        int spacing;
        se_TPoint expect;
    };
    const Case cases[] = {
        {"creation tool, snap", PF_CMD_TOOL_STEXT, true, 10, {20, 40}},
        {"select tool, snap", PF_CMD_TOOL_SELECT, true, 10, {27, 43}},
        {"creation tool, no snap", PF_CMD_TOOL_STEXT, false, 10, {27, 43}},
        {"spacing 0 snaps as 1", PF_CMD_TOOL_STEXT, true, 0, {27, 43}},
        {"spacing 7", PF_CMD_TOOL_STEXT, true, 7, {21, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->vSetGridSpacing(c.spacing, c.spacing);
        view->vSetSnapToGrid(c.snap);
        view->vCommand(c.command);
        vPress({27, 43});
        EXPECT_EQ(se_CDrawTool::se_ptDown.x, c.expect.x);
        EXPECT_EQ(se_CDrawTool::se_ptDown.y, c.expect.y);
        vRelease({27, 43});
        if (c.command == PF_CMD_TOOL_STEXT) {
            ASSERT_FALSE(objects().empty());
            EXPECT_EQ(objects().back()->m_rcFrame.left, c.expect.x);
            EXPECT_EQ(objects().back()->m_rcFrame.top, c.expect.y);
        }
        EXPECT_EQ(se_CDrawTool::se_nCurrentTool, SE_TOOL_SELECT);
    }
}

// With snap on, the select tool sees moves only while it moves objects: neither the rubber band nor a
// resize follows the pointer then.
TEST_F(EditorTest, SnapPassesOnlyMovesOfObjects) {
    struct Case {
        bool snap;
        se_TRect band;    // the rubber band after a move from (300, 300) to (350, 350)
        int movedX;       // the text's X after a drag by (23, 27)
        int resizedRight; // the box's right edge after its handle 5 went to (280, 260)
    };
    const Case cases[] = {
        {true, {300, 300, 300, 300}, 120, 250},
        {false, {300, 300, 350, 350}, 123, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snap ? "snap" : "no snap");
        vResetScreen();
        se_CDrawObj* text = opText(100, 100);
        auto* box = new se_CDrawBox(se_TRect{200, 200, 250, 230});
        box->se_vInitFontColor();
        doc.vAddObject(box, -1);
        view->vSetSnapToGrid(c.snap);

        vPress({300, 300});
        vMove({350, 350});
        EXPECT_EQ(view->rcFocusRect(), c.band);
        vRelease({350, 350});

        vPress({110, 100});
        vMove({133, 127});
        vRelease({133, 127});
        EXPECT_EQ(text->m_nX, c.movedX);

        vClick({220, 210});
        ASSERT_EQ(sel(), std::vector<se_CDrawObj*>{box});
        vPress({250, 230});
        EXPECT_EQ(se_CDrawTool::se_nSelectMode, SE_SELECT_SIZE);
        vMove({280, 260});
        vRelease({280, 260});
        EXPECT_EQ(box->m_rcFrame.right, c.resizedRight);
    }
}

TEST_F(EditorTest, MovesBeyondTheCanvasAreIgnored) {
    struct Case {
        int resolution;
        se_TRect band;
    };
    const Case cases[] = {{0, {600, 5, 600, 5}}, {1, {600, 5, 645, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        vMakeView(c.resolution);
        vPress({600, 5});
        vMove({645, 10});
        EXPECT_EQ(view->rcFocusRect(), c.band);
        vRelease({645, 10});
    }
}

TEST_F(EditorTest, EnablingOfKBoxAndProperties) {
    // KBox: one key-in box a screen.
    struct KCase {
        const char* what;
        int kind; // 0: no key-in object
        bool enabled;
    };
    for (const KCase& c : {KCase{"empty screen", 0, true}, KCase{"title", SE_KIND_KBOX_TITLE, false},
                           KCase{"key part", SE_KIND_KBOX_KEY, false}}) {
        SCOPED_TRACE(c.what);
        vResetScreen();
        opText(10, 10);
        if (c.kind != 0) doc.vAddObject(new se_CDrawKBox(se_TRect{50, 50, 50, 50}, c.kind), -1);
        EXPECT_EQ(view->bCommandEnabled(PF_CMD_TOOL_KBOX), c.enabled);
    }
    // Properties: at most one object selected, on the editor page.
    se_CDrawObj* a = opText(100, 100);
    se_CDrawObj* b = opText(200, 100);
    struct PCase {
        std::vector<se_CDrawObj*> selected;
        int page;
        bool enabled;
    };
    for (const PCase& c : {PCase{{}, PF_PAGE_EDITOR, true}, PCase{{a}, PF_PAGE_EDITOR, true},
                           PCase{{a, b}, PF_PAGE_EDITOR, false}, PCase{{}, PF_PAGE_CONFIG, false}}) {
        SCOPED_TRACE(c.selected.size());
        view->vSetCanvasSize(c.page);
        view->vSelectObject(nullptr, false);
        for (se_CDrawObj* o : c.selected)
            view->vSelectObject(o, true);
        EXPECT_EQ(view->bCommandEnabled(PF_CMD_PROPERTIES), c.enabled);
    }
}

TEST_F(EditorTest, ToolCommandsByPage) {
    struct Case {
        int command, tool;
        bool onConfigPage; // enabled on page 0 too
        std::vector<int> marked;
    };
    const Case cases[] = {
        {PF_CMD_TOOL_STEXT, SE_TOOL_STEXT, false, {PF_CMD_TOOL_STEXT}},
        {PF_CMD_TOOL_FTEXT, SE_TOOL_FTEXT, false, {PF_CMD_TOOL_FTEXT}},
        {PF_CMD_TOOL_AXIS_GROUP, SE_TOOL_AXIS_GROUP, false, {PF_CMD_TOOL_AXIS, PF_CMD_TOOL_AXIS_GROUP}},
        {PF_CMD_TOOL_AXIS_DATA, SE_TOOL_AXIS_DATA, true, {PF_CMD_TOOL_AXIS, PF_CMD_TOOL_AXIS_GROUP}},
        {PF_CMD_TOOL_KBOX, SE_TOOL_KBOX, true, {PF_CMD_TOOL_KBOX}},
    };
    const int all[] = {PF_CMD_TOOL_SELECT,     PF_CMD_TOOL_STEXT,     PF_CMD_TOOL_FTEXT,   PF_CMD_TOOL_BOX,
                       PF_CMD_TOOL_BMP,        PF_CMD_TOOL_VDATA,     PF_CMD_TOOL_VSTRING, PF_CMD_TOOL_AXIS,
                       PF_CMD_TOOL_AXIS_GROUP, PF_CMD_TOOL_AXIS_DATA, PF_CMD_TOOL_KBOX};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        view->vSetCanvasSize(PF_PAGE_EDITOR);
        view->vCommand(PF_CMD_TOOL_SELECT);
        view->vCommand(c.command);
        EXPECT_EQ(se_CDrawTool::se_nCurrentTool, c.tool);
        for (int id : all)
            EXPECT_EQ(view->bCommandChecked(id),
                      std::find(c.marked.begin(), c.marked.end(), id) != c.marked.end())
                << id;
        view->vSetCanvasSize(PF_PAGE_CONFIG);
        view->vCommand(PF_CMD_TOOL_SELECT); // disabled there: the tool stays
        EXPECT_EQ(se_CDrawTool::se_nCurrentTool, c.tool);
        EXPECT_EQ(view->bCommandEnabled(c.command), c.onConfigPage);
    }
    for (int never : {PF_CMD_REDO, PF_CMD_UNUSED})
        EXPECT_FALSE(view->bCommandEnabled(never));
}

// The commands whose dialogs and windows other modules build reach them through the hooks.
TEST_F(EditorTest, CommandsReachTheirHooks) {
    std::vector<std::string> log;
    bool windowOpen = false;
    view->hooks.propertyWindowExists = [&] { return windowOpen; };
    view->hooks.createPropertyWindow = [&](CPanelForgeView&) {
        log.push_back("create");
        windowOpen = true;
    };
    view->hooks.refreshPropertyWindow = [&](CPanelForgeView&) { log.push_back("refresh"); };
    view->hooks.selectedTreeScreen = [] { return 0; };
    bool addOk = false;
    view->hooks.addScreen = [&](int parent, int proposed, bool userNumber) {
        log.push_back("add " + std::to_string(parent) + " " + std::to_string(proposed) + " " +
                      (userNumber ? "user" : "auto"));
        return addOk;
    };
    view->hooks.gridSettings = [&](CPanelForgeView& v) {
        v.vSetGridSpacing(0, 5); // the dialog takes any integer
        v.vSetSnapToGrid(true);
        return true;
    };

    view->vCommand(PF_CMD_PROPERTIES);
    view->vCommand(PF_CMD_PROPERTIES);
    view->vCommand(PF_CMD_ADD_SCREEN);
    EXPECT_FALSE(doc.IsModified()); // cancelled
    addOk = true;
    view->vCommand(PF_CMD_ADD_SCREEN);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log, (std::vector<std::string>{"create", "refresh", "add 0 1 user", "add 0 1 user"}));

    view->vCommand(PF_CMD_GRID_SETTINGS);
    EXPECT_EQ(view->tEditContext().gridX, 1); // a spacing below 1 counts as 1
    EXPECT_EQ(view->tEditContext().gridY, 5);
    EXPECT_TRUE(view->tEditContext().snap);
    for (int id : {PF_CMD_GRID, PF_CMD_SHOW_ALMOP}) {
        EXPECT_FALSE(view->bCommandChecked(id));
        view->vCommand(id);
        EXPECT_TRUE(view->bCommandChecked(id));
    }
    EXPECT_TRUE(view->bCommandChecked(PF_CMD_GRID_SETTINGS));
    EXPECT_TRUE(view->bShowAlmOp());

    // A key on the editor page refreshes the open property window.
    log.clear();
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_EQ(log, std::vector<std::string>{"refresh"});
}

TEST_F(EditorTest, DropHintLeavesOwnSelectionAlone) {
    se_CDrawObj* a = opText(100, 100);
    se_CDrawObj* b = opText(200, 100);
    view->vSelectObject(a, true);
    view->vSelectObject(b, true);
    view->OnUpdate(nullptr, PF_HINT_DROP, nullptr, &view->selection());
    EXPECT_EQ(sel(), (std::vector<se_CDrawObj*>{a, b}));
    const std::vector<se_CDrawObj*> other{b};
    view->OnUpdate(nullptr, PF_HINT_DROP, nullptr, &other);
    EXPECT_EQ(sel(), std::vector<se_CDrawObj*>{a});
}

TEST_F(EditorTest, DrawsCanvasGridAndPages) {
    screen->m_crScreenColor = 0xC6FFFF; // palette 23 (0x00BBGGRR): RGB FF FF C6
    view->vSetGridColor(0x0000FF);      // red
    struct Case {
        const char* what;
        int page, spacing;
        bool grid;
        unsigned at10, at15, outside;
    };
    const Case cases[] = {
        {"no grid", PF_PAGE_EDITOR, 10, false, 0xFFFFC6, 0xFFFFC6, 0xC0C0C0},
        {"grid 10", PF_PAGE_EDITOR, 10, true, 0xFF0000, 0xFFFFC6, 0xC0C0C0},
        {"grid 0 draws as 1", PF_PAGE_EDITOR, 0, true, 0xFF0000, 0xFF0000, 0xC0C0C0},
        {"configuration page", PF_PAGE_CONFIG, 10, true, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->vSetCanvasSize(c.page);
        view->vSetGridSpacing(c.spacing, c.spacing);
        view->vSetGridShown(c.grid);
        QImage img(view->viewport()->size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        view->OnDraw(&p);
        p.end();
        EXPECT_EQ(rgbAt(img, 10, 10), c.at10);
        EXPECT_EQ(rgbAt(img, 15, 15), c.at15);
        EXPECT_EQ(rgbAt(img, 700, 100), c.outside);
        EXPECT_EQ(rgbAt(img, 100, 650), 0xC0C0C0u);
    }
}

// The view as the machine builder sees it after a text, a box and an axis group were made with the tools,
// with the grid on and the box selected.
TEST_F(EditorTest, PictureOfTheView) {
    screen->m_crScreenColor = 0xE0E0E0;
    view->vSetGridShown(true);
    sm.m_nShownAxisCount = 3; // three machine axes in use, named by their address letters
    for (int a = 0; a < 3; ++a) {
        sm.m_anAxisShown[a] = 1;
        sm.m_anAxisAddress[a] = a;
    }
    vClickWith(PF_CMD_TOOL_STEXT, {40, 60});
    view->vCommand(PF_CMD_TOOL_BOX);
    vDrag({200, 100}, {300, 160});
    vClickWith(PF_CMD_TOOL_AXIS_GROUP, {400, 200});
    ASSERT_EQ(objects().size(), 4u);
    se_CDrawObj* box = objects()[1];
    ASSERT_EQ(box->m_nKind, SE_KIND_BOX);
    vClick({250, 130});
    ASSERT_EQ(sel(), std::vector<se_CDrawObj*>{box});

    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    fs::create_directories(PF_EDITOR_SHOTS);
    ASSERT_TRUE(shot.save(QString::fromUtf8(PF_EDITOR_SHOTS "/editor_view.png")));

    EXPECT_EQ(rgbAt(shot, 200, 115), 0x000000u); // the box's black outline
    EXPECT_EQ(rgbAt(shot, 198, 130), 0x000080u); // its left handle
    EXPECT_EQ(rgbAt(shot, 197, 97), 0x000080u);  // its top-left handle, solid navy
    EXPECT_EQ(rgbAt(shot, 20, 20), 0x000000u);   // a grid dot
    EXPECT_EQ(rgbAt(shot, 25, 25), 0xE0E0E0u);   // the screen's colour between the dots
    EXPECT_EQ(rgbAt(shot, 700, 100), 0xC0C0C0u); // beyond the canvas
    // The static text's fill (colour 5) and some text ink.
    int ink = 0;
    for (int y = 65; y < 77; ++y)
        for (int x = 45; x < 100; ++x)
            if (rgbAt(shot, x, y) == 0x000000u) ++ink;
    EXPECT_GT(ink, 20);
    EXPECT_EQ(rgbAt(shot, 44, 64), 0xC0C0C0u);
}

// Page 0 with the parameter module shown: the hint below it, and F6 reaching the module (its find box).
TEST_F(EditorTest, ParameterModuleKeysAndHint) {
    const char* def = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(def, nullptr);
    fs::create_directories(root + "System");
    fs::copy_file(def, root + "System/Test.q2p");
    ASSERT_TRUE(view->project().vSetProjectPaths(root, root + "System/Test.q2p", "Test"));
    ASSERT_EQ(view->project().vReadMapFile(), 1);
    const QString hint =
        QString::fromUtf8("Parameter 찾기는 F6, 축선택시 F3(AxisDown)과F4(AxisUp) 기능키를 이용하십시오.");
    auto hintDrawn = [&] {
        paint_test::PaintRecorder rec;
        QPainter p(&rec);
        view->OnDraw(&p);
        p.end();
        // The hint may wrap within its area: its lines, joined, are the hint.
        QString drawn;
        for (const paint_test::PaintCall& c : rec.of(paint_test::Shape::Text))
            if (c.at.x() >= 20 && c.at.y() >= 365 && c.at.y() < 500) drawn += c.text;
        return drawn.remove(' ') == QString(hint).remove(' ');
    };

    view->vSetCanvasSize(PF_PAGE_CONFIG);
    EXPECT_FALSE(hintDrawn());
    EXPECT_FALSE(view->OnKeyDown(Qt::Key_F6)); // no module: nothing takes it
    ASSERT_TRUE(view->bCommandEnabled(PF_CMD_PARAM_EDITOR));
    view->vCommand(PF_CMD_PARAM_EDITOR);
    ASSERT_TRUE(view->project().bParamModuleShown());
    EXPECT_TRUE(view->bCommandChecked(PF_CMD_PARAM_EDITOR));
    EXPECT_TRUE(hintDrawn());

    EXPECT_FALSE(sCloseModals([&] { QTest::keyClick(view.get(), Qt::Key_F6); }).empty());
    EXPECT_FALSE(view->OnKeyDown(Qt::Key_F5));

    // On the editor page the module's keys are not forwarded and the command is disabled.
    view->vSetCanvasSize(PF_PAGE_EDITOR);
    EXPECT_FALSE(view->OnKeyDown(Qt::Key_F6));
    EXPECT_FALSE(view->bCommandEnabled(PF_CMD_PARAM_EDITOR));
    view->vSetCanvasSize(PF_PAGE_CONFIG);
    view->vCommand(PF_CMD_PARAM_EDITOR);
    EXPECT_FALSE(view->project().bParamModuleShown());
    EXPECT_FALSE(hintDrawn());
    // The view may end with the module shown.
    view->vCommand(PF_CMD_PARAM_EDITOR);
    EXPECT_TRUE(view->project().bParamModuleShown());
    view.reset();
}

namespace {
// The area the next paint of a widget covers.
class PaintArea : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QRegion region;
};
} // namespace

TEST_F(EditorTest, InvalidatedAreaHasRoomForTheTracker) {
    se_CDrawObj* text = opText(100, 50); // frame (95, 45, 119, 67)
    PaintArea area;
    vp()->installEventFilter(&area);
    struct Case {
        bool selected;
        QRect expect; // moved one pixel right and down
    };
    for (const Case& c : {Case{false, QRect(QPoint(96, 46), QPoint(119, 67))},
                          Case{true, QRect(QPoint(90, 39), QPoint(126, 73))}}) {
        SCOPED_TRACE(c.selected);
        view->vSelectObject(c.selected ? text : nullptr, false);
        QApplication::processEvents();
        area.region = QRegion();
        view->vInvalidateObject(text);
        QApplication::processEvents();
        EXPECT_EQ(area.region, QRegion(c.expect));
    }
    vp()->removeEventFilter(&area);
}
