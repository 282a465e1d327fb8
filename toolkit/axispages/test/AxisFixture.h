// A project over a zero-filled private map, a shown view holding the axis dialogs, the recorded message boxes
// and tree names, and the keys and clicks a user gives the pages.
#pragma once

#include "CAxisCommonDlg.h"
#include "CAxisDlgSet.h"
#include "CAxisTabDlg.h"
#include "CServoAxisDlg.h"
#include "CSpindleAxisDlg.h"
#include "MapLayout.h"
#include "ax_ControlIds.h"
#include "pf_AxisMapFields.h"
#include "pf_CProject.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct AxBox {
    std::string text, caption;
    int buttons;
};
inline std::vector<AxBox> g_axBoxes;
inline std::vector<int> g_axAnswers; // answered in turn; OK once they are used up
inline int nAxRecordBox(const char* text, const char* caption, int buttons) {
    g_axBoxes.push_back({text, caption, buttons});
    if (g_axAnswers.empty()) return SE_ID_OK;
    const int answer = g_axAnswers.front();
    g_axAnswers.erase(g_axAnswers.begin());
    return answer;
}

class AxisPagesTest : public ::testing::Test {
public:
    void SetUp() override {
        g_axBoxes.clear();
        g_axAnswers.clear();
        se_vSetMessageHook(&nAxRecordBox);
        view = std::make_unique<QWidget>();
        view->resize(CAxisTabDlg::kWidth, CAxisTabDlg::kHeight);
        set = std::make_unique<CAxisDlgSet>(project, view.get());
        set->m_fnModified = [this] { ++modified; };
        set->m_fnSetAxisItemName = [this](int slot, const std::string& name) { treeNames[slot] = name; };
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        set.reset();
        view.reset();
        se_vSetMessageHook(nullptr);
    }

    double& d(int index) { return MAP_Layout::rdSys(*project.tpMap(), index); }
    double& block(int axis, int k) { return d(pf_AxisMap::nBlock(axis, k)); }

    // The axis's dialog in its slot, made as the workspace makes it: type in the map, then the first load.
    CAxisTabDlg* open(int slot, int axis, double type) {
        block(axis, pf_AxisMap::kBlkAxisType) = type;
        block(axis, pf_AxisMap::kBlkPort) = axis; // as a builder sets it: no port question
        CAxisTabDlg* dlg = set->opCreateAxisDlg(slot);
        dlg->vStart(axis);
        dlg->show();
        return dlg;
    }

    // Gives the edit the focus, replaces its text by typing, and leaves it with the key.
    static void vType(QLineEdit* edit, const QString& text, Qt::Key leaveWith = Qt::Key_Tab) {
        vFocus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        if (leaveWith != Qt::Key_unknown) QTest::keyClick(edit, leaveWith);
        QApplication::processEvents();
    }
    // A text the input method commits at once (a Korean word), over the whole text.
    static void vCommit(QLineEdit* edit, const QString& text) {
        vFocus(edit);
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
    static void vFocus(QWidget* w) {
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Picks the combo's item as a user does: keys on the closed combo (each step is a selection).
    static void vPick(QComboBox* combo, int index) {
        vFocus(combo);
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QApplication::processEvents();
    }
    static std::vector<std::string> vTabs(const CAxisTabDlg* dlg) {
        std::vector<std::string> tabs;
        for (int i = 0; i < dlg->opTabBar()->count(); ++i)
            tabs.push_back(dlg->opTabBar()->tabText(i).toStdString());
        return tabs;
    }

    pf_CProject project;
    std::unique_ptr<QWidget> view;
    std::unique_ptr<CAxisDlgSet> set;
    int modified = 0;
    std::map<int, std::string> treeNames;
};
