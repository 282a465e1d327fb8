// A project with its screen set and document, the four dialogs over it in a shown host window, the
// recorded message boxes with queued answers, and access to controls and map doubles.
#pragma once

#include "CPanelForgeDoc.h"
#include "FakeTree.h"
#include "MapLayout.h"
#include "ScreenPlugin.h"
#include "pf_CProject.h"
#include "se_CScreenManager.h"
#include "se_Message.h"
#include "sp_SysPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct SpBox {
    std::string text, caption;
    int buttons;
};
inline std::vector<SpBox> g_spBoxes;
inline std::deque<int> g_spAnswers; // answered in turn; OK when none is left
inline int nSpRecordBox(const char* text, const char* caption, int buttons) {
    g_spBoxes.push_back({text, caption, buttons});
    if (g_spAnswers.empty()) return SE_ID_OK;
    const int a = g_spAnswers.front();
    g_spAnswers.pop_front();
    return a;
}

class SysPagesTest : public ::testing::Test {
protected:
    SysPagesTest() : doc(&sm) {
        sm.se_vSetTreeCtrl(&tree);
        sm.se_vSetDocument(&doc);
        project.vSetScreenManager(&sm);
    }
    void SetUp() override {
        g_spBoxes.clear();
        g_spAnswers.clear();
        se_vSetMessageHook(&nSpRecordBox);
    }
    void TearDown() override {
        pages = {};
        host.reset();
        se_vSetMessageHook(nullptr);
    }
    // The dialogs over the map as it is now, in a shown, active host window.
    void vMakePages() {
        host = std::make_unique<QWidget>();
        host->resize(640, 660);
        pages = sp_tCreatePages(project, host.get());
        host->show();
        QApplication::setActiveWindow(host.get());
    }
    double& d(int index) { return MAP_Layout::rdSys(*project.tpMap(), index); }
    template <class T> static T* item(QWidget* page, int id) {
        T* w = dynamic_cast<T*>(OD_opGetDlgItem(page, id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    static QComboBox* combo(QWidget* page, int id) { return item<QComboBox>(page, id); }
    static QCheckBox* check(QWidget* page, int id) { return item<QCheckBox>(page, id); }
    static QLineEdit* edit(QWidget* page, int id) { return item<QLineEdit>(page, id); }
    // Types the text into the edit as a user does and leaves it with Tab.
    static void vType(QWidget* page, int id, const QString& text) {
        QLineEdit* e = edit(page, id);
        QWidget* w = page->window();
        w->activateWindow();
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // A click on a check box's indicator.
    static void vClick(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }
    std::string sBoxes() const {
        std::string s;
        for (const SpBox& b : g_spBoxes)
            s += "[" + b.caption + "] " + b.text + "\n";
        return s;
    }

    se_CScreenManager sm;
    FakeTree tree;
    CPanelForgeDoc doc;
    pf_CProject project;
    std::unique_ptr<QWidget> host;
    sp_TPages pages;
};
