// The HTML pane of the G-code help window: a frame holding the browser view, which shows local pages only
// (no scripts, no network).
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include <string>

class HLP_CFrameWnd;

class HLP_CHtmView : public QTextBrowser {
public:
    explicit HLP_CHtmView(QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class HLP_CHtmFrame : public QWidget {
public:
    HLP_CHtmFrame(QWidget* parent, HLP_CFrameWnd* help);
    void vSetHelpPath(const std::string& folder) { m_sHelpPath = folder; }
    HLP_CHtmView* opView() const { return m_opView; }

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    HLP_CFrameWnd* m_opHelp;
    HLP_CHtmView* m_opView;
    std::string m_sHelpPath;
};
