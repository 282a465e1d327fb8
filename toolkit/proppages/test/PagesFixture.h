// A screen set with a current screen, a document, a recording view and a plain grid: the pages' and the
// window's tests add objects, select them and play the user on the grid.
#pragma once

#include "CPanelForgeDoc.h"
#include "pp_CPlainPropertyList.h"
#include "pp_CPropertyPages.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "FakeView.h"

#include <gtest/gtest.h>

#include <string>

class PagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        g_answer = SE_ID_OK;
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        screen = sm.se_opGetScreenObject(0);
        sm.se_vSetCurrentScreen(screen);
        sm.se_vSetDocument(&doc);
        doc.vAddView(&view);
        pages.m_fnRebuild = [this] { ++rebuilds; };
    }
    void TearDown() override {
        doc.vRemoveView(&view);
        se_vSetMessageHook(nullptr);
    }

    // Adds the object to the document and the current screen (as a tool leaves it).
    template <class T> T* add(T* o) {
        o->se_vInitFontColor();
        o->se_vRecalcRect(o->m_nX, o->m_nY, o->m_nWidth, o->m_nHeight);
        doc.vAddObject(o, -1);
        return o;
    }
    // Selects the object alone and fills its page.
    void select(se_CDrawObj* o) {
        view.selected = {o};
        fill();
    }
    void fill() {
        list.ResetItems();
        pages.nFill(list);
    }
    int row(const std::string& label) const { return list.nFind(label); }
    // The user changes a row; the page applies it; a rebuild it asked for fills the grid again.
    int apply(int r) {
        const int before = rebuilds;
        const int counted = pages.nApply(list, r, list.nKind(r));
        if (rebuilds != before) fill();
        return counted;
    }
    int choose(const std::string& label, int index) {
        const int r = row(label);
        EXPECT_GE(r, 0) << label;
        EXPECT_TRUE(list.bChoose(r, index)) << label;
        return apply(r);
    }
    int type(const std::string& label, const std::string& text) {
        const int r = row(label);
        EXPECT_GE(r, 0) << label;
        EXPECT_TRUE(list.bEditText(r, text)) << label;
        return apply(r);
    }
    int colour(const std::string& label, COLORREF c) {
        const int r = row(label);
        EXPECT_GE(r, 0) << label;
        EXPECT_TRUE(list.bPickColor(r, c)) << label;
        return apply(r);
    }
    std::size_t undoRecords() const { return screen->m_undoList.size(); }

    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    FakeView view;
    se_CScreenList* screen = nullptr;
    pp_CPlainPropertyList list;
    pp_CPropertyPages pages{pp_TPageContext{&doc, &sm, &view}};
    int rebuilds = 0;
};
