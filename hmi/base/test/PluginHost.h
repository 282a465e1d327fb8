// The host the screen plug-ins' tests run on: the test host's data tree, maps and map manager, plus a main
// window that records every message it gets (the messages the plug-in's controls send it, and the keys
// that reach it as Qt events, translated as the shell translates them) and hands them back to the plug-in's
// ASF_nWndProc as the shell does; message boxes answered by the test; host timers fired by the test.
#pragma once

#include "ScreenHost.h"

#include <QWidget>

#include <string>
#include <vector>

namespace sbtest {

struct THostMsg {
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
};

class HostWindow : public QWidget {
public:
    HostWindow();
    std::vector<THostMsg> aMsgs;
    ASF_PWndProc fnWndProc = nullptr; // the plug-in the messages go back to (none: recorded only)
    // How many messages of this number (and key, unless -1) arrived.
    int nCount(UINT message, long key = -1) const;

protected:
    bool event(QEvent* e) override;

private:
    void vDeliver(UINT message, WPARAM wParam, LPARAM lParam, LPARAM* result);
};

struct TBox {
    std::string sText, sCaption;
    UINT uType;
};

class PluginHost : public ScreenHost {
protected:
    void SetUp() override;
    void TearDown() override;

    // The message boxes shown so far, and the answer the next ones give (IDOK unless set).
    std::vector<TBox>& boxes();
    void vAnswerBoxes(int answer);

    HostWindow* host = nullptr;
};

} // namespace sbtest
