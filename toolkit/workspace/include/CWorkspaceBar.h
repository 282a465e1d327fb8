// The workspace bar: a docking bar at the left or right (or top, bottom) edge of the toolkit's main window
// that hosts one page, the workspace page. It draws its own frame: a sizing edge on the side that faces the
// window's centre, a gripper band with a close and a dock/float button, and thin borders. Dragging the
// sizing edge resizes the bar along its docking direction (never below 32 pixels); the close button hides
// the bar through the frame's command; the dock/float button, or a double click on the gripper or the
// page's face, floats or docks it. A floating bar has no edge, gripper or buttons and sizes through its
// window frame.
#pragma once

#include <QDockWidget>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QMainWindow;
class QRubberBand;

class CWorkspaceBar : public QDockWidget {
public:
    static constexpr int kMinSize = 32;   // the bar never gets narrower (or lower) than this
    static constexpr int kEdge = 6;       // the sizing edge
    static constexpr int kBorder = 3;     // the thin borders
    static constexpr int kGripper = 20;   // the gripper band with the buttons
    static constexpr int kButton = 12;    // a caption button's side
    static constexpr int kButtonGap = 13; // from one caption button to the next
    static constexpr int kDefaultSize = 200;
    static constexpr int kStretchLength = 32767;
    // The dock bar the bar stands on; any other value means floating.
    enum EDockBar : int { kDockTop = 0xE81B, kDockLeft = 0xE81C, kDockRight = 0xE81D, kDockBottom = 0xE81E };
    enum EDynamicMode : int {
        kModeStretch = 0x1,
        kModeHorz = 0x2,
        kModeMRU = 0x4,
        kModeVert = 0x8,
        kModeLengthIsHeight = 0x10,
        kModeCommit = 0x20
    };

    explicit CWorkspaceBar(QWidget* parent = nullptr);
    ~CWorkspaceBar() override;

    // Takes the page as the bar's content under the title. The page's size gives the floating size and
    // both docked sizes; the horizontal height and the vertical width grow by edge plus border. False
    // without a frame or page.
    bool Create(QMainWindow* frame, QWidget* page, const QString& title);

    // The bar's size for a docked or floating layout (the frame's own dock lengths stand in for the dock
    // bars'), and the dynamic layout of a floating or docking drag.
    QSize CalcFixedLayout(bool stretch, bool horizontal) const;
    QSize CalcDynamicLayout(int length, int mode);

    int nDockBarId() const { return m_nDockBar; }
    bool bHorizontal() const { return m_nDockBar == kDockTop || m_nDockBar == kDockBottom; }
    bool bDocked() const;
    QSize sizeHorz() const { return m_szHorz; }
    QSize sizeVert() const { return m_szVert; }
    QSize sizeFloat() const { return m_szFloat; }

    // The parts of the frame in the bar's coordinates (empty while floating).
    QRect rcSizingEdge() const { return m_rcEdge; }
    QRect rcCloseButton() const { return m_rcClose; }
    QRect rcDockButton() const { return m_rcDock; }
    QRect rcGripper() const { return m_rcGripper; }
    bool bTracking() const { return m_bTracking; }

    // The frame's command that hides the bar (its menu item and Alt+0 show it again); hides the bar when
    // not set.
    std::function<void()> m_fnHideCommand;
    // Floats a docked bar and docks a floating one where it last stood.
    void vToggleDocking();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void vRecalcFrame();
    void vEndTracking(bool accept);
    void vApplySize(int size);
    QMainWindow* m_pFrame = nullptr;
    QWidget* m_pPage = nullptr;
    QWidget* m_pTitle = nullptr; // the gripper band, where the bar is dragged from
    QRubberBand* m_pBand = nullptr;
    QSize m_szHorz{kDefaultSize, kDefaultSize}, m_szVert{kDefaultSize, kDefaultSize},
        m_szFloat{kDefaultSize, kDefaultSize};
    int m_nDockBar = kDockLeft;
    Qt::DockWidgetArea m_eLastArea = Qt::LeftDockWidgetArea;
    bool m_bTracking = false;
    QPoint m_ptOldCentre;
    QRect m_rcTrack;
    QRect m_rcEdge, m_rcClose, m_rcDock, m_rcGripper;
    bool m_bInRecalc = false;
};
