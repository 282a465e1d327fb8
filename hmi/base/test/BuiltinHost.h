// A test host for the built-in screens: a main window that routes the window messages the modules send up
// to the current screen's module, a parameter map file in the test's root, the keypad and questions
// answered by the test, and the parameter description files written by each test.
#pragma once

#include "ScreenHost.h"

#include "bh_CModule.h"
#include "bh_Dialogs.h"
#include "bh_WndMsg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <functional>

#include <string>
#include <vector>

namespace sbtest {

// The shell's main window as far as the modules see it.
class MainWindow : public QWidget {
public:
    int nScreen = 0;
    std::vector<UINT> vKeys; // key messages that reached the window
protected:
    bool event(QEvent* e) override;
};

class BuiltinHost : public ScreenHost {
protected:
    void SetUp() override;
    void TearDown() override;

    // Parameter description file of the data path.
    void writeParam(const std::string& base, const std::string& text) {
        writeData("parameter/" + base + ".txt", text);
    }
    // Starts with a Param.txt that puts one module on screen 0, after the map file was written.
    void startWith(int category, int type = 0, int sysPrio = 0);
    bh_CModuleBase* module(int screen = 0) const { return OD_opGetParamMngr()[screen]; }
    // A fresh copy of the system map as the parameter map file holds it now.
    std::unique_ptr<MAP_TData> fileImage();
    std::uint32_t f910() { return word(4512 + 910); }
    void key(UINT vk) { OD_nWndProc(0, WM_KEYDOWN, vk, 0); }

    MainWindow main;
    fs::path mapFile;
    static std::vector<std::string>& entries();   // keypad entries, taken in order
    static std::vector<int>& answers();           // Yes/No answers, taken in order (Yes when empty)
    static std::vector<std::string>& questions(); // the questions asked
    static std::function<int(QDialog*)>& modal(); // other dialogs
};

} // namespace sbtest
