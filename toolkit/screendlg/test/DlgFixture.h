// The designer's file fixture (a screen set with a document, a recording tree and message hook, a folder of
// the test's own) with answers given to the message boxes in turn, shown dialogs and screenshots.
#pragma once

#include "FileFixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <deque>

inline std::deque<int> g_answers; // answers to the next boxes, then OK
inline int nAnswerBox(const char* text, const char* caption, int) {
    g_boxes.push_back({text, caption});
    if (g_answers.empty()) return SE_ID_OK;
    const int a = g_answers.front();
    g_answers.pop_front();
    return a;
}

class DlgFixture : public FileFixture {
public:
    void SetUp() override {
        FileFixture::SetUp();
        se_vSetMessageHook(nAnswerBox);
        g_answers.clear();
    }
    // The initial screen, the common screen, and screens below the initial one.
    void vBasicSet() {
        screen(0, "초기화면");
        screen(SE_SCREEN_COMMON, "공통화면");
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    }
    // The dialog shown and active, so that focus changes and shortcuts reach it as they reach the user's.
    static void vShow(QDialog& dlg) {
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    // Types into a field as the user does: the old text selected away, the new text keyed in.
    static void vType(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Key events carrying each character's text (QtTest's own key table holds ASCII only).
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }
    // Leaves the field for the next one with Tab.
    static void vLeave(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Tab); }
    static std::string last() { return g_boxes.empty() ? std::string() : g_boxes.back().text; }
    // A picture of a dialog under the build tree, for the eye.
    static void vShot(QWidget& w, const char* name) {
        const fs::path shots = fs::path(PF_SHOTS_DIR);
        fs::create_directories(shots);
        EXPECT_TRUE(w.grab().save(QString::fromStdString((shots / name).string())));
    }
};
