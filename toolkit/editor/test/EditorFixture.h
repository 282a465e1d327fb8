// A shown editor view over a screen set with screen 0 current, a temporary project root, recorded message
// boxes, and the mouse through QtTest.
#pragma once

#include "CPanelForgeView.h"
#include "se_CDrawTool.h"
#include "se_CScreenManager.h"
#include "se_CUndoBuffer.h"
#include "se_EditCommands.h"

#include "FakeTree.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        g_answer = SE_ID_YES;
        char tmpl[] = "/tmp/pfeditor.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = std::string(tmpl) + "/";
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        screen = sm.se_opGetScreenObject(0);
        sm.se_vSetCurrentScreen(screen);
        vMakeView(0);
    }
    void TearDown() override {
        view.reset();
        se_vSetMessageHook(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A new view on the editor page of a screen set of that layout (0 small, 1 large).
    void vMakeView(int resolution) {
        view.reset();
        sm.m_nResolution = resolution;
        view = std::make_unique<CPanelForgeView>(&sm, &doc);
        ASSERT_TRUE(view->project().vSetProjectPaths(root, root + "System/Test.q2p", "Test"));
        view->resize(900, 700);
        view->show();
        view->vSetCanvasSize(PF_PAGE_EDITOR);
    }

    // Empties the screen: selection, objects and undo records.
    void vResetScreen() {
        view->vClearSelection();
        screen->m_undoList.clear();
        screen->m_nUndoCount = 0;
        doc.vDeleteAllObjects();
        screen->m_objList.clear();
    }

    QWidget* vp() const { return view->viewport(); }
    void vPress(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mousePress(vp(), Qt::LeftButton, m, p);
    }
    void vRelease(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseRelease(vp(), Qt::LeftButton, m, p);
    }
    void vMove(QPoint p) { QTest::mouseMove(vp(), p); }
    void vClick(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        vPress(p, m);
        vRelease(p, m);
    }
    void vDrag(QPoint from, QPoint to) {
        vPress(from);
        vMove(to);
        vRelease(to);
    }
    // Makes the tool of a command current and clicks with it.
    void vClickWith(int command, QPoint p) {
        view->vCommand(command);
        vClick(p);
    }

    // A static text placed by hand at (x, y), in the document and on the current screen.
    se_CDrawObj* opText(int x, int y, const char* text = "AB") {
        auto* o = new se_CDrawStext(se_TRect{x, y, x, y});
        o->m_strText = text;
        o->se_vInitFontColor();
        o->se_vRecalcRect(0, 0, 0, 0);
        doc.vAddObject(o, -1);
        return o;
    }
    const std::vector<se_CDrawObj*>& objects() const { return screen->m_objList; }
    const std::vector<se_CDrawObj*>& sel() const { return view->selection(); }

    // The undo wrappers over the screen are built in this tree (they are not while the editing commands
    // have their placeholder bodies).
    bool bUndoBuilt() {
        const int before = screen->m_nUndoCount;
        se_vUndoCountUp(screen);
        const bool built = screen->m_nUndoCount == before + 1;
        screen->m_nUndoCount = before;
        return built;
    }
    std::vector<int> undoKinds() const {
        std::vector<int> k;
        for (const auto& r : screen->m_undoList)
            k.push_back(r->m_nUndoKind);
        return k;
    }

    std::string root;
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    se_CScreenList* screen = nullptr;
    std::unique_ptr<CPanelForgeView> view;
};

#define PF_NEEDS_UNDO()                                                                                      \
    do {                                                                                                     \
        if (!bUndoBuilt())                                                                                   \
            GTEST_SKIP() << "the undo wrappers of the editing commands are placeholders here";               \
    } while (0)
