// The screen help window and the key mapping in front of grids.
//
// One help window serves the whole system: a topmost frame with an HTML view showing
// <help path>help/screen/SN<screen>.htm (or _NONE.htm when a screen has no page). Keys pressed in it pass
// the key mapping first; Escape and Alt are sent on to the main window, whose own key handling hides the
// help window. Closing the window with its close box only hides it.
#pragma once

#include "ScreenPlugin.h"

#include <QTextBrowser>
#include <QWidget>

class bh_CHtmView : public QTextBrowser {
public:
    explicit bh_CHtmView(QWidget* parent) : QTextBrowser(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class bh_CFrameWnd : public QWidget {
public:
    bh_CFrameWnd();
    ~bh_CFrameWnd() override;

    void bh_vSetHelpPath(const char* path); // up to 259 characters
    void bh_vSetMainWnd(QWidget* window);
    void bh_vHelpCall(int screen, QWidget* back);
    void bh_vHide();

    // The page shown last (for the host's and the tests' use).
    QString bh_sPage() const { return m_sPage; }
    QTextBrowser* bh_opView() const { return m_opView; }
    // Escape or Alt reached the frame: sent on to the main window.
    void bh_vForwardKey(UINT message, WPARAM key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_opMainWnd = nullptr;
    QWidget* m_opBackWnd = nullptr;
    QWidget* m_opHtmFrame = nullptr;
    bh_CHtmView* m_opView = nullptr;
    std::string m_sHelpPath;
    QString m_sPage;
};

extern "C" {
// Puts the key mapping in front of a widget and its children (a grid and its in-place cell editors): key-
// down, character and system-key-down pass OD_wKeyMapping; a system character is consumed.
void OD_vInstallKeyMapping(QWidget* widget);
}
